#include "zelk/effect/wc_edge.h"

#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace zelk;
using zelk::test::Argb;

namespace {

using TImage = CWcEdge::TImage;
using TMap = CWcEdge::TMap;

void Put(TImage& img, int x, int y, TBpp32 c)
{
    CImage32* tile = img.TileAlloc(x / 128, y / 128);
    ASSERT_NE(tile, nullptr);
    tile->PixelSetNC(x % 128, y % 128, c);
}

TBpp32 At(const TImage& img, int x, int y) { return img.PixelGetAverage(x, y, 0); }

void PutMap(TMap& map, int x, int y, uint8_t v)
{
    CImage8* tile = map.TileAlloc(x / 128, y / 128);
    ASSERT_NE(tile, nullptr);
    tile->PixelSetNC(x % 128, y % 128, TBpp8{v});
}

int MapAt(const TMap& map, int x, int y) { return map.PixelGetAverage(x, y, 0).v; }

// The strength curve worked out here: 255 * (i / 255)^2.5, truncated.
int Curve(int i) { return int(255.0 * std::pow(i / 255.0, 2.5)); }

// An image given by its alphas (all colour grey 128), and the strengths its alpha
// steps should give, from the plain array.
struct NAlphaImage {
    int w, h;
    std::vector<int> alpha;

    NAlphaImage(int w_, int h_) : w(w_), h(h_), alpha(size_t(w_) * size_t(h_), 0) {}
    int& A(int x, int y) { return alpha[size_t(y) * size_t(w) + size_t(x)]; }
    int Get(int x, int y) const
    {
        return x < 0 || y < 0 || x >= w || y >= h ? 0 : alpha[size_t(y) * size_t(w) + size_t(x)];
    }
    void Into(TImage& img) const
    {
        ASSERT_TRUE(img.Resize(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (Get(x, y)) Put(img, x, y, Argb(uint8_t(Get(x, y)), 128, 128, 128));
    }
    int Strength(int x, int y) const
    {
        if (Get(x, y) == 0) return 0;
        const int l = Get(x - 1, y), r = Get(x + 1, y), u = Get(x, y - 1), d = Get(x, y + 1);
        int s = std::abs(l - r) + std::abs(u - d);
        if (s == 0) return 0;
        if (l == 0 || r == 0 || u == 0 || d == 0) s += 255;
        return Curve(std::min(s, 255));
    }
};

void ExpectMapMatches(const NAlphaImage& model, const TMap& map, int threshold)
{
    int bad = 0;
    for (int y = 0; y < model.h; ++y)
        for (int x = 0; x < model.w; ++x) {
            const int s = model.Strength(x, y);
            const int want = s > threshold ? s : 0;
            if (MapAt(map, x, y) != want && ++bad < 10)
                ADD_FAILURE() << "(" << x << ", " << y << ") " << MapAt(map, x, y) << " want " << want;
        }
}

TEST(WcEdgeDetect, StrengthCurveAndThreshold)
{
    int table[256];
    CWcEdge::MakeTable(table);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[86], 16);
    EXPECT_EQ(table[87], 17);
    EXPECT_EQ(table[255], 255);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(table[i], Curve(i)) << i;
}

// One row profile, the same in every row, so that only the horizontal step counts
// away from the top and bottom rows: alphas 40 40 127 213 213 213 213 100.
TEST(WcEdgeDetect, AlphaStepsHandWorked)
{
    const int profile[8] = {40, 40, 127, 213, 213, 213, 213, 100};
    NAlphaImage model(8, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x) model.A(x, y) = profile[x];
    TImage img;
    model.Into(img);
    TMap map;
    ASSERT_TRUE(map.Resize(8, 5));
    CWcEdge::Get(&img, &map, nullptr, 16);

    // Row 2: x 0 borders the outside (40 + 255), x 1 steps by 87 and is just marked,
    // x 2 by 173, x 3 by 86 (strength 16, at the threshold), x 4 and 5 are flat, x 6
    // steps by 113, x 7 borders the outside.
    const int row2[8] = {255, 17, Curve(173), 0, 0, 0, Curve(113), 255};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(MapAt(map, x, 2), row2[x]) << x;
    // The top and bottom rows border the outside everywhere.
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(MapAt(map, x, 0), 255) << x;
        EXPECT_EQ(MapAt(map, x, 4), 255) << x;
    }
    ExpectMapMatches(model, map, 16);

    int table[256];
    CWcEdge::MakeTable(table);
    EXPECT_EQ(CWcEdge::Detect(&img, 1, 2, table), 17);
    EXPECT_EQ(CWcEdge::Detect(&img, 3, 2, table), 16);
    EXPECT_EQ(CWcEdge::Detect(&img, -1, 2, table), 0);
}

TEST(WcEdgeDetect, ThinShapesHaveNoEdgeAndWideOnesARim)
{
    NAlphaImage model(20, 12);
    model.A(2, 2) = 255;                              // a single pixel
    for (int y = 5; y < 11; ++y) model.A(2, y) = 255; // a line one pixel wide
    for (int y = 3; y < 8; ++y)
        for (int x = 8; x < 15; ++x) model.A(x, y) = 255; // a 7 x 5 block
    TImage img;
    model.Into(img);
    TMap map;
    ASSERT_TRUE(map.Resize(20, 12));
    CWcEdge::Get(&img, &map, nullptr, 16);

    EXPECT_EQ(MapAt(map, 2, 2), 0);
    EXPECT_EQ(MapAt(map, 2, 7), 0);
    // The line's ends do have a vertical step against the outside.
    EXPECT_EQ(MapAt(map, 2, 5), 255);
    for (int x = 8; x < 15; ++x) {
        EXPECT_EQ(MapAt(map, x, 3), 255);
        EXPECT_EQ(MapAt(map, x, 7), 255);
    }
    for (int x = 9; x < 14; ++x) EXPECT_EQ(MapAt(map, x, 5), 0) << x;
    // Transparent pixels are never marked.
    EXPECT_EQ(MapAt(map, 7, 5), 0);
    ExpectMapMatches(model, map, 16);
}

// A block across the corner of four tiles, in a grid whose last tiles are partial:
// the fast in-tile reads and the reads across tile borders must agree.
TEST(WcEdgeDetect, AcrossTileBordersAndAtTheGridEdge)
{
    NAlphaImage model(300, 140);
    for (int y = 100; y < 136; ++y)
        for (int x = 110; x < 200; ++x) model.A(x, y) = (x * 7 + y * 3) % 256;
    for (int y = 130; y < 140; ++y)
        for (int x = 250; x < 300; ++x) model.A(x, y) = 255; // touches the right and bottom
    TImage img;
    model.Into(img);
    TMap map;
    ASSERT_TRUE(map.Resize(300, 140));
    CWcEdge::Get(&img, &map, nullptr, 16);
    ExpectMapMatches(model, map, 16);
    // Nothing was painted in the top-right tile: no map tile there.
    EXPECT_EQ(map.Tile(2, 0), nullptr);
}

TEST(WcEdgeDetect, FlatTiles)
{
    // Opaque everywhere, without a single tile: the rim is the image border.
    TImage img;
    ASSERT_TRUE(img.Resize(200, 150));
    img.Fill(Argb(255, 10, 20, 30));
    TMap map;
    ASSERT_TRUE(map.Resize(200, 150));
    CWcEdge::Get(&img, &map, nullptr, 16);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool border = x == 0 || y == 0 || x == 199 || y == 149;
            ASSERT_EQ(MapAt(map, x, y), border ? 255 : 0) << x << ", " << y;
        }
    // Transparent flat tiles are skipped outright.
    TImage empty;
    ASSERT_TRUE(empty.Resize(200, 150));
    TMap none;
    ASSERT_TRUE(none.Resize(200, 150));
    CWcEdge::Get(&empty, &none, nullptr, 16);
    EXPECT_TRUE(none.ColoredTilePos().empty());
    EXPECT_TRUE(empty.ColoredTilePos().empty());
}

TEST(WcEdgeDetect, OnlyInsideTheRectangle)
{
    TImage img;
    ASSERT_TRUE(img.Resize(40, 20));
    img.Fill(Argb(255, 1, 2, 3));
    TMap map;
    ASSERT_TRUE(map.Resize(40, 20));
    const NRECT r(0, 0, 10, 5);
    CWcEdge::Get(&img, &map, &r, 16);
    EXPECT_EQ(MapAt(map, 0, 3), 255);
    EXPECT_EQ(MapAt(map, 5, 0), 255);
    EXPECT_EQ(MapAt(map, 10, 0), 0); // just outside
    EXPECT_EQ(MapAt(map, 39, 10), 0);
}

// The fall-off weights of each radius, written out here.
const std::vector<std::vector<int>> kFalloff = {
    {255, 128},
    {255, 255, 127},
    {255, 255, 170, 85},
    {255, 255, 255, 170, 85},
    {255, 255, 255, 189, 126, 63},
    {255, 255, 255, 255, 189, 126, 63},
    {255, 255, 255, 255, 204, 153, 102, 51},
    {255, 255, 255, 255, 255, 204, 153, 102, 51},
    {255, 255, 255, 255, 255, 210, 168, 126, 84, 42},
    {255, 255, 255, 255, 255, 255, 210, 168, 126, 84, 42},
};

// One point spread by every radius: rows first, then columns, each step weighting
// by K / 255 with integer division.
TEST(WcEdgeSpread, OnePointEveryRadius)
{
    for (int r = 1; r <= 10; ++r) {
        TMap map;
        ASSERT_TRUE(map.Resize(40, 40));
        PutMap(map, 20, 20, 200);
        ASSERT_TRUE(CWcEdge::ExtendBlur8(&map, r, true, nullptr));
        const std::vector<int>& k = kFalloff[size_t(r - 1)];
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const int dx = std::abs(x - 20), dy = std::abs(y - 20);
                const int want = dx <= r && dy <= r ? k[size_t(dy)] * (k[size_t(dx)] * 200 / 255) / 255 : 0;
                ASSERT_EQ(MapAt(map, x, y), want) << "radius " << r << " at " << x << ", " << y;
            }
    }
    // Radius 3 by hand: two to the side 170 * 200 / 255 = 133, then three down 85 * 133 / 255 = 44.
    TMap map;
    ASSERT_TRUE(map.Resize(40, 40));
    PutMap(map, 20, 20, 200);
    ASSERT_TRUE(CWcEdge::ExtendBlur8(&map, 3, true, nullptr));
    EXPECT_EQ(MapAt(map, 22, 20), 133);
    EXPECT_EQ(MapAt(map, 22, 23), 44);
}

TEST(WcEdgeSpread, UnweightedMaxAndLimits)
{
    TMap map;
    ASSERT_TRUE(map.Resize(260, 30));
    PutMap(map, 126, 10, 90);
    PutMap(map, 128, 10, 60);
    ASSERT_TRUE(CWcEdge::ExtendBlur8(&map, 2, false, nullptr));
    // Each pixel keeps the larger value; the square crosses into the next tile.
    EXPECT_EQ(MapAt(map, 124, 8), 90);
    EXPECT_EQ(MapAt(map, 128, 12), 90);
    EXPECT_EQ(MapAt(map, 129, 12), 60);
    EXPECT_EQ(MapAt(map, 130, 10), 60);
    EXPECT_EQ(MapAt(map, 131, 10), 0);
    EXPECT_EQ(MapAt(map, 126, 13), 0);

    // Radius 0 changes nothing; above 10 is refused without a change.
    TMap copy;
    ASSERT_TRUE(copy.Copy(map));
    EXPECT_TRUE(CWcEdge::ExtendBlur8(&map, 0, true, nullptr));
    EXPECT_FALSE(CWcEdge::ExtendBlur8(&map, 11, true, nullptr));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 260; ++x) ASSERT_EQ(MapAt(map, x, y), MapAt(copy, x, y));
}

// The grey darkening by hand: black over 128 at k is D8(128 * (255 - k)).
TEST(WcEdgeApply, GreyIsOnlyDarkened)
{
    struct Case {
        int e, mode, opacity, want;
    };
    const Case cases[] = {
        {255, 0, 255, 115}, // k = 25: 128 * 230 / 255 = 115.45
        {255, 1, 255, 85},  // k = 85: 128 * 170 / 255 = 85.3
        {255, 0, 128, 121}, // e = 128 after the opacity, k = 12: 128 * 243 / 255 = 121.98
        {255, 0, 0, 128},   // opacity 0: nothing
        {9, 0, 255, 128},   // k = 0: nothing
        {255, 2, 255, 128}, // other modes do not darken
    };
    for (const Case& c : cases) {
        TImage img;
        ASSERT_TRUE(img.Resize(4, 4));
        Put(img, 1, 1, Argb(200, 128, 128, 128));
        TMap map;
        ASSERT_TRUE(map.Resize(4, 4));
        PutMap(map, 1, 1, uint8_t(c.e));
        CWcEdge::Apply(&map, &img, c.mode, c.opacity, nullptr);
        const TBpp32 p = At(img, 1, 1);
        EXPECT_EQ(p.r, c.want) << c.e << " " << c.mode << " " << c.opacity;
        EXPECT_EQ(p.g, c.want);
        EXPECT_EQ(p.b, c.want);
        EXPECT_EQ(p.a, 200);
    }
}

// (200, 100, 100) has saturation 0.5 and value 200; full strength raises the
// saturation to 0.75, so the other channels fall to 200 * 0.25 = 50 (the float
// steps may lose one), before the darkening of mode 0 at k = 25 takes
// 200 -> 180 and 50 -> 45.
TEST(WcEdgeApply, SaturationRisesThenDarkens)
{
    TImage img;
    ASSERT_TRUE(img.Resize(3, 1));
    Put(img, 0, 0, Argb(255, 200, 100, 100));
    Put(img, 1, 0, Argb(255, 200, 100, 100));
    Put(img, 2, 0, Argb(0, 100, 200, 100)); // transparent: colour only
    TMap map;
    ASSERT_TRUE(map.Resize(3, 1));
    PutMap(map, 0, 0, 255);
    PutMap(map, 1, 0, 255);
    PutMap(map, 2, 0, 255);
    const NRECT first(0, 0, 1, 1), rest(1, 0, 2, 1);
    CWcEdge::Apply(&map, &img, 2, 255, &first);
    CWcEdge::Apply(&map, &img, 0, 255, &rest);

    const TBpp32 a = At(img, 0, 0);
    EXPECT_EQ(a.r, 200);
    EXPECT_NEAR(a.g, 50, 1);
    EXPECT_NEAR(a.b, 50, 1);
    const TBpp32 b = At(img, 1, 0);
    EXPECT_EQ(b.r, 180);
    EXPECT_NEAR(b.g, 45, 1);
    EXPECT_NEAR(b.b, 45, 1);
    EXPECT_EQ(b.a, 255);
    const TBpp32 c = At(img, 2, 0);
    EXPECT_EQ(c.a, 0);
    EXPECT_NEAR(c.g, 180, 1);
    EXPECT_LT(c.r, 100);
}

TEST(WcEdgeApply, UniformTilesAndUnmarkedPixelsStay)
{
    TImage img;
    ASSERT_TRUE(img.Resize(256, 10));
    img.Fill(Argb(255, 128, 128, 128));
    Put(img, 130, 5, Argb(255, 128, 128, 128)); // makes tile 1 real
    TMap map;
    ASSERT_TRUE(map.Resize(256, 10));
    PutMap(map, 5, 5, 255);
    PutMap(map, 130, 5, 255);
    CWcEdge::Apply(&map, &img, 0, 255, nullptr);
    EXPECT_EQ(img.Tile(0, 0), nullptr);
    EXPECT_EQ(At(img, 5, 5).r, 128);
    EXPECT_EQ(At(img, 130, 5).r, 115);
    EXPECT_EQ(At(img, 131, 5).r, 128);
}

} // namespace
