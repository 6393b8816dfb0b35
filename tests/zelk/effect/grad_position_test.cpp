// Multi-stop gradient positions worked out by hand: linear at pixel columns, radial
// linear in the distance, conic quarter turns clockwise on screen, the three spreads,
// the anti-aliased colour at a hard stop, and a row's positions against each pixel's.
#include "zelk/effect/grad_position.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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

TEST(GradPosition, RowValuesEqualEachPixels)
{
    struct {
        double x0, y0, x1, y1;
    } const geoms[] = {
        {0.5, 0.5, 100.5, 0.5},   {10.25, 20.75, 42.29, 39.25}, {40, -20, 40, 90},    {200, 10, 150, 60},
        {250.5, 5, 20, 5},        {128.2, 64.1, 128.6, 64.7},   {-1000, -2000, 3000, 1000},
        {1e6, -3e5, 1e6 + 7, -3e5}, {127.5, 127.5, 127.5, 0.5},
    };
    struct {
        int x, y, n;
    } const rows[] = {{0, 0, 1}, {127, 127, 1}, {-40, 3, 300}, {128, -129, 128}, {-70000, 65000, 33}, {5, 255, 0}};
    for (const auto& g : geoms)
        for (int type : {0, 1, 2, 5})
            for (int spread = 0; spread < 3; ++spread) {
                const CGradParam p = Param(g.x0, g.y0, g.x1, g.y1, type, spread);
                CGradMapIterator it;
                ASSERT_TRUE(it.Set(p));
                for (const auto& r : rows) {
                    std::vector<uint16_t> got(size_t(r.n) + 1, 0xABCD);
                    GetGradMapValues(p, it, r.x, r.y, r.n, got.data());
                    for (int i = 0; i < r.n; ++i)
                        ASSERT_EQ(got[size_t(i)], GetGradMapValue(p, it, r.x + i, r.y))
                            << "from " << g.x0 << "," << g.y0 << " type " << type << " spread " << spread
                            << " at " << r.x + i << "," << r.y;
                    EXPECT_EQ(got[size_t(r.n)], 0xABCD) << "written past the row";
                }
            }
}

} // namespace
} // namespace zelk
