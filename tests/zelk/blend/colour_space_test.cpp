/*
 * Exercises the colour conversions (HCL, integer HSV, HLS, OKLab) and the black, white and grey
 * pixel predicates with GoogleTest. Tables of worked values pin exact results and rounding for
 * single colours. Sweeps over colour grids then convert forth and back and bound the loss, so a
 * change in arithmetic order or truncation shows up even when the tables still pass. Further cases
 * feed hues, luminances and counts outside the normal range and fix what must come out. The tests
 * share no state, so they can run in any order.
 */
#include "zelk/blend/colour_space.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

using namespace zelk;

namespace {

using test::Argb;

// Subtracts the smaller from the larger because the operands are unsigned: 3 - 5 would wrap to a
// huge number, while this gives 2.
int AbsDiff(uint64_t a, uint64_t b) { return int(a > b ? a - b : b - a); }

} // namespace

// --- Hue, chroma, luminance ---

TEST(HueChromaLuminance, KnownColours)
{
    // Hue is in degrees, chroma and luminance run from 0 to 1. A hue of -1 means the colour has
    // none, as for greys. Luminance is 0.3 r + 0.59 g + 0.11 b, so orange (1, 0.5, 0) gives 0.3 +
    // 0.295 = 0.595.
    struct Case { float r, g, b, h, c, l; };
    const Case cases[] = {
        {1, 0, 0, 0, 1, 0.3f},
        {0, 1, 0, 120, 1, 0.59f},
        {0, 0, 1, 240, 1, 0.11f},
        {1, 1, 0, 60, 1, 0.89f},
        {0, 1, 1, 180, 1, 0.7f},
        {1, 0, 1, 300, 1, 0.41f},
        {1, 0.5f, 0, 30, 1, 0.595f},
        {0.5f, 0.5f, 0.5f, -1, 0, 0.5f},
        {0, 0, 0, -1, 0, 0},
        {1, 1, 1, -1, 0, 1},
    };
    for (const Case& k : cases) {
        // 99 is no valid expected value, so an output that is never written fails the comparison.
        float h = 99, c = 99, l = 99;
        RGB2HCL(k.r, k.g, k.b, &h, &c, &l);
        EXPECT_NEAR(h, k.h, 1e-4) << k.r << " " << k.g << " " << k.b;
        EXPECT_FLOAT_EQ(c, k.c);
        EXPECT_NEAR(l, k.l, 1e-6);
    }
    float h, c, l;
    RGB2HCL(1, 1, 1, &h, &c, &l);
    // Exact equality on purpose: the three weights must add up to 1 in single precision without a
    // rounding residue, which the tolerance in the loop above would hide.
    EXPECT_EQ(l, 1.0f) << "white is exactly 1";
    RGB2HCL(1, 0, 0, &h, &c, &l);
    EXPECT_EQ(l, 0.3f);
}

TEST(HueChromaLuminance, PixelFormsScaleByFullValue)
{
    float h, c, l;
    // Alpha is 0 here and the result is still full red, so the conversion must not weight colours
    // by alpha.
    RGB2HCL(Argb(0, 255, 0, 0), &h, &c, &l);
    EXPECT_EQ(h, 0.0f); EXPECT_EQ(c, 1.0f); EXPECT_EQ(l, 0.3f);
    // Clearing the whole 64-bit value first sets the other three channels to 0 before blue is
    // filled in.
    TBpp64 blue; blue.argb = 0; blue.b = 65535;
    RGB2HCL(blue, &h, &c, &l);
    EXPECT_FLOAT_EQ(h, 240.0f); EXPECT_EQ(c, 1.0f);
    TBpp64 grey; grey.argb = 0x0000800080008000ull;
    RGB2HCL(grey, &h, &c, &l);
    // The divisor is 65535, not 65536: 32768 / 65535 is about 0.500008. Equal channels must give
    // exactly -1 and 0, since callers can compare the hue with -1.
    EXPECT_EQ(h, -1.0f); EXPECT_EQ(c, 0.0f); EXPECT_NEAR(l, 32768.0 / 65535, 1e-6);
}

TEST(HueChromaLuminance, HueJustBelowZeroStaysInRange)
{
    // (g - b) * 60 / C is about -1e-5: adding 360 rounds to 360 in single precision.
    float h, c, l;
    // One float step above 0.5 is about 6e-8, and the chroma is 0.5, so the hue is about -7e-6.
    // Floats just below 360 lie about 3e-5 apart, so the sum rounds up to 360 itself and has to be
    // brought back into the range.
    RGB2HCL(1.0f, 0.5f, std::nextafter(0.5f, 1.0f), &h, &c, &l);
    EXPECT_GE(h, 0.0f);
    EXPECT_LT(h, 360.0f);
    uint64_t r, g, b;
    HCL2RGB(h, c, l, &r, &g, &b, 255);
    EXPECT_GE(r, 254u) << "hue 360 would fall outside every sector and give black";
    EXPECT_NEAR(double(g), 127.5, 1.0);
}

TEST(HueChromaLuminance, HandWorkedBackConversions)
{
    // max is the channel value that stands for 1.0, so one table covers both byte and 16-bit
    // output. Results are truncated, not rounded: 0.5 * 255 = 127.5 gives 127.
    struct Case { float h, c, l; uint64_t max, r, g, b; };
    // Clipping keeps the luminance and gives up chroma. In the 30000 row, red stops at 1 and the
    // others become 14770 / 65535 = 0.2254, so 0.3 + 0.7 * 0.2254 is again 0.4578. In the last row
    // a luminance of 0.15 allows red only 0.15 / 0.3 = 0.5, hence 127.
    const Case cases[] = {
        {-1, 0.5f, 0.5f, 255, 127, 127, 127},
        {120, 0, 0.25f, 255, 63, 63, 63},          // chroma 0: grey at the luminance
        {360, 1, 0.5f, 255, 0, 0, 0},              // sector 6 is outside the hue circle
        {0, 1, 30000.0f / 65535.0f, 65535, 65535, 14770, 14770}, // clipped at the top
        {0, 1, 0.3f, 255, 255, 0, 0},
        {240, 1, 0.11f, 65535, 0, 0, 65535},
        {0, 1, 0.15f, 255, 127, 0, 0},             // too dark for full chroma: scaled down
    };
    for (const Case& k : cases) {
        // Starting at 1 makes the zeros in the table meaningful: black for hue 360 has to be
        // written, not left over.
        uint64_t r = 1, g = 1, b = 1;
        HCL2RGB(k.h, k.c, k.l, &r, &g, &b, k.max);
        EXPECT_EQ(r, k.r) << k.h << " " << k.c << " " << k.l;
        EXPECT_EQ(g, k.g) << k.h << " " << k.c << " " << k.l;
        EXPECT_EQ(b, k.b) << k.h << " " << k.c << " " << k.l;
    }
}

TEST(HueChromaLuminance, EverySectorAndBranch)
{
    // Worked operation by operation in single precision (sector 3 clips in double),
    // at maximum 65535: the top clip, the dark scaling and the plain case per sector.
    struct Case { float h, c, l; uint64_t r, g, b; };
    // Hue 20, chroma 0.3, luminance 0.4 shows the plain case: red 0.3, green 0.3 * 20 / 60 = 0.1
    // and blue 0 have luminance 0.149, so 0.251 is added to each. Red becomes 0.551 * 65535 =
    // 36109.8, truncated to 36109. With chroma 0.8 and luminance 0.1 that offset would be
    // negative, so the channels are scaled by 0.1 / 0.3973 instead.
    const Case cases[] = {
        {20, 1.0f, 0.9f, 65535, 56854, 52514}, // top
        {20, 0.8f, 0.1f, 13194, 4398, 0}, // dark
        {20, 0.3f, 0.4f, 36109, 23002, 16449}, // mid
        {80, 1.0f, 0.9f, 55132, 65535, 34327}, // top
        {80, 0.8f, 0.1f, 5530, 8295, 0}, // dark
        {80, 0.3f, 0.4f, 23789, 30342, 10682}, // mid
        {150, 1.0f, 0.9f, 47074, 65535, 56304}, // top
        {150, 0.8f, 0.1f, 0, 10160, 5080}, // dark
        {150, 0.3f, 0.4f, 13532, 33193, 23363}, // mid
        {200, 1.0f, 0.9f, 52340, 61136, 65535}, // top
        {200, 0.8f, 0.1f, 0, 8680, 13020}, // dark
        {200, 0.3f, 0.4f, 16318, 29425, 35978}, // mid
        {260, 1.0f, 0.9f, 60004, 57239, 65535}, // top
        {260, 0.8f, 0.1f, 10402, 0, 31207}, // dark
        {260, 0.3f, 0.4f, 28638, 22085, 41745}, // mid
        {330, 1.0f, 0.9f, 65535, 55374, 60454}, // top
        {330, 0.8f, 0.1f, 18460, 0, 9230}, // dark
        {330, 0.3f, 0.4f, 38895, 19234, 29064}, // mid

    };
    for (const Case& k : cases) {
        uint64_t r, g, b;
        HCL2RGB(k.h, k.c, k.l, &r, &g, &b, 65535);
        EXPECT_EQ(r, k.r) << k.h << " " << k.c << " " << k.l;
        EXPECT_EQ(g, k.g) << k.h << " " << k.c << " " << k.l;
        EXPECT_EQ(b, k.b) << k.h << " " << k.c << " " << k.l;
    }
}

TEST(HueChromaLuminance, ByteColourCubeRoundTrips)
{
    // Truncation of r * 255 computed in floats may lose one step, never more.
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; ++b) {
                float h, c, l;
                RGB2HCL(Argb(255, uint8_t(r), uint8_t(g), uint8_t(b)), &h, &c, &l);
                // ASSERT leaves the test at the first bad colour. The loops visit over five
                // million, and EXPECT would report each failure.
                ASSERT_TRUE(std::isfinite(h) && std::isfinite(c) && std::isfinite(l));
                // The grey marker is compared exactly; no other negative hue is allowed, and 360
                // itself is excluded.
                ASSERT_TRUE(h == -1.0f || (h >= 0.0f && h < 360.0f)) << h;
                uint64_t rr, gg, bb;
                HCL2RGB(h, c, l, &rr, &gg, &bb, 255);
                ASSERT_LE(std::max({AbsDiff(rr, r), AbsDiff(gg, g), AbsDiff(bb, b)}), 1)
                    << r << " " << g << " " << b;
            }
}

TEST(HueChromaLuminance, SixteenBitColoursRoundTrip)
{
    // The steps share no factor with 65536 or with each other, so the low bits vary and black is
    // the one grey on this grid.
    for (uint32_t r = 0; r < 65536; r += 997)
        for (uint32_t g = 0; g < 65536; g += 1009)
            for (uint32_t b = 0; b < 65536; b += 1013) {
                TBpp64 p;
                p.a = 65535; p.r = uint16_t(r); p.g = uint16_t(g); p.b = uint16_t(b);
                float h, c, l;
                RGB2HCL(p, &h, &c, &l);
                uint64_t rr, gg, bb;
                HCL2RGB(h, c, l, &rr, &gg, &bb, 65535);
                // As for bytes: the truncation may lose one step.
                ASSERT_LE(std::max({AbsDiff(rr, r), AbsDiff(gg, g), AbsDiff(bb, b)}), 1)
                    << r << " " << g << " " << b;
            }
}

TEST(HueChromaLuminance, BackConversionKeepsHueAndLuminance)
{
    const double full = 65535.0;
    for (int hi = 0; hi < 360; hi += 7)
        for (int ci = 1; ci <= 20; ++ci)
            for (int li = 0; li <= 20; ++li) {
                // The half degree keeps the hue off the sector borders, which are multiples of 60.
                // Luminance includes both 0 and 1, where no chroma can survive.
                const float h = float(hi) + 0.5f, c = ci / 20.0f, l = li / 20.0f;
                uint64_t r, g, b;
                HCL2RGB(h, c, l, &r, &g, &b, 65535);
                // Must hold before the values are narrowed to uint16_t below, where a larger one
                // would wrap unnoticed.
                ASSERT_LE(std::max({r, g, b}), 65535u);
                const double lum = (0.3 * r + 0.59 * g + 0.11 * b) / full;
                // Truncation takes less than one step from each channel and the weights add up to
                // 1, so it costs less than 1 / 65535 of luminance. The rest of the tolerance is
                // for single-precision error.
                ASSERT_NEAR(lum, l, 3.0 / full) << h << " " << c << " " << l;
                float h2, c2, l2;
                TBpp64 p;
                p.a = 65535; p.r = uint16_t(r); p.g = uint16_t(g); p.b = uint16_t(b);
                RGB2HCL(p, &h2, &c2, &l2);
                // Hue is ill-defined near grey. At chroma 0.05 the channels span about 3277 steps,
                // so one lost step turns the hue by 60 / 3277, or 0.02 degrees; at a span of 100
                // steps it would be 0.6 and break the limit.
                if (c2 > 0.05f) {
                    double dh = std::fabs(double(h2) - h);
                    // Takes the shorter way round the circle: 359.9 against 0.5 differs by 359.4,
                    // which is really 0.6.
                    if (dh > 180) dh = 360 - dh;
                    ASSERT_LT(dh, 0.1) << h << " " << c << " " << l;
                }
            }
}

TEST(HueChromaLuminance, ArgumentsOutOfRangeStayWithinScale)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The hues of 1e30 and NaN matter because converting such a float to an integer is undefined
    // in C++, so the range has to be settled beforehand. The exact colour is left open; just the
    // scale limit is fixed.
    const float args[][3] = {
        {-30, 1, 0.5f}, {1e30f, 1, 0.5f}, {-1e30f, 1, 0.5f}, {nan, 1, 0.5f}, {100, nan, 0.5f},
        {100, 1, nan}, {0, 5, 0.5f}, {200, 1, 2}, {200, 1, -1}, {-1, 0.5f, -3}, {-1, 0.5f, 7},
        {59.9f, 3, 0.2f}, {300, -2, 0.5f},
    };
    for (const auto& a : args) {
        uint64_t r = 7, g = 7, b = 7;
        HCL2RGB(a[0], a[1], a[2], &r, &g, &b, 255);
        EXPECT_LE(r, 255u) << a[0] << " " << a[1] << " " << a[2];
        EXPECT_LE(g, 255u) << a[0] << " " << a[1] << " " << a[2];
        EXPECT_LE(b, 255u) << a[0] << " " << a[1] << " " << a[2];
    }
    uint64_t r, g, b;
    // Grey takes its level straight from the luminance, so this shows the clamp by itself: 2
    // becomes full scale and -2 becomes 0 instead of wrapping as unsigned.
    HCL2RGB(-1, 0, 2, &r, &g, &b, 65535);
    EXPECT_EQ(r, 65535u);
    HCL2RGB(-1, 0, -2, &r, &g, &b, 65535);
    EXPECT_EQ(r, 0u);
}

// --- Integer HSV ---

TEST(IntegerHsv, KnownColours)
{
    // Hue is in tenths of a degree, saturation in thousandths, value 0 to 255. For (255, 0, 128)
    // the hue offset is -128 * 100 / 255, truncated to -50 hundredths of a sector; at 6 units each
    // that is -300, or 3300 after wrapping. For (255, 0, 1) the offset truncates to 0, so the hue
    // stays 0.
    struct Case { uint8_t r, g, b; int h, s, v; };
    const Case cases[] = {
        {255, 0, 0, 0, 1000, 255},    {0, 255, 0, 1200, 1000, 255}, {0, 0, 255, 2400, 1000, 255},
        {255, 255, 0, 600, 1000, 255}, {0, 255, 255, 1800, 1000, 255}, {255, 0, 255, 3000, 1000, 255},
        {255, 0, 128, 3300, 1000, 255}, {255, 0, 1, 0, 1000, 255},   {0, 0, 0, 0, 0, 0},
        {255, 255, 255, 0, 0, 255},   {77, 77, 77, 0, 0, 77},       {200, 100, 100, 0, 500, 200},
    };
    for (const Case& k : cases) {
        int h = -9, s = -9, v = -9;
        RGB2HSV_INT(Argb(17, k.r, k.g, k.b), &h, &s, &v);
        EXPECT_EQ(h, k.h) << int(k.r) << " " << int(k.g) << " " << int(k.b);
        EXPECT_EQ(s, k.s) << int(k.r) << " " << int(k.g) << " " << int(k.b);
        EXPECT_EQ(v, k.v) << int(k.r) << " " << int(k.g) << " " << int(k.b);
    }
}

TEST(IntegerHsv, BackConversionKnownValues)
{
    struct Case { int h, s, v; uint8_t r, g, b; };
    // Hue 3600 is accepted as red, unlike 360 in HCL, but 3601 and negative sectors give black.
    // With saturation 0 the hue is ignored. For (300, 500, 200), half way through sector 0, the
    // low channel is 200 * 0.5 = 100 and the rising one 200 * 0.75 = 150.
    const Case cases[] = {
        {0, 1000, 255, 255, 0, 0},   {1200, 1000, 255, 0, 255, 0}, {2400, 1000, 255, 0, 0, 255},
        {3600, 1000, 255, 255, 0, 0}, {600, 1000, 200, 200, 200, 0}, {0, 0, 99, 99, 99, 99},
        {1234, 0, 10, 10, 10, 10},   {3601, 1000, 255, 0, 0, 0},   {-600, 1000, 255, 0, 0, 0},
        {300, 500, 200, 200, 150, 100},
    };
    for (const Case& k : cases) {
        // The pixel form must replace the three colours and leave alpha alone, so alpha starts
        // with a recognisable value.
        TBpp32 c = Argb(0x5A, 1, 2, 3);
        HSV2RGB_INT(k.h, k.s, k.v, &c);
        EXPECT_EQ(c, Argb(0x5A, k.r, k.g, k.b)) << k.h << " " << k.s << " " << k.v;
        int r = -1, g = -1, b = -1;
        HSV2RGB_INT(k.h, k.s, k.v, &r, &g, &b);
        EXPECT_EQ(r, k.r); EXPECT_EQ(g, k.g); EXPECT_EQ(b, k.b);
    }
}

TEST(IntegerHsv, ColourCubeRoundTrips)
{
    // The hue keeps 1/100 of a sector and the saturation 1/1000, both truncated:
    // a channel can come back up to three steps off.
    int worst = 0;
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 1)
            for (int b = 0; b < 256; b += 5) {
                int h, s, v;
                RGB2HSV_INT(Argb(255, uint8_t(r), uint8_t(g), uint8_t(b)), &h, &s, &v);
                ASSERT_TRUE(h >= 0 && h < 3600 && s >= 0 && s <= 1000 && v >= 0 && v <= 255);
                TBpp32 c;
                HSV2RGB_INT(h, s, v, &c);
                // The byte channels promote to int, so the differences can be negative and need
                // abs.
                const int e = std::max({std::abs(c.r - r), std::abs(c.g - g), std::abs(c.b - b)});
                if (e > worst) worst = e;
            }
    // One hundredth of a sector is worth up to 2.55 steps at full chroma, one thousandth of
    // saturation about 0.26, and the final truncation less than 1. Together that stays below 4.
    EXPECT_LE(worst, 3);
}

TEST(IntegerHsv, OutOfRangeArgumentsDoNotWrapBytes)
{
    // Hue -6 lies in sector 0 with f = -1: green computes to -2 and must not become 254.
    int r, g, b;
    // Integer division truncates toward zero, so -6 / 600 is sector 0, not -1. The int form hands
    // back the raw -2, from 255 * -1 / 100; limiting to bytes is left to the pixel form.
    HSV2RGB_INT(-6, 1000, 255, &r, &g, &b);
    EXPECT_EQ(r, 255); EXPECT_EQ(g, -2); EXPECT_EQ(b, 0);
    TBpp32 c = Argb(9, 1, 1, 1);
    HSV2RGB_INT(-6, 1000, 255, &c);
    EXPECT_EQ(c, Argb(9, 255, 0, 0));
    HSV2RGB_INT(0, 0, 300, &c);
    EXPECT_EQ(c, Argb(9, 255, 255, 255));
    // Saturation 2000 makes the low channel 255 * (1000 - 2000) / 1000 = -255, which must be
    // stored as 0.
    HSV2RGB_INT(100, 2000, 255, &c);
    EXPECT_EQ(c.b, 0);
    // The hue is far past 3600, so black is expected, as for 3601, with alpha kept.
    HSV2RGB_INT(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                std::numeric_limits<int>::max(), &c);
    EXPECT_EQ(c, Argb(9, 0, 0, 0));
}

// --- HLS ---

namespace {
// HLS to RGB the way the filters use the channel function.
void Hls2Rgb(float h, float l, float s, double* r, double* g, double* b)
{
    // q is the largest channel and p the smallest, with l midway between them. For l = 0.75 and s
    // = 1, q is 1 and p is 0.5. Each channel reads the same curve, shifted by 120 degrees, so the
    // hue passed on can lie below 0 or above 360.
    const float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
    const float p = 2 * l - q;
    *r = HLSValue(p, q, h + 120);
    *g = HLSValue(p, q, h);
    *b = HLSValue(p, q, h - 120);
}
} // namespace

TEST(HlsChannel, KnownColours)
{
    struct Case { float h, l, s; double r, g, b; };
    // Hue 30 reaches the ramp: red reads the curve at 150 and gets q, green reads it at 30, half
    // way up, and blue at -90, which is 270 and gives p.
    const Case cases[] = {
        {0, 0.5f, 1, 1, 0, 0},     {120, 0.5f, 1, 0, 1, 0}, {240, 0.5f, 1, 0, 0, 1},
        {60, 0.5f, 1, 1, 1, 0},    {300, 0.5f, 1, 1, 0, 1}, {0, 1, 0, 1, 1, 1},
        {200, 1, 1, 1, 1, 1},      {0, 0, 1, 0, 0, 0},      {90, 0.25f, 0, 0.25, 0.25, 0.25},
        {30, 0.5f, 1, 1, 0.5, 0},  {0, 0.75f, 1, 1, 0.5, 0.5},
    };
    for (const Case& k : cases) {
        double r, g, b;
        Hls2Rgb(k.h, k.l, k.s, &r, &g, &b);
        EXPECT_NEAR(r, k.r, 1e-6) << k.h << " " << k.l << " " << k.s;
        EXPECT_NEAR(g, k.g, 1e-6) << k.h << " " << k.l << " " << k.s;
        EXPECT_NEAR(b, k.b, 1e-6) << k.h << " " << k.l << " " << k.s;
    }
}

TEST(HlsChannel, HueWrapsOnce)
{
    // The curve climbs from p to q over 0 to 60, holds q until 180, falls back by 240 and then
    // stays at p. At 30 and 210 it is half way: 0.2 + 0.6 / 2 = 0.5.
    const float p = 0.2f, q = 0.8f;
    EXPECT_DOUBLE_EQ(HLSValue(p, q, 420), double(q)) << "420 is 60";
    EXPECT_DOUBLE_EQ(HLSValue(p, q, 390), HLSValue(p, q, 30));
    EXPECT_DOUBLE_EQ(HLSValue(p, q, -60), double(p)) << "-60 is 300";
    EXPECT_DOUBLE_EQ(HLSValue(p, q, -150), HLSValue(p, q, 210));
    EXPECT_NEAR(HLSValue(p, q, 30), 0.5, 1e-6);
    EXPECT_NEAR(HLSValue(p, q, 210), 0.5, 1e-6);
    EXPECT_DOUBLE_EQ(HLSValue(p, q, 360), double(p));
}

// --- OKLab ---

TEST(OKLab, ReferenceValues)
{
    struct Case { OKLab::RGB rgb; OKLab::Lab lab; };
    const Case cases[] = {
        {{1, 1, 1}, {1.0f, 0.0f, 0.0f}},
        {{1, 0, 0}, {0.62796f, 0.22486f, 0.12585f}},
        {{0, 1, 0}, {0.86644f, -0.23389f, 0.17950f}},
        {{0, 0, 1}, {0.45201f, -0.03246f, -0.31153f}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& k : cases) {
        const OKLab::Lab lab = OKLab::linear_srgb_to_oklab(k.rgb);
        EXPECT_NEAR(lab.L, k.lab.L, 1e-4) << k.rgb.r << " " << k.rgb.g << " " << k.rgb.b;
        EXPECT_NEAR(lab.a, k.lab.a, 1e-4) << k.rgb.r << " " << k.rgb.g << " " << k.rgb.b;
        EXPECT_NEAR(lab.b, k.lab.b, 1e-4) << k.rgb.r << " " << k.rgb.g << " " << k.rgb.b;
        // Starts from the table's Lab value, not the one just computed, so matching errors in the
        // two directions cannot cancel out. The table has five decimals, hence the wider
        // tolerance.
        const OKLab::RGB back = OKLab::oklab_to_linear_srgb(k.lab);
        EXPECT_NEAR(back.r, k.rgb.r, 1e-3);
        EXPECT_NEAR(back.g, k.rgb.g, 1e-3);
        EXPECT_NEAR(back.b, k.rgb.b, 1e-3);
    }
}

TEST(OKLab, ColourCubeRoundTrips)
{
    float worst = 0;
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; ++b) {
                // The grid values are taken as linear light directly; no sRGB decoding happens,
                // since the functions expect linear channels.
                const OKLab::RGB in{r / 255.0f, g / 255.0f, b / 255.0f};
                const OKLab::Lab lab = OKLab::linear_srgb_to_oklab(in);
                ASSERT_TRUE(std::isfinite(lab.L) && std::isfinite(lab.a) && std::isfinite(lab.b))
                    << r << " " << g << " " << b;
                const OKLab::RGB out = OKLab::oklab_to_linear_srgb(lab);
                worst = std::max({worst, std::fabs(out.r - in.r), std::fabs(out.g - in.g),
                                  std::fabs(out.b - in.b)});
            }
    EXPECT_LT(worst, 2e-4f);
}

TEST(OKLab, OutOfGamutColoursStayFiniteBothWays)
{
    // Negative linear channels give negative cone responses; their cube root is real.
    const OKLab::RGB wide[] = {{-0.5f, 0, 0}, {-0.1f, 0.5f, 0.2f}, {0, -1, 0}, {1.5f, -0.2f, -0.3f},
                               {-1, -1, -1}};
    // std::pow with a negative base and a fractional exponent returns NaN, so the forward
    // conversion needs a true cube root for these colours to stay finite.
    for (const OKLab::RGB& c : wide) {
        const OKLab::Lab lab = OKLab::linear_srgb_to_oklab(c);
        ASSERT_TRUE(std::isfinite(lab.L) && std::isfinite(lab.a) && std::isfinite(lab.b));
        const OKLab::RGB back = OKLab::oklab_to_linear_srgb(lab);
        EXPECT_NEAR(back.r, c.r, 1e-4);
        EXPECT_NEAR(back.g, c.g, 1e-4);
        EXPECT_NEAR(back.b, c.b, 1e-4);
    }
    // The negative of white: each cone response is about -1 and so is its cube root, which gives L
    // = -1.
    const OKLab::Lab black = OKLab::linear_srgb_to_oklab({-1, -1, -1});
    EXPECT_NEAR(black.L, -1.0f, 1e-4) << "the cube root is odd";

    // Lab values whose colour lies outside sRGB, and back. Far outside the gamut the
    // single-precision matrices lose about 0.1 % of a and b.
    for (int li = 0; li <= 10; ++li)
        for (int ai = -4; ai <= 4; ++ai)
            for (int bi = -4; bi <= 4; ++bi) {
                const OKLab::Lab lab{li / 10.0f, ai / 10.0f, bi / 10.0f};
                const OKLab::RGB rgb = OKLab::oklab_to_linear_srgb(lab);
                const OKLab::Lab back = OKLab::linear_srgb_to_oklab(rgb);
                ASSERT_TRUE(std::isfinite(back.L) && std::isfinite(back.a) && std::isfinite(back.b))
                    << lab.L << " " << lab.a << " " << lab.b;
                EXPECT_NEAR(back.L, lab.L, 2e-3);
                EXPECT_NEAR(back.a, lab.a, 2e-3);
                EXPECT_NEAR(back.b, lab.b, 2e-3);
            }
}

// --- Colour tests ---

TEST(ColourTests, BlackWhiteAndGrey)
{
    // Alpha plays no part: black and white are recognised at alpha 0 and 3 too, and a single step
    // in one channel is enough to fail.
    struct Case { TBpp32 c; bool black, white; };
    const Case cases[] = {
        {Argb(255, 0, 0, 0), true, false},    {Argb(0, 0, 0, 0), true, false},
        {Argb(255, 255, 255, 255), false, true}, {Argb(3, 255, 255, 255), false, true},
        {Argb(255, 0, 0, 1), false, false},   {Argb(255, 254, 255, 255), false, false},
        {Argb(255, 128, 128, 128), false, false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(IsBlack(k.c), k.black) << std::hex << k.c.argb;
        EXPECT_EQ(IsWhite(k.c), k.white) << std::hex << k.c.argb;
        // IsBH holds for either extreme, and mid grey must not count.
        EXPECT_EQ(IsBH(k.c), k.black || k.white) << std::hex << k.c.argb;
    }
    const TBpp32 greys[] = {Argb(0, 1, 1, 1), Argb(255, 200, 200, 200), Argb(9, 0, 0, 0)};
    EXPECT_TRUE(IsGrayscale(greys, 3));
    EXPECT_TRUE(IsGrayscale(greys, 0));
    // A count of zero or less is true without reading the pointer, so null is allowed there.
    EXPECT_TRUE(IsGrayscale(nullptr, -4));
    const TBpp32 mixed[] = {Argb(0, 1, 1, 1), Argb(255, 200, 201, 200)};
    EXPECT_FALSE(IsGrayscale(mixed, 2));
    // The count limits the scan: the pixel with green 201 lies just beyond it.
    EXPECT_TRUE(IsGrayscale(mixed, 1));
    // Here blue alone differs, while the mixed array differs in green, so comparing just one pair
    // of channels would not pass both.
    const TBpp32 blueish[] = {Argb(255, 5, 5, 6)};
    EXPECT_FALSE(IsGrayscale(blueish, 1));
}
