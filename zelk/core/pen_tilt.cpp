/*
 * Turns the sines of two tilt angles into a direction and a height.
 */
#include "zelk/core/pen_tilt.h"

#include "zelk/core/angle.h"

#include <algorithm>
#include <cmath>

namespace zelk {

void TiltToAzimuthAltitude(int xTilt, int yTilt, double& azimuth, double& altitude)
{
    constexpr double pi = 3.14159265358979323846;
    const double sx = std::sin(Rad(xTilt));
    const double sy = std::sin(Rad(yTilt));

    double a = Atan3(sy, sx) / (2.0 * pi);
    if (a < 0.0) a += 1.0;
    a += 0.25;
    if (a >= 1.0) a -= 1.0;
    azimuth = a;

    const double squared = sx * sx + sy * sy;
    const double length = squared > 0.0 ? std::sqrt(squared) : 0.0;
    // Two steep tilts can exceed length 1, where acos is undefined: 60 and 60 degrees give about
    // 1.22. Tilts of 30 and 0 give 2/3.
    altitude = std::min(1.0, std::acos(std::min(1.0, length)) / (pi / 2.0));
}

} // namespace zelk
