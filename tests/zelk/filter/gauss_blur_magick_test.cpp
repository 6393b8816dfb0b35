// The Gaussian and the box blur against ImageMagick: the same integer kernel
// convolved by the program at 16 bits, and its own Gaussian. Our passes truncate
// where the program keeps 16 bits, so ours may lie up to one unit per pass below.
// Both treat the border differently (we renormalise the cut kernel), so only
// pixels out of the kernel's reach of the border are compared.
#include "zelk/filter/gauss_blur.h"

#include "zelk/filter/filter_info.h"
#include "tests/zelk/filter/magick_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace zelk::test {
namespace {

constexpr int SIDE = MAGICK_SIDE;

using GaussBlurMagick = MagickParamTest<double>;

TEST_P(GaussBlurMagick, TheIntegerKernelMatchesWithinTheTruncationOfTwoPasses)
{
    const double sigma = GetParam();
    int n = 0;
    const std::vector<int> w = GaussTable(sigma, n);
    const std::string kernel = "-define convolve:scale=! -morphology Convolve " + MagickKernel(w, false) +
                               " -morphology Convolve " + MagickKernel(w, true);
    for (TPattern p : {TPattern::Gradient, TPattern::Edges, TPattern::Noise}) {
        const NRgbImage in = Pattern(p, SIDE, 255);
        NRgbImage theirs;
        Theirs(in, kernel, theirs);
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
        NRgbImage theirs;
        char args[64];
        std::snprintf(args, sizeof args, "-gaussian-blur 0x%g", sigma);
        Theirs(in, args, theirs);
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
using GaussBlurMagickBox = MagickTest;

TEST_F(GaussBlurMagickBox, ABoxBlurOfADeepLayerMatchesThreeRectangleConvolutions)
{
    constexpr int side = 160;
    for (int r : {9, 20}) {
        for (TPattern p : {TPattern::Edges, TPattern::Noise}) {
            const NRgbImage in = Pattern(p, side, 65535);
            const std::vector<int> ones(size_t(r) + 1, 1);
            const std::string args = "-define convolve:scale=! -morphology Convolve:3 " + MagickKernel(ones, false) +
                                     " -morphology Convolve:3 " + MagickKernel(ones, true);
            NRgbImage theirs;
            Theirs(in, args, theirs);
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
