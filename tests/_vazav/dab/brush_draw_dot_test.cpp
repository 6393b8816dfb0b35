// The dot brush: an n x n square spread over n + 1 pixels a side by its position's
// fraction in whole 1/17 pixels, raised into the 8-bit density.
#include "_vazav/dab/brush_draw.h"
#include "tests/_vazav/dab/brush_draw_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

using namespace zelk;
using namespace zelk::test;

namespace {

using D = CVazavBrushDraw;

class BrushDrawDot : public BrushDrawFixture {
protected:
    BrushDrawDot() { Bind(Layer32Bpp); }

    bool Dot(double x, double y, int n)
    {
        info.m_prop.m_dotSize = n;
        CVazavBrushFragment f = Dab(x, y, 0.5);
        const bool drawn = Draw(&D::DrawDotAA, f);
        rect = f.m_rect;
        return drawn;
    }

    // trunc(weight x 256), at most 255.
    static int Value(double weight)
    {
        const int v = int(weight * 256.0);
        return v > 255 ? 255 : v;
    }

    NRECT rect;
};

// x = 10.25, size 2: X' = 174/17 + 1/34 - 1 ~ 9.2647, fraction trunc(17 x 0.2647)/17
// = 4/17; columns 9, 10, 11 weigh 13/17, 1, 4/17. y = 20: Y' = 19 + 1/34, fraction
// 0, so rows 19 and 20 weigh 1 and row 21 nothing.
TEST_F(BrushDrawDot, WorkedExampleOfSizeTwo)
{
    ASSERT_TRUE(Dot(10.25, 20.0, 2));
    const int col[] = {Value(13.0 / 17), 255, Value(4.0 / 17)};
    EXPECT_EQ(col[0], 195);
    EXPECT_EQ(col[2], 60);
    for (int y = 17; y < 24; ++y)
        for (int x = 7; x < 14; ++x) {
            const bool in = x >= 9 && x <= 11 && y >= 19 && y <= 20;
            EXPECT_EQ(Get(D8(), x, y).v, in ? col[x - 9] : 0) << x << ", " << y;
        }
}

// Left of the origin: x = -0.2 gives X' = -3/17 + 1/34 - 1 ~ -1.147, fraction above
// the floor (-2) ~ 0.853, snapped to 14/17; only the last column (0) is on the
// canvas.
TEST_F(BrushDrawDot, NegativePositionUsesTheFractionAboveTheFloor)
{
    ASSERT_TRUE(Dot(-0.2, 20.0, 2));
    EXPECT_EQ(Get(D8(), 0, 19).v, Value(14.0 / 17));
    EXPECT_EQ(Get(D8(), 0, 20).v, Value(14.0 / 17));
    EXPECT_EQ(Get(D8(), 0, 21).v, 0);
    EXPECT_EQ(Get(D8(), 1, 19).v, 0);
    // Above the origin as well: only row 0 of the three.
    ASSERT_TRUE(Dot(10.25, -0.2, 2));
    EXPECT_EQ(Get(D8(), 10, 0).v, Value(14.0 / 17));
    EXPECT_EQ(Get(D8(), 9, 0).v, Value(13.0 / 17 * 14.0 / 17));
}

// The row and column weights each sum to n, so the values sum to 256 n^2 less
// at most one per pixel for truncation and one for the cut to 255.
TEST_F(BrushDrawDot, WeightsSumToTheDotSize)
{
    const double xs[] = {30.0, 30.13, 30.5, 30.77, 30.99};
    const double ys[] = {40.0, 40.31, 40.66};
    for (int n : {1, 2, 3, 5, 8})
        for (double x : xs)
            for (double y : ys) {
                D8().Clear();
                ASSERT_TRUE(Dot(x, y, n));
                int64_t sum = 0;
                int count = 0;
                for (int j = 20; j < 50; ++j)
                    for (int i = 20; i < 60; ++i)
                        if (const int v = Get(D8(), i, j).v) {
                            sum += v;
                            ++count;
                        }
                const std::string at = std::to_string(n) + " at " + std::to_string(x) + ", " + std::to_string(y);
                EXPECT_LE(count, (n + 1) * (n + 1)) << at;
                EXPECT_LE(sum, 256 * n * n) << at;
                EXPECT_GE(sum, 256 * n * n - 2 * (n + 1) * (n + 1)) << at;
            }
}

// The update rectangle covers the whole dot, not only the 0.5 radius.
TEST_F(BrushDrawDot, UpdateRectangleCoversTheDot)
{
    brush.SetLayerOfs(5, 3);
    ASSERT_TRUE(Dot(5.25, 17.0, 6));
    int painted = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (Get(D8(), x, y).v) {
                ++painted;
                EXPECT_TRUE(rect.Inside(x - 5, y - 3)) << x << ", " << y;
            }
    EXPECT_GE(painted, 36);
}

// Pixels only rise: over a flat tile of 200 the weaker edge stays 200, and the
// tile is made real.
TEST_F(BrushDrawDot, RaisesPixelsAboveAFlatTile)
{
    D8().Fill(TBpp8{200});
    ASSERT_TRUE(Dot(10.25, 20.0, 2));
    EXPECT_NE(D8().Tile(0, 0), nullptr);
    EXPECT_EQ(Get(D8(), 9, 19).v, 200);
    EXPECT_EQ(Get(D8(), 10, 19).v, 255);
    EXPECT_EQ(Get(D8(), 11, 20).v, 200);
    EXPECT_EQ(Get(D8(), 30, 30).v, 200);
}

// With a selection the value is scaled by it with the rounded division by 255.
TEST_F(BrushDrawDot, SelectionScalesTheDot)
{
    CImageTile<CImage8> select;
    select.Resize(W, H);
    select.Fill(TBpp8{128});
    Set(select, 10, 19, TBpp8{0});
    Bind(Layer8Bpp, &select);
    ASSERT_TRUE(Dot(10.25, 20.0, 2));
    auto scaled = [](int v, int m) { return std::min(255, (v * m + ((v * m + 1) >> 8) + 1) >> 8); };
    EXPECT_EQ(Get(D8(), 9, 19).v, scaled(195, 128));
    EXPECT_EQ(Get(D8(), 10, 19).v, 0);
    EXPECT_EQ(Get(D8(), 10, 20).v, scaled(256, 128));
    EXPECT_EQ(Get(D8(), 11, 20).v, scaled(60, 128));
}

TEST_F(BrushDrawDot, SizeZeroOrBelowDrawsNothingButReportsDrawn)
{
    for (int n : {0, -3}) {
        EXPECT_TRUE(Dot(10.25, 20.0, n));
        EXPECT_FALSE(AnyPainted(D8()));
    }
}

// A dot far larger than the canvas costs no more than the canvas.
TEST_F(BrushDrawDot, HugeDotIsCutToTheBuffer)
{
    ASSERT_TRUE(Dot(100, 100, 2000000000));
    EXPECT_EQ(Get(D8(), 0, 0).v, 255);
    EXPECT_EQ(Get(D8(), W - 1, H - 1).v, 255);
}

TEST_F(BrushDrawDot, SixteenAndSixtyFourBitLayersGetNoDot)
{
    for (int kind : {Layer16Bpp, Layer64Bpp}) {
        Bind(kind);
        EXPECT_FALSE(Dot(10.25, 20.0, 2));
        EXPECT_FALSE(AnyPainted(D8()));
        EXPECT_FALSE(AnyPainted(D16()));
    }
}

} // namespace
