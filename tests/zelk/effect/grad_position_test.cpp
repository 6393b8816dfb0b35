// Multi-stop gradient positions worked out by hand: linear at pixel columns, radial
// linear in the distance, conic quarter turns clockwise on screen, the three spreads,
// and the anti-aliased colour at a hard stop.
#include "zelk/effect/grad_position.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

CGradParam Param(double x0, double y0, double x1, double y1, int type, int spread, bool aa = false)
{
    CGradParam p;
    p.Set(x0, y0, x1, y1, type, spread);
    p.aa = aa;
    return p;
}

TEST(GradPosition, ShapesAndSpreads)
{
    struct {
        CGradParam p;
        int x, y, want;
    } cases[] = {
        // Linear (0.5, 0.5) .. (100.5, 0.5): trunc((X - 0.5) / 100 x 65535), clamped.
        {Param(0.5, 0.5, 100.5, 0.5, 0, 0), 0, 0, 0},
        {Param(0.5, 0.5, 100.5, 0.5, 0, 0), 50, 3, 32439},
        {Param(0.5, 0.5, 100.5, 0.5, 0, 0), 100, 0, 65207},
        {Param(0.5, 0.5, 100.5, 0.5, 0, 0), 101, 0, 65535},
        // Repeat: -327 AND 65535; reflect folds the next period back.
        {Param(0.5, 0.5, 100.5, 0.5, 0, 1), 0, 0, 65535 - 327 + 1},
        {Param(0.5, 0.5, 100.5, 0.5, 0, 2), 0, 0, 327},
        {Param(0.5, 0.5, 100.5, 0.5, 0, 2), 150, 0, 65535 - (97974 & 65535)},
        // Radial: half the radius is half way.
        {Param(50, 50, 60, 50, 1, 0), 55, 50, 32767},
        {Param(50, 50, 50, 70, 1, 0), 50, 40, 32767},
        {Param(50, 50, 60, 50, 1, 0), 80, 50, 65535},
        // Conic about (50, 50) from the direction of (60, 50), clockwise on screen.
        {Param(50, 50, 60, 50, 2, 0), 60, 50, 0},
        {Param(50, 50, 60, 50, 2, 0), 50, 60, 16383},
        {Param(50, 50, 60, 50, 2, 0), 40, 50, 32767},
        {Param(50, 50, 60, 50, 2, 0), 50, 40, 49151},
        // Any other shape.
        {Param(50, 50, 60, 50, 7, 0), 55, 50, 0},
    };
    for (const auto& c : cases) {
        CGradMapIterator it;
        ASSERT_TRUE(it.Set(c.p));
        EXPECT_EQ(GetGradMapValue(c.p, it, c.x, c.y), c.want)
            << "type " << c.p.type << " spread " << c.p.spread << " at " << c.x << "," << c.y;
    }
    CGradMapIterator it;
    EXPECT_FALSE(it.Set(Param(5, 5, 5, 5, 0, 0)));
}

TEST(GradPosition, AntiAliasedColourAveragesOnlyAtAHardStop)
{
    // Black below position 32768, white from there: a hard stop half way.
    CGradMap<TBpp32> table;
    ASSERT_NE(table.Allocate(), nullptr);
    for (int i = 0; i < GRAD_TABLE_SIZE; ++i) table.Table()[i] = MakeBpp32(i < 32768 ? 0xFF000000u : 0xFFFFFFFFu);
    // Linear from x = 0 to x = 100.05: the stop lies at x = 50.025.
    const CGradParam p = Param(0, 0, 100.05, 0, 0, 0, true);
    CGradMapIterator it;
    ASSERT_TRUE(it.Set(p));
    EXPECT_EQ(GetGradMapColorAA(p, it, table, 20, 0).argb, 0xFF000000u);
    EXPECT_EQ(GetGradMapColorAA(p, it, table, 70, 0).argb, 0xFFFFFFFFu);
    // Pixel 50 spans 50 .. 51 and samples at 50.0 .. 50.9: 50.0 black, the nine
    // from 50.1 on white; each channel 9 x 255 x 255 / (10 x 255) truncated = 229.
    const TBpp32 mid = GetGradMapColorAA(p, it, table, 50, 0);
    EXPECT_EQ(mid.a, 255);
    EXPECT_EQ(mid.r, 229);
    EXPECT_EQ(mid.b, 229);
}

} // namespace
} // namespace zelk
