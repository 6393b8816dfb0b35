// One pointer sample of a brush stroke: position, pressure, time and the further pen
// values. A plain value of eight 64-bit fields, copied freely by strokes, pen-layer
// stroke objects and the brush engine.
#pragma once

#include <algorithm>
#include <cstdint>

namespace zelk {

struct CStrokePoint {
    double x = 0.0;        // image pixels
    double y = 0.0;        // image pixels
    double pressure = 0.0; // 0..1
    uint64_t tick = 0;     // NTick() milliseconds when the sample was taken
    double altitude = 0.0; // 0..1 from a tablet (1 upright); -1 = no altitude
    double fourth = 0.0;   // 0..1; no input path fills it yet
    double azimuth = 0.0;  // 0..1 of a full turn
    double speed = 0.0;    // 0..1, on-screen distance over the configured speed range

    CStrokePoint() = default;
    CStrokePoint(double x_, double y_, double p) : x(x_), y(y_), pressure(Clamp01(p)) {}
    CStrokePoint(double x_, double y_, double p, double alt, uint64_t t)
        : x(x_), y(y_), pressure(Clamp01(p)), tick(t), altitude(Clamp(alt, -1.0, 1.0))
    {
    }

    // Brings every pen value back into its range (after interpolation or outside input).
    void Force()
    {
        pressure = Clamp01(pressure);
        fourth = Clamp01(fourth);
        azimuth = Clamp01(azimuth);
        speed = Clamp01(speed);
        altitude = Clamp(altitude, -1.0, 1.0);
    }

    // A fresh sample: every other field, the tick included, is cleared.
    void SetXYP(double x_, double y_, double p) { *this = CStrokePoint(x_, y_, p); }

    bool SamePos(const CStrokePoint& other) const { return x == other.x && y == other.y; }

    // NaN goes to the low end, so a broken value from outside never stays NaN.
    static double Clamp(double v, double lo, double hi)
    {
        if (!(v >= lo)) return lo;
        return std::min(v, hi);
    }
    static double Clamp01(double v) { return Clamp(v, 0.0, 1.0); }
};

} // namespace zelk
