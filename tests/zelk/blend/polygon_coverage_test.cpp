// The oversampled polygon fill: coverage from its sub-lines, the steps a coverage
// passes (falloff, hard edge, opacity, texture, mask) and the three pixel writes.
#include "zelk/blend/polygon_fill.h"

#include "tests/zelk/blend/line_polygon_test_util.h"
#include "tests/zelk/pixel_test_util.h"
#include "zelk/blend/blt64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zelk;
using zelk::test::Argb64;
using zelk::test::MakeEmpty;
using zelk::test::PixelAt;
using zelk::test::PresentTiles;
using zelk::test::Raw;

namespace {

using Points = CPolyPoints;

Points Rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Floor division, as the shift forms of the fill compute it for 8-bit products.
unsigned Div(unsigned v, unsigned d) { return v / d; }

} // namespace

TEST(PolygonCoverage, SubLinesGiveTheCoverageOfTheRow)
{
    // A rectangle x 1 .. 5 from y = top down to 6; row 2 is the partly covered one.
    // Sub-line i of s samples y = row + (i + 0.5) / s; the coverage is the number
    // inside times 255, divided by s.
    struct Case {
        const char* what;
        double top;
        int mag;
        bool hardEdge;
        int opacity;
        int row2, row3;
    };
    const std::vector<Case> cases = {
        {"lower half", 2.5, 1, false, 255, 2 * 255 / 4, 255},
        {"lower three quarters", 2.25, 1, false, 255, 3 * 255 / 4, 255},
        {"8 sub-lines", 2.25, 2, false, 255, 6 * 255 / 8, 255},
        {"4 sub-lines at 0.3", 2.3, 1, false, 255, 3 * 255 / 4, 255},
        {"12 sub-lines at 0.3", 2.3, 3, false, 255, 8 * 255 / 12, 255},
        {"16 sub-lines at 0.3", 2.3, 4, false, 255, 11 * 255 / 16, 255},
        {"hard edge below one half", 2.5, 1, true, 255, 0, 255},
        {"hard edge above one half", 2.25, 1, true, 255, 255, 255},
        {"opacity", 2.5, 1, false, 128, int(Div(127 * 128, 255)), int(Div(255 * 128, 255))},
        {"hard edge before opacity", 2.25, 1, true, 128, 128, 128},
    };
    for (const Case& c : cases) {
        CImage8 img(8, 8);
        img.Fill(TBpp8{0});
        CPolygonInfo info(true);
        info.antiAliasX = false;
        info.SetOSAA_Mag(c.mag);
        info.hardEdge = c.hardEdge;
        EXPECT_TRUE(FillPolygon(&info, &img, Rect(1, c.top, 5, 6), TBpp8{255}, uint8_t(c.opacity)));
        for (int x = 0; x < 8; ++x) {
            const bool in = x >= 1 && x <= 4;
            EXPECT_EQ(img.PixelGet(x, 2).v, in ? c.row2 : 0) << c.what << " row 2, " << x;
            EXPECT_EQ(img.PixelGet(x, 3).v, in ? c.row3 : 0) << c.what << " row 3, " << x;
            EXPECT_EQ(img.PixelGet(x, 1).v, 0) << c.what;
            EXPECT_EQ(img.PixelGet(x, 6).v, 0) << c.what;
        }
    }
}

TEST(PolygonCoverage, SixteenBitOpacitiesKeepTheirPrecision)
{
    // Half coverage (127) goes to the 16-bit scale as 127 x 257 before the opacity.
    const unsigned half = 127 * 257;
    for (unsigned op : {65535u, 32768u, 1000u}) {
        const unsigned want2 = op == 65535 ? half : unsigned(uint64_t(half) * op / 65535);
        const unsigned want3 = op;
        CImage64 img(8, 8);
        img.Fill(MakeBpp64(0));
        CPolygonInfo info(true);
        EXPECT_TRUE(FillPolygon(&info, &img, Rect(1, 2.5, 5, 6), Argb64(65535, 1, 2, 3),
                                uint16_t(op)));
        EXPECT_EQ(img.PixelGet(2, 2).a, want2) << op;
        EXPECT_EQ(img.PixelGet(2, 3).a, want3) << op;

        CImageTile<CImage16> grey;
        MakeEmpty(grey, 8, 8);
        EXPECT_TRUE(FillPolygon(&info, &grey, Rect(1, 2.5, 5, 6), TBpp16{65535}, uint16_t(op)));
        // The 16-bit blend of a full value over 0 at weight w gives (65535 w) >> 16.
        EXPECT_EQ(PixelAt(grey, 2, 2).v, (65535 * want2) >> 16) << op;
        EXPECT_EQ(PixelAt(grey, 2, 3).v, want3 == 65535 ? 65535 : (65535 * want3) >> 16) << op;
    }
}

TEST(PolygonCoverage, FractionalSpanEndsInsideTheBuffer)
{
    // x 1.5 .. 4.25: pixel 1 gets 255 - trunc(0.5 x 255), pixel 4 trunc(0.25 x 255).
    CImage8 img(8, 4);
    img.Fill(TBpp8{0});
    CPolygonInfo info(true);
    EXPECT_TRUE(FillPolygon(&info, &img, Rect(1.5, 1, 4.25, 3), TBpp8{255}, 255));
    const int want[8] = {0, 128, 255, 255, 63, 0, 0, 0};
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(img.PixelGet(x, 1).v, want[x]) << x;
        EXPECT_EQ(img.PixelGet(x, 2).v, want[x]) << x;
        EXPECT_EQ(img.PixelGet(x, 3).v, 0) << x;
    }
}

TEST(PolygonCoverage, NarrowSpanPastThePixelMiddleLeavesNoCoverageBehind)
{
    // A sliver x 3.6 .. 3.7 on row 2 paints pixel trunc(3.6 + 0.5) = 4 on every
    // sub-line. Row 3 is half covered by a wide band: its pixel 4 must get the
    // same half coverage as its neighbours, nothing left over from row 2.
    const std::vector<Points> lists = {Rect(3.6, 2, 3.7, 3), Rect(0, 3.5, 10, 4)};
    CImage8 img(12, 6);
    img.Fill(TBpp8{0});
    CPolygonInfo info(true);
    info.antiAliasX = false;
    EXPECT_TRUE(FillPolygon(&info, &img, lists, TBpp8{255}, 255));
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(img.PixelGet(x, 2).v, x == 4 ? 255 : 0) << x;
        EXPECT_EQ(img.PixelGet(x, 3).v, x <= 9 ? 127 : 0) << x;
    }
}

// ---- falloff, texture and mask ----

TEST(PolygonExtras, FalloffWeighsByDistanceFromTheIntegerCentre)
{
    CAirBrushTable falloff;
    ASSERT_TRUE(falloff.Create(8.0, 255, 0, 1.0));
    falloff.SetCenter(10.7, 10.2);
    const uint64_t* weight = falloff.Table();
    CImage8 img(24, 24);
    img.Fill(TBpp8{0});
    CPolygonInfo info;
    info.falloff = &falloff;
    EXPECT_TRUE(FillPolygon(&info, &img, Rect(0, 0, 24, 24), TBpp8{255}, 255));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const int d2 = (x - 10) * (x - 10) + (y - 10) * (y - 10);
            const unsigned want = d2 < 64 ? Div(255 * unsigned(weight[4 * d2 / 8]), 255) : 0;
            ASSERT_EQ(img.PixelGet(x, y).v, want) << x << ", " << y;
        }
    EXPECT_GT(img.PixelGet(10, 10).v, 200);
}

TEST(PolygonExtras, TextureModesAndStrength)
{
    // A 3 x 2 paper read with wrap-around at (x + 1, y + 1).
    CImage8 paper(3, 2);
    const int t[2][3] = {{0, 128, 255}, {255, 64, 10}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) paper.PixelSet(x, y, TBpp8{uint8_t(t[y][x])});
    struct Case {
        int mode, strength;
        unsigned (*want)(unsigned t, unsigned s);
    };
    const std::vector<Case> cases = {
        {2, 255, [](unsigned t, unsigned) { return t; }},
        {2, 100, [](unsigned t, unsigned s) { return Div(t * s, 255); }},
        {1, 255, [](unsigned t, unsigned) { return t; }},
        {1, 100, [](unsigned t, unsigned s) { return 255 - Div((255 - t) * s, 255); }},
        {0, 255, [](unsigned t, unsigned) { return t; }},
        {0, 128, [](unsigned t, unsigned s) { return Div(t * s + 255 * (255 - s), 255); }},
        {0, 0, [](unsigned, unsigned) { return 255u; }},
        {3, 128, [](unsigned, unsigned) { return 255u; }},
    };
    for (const Case& c : cases) {
        CImageTile<CImage8> img;
        MakeEmpty(img, 7, 3);
        CPolygonInfo info;
        info.maskTexture.texture = &paper;
        info.maskTexture.textureOffsetX = 1;
        info.maskTexture.textureOffsetY = 1;
        info.maskTexture.textureMode = c.mode;
        info.maskTexture.textureStrength = c.strength;
        EXPECT_TRUE(FillPolygon(&info, &img, Rect(0, 0, 7, 3), TBpp8{255}, 255));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x) {
                const unsigned tv = unsigned(t[(y + 1) % 2][(x + 1) % 3]);
                EXPECT_EQ(PixelAt(img, x, y).v, c.want(tv, unsigned(c.strength)))
                    << "mode " << c.mode << " strength " << c.strength << " at " << x << ", " << y;
            }
    }
}

TEST(PolygonExtras, MaskScalesCoverageAndCutsOutsideIt)
{
    // A 12 x 4 mask of 128 with a run of 0 on row 1, read at (x - 2, y).
    CImageTile<CImage8> mask;
    mask.Resize(12, 4);
    mask.Fill(TBpp8{128});
    mask.DrawXLine(3, 5, 1, TBpp8{0}, 255);
    mask.DrawXLine(8, 11, 2, TBpp8{255}, 255);
    CImage8 img(20, 4);
    img.Fill(TBpp8{0});
    CPolygonInfo info;
    info.maskTexture.mask = &mask;
    info.maskTexture.maskOffsetX = -2;
    EXPECT_TRUE(FillPolygon(&info, &img, Rect(0, 0, 20, 4), TBpp8{255}, 255));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 20; ++x) {
            const int mx = x - 2;
            unsigned want = 0;
            if (mx >= 0 && mx < 12) want = PixelAt(mask, mx, y).v;
            EXPECT_EQ(img.PixelGet(x, y).v, want) << x << ", " << y;
        }
    EXPECT_EQ(img.PixelGet(6, 1).v, 0);
    EXPECT_EQ(img.PixelGet(11, 2).v, 255);
    EXPECT_EQ(img.PixelGet(4, 0).v, 128);
}

// ---- pixel writes ----

TEST(PolygonWrites, KeepTheLargerOnPlainAndTiledImages)
{
    CImage8 img(8, 2);
    for (int x = 0; x < 8; ++x) img.PixelSet(x, 0, TBpp8{uint8_t(x < 4 ? 200 : 50)});
    CPolygonInfo info;
    info.maxBlend = true;
    EXPECT_TRUE(FillPolygon(&info, &img, Rect(0, 0, 8, 1), TBpp8{100}, 255));
    for (int x = 0; x < 8; ++x) EXPECT_EQ(img.PixelGet(x, 0).v, x < 4 ? 200 : 100) << x;

    // A flat tile above the colour cannot change and stays absent; one below it
    // takes the colour.
    for (int flat : {150, 50}) {
        CImageTile<CImage8> tiled;
        tiled.Resize(100, 100);
        tiled.Fill(TBpp8{uint8_t(flat)});
        EXPECT_TRUE(FillPolygon(&info, &tiled, Rect(10, 10, 40, 40), TBpp8{100}, 255));
        EXPECT_EQ(PresentTiles(tiled), flat > 100 ? 0 : 1) << flat;
        EXPECT_EQ(PixelAt(tiled, 20, 20).v, std::max(flat, 100)) << flat;
    }
}

TEST(PolygonWrites, ColourOfTheFlatTileLeavesItAbsent)
{
    for (bool fast : {true, false}) {
        CImageTile<CImage8> img;
        img.Resize(300, 300);
        img.Fill(TBpp8{200});
        CPolygonInfo info(!fast);
        EXPECT_TRUE(FillPolygon(&info, &img, Rect(5.5, 5.5, 290, 280), TBpp8{200}, 255));
        EXPECT_EQ(PresentTiles(img), 0) << fast;
        EXPECT_TRUE(FillPolygon(&info, &img, Rect(5.5, 5.5, 290, 280), TBpp8{201}, 255));
        EXPECT_EQ(PresentTiles(img), 9) << fast;
    }
}

TEST(PolygonWrites, MixBlendsSixtyFourBitAndFallsBackElsewhere)
{
    const TBpp64 start = Argb64(30000, 1000, 2000, 3000);
    const TBpp64 ink = Argb64(40000, 60000, 500, 9);
    CImageTile<CImage64> img;
    img.Resize(10, 4);
    img.Fill(start);
    CPolygonInfo info;
    info.mixBlend = true;
    info.extraFlag = true;
    EXPECT_TRUE(FillPolygon(&info, &img, Rect(0, 0, 10, 2), ink, 65535));
    TBpp64 want = start;
    PixelSetMix_Inline(&want, ink, 65535);
    EXPECT_EQ(Raw(PixelAt(img, 3, 1)), Raw(want));
    EXPECT_EQ(Raw(PixelAt(img, 3, 2)), Raw(start));

    // Without a mix blend of its own an 8-bit image blends normally.
    CImage8 grey(10, 4);
    grey.Fill(TBpp8{0});
    EXPECT_TRUE(FillPolygon(&info, &grey, Rect(0, 0, 10, 2), TBpp8{180}, 255));
    EXPECT_EQ(grey.PixelGet(3, 1).v, 180);
}
