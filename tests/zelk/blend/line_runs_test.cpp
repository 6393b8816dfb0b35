// The tiled run writers as the polygon and bucket fills use them: whole-pixel runs
// and runs with fractional ends, across tile borders, in 1, 8 and 32 bits.
#include "zelk/core/image_tile.h"

#include "tests/zelk/blend/line_polygon_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zelk;
using zelk::test::Argb;
using zelk::test::MakeEmpty;
using zelk::test::PixelAt;
using zelk::test::PresentTiles;

TEST(TiledRuns, WholePixelRunsEitherWayAndClipped)
{
    struct Case {
        int x0, x1;
        bool drawn;
        int first, last;  // painted pixels, inclusive
    };
    const std::vector<Case> cases = {
        {5, 2, true, 2, 5},     {-3, 1, true, 0, 1},       {120, 135, true, 120, 135},
        {250, 400, true, 250, 259}, {260, 263, false, 0, -1}, {-9, -1, false, 0, -1},
    };
    for (const Case& c : cases) {
        CImageTile<CImage8> img;
        MakeEmpty(img, 260, 3);
        EXPECT_EQ(img.DrawXLine(c.x0, c.x1, 1, TBpp8{255}, 255), c.drawn) << c.x0 << ".." << c.x1;
        for (int x = 0; x < 260; ++x)
            EXPECT_EQ(PixelAt(img, x, 1).v, x >= c.first && x <= c.last ? 255 : 0)
                << c.x0 << ".." << c.x1 << " at " << x;
        EXPECT_EQ(PixelAt(img, c.first, 0).v, 0);
    }
    CImageTile<CImage8> img;
    MakeEmpty(img, 10, 3);
    EXPECT_FALSE(img.DrawXLine(0, 5, -1, TBpp8{255}, 255));
    EXPECT_FALSE(img.DrawXLine(0, 5, 3, TBpp8{255}, 255));
}

TEST(TiledRuns, FractionalEndsGetTheirCoverage)
{
    CImageTile<CImage32> img;
    MakeEmpty(img, 8, 2);
    const TBpp32 c = Argb(255, 40, 50, 60);
    EXPECT_TRUE(img.DrawXLineAA(2.25, 4.75, 0, c, 255));
    // 255 - trunc(0.25 x 255) = 192 on the left, trunc(0.75 x 255) = 191 on the right.
    const int row0[8] = {0, 0, 192, 255, 191, 0, 0, 0};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(PixelAt(img, x, 0).a, row0[x]) << x;
    // Inside one pixel: trunc((0.75 - 0.25) x 255) = 127.
    EXPECT_TRUE(img.DrawXLineAA(3.75, 3.25, 1, c, 255));
    for (int x = 0; x < 8; ++x) EXPECT_EQ(PixelAt(img, x, 1).a, x == 3 ? 127 : 0) << x;
}

TEST(TiledRuns, OneBitRunsHaveNoPartialPixels)
{
    CImageTile<CImage1> img;
    MakeEmpty(img, 300, 2);
    // Bits trunc(2.7) .. trunc(2.7) + trunc(5.2 - 2.7 + 1) - 1.
    EXPECT_TRUE(img.DrawXLineAA(2.7, 5.2, 0, TBpp1{1}, 255));
    for (int x = 0; x < 8; ++x) EXPECT_EQ(PixelAt(img, x, 0).v, x >= 2 && x <= 4 ? 1 : 0) << x;
    // Across a tile border; the opacity plays no part in 1 bit.
    EXPECT_TRUE(img.DrawXLine(125, 131, 1, TBpp1{1}, 3));
    for (int x = 120; x < 136; ++x)
        EXPECT_EQ(PixelAt(img, x, 1).v, x >= 125 && x <= 131 ? 1 : 0) << x;
}

TEST(TiledRuns, UnchangedTileRowsLeaveTilesAbsent)
{
    CImageTile<CImage1> bits;
    MakeEmpty(bits, 300, 200);
    EXPECT_TRUE(bits.DrawXLine(0, 299, 150, TBpp1{0}, 255));
    EXPECT_EQ(PresentTiles(bits), 0);

    CImageTile<CImage8> grey;
    grey.Resize(300, 200);
    grey.Fill(TBpp8{90});
    EXPECT_TRUE(grey.DrawXLine(0, 299, 150, TBpp8{90}, 255));
    EXPECT_TRUE(grey.DrawXLineAA(0.5, 299.5, 10, TBpp8{90}, 255));
    EXPECT_EQ(PresentTiles(grey), 0);
}
