#include "zelk/blend/line_draw.h"

#include "tests/zelk/blend/line_polygon_test_util.h"
#include "tests/zelk/pixel_test_util.h"
#include "zelk/core/image_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using namespace zelk;
using zelk::test::Argb;
using zelk::test::MakeEmpty;
using zelk::test::PixelAt;
using zelk::test::PresentTiles;
using zelk::test::Raw;

namespace {

using Pixels = std::set<std::pair<int, int>>;

struct LineCase {
    const char* what;
    double x0, y0, x1, y1;
    bool drawn;
    Pixels expected;
};

// Hand-worked pixels of one-pixel lines on a 8 x 6 image.
const std::vector<LineCase>& LineCases()
{
    static const std::vector<LineCase> cases = {
        {"shallow slope", 0, 0, 4, 2, true, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {"same line drawn backwards", 4, 2, 0, 0, true, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        // The first end rounds up to column 1; the last end, 3.2, lies in column 3
        // and the line stops there.
        {"rounded start", 0.6, 0, 3.2, 0, true, {{1, 0}, {2, 0}, {3, 0}}},
        {"rounded end", 0.2, 1, 3.7, 1, true, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"both ends in one pixel", 0.6, 2, 0.9, 2, true, {{1, 2}}},
        {"single point", 3, 3, 3, 3, true, {{3, 3}}},
        {"steep slope", 1, 0, 2, 4, true, {{1, 0}, {1, 1}, {2, 2}, {2, 3}, {2, 4}}},
        {"clipped on the left and at the far edge", -10, 5, 10, 5, true,
         {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}},
        {"minor axis leaves the image", 0, -2, 7, 3, true,
         {{3, 0}, {4, 1}, {5, 2}, {6, 2}, {7, 3}}},
        {"wholly above and left", -5, -5, -1, -1, false, {}},
        {"wholly below", 1, 7, 6, 9, false, {}},
        {"not a number", 0, 0, std::numeric_limits<double>::quiet_NaN(), 3, false, {}},
    };
    return cases;
}

template <class I, typename P>
void ExpectPixels(const I& img, const Pixels& expected, P on, P off, const std::string& what)
{
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const P want = expected.count({x, y}) ? on : off;
            EXPECT_EQ(Raw(PixelAt(img, x, y)), Raw(want)) << what << " at " << x << ", " << y;
        }
}

template <class I>
void CheckLineCases(const char* kind)
{
    const TBpp32 red = Argb(255, 200, 10, 20);
    for (const LineCase& c : LineCases()) {
        I img;
        MakeEmpty(img, 8, 6);
        EXPECT_EQ(DrawLine(&img, c.x0, c.y0, c.x1, c.y1, red, 255), c.drawn) << kind << c.what;
        ExpectPixels(img, c.expected, red, MakeBpp32(0), std::string(kind) + ": " + c.what);
    }
}

} // namespace

TEST(DrawLine, PixelsOnPlainAndTiledImages)
{
    CheckLineCases<CImage32>("plain ");
    CheckLineCases<CImageTile<CImage32>>("tiled ");
}

TEST(DrawLine, ViewImageTakesTheLineThroughItsOwnRows)
{
    CImageView view(8, 6);
    view.Fill(MakeBpp32(0));
    const TBpp32 blue = Argb(255, 0, 0, 250);
    EXPECT_TRUE(DrawLine(&view, 0, 0, 4, 2, blue, 255));
    ExpectPixels(view, LineCases()[0].expected, blue, MakeBpp32(0), "view");
}

TEST(DrawLine, PartialOpacityBlendsByDestinationAlpha)
{
    CImage32 img(4, 1);
    img.Fill(MakeBpp32(0));
    img.PixelSet(1, 0, Argb(255, 0, 0, 0));
    EXPECT_TRUE(DrawLine(&img, 0, 0, 3, 0, Argb(255, 255, 255, 255), 51));
    // Over nothing the colour arrives with alpha 255 x 51 / 255.
    EXPECT_EQ(Raw(img.PixelGet(0, 0)), Raw(Argb(51, 255, 255, 255)));
    // Over opaque black each channel moves 51 / 255 of the way: 51.
    EXPECT_EQ(Raw(img.PixelGet(1, 0)), Raw(Argb(255, 51, 51, 51)));
}

// A line along a row or a column blends each of its pixels as the destination-alpha
// blend of that pixel alone does: over empty, partly covered and opaque pixels, at
// every kind of opacity, long enough for whole registers, with rounded and cut ends.
TEST(DrawLine, RowsAndColumnsBlendAsEachPixelAlone)
{
    constexpr int W = 150, H = 140;
    struct NCase {
        double x0, y0, x1, y1;
    };
    const NCase cases[] = {
        {3, 5, 140, 5},     {-20, 7, 170, 7},     {140, 9, 3, 9},         {10.4, 11.6, 97.6, 11.6},
        {0, 139, 149, 139}, {5, 3, 5, 130},       {7, -30, 7, 200},       {9.5, 120, 9.5, 4},
        {149, 0, 149, 139}, {149.6, 0, 149.6, 9}, {20, 139.7, 60, 139.7},
    };
    const uint8_t alphas[] = {0, 77, 200, 255};
    for (const int op : {255, 128, 51, 1}) {
        for (const NCase& c : cases) {
            CImage32 got(W, H), want(W, H);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const uint8_t a = alphas[(x * 7 + y * 3) % 4];
                    const TBpp32 p = Argb(a, uint8_t(x * 5), uint8_t(y * 3), uint8_t(x ^ y));
                    got.PixelSet(x, y, p);
                    want.PixelSet(x, y, p);
                }
            const TBpp32 ink = Argb(255, 30, 140, 250);
            DrawLine(&got, c.x0, c.y0, c.x1, c.y1, ink, uint8_t(op));
            const bool row = c.y0 == c.y1;
            const double lo = std::min(row ? c.x0 : c.y0, row ? c.x1 : c.y1);
            const double hi = std::max(row ? c.x0 : c.y0, row ? c.x1 : c.y1);
            const int across = int(std::floor((row ? c.y0 : c.x0) + 0.5));
            const int first = std::max(0, int(std::floor(lo + 0.5)));
            const int last = std::min((row ? W : H) - 1, int(std::floor(hi + 0.5)));
            if (across >= 0 && across < (row ? H : W))
                for (int a = first; a <= last; ++a)
                    want.PixelSetDA(row ? a : across, row ? across : a, ink, uint8_t(op));
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    ASSERT_EQ(Raw(got.PixelGet(x, y)), Raw(want.PixelGet(x, y)))
                        << "op " << op << " line " << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1
                        << " at " << x << "," << y;
        }
    }
}

TEST(DrawLine, OneBitNeedsHalfOpacityAndCreatesNoTileForNothing)
{
    CImageTile<CImage1> img;
    MakeEmpty(img, 300, 10);
    EXPECT_TRUE(DrawLine(&img, 0, 2, 299, 2, TBpp1{1}, 100));
    EXPECT_EQ(PresentTiles(img), 0);
    // Clearing bits that are clear already creates nothing either.
    EXPECT_TRUE(DrawLine(&img, 0, 3, 299, 3, TBpp1{0}, 255));
    EXPECT_EQ(PresentTiles(img), 0);

    EXPECT_TRUE(DrawLine(&img, 126, 4, 130, 4, TBpp1{1}, 128));
    for (int x = 120; x < 136; ++x)
        EXPECT_EQ(PixelAt(img, x, 4).v, x >= 126 && x <= 130 ? 1 : 0) << x;
    EXPECT_EQ(PresentTiles(img), 2);
}

TEST(DrawLine, ColourOfTheFlatTileLeavesItAbsent)
{
    const TBpp32 grey = Argb(255, 90, 90, 90);
    CImageTile<CImage32> img;
    img.Resize(200, 200);
    img.Fill(grey);
    EXPECT_TRUE(DrawLine(&img, 0, 0, 199, 150, grey, 255));
    EXPECT_EQ(PresentTiles(img), 0);
    EXPECT_TRUE(DrawLine(&img, 0, 0, 199, 150, Argb(255, 1, 2, 3), 255));
    // The line crosses three of the four tiles.
    EXPECT_EQ(PresentTiles(img), 3);
}

TEST(DrawLine, FarOffLinesAreClippedWithoutOverflow)
{
    CImage32 img(16, 16);
    img.Fill(MakeBpp32(0));
    const TBpp32 c = Argb(255, 1, 2, 3);
    // Passes far above the image: accepted by the clip, nothing to draw.
    EXPECT_TRUE(DrawLine(&img, -1e13, -5e12, 1e13, 10, c, 255));
    EXPECT_TRUE(DrawLineAA(&img, -1e13, -5e12, 255, 1e13, 10, 255, c));
    EXPECT_TRUE(DrawLine(&img, -1e300, 5, 1e300, 5, c, 255));
    for (int x = 0; x < 16; ++x) EXPECT_EQ(img.PixelGet(x, 5).a, 255) << x;
    for (int y = 0; y < 16; ++y) {
        if (y == 5) continue;
        for (int x = 0; x < 16; ++x) EXPECT_EQ(img.PixelGet(x, y).a, 0) << x << ", " << y;
    }
}

// ---- anti-aliased lines ----

namespace {

// Alpha of each pixel after an anti-aliased line of an opaque colour over
// transparent pixels: the opacity it was written with.
template <class I>
std::vector<std::vector<int>> Alphas(const I& img)
{
    std::vector<std::vector<int>> rows(size_t(img.Height()), std::vector<int>(size_t(img.Width())));
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const auto p = PixelAt(img, x, y);
            if constexpr (std::is_same<decltype(p), const TBpp8>::value) rows[y][x] = p.v;
            else rows[y][x] = p.a;
        }
    return rows;
}

struct AACase {
    const char* what;
    double x0, y0;
    int op0;
    double x1, y1;
    int op1;
    std::vector<std::vector<int>> alphas;  // 6 columns x 3 rows
};

const std::vector<AACase>& AACases()
{
    // The opacity runs in 16.16 steps of ((b - a) << 16) / 4 from end to end;
    // a fractional row f splits it as o (255 - f) / 255 and f o / 255.
    static const std::vector<AACase> cases = {
        {"opacity ramp", 0, 0, 255, 4, 0, 0,
         {{255, 191, 127, 63, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
        {"ramp drawn backwards", 4, 0, 0, 0, 0, 255,
         {{255, 191, 127, 63, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
        {"half-row steps", 0, 0, 255, 4, 2, 255,
         {{255, 127, 0, 0, 0, 0}, {0, 128, 255, 127, 0, 0}, {0, 0, 0, 128, 255, 0}}},
        {"steep line splits columns", 0, 0, 255, 1, 2, 255,
         {{255, 0, 0, 0, 0, 0}, {127, 128, 0, 0, 0, 0}, {0, 255, 0, 0, 0, 0}}},
        {"ends are truncated first", 0.9, 0.7, 255, 4.99, 0.2, 255,
         {{255, 255, 255, 255, 255, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
    };
    return cases;
}

template <class I, typename P>
void CheckAACases(P colour, const char* kind)
{
    for (const AACase& c : AACases()) {
        I img;
        MakeEmpty(img, 6, 3);
        EXPECT_TRUE(DrawLineAA(&img, c.x0, c.y0, uint8_t(c.op0), c.x1, c.y1, uint8_t(c.op1),
                               colour))
            << kind << c.what;
        EXPECT_EQ(Alphas(img), c.alphas) << kind << c.what;
    }
}

} // namespace

TEST(DrawLineAA, OpacitiesAcrossAndAlongTheLine)
{
    CheckAACases<CImage32>(Argb(255, 10, 20, 30), "plain 32: ");
    CheckAACases<CImageTile<CImage32>>(Argb(255, 10, 20, 30), "tiled 32: ");
    CheckAACases<CImageTile<CImage8>>(TBpp8{255}, "tiled 8: ");
}

TEST(DrawLineAA, LongRampMatchesTheFixedPointSteps)
{
    // From opacity 0 at x = 0 to 255 at x = 10: the step is 25.5 exactly, so
    // column k gets floor(25.5 k).
    CImage32 img(12, 2);
    img.Fill(MakeBpp32(0));
    EXPECT_TRUE(DrawLineAA(&img, 10, 0, 255, 0, 0, 0, Argb(255, 9, 9, 9)));
    for (int k = 0; k <= 10; ++k) EXPECT_EQ(img.PixelGet(k, 0).a, int(std::floor(25.5 * k))) << k;
    EXPECT_EQ(img.PixelGet(11, 0).a, 0);
}

TEST(DrawLineAA, ZeroOpacityHalvesCreateNoTiles)
{
    // A horizontal line on the last row of the first tile row: its second pixel
    // row lies in the next tile row and gets opacity 0 throughout.
    CImageTile<CImage8> img;
    MakeEmpty(img, 140, 140);
    EXPECT_TRUE(DrawLineAA(&img, 0, 127, 255, 100, 127, 255, TBpp8{255}));
    EXPECT_EQ(PresentTiles(img), 1);
    EXPECT_EQ(PixelAt(img, 50, 127).v, 255);
    EXPECT_EQ(PixelAt(img, 50, 128).v, 0);
}

TEST(DrawLineAA, MissesReturnFalse)
{
    CImageTile<CImage32> img;
    MakeEmpty(img, 10, 10);
    EXPECT_FALSE(DrawLineAA(&img, -5, -5, 255, -1, -1, 255, Argb(255, 1, 1, 1)));
    EXPECT_FALSE(DrawLineAA(&img, 11, 0, 255, 20, 9, 255, Argb(255, 1, 1, 1)));
    EXPECT_EQ(PresentTiles(img), 0);
}
