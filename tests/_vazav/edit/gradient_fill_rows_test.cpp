// The two-colour fill's values worked out by hand for the linear and radial shapes
// and each spread, on both paths; and its row loops against the pixel-by-pixel
// formulas they replace:
// the fixed-point linear value recomputed at every pixel, both radial forms, the
// three spreads and settings, selection coverage read at an offset, alpha
// protection, and the image's own single-pixel blends, over a table of angles,
// lengths and starts, on 1-pixel, tile-border, clipped and whole-image rectangles,
// at every depth, on the tile jobs and on the serial routine; and the multi-stop
// fill's positions worked out by hand, and its tile rows against the position
// function called at every pixel.
#include "_vazav/edit/edit_gradient.h"
#include "tests/_vazav/document/document_test_util.h"
#include "zelk/blend/image_pixel_blend.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>

namespace zelk::test {
namespace {

constexpr int kW = 260, kH = 140;
constexpr int kTileSide = IMAGE_TILE_SIZE;

struct NThreads {
    bool old = NMultiThread();
    explicit NThreads(bool on) { NSetMultiThread(on); }
    ~NThreads() { NSetMultiThread(old); }
};

template <class P>
constexpr bool IsColour()
{
    return std::is_same_v<P, TBpp64> || std::is_same_v<P, TBpp32>;
}

template <class P>
constexpr int64_t Scale()
{
    return std::is_same_v<P, TBpp64> || std::is_same_v<P, TBpp16> ? 65535 : 255;
}

template <class P>
using TOp = std::conditional_t<Scale<P>() == 65535, uint16_t, uint8_t>;

// A colour for the test from 8-bit channels, or its density for one channel.
template <class P>
P Make(uint32_t argb)
{
    const TBpp32 c = MakeBpp32(argb);
    if constexpr (std::is_same_v<P, TBpp32>) return c;
    else if constexpr (std::is_same_v<P, TBpp64>) return Bpp64(c);
    else if constexpr (std::is_same_v<P, TBpp16>) return Bpp16(TBpp8{c.g});
    else return TBpp8{c.g};
}

// ---- the per-pixel formulas ----

struct NOldGeom {
    double x0, y0, r2, r;
    int64_t ux, uy, u0, cx, cy, r2i;
    explicit NOldGeom(const CGradParam& p)
    {
        x0 = p.startX;
        y0 = p.startY;
        const double dx = p.endX - p.startX, dy = p.endY - p.startY;
        r2 = dx * dx + dy * dy;
        r = std::sqrt(r2);
        const double a = std::atan2(dy, dx), c = std::cos(a), s = std::sin(a);
        ux = int64_t(c / r * 65536);
        uy = int64_t(s / r * 65536);
        u0 = int64_t(-(x0 * c + y0 * s) / r * 65536);
        cx = int64_t(x0);
        cy = int64_t(y0);
        r2i = int64_t(r2);
    }
};

int64_t OldFold(int64_t w, int spread, int64_t k)
{
    if (spread == 1) return w & k;
    if (spread == 2) {
        const int64_t a = w < 0 ? -w : w;
        return (a & (k + 1)) ? k - (a & k) : a & k;
    }
    return w < 0 ? 0 : w > k ? k : w;
}

int64_t OldValue(const NOldGeom& g, const CGradParam& p, bool tiles, int x, int y, int64_t k)
{
    if (p.type == 0) {
        const int64_t d = g.u0 + int64_t(x) * g.ux + int64_t(y) * g.uy;
        return OldFold(k == 255 ? d >> 8 : d, p.spread, k);
    }
    if (tiles) {
        const int64_t dx = x - g.cx, dy = y - g.cy, d2 = dx * dx + dy * dy;
        if (p.spread == 0) return d2 >= g.r2i || g.r2i == 0 ? k : d2 * k / g.r2i;
        return OldFold(d2 == 0 ? 0 : int64_t(std::sqrt(double(d2)) * double(k) / g.r), p.spread, k);
    }
    const double dx = x - g.x0, dy = y - g.y0, d2 = dx * dx + dy * dy;
    if (p.spread == 0) return d2 >= g.r2 ? k : int64_t(d2 * double(k) / g.r2);
    return OldFold(d2 == 0 ? 0 : int64_t(std::sqrt(d2) * double(k) / g.r), p.spread, k);
}

template <class P>
P OldMix(P first, P second, int64_t v)
{
    if constexpr (IsColour<P>()) {
        PixelSet(&first, &second, TOp<P>(v));
        return first;
    } else {
        constexpr int64_t k = Scale<P>();
        P out;
        out.v = decltype(out.v)((int64_t(second.v) * v + int64_t(first.v) * (k - v)) / k);
        return out;
    }
}

template <class P>
int64_t OldOpacity(int64_t c, int64_t k)
{
    if constexpr (Scale<P>() == 65535) return (c * k + 127) / 255;
    else return (c * k + ((c * k + 1) >> 8) + 1) >> 8;
}

// The image's pixels in one block, tile by tile.
template <class TImage>
TImage Plain(const CImageTile<TImage>& image)
{
    using P = typename TImage::PixelType;
    TImage out(image.Width(), image.Height());
    for (int y = 0; y < image.Height(); ++y)
        for (int col = 0; col * kTileSide < image.Width(); ++col) {
            const int x = col * kTileSide, n = std::min(kTileSide, image.Width() - x);
            const TImage* tile = image.Tile(col, y / kTileSide);
            const P flat = image.TileColor(col, y / kTileSide);
            for (int i = 0; i < n; ++i)
                out.PixelSetNC(x + i, y, tile ? *tile->PixelAddress(i, y % kTileSide) : flat);
        }
    return out;
}

// Empty when the drawn image equals want bit for bit, else where it first differs.
template <class TImage>
std::string Difference(const CImageTile<TImage>& image, const TImage& want)
{
    using P = typename TImage::PixelType;
    const TImage drawn = Plain(image);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (std::memcmp(drawn.PixelAddress(x, y), want.PixelAddress(x, y), sizeof(P)) != 0)
                return "differs at " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

// The whole fill pixel by pixel on a plain copy of the image.
template <class TImage>
TImage OldFill(const CImageTile<TImage>& image, const CImageTile<CImage8>* mask, NRECT r, int ofsX, int ofsY,
               const CGradParam& p, typename TImage::PixelType first, typename TImage::PixelType second,
               int setting, bool tiles)
{
    using P = typename TImage::PixelType;
    constexpr int64_t k = Scale<P>();
    TImage out = Plain(image);
    if (p.protectAlpha) {
        const NRECT coloured = image.ColoredRect();
        r = NRECT::And(&r, &coloured);
    }
    if (tiles) {
        r.AlignDiv(kTileSide);
        const NRECT grid(image.TileCols(), image.TileRows());
        r = NRECT::And(&r, &grid);
        r = NRECT(r.x * kTileSide, r.y * kTileSide, r.width * kTileSide, r.height * kTileSide);
    }
    const NOldGeom g(p);
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) continue;
            const int c = mask ? mask->PixelGetAverage(x + ofsX, y + ofsY, 0).v : 255;
            if (c == 0) continue;
            const int64_t v = OldValue(g, p, tiles, x, y, k);
            P colour = first;
            int64_t o = OldOpacity<P>(c, k);
            if (setting == GradColorFg || setting == GradColorTransFg)
                o = OldOpacity<P>(c, k - (setting == GradColorFg ? v : k - v));
            else colour = OldMix(first, second, v);
            if (o <= 0) continue;
            if (p.protectAlpha) out.PixelSet(x, y, colour, TOp<P>(o));
            else out.PixelSetDA(x, y, colour, TOp<P>(o));
        }
    return out;
}

// ---- the starting image and selection ----

// Tile (0, 0) mixes empty, half and full alpha, tile (1, 0) is opaque noise, tile
// (2, 1) a flat opaque colour, the rest flat and empty.
template <class TImage>
void Seed(CImageTile<TImage>& image)
{
    using P = typename TImage::PixelType;
    image.Resize(kW, kH);
    uint32_t seed = 7;
    for (int col = 0; col < 2; ++col)
        for (int y = 0; y < kTileSide; ++y)
            for (int x = 0; x < kTileSide; ++x) {
                seed = seed * 1664525u + 1013904223u;
                uint32_t argb = seed >> 8;
                const uint32_t alphas[3] = {0, 0x77, 0xFF};
                argb |= (col == 0 ? alphas[(x / 3 + y) % 3] : 0xFFu) << 24;
                Poke(image, col * kTileSide + x, y, Make<P>(argb));
            }
    image.SetTileColor(2, 1, Make<P>(0xFF6080A0u));
}

// Values 0, 1, 128 and 255 in bands and noise, larger than the image.
void SeedMask(CImageTile<CImage8>& mask)
{
    mask.Resize(kW + 40, kH + 40);
    uint32_t seed = 3;
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const uint8_t bands[5] = {0, 1, 128, 255, uint8_t(seed >> 24)};
            Poke(mask, x, y, TBpp8{bands[(x / 5 + y / 3) % 5]});
        }
}

// ---- the cases ----

struct NGeom {
    double x0, y0, x1, y1;
    const char* what;
};

const NGeom kGeoms[] = {
    {0.5, 0.5, 100.5, 0.5, "level, 100"},
    {10.25, 20.75, 42.29, 39.25, "30 degrees, 37"},
    {40, -20, 40, 90, "straight down"},
    {200, 10, 150, 60, "135 degrees"},
    {250.5, 5, 20, 5, "leftwards"},
    {-30.5, 120, 20, 33.4, "-60 degrees from outside"},
    {128.2, 64.1, 128.6, 64.7, "under a pixel"},
    {-1000, -2000, 3000, 1000, "very long"},
    {1000, 500, 1010, 520, "far beyond the image"},
    {127.5, 127.5, 127.5, 0.5, "on the tile corner"},
};

const NRECT kRects[] = {
    NRECT(0, 0, kW, kH),     NRECT(0, 0, 1, 1),     NRECT(127, 127, 1, 1),  NRECT(127, 0, 2, kH),
    NRECT(126, 126, 4, 4),   NRECT(-5, -7, 40, 30), NRECT(250, 130, 40, 40), NRECT(0, 128, kW, 1),
    NRECT(400, 400, 10, 10), NRECT(128, 3, 1, 1),
};

struct NOptions {
    int setting;
    bool mask;
    int ofsX, ofsY;
    bool protectAlpha;
    uint32_t first, second;
};

const NOptions kOptions[] = {
    {GradColorFgBg, false, 0, 0, false, 0xFF102030u, 0xFFF0E0D0u},
    {GradColorFgBg, false, 0, 0, false, 0x8C102030u, 0x40F0E0D0u},
    {GradColorFgBg, true, 5, -3, false, 0xFF102030u, 0xFFF0E0D0u},
    {GradColorFgBg, false, 0, 0, true, 0xFF2080C0u, 0xFF000000u},
    {GradColorFg, false, 0, 0, false, 0xFF102030u, 0xFFF0E0D0u},
    {GradColorTransFg, true, -7, 4, false, 0xC0A04020u, 0xFFF0E0D0u},
    {GradColorFg, true, 0, 0, true, 0xFF102030u, 0xFFF0E0D0u},
    {GradColorTransFg, false, 0, 0, true, 0x01FFFFFFu, 0u},
};

template <class TImage>
void CheckRowsAgainstPixels()
{
    using P = typename TImage::PixelType;
    CImageTile<TImage> start;
    Seed(start);
    CImageTile<CImage8> mask;
    SeedMask(mask);
    int index = 0;
    for (const NOptions& o : kOptions)
        for (const NGeom& geom : kGeoms)
            for (int type = 0; type < 2; ++type)
                for (int spread = 0; spread < 3; ++spread, ++index) {
                    CGradParam p;
                    p.Set(geom.x0, geom.y0, geom.x1, geom.y1, type, spread);
                    p.protectAlpha = o.protectAlpha;
                    // Every rectangle meets every geometry over the option rows.
                    const NRECT& r = kRects[size_t(index) % std::size(kRects)];
                    const CImageTile<CImage8>* m = o.mask ? &mask : nullptr;
                    const P first = Make<P>(o.first), second = Make<P>(o.second);
                    for (bool tiles : {true, false}) {
                        NThreads threads(tiles);
                        CImageTile<TImage> image;
                        image.Copy(start);
                        const TImage want = OldFill(start, m, r, o.ofsX, o.ofsY, p, first, second, o.setting, tiles);
                        ASSERT_TRUE(tiles ? DrawGradTile(image, m, r, o.ofsX, o.ofsY, p, first, second, o.setting,
                                                         nullptr)
                                          : DrawGrad(image, m, r, o.ofsX, o.ofsY, p, first, second, o.setting,
                                                     nullptr));
                        ASSERT_EQ(Difference(image, want), "")
                            << geom.what << " type " << type << " spread " << spread << " setting " << o.setting
                            << " mask " << o.mask << " protect " << o.protectAlpha << " rect " << r.x << "," << r.y
                            << " " << r.width << "x" << r.height << (tiles ? " tiles" : " serial");
                    }
                }
}

TEST(GradientFillRows, ThirtyTwoBitsEqualThePixelFormulas) { CheckRowsAgainstPixels<CImage32>(); }
TEST(GradientFillRows, SixtyFourBitsEqualThePixelFormulas) { CheckRowsAgainstPixels<CImage64>(); }
TEST(GradientFillRows, EightBitsEqualThePixelFormulas) { CheckRowsAgainstPixels<CImage8>(); }
TEST(GradientFillRows, SixteenBitsEqualThePixelFormulas) { CheckRowsAgainstPixels<CImage16>(); }

// ---- hand-worked values ----
//
// An empty 8-bit image filled from density 0 to density 255 holds the gradient's
// value v itself. Linear from (0.5, 0.5) to (100.5, 0.5): ux = trunc(65536 / 100) =
// 655, u0 = trunc(-0.5 / 100 * 65536) = -327, v = (655 X - 327) >> 8 folded by the
// spread. Radial about (10, 10) with R = 10: standard v = D^2 * 255 / 100 (255 from
// D^2 = 100 on); repeat and reflect fold m = trunc(D * 255 / 10).
struct NHandValue {
    int type, spread, x, y, v;
};

const NHandValue kHandValues[] = {
    // Linear, standard: 0 before the start, 255 past the end.
    {0, 0, 0, 0, 0},
    {0, 0, 1, 7, 1},
    {0, 0, 50, 3, 126},
    {0, 0, 100, 0, 254},
    {0, 0, 101, 9, 255},
    {0, 0, 200, 0, 255},
    // Repeat: -2 & 255 and 257 & 255.
    {0, 1, 0, 0, 254},
    {0, 1, 50, 0, 126},
    {0, 1, 101, 0, 1},
    // Reflect: |-2|, then 257 and 382 have the bit above 255 set: 255 - 1, 255 - 126.
    {0, 2, 0, 0, 2},
    {0, 2, 101, 0, 254},
    {0, 2, 150, 0, 129},
    // Radial, standard: 25 * 255 / 100 = 63 at half the radius, 1 * 255 / 100 = 2.
    {1, 0, 10, 10, 0},
    {1, 0, 15, 10, 63},
    {1, 0, 13, 14, 63},
    {1, 0, 11, 10, 2},
    {1, 0, 20, 10, 255},
    {1, 0, 30, 30, 255},
    // Radial, repeat: m = 127, 382, 510.
    {1, 1, 15, 10, 127},
    {1, 1, 25, 10, 126},
    {1, 1, 30, 10, 254},
    // Radial, reflect: 255 - 126 and 255 - 254.
    {1, 2, 25, 10, 129},
    {1, 2, 30, 10, 1},
};

// The hand-worked shapes: linear from (a, a) to (a + 100, a), radial about (10, 10)
// with radius 10.
CGradParam HandShape(const NHandValue& h, double a)
{
    CGradParam p;
    if (h.type == 0)
        p.Set(a, a, a + 100, a, 0, h.spread);
    else
        p.Set(10, 10, 20, 10, 1, h.spread);
    return p;
}

TEST(GradientFillRows, HandWorkedValuesOnBothPaths)
{
    for (bool tiles : {true, false})
        for (const NHandValue& h : kHandValues) {
            SCOPED_TRACE(::testing::Message() << (tiles ? "tiles" : "serial") << " type " << h.type
                                              << " spread " << h.spread << " at " << h.x << "," << h.y);
            NThreads threads(tiles);
            CImageTile<CImage8> image;
            ASSERT_TRUE(image.Resize(kW, kH));
            const CGradParam p = HandShape(h, 0.5);
            const NRECT all(0, 0, kW, kH);
            ASSERT_TRUE(
                tiles
                    ? DrawGradTile(image, nullptr, all, 0, 0, p, TBpp8{0}, TBpp8{255}, GradColorFgBg, nullptr)
                    : DrawGrad(image, nullptr, all, 0, 0, p, TBpp8{0}, TBpp8{255}, GradColorFgBg, nullptr));
            EXPECT_EQ(Peek(image, h.x, h.y).v, h.v);
        }
}

// The first colour alone fades out along the drag: opacity fast(255 (255 - v)) with
// fast(x) = (x + ((x + 1) >> 8) + 1) >> 8, so full at the start, 129 where v = 126
// and nothing from the end on; over an empty image that opacity is the density.
TEST(GradientFillRows, HandWorkedFadeOfTheFirstColour)
{
    const struct {
        int x, v;
    } points[] = {{0, 255}, {50, 129}, {101, 0}, {200, 0}};
    for (bool tiles : {true, false}) {
        NThreads threads(tiles);
        CImageTile<CImage8> image;
        ASSERT_TRUE(image.Resize(kW, kH));
        CGradParam p;
        p.Set(0.5, 0.5, 100.5, 0.5, 0, 0);
        const NRECT all(0, 0, kW, kH);
        ASSERT_TRUE(
            tiles ? DrawGradTile(image, nullptr, all, 0, 0, p, TBpp8{255}, TBpp8{0}, GradColorFg, nullptr)
                  : DrawGrad(image, nullptr, all, 0, 0, p, TBpp8{255}, TBpp8{0}, GradColorFg, nullptr));
        for (const auto& q : points)
            EXPECT_EQ(Peek(image, q.x, 5).v, q.v) << q.x << (tiles ? " tiles" : " serial");
    }
}

// ---- multi-stop ----

// Every tile pixel of the rectangle's tiles, pixel by pixel: the position function,
// the table, and the image's own full-opacity blends.
template <class TImage>
TImage OldMapFill(const CImageTile<TImage>& image, const CImageTile<CImage8>* mask, NRECT r, int ofsX, int ofsY,
                  const CGradParam& p, const CGradMap<typename TImage::PixelType>& table)
{
    using P = typename TImage::PixelType;
    TImage out = Plain(image);
    CGradMapIterator it;
    it.Set(p);
    r.AlignDiv(kTileSide);
    const NRECT grid(image.TileCols(), image.TileRows());
    r = NRECT::And(&r, &grid);
    for (int y = r.y * kTileSide; y < (r.y + r.height) * kTileSide && y < image.Height(); ++y)
        for (int x = r.x * kTileSide; x < (r.x + r.width) * kTileSide && x < image.Width(); ++x) {
            if (mask && mask->PixelGetAverage(x + ofsX, y + ofsY, 0).v == 0) continue;
            const P c = p.aa ? GetGradMapColorAA(p, it, table, x, y) : table.Table()[GetGradMapValue(p, it, x, y)];
            if (p.protectAlpha) out.PixelSet(x, y, c, TOp<P>(Scale<P>()));
            else out.PixelSetDA(x, y, c, TOp<P>(Scale<P>()));
        }
    return out;
}

// Opaque, half-transparent and empty entries, the colours changing at every entry.
template <class P>
void SeedTable(CGradMap<P>& table)
{
    P* t = table.Allocate();
    ASSERT_NE(t, nullptr);
    for (uint32_t i = 0; i < GRAD_TABLE_SIZE; ++i) {
        const uint32_t a = i < 20000 ? 0xFF : i < 40000 ? (i >> 8) & 0xFF : i < 45000 ? 0 : 0x80;
        t[i] = Make<P>(a << 24 | (i * 2654435761u) >> 8);
    }
}

template <class TImage>
void CheckMapRowsAgainstPixels()
{
    using P = typename TImage::PixelType;
    CImageTile<TImage> start;
    Seed(start);
    CImageTile<CImage8> mask;
    SeedMask(mask);
    CGradMap<P> table;
    SeedTable(table);
    struct {
        bool mask;
        int ofsX, ofsY;
        bool protectAlpha;
    } const options[] = {{false, 0, 0, false}, {true, 5, -3, false}, {false, 0, 0, true}, {true, -7, 4, true}};
    int index = 0;
    for (const auto& o : options)
        for (const NGeom& geom : kGeoms)
            for (int type = 0; type < 3; ++type)
                for (int spread = 0; spread < 3; ++spread, ++index) {
                    CGradParam p;
                    p.Set(geom.x0, geom.y0, geom.x1, geom.y1, type, spread);
                    p.protectAlpha = o.protectAlpha;
                    // The anti-aliased colour is costly: one case in seven, on one tile.
                    p.aa = index % 7 == 0;
                    const NRECT& r = p.aa ? kRects[2] : kRects[size_t(index) % std::size(kRects)];
                    const CImageTile<CImage8>* m = o.mask ? &mask : nullptr;
                    CImageTile<TImage> image;
                    image.Copy(start);
                    const TImage want = OldMapFill(start, m, r, o.ofsX, o.ofsY, p, table);
                    ASSERT_TRUE(DrawGradMapTile(image, m, r, o.ofsX, o.ofsY, p, table, nullptr));
                    ASSERT_EQ(Difference(image, want), "")
                        << geom.what << " type " << type << " spread " << spread << " aa " << p.aa << " mask "
                        << o.mask << " protect " << o.protectAlpha << " rect " << r.x << "," << r.y << " " << r.width
                        << "x" << r.height;
                }
}

// A table whose entry i is opaque with i in its low 16 bits shows each pixel's
// position. Linear from (0, 0) to (100, 0): w = trunc(X / 100 * 65535); radial about
// (10, 10) with R = 10: w = trunc(D * 65535 / 10); then the spread.
TEST(GradientFillRows, MultiStopHandWorkedPositions)
{
    CGradMap<TBpp32> table;
    TBpp32* t = table.Allocate();
    ASSERT_NE(t, nullptr);
    for (uint32_t i = 0; i < GRAD_TABLE_SIZE; ++i) t[i] = MakeBpp32(0xFF000000u | i);
    const NHandValue positions[] = {
        {0, 0, 0, 4, 0},       {0, 0, 25, 0, 16383},  {0, 0, 50, 9, 32767},  {0, 0, 120, 0, 65535},
        {0, 1, 150, 0, 32766}, {0, 2, 150, 0, 32769}, {1, 0, 10, 10, 0},     {1, 0, 15, 10, 32767},
        {1, 0, 13, 14, 32767}, {1, 0, 25, 10, 65535}, {1, 1, 25, 10, 32766}, {1, 2, 25, 10, 32769},
    };
    for (const NHandValue& h : positions) {
        SCOPED_TRACE(::testing::Message()
                     << "type " << h.type << " spread " << h.spread << " at " << h.x << "," << h.y);
        CImageTile<CImage32> image;
        ASSERT_TRUE(image.Resize(kW, kH));
        CGradParam p = HandShape(h, 0);
        p.aa = false;
        ASSERT_TRUE(DrawGradMapTile(image, nullptr, NRECT(0, 0, kW, kH), 0, 0, p, table, nullptr));
        EXPECT_EQ(Peek(image, h.x, h.y).argb, 0xFF000000u | uint32_t(h.v));
    }
}

TEST(GradientFillRows, MultiStopThirtyTwoBitsEqualThePixelFormulas) { CheckMapRowsAgainstPixels<CImage32>(); }
TEST(GradientFillRows, MultiStopSixtyFourBitsEqualThePixelFormulas) { CheckMapRowsAgainstPixels<CImage64>(); }

} // namespace
} // namespace zelk::test
