// Gaussian and box blur: the weight table, the separable Gaussian of an impulse
// worked out by hand, alpha-weighted colour, the selection and the rectangle, and
// the radius rule between Gaussian and box.
#include "zelk/filter/gauss_blur.h"

#include "zelk/filter/filter_info.h"
#include "tests/zelk/filter/filter_test_util.h"

#include <gtest/gtest.h>

#include "zelk/core/libzelk_sys.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace zelk::test {
namespace {

// Checks the Gaussian and box blurs against integers worked out in the tests, against a second run
// by another route, or against the untouched source. The usual path is to size an image, fill it
// through Put, describe the area in a CFilterInfo (Whole sets just its rectangle) and blur in
// place; the rectangle forms write to a separate destination instead. Noise and Same serve the
// later comparisons: equal seeds give equal inputs, so a difference can only come from the blur.
// Comparisons are mostly exact, which makes the order of the passes, across then down, and the
// truncation after each part of the expected result. The multithread switch is shared state, and
// GaussBlurThreads turns it back on after each of its tests.
CFilterInfo Whole(int w, int h)
{
    CFilterInfo info;
    info.rect = NRECT(0, 0, w, h);
    return info;
}

TEST(GaussBlur, WeightsFollowTheGaussianTimes64Truncated)
{
    int n = 0;
    const std::vector<int> w = GaussTable(1.0, n);
    ASSERT_EQ(n, 3);
    // Entry j is 64 * exp(-j * j / (2 * sigma * sigma)) cut to an integer: 38.8 gives 38, 8.66
    // gives 8 and 0.71 gives 0. The table holds one side and the centre, so n = 3 means four
    // entries, and the last may be 0.
    EXPECT_EQ(w, (std::vector<int>{64, 38, 8, 0}));
    GaussTable(2.5, n);
    // The reach is three sigmas rounded down: 7.5 gives 7.
    EXPECT_EQ(n, 7);
}

// One 8-bit impulse of 255 with sigma 1, all taps inside: across, 255 * w / 156
// truncated; down, that times w / 156 truncated.
TEST(GaussBlur, AnImpulseSpreadsByTheSeparableKernel)
{
    CImageTile<CImage8> img;
    ASSERT_TRUE(img.Resize(21, 21));
    Put(img, 10, 10, TBpp8{255});
    CFilterInfo info = Whole(21, 21);
    GaussBlur(&info, img, 1.0);
    const int w[] = {64, 38, 8, 0};
    const int sum = 64 + 2 * 38 + 2 * 8;
    // One step past the reach of 3, so the ring at distance 4 is also checked to stay 0. The
    // farthest pixel tested, 6 or 14, has its taps between 3 and 17, inside the image, so the
    // divisor is the full 156 everywhere.
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            // The truncation has to happen here, before the second pass multiplies. At the centre
            // 255 * 64 / 156 gives 104, and 104 * 64 / 156 then gives 42.
            const int across = std::abs(dx) <= 3 ? 255 * w[std::abs(dx)] / sum : 0;
            const int want = std::abs(dy) <= 3 ? across * w[std::abs(dy)] / sum : 0;
            EXPECT_EQ(Get(img, 10 + dx, 10 + dy).v, want) << dx << "," << dy;
        }
}

TEST(GaussBlur, TransparentPixelsAddNoColourAndAlphaAveragesPlainly)
{
    for (double radius : {2.0, 12.0}) {
        CImageTile<CImage32> img;
        ASSERT_TRUE(img.Resize(64, 8));
        for (int y = 0; y < 8; ++y)
            for (int x = 32; x < 64; ++x) Put(img, x, y, MakeBpp32(0xffff0000u));
        CFilterInfo info = Whole(64, 8);
        GaussBlurBox(&info, img, radius);
        bool ramp = false;
        for (int x = 0; x < 64; ++x) {
            const TBpp32 p = Get(img, x, 4);
            // At alpha 0 there is no colour to compare; such pixels lie beyond the reach of the
            // red half or have an alpha that truncated to 0.
            if (p.a == 0) continue;
            // Colour is weighted by alpha, so the edge fades in alpha alone and stays pure red. A
            // plain average with the transparent black half would darken the red as well.
            EXPECT_EQ(p.argb & 0xffffffu, 0xff0000u) << radius << " x " << x;
            ramp = ramp || (p.a > 0 && p.a < 255);
        }
        EXPECT_TRUE(ramp) << radius;
        // At radius 2 the kernel reaches 6 pixels, so pixel 63 sees only opaque ones and the taps
        // past the border must not lower its alpha. At radius 12 the three boxes reach 36 pixels,
        // back to x = 27 in the transparent half, so full alpha is not expected.
        if (radius < 8) {
            EXPECT_EQ(Get(img, 63, 4).a, 255) << radius;
        }
    }
}

// Outside the rectangle, and where the selection is 0, nothing changes; a fully
// selected pixel takes the blur whole.
TEST(GaussBlur, TheSelectionAndTheRectangleLimitTheBlur)
{
    CImageTile<CImage8> img, plain, mask;
    ASSERT_TRUE(img.Resize(40, 40) && plain.Resize(40, 40) && mask.Resize(40, 40));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const TBpp8 v{uint8_t((x * 37 + y * 11) & 255)};
            Put(img, x, y, v);
            Put(plain, x, y, v);
            Put(mask, x, y, TBpp8{uint8_t(x < 20 ? 255 : 0)});
        }
    CFilterInfo all = Whole(40, 40);
    // The unmasked blur is the reference for the selected half.
    GaussBlur(&all, plain, 1.5);

    CFilterInfo info = Whole(40, 40);
    info.mask = &mask;
    GaussBlur(&info, img, 1.5);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint8_t before = uint8_t((x * 37 + y * 11) & 255);
            // The mask limits what is written, not what is read: pixels just left of x = 20 must
            // equal the unmasked blur, which also took in their unselected neighbours on the
            // right.
            ASSERT_EQ(Get(img, x, y).v, x < 20 ? Get(plain, x, y).v : before) << x << "," << y;
        }

    CImageTile<CImage8> part;
    ASSERT_TRUE(part.Resize(40, 40));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) Put(part, x, y, TBpp8{uint8_t((x * 37 + y * 11) & 255)});
    CFilterInfo box = Whole(40, 40);
    // Sticks out of the image on the left and at the bottom. Clipped, it covers x 0 to 14 and y 10
    // to 39, which is why the loop below expects x >= 15 or y < 10 to be unchanged.
    box.rect = NRECT(-5, 10, 20, 100);
    GaussBlurBox(&box, part, 3.0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (x >= 15 || y < 10) {
                ASSERT_EQ(Get(part, x, y).v, uint8_t((x * 37 + y * 11) & 255)) << x << "," << y;
            }
}

TEST(GaussBlur, RadiiUpToEightAreGaussianAndAboveThatBoxes)
{
    auto blurred = [](double radius, bool box) {
        CImageTile<CImage16> img;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and would not compile
        // in a lambda that returns a vector.
        EXPECT_TRUE(img.Resize(90, 3));
        for (int x = 45; x < 90; ++x)
            for (int y = 0; y < 3; ++y) Put(img, x, y, TBpp16{60000});
        CFilterInfo info = Whole(90, 3);
        if (box) GaussBlurBox(&info, img, radius);
        else GaussBlur(&info, img, radius);
        std::vector<int> row;
        // The three rows are alike, so the pass down has to leave each column's value alone even
        // though the image is far lower than the kernel; the row read shows just the horizontal
        // step.
        for (int x = 0; x < 90; ++x) row.push_back(Get(img, x, 1).v);
        return row;
    };
    // The change of method lies at 9.0 itself: 8.99 still gives the Gaussian's integers, 9.0 no
    // longer does.
    EXPECT_EQ(blurred(8.99, true), blurred(8.99, false));
    EXPECT_NE(blurred(9.0, true), blurred(9.0, false));
    // Three boxes of half width 9 reach 27 pixels: beyond that the step is untouched.
    const std::vector<int> box = blurred(9.0, true);
    EXPECT_EQ(box[45 - 28], 0);
    EXPECT_EQ(box[45 + 27], 60000);
    EXPECT_GT(box[44], 0);
    EXPECT_LT(box[45], 60000);
}

TEST(GaussBlur, TheSmallestRadiiUseTheirOwnWeights)
{
    int n = 0;
    EXPECT_EQ(GaussTable(0.5, n), (std::vector<int>{64, 8}));
    EXPECT_EQ(n, 1);
    const std::unique_ptr<int[]> w = CGaussBlurMisc32::CreateGaussTable(8.99, n);
    ASSERT_TRUE(w);
    EXPECT_EQ(n, 26);
    EXPECT_EQ(w[0], 64);
    // Radius 0.2: the single weight 64; alpha-0 pixels lose their colour in lines
    // that hold anything else.
    CImageTile<CImage32> img;
    ASSERT_TRUE(img.Resize(8, 2));
    Put(img, 1, 0, MakeBpp32(0x00ffffffu));
    Put(img, 2, 0, MakeBpp32(0x80336699u));
    // Keeps column 1 from being all 0 once the pass across has cleared pixel (1, 0). A column of
    // zeros is not written back, and the image would then keep the old 0x00ffffff there.
    Put(img, 1, 1, MakeBpp32(0xff000001u));
    CFilterInfo info = Whole(8, 2);
    ASSERT_TRUE(GaussBlurBox(&info, img, 0.2));
    EXPECT_EQ(Get(img, 1, 0).argb, 0u);
    // With one weight each channel is multiplied and divided by the same number, so a half
    // transparent pixel comes back bit for bit.
    EXPECT_EQ(Get(img, 2, 0).argb, 0x80336699u);
}

// A flat colour divides back exactly under both methods, and stays flat tiles; an
// all-zero image stays without tiles.
TEST(GaussBlur, FlatAndEmptyImagesStayAsTheyAre)
{
    for (double radius : {0.5, 3.0, 8.99, 9.0, 25.0}) {
        CImageTile<CImage32> c32;
        CImageTile<CImage64> c64;
        CImageTile<CImage8> m8;
        ASSERT_TRUE(c32.Resize(300, 200) && c64.Resize(300, 200) && m8.Resize(300, 200));
        c32.Fill(MakeBpp32(0xff336699u));
        c64.Fill(MakeBpp64(0xffff123456789abcull));
        CFilterInfo info = Whole(300, 200);
        ASSERT_TRUE(GaussBlurBox(&info, c32, radius));
        ASSERT_TRUE(GaussBlurBox(&info, c64, radius));
        ASSERT_TRUE(GaussBlurBox(&info, m8, radius));
        // Equal pixel values are not enough here: the count shows that the blur did not turn flat
        // tiles into allocated ones.
        EXPECT_EQ(c32.AllocatedTiles(), 0) << radius;
        EXPECT_EQ(c64.AllocatedTiles(), 0) << radius;
        EXPECT_EQ(m8.AllocatedTiles(), 0) << radius;
        EXPECT_EQ(Get(c32, 150, 100).argb, 0xff336699u) << radius;
        EXPECT_EQ(Get(c64, 0, 199).argb, 0xffff123456789abcull) << radius;
        // A flat colour in a pixel tile divides back exactly too.
        Put(c32, 10, 10, MakeBpp32(0xff336699u));
        ASSERT_TRUE(GaussBlurBox(&info, c32, radius));
        for (int x = 0; x < 128; x += 9) EXPECT_EQ(Get(c32, x, 10).argb, 0xff336699u) << radius;
    }
}

TEST(GaussBlur, UnusableRadiiChangeNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN needs its own case because every ordered comparison with it is false, so a check such as
    // radius <= 0 lets it through.
    for (double radius : {0.0, -1.0, nan, std::numeric_limits<double>::infinity()}) {
        CImageTile<CImage8> img;
        ASSERT_TRUE(img.Resize(20, 20));
        Put(img, 5, 5, TBpp8{200});
        CFilterInfo info = Whole(20, 20);
        EXPECT_FALSE(GaussBlurBox(&info, img, radius));
        EXPECT_FALSE(GaussBlur(&info, img, radius));
        EXPECT_EQ(Get(img, 5, 5).v, 200);
        // The neighbour is where a blur would show first; the centre alone could miss a partial
        // run.
        EXPECT_EQ(Get(img, 6, 5).v, 0);
    }
}

// At mask 128 two opaque deep pixels blend to an opaque one.
TEST(GaussBlur, AHalfSelectionKeepsADeepOpaqueLayerOpaque)
{
    CImageTile<CImage64> img;
    CImageTile<CImage8> mask;
    ASSERT_TRUE(img.Resize(60, 60) && mask.Resize(60, 60));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            Put(img, x, y, MakeBpp64(x < 30 ? 0xffff000000000000ull : 0xffffffffffffffffull));
            Put(mask, x, y, TBpp8{128});
        }
    for (double radius : {2.0, 12.0}) {
        CFilterInfo info;
        info.Set(img, 0, 0, mask, nullptr);
        ASSERT_TRUE(GaussBlurBox(&info, img, radius));
        for (int y = 0; y < 60; y += 7)
            for (int x = 0; x < 60; ++x) ASSERT_EQ(Get(img, x, y).a, 65535) << radius << " " << x << "," << y;
        // Shows that white has crossed the edge at x = 30. Without this the alpha check would also
        // pass on an image that was never blurred.
        EXPECT_GT(Get(img, 29, 30).r, 0) << radius;
    }
}

// Fills an image with repeatable noise; the seed is taken by value, so two calls with the same
// seed and size write the same pixels. It returns void because ASSERT_TRUE can be used only in
// such functions.
template <class T>
void Noise(CImageTile<T>& img, int w, int h, uint32_t seed)
{
    ASSERT_TRUE(img.Resize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence is the same on
            // every platform. The narrow types take the top bits, since the low bits of such a
            // generator repeat after short periods.
            seed = seed * 1664525u + 1013904223u;
            typename CImageTile<T>::PixelType p;
            if constexpr (sizeof(p) == 1) p.v = uint8_t(seed >> 24);
            else if constexpr (sizeof(p) == 2) p.v = uint16_t(seed >> 16);
            else if constexpr (sizeof(p) == 4) p.argb = (x / 40 + y / 50) % 3 == 0 ? 0 : seed;
            else p.argb = (uint64_t(seed) << 32) | (seed * 2654435761u);
            if (x > w / 2 && y > h / 2) continue; // an empty quarter: absent tiles and zero lines
            Put(img, x, y, p);
        }
}

// Compares sizes and pixel values only. Two images that store the same pixels in different tiles
// count as equal, so tests that care about storage compare AllocatedTiles as well.
template <class T>
bool Same(CImageTile<T>& a, CImageTile<T>& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!(Get(a, x, y) == Get(b, x, y))) return false;
    return true;
}

template <class T>
class GaussBlurThreads : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves the test between switching threads off and on, so later
    // tests do not inherit the serial setting.
    void TearDown() override { NSetMultiThread(true); }
};
using BlurTypes = ::testing::Types<CImage8, CImage16, CImage32, CImage64>;
TYPED_TEST_SUITE(GaussBlurThreads, BlurTypes);

// Wide passes on the pool give the serial result bit for bit, with and without a
// selection, for both methods and the direct box passes.
TYPED_TEST(GaussBlurThreads, ParallelPassesEqualSerialOnes)
{
    constexpr int w = 700, h = 600;
    CImageTile<CImage8> mask;
    ASSERT_TRUE(mask.Resize(w, h));
    // The pattern runs through all mask values from 0 to 255, so unselected, partly selected and
    // fully selected pixels all occur.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Put(mask, x, y, TBpp8{uint8_t((x + 2 * y) % 256)});
    for (double radius : {2.5, 12.0})
        for (bool masked : {false, true}) {
            CImageTile<TypeParam> serial, parallel;
            Noise(serial, w, h, 7);
            Noise(parallel, w, h, 7);
            CFilterInfo info;
            info.Set(serial, nullptr);
            // Starts and ends away from the image border, so the passes work on a part whose edges
            // differ from those of the image.
            info.rect = NRECT(5, 3, w - 20, h - 9);
            if (masked) info.mask = &mask;
            NSetMultiThread(false);
            ASSERT_TRUE(GaussBlurBox(&info, serial, radius));
            NSetMultiThread(true);
            ASSERT_TRUE(GaussBlurBox(&info, parallel, radius));
            EXPECT_TRUE(Same(serial, parallel)) << radius << " masked " << masked;
            EXPECT_EQ(serial.AllocatedTiles(), parallel.AllocatedTiles());
        }
    CImageTile<TypeParam> src1, src2, dst1, dst2;
    Noise(src1, w, h, 9);
    Noise(src2, w, h, 9);
    ASSERT_TRUE(dst1.Resize(w, h) && dst2.Resize(w, h));
    CFilterInfo info = Whole(w, h);
    ASSERT_TRUE(TGaussBlurMisc<TypeParam>::BoxFilterY(&info, dst1, src1, 15, 1));
    ASSERT_TRUE(TGaussBlurMisc<TypeParam>::BoxFilterY_MT(&info, dst2, src2, 15, 1));
    EXPECT_TRUE(Same(dst1, dst2));
    // The sources are compared with each other, not with their first content: the two forms must
    // leave them in the same state, whatever that is.
    EXPECT_TRUE(Same(src1, src2));
}

// The plain-image forms give the tiled result.
TEST(GaussBlur, PlainImagesBlurAsTiledOnes)
{
    for (double radius : {1.5, 10.0}) {
        CImageTile<CImage8> tiled;
        Noise(tiled, 150, 90, 3);
        CImage8 plain;
        // Must come before the blur, which works in place; both images then start from the same
        // pixels.
        ASSERT_TRUE(tiled.Export(&plain));
        CFilterInfo info = Whole(150, 90);
        ASSERT_TRUE(GaussBlurBox(&info, tiled, radius));
        ASSERT_TRUE(GaussBlurBox(&info, plain, radius));
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 150; ++x) ASSERT_EQ(plain.PixelAddress(x, y)->v, Get(tiled, x, y).v) << radius;
    }
    CImage16 plain16;
    CImageTile<CImage16> tiled16;
    Noise(tiled16, 64, 64, 5);
    ASSERT_TRUE(tiled16.Export(&plain16));
    CFilterInfo info = Whole(64, 64);
    ASSERT_TRUE(GaussBlur(&info, tiled16, 2.0));
    ASSERT_TRUE(GaussBlur(&info, plain16, 2.0));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(plain16.PixelAddress(x, y)->v, Get(tiled16, x, y).v);
}

// A rectangle far enough from the border blurs as the whole image does there, and
// lands at the given place; a 32-bit source blurs into 64 bits as its copy does.
TEST(GaussBlur, RectangleFormsBlurThePartAndPlaceIt)
{
    for (double radius : {2.0, 10.0}) {
        CImageTile<CImage32> src, whole, dst;
        Noise(src, 300, 260, 11);
        Noise(whole, 300, 260, 11);
        ASSERT_TRUE(dst.Resize(200, 200));
        CFilterInfo info = Whole(300, 260);
        ASSERT_TRUE(GaussBlurBox(&info, whole, radius));
        // Leaves at least 90 source pixels on every side, more than the reach of 6 at radius 2 or
        // 30 at radius 10. To match the whole image, the pixels at its edge must take in source
        // pixels from outside the part.
        const NRECT part(100, 90, 60, 50);
        ASSERT_TRUE(GaussBlurBox(dst, 7, 9, src, &part, radius));
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x)
                ASSERT_EQ(Get(dst, 7 + x, 9 + y).argb, Get(whole, part.x + x, part.y + y).argb) << radius;
        EXPECT_EQ(Get(dst, 6, 9).argb, 0u);

        CImageTile<CImage64> wide, dst64a, dst64b;
        ASSERT_TRUE(wide.Resize(300, 260) && dst64a.Resize(200, 200) && dst64b.Resize(200, 200));
        // Filled again from the same seed, so this half does not rely on the call above having
        // left the source alone.
        Noise(src, 300, 260, 11);
        for (int y = 0; y < 260; ++y)
            for (int x = 0; x < 300; ++x) {
                // The 32-bit source reaches 64 bits through the copy blit, channels << 8.
                const TBpp32 c = Get(src, x, y);
                TBpp64 p;
                // Full alpha 0xff becomes 0xff00, not 0xffff, so an opaque source pixel is not
                // quite opaque in 64 bits; scaling by 257 here would break the comparison.
                p.a = uint16_t(c.a << 8);
                p.r = uint16_t(c.r << 8);
                p.g = uint16_t(c.g << 8);
                p.b = uint16_t(c.b << 8);
                Put(wide, x, y, p);
            }
        ASSERT_TRUE(GaussBlurBox(dst64a, 7, 9, src, &part, radius));
        ASSERT_TRUE(GaussBlurBox(dst64b, 7, 9, wide, &part, radius));
        EXPECT_TRUE(Same(dst64a, dst64b)) << radius;
    }
}

// The Gaussian of colour pixels by the formula, tap by tap, in a rectangle that
// cuts the kernel on every side: across, then down, each truncating.
TEST(GaussBlur, CutKernelsRenormaliseOverTheTapsInsideTheRectangle)
{
    constexpr int W = 40, H = 30;
    const NRECT rect(3, 2, 30, 25);
    for (double sigma : {1.7, 4.0}) {
        int n = 0;
        const std::vector<int> w = GaussTable(sigma, n);
        std::vector<TBpp32> px(size_t(W) * H);
        uint32_t seed = 99;
        CImageTile<CImage32> img;
        ASSERT_TRUE(img.Resize(W, H));
        for (int i = 0; i < W * H; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // Forces alpha to at least 1. Every weighted alpha sum is then above 0, in both
            // passes, and each pixel goes through the divisions below.
            px[size_t(i)] = MakeBpp32(seed | 0x01000000u);
            Put(img, i % W, i / W, px[size_t(i)]);
        }
        auto pass = [&](std::vector<TBpp32>& v, bool down) {
            // Starts as a copy so that pixels outside the rectangle pass through unchanged, while
            // the taps go on reading v, which holds no results of this pass yet.
            std::vector<TBpp32> out = v;
            for (int y = rect.y; y < rect.y + rect.height; ++y)
                for (int x = rect.x; x < rect.x + rect.width; ++x) {
                    uint64_t sw = 0, sa = 0, sr = 0, sg = 0, sb = 0;
                    for (int j = -n; j <= n; ++j) {
                        const int qx = down ? x : x + j, qy = down ? y + j : y;
                        // A tap outside the rectangle adds nothing to the weight sum either, so
                        // the divisor shrinks with the kernel and the edge does not darken.
                        if (qx < rect.x || qx >= rect.x + rect.width || qy < rect.y || qy >= rect.y + rect.height)
                            continue;
                        const TBpp32 s = v[size_t(qy) * W + size_t(qx)];
                        const uint64_t wt = uint64_t(w[size_t(std::abs(j))]), aw = s.a * wt;
                        sw += wt;
                        sa += aw;
                        sr += s.r * aw;
                        sg += s.g * aw;
                        sb += s.b * aw;
                    }
                    TBpp32 o = MakeBpp32(0);
                    if (sa) {
                        // Alpha is divided by the weights, colour by the weighted alpha. Two taps
                        // of weight 64, one with alpha 255 and red 200, one with alpha 0, give
                        // alpha 16320 / 128 = 127 and red still 200.
                        o.a = uint8_t(sa / sw);
                        o.r = uint8_t(sr / sa);
                        o.g = uint8_t(sg / sa);
                        o.b = uint8_t(sb / sa);
                    }
                    out[size_t(y) * W + size_t(x)] = o;
                }
            v = out;
        };
        pass(px, false);
        pass(px, true);
        CFilterInfo info = Whole(W, H);
        info.rect = rect;
        ASSERT_TRUE(GaussBlur(&info, img, sigma));
        // Runs over the whole image, so the pixels outside the rectangle are checked to be
        // unchanged too.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(Get(img, x, y).argb, px[size_t(y) * W + size_t(x)].argb) << sigma << " " << x << "," << y;
    }
}

} // namespace
} // namespace zelk::test
