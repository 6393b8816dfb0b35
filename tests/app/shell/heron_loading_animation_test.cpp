// The waiting animation's frames, pixel by pixel against the formulas: the fade's
// opacity over its one-second cycle, and the pulse's radius, opacity and colour over its
// 800 ms cycle, with the frame cleared first.
#include "app/shell/heron_loading_animation.h"
#include "zelk/core/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using zelk::CImage32;
using zelk::HeronLoadingAnimation;

// Pixels are read as packed ARGB, alpha in the top byte and red in the next, which the two helpers
// below unpack by shifting.
uint32_t At(const CImage32& image, int x, int y) { return image.PixelGetNC(x, y).argb; }
int Alpha(const CImage32& image, int x, int y) { return int(At(image, x, y) >> 24); }
int Red(const CImage32& image, int x, int y) { return int((At(image, x, y) >> 16) & 0xFF); }

struct NFadeCase {
    unsigned long ms;
    // The division is integer and truncates before the subtraction: at 500 ms, 500 x 255 / 1000
    // gives 127, so the opacity is 128, and at 2750 ms the remainder 750 gives 191, so 64.
    int opacity; // 255 - (ms mod 1000) x 255 / 1000
};

class LoadingFade : public ::testing::TestWithParam<NFadeCase> {};

TEST_P(LoadingFade, SourceBlendsOntoAClearedFrameAtTheCycleOpacity)
{
    const NFadeCase c = GetParam();
    CImage32 src(8, 6);
    src.Fill(zelk::MakeBpp32(0xFFFF0000u));
    // The frame is larger than the source and starts opaque green, so any pixel the call neither
    // clears nor covers shows up in the checks below.
    CImage32 dst(12, 9);
    dst.Fill(zelk::MakeBpp32(0xFF00FF00u));
    HeronLoadingAnimation::drawLoading(&dst, &src, c.ms);
    // Onto transparent black the blend keeps the source colour at the opacity's alpha.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            ASSERT_EQ(Alpha(dst, x, y), c.opacity) << c.ms << " at " << x << "," << y;
            ASSERT_EQ(Red(dst, x, y), 255);
        }
    // Outside the source the frame is cleared.
    EXPECT_EQ(At(dst, 8, 0), 0u);
    EXPECT_EQ(At(dst, 0, 6), 0u);
    EXPECT_EQ(At(dst, 11, 8), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cycle, LoadingFade,
                         ::testing::Values(NFadeCase{0, 255}, NFadeCase{500, 128}, NFadeCase{999, 1},
                                           NFadeCase{1000, 255}, NFadeCase{2750, 64}));

struct NPulseCase {
    unsigned long ms;
    double t; // the phase (ms mod 800) / 800
};

class LoadingPulse : public ::testing::TestWithParam<NPulseCase> {};

TEST_P(LoadingPulse, DiscGrowsFadesAndDarkensOverTheCycle)
{
    const NPulseCase c = GetParam();
    constexpr int kSide = 100;
    CImage32 dst(kSide, kSide);
    dst.Fill(zelk::MakeBpp32(0xFF123456u));
    HeronLoadingAnimation::drawLoading2(&dst, c.ms);
    // Truncated, not rounded: phase 0.25 gives 191 and phase 0.5 gives 127. At phase 0.5 the
    // radius is 24 and the grey about 175.
    const int alpha = int((1.0 - c.t) * 255.0);
    const double radius = 0.48 * kSide * c.t;
    // Grey 0x60 with white mixed in at weight alpha.
    const double grey = 0x60 + (255 - 0x60) * alpha / 255.0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const double d = std::hypot(x - kSide * 0.5, y - kSide * 0.5);
            // Pixels within 1.5 of the rim match neither branch, so the exact shape of the disc's
            // edge is not pinned down.
            if (d > radius + 1.5) {
                ASSERT_EQ(At(dst, x, y), 0u) << c.ms << " at " << x << "," << y;
            } else if (d < radius - 1.5) {
                ASSERT_EQ(Alpha(dst, x, y), alpha) << c.ms << " at " << x << "," << y;
                ASSERT_LE(std::abs(Red(dst, x, y) - grey), 1.0) << c.ms << " at " << x << "," << y;
                const uint32_t p = At(dst, x, y);
                // Red and green must each equal blue exactly, while the grey level itself may be
                // off by one.
                ASSERT_EQ((p >> 16) & 0xFF, p & 0xFF);
                ASSERT_EQ((p >> 8) & 0xFF, p & 0xFF);
            }
        }
}

// 1200 ms wraps to 400 ms into the second cycle, so it must look the same as the 400 ms case.
INSTANTIATE_TEST_SUITE_P(Cycle, LoadingPulse,
                         ::testing::Values(NPulseCase{200, 0.25}, NPulseCase{400, 0.5}, NPulseCase{1200, 0.5},
                                           NPulseCase{700, 0.875}));

// At phase 0 the opacity formula gives its full 255; the frame is empty because the radius is 0.
TEST(LoadingPulseStart, EachCycleStartsWithNothingVisible)
{
    for (unsigned long ms : {0ul, 800ul, 1600ul, 8000ul}) {
        CImage32 dst(40, 30);
        dst.Fill(zelk::MakeBpp32(0xFFFFFFFFu));
        HeronLoadingAnimation::drawLoading2(&dst, ms);
        EXPECT_TRUE(dst.IsNull()) << ms;
    }
}

// With a null destination the calls only have to return. With a null source the destination is
// still cleared, so the white fill must be gone at the end.
TEST(LoadingFrames, NullImagesAreRefused)
{
    CImage32 dst(4, 4);
    dst.Fill(zelk::MakeBpp32(0xFFFFFFFFu));
    HeronLoadingAnimation::drawLoading(nullptr, &dst, 0);
    HeronLoadingAnimation::drawLoading2(nullptr, 0);
    HeronLoadingAnimation::drawLoading(&dst, nullptr, 0);
    EXPECT_TRUE(dst.IsNull());
}

} // namespace
