/*
 * Fills tiled layers from small textures and compares the pixels with values worked out here by
 * separate arithmetic. Texture lays the shared TEXELS into an image, and Expected gives the texel
 * that belongs at a layer pixel; Mul255 and Luma supply the weights and darkness derived from it.
 * The fill takes three layer pointers, for 32, 8 and 1 bit, and the one that is not null selects
 * the output. Tests with other textures, such as stripes or numbered texels, carry their own
 * mapping. The cancel test steers its progress callback through g_answer, which has to be set
 * before the fill starts.
 */
#include "zelk/effect/texture_fill.h"

#include "tests/zelk/blend/mask_test_util.h"
#include "tests/zelk/filter/filter_test_util.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace zelk;
using zelk::test::At;
using zelk::test::Put;

namespace {

using Tile32 = CImageTile<CImage32>;
using Tile8 = CImageTile<CImage8>;
using Tile1 = CImageTile<CImage1>;

// p * q / 255 rounded down, for p and q in 0 .. 255. 255 leaves the other factor unchanged, and 3
// * 200 = 600 gives 2.
unsigned Mul255(unsigned p, unsigned q)
{
    const unsigned t = p * q;
    return (t + ((t + 1) >> 8) + 1) >> 8;
}

// Brightness 0 .. 255 of a colour, ignoring its alpha. The weights add up to 65535 and the shift
// form divides by 65535 rounding down, so a grey comes back exactly: 127 gives 127.
unsigned Luma(TBpp32 c)
{
    const uint32_t s = c.r * 19595u + c.g * 38469u + c.b * 7471u;
    return std::min<uint32_t>((s + ((s + 1) >> 16) + 1) >> 16, 255);
}

// 5 x 3 texels: black, white, greys, colours and one transparent texel at (3, 1).
const uint32_t TEXELS[3][5] = {{0xFF000000, 0xFFFFFFFF, 0xFF7F7F7F, 0xFF808080, 0xFFFF0000},
                               {0xFF00FF00, 0xFF0000FF, 0x00FFFFFF, 0xFF303030, 0xFFC0C0C0},
                               {0xFF101010, 0xFFE0E0E0, 0xFF404040, 0xFF000000, 0xFFFFFFFF}};

// An ASSERT that fails in here ends this helper only; the calling test runs on with an incomplete
// texture.
void Texture(Tile32& tex)
{
    ASSERT_TRUE(tex.Resize(5, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) Put(tex, x, y, MakeBpp32(TEXELS[y][x]));
}

// floor(v / n) mod n of the unturned, unzoomed mapping: the texture's centre texel
// boundary (tw / 2, th / 2) lands on (cx, cy).
int Wrap(int64_t v, int64_t n) { return int(((v % n) + n) % n); }
// With the centre at (0, 0), pixel (0, 0) gives u = 2, v = 1 and so reads TEXELS[1][2].
TBpp32 Expected(int x, int y, int cx, int cy)
{
    // floor(x - cx + 2.5) and floor(y - cy + 1.5).
    const int64_t u = int64_t(std::floor(x - cx + 2.5)), v = int64_t(std::floor(y - cy + 1.5));
    // Left of or above the centre u and v go negative, where % alone would give a negative index.
    // For x = 0 and cx = 23, u is -21, which wraps to column 4.
    return MakeBpp32(TEXELS[Wrap(v, 3)][Wrap(u, 5)]);
}

const int W = 300, H = 140;

// The centres put the texture's middle on the layer's edge, inside it and left of it, so the
// repeat is also checked for a centre outside the layer.
TEST(TextureFill, RepeatsTexelForTexelOn32Bit)
{
    for (int cx : {0, 23, -7}) {
        Tile32 tex, dst;
        Texture(tex);
        ASSERT_TRUE(dst.Resize(W, H));
        dst.Fill(MakeBpp32(0xFF808080));
        CFilterTextureInfo info;
        info.centerX = cx;
        info.centerY = 5;
        NRECT rect(0, 0, W, H);
        CDither dither;
        ASSERT_TRUE(FilterTexture32(&dst, nullptr, nullptr, rect, nullptr, &tex, 5, 3, &info, dither));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                TBpp32 want = Expected(x, y, cx, 5);
                // A transparent texel writes nothing, so the fill colour from before must still be
                // there.
                if (want.a == 0) want = MakeBpp32(0xFF808080);
                ASSERT_EQ(At(dst, x, y).argb, want.argb) << cx << ": " << x << "," << y;
            }
    }
}

TEST(TextureFill, SmoothSamplingBlendsNeighbourTexelsAcrossTheRepeat)
{
    // A 3-wide row lands half a texel off (tw / 2 = 1.5): neighbours mix, the last
    // texel with the first across the repeat.
    Tile32 tex;
    ASSERT_TRUE(tex.Resize(3, 1));
    Put(tex, 0, 0, MakeBpp32(0xFF000000));
    Put(tex, 1, 0, MakeBpp32(0xFFFFFFFF));
    Put(tex, 2, 0, MakeBpp32(0xFF0000FF));
    Tile32 dst;
    ASSERT_TRUE(dst.Resize(30, 2));
    CFilterTextureInfo info;
    info.smooth = true;
    NRECT rect(0, 0, 30, 2);
    CDither dither;
    ASSERT_TRUE(FilterTexture32(&dst, nullptr, nullptr, rect, nullptr, &tex, 3, 1, &info, dither));
    // u = x + 1.5: pixel x mixes texels (x + 1) mod 3 and (x + 2) mod 3 half and half
    // (weights 127 and 128 of 255).
    for (int x = 0; x < 30; ++x) {
        // Pixel 0 mixes texels 1 and 2, white and blue: blue stays 255 while green and red fall to
        // about 127.
        const TBpp32 a = At(tex, (x + 1) % 3, 0), b = At(tex, (x + 2) % 3, 0), got = At(dst, x, 0);
        ASSERT_EQ(got.a, 255);
        for (int ch = 0; ch < 3; ++ch) {
            const int ca = (a.argb >> (8 * ch)) & 255, cb = (b.argb >> (8 * ch)) & 255;
            const int g = (got.argb >> (8 * ch)) & 255;
            // The tolerance of 1 covers the uneven weights 127 and 128 as well as the rounding of
            // the halved sum.
            ASSERT_LE(std::abs(g - (ca + cb) / 2), 1) << x << " channel " << ch;
        }
    }
}

// An 8-bit layer stores darkness: black ink is 255 and white is 0, the reverse of brightness.
TEST(TextureFill, DarknessOn8BitAtTheEffectiveOpacity)
{
    for (bool binarize : {false, true}) {
        for (int opacity : {255, 200, 90}) {
            Tile32 tex;
            Tile8 dst;
            Texture(tex);
            ASSERT_TRUE(dst.Resize(W, H));
            dst.Fill(TBpp8{100});
            CFilterTextureInfo info;
            info.opacity = opacity;
            info.binarize = binarize;
            NRECT rect(0, 0, W, H);
            CDither dither;
            ASSERT_TRUE(FilterTexture32(nullptr, &dst, nullptr, rect, nullptr, &tex, 5, 3, &info, dither));
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const TBpp32 t = Expected(x, y, 0, 0);
                    unsigned want = 100;
                    if (t.a) {
                        // The leading 255 stands for full coverage, as no mask is passed; the
                        // texel's alpha and then the opacity scale it down.
                        unsigned value = 255 - Luma(t), a = Mul255(Mul255(255, t.a), opacity);
                        if (binarize) {
                            // Value and weight are cut at 128 separately, the weight only after
                            // the opacity is in it. Opacity 200 therefore replaces the pixel
                            // outright, while opacity 90 leaves the old 100.
                            value = value >= 128 ? 255 : 0;
                            a = a >= 128 ? 255 : 0;
                        }
                        // Black at opacity 90 over 100 gives (255 * 90 + 100 * 165) / 255 = 154,
                        // rounded down.
                        want = a == 255 ? value : (value * a + 100 * (255 - a)) / 255;
                    }
                    ASSERT_EQ(At(dst, x, y).v, want) << x << "," << y << " op " << opacity;
                }
        }
    }
    // A grey of Y 127 binarizes to 255 (255 - 127 = 128), even at opacity 128.
    Tile32 grey;
    ASSERT_TRUE(grey.Resize(1, 1));
    Put(grey, 0, 0, MakeBpp32(0xFF7F7F7F));
    ASSERT_EQ(Luma(At(grey, 0, 0)), 127u);
    Tile8 dst;
    ASSERT_TRUE(dst.Resize(8, 8));
    CFilterTextureInfo info;
    info.binarize = true;
    // 128 is the lowest opacity at which an opaque texel still passes the binarizing cut.
    info.opacity = 128;
    NRECT rect(0, 0, 8, 8);
    CDither dither;
    ASSERT_TRUE(FilterTexture32(nullptr, &dst, nullptr, rect, nullptr, &grey, 1, 1, &info, dither));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(At(dst, x, y).v, 255) << x << "," << y;
}

// One bit cannot hold a partial weight, so the weight only decides whether a pixel is written; the
// dither pattern then decides between dot and no dot. Opacities 128 and 127 lie on either side of
// that decision.
TEST(TextureFill, DitherDotsOn1BitKeepTheBitBelowHalfOpacity)
{
    CDither dither;
    ASSERT_TRUE(dither.SetType(DitherBayer4));
    for (int opacity : {255, 128, 127}) {
        Tile32 tex;
        Tile1 dst;
        Texture(tex);
        ASSERT_TRUE(dst.Resize(W, H));
        // Old bits in a checkerboard.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if ((x + y) & 1) Put(dst, x, y, TBpp1{1});
        CFilterTextureInfo info;
        info.opacity = opacity;
        NRECT rect(0, 0, W, H);
        ASSERT_TRUE(FilterTexture32(nullptr, nullptr, &dst, rect, nullptr, &tex, 5, 3, &info, dither));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const TBpp32 t = Expected(x, y, 0, 0);
                // Bayer 4 x 4: a dot where the level exceeds 16 x the entry.
                static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
                // Starts from the old checkerboard bit, which has to survive wherever the weight
                // is below 128.
                int want = (x + y) & 1;
                // Once the weight passes, the old bit is replaced even when no dot results: white
                // has level 0 and clears the bit. Grey 128 has level 127 and sets a dot where the
                // entry is 7 or less, as 16 * 7 = 112 but 16 * 8 = 128.
                if (t.a && Mul255(t.a, opacity) >= 128)
                    want = int(255 - Luma(t)) > std::min(255, 16 * bayer[y & 3][x & 3]);
                ASSERT_EQ(At(dst, x, y).v, want) << x << "," << y << " op " << opacity;
            }
    }
}

TEST(TextureFill, RepeatOffLeavesEverythingOutsideTheOneCopy)
{
    Tile32 tex, dst;
    Texture(tex);
    ASSERT_TRUE(dst.Resize(W, H));
    dst.Fill(MakeBpp32(0xFF808080));
    CFilterTextureInfo info;
    info.repeat = false;
    info.centerX = 10;
    info.centerY = 6;
    NRECT rect(0, 0, W, H);
    CDither dither;
    ASSERT_TRUE(FilterTexture32(&dst, nullptr, nullptr, rect, nullptr, &tex, 5, 3, &info, dither));
    // The copy covers x = 8 .. 12 (floor(x - 7.5) in 0 .. 4), y = 5 .. 7.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            TBpp32 want = MakeBpp32(0xFF808080);
            if (x >= 8 && x <= 12 && y >= 5 && y <= 7) {
                const TBpp32 t = MakeBpp32(TEXELS[y - 5][x - 8]);
                // Inside the copy a transparent texel still shows the background.
                if (t.a) want = t;
            }
            ASSERT_EQ(At(dst, x, y).argb, want.argb) << x << "," << y;
        }
}

TEST(TextureFill, MaskTimesOpacityThroughMul255)
{
    Tile32 tex, dst;
    // A single white texel makes the colour the same everywhere, so that differences in the result
    // come from the weight alone.
    ASSERT_TRUE(tex.Resize(1, 1));
    Put(tex, 0, 0, MakeBpp32(0xFFFFFFFF));
    ASSERT_TRUE(dst.Resize(200, 10));
    dst.Fill(MakeBpp32(0xFF000000));
    Tile8 mask;
    // The mask sits 3 pixels left of the layer: layer x reads mask x + 3.
    ASSERT_TRUE(mask.Resize(203, 10));
    // Only row 4 of the mask is painted. The other rows stay 0 and must block the fill completely.
    for (int x = 0; x < 203; ++x) Put(mask, x, 4, TBpp8{uint8_t(x)});
    CFilterTextureInfo info;
    info.opacity = 200;
    info.maskOffsetX = 3;
    NRECT rect(0, 0, 200, 10);
    CDither dither;
    ASSERT_TRUE(FilterTexture32(&dst, nullptr, nullptr, rect, &mask, &tex, 1, 1, &info, dither));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 200; ++x) {
            // Layer x = 0 reads mask value 3 and gets weight 2; x = 199 reads 202 and gets 158.
            const unsigned a = y == 4 ? Mul255(unsigned(x + 3), 200) : 0;
            // White over opaque black at weight a: D8(255 a) = a.
            const TBpp32 got = At(dst, x, y);
            ASSERT_EQ(got.r, a) << x << "," << y;
            ASSERT_EQ(got.a, 255);
        }
}

// A texture of w x h in red, green, blue and grey stripes.
void Stripes(Tile32& tex, int w, int h)
{
    static const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080};
    ASSERT_TRUE(tex.Resize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Put(tex, x, y, MakeBpp32(colours[x & 3]));
}

// 255 * 257 = 65535 and 256 * 256 = 65536 texels lie on either side of the cache limit. The
// smaller texture gets a cache and the larger is reported slow, yet the colours must follow the
// same rule for both.
TEST(TextureFill, CachedAndPerPixelHueGiveEachTexelsShiftedColour)
{
    // Hue + 120 degrees: red to green, green to blue, blue to red, grey stays.
    static const uint32_t shifted[4] = {0xFF00FF00, 0xFF0000FF, 0xFFFF0000, 0xFF808080};
    const int sizes[2][2] = {{255, 257}, {256, 256}};
    for (const auto& size : sizes) {
        Tile32 tex, dst;
        Stripes(tex, size[0], size[1]);
        CFilterTextureInfo info;
        info.hueShift = 120;
        EXPECT_EQ(IsFillTextureSlow(&tex, &info), size[0] * size[1] > 65535);
        Tile32 cache;
        EXPECT_EQ(CreateFilterTextureCache(cache, &tex, &info), size[0] * size[1] < 65536);
        ASSERT_TRUE(dst.Resize(300, 40));
        NRECT rect(0, 0, 300, 40);
        CDither dither;
        ASSERT_TRUE(FilterTexture32(&dst, nullptr, nullptr, rect, nullptr, &tex, size[0], size[1],
                                    &info, dither));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 300; ++x) {
                // The integer half equals floor(x + tw / 2) here, also for the odd width 255. The
                // wrap must come before & 3, since 255 is not a multiple of the four stripes.
                const int u = Wrap(int64_t(x) + size[0] / 2, size[0]);
                ASSERT_EQ(At(dst, x, y).argb, shifted[u & 3]) << size[0] << ": " << x << "," << y;
            }
    }
}

// The mapping of the fill, worked out here in exact integer arithmetic.
struct NMap {
    // Texture position in 1/65536 texel: u = u0 + x * dudx + y * dudy, and v likewise. 64 bits
    // keep the sums exact across the widest layer.
    int64_t u0, v0, dudx, dvdx, dudy, dvdy;
};
// Takes layer pixels back to the texture, hence the negated angle and the reciprocal zoom: zoom
// 0.5 steps two texels per pixel. The casts cut toward zero. In double, k is about 6e-17 and not
// exactly 0.
NMap PartMapping(double angle, double zoom, double tw, double th)
{
    const double c = std::cos(angle), s = std::sin(-angle), r = 1 / zoom, k = std::cos(M_PI / 2);
    return NMap{int64_t(tw * 0.5 * 65536), int64_t(th * 0.5 * 65536), int64_t(r * c * 65536),
                int64_t(r * s * 65536), int64_t((r * c * k - r * s) * 65536),
                int64_t((r * s * k + r * c) * 65536)};
}

// Each texel's colour is its row * 16 + column, unique because the texture is only 7 wide, so a
// wrong pixel tells which texel was read.
TEST(TextureFill, NoSeamOnTheLargestLayer)
{
    const int w = 32760, h = 256, tw = 7, th = 5;
    Tile32 tex;
    ASSERT_TRUE(tex.Resize(tw, th));
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) Put(tex, x, y, MakeBpp32(0xFF000000u | uint32_t(y * 16 + x)));
    for (double zoom : {0.5, 1.0}) {
        Tile32 dst;
        ASSERT_TRUE(dst.Resize(w, h));
        CFilterTextureInfo info;
        info.angle = 0.5;
        info.zoom = zoom;
        NRECT rect(0, 0, w, h);
        CDither dither;
        ASSERT_TRUE(FilterTexture32(&dst, nullptr, nullptr, rect, nullptr, &tex, tw, th, &info, dither));
        const NMap m = PartMapping(0.5, zoom, tw, th);
        bool wrapWouldSeam = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int64_t u = m.u0 + x * m.dudx + y * m.dudy, v = m.v0 + x * m.dvdx + y * m.dvdy;
                // Division cuts toward zero, so negative positions need their own branch to round
                // down: u = -1 belongs to texel -1, not 0.
                const int64_t fu = u >= 0 ? u / 65536 : -((-u + 65535) / 65536);
                const int64_t fv = v >= 0 ? v / 65536 : -((-v + 65535) / 65536);
                const uint32_t want = 0xFF000000u | uint32_t(Wrap(fv, th) * 16 + Wrap(fu, tw));
                ASSERT_EQ(At(dst, x, y).argb, want) << "zoom " << zoom << " at " << x << "," << y;
                // 32-bit wrapping would land elsewhere here.
                const int32_t u32 = int32_t(uint32_t(u));
                // Losing the upper bits moves u by 65536 texels, which is 2 columns modulo 7, so
                // the slip would be visible in this texture.
                wrapWouldSeam = wrapWouldSeam || Wrap(u32 >> 16, tw) != Wrap(fu, tw);
            }
        // At zoom 0.5 the layer reaches past the 32-bit wrap of u.
        if (zoom == 0.5) {
            EXPECT_TRUE(wrapWouldSeam);
        }
    }
}

// Atomic because the callback may run on a worker thread while the test owns the value.
std::atomic<bool> g_answer{true};
bool Answer(CCallbackInfo) { return g_answer; }

TEST(TextureFill, CancelLeavesTheLayerAsItWas)
{
    for (int threads : {0, 4}) {
        zelk::test::RunnerSettings settings;
        zelk::test::RunnerSettings::EveryReportDue();
        if (threads) zelk::test::RunnerSettings::Parallel(threads);
        else zelk::test::RunnerSettings::Serial();
        Tile32 tex, dst, before;
        Texture(tex);
        ASSERT_TRUE(dst.Resize(1024, 1024) && before.Resize(1024, 1024));
        // Sparse old pixels, painted alike into both images, let the comparison catch lost pixels
        // as well as added ones.
        for (int y = 0; y < 1024; y += 37)
            for (int x = 0; x < 1024; x += 41) {
                Put(dst, x, y, MakeBpp32(0xFF123456));
                Put(before, x, y, MakeBpp32(0xFF123456));
            }
        CFilterTextureInfo info;
        info.progress = &Answer;
        NRECT rect(0, 0, 1024, 1024);
        CDither dither;
        g_answer = false;
        EXPECT_FALSE(FilterTexture32(&dst, nullptr, nullptr, rect, nullptr, &tex, 5, 3, &info, dither));
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x) ASSERT_EQ(At(dst, x, y).argb, At(before, x, y).argb);
        g_answer = true;
        // The same layer must still accept a complete fill after the cancelled one.
        EXPECT_TRUE(FilterTexture32(&dst, nullptr, nullptr, rect, nullptr, &tex, 5, 3, &info, dither));
        for (int y = 0; y < 1024; y += 7)
            for (int x = 0; x < 1024; x += 5) {
                const TBpp32 want = Expected(x, y, 0, 0);
                // Under a transparent texel the layer keeps either an old painted pixel or an
                // empty one, so those places are left out.
                if (want.a) {
                    ASSERT_EQ(At(dst, x, y).argb, want.argb) << x << "," << y;
                }
            }
    }
}

TEST(TextureFill, RefusesBadSettingsAndLeavesTheLayer)
{
    Tile32 tex, dst;
    Texture(tex);
    Tile8 dst8;
    ASSERT_TRUE(dst.Resize(64, 64) && dst8.Resize(64, 64));
    NRECT rect(0, 0, 64, 64);
    CDither dither;
    const double nan = std::nan("");
    // Zero, negative and NaN zooms, then a NaN angle. The last zoom is positive, but its
    // reciprocal 1e300 is far too large for a 64-bit fixed-point step.
    struct Case { double zoom, angle; } cases[] = {{0, 0}, {-1, 0}, {nan, 0}, {1, nan}, {1e-300, 0}};
    for (const Case& c : cases) {
        CFilterTextureInfo info;
        info.zoom = c.zoom;
        info.angle = c.angle;
        EXPECT_FALSE(FilterTexture32(&dst, nullptr, nullptr, rect, nullptr, &tex, 5, 3, &info, dither));
    }
    CFilterTextureInfo info;
    // Exactly one destination is required: two are refused here, and none in the next call.
    EXPECT_FALSE(FilterTexture32(&dst, &dst8, nullptr, rect, nullptr, &tex, 5, 3, &info, dither));
    EXPECT_FALSE(FilterTexture32(nullptr, nullptr, nullptr, rect, nullptr, &tex, 5, 3, &info, dither));
    // Neither layer was painted before, so a count of 0 shows that the refused calls allocated
    // nothing.
    EXPECT_EQ(dst.AllocatedTiles(), 0);
    EXPECT_EQ(dst8.AllocatedTiles(), 0);
}

TEST(TextureFill, EightAndOneBitTexturesInkBlack)
{
    // Coverage texels 0, 255 and 128 (8 bit) and 0, 1 (1 bit), opacity 255 into 8 bit.
    Tile8 tex8, dst;
    ASSERT_TRUE(tex8.Resize(3, 1));
    Put(tex8, 1, 0, TBpp8{255});
    Put(tex8, 2, 0, TBpp8{128});
    Tile1 tex1;
    ASSERT_TRUE(tex1.Resize(2, 1));
    Put(tex1, 1, 0, TBpp1{1});
    CDither dither;
    for (int which = 0; which < 2; ++which) {
        ASSERT_TRUE(dst.Resize(60, 4));
        // Resets the layer between the rounds, so that the second texture does not blend over the
        // first one's result.
        dst.Fill(TBpp8{10});
        CFilterTextureInfo info;
        NRECT rect(0, 0, 60, 4);
        if (which == 0)
            ASSERT_TRUE(FilterTexture8(nullptr, &dst, nullptr, rect, nullptr, &tex8, 3, 1, &info, dither));
        else
            ASSERT_TRUE(FilterTexture1(nullptr, &dst, nullptr, rect, nullptr, &tex1, 2, 1, &info, dither));
        for (int x = 0; x < 60; ++x) {
            // Texel floor(x + tw / 2) mod tw.
            const int tw = which == 0 ? 3 : 2;
            // Halving as a double matters for the odd width: at x = 0, 1.5 gives texel 1.
            const int t = Wrap(int64_t(std::floor(x + tw / 2.0)), tw);
            unsigned want = 10;
            if (which == 0 && t == 1) want = 255;
            // The coverage acts as the weight of full ink: (32640 + 1270) / 255 = 132.
            if (which == 0 && t == 2) want = (255 * 128 + 10 * 127) / 255;
            if (which == 1 && t == 1) want = 255;
            ASSERT_EQ(At(dst, x, 0).v, want) << which << ": " << x;
        }
    }
}

} // namespace
