/*
 * Checks the arithmetic under the rotate-zoom blit without drawing any pixels. Positions become
 * 16.16 fixed point either by saturating or by refusing what is too large, a requested rectangle
 * becomes a clipped area, and a map turns destination coordinates into source positions. The tests
 * share no state, so they can run in any order.
 */
#include "zelk/blend/rot_zoom_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace zelk;

namespace {

struct NSaturateCase {
    double v;
    int expected;
};

// 16.16 truncates toward zero; a value past the int range saturates by its sign.
TEST(RotZoomMap, SaturatedFixedTruncatesTowardZeroAndClampsBySign)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The two values just inside one step of 1/65536 tell truncation from flooring: the negative
    // one would floor to -1. NaN has no sign and is expected at the negative end.
    const NSaturateCase cases[] = {
        {0.0, 0},
        {1.5, 98304},
        {-1.5, -98304},
        {1.0 / 65536 - 1e-12, 0},
        {-(1.0 / 65536 - 1e-12), 0},
        {32767.0 + 65535.0 / 65536, INT32_MAX},  // the largest position that fits
        {32767.0 + 65535.5 / 65536, INT32_MAX},  // truncated back onto it
        {32768.0, INT32_MAX},
        {-32768.0, INT32_MIN},
        {-32767.0 - 65535.5 / 65536, -INT32_MAX},
        {1e300, INT32_MAX},
        {-1e300, INT32_MIN},
        {inf, INT32_MAX},
        {-inf, INT32_MIN},
        {nan, INT32_MIN},
    };
    for (const NSaturateCase& c : cases) EXPECT_EQ(ToFixed16Saturated(c.v), c.expected) << c.v;
}

TEST(RotZoomMap, FixedRefusesWhatReachesTheLimit)
{
    int64_t out = 7;
    EXPECT_TRUE(ToFixed16(-2.75, 1e6, &out));
    EXPECT_EQ(out, -180224);
    out = 7;
    // Dividing by 65536 is exact, so this scales back to the limit itself: the bound is exclusive.
    // A refusal must also leave the output at 7.
    EXPECT_FALSE(ToFixed16(1e6 / 65536, 1e6, &out));
    EXPECT_FALSE(ToFixed16(-1e6 / 65536, 1e6, &out));
    EXPECT_FALSE(ToFixed16(std::nan(""), 1e6, &out));
    EXPECT_EQ(out, 7);
}

struct NAreaCase {
    const char* name;
    int x, y, w, h;
    bool drawn;
    TClipFillInfo expected;
};

// A 100 x 50 destination.
TEST(RotZoomMap, AreaIsNormalisedAndClipped)
{
    // Negative sizes extend left or up: y 3 with height -10 covers -7 to 3, clipped to 0 to 3. In
    // ExtremeSizes, negating INT32_MIN would overflow an int.
    const NAreaCase cases[] = {
        {"Inside", 10, 5, 20, 8, true, {10, 5, 20, 8}},
        {"LeftAndUp", 30, 20, -10, -5, true, {20, 15, 10, 5}},
        {"OverEveryEdge", -5, -6, 200, 100, true, {0, 0, 100, 50}},
        {"UpwardsPastTheTop", 4, 3, 2, -10, true, {4, 0, 2, 3}},
        {"RightOfTheImage", 100, 0, 5, 5, false, {}},
        {"Empty", 10, 10, 0, 5, false, {}},
        {"ExtremeSizes", INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, true, {0, 0, 100, 50}},
    };
    for (const NAreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        TClipFillInfo area{-1, -1, -1, -1};
        ASSERT_EQ(RotZoomArea(100, 50, c.x, c.y, c.w, c.h, &area), c.drawn);
        if (!c.drawn) continue;
        EXPECT_EQ(area.x, c.expected.x);
        EXPECT_EQ(area.y, c.expected.y);
        EXPECT_EQ(area.width, c.expected.width);
        EXPECT_EQ(area.height, c.expected.height);
    }
}

// Destination pixel (X, Y) reads u0 + X ux + Y uy, also where the sum leaves 32 bits.
TEST(RotZoomMap, PositionsAreAffineIn64Bits)
{
    NRotZoomMap m;
    m.u0 = -3 * 65536;
    m.v0 = 5 * 65536;
    m.ux = 1 << 15;
    m.vx = -(1 << 14);
    // The low 32 bits of this step are zero, so 32-bit arithmetic would lose the row term
    // entirely.
    m.uy = int64_t(1) << 40;
    m.vy = 3;
    EXPECT_EQ(m.U(0, 0), -3 * 65536);
    EXPECT_EQ(m.U(4, 0), (-3 * 65536) + 4 * (1 << 15));
    EXPECT_EQ(m.V(4, 2), (5 * 65536) - 4 * (1 << 14) + 6);
    EXPECT_EQ(m.U(1, 1000), (-3 * 65536) + (1 << 15) + (int64_t(1000) << 40));
}

} // namespace
