/*
 * Converts colours between RGB, HLS and HSV and compares the results with values worked by hand
 * and with a reference that works in doubles. The grid tests hand a model and its reference to one
 * shared checker, which puts both through the same colours, hue shifts and factors. A model
 * changes its pixel in place: to unit floats, hue shifted, the other two values scaled and capped,
 * then back to channels. Both sides are truncated to the channel before comparing, so one step of
 * difference is allowed.
 */
#include "zelk/filter/hue_model.h"

#include "tests/zelk/filter/colorsys_ref.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace zelk;
namespace cs = zelk::test::colorsys;

TEST(HueModel, HLS2RGBByHand)
{
    // Expected channels as exact binary fractions of full scale, truncated at each width.
    struct Case {
        // Hue is in degrees; lightness and saturation run from 0 to 1.
        float h, l, s;
        double r, g, b;
    };
    const Case cases[] = {
        {120, 0.5f, 1, 0, 1, 0},        {0, 0.5f, 1, 1, 0, 0},         {240, 0.5f, 1, 0, 0, 1},
        {60, 0.5f, 1, 1, 1, 0},         {0, 0.25f, 1, 0.5, 0, 0},      {0, 0.75f, 1, 1, 0.5, 0.5},
        {300, 0.5f, 0, 0.5, 0.5, 0.5},  {30, 1, 1, 1, 1, 1},           {30, 0, 1, 0, 0, 0},
        {180, 0.5f, 0.5f, 0.25, 0.75, 0.75},
    };
    for (const Case& c : cases) {
        // Alpha 0x5a and the colour bytes 1, 2, 3 make an unwritten channel show even where black
        // is expected.
        TBpp32 p = MakeBpp32(0x5a010203u);
        EXPECT_TRUE(HLS2RGB(c.h, c.l, c.s, &p));
        EXPECT_EQ(p.a, 0x5a);
        // Truncated, not rounded: 0.5 gives 127 here and 32767 at 16 bits.
        EXPECT_EQ(int(p.r), int(c.r * 255)) << c.h << " " << c.l << " " << c.s;
        EXPECT_EQ(int(p.g), int(c.g * 255)) << c.h << " " << c.l << " " << c.s;
        EXPECT_EQ(int(p.b), int(c.b * 255)) << c.h << " " << c.l << " " << c.s;
        TBpp64 w = MakeBpp64(0x1234000100020003ull);
        EXPECT_TRUE(HLS2RGB(c.h, c.l, c.s, &w));
        EXPECT_EQ(w.a, 0x1234);
        EXPECT_EQ(int(w.r), int(c.r * 65535)) << c.h << " " << c.l << " " << c.s;
        EXPECT_EQ(int(w.g), int(c.g * 65535)) << c.h << " " << c.l << " " << c.s;
        EXPECT_EQ(int(w.b), int(c.b * 65535)) << c.h << " " << c.l << " " << c.s;
    }
}

TEST(HueModel, ShiftHueWrapsOnce)
{
    EXPECT_FLOAT_EQ(ShiftHue(200, 180), 20);
    EXPECT_FLOAT_EQ(ShiftHue(0, 120), 120);
    // A sum of exactly 360 has to come back as 0, not stay at 360.
    EXPECT_FLOAT_EQ(ShiftHue(359, 1), 0);
    EXPECT_FLOAT_EQ(ShiftHue(10, 360), 10);
}

namespace {

// Every colour of a grid through the model, against colorsys truncated to the
// channel: within one step on every channel.
template <class P, class Model, class Ref>
void ExpectGridAgrees(int step, Model model, Ref ref)
{
    // The step has to divide the full scale, or full brightness is never tried: 15 * 17 is 255 and
    // 4369 * 15 is 65535.
    const unsigned full = HueFullScale<P>();
    const double shifts[] = {0, 45, 120, 200, 359};
    // Factors above 1 drive the models into their cap at 1.0.
    const double factors[][2] = {{1, 1}, {0.5, 1}, {1.4, 0.3}, {1, 1.8}, {0.2, 2}};
    int worst = 0;
    for (unsigned r = 0; r <= full; r += step)
        for (unsigned g = 0; g <= full; g += step)
            for (unsigned b = 0; b <= full; b += step)
                for (double sh : shifts)
                    for (const auto& f : factors) {
                        P p{};
                        p.r = decltype(p.r)(r);
                        p.g = decltype(p.g)(g);
                        p.b = decltype(p.b)(b);
                        model(p, float(sh), float(f[0]), float(f[1]));
                        double er = double(r) / full, eg = double(g) / full, eb = double(b) / full;
                        // The reference replaces er, eg and eb with its adjusted colour.
                        ref(er, eg, eb, sh, f[0], f[1]);
                        const int d[] = {std::abs(int(p.r) - int(er * full)), std::abs(int(p.g) - int(eg * full)),
                                         std::abs(int(p.b) - int(eb * full))};
                        for (int v : d) {
                            worst = std::max(worst, v);
                            // A failure here leaves only this helper, so the calling test still
                            // goes on to its other depth.
                            ASSERT_LE(v, 1) << r << "," << g << "," << b << " shift " << sh << " " << f[0] << " "
                                            << f[1] << " got " << int(p.r) << "," << int(p.g) << "," << int(p.b);
                        }
                    }
    EXPECT_LE(worst, 1);
}

template <class P>
void HlsModel(P& p, float sh, float lf, float sf)
{
    float r, g, b, h, l, s;
    PixelToUnit(p, &r, &g, &b);
    RGB2HLS(r, g, b, &h, &l, &s);
    // Only the upper end is capped, which is enough because the factors are never negative.
    HLS2RGB(ShiftHue(h, sh), std::min(1.0f, l * lf), std::min(1.0f, s * sf), &p);
}

template <class P>
void HsvModel(P& p, float sh, float sf, float vf)
{
    float r, g, b, h, s, v;
    PixelToUnit(p, &r, &g, &b);
    RGB2HSV(r, g, b, &h, &s, &v);
    HSV2RGB(ShiftHue(h, sh), std::min(1.0f, s * sf), std::min(1.0f, v * vf), &r, &g, &b);
    UnitToPixel(r, g, b, &p);
}

} // namespace

TEST(HueModel, HlsAgreesWithColorsys)
{
    ExpectGridAgrees<TBpp32>(15, HlsModel<TBpp32>, cs::AdjustHLS);
    ExpectGridAgrees<TBpp64>(4369, HlsModel<TBpp64>, cs::AdjustHLS);
}

TEST(HueModel, FloatHsvAgreesWithColorsys)
{
    ExpectGridAgrees<TBpp32>(15, HsvModel<TBpp32>, cs::AdjustHSV);
    ExpectGridAgrees<TBpp64>(4369, HsvModel<TBpp64>, cs::AdjustHSV);
}

TEST(HueModel, GreyKeepsHueZero)
{
    float h, s, v, l;
    RGB2HSV(0.4f, 0.4f, 0.4f, &h, &s, &v);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(s, 0.0f);
    RGB2HLS(0.4f, 0.4f, 0.4f, &h, &l, &s);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_FLOAT_EQ(l, 0.4f);
    float r, g, b;
    // A hue of 400 is not wrapped to 40, which would give full red, but yields black; ShiftHue has
    // to bring a hue into range first.
    HSV2RGB(400.0f, 1.0f, 1.0f, &r, &g, &b);
    EXPECT_EQ(r + g + b, 0.0f);
}
