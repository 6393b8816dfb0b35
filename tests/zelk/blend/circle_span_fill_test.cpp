// The round-dab span path on tiled images (FillCircleTile and the span filler):
// every pixel type against the per-pixel model over a table of dabs, and hand-worked
// cases of the rules that matter most.
#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/blt64.h"
#include "zelk/blend/circle_fill.h"
#include "zelk/blend/dab_span_fill.h"

#include "tests/zelk/blend/circle_dab_model.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

namespace circle_span_fill_test {

using namespace zelk;
using namespace zelk::test;

namespace {

constexpr int kW = 300;
constexpr int kH = 270;
// The mask is addressed at destination + offset.
constexpr int kMaskDX = 5;
constexpr int kMaskDY = -3;

struct SpanCase {
    const char* name;
    double x, y, r;
    bool antiAlias;
    int sampleScale, stepX, stepY;
    uint8_t opacity;
    bool airbrush, dither, mask, texture, destAlpha, unionBlend, maxBlend;
};

// A 16-bit opacity that is not a multiple of 257.
uint16_t Opacity16(uint8_t o) { return o == 255 ? 65535 : uint16_t(o * 257 - 93); }

template <typename P>
P Colour();
template <> TBpp1 Colour<TBpp1>() { return TBpp1{1}; }
template <> TBpp8 Colour<TBpp8>() { return TBpp8{200}; }
template <> TBpp16 Colour<TBpp16>() { return TBpp16{51234}; }
template <> TBpp32 Colour<TBpp32>() { return Argb(230, 250, 40, 7); }
template <> TBpp64 Colour<TBpp64>() { return Argb64(60000, 65535, 1234, 40000); }

template <typename P>
CCircleInfo<P> InfoFor(const SpanCase& c)
{
    CCircleInfo<P> ci;
    ci.color = Colour<P>();
    if constexpr (std::is_same<typename CCircleInfo<P>::TOpacity, uint16_t>::value)
        ci.opacity = Opacity16(c.opacity);
    else
        ci.opacity = c.opacity;
    ci.antiAlias = c.antiAlias;
    ci.sampleScale = c.sampleScale;
    ci.sampleStepX = c.stepX;
    ci.sampleStepY = c.stepY;
    ci.airbrush = c.airbrush;
    ci.airbrushProfile = 1;
    ci.airbrushPower = 1.5;
    ci.dither = c.dither;
    ci.destAlpha = c.destAlpha;
    ci.unionBlend = c.unionBlend;
    ci.maxBlend = c.maxBlend;
    return ci;
}

// A mask with present tiles of varied values (0 and 255 among them) and absent tiles
// of flat 0, 255 and 100.
void BuildMask(CImageTile<CImage8>& mask)
{
    mask.Resize(kW + 10, kH + 10);
    const uint8_t flats[] = {0, 255, 100};
    int k = 0;
    for (int row = 0; row < mask.TileRows(); ++row)
        for (int col = 0; col < mask.TileCols(); ++col, ++k) {
            if (k % 2 == 0) {
                for (int y = 0; y < 128; ++y)
                    for (int x = 0; x < 128; ++x) {
                        const uint32_t h = Hash(x + col * 128, y + row * 128);
                        const uint8_t v = h % 5 == 0 ? 0 : (h % 5 == 1 ? 255 : uint8_t(h >> 8));
                        Set(mask, col * 128 + x, row * 128 + y, TBpp8{v});
                    }
            } else {
                // The cell keeps no tile; its flat colour comes by a copy of a flat cell.
                CImageTile<CImage8> one;
                one.Resize(mask.Width(), mask.Height());
                one.Fill(TBpp8{flats[(k / 2) % 3]});
                mask.CopyTile(col, row, one);
            }
        }
}

uint32_t MaskAt(CImageTile<CImage8>& mask, int x, int y)
{
    const int mx = x + kMaskDX, my = y + kMaskDY;
    if (mx < 0 || my < 0 || mx >= mask.Width() || my >= mask.Height()) return 0;
    return Get(mask, mx, my).v;
}

// The background: every pixel its own value, or runs of equal pixels whose length
// (1 to 9) changes from row to row, as a dab finds where it lies over earlier dabs of
// one colour (the span may then take a whole group of equal pixels at once).
enum class Background { Varied, Runs };

uint32_t BackgroundSeed(Background b, int x, int y)
{
    if (b == Background::Varied) return Hash(x, y);
    return Hash(x / (1 + y % 9), y % 4 == 0 ? 0 : y);
}

template <class TImage>
void FillBackground(CImageTile<TImage>& img, Background b = Background::Varied)
{
    img.Resize(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            typename TImage::PixelType p;
            Varied(p, BackgroundSeed(b, x, y));
            Set(img, x, y, p);
        }
}

template <class TImage>
void CheckCase(const SpanCase& c, Background b = Background::Varied)
{
    using P = typename TImage::PixelType;
    SCOPED_TRACE(std::string(c.name) + " / " + std::to_string(sizeof(P) * 8) + "-bit");
    CImageTile<TImage> img;
    FillBackground(img, b);
    CImageTile<CImage8> mask;
    CImage8 texture(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) texture.PixelSet(x, y, TBpp8{uint8_t(Hash(x, y + 99))});
    CMaskTexture<> mt;
    if (c.mask) {
        BuildMask(mask);
        mt.mask = &mask;
        mt.maskOffsetX = kMaskDX;
        mt.maskOffsetY = kMaskDY;
    }
    if (c.texture) mt.texture = &texture;
    const CCircleInfo<P> ci = InfoFor<P>(c);
    const CCirclePos pos{c.x, c.y, c.r};
    ASSERT_TRUE(FillCircleTile(&ci, &img, &pos, &mt));

    // The rule applies inside the dab's pixel rectangle only.
    const int x0 = int(std::floor(c.x - c.r)), x1 = int(std::ceil(c.x + c.r));
    const int y0 = int(std::floor(c.y - c.r)), y1 = int(std::ceil(c.y + c.r));
    int wrong = 0, written = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            P want;
            Varied(want, BackgroundSeed(b, x, y));
            const bool inRect = x >= x0 && x < x1 && y >= y0 && y < y1;
            const uint32_t m = c.mask ? MaskAt(mask, x, y) : 255;
            bool touched = false;
            if (inRect) {
                if constexpr (std::is_same<P, TBpp1>::value) {
                    touched = ModelSpanBit(ci, pos, x, y, m, &want);
                } else {
                    const int t = c.texture ? int(texture.PixelGetLoop(x, y).v) : -1;
                    touched = ModelSpanPixel(ci, pos, x, y, m, t, &want);
                }
            }
            written += touched;
            const P got = Get(img, x, y);
            if (Raw(got) != Raw(want) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << std::hex << Raw(got)
                              << " want " << Raw(want);
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(written, 0) << "the case must reach some pixels";
}

const SpanCase kCases[] = {
    // name                   x       y       r      aa    m  sx sy  op   air   dith  mask  tex   dA    uni   max
    {"hard half pixel",       10.5,   10.5,   0.5,   false, 4, 1, 1, 255, false, false, false, false, false, false, false},
    {"soft sub-pixel",        20.3,   17.8,   2.3,   true,  4, 1, 1, 180, false, false, false, false, true,  false, false},
    {"radius 3.0 samples",    40.6,   30.2,   3.0,   true,  5, 1, 1, 255, false, false, false, false, false, false, false},
    {"radius 3.01 corners",   60.1,   30.9,   3.01,  true,  5, 1, 1, 255, false, false, false, false, true,  false, false},
    {"across four tiles",     127.3,  128.6,  40.7,  true,  4, 1, 1, 201, false, false, false, false, true,  false, false},
    {"hard across tiles",     128.0,  127.5,  33.2,  false, 4, 1, 1, 255, false, false, false, false, false, false, false},
    {"sparse samples",        90.45,  200.2,  12.6,  true,  5, 2, 3, 240, false, false, false, false, false, false, false},
    {"mask and texture",      150.2,  120.7,  70.3,  true,  4, 1, 1, 230, false, false, true,  true,  true,  false, false},
    {"airbrush small",        30.7,   220.4,  2.6,   true,  4, 1, 1, 255, true,  false, false, false, true,  false, false},
    {"airbrush large",        200.5,  100.25, 60.0,  true,  4, 1, 1, 220, true,  false, true,  false, false, false, false},
    {"dither",                100.9,  160.1,  45.5,  true,  4, 1, 1, 150, false, true,  false, false, true,  false, false},
    {"dither airbrush",       240.1,  220.6,  30.0,  true,  4, 1, 1, 255, true,  true,  false, true,  false, false, false},
    {"union",                 80.2,   80.6,   25.4,  true,  4, 1, 1, 170, false, false, true,  true,  false, true,  false},
    {"max",                   220.6,  60.3,   33.3,  true,  4, 1, 1, 190, false, false, false, true,  false, false, true},
    {"max hard masked",       170.1,  230.2,  28.8,  false, 4, 1, 1, 255, false, false, true,  false, false, false, true},
    {"left and top edges",    -3.4,   -6.2,   19.9,  true,  4, 1, 1, 255, false, false, true,  false, true,  false, false},
    {"right and bottom",      296.6,  268.9,  24.1,  true,  5, 1, 1, 128, false, false, false, false, false, false, false},
};

class CircleSpanModel : public ::testing::TestWithParam<SpanCase> {};

TEST_P(CircleSpanModel, EveryPixelTypeMatchesTheRule)
{
    const SpanCase& c = GetParam();
    CheckCase<CImage64>(c);
    CheckCase<CImage32>(c);
    CheckCase<CImage16>(c);
    CheckCase<CImage8>(c);
    CheckCase<CImage1>(c);
}

TEST_P(CircleSpanModel, RunsOfEqualPixelsMatchTheRule)
{
    const SpanCase& c = GetParam();
    CheckCase<CImage64>(c, Background::Runs);
    CheckCase<CImage32>(c, Background::Runs);
    CheckCase<CImage16>(c, Background::Runs);
    CheckCase<CImage8>(c, Background::Runs);
}

INSTANTIATE_TEST_SUITE_P(Dabs, CircleSpanModel, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SpanCase>& info) {
                             std::string s = info.param.name;
                             for (char& ch : s)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return s;
                         });

// A walk of overlapping dabs, as a stroke lays them: later dabs find the pixels of
// earlier ones (runs of one value whose rim results the span path may take again),
// and the colour and the blend change along the walk. Each dab is checked against the
// rule applied to what the earlier dabs left.
struct WalkLeg {
    const char* name;
    int dabs;
    double r;
    uint8_t opacity;
    bool destAlpha;
    int colour; // 0 or 1
};

// The mixing member's write where the span rule touches the pixel.
void ModelMixPixel(const CCircleInfo<TBpp64>& ci, const CCirclePos& pos, int x, int y, TBpp64* pixel)
{
    const NModelCover cover = ModelCover(ci, pos, 8, true, x, y);
    if (!cover.touched) return;
    uint32_t s = ci.opacity;
    if (!cover.full) s = Div255(uint64_t(s) * cover.coverage);
    PixelSetMix_Inline(pixel, ci.color, s);
}

template <class TImage>
void CheckWalk(const std::vector<WalkLeg>& legs, bool mix)
{
    using P = typename TImage::PixelType;
    SCOPED_TRACE(std::to_string(sizeof(P) * 8) + "-bit" + (mix ? " mix" : ""));
    CImageTile<TImage> img;
    FillBackground(img, Background::Runs);
    std::vector<P> want(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) Varied(want[size_t(y) * kW + x], BackgroundSeed(Background::Runs, x, y));
    double cx = 40.3, cy = 50.7;
    for (const WalkLeg& leg : legs) {
        SCOPED_TRACE(leg.name);
        SpanCase c{};
        c.name = leg.name;
        c.r = leg.r;
        c.antiAlias = true;
        c.sampleScale = 4;
        c.stepX = c.stepY = 1;
        c.opacity = leg.opacity;
        c.destAlpha = leg.destAlpha;
        CCircleInfo<P> ci = InfoFor<P>(c);
        if (leg.colour == 1) Varied(ci.color, 0x5a17c3e9u);
        for (int d = 0; d < leg.dabs; ++d) {
            const CCirclePos pos{cx, cy, leg.r};
            if constexpr (std::is_same<P, TBpp64>::value) {
                if (mix)
                    ASSERT_TRUE(FillCircleMix(&ci, &img, &pos, nullptr));
                else
                    ASSERT_TRUE(FillCircleTile(&ci, &img, &pos, nullptr));
            } else {
                ASSERT_TRUE(FillCircleTile(&ci, &img, &pos, nullptr));
            }
            const int x0 = std::max(0, int(std::floor(cx - leg.r))),
                      x1 = std::min(kW, int(std::ceil(cx + leg.r)));
            const int y0 = std::max(0, int(std::floor(cy - leg.r))),
                      y1 = std::min(kH, int(std::ceil(cy + leg.r)));
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    P& w = want[size_t(y) * kW + x];
                    if (mix) {
                        if constexpr (std::is_same<P, TBpp64>::value) ModelMixPixel(ci, pos, x, y, &w);
                    } else {
                        ModelSpanPixel(ci, pos, x, y, 255, -1, &w);
                    }
                }
            // Short steps: the pixels settle on the values the dab leaves as they are.
            cx += leg.r * 0.11 + 0.13;
            cy += leg.r * 0.07 + 0.07;
            if (cx > kW - 20) cx -= kW - 60;
            if (cy > kH - 20) cy -= kH - 60;
        }
    }
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const P got = Get(img, x, y), w = want[size_t(y) * kW + x];
            if (Raw(got) != Raw(w) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << std::hex << Raw(got) << " want "
                              << Raw(w);
        }
    EXPECT_EQ(wrong, 0);
}

TEST(CircleSpanFill, OverlappingDabsThroughChangesOfColourAndBlendMatchTheRule)
{
    const std::vector<WalkLeg> legs = {
        {"first colour, destination alpha", 60, 12.6, 200, true, 0},
        {"second colour keeping alpha", 40, 12.6, 170, false, 1},
        {"second colour, destination alpha", 40, 9.3, 170, true, 1},
        {"first colour again, larger", 30, 30.2, 230, true, 0},
        {"full opacity", 30, 7.7, 255, true, 0},
    };
    CheckWalk<CImage32>(legs, false);
    CheckWalk<CImage64>(legs, false);
    CheckWalk<CImage64>(legs, true);
}

// ---- hand-worked cases ----

// A dab of radius 0.5 at (10.5, 10.5) with 4 x 4 samples: the scaled centre is (42, 42)
// and the scaled radius 2, so pixel (10, 10) has the sample offsets -2 .. 1 on each
// axis, 9 of its 16 samples inside (coverage 9 x 255 / 16 = 143), and no other pixel
// has any.
TEST(CircleSpanFill, HalfPixelRadiusCoversOnePixel)
{
    for (const bool aa : {true, false}) {
        CImageTile<CImage8> img;
        img.Resize(32, 32);
        CCircleInfo<TBpp8> ci = Dab(TBpp8{255}, 255, false);
        ci.antiAlias = aa;
        const CCirclePos pos{10.5, 10.5, 0.5};
        ASSERT_TRUE(FillCircleTile(&ci, &img, &pos, nullptr));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int want = x == 10 && y == 10 ? (aa ? 143 : 255) : 0;
                EXPECT_EQ(Get(img, x, y).v, want) << x << ", " << y << " aa " << aa;
            }
    }
}

TEST(CircleSpanFill, DestAlphaOnTransparentStoresScaledAlphaAndOpaqueStaysOpaque)
{
    CImageTile<CImage32> img;
    img.Resize(64, 64);
    // Left half transparent (absent), right half opaque.
    for (int y = 0; y < 64; ++y)
        for (int x = 32; x < 64; ++x) Set(img, x, y, Argb(255, 1, 2, 3));
    CCircleInfo<TBpp32> ci = Dab(Argb(200, 10, 20, 30), 150, true);
    ci.destAlpha = true;
    const CCirclePos pos{32.0, 32.0, 20.0};
    ASSERT_TRUE(FillCircleTile(&ci, &img, &pos, nullptr));
    // Interior pixels take the full opacity.
    const TBpp32 left = Get(img, 25, 32), right = Get(img, 40, 32);
    EXPECT_EQ(left.a, (200 * 150 + 1 + ((200 * 150 + 1) >> 8)) >> 8);
    EXPECT_EQ(left.r, 10);
    EXPECT_EQ(right.a, 255);
    // Without destAlpha a transparent pixel keeps its alpha 0.
    CImageTile<CImage32> keep;
    keep.Resize(64, 64);
    ci.destAlpha = false;
    ASSERT_TRUE(FillCircleTile(&ci, &keep, &pos, nullptr));
    EXPECT_EQ(Get(keep, 25, 32).a, 0);
}

TEST(CircleSpanFill, EightBitMaxNeverRaisesAboveItsLevelNorLowers)
{
    CImageTile<CImage8> img;
    FillBackground(img);
    CCircleInfo<TBpp8> ci = Dab(TBpp8{200}, 255, true);
    ci.maxBlend = true;
    const CCirclePos pos{150.3, 130.8, 90.0};
    ASSERT_TRUE(FillCircleTile(&ci, &img, &pos, nullptr));
    int raised = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            TBpp8 before;
            Varied(before, Hash(x, y));
            const uint8_t after = Get(img, x, y).v;
            EXPECT_GE(after, before.v);
            if (after != before.v) {
                EXPECT_LE(after, 200);
                ++raised;
            }
        }
    EXPECT_GT(raised, 1000);
}

// A span that starts at x = 127 reaches into the next tile at x = 128; tiles are
// created for written pixels only.
TEST(CircleSpanFill, SpanCrossesIntoTheNextTileAndCreatesOnlyWrittenTiles)
{
    CImageTile<CImage8> img;
    img.Resize(400, 400);
    CCircleInfo<TBpp8> ci = Dab(TBpp8{255}, 255, false);
    const CCirclePos pos{128.0, 60.5, 1.0};
    ASSERT_TRUE(FillCircleTile(&ci, &img, &pos, nullptr));
    EXPECT_EQ(Get(img, 127, 60).v, 255);
    EXPECT_EQ(Get(img, 128, 60).v, 255);
    EXPECT_NE(img.Tile(0, 0), nullptr);
    EXPECT_NE(img.Tile(1, 0), nullptr);
    int present = 0;
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) present += img.Tile(col, row) != nullptr;
    EXPECT_EQ(present, 2);
}

TEST(CircleSpanFill, AbsentMaskTilesGateOrPassTheWholeTile)
{
    CImageTile<CImage8> mask;
    mask.Resize(256, 128);
    CImageTile<CImage8> flat255;
    flat255.Resize(256, 128);
    flat255.Fill(TBpp8{255});
    mask.CopyTile(1, 0, flat255); // cell 0 absent at 0, cell 1 absent at 255
    CCircleInfo<TBpp8> ci = Dab(TBpp8{255}, 200, true);
    const CCirclePos pos{128.0, 64.0, 50.0};
    CMaskTexture<> mt;
    mt.mask = &mask;
    CImageTile<CImage8> masked, plain;
    masked.Resize(256, 128);
    plain.Resize(256, 128);
    ASSERT_TRUE(FillCircleTile(&ci, &masked, &pos, &mt));
    ASSERT_TRUE(FillCircleTile(&ci, &plain, &pos, nullptr));
    EXPECT_EQ(masked.Tile(0, 0), nullptr) << "nothing under a flat 0 mask tile is written";
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x)
            EXPECT_EQ(Get(masked, x, y).v, x < 128 ? 0 : Get(plain, x, y).v) << x << ", " << y;
}

// Full coverage inside the dab: strength s sets exactly the pixels whose threshold
// is at most s, and 255 sets all of them.
TEST(CircleSpanFill, DitherSetsExactlyThePixelsAtOrBelowTheStrength)
{
    CDitherTable::Update();
    for (const int opacity : {255, 100}) {
        CImageTile<CImage8> img;
        img.Resize(128, 128);
        CCircleInfo<TBpp8> ci = Dab(TBpp8{255}, uint8_t(opacity), true);
        ci.dither = true;
        const CCirclePos pos{64.0, 64.0, 60.0};
        ASSERT_TRUE(FillCircleTile(&ci, &img, &pos, nullptr));
        int set = 0;
        for (int y = 30; y < 98; ++y)
            for (int x = 30; x < 98; ++x) {
                const bool want = CDitherTable::Get(x, y) <= opacity;
                EXPECT_EQ(Get(img, x, y).v, want ? 255 : 0) << x << ", " << y;
                set += want;
            }
        if (opacity == 255) {
            EXPECT_EQ(set, 68 * 68);
        }
    }
}

TEST(CircleSpanFill, OneBitMaskIsAGateAtHalf)
{
    for (const uint8_t m : {127, 128}) {
        CImageTile<CImage8> mask;
        mask.Resize(64, 64);
        mask.Fill(TBpp8{m});
        CMaskTexture<> mt;
        mt.mask = &mask;
        CImageTile<CImage1> img;
        img.Resize(64, 64);
        CCircleInfo<TBpp1> ci;
        ci.color.v = 1;
        ci.opacity = 1; // the 1-bit member ignores the strength
        const CCirclePos pos{32.0, 32.0, 10.0};
        ASSERT_TRUE(FillCircleTile(&ci, &img, &pos, &mt));
        EXPECT_EQ(Get(img, 32, 32).v, m >= 128 ? 1 : 0);
    }
}

TEST(CircleSpanFill, EmptyAndOutsideDabsReturnFalseAndChangeNothing)
{
    CImageTile<CImage32> img;
    img.Resize(100, 80);
    CCircleInfo<TBpp32> ci;
    ci.opacity = 255;
    ci.color = Argb(255, 255, 0, 0);
    const CCirclePos cases[] = {
        {50, 40, 0.0}, {50, 40, -3.0}, {-30.0, 40, 20.0}, {50, 120.5, 30.0},
        {std::nan(""), 40, 5}, {50, 40, 1e9}, {1e300, 40, 5},
    };
    for (const CCirclePos& pos : cases) {
        EXPECT_FALSE(FillCircleTile(&ci, &img, &pos, nullptr)) << pos.x << " " << pos.radius;
        EXPECT_FALSE(FillCircle_Auto(&ci, &img, &pos, nullptr));
    }
    EXPECT_TRUE(img.ColoredRect().IsNull());
    // Wider than the image: only the inside is written.
    const CCirclePos huge{50, 40, 500.0};
    EXPECT_TRUE(FillCircleTile(&ci, &img, &huge, nullptr));
    EXPECT_EQ(Get(img, 0, 0).argb, ci.color.argb & 0x00FFFFFFu);
    EXPECT_EQ(Get(img, 99, 79).argb, ci.color.argb & 0x00FFFFFFu);
}

// The span path's one-division blend against the three-division formula over every
// partial destination alpha and opacity, colour alphas across the range, and channel
// pairs that include equal ones (whole quotients, where the bias matters) and the
// extremes.
TEST(CircleSpanFill, OneDivisionBlendEqualsTheDestinationAlphaFormula)
{
    const uint8_t pairs[][2] = {{0, 0},     {255, 255}, {0, 255},  {255, 0},
                                {128, 128}, {1, 254},   {77, 200}, {13, 13}};
    int wrong = 0;
    for (uint32_t ca = 0; ca <= 255; ca += ca < 250 ? 3 : 1)
        for (uint32_t da = 1; da <= 254; ++da)
            for (uint32_t op = 0; op <= 255; ++op)
                for (int k = 0; k < 9; ++k) {
                    const uint32_t hash = (ca * 7919u + da * 104729u + op * 1299709u) >> 3;
                    const uint8_t s = k < 8 ? pairs[k][0] : uint8_t(hash);
                    const uint8_t d = k < 8 ? pairs[k][1] : uint8_t(hash >> 8);
                    const TBpp32 src = Argb(uint8_t(ca), s, uint8_t(255 - s), uint8_t(s ^ 0x5A));
                    TBpp32 want = Argb(uint8_t(da), d, uint8_t(d ^ 0xA5), uint8_t(255 - d));
                    TBpp32 got = want;
                    blend::BlendNormalDA(&want, &src, uint8_t(op));
                    PixelSetDA_OneDivision(&got, src, op);
                    if (got.argb != want.argb && ++wrong <= 5)
                        ADD_FAILURE() << "ca " << ca << " da " << da << " op " << op << ": got " << std::hex
                                      << got.argb << " want " << want.argb;
                }
    EXPECT_EQ(wrong, 0);
}

} // namespace

} // namespace circle_span_fill_test
