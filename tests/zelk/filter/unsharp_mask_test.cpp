// Unsharp mask: against ImageMagick's blur with the same kernel and its own
// unsharp, the truncation toward zero worked by hand, alpha and the selection, and
// a cancel that leaves the layer as it was.
#include "zelk/filter/unsharp_mask.h"

#include "zelk/filter/filter_info.h"
#include "zelk/filter/gauss_blur.h"
#include "tests/zelk/filter/cancel_util.h"
#include "tests/zelk/filter/filter_test_util.h"
#include "tests/zelk/filter/magick_util.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace zelk::test {
namespace {

constexpr double SIGMA = 2.0;

using UnsharpMagick = MagickParamTest<int>;

// The layer sharpened over all of it.
void Sharpened(const NRgbImage& in, int amount, CImageTile<CImage32>& ours)
{
    Load(ours, in);
    CFilterInfo info;
    info.Set(ours, nullptr);
    ASSERT_TRUE(FilterUnsharpMask(&info, ours, SIGMA, amount));
}

// ours - theirs in (-1, 2a + 1]: our blur lies up to 2 below the exact one, which
// the amount a multiplies, and the step truncates toward zero (down by less than 1
// where the layer lies above its blur).
TEST_P(UnsharpMagick, TheKernelsBlurComposedByTheProgramAgrees)
{
    const int amount = GetParam();
    const double a = amount / 100.0;
    int n = 0;
    const std::vector<int> w = GaussTable(SIGMA, n);
    char compose[128];
    std::snprintf(compose, sizeof compose, "-compose Mathematics -define compose:args=0,%g,%g,0 -composite", -a,
                  1 + a);
    const std::string args = "\\( +clone -define convolve:scale=! -morphology Convolve " + MagickKernel(w, false) +
                             " -morphology Convolve " + MagickKernel(w, true) + " \\) " + compose;
    for (TPattern p : {TPattern::Gradient, TPattern::Edges, TPattern::Noise}) {
        const NRgbImage in = Pattern(p, MAGICK_SIDE, 255);
        NRgbImage theirs;
        Theirs(in, args, theirs);
        CImageTile<CImage32> ours;
        Sharpened(in, amount, ours);
        const NRange d = Difference(ours, theirs, int(3 * SIGMA) + 2, 257.0);
        EXPECT_GT(d.lo, -1.0) << amount << " pattern " << int(p);
        EXPECT_LE(d.hi, 2 * a + 1 + 0.01) << amount << " pattern " << int(p);
    }
}

TEST_P(UnsharpMagick, SmoothGradientsAgreeWithTheProgramsUnsharp)
{
    const int amount = GetParam();
    char args[64];
    std::snprintf(args, sizeof args, "-unsharp 0x%g+%g+0", SIGMA, amount / 100.0);
    const NRgbImage in = Pattern(TPattern::Gradient, MAGICK_SIDE, 255);
    NRgbImage theirs;
    Theirs(in, args, theirs);
    CImageTile<CImage32> ours;
    Sharpened(in, amount, ours);
    const NRange d = Difference(ours, theirs, int(3 * SIGMA) + 2, 257.0);
    EXPECT_GE(d.lo, -1.5) << amount;
    EXPECT_LE(d.hi, 2 * amount / 100.0 + 1.5) << amount;
}

INSTANTIATE_TEST_SUITE_P(Amounts, UnsharpMagick, ::testing::Values(50, 100, 150));

// Across a 2 x 1 line at radius 0.5 (weights 64, 8) the blur of (100, 127) is
// (103, 124): amount 50 gives 100 + (-150 / 100) = 99 and 127 + 150 / 100 = 128.
TEST(UnsharpMask, NegativeDifferencesTruncateTowardZeroAndAlphaStays)
{
    CImageTile<CImage32> c32;
    CImageTile<CImage64> c64;
    CImageTile<CImage8> m8;
    ASSERT_TRUE(c32.Resize(2, 1) && c64.Resize(2, 1) && m8.Resize(2, 1));
    Put(c32, 0, 0, MakeBpp32(0x80646464u));
    Put(c32, 1, 0, MakeBpp32(0x807f7f7fu));
    Put(m8, 0, 0, TBpp8{100});
    Put(m8, 1, 0, TBpp8{127});
    CFilterInfo info;
    info.Set(m8, nullptr);
    ASSERT_TRUE(FilterUnsharpMask(&info, c32, 0.5, 50));
    ASSERT_TRUE(FilterUnsharpMask(&info, m8, 0.5, 50));
    EXPECT_EQ(Get(c32, 0, 0).argb, 0x80636363u);
    EXPECT_EQ(Get(c32, 1, 0).argb, 0x80808080u);
    EXPECT_EQ(Get(m8, 0, 0).v, 99);
    EXPECT_EQ(Get(m8, 1, 0).v, 128);
    // A step from 50 to 200 at amount 100 overshoots and clamps at 0 and 255 on 16 bits.
    for (int x = 0; x < 2; ++x) Put(c64, x, 0, MakeBpp64(x ? 0x1234ffffffffffffull : 0x1234000000000000ull));
    ASSERT_TRUE(FilterUnsharpMask(&info, c64, 0.5, 300));
    EXPECT_EQ(Get(c64, 0, 0).argb, 0x1234000000000000ull);
    EXPECT_EQ(Get(c64, 1, 0).argb, 0x1234ffffffffffffull);
}

// Where the selection is 0 the blurred copy equals the layer: nothing changes.
TEST(UnsharpMask, UnselectedPixelsStayAndFlatAreasCostNothing)
{
    CImageTile<CImage32> img;
    CImageTile<CImage8> mask;
    ASSERT_TRUE(img.Resize(200, 40) && mask.Resize(200, 40));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            Put(img, x, y, MakeBpp32(x % 10 < 5 ? 0xff204060u : 0xffc0a080u));
            if (x < 100) Put(mask, x, y, TBpp8{255});
        }
    CFilterInfo info;
    info.Set(img, 0, 0, mask, nullptr);
    ASSERT_TRUE(FilterUnsharpMask(&info, img, 1.5, 100));
    bool sharpened = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            const uint32_t was = x % 10 < 5 ? 0xff204060u : 0xffc0a080u;
            if (x >= 100) ASSERT_EQ(Get(img, x, y).argb, was) << x << "," << y;
            else sharpened = sharpened || Get(img, x, y).argb != was;
        }
    EXPECT_TRUE(sharpened);
    CImageTile<CImage32> flat;
    ASSERT_TRUE(flat.Resize(300, 300));
    flat.Fill(MakeBpp32(0xff808080u));
    CFilterInfo all;
    all.Set(flat, nullptr);
    ASSERT_TRUE(FilterUnsharpMask(&all, flat, 4.0, 100));
    EXPECT_EQ(Get(flat, 150, 150).argb, 0xff808080u);
}

// A cancel after the first batch: false, the layer as before.
TEST(UnsharpMask, ACancelLeavesTheLayerAsItWas)
{
    ExpectCancelKeepsLayer(1000, 600, [](CFilterInfo* info, CImageTile<CImage32>& img) {
        return FilterUnsharpMask(info, img, 2.0, 100);
    });
}

} // namespace
} // namespace zelk::test
