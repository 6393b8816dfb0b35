// The paint a mixing brush carries: initialising it from a picked colour, one mixing
// step with four sampled colours, the loss of water and the colour read back, each
// against hand-worked values of the formulas.
#include "_vazav/brush/brush_wc.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace zelk;
using zelk::test::Argb;
using zelk::test::Argb64;

namespace {

void ExpectChannels(const CVazavBrushWC& wc, double r, double g, double b)
{
    EXPECT_NEAR(wc.m_r, r, 1e-9);
    EXPECT_NEAR(wc.m_g, g, 1e-9);
    EXPECT_NEAR(wc.m_b, b, 1e-9);
}

struct NInitCase {
    const char* name;
    TBpp32 pick, base;
    double k;
    double r, g, b;
};

// t = pick alpha / 255 * k; channel = base + (pick - base) * t.
const NInitCase kInitCases[] = {
    {"opaque pick, full strength", Argb(255, 200, 100, 0), Argb(255, 0, 0, 200), 1.0, 200, 100, 0},
    {"opaque pick, half strength", Argb(255, 200, 100, 0), Argb(255, 0, 0, 200), 0.5, 100, 50, 100},
    {"pick at alpha 51", Argb(51, 255, 0, 0), Argb(255, 0, 0, 0), 1.0, 51, 0, 0},
    {"transparent pick keeps the drawing colour", Argb(0, 255, 255, 255), Argb(255, 10, 20, 30), 1.0, 10, 20, 30},
    {"no strength keeps the drawing colour", Argb(255, 255, 255, 255), Argb(255, 10, 20, 30), 0.0, 10, 20, 30},
};

TEST(WcInitialize, PickedColourEntersByAlphaAndStrength)
{
    for (const NInitCase& c : kInitCases) {
        SCOPED_TRACE(c.name);
        CVazavBrushWC wc;
        wc.Initialize32(c.pick, c.base, c.k, 0.75);
        ExpectChannels(wc, c.r, c.g, c.b);
        EXPECT_EQ(wc.m_base.argb, c.base.argb);
        EXPECT_DOUBLE_EQ(wc.m_amount, 0.75);
    }
}

TEST(WcInitialize, SixteenBitChannelsUseTheirOwnScale)
{
    CVazavBrushWC wc;
    // t = 13107 / 65535 = 0.2.
    const TBpp64 base = Argb64(65535, 0, 1000, 60000);
    wc.Initialize64(Argb64(13107, 50000, 1000, 10000), base, 1.0, 1.0);
    ExpectChannels(wc, 10000, 1000, 50000);
    EXPECT_EQ(wc.m_base64.argb, base.argb);
}

TEST(WcInitialize, GreyStartsFromTheInkOfTheDrawingColour)
{
    struct NCase {
        TBpp32 base;
        unsigned pickRed;
        double k;
        double grey;
        unsigned ink;
    };
    // ink = 255 - luma; grey = ink + (pick red - ink) * k.
    const NCase cases[] = {
        {Argb(255, 255, 255, 255), 200, 0.25, 50, 0},
        {Argb(255, 0, 0, 0), 55, 0.5, 155, 255},
        {Argb(255, 0, 0, 0), 0, 0.0, 255, 255},
    };
    for (const NCase& c : cases) {
        CVazavBrushWC wc;
        wc.Initialize8(Argb(255, c.pickRed, 7, 7), c.base, c.k, 1.0);
        EXPECT_NEAR(wc.m_r, c.grey, 1e-9) << c.ink;
        EXPECT_EQ(wc.m_base.r, c.ink);
    }
}

struct NMixCase {
    const char* name;
    double r, g, b;            // state before
    TBpp32 base;
    TBpp32 c1, c2, c3, c4;
    double a, bBack;
    double er, eg, eb;         // state after
};

const NMixCase kMixCases[] = {
    // Opaque samples: S = (50, 0, 100), w = a; then the pull toward the base.
    {"opaque samples", 0, 0, 0, Argb(255, 0, 0, 0), Argb(255, 100, 0, 200), Argb(255, 100, 0, 200),
     Argb(255, 0, 0, 0), Argb(255, 0, 0, 0), 0.5, 0.2, 20, 0, 40},
    // h = 340: S.r = (200 * 255 + 20 * 85) / 340 = 155, the transparent ones do not count;
    // w = 85 / 255 * 0.9 = 0.3.
    {"alpha-weighted samples", 0, 0, 0, Argb(255, 0, 0, 0), Argb(255, 200, 0, 0), Argb(85, 20, 0, 0),
     Argb(0, 255, 255, 255), Argb(0, 255, 255, 255), 0.9, 0.0, 46.5, 0, 0},
    // The sample is a pixel: S.r = (1 * 255 + 2 * 255) / 510 = 1 in whole steps, not 1.5;
    // w = 127.5 / 255.
    {"sample channels are whole", 0, 0, 0, Argb(255, 0, 0, 0), Argb(255, 1, 0, 0), Argb(255, 2, 0, 0),
     Argb(0, 0, 0, 0), Argb(0, 0, 0, 0), 1.0, 0.0, 0.5, 0, 0},
    {"transparent samples only pull back", 100, 50, 200, Argb(255, 0, 100, 0), Argb(0, 0, 0, 0),
     Argb(0, 0, 0, 0), Argb(0, 0, 0, 0), Argb(0, 0, 0, 0), 1.0, 0.5, 50, 75, 100},
};

TEST(WcMix, OneStepFollowsTheSamplesThenTheBase)
{
    for (const NMixCase& c : kMixCases) {
        SCOPED_TRACE(c.name);
        CVazavBrushWC wc;
        wc.m_base = c.base;
        wc.m_r = c.r;
        wc.m_g = c.g;
        wc.m_b = c.b;
        wc.m_amount = 1.0;
        wc.Mix32(c.c1, c.c2, c.c3, c.c4, c.a, c.bBack, 0.25);
        ExpectChannels(wc, c.er, c.eg, c.eb);
        EXPECT_DOUBLE_EQ(wc.m_amount, 0.75);
    }
}

TEST(WcMix, SixteenBitSamplesWeighByTheirScale)
{
    CVazavBrushWC wc;
    wc.Initialize64(Argb64(0, 0, 0, 0), Argb64(65535, 0, 0, 0), 1.0, 1.0);
    // Two opaque samples of red 40000, two transparent: S.r = 40000, w = 0.5 * a.
    const TBpp64 red = Argb64(65535, 40000, 0, 0), none = Argb64(0, 65535, 65535, 65535);
    wc.Mix64(red, none, red, none, 1.0, 0.0, 0.0);
    ExpectChannels(wc, 20000, 0, 0);
    wc.Mix64(red, red, red, red, 1.0, 0.5, 0.0);
    // Straight to the sample, then half way back to the base.
    ExpectChannels(wc, 20000, 0, 0);
    EXPECT_EQ(wc.Color64().r, 20000);
}

TEST(WcMix, GreyFollowsTheRedBytesThenTheInk)
{
    CVazavBrushWC wc;
    wc.Initialize8(Argb(0, 0, 0, 0), Argb(255, 0, 0, 0), 0.0, 1.0);
    ASSERT_NEAR(wc.m_r, 255, 1e-9);
    // Mean of 0, 0, 100, 101 in whole steps is 50; grey = 255 + (50 - 255) * 0.5 = 152.5,
    // then a tenth of the way back to ink 255.
    wc.Mix8(Argb(255, 0, 9, 9), Argb(0, 0, 9, 9), Argb(255, 100, 9, 9), Argb(255, 101, 9, 9), 0.5, 0.1, 0.0);
    EXPECT_NEAR(wc.m_r, 152.5 + (255 - 152.5) * 0.1, 1e-9);
}

TEST(WcWater, AmountFallsByTheClampedLossAndStaysAtOrAboveZero)
{
    struct NCase {
        double amount, water, expected;
    };
    const NCase cases[] = {
        {0.5, 2.0, 0.0},  {0.5, 0.2, 0.3}, {0.5, -1.0, 0.5}, {0.1, 0.5, 0.0},
        {1.0, 1.0, 0.0},  {0.5, std::numeric_limits<double>::quiet_NaN(), 0.5},
    };
    for (const NCase& c : cases) {
        CVazavBrushWC wc;
        wc.m_amount = c.amount;
        wc.ApplyWater(c.water);
        EXPECT_NEAR(wc.m_amount, c.expected, 1e-12) << c.amount << " - " << c.water;
    }
    // Mixing loses water the same way.
    CVazavBrushWC wc;
    wc.m_amount = 0.5;
    const TBpp32 z = Argb(0, 0, 0, 0);
    wc.Mix32(z, z, z, z, 0.0, 0.0, 3.0);
    EXPECT_EQ(wc.m_amount, 0.0);
}

TEST(WcColour, ReadBackTakesIntegerPartsInsideEachRange)
{
    CVazavBrushWC wc;
    wc.m_amount = 0.5;
    wc.m_r = 300.7;
    wc.m_g = 12.9;
    wc.m_b = -4.0;
    // 0.5 * 255 = 127.5.
    EXPECT_EQ(wc.Color32().argb, Argb(127, 255, 12, 0).argb);
    wc.m_r = 70000.0;
    wc.m_g = 1234.99;
    const TBpp64 c64 = wc.Color64();
    EXPECT_EQ(c64.a, 32767);
    EXPECT_EQ(c64.r, 65535);
    EXPECT_EQ(c64.g, 1234);
    EXPECT_EQ(c64.b, 0);

    wc.m_r = 200.0;
    EXPECT_EQ(wc.Color8().v, 100);
    wc.m_amount = 0.0;
    EXPECT_EQ(wc.Color8().v, 0);
    EXPECT_EQ(wc.Color32().a, 0);
    wc.m_amount = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(wc.Color8().v, 0);
}

} // namespace
