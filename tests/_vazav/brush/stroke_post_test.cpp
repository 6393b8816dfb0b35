// Stroke post-processing: the settings record, the fade envelope, and the pressures
// of small hand-worked strokes after multipliers, fades and ink pools.
#include "_vazav/brush/stroke.h"
#include "_vazav/brush/stroke_post.h"

#include "zelk/core/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zelk;

namespace {

// n points one pixel apart along x, all of one pressure.
CStroke Straight(int n, double pressure)
{
    // The points run from x = 0 to n - 1, so the stroke is n - 1 long: 11 points make the length
    // of 10 used in most tests.
    CStroke s;
    for (int i = 0; i < n; ++i) s.Add(CStrokePoint(double(i), 3.0, pressure));
    return s;
}

// A failed ASSERT_EQ returns from this helper only: it prevents reads past the shorter list, but
// the calling test carries on.
void ExpectPressures(const CStroke& s, const std::vector<double>& expected)
{
    ASSERT_EQ(s.Num(), int(expected.size()));
    for (int i = 0; i < s.Num(); ++i) EXPECT_NEAR(s.Data(i)->pressure, expected[size_t(i)], 1e-12) << i;
}

TEST(StrokePPSettings, DefaultsClearAndPresets)
{
    CStrokePP pp;
    EXPECT_FALSE(pp.m_enabled);
    EXPECT_EQ(pp.m_fadeIn, 0.5);
    EXPECT_EQ(pp.m_fadeOut, 0.5);
    EXPECT_EQ(pp.m_fadeFunction, CStrokePP::FadeSmooth);
    EXPECT_EQ(pp.m_inkFunction, CStrokePP::InkDrop);

    // Set by hand to show that the presets and Clear leave the switch as it was.
    pp.m_enabled = true;
    pp.SetDrawingLetterPreset();
    EXPECT_EQ(pp.m_stylusMul, 0.8);
    EXPECT_EQ(pp.m_fingerMul, 0.6);
    EXPECT_EQ(pp.m_fadeIn, 0.0);
    EXPECT_EQ(pp.m_inkInLen, 0.75);
    EXPECT_EQ(pp.m_inkInAdd, 0.4);
    EXPECT_EQ(pp.m_inkOutLen, 0.15);
    EXPECT_EQ(pp.m_inkOutAdd, 0.2);
    EXPECT_EQ(pp.m_inkFunction, CStrokePP::InkLinear);

    pp.SetInkPoolPreset();
    EXPECT_EQ(pp.m_inkInLen, 0.15);
    EXPECT_EQ(pp.m_inkOutAdd, 0.3);
    EXPECT_EQ(pp.m_inkFunction, CStrokePP::InkDrop);

    // Clear is not the same as a new record: it sets both fades to 0, where the constructor gives
    // 0.5.
    pp.Clear();
    EXPECT_TRUE(pp.m_enabled);
    EXPECT_EQ(pp.m_stylusMul, 1.0);
    EXPECT_EQ(pp.m_fadeIn, 0.0);
    EXPECT_EQ(pp.m_fadeOut, 0.0);
    EXPECT_EQ(pp.m_inkInLen, 0.0);
    EXPECT_EQ(pp.m_inkOutAdd, 0.0);

    pp.SetFadeInOutPreset();
    EXPECT_TRUE(pp.m_enabled);
    EXPECT_EQ(pp.m_fadeIn, 0.5);
    EXPECT_EQ(pp.m_fadeOut, 0.5);
}

TEST(StrokePPSettings, FadeLengthsAreClampedAndShareOneStroke)
{
    // Each value is clamped to 0..1 first, with NaN becoming 0. Only if the sum is then above 1
    // are both divided by it: 0.8 and 0.6 become about 0.571 and 0.429, while -1 and 2 become 0
    // and 1 and need no division.
    struct Case {
        double in, out, wantIn, wantOut;
    } cases[] = {
        {0.8, 0.6, 0.8 / 1.4, 0.6 / 1.4},
        {0.3, 0.2, 0.3, 0.2},
        {-1.0, 2.0, 0.0, 1.0},
        {NAN, 0.4, 0.0, 0.4},
    };
    for (const Case& c : cases) {
        CStrokePP pp;
        pp.SetFadeInOut(c.in, c.out, CStrokePP::FadeLinear);
        EXPECT_DOUBLE_EQ(pp.m_fadeIn, c.wantIn) << c.in;
        EXPECT_DOUBLE_EQ(pp.m_fadeOut, c.wantOut) << c.in;
        EXPECT_EQ(pp.m_fadeFunction, CStrokePP::FadeLinear);
    }
}

TEST(StrokePPSettings, FunctionKeywords)
{
    EXPECT_STREQ(CStrokePP::FadeFunction2Str(1), "smooth");
    EXPECT_STREQ(CStrokePP::FadeFunction2Str(0), "linear");
    // Unknown numbers and unknown words both fall back to linear, and the words are
    // case-sensitive.
    EXPECT_STREQ(CStrokePP::FadeFunction2Str(7), "linear");
    EXPECT_EQ(CStrokePP::Str2FadeFunction("smooth"), 1);
    EXPECT_EQ(CStrokePP::Str2FadeFunction("Smooth"), 0);
    EXPECT_EQ(CStrokePP::Str2FadeFunction(""), 0);
    EXPECT_STREQ(CStrokePP::InkFunction2Str(1), "drop");
    EXPECT_STREQ(CStrokePP::InkFunction2Str(-1), "linear");
    EXPECT_EQ(CStrokePP::Str2InkFunction("drop"), 1);
    EXPECT_EQ(CStrokePP::Str2InkFunction("DROP"), 0);
}

TEST(StrokePPFade, EnvelopeByValue)
{
    CStrokePP pp;
    pp.SetFadeInOut(0.25, 0.5, CStrokePP::FadeLinear);
    // s is the fraction along the stroke and x the pressure to fade. At s = 0.2 the fade-in gives
    // 0.2 / 0.25 = 0.8, times 0.5 is 0.4; at s = 0.6 the fade-out gives (1 - 0.6) / 0.5 = 0.8.
    struct Case {
        double s, x, want;
    } linear[] = {
        {0.0, 1.0, 0.0},   {0.1, 1.0, 0.4},  {0.2, 0.5, 0.4},  {0.25, 1.0, 1.0},
        {0.5, 0.8, 0.8},   {0.6, 1.0, 0.8},  {0.9, 1.0, 0.2},  {1.0, 1.0, 0.0},
        {0.4, 3.0, 1.0}, // clamped
    };
    for (const Case& c : linear) EXPECT_NEAR(pp.GetFade(c.s, c.x), c.want, 1e-12) << c.s;

    pp.SetFadeInOut(0.25, 0.5, CStrokePP::FadeSmooth);
    // Both positions are halfway through their ramp, and the smooth shape maps 0.5 to sin(0.5 * pi
    // / 2), about 0.707.
    EXPECT_NEAR(pp.GetFade(0.125, 1.0), std::sin(M_PI / 4), 1e-12);
    EXPECT_NEAR(pp.GetFade(0.75, 1.0), std::sin(M_PI / 4), 1e-12);

    // Overlapping ranges: the fade-out wins.
    pp.SetFadeInOut(0.6, 0.4, CStrokePP::FadeLinear);
    // Written directly because SetFadeInOut would scale 0.6 and 0.6 down to 0.5 each. At s = 0.5 a
    // single ramp applies and gives about 0.833; multiplying both ramps would give about 0.694.
    pp.m_fadeOut = 0.6; // as a record read straight from a file may hold
    EXPECT_NEAR(pp.GetFade(0.5, 1.0), 1.0 - 0.1 / 0.6, 1e-12);
}

// Eleven points over a length of 10: point j has stroke fraction (j - 1) / 10.
TEST(StrokePostProcess, FadeInOutRampsByValue)
{
    CStrokePP pp;
    pp.SetFadeInOut(0.5, 0.5, CStrokePP::FadeLinear);
    CStroke s = Straight(11, 0.5); // average below 0.75: stylus multiplier 1
    s.ApplyPostProcess(&pp);
    // Points 0 and 1 both have fraction 0. Point 6 is at 0.5 and keeps the full 0.5, and the last
    // is at 0.9, so it ends at 0.2 * 0.5 = 0.1 and not at zero.
    ExpectPressures(s, {0.0, 0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.4, 0.3, 0.2, 0.1});
    EXPECT_EQ(s.Data(4)->x, 4.0);

    pp.SetFadeInOut(0.5, 0.5, CStrokePP::FadeSmooth);
    CStroke smooth = Straight(11, 0.5);
    smooth.ApplyPostProcess(&pp);
    std::vector<double> want;
    for (double e : {0.0, 0.0, 0.2, 0.4, 0.6, 0.8, 1.0, 0.8, 0.6, 0.4, 0.2})
        want.push_back(0.5 * std::sin(e * M_PI / 2));
    ExpectPressures(smooth, want);
}

TEST(StrokePostProcess, FadeReplacesPressuresByTheScaledPeak)
{
    CStrokePP pp;
    // The average pressure below is 2.5 / 6, about 0.42, which is under 0.75 and so selects the
    // first multiplier, 0.5.
    pp.SetMul(0.5, 0.25);
    pp.SetFadeInOut(0.0, 0.4, CStrokePP::FadeLinear);
    CStroke s;
    const double p[] = {0.2, 0.9, 0.4, 0.6, 0.3, 0.1};
    // Segment lengths 2, 2, 1, 3, 2: length 10.
    const double x[] = {0, 2, 4, 5, 8, 10};
    for (int i = 0; i < 6; ++i) s.Add(CStrokePoint(x[i], 0.0, p[i]));
    s.ApplyPostProcess(&pp);
    // Peak 0.9 * 0.5; fractions 0, 0, 0.2, 0.4, 0.5, 0.8; fade-out from 0.6.
    const double m = 0.45;
    // The individual pressures are gone: every point starts from the scaled peak. Only the last
    // lies in the fade-out, at (1 - 0.8) / 0.4 = 0.5.
    ExpectPressures(s, {m, m, m, m, m, m * 0.5});
}

TEST(StrokePostProcess, ShortAndDegenerateStrokes)
{
    CStrokePP pp; // fades 0.5 / 0.5
    pp.SetMul(0.5, 1.0);
    CStroke four = Straight(4, 0.6);
    four.ApplyPostProcess(&pp);
    ExpectPressures(four, {0.3, 0.3, 0.3, 0.3}); // too short to fade: only scaled

    // The ink pool still applies to four points: lengths 0.5 of 3, linear.
    pp.SetInkPool(0.5, 0.3, 0.0, 0.0, 0.0, 0.0, CStrokePP::InkLinear);
    CStroke inked = Straight(4, 0.6);
    inked.ApplyPostProcess(&pp);
    // The pool is 1.5 pixels long. Over the scaled 0.3 it adds the full 0.3 at the first point and
    // a third of that, (1.5 - 1) / 1.5, one pixel in; the point at 2 is past its end.
    ExpectPressures(inked, {0.6, 0.3 + 0.3 / 3.0, 0.3, 0.3});

    CStroke spot;
    // All points coincide, so the length is 0 and there are no fractions to compute. The pressures
    // stay as they were, without even the 0.5 multiplier.
    for (double q : {0.2, 0.5, 0.9, 0.4, 0.7}) spot.Add(CStrokePoint(5.0, 5.0, q));
    spot.ApplyPostProcess(&pp);
    ExpectPressures(spot, {0.2, 0.5, 0.9, 0.4, 0.7});

    // A single point gets no pool either, which would have added 0.3.
    CStroke one = Straight(1, 0.8);
    one.ApplyPostProcess(&pp);
    ExpectPressures(one, {0.8});
}

TEST(StrokePostProcess, MouseStrokeWithInkPoolPreset)
{
    CStrokePP pp;
    // The preset must also turn off the 0.5 fades of a new record, or the flat middle expected
    // below would be ramped.
    pp.SetInkPoolPreset();
    CStroke s = Straight(11, 1.0); // average 1: finger multiplier 0.6
    s.ApplyPostProcess(&pp);
    // Pools reach 1.5 pixels in from each end. One pixel in, u = 2/3, and the drop
    // shape gives u²(3 - 2u) = 20/27.
    const double near = 0.6 + 0.3 * (7.0 / 27.0);
    ExpectPressures(s, {0.9, near, 0.6, 0.6, 0.6, 0.6, 0.6, 0.6, 0.6, near, 0.9});
}

TEST(StrokePostProcess, InkPoolRenormalisesAndDrawsItsRandomAmounts)
{
    CStrokePP pp;
    pp.SetFadeInOut(0.0, 0.0, CStrokePP::FadeLinear);
    // The pool is 5 pixels long and adds 1 - i / 5 at point i. The peak of 1.5 is too high, so the
    // whole stroke is divided by it, not clipped, and even points outside the pool drop from 0.5
    // to 1/3.
    pp.SetInkPool(0.5, 1.0, 0.0, 0.0, 0.0, 0.0, CStrokePP::InkLinear);
    CStroke s = Straight(11, 0.5);
    s.ApplyPostProcess(&pp);
    // 1.5, 1.3, 1.1, 0.9, 0.7, then 0.5: divided by 1.5.
    ExpectPressures(s, {1.0, 1.3 / 1.5, 1.1 / 1.5, 0.6, 0.7 / 1.5, 1.0 / 3, 1.0 / 3, 1.0 / 3,
                        1.0 / 3, 1.0 / 3, 1.0 / 3});

    // The two draws are read ahead and the seed is set again, so the stroke gets the same numbers.
    // This fixes the order of drawing: the start pool first, then the end pool.
    NRandSeed(1234);
    const double r1 = FRand();
    const double r2 = FRand();
    NRandSeed(1234);
    // Each pool is 0.1 * 10 = 1 pixel long, so only the end points change. They reach at most 0.7
    // and 1.0, which keeps the division by the peak out of the result.
    pp.SetInkPool(0.1, 0.0, 0.2, 0.1, 0.1, 0.4, CStrokePP::InkLinear);
    CStroke r = Straight(11, 0.5);
    r.ApplyPostProcess(&pp);
    const double a = 0.2 * r1, b = 0.1 + 0.4 * r2;
    ExpectPressures(r, {0.5 + a, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5 + b});
}

TEST(StrokePostProcess, HostileSettingsKeepPressuresInRange)
{
    CStrokePP pp;
    pp.m_stylusMul = NAN;
    pp.m_fingerMul = -2.0;
    pp.m_fadeIn = NAN;
    pp.m_fadeOut = -1.0;
    pp.SetInkPool(INFINITY, INFINITY, NAN, -1.0, -5.0, 0.0, 99);
    // The two pressures lie on either side of the 0.75 average, so both the NaN and the negative
    // multiplier are used.
    for (double q : {0.3, 0.9}) {
        CStroke s = Straight(8, q);
        s.ApplyPostProcess(&pp);
        for (int i = 0; i < s.Num(); ++i) {
            EXPECT_GE(s.Data(i)->pressure, 0.0) << i;
            EXPECT_LE(s.Data(i)->pressure, 1.0) << i;
        }
    }
    CStroke huge;
    // The step from 1e308 to -1e308 is 2e308, more than a double can hold, so the stroke length is
    // not finite. The middle point must still keep its 0.5.
    for (double x : {0.0, 1e308, -1e308, 1e308, 0.0}) huge.Add(CStrokePoint(x, 0.0, 0.5));
    CStrokePP fades;
    huge.ApplyPostProcess(&fades);
    EXPECT_EQ(huge.Data(2)->pressure, 0.5);
}

} // namespace
