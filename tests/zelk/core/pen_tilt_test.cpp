#include "zelk/core/pen_tilt.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zelk;

TEST(PenTilt, AzimuthIsAFractionOfATurnAndAltitudeFallsWithTheTilt)
{
    struct Case {
        int xTilt, yTilt;
        double azimuth, altitude;
    };
    const double third = 2.0 / 3.0; // acos(sin 30 deg) = 60 deg = 2/3 of a right angle
    const Case cases[] = {
        {0, 0, 0.25, 1.0},       // upright
        {90, 0, 0.25, 0.0},      // flat towards +x
        {0, 90, 0.5, 0.0},       // flat towards +y: a quarter turn on
        {-90, 0, 0.75, 0.0},     // half a turn from +x
        {0, -90, 0.0, 0.0},      // 0.75 + 0.25 wraps to 0
        {45, 45, 0.375, 0.0},    // sin 45 in both: length 1
        {30, 0, 0.25, third},
        {0, 30, 0.5, third},
    };
    for (const Case& c : cases) {
        double azimuth = -1, altitude = -1;
        TiltToAzimuthAltitude(c.xTilt, c.yTilt, azimuth, altitude);
        EXPECT_NEAR(azimuth, c.azimuth, 1e-9) << c.xTilt << "," << c.yTilt;
        EXPECT_NEAR(altitude, c.altitude, 1e-7) << c.xTilt << "," << c.yTilt;
        EXPECT_GE(azimuth, 0.0);
        EXPECT_LT(azimuth, 1.0);
    }
}
