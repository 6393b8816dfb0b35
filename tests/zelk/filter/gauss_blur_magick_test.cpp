// The Gaussian and the box blur against ImageMagick: the same integer kernel
// convolved by the program at 16 bits, and its own Gaussian. Our passes truncate
// where the program keeps 16 bits, so ours may lie up to one unit per pass below.
// Both treat the border differently (we renormalise the cut kernel), so only
// pixels out of the kernel's reach of the border are compared.
#include "zelk/filter/gauss_blur.h"

#include "zelk/filter/filter_info.h"
#include "tests/zelk/filter/filter_test_util.h"
#include "tests/zelk/filter/magick_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace zelk::test {
namespace {

constexpr int SIDE = 96;

enum class TPattern { Gradient, Edges, Noise };

// Channel c of pixel (x, y) at 8 bits.
int PatternValue(TPattern p, int x, int y, int c, uint32_t& seed)
{
    switch (p) {
    case TPattern::Gradient: {
        const int ramps[3] = {x * 255 / (SIDE - 1), y * 255 / (SIDE - 1), (x + y) * 255 / (2 * SIDE - 2)};
        return ramps[c];
    }
    case TPattern::Edges: {
        const bool on = ((x / 7) + (y / 11) + c) % 2 == 0;
        return on ? 230 - 40 * c : 10 + 30 * c;
    }
    case TPattern::Noise:
        seed = seed * 1664525u + 1013904223u;
        return int(seed >> 24);
    }
    return 0;
}

NRgbImage Pattern(TPattern p, int side, int maxval)
{
    NRgbImage img = MakeRgb(side, side, maxval);
    uint32_t seed = 12345;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int c = 0; c < 3; ++c) {
                const int v = PatternValue(p, x, y, c, seed);
                img.At(x, y, c) = uint16_t(maxval > 255 ? v * 257 + (x * 31 + y * 17 + c) % 200 : v);
            }
    return img;
}

template <class T>
void Load(CImageTile<T>& tiled, const NRgbImage& img)
{
    ASSERT_TRUE(tiled.Resize(img.w, img.h));
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            typename CImageTile<T>::PixelType p;
            p.r = decltype(p.r)(img.At(x, y, 0));
            p.g = decltype(p.g)(img.At(x, y, 1));
            p.b = decltype(p.b)(img.At(x, y, 2));
            p.a = decltype(p.a)(img.maxval);
            Put(tiled, x, y, p);
        }
}

template <class P>
int Channel(P p, int c)
{
    return c == 0 ? p.r : c == 1 ? p.g : p.b;
}

struct NRange {
    double lo = 1e9, hi = -1e9;
    void Add(double d)
    {
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
};

// ours - theirs over the pixels at least margin from the border; theirs is 16-bit,
// scaled to ours by scale.
template <class T>
NRange Difference(CImageTile<T>& ours, const NRgbImage& theirs, int margin, double scale)
{
    NRange r;
    for (int y = margin; y < theirs.h - margin; ++y)
        for (int x = margin; x < theirs.w - margin; ++x) {
            const auto p = Get(ours, x, y);
            for (int c = 0; c < 3; ++c) r.Add(Channel(p, c) - theirs.At(x, y, c) / scale);
        }
    return r;
}

class GaussBlurMagick : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override
    {
        if (!HaveMagick()) GTEST_SKIP() << "ImageMagick is not installed";
        ASSERT_TRUE(dir.Ok());
    }
    CMagickDir dir;
};

TEST_P(GaussBlurMagick, TheIntegerKernelMatchesWithinTheTruncationOfTwoPasses)
{
    const double sigma = GetParam();
    int n = 0;
    const std::vector<int> w = GaussTable(sigma, n);
    const std::string kernel = "-define convolve:scale=! -morphology Convolve " + MagickKernel(w, false) +
                               " -morphology Convolve " + MagickKernel(w, true);
    for (TPattern p : {TPattern::Gradient, TPattern::Edges, TPattern::Noise}) {
        const NRgbImage in = Pattern(p, SIDE, 255);
        ASSERT_TRUE(dir.Write("in.ppm", in));
        NRgbImage theirs;
        ASSERT_TRUE(dir.Run("in.ppm", kernel, "out.ppm"));
        ASSERT_TRUE(dir.Read("out.ppm", theirs));
        CImageTile<CImage32> ours;
        Load(ours, in);
        CFilterInfo info;
        info.Set(ours, nullptr);
        ASSERT_TRUE(GaussBlur(&info, ours, sigma));
        const NRange d = Difference(ours, theirs, int(3 * sigma) + 2, 257.0);
        EXPECT_GE(d.lo, -2.01) << "sigma " << sigma << " pattern " << int(p);
        EXPECT_LE(d.hi, 0.01) << "sigma " << sigma << " pattern " << int(p);
    }
}

// Weights in whole 64ths against the program's exact Gaussian.
TEST_P(GaussBlurMagick, TheProgramsGaussianAgreesWithinTheWeightsRounding)
{
    const double sigma = GetParam();
    for (TPattern p : {TPattern::Gradient, TPattern::Edges, TPattern::Noise}) {
        const NRgbImage in = Pattern(p, SIDE, 255);
        ASSERT_TRUE(dir.Write("in.ppm", in));
        NRgbImage theirs;
        char args[64];
        std::snprintf(args, sizeof args, "-gaussian-blur 0x%g", sigma);
        ASSERT_TRUE(dir.Run("in.ppm", args, "out.ppm"));
        ASSERT_TRUE(dir.Read("out.ppm", theirs));
        CImageTile<CImage32> ours;
        Load(ours, in);
        CFilterInfo info;
        info.Set(ours, nullptr);
        ASSERT_TRUE(GaussBlurBox(&info, ours, sigma));
        const NRange d = Difference(ours, theirs, int(3 * sigma) + 2, 257.0);
        // Steps of 220 at sigma 2 reach 4.7: the 64ths of the weights times the step.
        const double bound = p == TPattern::Gradient ? 1.0 : p == TPattern::Edges ? 5.0 : 4.0;
        EXPECT_GE(d.lo, -bound - 0.5) << "sigma " << sigma << " pattern " << int(p);
        EXPECT_LE(d.hi, bound + 0.5) << "sigma " << sigma << " pattern " << int(p);
    }
}

INSTANTIATE_TEST_SUITE_P(Sigmas, GaussBlurMagick, ::testing::Values(1.0, 2.0, 5.0, 8.0));

// Three boxes of 2r + 1 per direction on 16-bit channels: six truncations.
TEST(GaussBlurMagickBox, ABoxBlurOfADeepLayerMatchesThreeRectangleConvolutions)
{
    if (!HaveMagick()) GTEST_SKIP() << "ImageMagick is not installed";
    CMagickDir dir;
    ASSERT_TRUE(dir.Ok());
    constexpr int side = 160;
    for (int r : {9, 20}) {
        for (TPattern p : {TPattern::Edges, TPattern::Noise}) {
            const NRgbImage in = Pattern(p, side, 65535);
            ASSERT_TRUE(dir.Write("in.ppm", in));
            const std::vector<int> ones(size_t(r) + 1, 1);
            const std::string args = "-define convolve:scale=! -morphology Convolve:3 " + MagickKernel(ones, false) +
                                     " -morphology Convolve:3 " + MagickKernel(ones, true);
            NRgbImage theirs;
            ASSERT_TRUE(dir.Run("in.ppm", args, "out.ppm"));
            ASSERT_TRUE(dir.Read("out.ppm", theirs));
            CImageTile<CImage64> ours;
            Load(ours, in);
            CFilterInfo info;
            info.Set(ours, nullptr);
            ASSERT_TRUE(GaussBlurBox(&info, ours, double(r)));
            const NRange d = Difference(ours, theirs, 3 * r + 2, 1.0);
            EXPECT_GE(d.lo, -6.0) << "r " << r << " pattern " << int(p);
            EXPECT_LE(d.hi, 0.0) << "r " << r << " pattern " << int(p);
        }
    }
}

} // namespace
} // namespace zelk::test
