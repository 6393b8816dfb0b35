// Angle helpers shared by the planar and geometry code. Angles are in radians
// unless a name says degrees.
#pragma once

#include <cmath>

namespace zelk {

// The angle of the vector (x, y); unlike atan2, 0 for a zero vector of either
// sign, so a degenerate segment never reads as pointing backwards (pi).
inline double Atan3(double y, double x)
{
    if (x == 0.0 && y == 0.0)
        return 0.0;
    if (x == 0.0)
        return y > 0.0 ? 1.57079632679489661923 : -1.57079632679489661923;
    return std::atan2(y, x);
}

inline double Rad(double deg) { return deg / 360.0 * 2.0 * 3.14159265358979323846; }
inline double Deg(double rad) { return rad / (2.0 * 3.14159265358979323846) * 360.0; }

// The angle of step i of n equal steps round the circle; 0 when there are no steps.
inline double RadByIndex(int i, int n)
{
    if (n == 0)
        return 0.0;
    return i * (2.0 * 3.14159265358979323846) / n;
}

} // namespace zelk
