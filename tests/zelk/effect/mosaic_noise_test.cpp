/*
 * Compares the mosaic and noise filters, pixel by pixel, with slow models built here from the
 * filters' rules. For mosaic, BlockPixels gathers a block's source pixels and Average reduces them
 * to the expected colour. For noise, ReplayNoise seeds the global generator and repeats the draws
 * one pixel after another in row order, so a filter must agree both in its pixels and in how far
 * it moves the generator on. The generator and the noise seed are global state shared by the noise
 * tests, which count on a FilterNoise call starting again from the seed by itself.
 */
#include "zelk/effect/mosaic_noise.h"

#include "zelk/core/random.h"

#include "tests/zelk/effect/effect_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

// Tells colour pixels, which have a, r, g and b, from single-channel ones, which have just v, so
// that the helpers can choose the member access at compile time.
template <class P>
constexpr bool kColour = sizeof(P) >= 4;

// The block average worked out from the definition: alpha-weighted for colour, the
// plain truncated mean for one channel.
template <class P>
P Average(const std::vector<P>& px)
{
    P out{};
    if (px.empty()) return out;
    if constexpr (kColour<P>) {
        // One product of 16-bit channels can be 65535 * 65535 = 4294836225, so two of them would
        // already overflow a 32-bit sum.
        uint64_t sa = 0, sr = 0, sg = 0, sb = 0;
        for (const P& p : px) {
            sa += p.a;
            sr += uint64_t(p.r) * p.a;
            sg += uint64_t(p.g) * p.a;
            sb += uint64_t(p.b) * p.a;
        }
        // With no alpha in the block the colour divisions below would divide by zero.
        if (sa == 0) return out;
        using C = decltype(out.a);
        // Colour is divided by the alpha sum and alpha by the pixel count. One opaque pixel of red
        // 255 among three transparent ones gives red 255 * 255 / 255 = 255 and alpha 255 / 4 = 63.
        out.r = C(sr / sa);
        out.g = C(sg / sa);
        out.b = C(sb / sa);
        out.a = C(sa / px.size());
    } else {
        uint64_t s = 0;
        for (const P& p : px) s += p.v;
        out.v = decltype(out.v)(s / px.size());
    }
    return out;
}

// Collects the part of the block at (bx, by) that lies inside the image. A block over an edge
// gives fewer than bw * bh pixels and one wholly outside gives an empty list, so Average divides
// by the real count.
template <class T>
std::vector<TTilePixel<T>> BlockPixels(const CImageTile<T>& img, int bx, int by, int bw, int bh)
{
    std::vector<TTilePixel<T>> px;
    for (int y = std::max(by, 0); y < std::min(by + bh, img.Height()); ++y)
        for (int x = std::max(bx, 0); x < std::min(bx + bw, img.Width()); ++x) px.push_back(At(img, x, y));
    return px;
}

CFilterInfo Info(NRECT r)
{
    CFilterInfo info;
    info.rect = r;
    return info;
}

// ---- mosaic ----

template <class T>
void CheckBlocksAroundSmallRect()
{
    CImageTile<T> src, dst;
    FillPattern(src, 16, 16, 3);
    ASSERT_TRUE(dst.Copy(src));
    // The rect covers columns and rows 5 and 6. Blocks are aligned to the image's origin and not
    // to the rect, so the block it touches starts at 5 / 4 * 4 = 4.
    CFilterInfo info = Info(NRECT(5, 5, 2, 2));
    ASSERT_TRUE(FilterMosaic(&info, src, dst, 4, 4, 1));
    // Blocks at (4, 4), (8, 4), (4, 8), (8, 8): the one block touching rect and the
    // extra column and row after it.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 4 && x < 12 && y >= 4 && y < 12;
            const auto expected = inside ? Average(BlockPixels(src, x / 4 * 4, y / 4 * 4, 4, 4)) : At(src, x, y);
            EXPECT_EQ(Bits(At(dst, x, y)), Bits(expected)) << x << "," << y;
        }
}

TEST(FilterMosaic, BlocksAroundASmallRectAtEveryDepth)
{
    CheckBlocksAroundSmallRect<CImage8>();
    CheckBlocksAroundSmallRect<CImage16>();
    CheckBlocksAroundSmallRect<CImage32>();
    CheckBlocksAroundSmallRect<CImage64>();
}

TEST(FilterMosaic, TransparentPixelsLendNoColourButCountInAlpha)
{
    CImageTile<CImage32> src, dst;
    ASSERT_TRUE(src.Resize(4, 4));
    ASSERT_TRUE(dst.Resize(4, 4));
    // An opaque red pixel beside a cyan one with alpha 0. If the hidden cyan had any weight, red
    // would drop below 255 and green and blue would rise above 0.
    Put(src, 0, 0, Argb(255, 255, 0, 0));
    Put(src, 1, 0, Argb(0, 0, 255, 255));
    CFilterInfo info = Info(NRECT(0, 0, 2, 2));
    ASSERT_TRUE(FilterMosaic(&info, src, dst, 2, 2, 1));
    EXPECT_EQ(At(dst, 1, 1).argb, Argb(63, 255, 0, 0).argb); // alpha 255 / 4

    CImageTile<CImage64> src64, dst64;
    ASSERT_TRUE(src64.Resize(4, 4));
    ASSERT_TRUE(dst64.Resize(4, 4));
    Put(src64, 1, 1, Argb64(65535, 1000, 65535, 0));
    ASSERT_TRUE(FilterMosaic(&info, src64, dst64, 2, 2, 1));
    EXPECT_EQ(At(dst64, 0, 0).argb, Argb64(16383, 1000, 65535, 0).argb);
    // A block of transparent pixels only averages to 0 in every channel.
    EXPECT_EQ(At(dst64, 2, 2).argb, 0u);
}

TEST(FilterMosaic, ABlockOverTheImageEdgeAveragesOnlyWhatIsInside)
{
    CImageTile<CImage8> src, dst;
    FillPattern(src, 6, 3, 9);
    ASSERT_TRUE(dst.Copy(src));
    // The rect is one row high, yet its block is written whole: the 4 x 4 area at (4, 0) meets the
    // 6 x 3 image in columns 4 and 5 and rows 0 to 2, which makes 6 pixels.
    CFilterInfo info = Info(NRECT(4, 0, 2, 1));
    ASSERT_TRUE(FilterMosaic(&info, src, dst, 4, 4, 1));
    int sum = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 4; x < 6; ++x) sum += At(src, x, y).v;
    for (int y = 0; y < 3; ++y) {
        for (int x = 4; x < 6; ++x) EXPECT_EQ(At(dst, x, y).v, sum / 6) << x << "," << y;
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(dst, x, y).v, At(src, x, y).v) << x << "," << y;
    }
}

TEST(FilterMosaic, BlocksBelowOnePixelChangeNothing)
{
    CImageTile<CImage32> src, dst, before;
    FillPattern(src, 20, 20, 4);
    FillPattern(dst, 20, 20, 5);
    ASSERT_TRUE(before.Copy(dst));
    // Sizes of zero or less must return success and leave dst alone. dst holds another pattern
    // than src, so even a plain copy would show.
    const int sizes[][2] = {{0, 4}, {4, 0}, {0, 0}, {-3, 4}, {4, INT_MIN}};
    for (const auto& s : sizes) {
        CFilterInfo info = Info(NRECT(0, 0, 20, 20));
        EXPECT_TRUE(FilterMosaic(&info, src, dst, s[0], s[1], 1));
        EXPECT_TRUE(SamePixels(dst, before)) << s[0] << " x " << s[1];
    }
}

// The last argument selects how the mask acts. With 1 the mask is averaged over a block, which is
// then taken whole or left as source; with 0 a pixel is mixed by its own mask value.
TEST(FilterMosaic, MaskChoosesWholeBlocksOrMixesEachPixel)
{
    CImageTile<CImage32> src, dst;
    FillPattern(src, 8, 8, 6);
    CImageTile<CImage8> mask;
    ASSERT_TRUE(mask.Resize(8, 8));
    Put(mask, 5, 6, TBpp8{255}); // one pixel of the block at (4, 4): mean 255 / 16 = 15
    Put(mask, 1, 1, TBpp8{10});  // block (0, 0): mean 10 / 16 = 0
    CFilterInfo info = Info(NRECT(0, 0, 8, 8));
    info.mask = &mask;

    ASSERT_TRUE(dst.Resize(8, 8));
    ASSERT_TRUE(FilterMosaic(&info, src, dst, 4, 4, 1));
    // A mean of 15 is enough to choose the block, and its pixels then take the full average rather
    // than a mix of 15 in 255.
    const TBpp32 chosen = Average(BlockPixels(src, 4, 4, 4, 4));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool whole = x >= 4 && y >= 4;
            EXPECT_EQ(At(dst, x, y).argb, whole ? chosen.argb : At(src, x, y).argb) << x << "," << y;
        }

    // Pixel by pixel: 255 takes the average, 0 the source, 10 the exact mix.
    ASSERT_TRUE(FilterMosaic(&info, src, dst, 4, 4, 0));
    const TBpp32 a = Average(BlockPixels(src, 0, 0, 4, 4)), s = At(src, 1, 1);
    const auto mix = [](int u, int v) { return (u * 10 + v * 245) / 255; };
    EXPECT_EQ(At(dst, 1, 1).argb,
              Argb(uint8_t(mix(a.a, s.a)), uint8_t(mix(a.r, s.r)), uint8_t(mix(a.g, s.g)), uint8_t(mix(a.b, s.b)))
                  .argb);
    EXPECT_EQ(At(dst, 5, 6).argb, chosen.argb);
    // This pixel held the block average after the first call, so under mask 0 the filter has to
    // write the source back and not just skip the pixel.
    EXPECT_EQ(At(dst, 4, 6).argb, At(src, 4, 6).argb);
}

TEST(FilterMosaic, SixteenBitChannelsKeepTheirTopUnderAPartialMask)
{
    CImageTile<CImage8> mask;
    ASSERT_TRUE(mask.Resize(8, 8));
    // Mixing two full values gives (65535 * 128 + 65535 * 127) / 255 = 65535. Weights that did not
    // add up to 255 would show as a lower top.
    mask.Fill(TBpp8{128});
    CFilterInfo info = Info(NRECT(0, 0, 8, 8));
    info.mask = &mask;

    CImageTile<CImage64> src64, dst64;
    ASSERT_TRUE(src64.Resize(8, 8));
    ASSERT_TRUE(dst64.Resize(8, 8));
    for (int x = 0; x < 8; ++x) Put(src64, x, 0, Argb64(65535, 65535, 65535, 65535));
    ASSERT_TRUE(FilterMosaic(&info, src64, dst64, 1, 1, 0));
    EXPECT_EQ(At(dst64, 3, 0).argb, Argb64(65535, 65535, 65535, 65535).argb);

    CImageTile<CImage16> src16, dst16;
    ASSERT_TRUE(src16.Resize(8, 8));
    ASSERT_TRUE(dst16.Resize(8, 8));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) Put(src16, x, y, TBpp16{65535});
    Put(src16, 0, 1, TBpp16{1000});
    ASSERT_TRUE(FilterMosaic(&info, src16, dst16, 2, 2, 0));
    EXPECT_EQ(At(dst16, 4, 0).v, 65535);
    EXPECT_EQ(At(dst16, 5, 1).v, 65535);
    // Block (0, 0) averages (65535 * 3 + 1000) / 4 = 49401; mixed with 1000 at 128.
    EXPECT_EQ(At(dst16, 0, 1).v, (49401 * 128 + 1000 * 127) / 255);
    // Same average but a brighter source: this gives 57436, against 25295 for the pixel before.
    EXPECT_EQ(At(dst16, 1, 1).v, (49401 * 128 + 65535 * 127) / 255);
}

TEST(FilterMosaic, APreviewOverARectangleEqualsTheApplyThere)
{
    CImageTile<CImage32> layer, preview, copy;
    FillPattern(layer, 300, 200, 8);
    ASSERT_TRUE(preview.Copy(layer));
    ASSERT_TRUE(copy.Copy(layer));
    CFilterInfo info = Info(NRECT(37, 21, 150, 130));
    ASSERT_TRUE(FilterMosaic(&info, copy, layer, 16, 16, 1));
    ASSERT_TRUE(FilterMosaic(&info, copy, preview, 16, 16, 1));
    EXPECT_TRUE(SamePixels(layer, preview));
}

// ---- noise ----

int Offset(int r, int m) { return r % m - m / 2; }

// Weighs the noised pixel by m and the source by 255 - m, truncated. For m = 128, 200 over 100
// gives (25600 + 12700) / 255 = 150; m = 255 gives noisy back and m = 0 gives src.
template <class P>
P MixExpected(const P& noisy, const P& src, int m)
{
    const auto mix = [m](uint64_t u, uint64_t v) { return (u * uint64_t(m) + v * uint64_t(255 - m)) / 255; };
    P out = noisy;
    if constexpr (kColour<P>) {
        using C = decltype(out.a);
        out.a = C(mix(noisy.a, src.a));
        out.r = C(mix(noisy.r, src.r));
        out.g = C(mix(noisy.g, src.g));
        out.b = C(mix(noisy.b, src.b));
    } else {
        out.v = decltype(out.v)(mix(noisy.v, src.v));
    }
    return out;
}

// The noise of one pass replayed serially from the generator, row by row, as the
// filter's rules say: src noised over rect clamped to the image, written into dst.
template <class T>
void ReplayNoise(const CFilterInfo& info, const CImageTile<T>& src, CImageTile<T>& dst, double amount, int kind)
{
    using P = TTilePixel<T>;
    // Starts where a filter call starts. The order of the draws below matters, as one draw more or
    // less shifts the noise of the pixels that follow.
    NRandSeed(m_gNoiseSeed);
    const int x0 = std::max(info.rect.x, 0), y0 = std::max(info.rect.y, 0);
    const int x1 = std::min(info.rect.x + info.rect.width, dst.Width());
    const int y1 = std::min(info.rect.y + info.rect.height, dst.Height());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const P s = At(src, x, y);
            int m = 255;
            // The offsets are added to image coordinates, not to coordinates within rect.
            if (info.mask) m = At(*info.mask, x + info.maskOfsX, y + info.maskOfsY).v;
            P noisy = s;
            if constexpr (std::is_same<P, TBpp1>::value) {
                // The chance of a flip is p / 256, with p held between 1 and 128: amount 0.3 gives
                // 76, while 1.0 would give 255 and stops at 128, an even chance.
                const int p = std::clamp(int(amount * 255), 1, 128);
                // The draw comes before the mask test, so a masked-out pixel still uses one.
                if ((NRand() & 255) < p) noisy.v = uint8_t(s.v ^ 1);
                // One bit cannot be mixed, so a mask value of 128 or more takes the noised pixel
                // and a lower one leaves dst as it was.
                if (!info.mask || m >= 128) Put(dst, x, y, noisy);
                continue;
            } else if constexpr (kColour<P>) {
                // A transparent pixel is copied whatever its mask value and takes no draw, which
                // leaves that draw to the next pixel.
                if (s.a == 0) {
                    Put(dst, x, y, s);
                    continue;
                }
                // The range is at least 1 because Offset takes a remainder by it. Amount 0.4 gives
                // 102 and offsets from -51 to 50; amount 1.0 gives 255 and offsets from -127 to
                // 127.
                const int range = std::max(1, int(amount * 255));
                // Kind 0 takes three draws in the order red, green, blue. Kind 1 takes one and
                // shares it between the three channels. Another kind draws nothing and leaves the
                // pixel equal to the source.
                if (kind == 0 || kind == 1) {
                    const int dr = Offset(NRand(), range);
                    const int dg = kind == 0 ? Offset(NRand(), range) : dr;
                    const int db = kind == 0 ? Offset(NRand(), range) : dr;
                    noisy.r = uint8_t(std::clamp(s.r + dr, 0, 255));
                    noisy.g = uint8_t(std::clamp(s.g + dg, 0, 255));
                    noisy.b = uint8_t(std::clamp(s.b + db, 0, 255));
                }
            } else {
                const int full = sizeof(P) == 2 ? 65535 : 255;
                const int range = std::max(1, int(amount * full));
                noisy.v = decltype(noisy.v)(std::clamp(int(s.v) + Offset(NRand(), range), 0, full));
            }
            // Unlike the one-bit case, a mask of 0 writes the source over what dst held.
            Put(dst, x, y, m == 255 ? noisy : m == 0 ? s : MixExpected(noisy, s, m));
        }
}

template <class T>
bool Noise(CFilterInfo* info, const CImageTile<T>& src, CImageTile<T>& dst, double amount, int kind)
{
    if constexpr (std::is_same<T, CImage32>::value) return FilterNoise(info, src, dst, amount, kind);
    else return FilterNoise(info, src, dst, amount);
}

template <class T>
void CheckNoiseReplays(double amount, int kind, bool masked)
{
    CImageTile<T> src, dst, expected;
    FillPattern(src, 300, 140, 11);
    // Puts transparent pixels on diagonals, one in seven, so that the places without a draw differ
    // from row to row.
    if constexpr (std::is_same<T, CImage32>::value)
        for (int y = 0; y < 140; ++y)
            for (int x = y % 7; x < 300; x += 7) Put(src, x, y, Argb(0, 9, 9, 9));
    FillPattern(dst, 300, 140, 12);
    ASSERT_TRUE(expected.Copy(dst));
    CImageTile<CImage8> mask;
    FillPattern(mask, 290, 150, 13);
    // Makes sure that exact 0 and 255 occur in the mask; with the offset of -2 these mask rows act
    // on image rows 42 and 43.
    for (int x = 0; x < 290; x += 3) Put(mask, x, 40, TBpp8{0});
    for (int x = 0; x < 290; x += 5) Put(mask, x, 41, TBpp8{255});
    // Clamped to the image this is columns 0 to 269 and rows 10 to 139. With the offsets it reads
    // mask columns 3 to 272 and rows 8 to 137, which lie inside the 290 x 150 mask.
    CFilterInfo info = Info(NRECT(-20, 10, 290, 200));
    if (masked) {
        info.mask = &mask;
        info.maskOfsX = 3;
        info.maskOfsY = -2;
    }
    ReplayNoise(info, src, expected, amount, kind);
    // Must be read before the filter runs: it is the value after the replay's last draw, and the
    // filter has to leave the generator at that same point.
    const int next = NRand();
    ASSERT_TRUE(Noise(&info, src, dst, amount, kind));
    EXPECT_TRUE(SamePixels(dst, expected)) << "amount " << amount << " kind " << kind << " mask " << masked;
    EXPECT_EQ(NRand(), next) << "the generator moves on as far as the serial draws would";
}

TEST(FilterNoise, EveryDepthReplaysTheSerialDrawsWithAndWithoutAMask)
{
    for (bool masked : {false, true}) {
        for (int kind : {0, 1, 2}) CheckNoiseReplays<CImage32>(0.4, kind, masked);
        CheckNoiseReplays<CImage32>(1.0, 0, masked);
        CheckNoiseReplays<CImage16>(0.3, 0, masked);
        CheckNoiseReplays<CImage16>(1.0, 0, masked);
        CheckNoiseReplays<CImage8>(1.0, 0, masked);
        CheckNoiseReplays<CImage8>(0.02, 0, masked);
        CheckNoiseReplays<CImage1>(0.3, 0, masked);
    }
}

TEST(FilterNoise, InPlaceEqualsTheTwoImageForm)
{
    CImageTile<CImage32> a, b, copy;
    FillPattern(a, 200, 150, 21);
    ASSERT_TRUE(b.Copy(a));
    ASSERT_TRUE(copy.Copy(a));
    CFilterInfo info = Info(NRECT(5, 7, 180, 130));
    ASSERT_TRUE(FilterNoise(&info, a, 0.5, 0));
    ASSERT_TRUE(FilterNoise(&info, copy, b, 0.5, 0));
    EXPECT_TRUE(SamePixels(a, b));

    CImageTile<CImage1> c, d, copy1;
    FillPattern(c, 200, 150, 22);
    ASSERT_TRUE(d.Copy(c));
    ASSERT_TRUE(copy1.Copy(c));
    ASSERT_TRUE(FilterNoise(&info, c, 0.5));
    ASSERT_TRUE(FilterNoise(&info, copy1, d, 0.5));
    EXPECT_TRUE(SamePixels(c, d));
}

TEST(FilterNoise, AmountZeroChangesNothingButStillDraws)
{
    CImageTile<CImage32> img32, before32;
    FillPattern(img32, 130, 20, 31);
    ASSERT_TRUE(before32.Copy(img32));
    CImageTile<CImage16> img16, before16;
    FillPattern(img16, 130, 20, 32);
    ASSERT_TRUE(before16.Copy(img16));
    CImageTile<CImage8> img8, before8;
    FillPattern(img8, 130, 20, 33);
    ASSERT_TRUE(before8.Copy(img8));
    CFilterInfo info = Info(NRECT(0, 0, 130, 20));
    // Amount 0 still gives a range of 1, and r % 1 - 1 / 2 is 0, so draws are spent without moving
    // a value.
    ASSERT_TRUE(FilterNoise(&info, img32, 0.0, 1));
    EXPECT_TRUE(SamePixels(img32, before32));
    ASSERT_TRUE(FilterNoise(&info, img16, 0.0));
    EXPECT_TRUE(SamePixels(img16, before16));
    ASSERT_TRUE(FilterNoise(&info, img8, 0.0));
    EXPECT_TRUE(SamePixels(img8, before8));
    // A call starts again from the seed, so just the 8-bit call counts here: its 130 * 20 = 2600
    // pixels take one draw each and the next is number 2601.
    EXPECT_EQ(NRand(), NRandAt(m_gNoiseSeed, 130 * 20 + 1));
}

TEST(FilterNoise, FullAmountOnEightBitsSpansMinus127To127)
{
    CImageTile<CImage8> img;
    ASSERT_TRUE(img.Resize(256, 256));
    // From 128, offsets of -127 to 127 reach 1 and 255 without clamping, so the extremes show the
    // offset range itself.
    img.Fill(TBpp8{128});
    CFilterInfo info = Info(NRECT(0, 0, 256, 256));
    ASSERT_TRUE(FilterNoise(&info, img, 1.0));
    int lo = 255, hi = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            lo = std::min(lo, int(At(img, x, y).v));
            hi = std::max(hi, int(At(img, x, y).v));
        }
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 255);
}

TEST(FilterNoise, OneBitFlipsNearTheRateOfItsAmount)
{
    // The rate is the clamped threshold over 256: 0.001 gives 0 and is raised to 1, 0.25 gives 63,
    // and 1.0 and 7.0 both stop at 128.
    struct Case {
        double amount;
        double rate;
    } cases[] = {{1.0, 128.0 / 256}, {0.001, 1.0 / 256}, {0.25, 63.0 / 256}, {7.0, 128.0 / 256}};
    for (const Case& c : cases) {
        CImageTile<CImage1> img;
        ASSERT_TRUE(img.Resize(512, 512));
        CFilterInfo info = Info(NRECT(0, 0, 512, 512));
        ASSERT_TRUE(FilterNoise(&info, img, c.amount));
        int set = 0;
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x) set += At(img, x, y).v & 1;
        // The standard deviation of n independent flips. At rate 1 / 2 it is 256, so the count may
        // lie 1280 away from 131072.
        const double n = 512.0 * 512.0, sd = std::sqrt(n * c.rate * (1 - c.rate));
        EXPECT_NEAR(set, n * c.rate, 5 * sd) << c.amount;
    }
}

TEST(FilterNoise, TransparentLayerStaysAndDrawsNothing)
{
    CImageTile<CImage32> img;
    ASSERT_TRUE(img.Resize(300, 200));
    for (int x = 0; x < 300; ++x) Put(img, x, 150, Argb(0, 200, 100, 50));
    CFilterInfo info = Info(NRECT(0, 0, 300, 200));
    ASSERT_TRUE(FilterNoise(&info, img, 1.0, 0));
    // These are the tiles that Put allocated along row 150; the filter must add none for the empty
    // rest.
    EXPECT_EQ(img.AllocatedTiles(), 3);
    EXPECT_EQ(At(img, 7, 150).argb, Argb(0, 200, 100, 50).argb);
    EXPECT_EQ(At(img, 7, 10).argb, 0u);
    // Number 1 is the first draw after seeding, so the call has seeded the generator and taken
    // nothing from it.
    EXPECT_EQ(NRand(), NRandAt(m_gNoiseSeed, 1));
}

TEST(FilterNoise, TheSeedFixesThePattern)
{
    CImageTile<CImage8> a, b, c;
    FillPattern(a, 100, 100, 41);
    ASSERT_TRUE(b.Copy(a));
    ASSERT_TRUE(c.Copy(a));
    CFilterInfo info = Info(NRECT(0, 0, 100, 100));
    ASSERT_TRUE(FilterNoise(&info, a, 0.5));
    NRandSeed(999); // whatever ran before does not matter
    ASSERT_TRUE(FilterNoise(&info, b, 0.5));
    EXPECT_TRUE(SamePixels(a, b));
    // Another seed must change the pattern. Setting 0 afterwards keeps 77 from reaching tests that
    // run later in the process.
    NoiseSeed(77);
    ASSERT_TRUE(FilterNoise(&info, c, 0.5));
    NoiseSeed(0);
    EXPECT_FALSE(SamePixels(a, c));
}

TEST(FilterNoise, EmptyOrOutsideRectChangesNothing)
{
    CImageTile<CImage32> img, before;
    FillPattern(img, 50, 50, 51);
    ASSERT_TRUE(before.Copy(img));
    // No width, right of the image, ending at -10 before it, a negative width, and a start where x
    // + width would pass INT_MAX, so the end cannot be formed by a plain int sum.
    const NRECT rects[] = {NRECT(0, 0, 0, 10), NRECT(60, 0, 10, 10), NRECT(-30, -30, 20, 20),
                           NRECT(10, 10, -5, 5), NRECT(INT_MAX - 5, 0, 100, 10)};
    for (const NRECT& r : rects) {
        CFilterInfo info = Info(r);
        EXPECT_TRUE(FilterNoise(&info, img, 1.0, 0));
        EXPECT_TRUE(SamePixels(img, before)) << r.x << "," << r.y << "," << r.width << "," << r.height;
    }
}

TEST(FilterNoise, APreviewOverARectangleEqualsTheApplyThere)
{
    CImageTile<CImage32> layer, preview, copy;
    FillPattern(layer, 300, 200, 61);
    ASSERT_TRUE(preview.Copy(layer));
    ASSERT_TRUE(copy.Copy(layer));
    CImageTile<CImage8> mask;
    FillPattern(mask, 300, 200, 62);
    CFilterInfo info = Info(NRECT(40, 30, 200, 150));
    info.mask = &mask;
    ASSERT_TRUE(FilterNoise(&info, layer, 0.7, 0));
    // Moves the generator away from where the first call left it, so the second can match just by
    // starting from the noise seed.
    NRandSeed(12345);
    ASSERT_TRUE(FilterNoise(&info, copy, preview, 0.7, 0));
    EXPECT_TRUE(SamePixels(layer, preview));
}

TEST(FilterNoise, SixteenBitsUnderTheMask)
{
    CImageTile<CImage16> img;
    ASSERT_TRUE(img.Resize(64, 2));
    for (int x = 0; x < 64; ++x) {
        Put(img, x, 0, TBpp16{65535});
        Put(img, x, 1, TBpp16{uint16_t(1000 + x)});
    }
    CImageTile<CImage8> mask;
    ASSERT_TRUE(mask.Resize(64, 2));
    for (int x = 0; x < 64; ++x) Put(mask, x, 0, TBpp8{128}); // row 1 stays 0
    CFilterInfo info = Info(NRECT(0, 0, 64, 2));
    info.mask = &mask;
    // With amount 0 the noised value equals the source, so the mix at 128 has 65535 on both sides
    // and must give it back.
    ASSERT_TRUE(FilterNoise(&info, img, 0.0));
    for (int x = 0; x < 64; ++x) EXPECT_EQ(At(img, x, 0).v, 65535) << "a partial mask keeps the top";
    ASSERT_TRUE(FilterNoise(&info, img, 1.0));
    for (int x = 0; x < 64; ++x) EXPECT_EQ(At(img, x, 1).v, 1000 + x) << "mask 0 keeps the pixel exactly";
}

} // namespace
