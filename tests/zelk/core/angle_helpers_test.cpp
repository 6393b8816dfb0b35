/*
 * Checks the angle helpers on signed zeros, the axes and diagonals, degree conversions and step
 * angles, including a step count of zero.
 */
#include "zelk/core/angle.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zelk;

namespace {
const double kPi = 3.14159265358979323846;
}

TEST(AngleAtan3, ZeroVectorOfEitherSignIsZero)
{
    struct Case { double y, x, want; };
    const Case cases[] = {
        {0.0, 0.0, 0.0},   {-0.0, -0.0, 0.0}, {0.0, -0.0, 0.0}, {-0.0, 0.0, 0.0},
        {0.0, -1.0, kPi},  {2.0, 0.0, kPi / 2}, {-2.0, 0.0, -kPi / 2}, {2.0, -0.0, kPi / 2},
        {1.0, 1.0, kPi / 4}, {-1.0, -1.0, -3 * kPi / 4}, {0.0, 5.0, 0.0},
    };
    for (const Case& c : cases) {
        const double a = Atan3(c.y, c.x);
        EXPECT_DOUBLE_EQ(a, c.want) << c.y << " " << c.x;
        // Needed on top of the comparison, because -0.0 equals 0.0 and would pass it.
        EXPECT_FALSE(std::signbit(a) && c.want == 0.0) << "negative zero for " << c.y << " " << c.x;
    }
}

TEST(AngleConversions, DegreesRadiansAndSteps)
{
    EXPECT_DOUBLE_EQ(Rad(180), kPi);
    EXPECT_DOUBLE_EQ(Rad(-90), -kPi / 2);
    EXPECT_DOUBLE_EQ(Rad(0), 0.0);
    EXPECT_DOUBLE_EQ(Deg(kPi), 180.0);
    EXPECT_NEAR(Deg(kPi / 3), 60.0, 1e-12);
    EXPECT_NEAR(Deg(Rad(37.5)), 37.5, 1e-12);

    // The angle is i of n equal parts of a full turn and is not wrapped: 5 of 4 gives 2.5 pi, and
    // -1 of 8 gives -pi / 4.
    struct Case { int i, n; double want; };
    const Case cases[] = {
        {1, 4, kPi / 2}, {3, 6, kPi}, {0, 5, 0.0}, {5, 4, 2.5 * kPi}, {-1, 8, -kPi / 4},
        {1, 0, 0.0},  // no steps: no angle rather than infinity
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RadByIndex(c.i, c.n), c.want) << c.i << "/" << c.n;
}
