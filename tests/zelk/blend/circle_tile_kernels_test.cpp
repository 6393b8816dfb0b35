// The per-tile dab kernels: tile by tile they draw what one pass over a plain image
// of the whole area draws, they agree with the span path where both rules coincide,
// and their own steps (kernel choice, whole tiles, hard edges, rim fade, texture,
// the 64-bit blends, smudge and liquify) follow their formulas.
#include "zelk/blend/circle_tile_kernels.h"

#include "tests/zelk/blend/circle_dab_model.h"
#include "tests/zelk/pixel_test_util.h"
#include "zelk/blend/blt64.h"
#include "zelk/blend/circle_fill.h"
#include "zelk/blend/dab_span_fill.h"
#include "zelk/blend/pixel_set_inline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

constexpr int kW = 320;
constexpr int kH = 300;

template <typename P>
void Colour(CCircleInfo<P>& ci)
{
    Varied(ci.color, 0x1234ABCDu);
    if constexpr (std::is_same<P, TBpp32>::value) ci.color.a = 220;
    if constexpr (std::is_same<P, TBpp64>::value) ci.color.a = 50000;
    ci.opacity = std::is_same<typename CCircleInfo<P>::TOpacity, uint16_t>::value ? 47000 : 190;
}

// A whole-area mask as plain image and as tiled image (two cells absent, flat 90 and
// flat 0), and a texture.
struct Masks {
    CImage8 plain;
    CImageTile<CImage8> tiled;
    CImage8 texture;
    static uint8_t Value(int x, int y)
    {
        if ((x >> 7) == 1 && (y >> 7) == 1) return 90;
        if ((x >> 7) == 2 && (y >> 7) == 0) return 0;
        const uint32_t h = Hash(x + 7, y);
        return uint8_t(h % 4 == 0 ? 0 : (h % 4 == 1 ? 255 : h >> 8));
    }
    Masks() : plain(kW, kH), texture(9, 6)
    {
        tiled.Resize(kW, kH);
        CImageTile<CImage8> flat;
        flat.Resize(kW, kH);
        flat.Fill(TBpp8{90});
        tiled.CopyTile(1, 1, flat);
        flat.Fill(TBpp8{0});
        tiled.CopyTile(2, 0, flat);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const TBpp8 v{Value(x, y)};
                plain.PixelSet(x, y, v);
                const bool absent = ((x >> 7) == 1 && (y >> 7) == 1) || ((x >> 7) == 2 && (y >> 7) == 0);
                if (!absent) Set(tiled, x, y, v);
            }
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 9; ++x) texture.PixelSet(x, y, TBpp8{uint8_t(Hash(x, y + 3))});
    }
};

struct KernelCase {
    const char* name;
    double x, y, r;
    bool antiAlias;
    int edgeFade;
    bool airbrush, mask, texture, maxBlend;
    int textureMode;
};

// The job of one tile for the dab's bounding box.
CFillCircleTiledParam TileJob(const KernelCase& c, int col, int row, const uint64_t* table,
                              const Masks& m, CImageTile<CImage8>& mask, bool* any)
{
    CFillCircleTiledParam p;
    p.tileX = col * 128;
    p.tileY = row * 128;
    p.centerX = c.x;
    p.centerY = c.y;
    p.radius = c.r;
    const int x0 = std::max(int(std::floor(c.x - c.r)), p.tileX);
    const int y0 = std::max(int(std::floor(c.y - c.r)), p.tileY);
    const int x1 = std::min(int(std::ceil(c.x + c.r)), p.tileX + 128);
    const int y1 = std::min(int(std::ceil(c.y + c.r)), p.tileY + 128);
    p.x = x0 - p.tileX;
    p.y = y0 - p.tileY;
    p.width = x1 - x0;
    p.height = y1 - y0;
    *any = p.width > 0 && p.height > 0;
    p.falloffTable = table;
    if (c.mask) {
        p.maskTile = mask.Tile(col, row);
        p.maskFlat = mask.TileColor(col, row).v;
    }
    if (c.texture) p.texture = &m.texture;
    p.textureMode = c.textureMode;
    p.textureStrength = 170;
    return p;
}

template <class TImage>
void CheckTilesAgainstPlain(const KernelCase& c, const Masks& m)
{
    using P = typename TImage::PixelType;
    SCOPED_TRACE(std::string(c.name) + " / " + std::to_string(sizeof(P) * 8) + "-bit");
    CCircleInfo<P> ci;
    Colour(ci);
    ci.antiAlias = c.antiAlias;
    ci.edgeFade = c.edgeFade;
    ci.airbrush = c.airbrush;
    ci.airbrushPower = 1.7;
    ci.maxBlend = c.maxBlend;
    CAirBrushTable table;
    table.Create(c.r, int(ci.opacity), 0, 1.7);

    TImage plain(kW, kH);
    CImageTile<TImage> tiled;
    tiled.Resize(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            P p;
            Varied(p, Hash(x, y));
            plain.PixelSet(x, y, p);
            Set(tiled, x, y, p);
        }
    CImageTile<CImage8> mask;
    mask.Copy(m.tiled);

    bool any = false;
    const KernelCase whole = c;
    CFillCircleTiledParam all = TileJob(whole, 0, 0, table.Table(), m, mask, &any);
    // One "tile" the size of the image.
    all.x = int(std::floor(c.x - c.r));
    all.y = int(std::floor(c.y - c.r));
    all.width = int(std::ceil(c.x + c.r)) - all.x;
    all.height = int(std::ceil(c.y + c.r)) - all.y;
    all.maskTile = c.mask ? &m.plain : nullptr;
    all.maskFlat = 255;
    CFillCircleTiledUtil::Fill(&ci, &plain, &all);

    for (int row = 0; row < tiled.TileRows(); ++row)
        for (int col = 0; col < tiled.TileCols(); ++col) {
            const CFillCircleTiledParam p = TileJob(c, col, row, table.Table(), m, mask, &any);
            if (!any) continue;
            CFillCircleTiledUtil::Fill(&ci, tiled.TileAlloc(col, row), &p);
        }

    int differ = 0, changed = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            P before;
            Varied(before, Hash(x, y));
            const P a = plain.PixelGet(x, y), b = Get(tiled, x, y);
            if (Raw(a) != Raw(b) && ++differ <= 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") plain " << std::hex << Raw(a)
                              << " tiled " << Raw(b);
            changed += Raw(a) != Raw(before);
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(changed, 0);
}

const KernelCase kKernelCases[] = {
    // name              x       y       r     aa     fade air   mask   tex    max   mode
    {"small soft",       127.6,  128.3,  30.4, true,  0,   false, false, false, false, 0},
    {"small hard",       128.0,  100.5,  20.2, false, 0,   false, false, false, false, 0},
    {"tiny",             127.9,  127.2,  2.4,  true,  0,   false, false, false, false, 0},
    {"tiny hard",        128.1,  255.7,  2.9,  false, 0,   false, true,  false, false, 0},
    {"tiny airbrush",    255.5,  128.5,  2.7,  true,  0,   true,  false, false, false, 0},
    {"rim fade",         140.2,  130.7,  33.0, true,  6,   false, true,  true,  false, 0},
    {"airbrush",         128.4,  140.0,  45.6, true,  0,   true,  false, true,  true,  2},
    {"large",            150.3,  140.6,  90.0, true,  3,   false, true,  true,  false, 1},
    {"large airbrush",   160.0,  150.0,  120.5, false, 0,  true,  true,  false, true,  2},
};

TEST(CircleTileKernels, TileByTileEqualsOnePassOverAPlainImage)
{
    const Masks m;
    for (const KernelCase& c : kKernelCases) {
        CheckTilesAgainstPlain<CImage64>(c, m);
        CheckTilesAgainstPlain<CImage32>(c, m);
        CheckTilesAgainstPlain<CImage16>(c, m);
        CheckTilesAgainstPlain<CImage8>(c, m);
    }
}

// Anti-aliased, no fade, no airbrush, no mask, a centre right of and below the
// origin, radius below 50: the small kernel and the span path use one rule, and the
// span's writes with destAlpha are the kernel's.
// grid: the sampling grid and its steps, the colour's own where scale is 0.
struct SampleGrid {
    int scale = 0, stepX = 1, stepY = 1;
    template <typename P>
    void Use(CCircleInfo<P>& ci) const
    {
        if (scale == 0) return;
        ci.sampleScale = scale;
        ci.sampleStepX = stepX;
        ci.sampleStepY = stepY;
    }
};

// The anti-aliased dab without mask, fade, airbrush or texture, through the small
// kernel a tile at a time.
template <class TImage>
void FillSmallTileByTile(const CCircleInfo<typename TImage::PixelType>& ci, CImageTile<TImage>& tiles,
                         double x, double y, double r)
{
    const Masks unused;
    CImageTile<CImage8> noMask;
    const KernelCase c{"", x, y, r, true, 0, false, false, false, ci.maxBlend, 0};
    bool any;
    for (int row = 0; row < tiles.TileRows(); ++row)
        for (int col = 0; col < tiles.TileCols(); ++col) {
            const CFillCircleTiledParam p = TileJob(c, col, row, nullptr, unused, noMask, &any);
            if (any) CFillCircleTiledUtil::FillSmall(&ci, tiles.TileAlloc(col, row), &p);
        }
}

template <class TImage>
void CheckKernelAgainstSpan(double x, double y, double r, SampleGrid grid = {})
{
    using P = typename TImage::PixelType;
    SCOPED_TRACE(std::to_string(sizeof(P) * 8) + "-bit r " + std::to_string(r) + " centre " +
                 std::to_string(x) + ", " + std::to_string(y) + " grid " + std::to_string(grid.scale) + "/" +
                 std::to_string(grid.stepX) + "/" + std::to_string(grid.stepY));
    CCircleInfo<P> ci;
    Colour(ci);
    ci.antiAlias = true;
    ci.destAlpha = true;
    grid.Use(ci);
    CImageTile<TImage> span, tiles;
    span.Resize(kW, kH);
    tiles.Resize(kW, kH);
    for (int yy = 0; yy < kH; ++yy)
        for (int xx = 0; xx < kW; ++xx) {
            P p;
            Varied(p, Hash(xx, yy));
            Set(span, xx, yy, p);
            Set(tiles, xx, yy, p);
        }
    const CCirclePos pos{x, y, r};
    ASSERT_TRUE(FillCircleTile(&ci, &span, &pos, nullptr));
    FillSmallTileByTile(ci, tiles, x, y, r);
    int differ = 0;
    for (int yy = 0; yy < kH; ++yy)
        for (int xx = 0; xx < kW; ++xx) differ += Raw(Get(span, xx, yy)) != Raw(Get(tiles, xx, yy));
    EXPECT_EQ(differ, 0);
}

TEST(CircleTileKernels, SmallKernelEqualsTheSpanPathAcrossTileBorders)
{
    for (const double r : {1.7, 3.0, 12.3, 49.9}) {
        CheckKernelAgainstSpan<CImage64>(127.7, 128.2, r);
        CheckKernelAgainstSpan<CImage32>(128.0, 127.4, r);
        CheckKernelAgainstSpan<CImage16>(255.3, 128.9, r);
        CheckKernelAgainstSpan<CImage8>(127.5, 255.5, r);
    }
}

// Small dabs read their coverages from the table of sub-pixel centres, mirrored where
// the centre lies in the far half of its pixel along an axis whose samples mirror:
// the stroke's grids (every position along one axis, every fifth along the other;
// every position along both) and one whose steps mirror along neither, with centres
// either side of each pixel's middle. The centres are binary fractions, so that the
// scaled centre is the same measured from the image or from a tile.
TEST(CircleTileKernels, SmallDabsReadTheirMirroredCoveragesAsTheSpanPath)
{
    const SampleGrid grids[] = {{25, 5, 1}, {25, 1, 5}, {11, 1, 1}, {8, 3, 2}};
    for (const SampleGrid& g : grids)
        for (const double fx : {0.125, 0.4375, 0.5625, 0.9375})
            for (const double fy : {0.0625, 0.5078125, 0.875})
                for (const double r : {0.9, 2.0, 2.6}) {
                    CheckKernelAgainstSpan<CImage8>(60.0 + fx, 61.0 + fy, r, g);
                    CheckKernelAgainstSpan<CImage32>(127.0 + fx, 128.0 + fy, r, g);
                }
}

// The plain inside of a dab, where every pixel takes the opacity (times a flat mask):
// the kernels write it a run at a time, and each pixel must still be the one-pixel
// formula of its own old value. The background holds runs of equal pixels of lengths
// 1 to 9 and values at and around the max blend's level, so that the run shortcuts
// (equal groups, the max test) meet every case.
struct InsideCase {
    const char* name;
    double x, y, r;
    bool large;
    bool maxBlend;
    bool fullOpacity;
    uint8_t maskFlat;
};

template <typename P>
P InsideOld(int x, int y, const P& colour)
{
    P p;
    Varied(p, Hash(x / (1 + y % 9), y % 4 == 0 ? 0 : y));
    if constexpr (std::is_same<P, TBpp8>::value || std::is_same<P, TBpp16>::value) {
        // Around the level of the max blend at the opacity of the case.
        if (x % 5 == 0) p = colour;
    }
    return p;
}

template <typename P>
P InsideWant(P old, const CCircleInfo<P>& ci, uint32_t s)
{
    if constexpr (std::is_same<P, TBpp8>::value || std::is_same<P, TBpp16>::value) {
        constexpr uint64_t full = std::is_same<P, TBpp8>::value ? 255 : 65535;
        const uint64_t v = ci.color.v;
        const auto div = [](uint64_t x) { return x / full; };
        if (ci.maxBlend) {
            const uint64_t n = s == full ? v : div(v * s);
            if (n > old.v) old.v = decltype(old.v)(n);
        } else if (s == full) {
            old = ci.color;
        } else {
            old.v = decltype(old.v)(div(v * s + uint64_t(old.v) * (full - s)));
        }
        return old;
    } else {
        PixelSet_Inline(&old, ci.color, s);
        return old;
    }
}

template <class TImage>
void CheckInside(const InsideCase& c)
{
    using P = typename TImage::PixelType;
    SCOPED_TRACE(std::string(c.name) + " / " + std::to_string(sizeof(P) * 8) + "-bit");
    constexpr bool wide = std::is_same<typename CCircleInfo<P>::TOpacity, uint16_t>::value;
    CCircleInfo<P> ci;
    Colour(ci);
    ci.antiAlias = true;
    ci.destAlpha = true;
    ci.maxBlend = c.maxBlend;
    if (c.fullOpacity) ci.opacity = wide ? 65535 : 255;
    // A flat mask scales the strength by D8 of the product, 16-bit strengths too.
    const uint32_t product = uint32_t(ci.opacity) * c.maskFlat + 1;
    const uint32_t s = c.maskFlat == 255 ? ci.opacity : (product + (product >> 8)) >> 8;
    CImageTile<TImage> img;
    img.Resize(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) Set(img, x, y, InsideOld(x, y, ci.color));
    const Masks unused;
    CImageTile<CImage8> noMask;
    const KernelCase k{"", c.x, c.y, c.r, true, 0, false, false, false, c.maxBlend, 0};
    bool any;
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) {
            CFillCircleTiledParam p = TileJob(k, col, row, nullptr, unused, noMask, &any);
            if (!any) continue;
            p.maskFlat = c.maskFlat;
            if (c.large)
                CFillCircleTiledUtil::FillLarge(&ci, img.TileAlloc(col, row), &p);
            else
                CFillCircleTiledUtil::FillSmall(&ci, img.TileAlloc(col, row), &p);
        }
    int wrong = 0, checked = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Well inside both kernels' edges: every corner at least 3 pixels in.
            const double dx = std::max(std::fabs(x - c.x), std::fabs(x + 1 - c.x));
            const double dy = std::max(std::fabs(y - c.y), std::fabs(y + 1 - c.y));
            if (std::hypot(dx, dy) > c.r - 3) continue;
            ++checked;
            const P want = InsideWant(InsideOld(x, y, ci.color), ci, s), got = Get(img, x, y);
            if (Raw(got) != Raw(want) && ++wrong <= 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") got " << std::hex << Raw(got) << " want "
                              << Raw(want);
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(checked, 1000);
}

TEST(CircleTileKernels, InsideRunsEqualTheOnePixelFormula)
{
    const InsideCase cases[] = {
        // name                 x       y       r     large  max    full   mask
        {"small", 127.6, 128.3, 30.4, false, false, false, 255},
        {"small full", 140.2, 130.7, 33.0, false, false, true, 255},
        {"small max", 128.4, 140.0, 45.6, false, true, false, 255},
        {"small max full", 150.5, 120.5, 40.0, false, true, true, 255},
        {"large", 150.3, 140.6, 90.0, true, false, false, 255},
        {"large full", 160.0, 150.0, 100.5, true, false, true, 255},
        {"large max", 155.2, 145.7, 80.3, true, true, false, 255},
        {"large flat mask", 150.3, 140.6, 90.0, true, false, false, 100},
        {"large max flat mask", 160.0, 150.0, 95.0, true, true, true, 100},
    };
    for (const InsideCase& c : cases) {
        // The 64-bit max blend is a rule of its own (SixtyFourBitColourBlends).
        if (!c.maxBlend) CheckInside<CImage64>(c);
        CheckInside<CImage32>(c);
        CheckInside<CImage16>(c);
        CheckInside<CImage8>(c);
    }
}

// The max blend of small dabs, pixel by pixel from the sampled coverage: a pixel at
// the dab's level (opacity x colour) or above keeps its value, any other rises to
// the colour at its coverage's strength where that is higher. Returns the pixels
// that rose. The background holds
// values just below, at and above both the level and the raised values, and the
// dabs cross tile borders, with centres on binary fractions so that the scaled
// centre is the same measured from the image or from a tile.
template <class TImage>
int CheckSmallRaise(double x, double y, double r, SampleGrid grid, bool fullOpacity)
{
    using P = typename TImage::PixelType;
    constexpr bool wide = std::is_same<P, TBpp16>::value;
    constexpr uint32_t full = wide ? 65535 : 255;
    SCOPED_TRACE(std::to_string(sizeof(P) * 8) + "-bit r " + std::to_string(r) + " centre " +
                 std::to_string(x) + ", " + std::to_string(y) + " grid " + std::to_string(grid.scale) +
                 (fullOpacity ? " full" : ""));
    CCircleInfo<P> ci;
    Colour(ci);
    ci.antiAlias = true;
    ci.maxBlend = true;
    if (fullOpacity) ci.opacity = full;
    grid.Use(ci);
    const uint64_t v = ci.color.v;
    const uint64_t level = uint64_t(ci.opacity) * v / full;
    const auto raised = [&](uint32_t coverage) {
        const uint32_t s = Div255(uint64_t(ci.opacity) * coverage);
        return s == full ? v : (wide ? Div65535(v * s) : Div255(v * s));
    };
    detail::NCircleSampler sampler;
    sampler.Init(ci.sampleScale, ci.sampleStepX, ci.sampleStepY, x, y, r, true);
    const auto old = [&](int xx, int yy) {
        const uint32_t h = Hash(xx, yy);
        const int64_t near =
            int64_t(h % 3 == 0 ? level : raised(sampler.Coverage(xx, yy))) + int64_t(h >> 8) % 3 - 1;
        P p;
        p.v =
            decltype(p.v)(h % 4 == 3 ? (h >> 4) % (full + 1) : uint64_t(std::clamp<int64_t>(near, 0, full)));
        return p;
    };
    CImageTile<TImage> img;
    img.Resize(kW, kH);
    for (int yy = 0; yy < kH; ++yy)
        for (int xx = 0; xx < kW; ++xx) Set(img, xx, yy, old(xx, yy));
    FillSmallTileByTile(ci, img, x, y, r);
    int wrong = 0, rose = 0;
    for (int yy = 0; yy < kH; ++yy)
        for (int xx = 0; xx < kW; ++xx) {
            const uint64_t was = old(xx, yy).v, n = raised(sampler.Coverage(xx, yy));
            const uint64_t want = was >= level || n <= was ? was : n;
            const uint64_t got = Get(img, xx, yy).v;
            rose += want != was;
            if (got != want && ++wrong <= 5)
                ADD_FAILURE() << "(" << xx << ", " << yy << ") got " << got << " want " << want;
        }
    EXPECT_EQ(wrong, 0);
    return rose;
}

TEST(CircleTileKernels, SmallMaxDabsRaiseEachPixelToItsCoverage)
{
    const SampleGrid grids[] = {{}, {25, 5, 1}, {25, 1, 5}, {11, 1, 1}};
    for (const SampleGrid& g : grids)
        for (const double r : {0.6, 1.5, 2.0, 2.9})
            for (const bool fullOpacity : {false, true}) {
                // Every dab but the smallest on the coarsest grid raises pixels.
                const int least = r < 1.0 && g.scale == 0 ? 0 : 1;
                EXPECT_GE(CheckSmallRaise<CImage8>(127.75, 128.375, r, g, fullOpacity), least);
                EXPECT_GE(CheckSmallRaise<CImage8>(60.5625, 255.125, r, g, fullOpacity), least);
                EXPECT_GE(CheckSmallRaise<CImage16>(128.25, 127.5, r, g, fullOpacity), least);
                EXPECT_GE(CheckSmallRaise<CImage16>(255.9375, 60.0625, r, g, fullOpacity), least);
            }
}

// The pen's dabs above radius 3 raise their rims several pixels at a time; raised
// pixel by pixel instead, every byte of every tile must come out the same. Dabs of
// radius 3.2 to 60 at random sub-pixel centres, most cut by tile edges and corners,
// on the pen's grids and others, at several pressures and values, over pixels just
// below, at and above the dab's cap and what the dab raises them to, then a second
// dab over the first.
TEST(CircleTileKernels, PenRimRaiseEqualsThePixelByPixelRim)
{
    constexpr int SIDE = 128;
    const SampleGrid grids[] = {{}, {5, 1, 1}, {25, 5, 1}, {25, 1, 5}, {11, 1, 1}, {16, 3, 1}};
    const uint8_t opacities[] = {255, 254, 190, 77, 12, 1};
    const double radii[] = {3.2, 3.5, 4.0, 7.75, 16.0, 31.9, 49.99, 50.0, 60.0};
    std::mt19937 rng(20270101u);
    const auto uniform = [&](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(rng);
    };
    // The job of tile (col, row) of a 2 x 2 grid for the dab's box; false where it misses.
    const Masks unused;
    CImageTile<CImage8> noMask;
    const auto jobOf = [&](double x, double y, double r, int col, int row, CFillCircleTiledParam* p) {
        bool any;
        *p = TileJob(KernelCase{"", x, y, r, true, 0, false, false, false, true, 0}, col, row, nullptr,
                     unused, noMask, &any);
        return any;
    };
    int reported = 0;
    int64_t rose = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const SampleGrid& g = grids[trial % 6];
        CCircleInfo<TBpp8> ci;
        ci.antiAlias = true;
        ci.maxBlend = true;
        g.Use(ci);
        ci.opacity = opacities[rng() % 6];
        ci.color.v = trial % 3 == 0 ? uint8_t(rng()) : 255;
        const double r = trial < 54 ? radii[trial / 6] : uniform(3.2, 60.0);
        // Around the corner the four tiles share, some dabs within one tile.
        const double x = SIDE + uniform(-1.3 * r, 1.3 * r), y = SIDE + uniform(-1.3 * r, 1.3 * r);
        const double x2 = x + uniform(-r / 2, r / 2), y2 = y + uniform(-r / 2, r / 2);
        const std::string what = "trial " + std::to_string(trial) + " grid " + std::to_string(g.scale) + "/" +
                                 std::to_string(g.stepX) + "/" + std::to_string(g.stepY) + " r " +
                                 std::to_string(r) + " centre " + std::to_string(x) + ", " +
                                 std::to_string(y) + " opacity " + std::to_string(ci.opacity) + " value " +
                                 std::to_string(ci.color.v);
        // What the dab raises bare pixels to, to set the background around it.
        std::vector<CImage8> raised, pixels, rims;
        CFillCircleTiledParam p;
        for (int t = 0; t < 4; ++t) {
            raised.emplace_back(SIDE, SIDE);
            raised[t].Fill(TBpp8{0});
            if (jobOf(x, y, r, t % 2, t / 2, &p)) detail::FillSmallPixelRims(ci, &raised[t], p);
        }
        const int cap = int(ci.opacity) * ci.color.v / 255;
        for (int t = 0; t < 4; ++t) {
            pixels.emplace_back(SIDE, SIDE);
            for (int j = 0; j < SIDE; ++j)
                for (int i = 0; i < SIDE; ++i) {
                    const uint32_t h = Hash(i + 1000 * t, j + 77 * trial);
                    const int n = raised[t].PixelGet(i, j).v, near = int(h >> 8) % 3 - 1;
                    const int v = h % 5 == 4 ? int(h >> 12) % 256 : h % 5 < 2 ? n + near : cap + near;
                    pixels[t].PixelSet(i, j, TBpp8{uint8_t(std::clamp(v, 0, 255))});
                }
        }
        rims = pixels;
        for (const auto& dab : {std::make_pair(x, y), std::make_pair(x2, y2)}) {
            for (int t = 0; t < 4; ++t) {
                if (!jobOf(dab.first, dab.second, r, t % 2, t / 2, &p)) continue;
                const CImage8 before = pixels[t];
                detail::FillSmallPixelRims(ci, &pixels[t], p);
                CFillCircleTiledUtil::FillSmall(&ci, &rims[t], &p);
                for (int j = 0; j < SIDE; ++j)
                    for (int i = 0; i < SIDE; ++i) {
                        const int want = pixels[t].PixelGet(i, j).v, got = rims[t].PixelGet(i, j).v;
                        rose += want != before.PixelGet(i, j).v;
                        if (want != got && ++reported <= 5)
                            ADD_FAILURE() << what << ": tile " << t << " pixel (" << i << ", " << j
                                          << ") got " << got << " want " << want;
                    }
            }
        }
    }
    EXPECT_EQ(reported, 0);
    // The dabs raise pixels of their rims and insides, not only keep them.
    EXPECT_GT(rose, 100000);
}

CFillCircleTiledParam Job(double x, double y, double r, int side)
{
    CFillCircleTiledParam p;
    p.centerX = x;
    p.centerY = y;
    p.radius = r;
    p.width = p.height = side;
    return p;
}

bool Same(const CImage8& a, const CImage8& b)
{
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.PixelGet(x, y).v != b.PixelGet(x, y).v) return false;
    return a.Width() == b.Width() && a.Height() == b.Height();
}

// A job is cut to its tile: parts reaching past any edge of the tile draw what the
// part inside draws and leave no other pixel changed, and jobs with nothing inside or
// a dab out of range draw nothing. Small max dabs (the pen's) and small dabs that
// move towards the value, on an 8-bit tile of varied values below the dab's level.
TEST(CircleTileKernels, JobsAreCutToTheirTile)
{
    struct Part {
        int x, y, width, height;
    };
    // Inside, against the right edge, a pixel or two past each edge and far past,
    // past all four, outside, empty and negative.
    const Part parts[] = {{3, 4, 5, 5},     {11, 4, 5, 5}, {-1, 5, 6, 4}, {12, 2, 6, 5}, {6, -1, 4, 7},
                          {5, 13, 3, 4},    {-2, 5, 6, 4}, {13, 2, 9, 5}, {6, -3, 4, 7}, {5, 12, 3, 9},
                          {-4, -4, 30, 30}, {16, 3, 4, 4}, {3, -9, 4, 5}, {4, 4, 0, 3},  {4, 4, 3, -2}};
    for (const bool maxBlend : {true, false})
        for (const double r : {0.7, 2.6})
            for (const Part& part : parts) {
                CCircleInfo<TBpp8> ci = Dab(TBpp8{255}, 200, true);
                ci.maxBlend = maxBlend;
                ci.sampleScale = 25;
                ci.sampleStepX = 5;
                CImage8 tile(16, 16), cut(16, 16);
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x) tile.PixelSet(x, y, TBpp8{uint8_t(Hash(x, y) % 160)});
                cut = tile;
                const CImage8 before = tile;
                // The dab in the middle of the part as far as the tile holds it: it
                // reaches past the edges the part crosses.
                const double cx = std::clamp(part.x + part.width / 2 + 0.3, 0.0, 16.0);
                const double cy = std::clamp(part.y + part.height / 2 + 0.7, 0.0, 16.0);
                CFillCircleTiledParam p = Job(cx, cy, r, 0);
                p.x = part.x;
                p.y = part.y;
                p.width = part.width;
                p.height = part.height;
                CFillCircleTiledUtil::Fill(&ci, &tile, &p);
                const int x0 = std::max(part.x, 0), y0 = std::max(part.y, 0);
                const int x1 = std::min(part.x + part.width, 16), y1 = std::min(part.y + part.height, 16);
                CFillCircleTiledParam inside = p;
                inside.x = x0;
                inside.y = y0;
                inside.width = x1 - x0;
                inside.height = y1 - y0;
                if (x1 > x0 && y1 > y0) CFillCircleTiledUtil::Fill(&ci, &cut, &inside);
                EXPECT_TRUE(Same(tile, cut)) << maxBlend << " r " << r << " part " << part.x << "," << part.y
                                             << " " << part.width << "x" << part.height;
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x)
                        if (x < x0 || x >= x1 || y < y0 || y >= y1) {
                            EXPECT_EQ(tile.PixelGet(x, y).v, before.PixelGet(x, y).v) << x << "," << y;
                        }
                p.centerX = std::nan("");
                CFillCircleTiledUtil::Fill(&ci, &cut, &p);
                EXPECT_TRUE(Same(tile, cut));
            }
}

TEST(CircleTileKernels, FillChoosesTheLargeKernelFromRadius50)
{
    CCircleInfo<TBpp8> ci = Dab(TBpp8{255}, 255, true);
    ci.edgeFade = 2;
    for (const double r : {49.99, 50.0}) {
        const CFillCircleTiledParam p = Job(60.3, 60.7, r, 128);
        CImage8 viaFill(128, 128), small(128, 128), large(128, 128);
        viaFill.Fill(TBpp8{0});
        small.Fill(TBpp8{0});
        large.Fill(TBpp8{0});
        CFillCircleTiledUtil::Fill(&ci, &viaFill, &p);
        CFillCircleTiledUtil::FillSmall(&ci, &small, &p);
        CFillCircleTiledUtil::FillLarge(&ci, &large, &p);
        EXPECT_FALSE(Same(small, large)) << r;
        EXPECT_TRUE(Same(viaFill, r < 50 ? small : large)) << r;
    }
}

TEST(CircleTileKernels, WholeTilesFillFlatWithTheirBlitType)
{
    const auto d8 = [](uint32_t p) { return Div255(p); };
    for (const bool maxBlend : {false, true}) {
        CImage8 tile(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) tile.PixelSet(x, y, TBpp8{uint8_t(Hash(x, y))});
        CCircleInfo<TBpp8> ci = Dab(TBpp8{200}, 150, false);
        ci.maxBlend = maxBlend;
        CFillCircleTiledParam p = Job(64, 64, 500, 128);
        p.wholeTile = 1;
        CFillCircleTiledUtil::Fill(&ci, &tile, &p);
        for (int y = 0; y < 128; y += 7)
            for (int x = 0; x < 128; x += 5) {
                const uint32_t old = uint8_t(Hash(x, y));
                const uint32_t want = maxBlend ? std::max(old, d8(200 * 150))
                                               : d8(200 * 150 + old * (255 - 150));
                EXPECT_EQ(tile.PixelGet(x, y).v, want) << x << ", " << y;
            }
    }
    // 32 bit: the destination-alpha blend whatever the max flag.
    for (const bool maxBlend : {false, true}) {
        CImage32 tile(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                TBpp32 c;
                Varied(c, Hash(x, y));
                tile.PixelSet(x, y, c);
            }
        CCircleInfo<TBpp32> ci = Dab(Argb(200, 10, 100, 250), 170, false);
        ci.maxBlend = maxBlend;
        CFillCircleTiledParam p = Job(64, 64, 500, 128);
        p.wholeTile = 1;
        CFillCircleTiledUtil::Fill(&ci, &tile, &p);
        for (int y = 0; y < 128; y += 7)
            for (int x = 0; x < 128; x += 5) {
                TBpp32 want;
                Varied(want, Hash(x, y));
                ModelInline32(want, ci.color, 170);
                EXPECT_EQ(tile.PixelGet(x, y).argb, want.argb) << x << ", " << y;
            }
    }
}

// Without anti-aliasing a dab above radius 3 writes every pixel with a corner inside
// at full strength; a dab of radius 3 or less writes the pixels whose sampled
// strength reaches half the opacity, at full strength, and always the pixel its centre
// is on: a one-pixel dab off a pixel's centre (a pixel corner, an edge, a quarter in)
// reaches half of no pixel.
TEST(CircleTileKernels, HardEdges)
{
    struct Case {
        double x, y, r;
    };
    for (const Case c :
         {Case{20.3, 20.6, 10.0}, Case{10.5, 10.25, 2.0}, Case{10.0, 10.0, 0.5}, Case{10.25, 10.75, 0.5},
          Case{11.0, 10.5, 0.5}, Case{7.9, 3.1, 0.7}, Case{12.5, 12.5, 0.5}}) {
        CImage8 tile(40, 40);
        tile.Fill(TBpp8{0});
        CCircleInfo<TBpp8> ci = Dab(TBpp8{255}, 240, false);
        const CFillCircleTiledParam p = Job(c.x, c.y, c.r, 40);
        CFillCircleTiledUtil::Fill(&ci, &tile, &p);
        const long long cx8 = (long long)std::floor(8 * c.x), cy8 = (long long)std::floor(8 * c.y);
        const long long r8 = (long long)(8 * c.r);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                bool on;
                if (c.r > 3) {
                    int n = 0;
                    for (int j = 0; j < 2; ++j)
                        for (int i = 0; i < 2; ++i) {
                            const long long dx = 8LL * (x + i) - cx8, dy = 8LL * (y + j) - cy8;
                            n += dx * dx + dy * dy < r8 * r8;
                        }
                    on = n > 0;
                } else {
                    CCircleInfo<TBpp8> aa = ci;
                    const uint32_t cov = ModelCover(aa, CCirclePos{c.x, c.y, c.r}, 8, false, x, y).coverage;
                    on = Div255(240 * cov) >= 240 / 2 ||
                         (x == int(std::floor(c.x)) && y == int(std::floor(c.y)));
                }
                EXPECT_EQ(tile.PixelGet(x, y).v, on ? 240 : 0) << x << ", " << y << " r " << c.r;
            }
    }
}

// edgeFade 10 on radius 4.5 is lowered to 5: fully covered pixels fall off as
// (4.5 - d) / 6 with d the distance of the pixel centre.
TEST(CircleTileKernels, RimFadeWidthIsLimitedByTheRadius)
{
    CImage8 tile(20, 20);
    tile.Fill(TBpp8{0});
    CCircleInfo<TBpp8> ci = Dab(TBpp8{255}, 255, true);
    ci.edgeFade = 10;
    const CFillCircleTiledParam p = Job(10.0, 10.0, 4.5, 20);
    CFillCircleTiledUtil::FillSmall(&ci, &tile, &p);
    int checked = 0;
    for (int y = 7; y < 13; ++y)
        for (int x = 7; x < 13; ++x) {
            // Pixels with all four corners inside the radius.
            const double far = std::hypot(std::max(std::abs(x - 10.0), std::abs(x + 1 - 10.0)),
                                          std::max(std::abs(y - 10.0), std::abs(y + 1 - 10.0)));
            if (far >= 4.5) continue;
            const float fx = float(x + 0.5 - 10.0), fy = float(y + 0.5 - 10.0);
            const float d = std::sqrt(fx * fx + fy * fy);
            // The fade starts beyond the top-left corner's distance 0: the pixel whose
            // corner is the centre keeps its strength.
            const uint32_t s = x == 10 && y == 10 ? 255 : uint32_t(255.0f * (4.5f - d) / 6.0f);
            EXPECT_EQ(tile.PixelGet(x, y).v, Div255(255 * s)) << x << ", " << y;
            ++checked;
        }
    EXPECT_GE(checked, 20);
}

TEST(CircleTileKernels, TextureModes)
{
    struct Case {
        int mode, strength;
        uint8_t texel;
        uint32_t want8;   // opacity 255 into 0 with colour 255
        uint32_t want16;  // opacity 65535 into 0 with colour 65535
    };
    const Case cases[] = {
        {1, 255, 255, 255, 65535},              // the white texture removes nothing
        {1, 255, 0, 0, 0},                      // the black texture removes everything
        {1, 128, 100, 255 - Div255(155 * 128), uint32_t(65535 - Div255(155 * 128) * 257)},
        {2, 255, 100, 100, Div255(65535u * 100)},
        {2, 128, 100, Div255(100 * 128), Div255(Div255(65535u * 100) * 128)},
        {0, 128, 100, Div255(100 * 128 + 255 * 127), Div255(Div255(65535u * 100) * 128 + 65535u * 127)},
        {7, 128, 100, 255, 65535},              // unknown modes leave the strength
    };
    for (const Case& c : cases) {
        CImage8 texture(3, 3);
        texture.Fill(TBpp8{c.texel});
        CFillCircleTiledParam p = Job(64.5, 64.5, 60.0, 128);
        p.texture = &texture;
        p.textureMode = c.mode;
        p.textureStrength = c.strength;
        CImage8 t8(128, 128);
        t8.Fill(TBpp8{0});
        CCircleInfo<TBpp8> ci8 = Dab(TBpp8{255}, 255, false);
        CFillCircleTiledUtil::FillLarge(&ci8, &t8, &p);
        // A strength below full blends into 0: D8(255 s) = s.
        EXPECT_EQ(t8.PixelGet(64, 64).v, c.want8) << "mode " << c.mode << " k " << c.strength;
        CImage16 t16(128, 128);
        t16.Fill(TBpp16{0});
        CCircleInfo<TBpp16> ci16 = Dab(TBpp16{65535}, 65535, false);
        CFillCircleTiledUtil::FillLarge(&ci16, &t16, &p);
        EXPECT_EQ(t16.PixelGet(64, 64).v, Div65535(uint64_t(65535) * c.want16))
            << "mode " << c.mode << " k " << c.strength;
    }
}

TEST(CircleTileKernels, LargeKernelFadesTheRimBandInSquaredDistance)
{
    CImage16 tile(128, 128);
    tile.Fill(TBpp16{0});
    CCircleInfo<TBpp16> ci = Dab(TBpp16{65535}, 60000, true);
    ci.edgeFade = 4;
    const CFillCircleTiledParam p = Job(64.9, 64.2, 55.7, 128);
    CFillCircleTiledUtil::FillLarge(&ci, &tile, &p);
    const long long R = 55, band = (R * R - (R - 1) * (R - 1)) * 5;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const long long d2 = (x - 64LL) * (x - 64LL) + (y - 64LL) * (y - 64LL);
            uint64_t s = 0;
            if (d2 < R * R) s = R * R - d2 < band ? 60000 * (R * R - d2) / band : 60000;
            const uint64_t want = d2 < R * R ? Div65535(65535 * s) : 0;
            EXPECT_EQ(tile.PixelGet(x, y).v, want) << x << ", " << y;
        }
}

TEST(CircleTileKernels, SixtyFourBitColourBlends)
{
    const TBpp64 colour = Argb64(40000, 65535, 100, 2000);
    const TBpp64 thin = Argb64(1000, 7, 8, 9), thick = Argb64(65000, 30000, 20000, 10000);
    struct Case {
        const char* name;
        bool mix, max, keep;
    };
    for (const Case c : {Case{"plain", false, false, false}, Case{"max", false, true, false},
                         Case{"keep", false, false, true}, Case{"mix", true, false, false},
                         Case{"max keep", false, true, true}}) {
        for (const TBpp64 before : {thin, thick}) {
            CImage64 tile(128, 128);
            tile.Fill(before);
            CCircleInfo<TBpp64> ci = Dab(colour, 30000, false);
            ci.mixBlend = c.mix;
            ci.maxBlend = c.max;
            ci.keepAlpha = c.keep;
            const CFillCircleTiledParam p = Job(64.0, 64.0, 60.0, 128);
            CFillCircleTiledUtil::FillLarge(&ci, &tile, &p);
            TBpp64 want = before;
            if (c.mix) {
                PixelSetMix_Inline(&want, colour, 30000);
            } else if (c.max && before.a < 30000) {
                want = colour;
                want.a = 30000;
            } else {
                PixelSet_Inline(&want, colour, 30000);
                if (c.max) want.a = before.a;
            }
            if (c.keep) want.a = before.a;
            EXPECT_EQ(tile.PixelGet(64, 64).argb, want.argb) << c.name << " alpha " << before.a;
        }
    }
}

// The pick-up point is clamped into the source: near the border the border pixels
// are taken.
TEST(CircleTileKernels, SmudgeSamplesClampedSourcePixels)
{
    CImageTile<CImage64> source;
    source.Resize(200, 150);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            Set(source, x, y, Argb64(uint16_t(20000 + x * 100), uint16_t(x * 300), uint16_t(y * 400), 777));
    for (const bool keepAlpha : {false, true}) {
        CImage64 tile(128, 128);
        const TBpp64 before = Argb64(30000, 1000, 2000, 3000);
        tile.Fill(before);
        CCircleInfo<TBpp64> ci;
        ci.opacity = 65535;
        ci.smudgeSource = &source;
        ci.smudgeCenter = NPOS(2, 149);
        ci.smudgeKeepAlpha = keepAlpha;
        const CFillCircleTiledParam p = Job(64.0, 64.0, 60.0, 128);
        CFillCircleTiledUtil::FillLarge(&ci, &tile, &p);
        for (const NPOS at : {NPOS(10, 64), NPOS(64, 100), NPOS(70, 70)}) {
            const int sx = std::clamp(2 + at.x - 64, 0, 199), sy = std::clamp(149 + at.y - 64, 0, 149);
            const TBpp64 src = Get(source, sx, sy);
            const uint64_t s = 65535, a = Div65535(s * src.a), H = before.a, h = Div65535(H * 65535);
            const uint64_t t = s * src.a + H * 65535 + 1 - a * h, alpha = (t + (t >> 16)) >> 16;
            const uint64_t w = Div65535(h * (65535 - a));
            TBpp64 want = before;
            want.b = uint16_t((w * before.b + a * src.b) / alpha);
            want.g = uint16_t((w * before.g + a * src.g) / alpha);
            want.r = uint16_t((w * before.r + a * src.r) / alpha);
            if (!keepAlpha) want.a = src.a; // full strength moves the alpha all the way
            EXPECT_EQ(tile.PixelGet(at.x, at.y).argb, want.argb) << at.x << ", " << at.y;
        }
    }
}

TBpp64 Displacement(int32_t dx, int32_t dy)
{
    TBpp64 p;
    p.argb = uint64_t(uint32_t(dx)) | (uint64_t(uint32_t(dy)) << 32);
    return p;
}

TEST(CircleTileKernels, LiquifySteps)
{
    CImageTile<CImage64> source;
    source.Resize(64, 64);
    // Strength 0 and unknown types leave the displacement as it is.
    for (const int type : {0, 1, 2, 3, 4}) {
        TBpp64 p = Displacement(123, -456);
        PixelSetLiquify_Inline(&source, &p, TLiquifyType(type), 10, 20, 10, 20, 30, 0, 50, 65536, 0);
        EXPECT_EQ(p.argb, Displacement(123, -456).argb) << type;
    }
    for (const int type : {5, -1, 99}) {
        TBpp64 p = Displacement(123, -456);
        PixelSetLiquify_Inline(&source, &p, TLiquifyType(type), 10, 20, 10, 20, 30, 65535, 50, 0, 0);
        EXPECT_EQ(p.argb, Displacement(123, -456).argb) << type;
    }
    // Inward at (10, 0) about (0, 0): the sample point is x = 10 - 12 = -2, outside
    // (displacement 0); dx moves by (-2 - 10) x 65536 x 65535 / 4096000, truncated.
    TBpp64 p = Displacement(0, 0);
    PixelSetLiquify_Inline(&source, &p, TLiquifyType::Inward, 10, 0, 0, 0, 30, 65535, 0, 0, 0);
    EXPECT_EQ(p.argb, Displacement(-12582, 0).argb);
    // Outward samples at 10 + 12 = 22 and divides by five times the divisor, which
    // liquify strength 100 lowers to 128000: 12 x 65536 x 65535 / 640000 = 80529.
    p = Displacement(0, 0);
    PixelSetLiquify_Inline(&source, &p, TLiquifyType::Outward, 10, 0, 0, 0, 30, 65535, 100, 0, 0);
    EXPECT_EQ(p.argb, Displacement(80529, 0).argb);
    // A push with a radius below one pixel, and strengths beyond 100, stay finite.
    p = Displacement(0, 0);
    PixelSetLiquify_Inline(&source, &p, TLiquifyType::Push, 10, 10, 10, 10, 0, 65535, 5000, 65536, 0);
    PixelSetLiquify_Inline(&source, &p, TLiquifyType::Inward, 10, 0, 0, 0, 30, 65535, -5000, 0, 0);
}

TEST(CircleTileKernels, ApplyAlphaScalesByTheOpacity)
{
    CCircleInfo<TBpp32> c32;
    c32.opacity = 128;
    TBpp32 a = Argb(200, 1, 2, 3);
    CFillCircleTiledUtil::ApplyAlpha(&a, &c32);
    EXPECT_EQ(a.argb, Argb(uint8_t(Div255(200 * 128)), 1, 2, 3).argb);
    CCircleInfo<TBpp64> c64;
    c64.opacity = 40000;
    TBpp64 b = Argb64(50000, 1, 2, 3);
    CFillCircleTiledUtil::ApplyAlpha(&b, &c64);
    EXPECT_EQ(b.argb, Argb64(uint16_t(Div65535(50000ull * 40000)), 1, 2, 3).argb);
    CCircleInfo<TBpp8> c8;
    c8.opacity = 100;
    TBpp8 v{250};
    CFillCircleTiledUtil::ApplyAlpha(&v, &c8);
    EXPECT_EQ(v.v, Div255(250 * 100));
    CCircleInfo<TBpp16> c16;
    c16.opacity = 30000;
    TBpp16 w{60000};
    CFillCircleTiledUtil::ApplyAlpha(&w, &c16);
    EXPECT_EQ(w.v, Div65535(60000ull * 30000));
    EXPECT_TRUE(CFillCircleTiledUtil::UseFloat(3.0));
    EXPECT_FALSE(CFillCircleTiledUtil::UseFloat(3.01));
}

} // namespace
