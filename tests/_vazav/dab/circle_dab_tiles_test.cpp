// How FillCircleTiled settles the tiles of a dab: missed tiles stay untouched, wholly
// covered tiles become flat (or are blended whole) where the result is uniform, and
// whatever it settles per tile reads exactly as filling every pixel would.
#include "_vazav/dab/circle_dab_core.h"
#include "tests/_vazav/dab/circle_core_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

using namespace zelk;
using namespace zelk::test;

namespace {

enum class TTileClass { Whole, Partial, Missed };

// From the geometry alone: the tile square inside the disc, crossing it, or apart.
TTileClass ClassOf(const CCirclePos& d, int col, int row, double* margin)
{
    const double x0 = col * 128.0, y0 = row * 128.0;
    double far = 0;
    for (int k = 0; k < 4; ++k)
        far = std::max(far, std::hypot(x0 + (k & 1) * 128 - d.x, y0 + (k >> 1) * 128 - d.y));
    const double nx = std::clamp(d.x, x0, x0 + 128), ny = std::clamp(d.y, y0, y0 + 128);
    const double near = std::hypot(nx - d.x, ny - d.y);
    *margin = std::min(std::fabs(far - d.radius), std::fabs(near - d.radius));
    return far < d.radius ? TTileClass::Whole : (near < d.radius ? TTileClass::Partial : TTileClass::Missed);
}

// A dab of radius 350 whose tile corners and edges all keep 5 pixels from its rim.
TEST(CircleDabTiles, TilesAreClassifiedByHowTheDiscCoversThem)
{
    const CCirclePos d{600.5, 630.5, 350};
    CImageTile<CImage16> img;
    img.Resize(1280, 1280);
    CCircleInfo<TBpp16> ci = Dab(TBpp16{40000}, 65535, true);
    CFillCircleTiledResult res;
    ASSERT_TRUE(FillCircleTiled(&ci, &img, &d, nullptr, &res));

    int whole = 0, partial = 0, missed = 0, box = 0;
    for (int row = int(std::floor(d.y - d.radius)) >> 7; row <= (int(std::ceil(d.y + d.radius)) - 1) >> 7; ++row)
        for (int col = int(std::floor(d.x - d.radius)) >> 7; col <= (int(std::ceil(d.x + d.radius)) - 1) >> 7; ++col) {
            ++box;
            double margin;
            const TTileClass c = ClassOf(d, col, row, &margin);
            ASSERT_GT(margin, 5.0) << col << ", " << row;
            const std::string at = std::to_string(col) + ", " + std::to_string(row);
            switch (c) {
            case TTileClass::Whole:
                ++whole;
                EXPECT_EQ(img.Tile(col, row), nullptr) << at;
                EXPECT_EQ(img.TileColor(col, row).v, 40000) << at;
                break;
            case TTileClass::Partial:
                ++partial;
                EXPECT_NE(img.Tile(col, row), nullptr) << at;
                break;
            case TTileClass::Missed:
                ++missed;
                EXPECT_EQ(img.Tile(col, row), nullptr) << at;
                EXPECT_EQ(img.TileColor(col, row).v, 0) << at;
                break;
            }
        }
    EXPECT_TRUE(res.parallel);
    EXPECT_EQ(res.tilesInBox, box);
    EXPECT_EQ(res.tilesFlat, whole);
    EXPECT_EQ(res.tilesQueued, partial);
    EXPECT_EQ(res.tilesMissed, missed);
    EXPECT_EQ(whole, 14);
    EXPECT_EQ(partial, 22);
    EXPECT_EQ(missed, 6);
    // Tiles outside the box are not looked at.
    EXPECT_EQ(img.Tile(9, 9), nullptr);
}

// One case of the flat and whole shortcuts against the pixel-by-pixel fill.
struct UniformCase {
    const char* name;
    bool variedBackground;
    bool fullOpacity;
    bool antiAlias;
    int edgeFade;
    bool maxBlend;
    bool partialMask;
    // Whether fully covered tiles are expected to become flat.
    bool expectFlat;
};

const UniformCase kUniformCases[] = {
    {"empty, full opacity", false, true, true, 0, false, false, true},
    {"empty, half opacity", false, false, true, 0, false, false, true},
    {"painted, full opacity", true, true, true, 0, false, false, true},
    {"painted, half opacity: blended whole", true, false, true, 0, false, false, false},
    {"hard edge", false, false, false, 0, false, false, true},
    {"rim fade of 40 pixels", false, true, true, 40, false, false, true},
    {"maximum rule", true, false, true, 0, true, false, false},
    {"partial selection", false, true, true, 0, false, true, true},
};

template <class TImage>
void RunUniformCase(const UniformCase& c, double radius)
{
    using P = typename TImage::PixelType;
    constexpr uint32_t full = NFullOf<P>::value;
    CCircleInfo<P> ci;
    Varied(ci.color, 0x5a17c3e9u);
    if constexpr (std::is_same<P, TBpp64>::value) ci.color.a = 65535;
    ci.opacity = decltype(ci.opacity)(c.fullOpacity ? full : full / 2);
    ci.antiAlias = c.antiAlias;
    ci.edgeFade = c.edgeFade;
    ci.maxBlend = c.maxBlend;
    ci.destAlpha = true;

    CImageTile<CImage8> mask;
    mask.Resize(900, 800);
    mask.Fill(TBpp8{255});
    if (c.partialMask) {
        // A painted tile, a half-selected flat tile and an unselected one.
        for (int y = 128; y < 256; ++y)
            for (int x = 256; x < 384; ++x) Set(mask, x, y, TBpp8{uint8_t(Hash(x, y))});
        CImageTile<CImage8> flat;
        flat.Resize(128, 128);
        flat.Fill(TBpp8{90});
        mask.CopyTile(3, 3, flat, 0, 0);
        flat.Fill(TBpp8{0});
        mask.CopyTile(4, 2, flat, 0, 0);
    }
    CMaskTexture<> mt;
    mt.mask = &mask;

    CImageTile<TImage> got, want;
    got.Resize(900, 800);
    want.Resize(900, 800);
    if (c.variedBackground) {
        FillVaried(got, 3);
        FillVaried(want, 3);
    }
    const CCirclePos d{450.3, 400.6, radius};
    CFillCircleTiledResult res;
    ASSERT_TRUE(FillCircleTiled(&ci, &got, &d, &mt, &res));
    ReferenceFill(ci, want, d, &mt);
    EXPECT_EQ(FirstDifference(got, want), "") << c.name << ", r = " << radius;
    if (c.expectFlat) EXPECT_GT(res.tilesFlat, 0) << c.name;
    else EXPECT_EQ(res.tilesFlat, 0) << c.name;
    if (c.partialMask) {
        // The unselected tile is neither allocated nor changed.
        EXPECT_EQ(got.Tile(4, 2), nullptr);
        EXPECT_EQ(Raw(got.TileColor(4, 2)), 0u);
    }
}

TEST(CircleDabTiles, FlatAndWholeTilesReadAsThePixelByPixelFill)
{
    for (const UniformCase& c : kUniformCases) {
        // 242.5 puts a tile corner 0.3 pixels inside the rim.
        for (const double r : {330.4, 40.0 + 128 * 2, 242.5}) {
            RunUniformCase<CImage16>(c, r);
            RunUniformCase<CImage8>(c, r);
            RunUniformCase<CImage64>(c, r);
        }
    }
}

// A colour that is not opaque composites over painted pixels even at full opacity,
// so painted tiles are blended whole rather than replaced by the flat colour.
TEST(CircleDabTiles, TranslucentColourOverPaintKeepsThePaintUnder)
{
    CCircleInfo<TBpp64> ci = Dab(Argb64(30000, 50000, 1000, 20000), 65535, true);
    ci.destAlpha = true;
    CImageTile<CImage64> got, want;
    for (auto* img : {&got, &want}) {
        img->Resize(700, 700);
        FillVaried(*img, 11);
    }
    const CCirclePos d{350.5, 349.5, 300};
    CFillCircleTiledResult res;
    ASSERT_TRUE(FillCircleTiled(&ci, &got, &d, nullptr, &res));
    ReferenceFill(ci, want, d, nullptr);
    EXPECT_EQ(FirstDifference(got, want), "");
    EXPECT_EQ(res.tilesFlat, 0);
    // Over an empty buffer the same dab makes flat tiles of its colour at its alpha.
    CImageTile<CImage64> empty;
    empty.Resize(700, 700);
    ASSERT_TRUE(FillCircleTiled(&ci, &empty, &d, nullptr, &res));
    EXPECT_GT(res.tilesFlat, 0);
    EXPECT_EQ(empty.Tile(2, 2), nullptr);
    EXPECT_EQ(empty.TileColor(2, 2).argb, ci.color.argb);
}

// Smudge and soft dabs depend on each pixel: no fully covered tile is settled whole.
TEST(CircleDabTiles, PerPixelDabsAreNeverUniform)
{
    CImageTile<CImage64> source;
    source.Resize(700, 700);
    FillVaried(source, 5);
    for (const int mode : {0, 1}) {
        CCircleInfo<TBpp64> ci = Dab(Argb64(65535, 1, 2, 3), 65535, true);
        ci.destAlpha = true;
        if (mode == 0) {
            ci.smudgeSource = &source;
            ci.smudgeCenter = NPOS{300, 310};
        } else {
            ci.airbrush = true;
            ci.airbrushPower = 1.0;
        }
        CImageTile<CImage64> got, want;
        got.Resize(700, 700);
        want.Resize(700, 700);
        const CCirclePos d{350.5, 349.5, 300};
        CFillCircleTiledResult res;
        ASSERT_TRUE(FillCircleTiled(&ci, &got, &d, nullptr, &res));
        ReferenceFill(ci, want, d, nullptr);
        EXPECT_EQ(FirstDifference(got, want), "") << mode;
        EXPECT_EQ(res.tilesFlat, 0) << mode;
        EXPECT_EQ(res.tilesQueued, res.tilesInBox - res.tilesMissed) << mode;
    }
}

// A textured dab is never flat either, and a fully covered tile still follows the
// texture pixel by pixel.
TEST(CircleDabTiles, TexturedDabIsNeverFlat)
{
    CImage8 texture(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) texture.PixelSet(x, y, TBpp8{uint8_t(36 * x + 9 * y)});
    CMaskTexture<> mt;
    mt.texture = &texture;
    mt.textureMode = 2;
    CCircleInfo<TBpp16> ci = Dab(TBpp16{65535}, 65535, true);
    CImageTile<CImage16> img;
    img.Resize(600, 600);
    const CCirclePos d{300, 300, 290};
    CFillCircleTiledResult res;
    ASSERT_TRUE(FillCircleTiled(&ci, &img, &d, &mt, &res));
    EXPECT_EQ(res.tilesFlat, 0);
    // Pixel (260, 270) lies deep inside: strength x texel / 255.
    EXPECT_EQ(Get(img, 260, 270).v, Div255(65535ull * (36 * (260 % 7) + 9 * (270 % 5))));
}

TEST(CircleDabTiles, NothingOnTheImageReturnsFalse)
{
    CImageTile<CImage8> img;
    img.Resize(300, 200);
    CCircleInfo<TBpp8> ci = Dab(TBpp8{255}, 255, true);
    const CCirclePos misses[] = {{100, 100, 0}, {-30, 100, 20}, {100, 250.5, 40}, {100, 100, -3},
                                 {NAN, 100, 5}};
    for (const CCirclePos& d : misses) {
        CFillCircleTiledResult res;
        EXPECT_FALSE(FillCircleTiled(&ci, &img, &d, nullptr, &res)) << d.x << ", " << d.y << ", " << d.radius;
        EXPECT_TRUE(res.parallel);
        EXPECT_EQ(res.tilesQueued + res.tilesFlat + res.tilesMissed, 0);
    }
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) EXPECT_EQ(img.Tile(col, row), nullptr);
}

// No corner of the next tile lies inside a dab of radius 10 centred 5 pixels left of
// its edge, yet the disc crosses into it.
TEST(CircleDabTiles, DiscCrossingAnEdgeWithoutACornerFillsTheTile)
{
    CImageTile<CImage8> img;
    img.Resize(400, 300);
    CCircleInfo<TBpp8> ci = Dab(TBpp8{255}, 255, true);
    const CCirclePos d{123, 60, 10};
    CFillCircleTiledResult res;
    ASSERT_TRUE(FillCircleTiled(&ci, &img, &d, nullptr, &res));
    EXPECT_EQ(res.tilesQueued, 2);
    ASSERT_NE(img.Tile(1, 0), nullptr);
    for (int x = 128; x < 132; ++x) EXPECT_EQ(Get(img, x, 60).v, 255) << x;
    EXPECT_EQ(Get(img, 134, 60).v, 0);
}

} // namespace

namespace {

// Soft tables stop at radius 16384; a soft dab beyond it reads no table at all and
// so leaves the pixels alone rather than reading past the table's end.
TEST(CircleDabTiles, SoftDabBeyondTheLargestTableDrawsNothing)
{
    CImageTile<CImage16> img;
    img.Resize(256, 256);
    CCircleInfo<TBpp16> ci = Dab(TBpp16{65535}, 65535, true);
    ci.airbrush = true;
    ci.airbrushPower = 1.0;
    const CCirclePos d{20100.0, 100.0, 20000.0};
    CFillCircleTiledResult res;
    ASSERT_TRUE(FillCircleTiled(&ci, &img, &d, nullptr, &res));
    EXPECT_GT(res.tilesQueued, 0);
    for (int y = 0; y < 256; y += 3)
        for (int x = 0; x < 256; x += 3) ASSERT_EQ(Get(img, x, y).v, 0) << x << ", " << y;
}

} // namespace

namespace {

// A box of fewer tiles than the workers take is filled tile by tile as it is
// settled; asked for the record, the same call queues the tiles and fills them
// after settling all. Both must leave the same pixels and the same flat tiles, over
// a walk of dabs that crosses tile edges and corners onto tiles it made flat before.
template <class TImage>
void ExpectSettledFillMatchesQueued(const char* name, CCircleInfo<typename TImage::PixelType> ci,
                                    const CMaskTexture<>* mt, bool painted)
{
    CImageTile<TImage> direct, queued;
    for (CImageTile<TImage>* img : {&direct, &queued}) {
        img->Resize(700, 600);
        if (painted) FillVaried(*img, 11);
    }
    const double radii[] = {0.3, 2.0, 2.6, 5.5, 17.0, 60.0, 75.25, 100.0};
    int steps = 0;
    for (const double radius : radii)
        for (int k = 0; k < 40; ++k) {
            // Around the corner of tiles (1, 1) .. (2, 2), in and out of it, and
            // around the middle of tile (1, 2), which the largest dabs hold whole.
            const double cx = k % 2 ? 192.0 : 256.0, cy = k % 2 ? 320.0 : 256.0;
            const double spread = k % 2 ? 0.3 : 1 + radius / 20;
            const CCirclePos pos{cx + 9.7 * std::sin(k * 0.9) * spread, cy + 7.3 * std::cos(k * 1.3) * spread,
                                 radius};
            CFillCircleTiledResult res;
            const bool a = FillCircleTiled(&ci, &direct, &pos, mt, nullptr);
            const bool b = FillCircleTiled(&ci, &queued, &pos, mt, &res);
            ASSERT_EQ(a, b) << name << " radius " << radius << " dab " << k;
            ASSERT_LT(res.tilesInBox, FILL_CIRCLE_TILED_PARALLEL) << name;
            ++steps;
        }
    ASSERT_EQ(FirstDifference(direct, queued), "") << name;
    for (int row = 0; row < direct.TileRows(); ++row)
        for (int col = 0; col < direct.TileCols(); ++col) {
            EXPECT_EQ(direct.Tile(col, row) == nullptr, queued.Tile(col, row) == nullptr)
                << name << " tile " << col << ", " << row;
            EXPECT_EQ(Raw(direct.TileColor(col, row)), Raw(queued.TileColor(col, row))) << name;
        }
    EXPECT_EQ(steps, 320);
}

TEST(CircleDabTiles, TilesFilledAsSettledMatchTheQueuedFill)
{
    // Selected, but for a painted tile the walk crosses and a flat unselected one.
    CImageTile<CImage8> mask;
    mask.Resize(700, 600);
    mask.Fill(TBpp8{255});
    for (int y = 128; y < 256; ++y)
        for (int x = 256; x < 384; ++x) Set(mask, x, y, TBpp8{uint8_t(Hash(x, y))});
    mask.SetTileColor(1, 2, TBpp8{0});
    CImage8 texture(19, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 19; ++x) texture.PixelSet(x, y, TBpp8{uint8_t(Hash(x + 100, y))});
    CMaskTexture<> masked;
    masked.mask = &mask;
    CMaskTexture<> textured;
    textured.texture = &texture;
    textured.textureOffsetX = 5;
    textured.textureOffsetY = -3;
    textured.textureMode = 1;
    textured.textureStrength = 170;

    ExpectSettledFillMatchesQueued<CImage8>("8 bit, pen", Dab(TBpp8{255}, 255, true), nullptr, false);
    CCircleInfo<TBpp8> maximum = Dab(TBpp8{255}, 200, true);
    maximum.maxBlend = true;
    ExpectSettledFillMatchesQueued<CImage8>("8 bit, maximum over paint", maximum, nullptr, true);
    ExpectSettledFillMatchesQueued<CImage8>("8 bit, hard edge, masked", Dab(TBpp8{255}, 255, false), &masked,
                                            false);
    ExpectSettledFillMatchesQueued<CImage16>("16 bit, half over paint", Dab(TBpp16{40000}, 30000, true),
                                             nullptr, true);
    CCircleInfo<TBpp16> soft = Dab(TBpp16{65535}, 65535, true);
    soft.airbrush = true;
    soft.airbrushPower = 1.5;
    ExpectSettledFillMatchesQueued<CImage16>("16 bit, soft, masked", soft, &masked, false);
    CCircleInfo<TBpp64> colour = Dab(TBpp64{}, 65535, true);
    Varied(colour.color, 0x5a17c3e9u);
    colour.color.a = 65535;
    colour.destAlpha = true;
    ExpectSettledFillMatchesQueued<CImage64>("64 bit, textured", colour, &textured, false);
    ExpectSettledFillMatchesQueued<CImage64>("64 bit, over paint", colour, nullptr, true);
}

} // namespace

namespace {

// The dab's box taken without FillCircleClipping's calls must be its box exactly:
// whole and half coordinates, the floors of negative values, radii that end on a
// pixel edge, boxes cut by every side of the image, and dabs it refuses.
TEST(CircleDabTiles, DabBoxIsTheClippedCircleBox)
{
    CImageTile<CImage8> image;
    image.Resize(300, 200);
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const CCirclePos cases[] = {
        {10.0, 10.0, 2.0},      {10.5, 10.5, 2.0},     {10.25, 7.75, 0.3},   {0.0, 0.0, 1.0},
        {-0.5, -0.25, 0.3},     {-1.0, 5.0, 1.0},      {-3.5, 4.0, 3.5},     {-4.0, 4.0, 3.0},
        {299.5, 199.5, 2.0},    {300.0, 100.0, 0.5},   {301.0, 100.0, 1.0},  {150.0, 200.0, 0.0001},
        {150.0, -2.0, 2.0},     {150.0, -2.0, 2.0001}, {127.9, 128.1, 63.9}, {-1e6, 5.0, 3.0},
        {1048576.0, 5.0, 3.0},  {5.0, 5.0, 65536.0},   {5.0, 5.0, 65537.0},  {5.0, 5.0, -1.0},
        {5.0, 5.0, 0.0},        {nan, 5.0, 1.0},       {5.0, 5.0, nan},      {1e-300, -1e-300, 0.5},
        {inf, 5.0, 1.0},        {5.0, -inf, 1.0},      {5.0, 5.0, inf},      {-2.5, -2.5, 3.0},
        {64.0, 1e6, 0.5},       {3.0, 0.5, 1e-9},      {-1e6, -1e6, 2.0},    {0.5, 0.5, 0.5},
        {-0.9999999999, 3, 0.1}};
    for (const CCirclePos& pos : cases) {
        for (const auto& size : {std::pair<int, int>{300, 200}, {1, 1}, {129, 3}}) {
            image.Resize(size.first, size.second);
            TClipFillInfo a{-7, -7, -7, -7}, b{-7, -7, -7, -7};
            const bool clipped = FillCircleClipping(&pos, &image, &a);
            ASSERT_EQ(DabBox(pos, image.Width(), image.Height(), &b), clipped)
                << pos.x << ", " << pos.y << " r " << pos.radius << " on " << size.first;
            if (!clipped) continue;
            EXPECT_EQ(a.x, b.x) << pos.x << ", " << pos.y << " r " << pos.radius;
            EXPECT_EQ(a.y, b.y) << pos.x << ", " << pos.y << " r " << pos.radius;
            EXPECT_EQ(a.width, b.width) << pos.x << ", " << pos.y << " r " << pos.radius;
            EXPECT_EQ(a.height, b.height) << pos.x << ", " << pos.y << " r " << pos.radius;
        }
    }
}

// A small dab in one tile with its centre is filled straight away; at the image's
// edges its centre may lie off the image or in a pixel the truncation moves. The
// call asked for its record settles every tile instead; both must agree.
TEST(CircleDabTiles, SmallDabsAtTheImageEdgesMatchTheSettledFill)
{
    CImageTile<CImage8> direct, settled;
    for (CImageTile<CImage8>* img : {&direct, &settled}) img->Resize(260, 131);
    const CCircleInfo<TBpp8> ci = Dab(TBpp8{255}, 230, true);
    const double radii[] = {0.3, 1.0, 2.5, 3.0, 40.0, 64.0};
    int drawn = 0;
    for (const double radius : radii)
        for (int k = 0; k < 60; ++k) {
            // Along the left and top edges, across the tile edge at 128 and the right
            // and bottom edges, from a few pixels off the image to a few inside.
            const double t = k / 59.0;
            const double x =
                k % 3 == 0 ? -radius + 4.0 * t - 1.0 : (k % 3 == 1 ? 255.0 + 7.0 * t : 128.0 * t);
            const double y = k % 2 ? -radius + 5.0 * t - 1.5 : 127.0 + 6.0 * t;
            const CCirclePos pos{x, y, radius};
            CFillCircleTiledResult res;
            const bool a = FillCircleTiled(&ci, &direct, &pos, nullptr, nullptr);
            ASSERT_EQ(a, FillCircleTiled(&ci, &settled, &pos, nullptr, &res))
                << x << ", " << y << " r " << radius;
            drawn += a;
        }
    EXPECT_GT(drawn, 200);
    ASSERT_EQ(FirstDifference(direct, settled), "");
    for (int row = 0; row < direct.TileRows(); ++row)
        for (int col = 0; col < direct.TileCols(); ++col)
            EXPECT_EQ(direct.Tile(col, row) == nullptr, settled.Tile(col, row) == nullptr)
                << col << ", " << row;
}

} // namespace
