#include "_vazav/brush/input_control.h"

#include <gtest/gtest.h>

using namespace zelk;

namespace {

constexpr int P = CBrushInputControl::SourcePressure;
constexpr int S = CBrushInputControl::SourceSpeed;

TEST(BrushInputControl, GetFollowsTheSourcesAndTables)
{
    CBrushInputControl c;
    EXPECT_EQ(c.Get(0.3, 0.7), 1.0);

    c.SetEnabled(P, true);
    // Before the tables exist the raw pressure comes back, even out of range.
    EXPECT_EQ(c.Get(1.3, 0.0), 1.3);
    c.Activate();
    EXPECT_TRUE(c.TableBuilt(P));
    EXPECT_FALSE(c.TableBuilt(S));
    EXPECT_EQ(c.Get(-0.2, 0.0), 1.0);
    EXPECT_EQ(c.Get(1.5, 0.0), 1.0);
    EXPECT_EQ(c.Get(0.5, 0.0), 0.5);

    c.SetEnabled(S, true);
    // Speed counts only once its table is built, and only within 0..1.
    EXPECT_EQ(c.Get(0.5, 0.4), 0.5);
    c.Activate();
    EXPECT_DOUBLE_EQ(c.Get(0.5, 0.4), 0.2);
    EXPECT_EQ(c.Get(0.5, 1.4), 0.5);
    EXPECT_DOUBLE_EQ(c.Get(-1.0, 0.25), 0.25);

    c.Deactivate();
    EXPECT_FALSE(c.TableBuilt(P));
    EXPECT_EQ(c.Get(0.8, 0.4), 0.8);
}

TEST(BrushInputControl, FallingCurveIsReadFromItsTable)
{
    CBrushInputControl c;
    c.ClearInvert();
    EXPECT_FALSE(c.Enabled(P));
    c.SetEnabled(P, true);
    c.Activate();
    // Entry trunc(0.25 * 65535) = 16383 of the falling line is 65535 - 16383.
    EXPECT_NEAR(c.Get(0.25, 0.0), 49152.0 / 65535.0, 1e-4);
    EXPECT_NEAR(c.Get(1.0, 0.0), 0.0, 1e-4);

    c.Invert();
    c.Activate();
    EXPECT_EQ(c.Get(0.25, 0.0), 0.25);

    // A copy carries the switches, curves and built tables.
    CBrushInputControl copy = c;
    EXPECT_TRUE(copy.TableBuilt(P));
    EXPECT_EQ(copy.Get(0.75, 0.0), 0.75);
}

TEST(BrushInputControl, SourceNames)
{
    const char* names[] = {"pressure", "speed", "altitude", "azimuth"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(CBrushInputControl::String(i), names[i]);
        EXPECT_EQ(CBrushInputControl::Source(names[i]), i);
    }
    EXPECT_EQ(CBrushInputControl::String(4), "");
    EXPECT_EQ(CBrushInputControl::String(-1), "");
    EXPECT_EQ(CBrushInputControl::Source("Speed"), 0);
    EXPECT_EQ(CBrushInputControl::Source("tilt"), 0);
}

TBpp64 Colour(uint16_t r, uint16_t g, uint16_t b, uint16_t a = 40000)
{
    TBpp64 c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}

struct NJitterCase {
    int hue, lightness;
    double r1, r2;
    TBpp64 in, out;
};

TEST(BrushColorJitter, HueAndLightnessAgainstHandWorkedColours)
{
    const NJitterCase cases[] = {
        // Red turned half round is cyan.
        {100, 0, 1.0, 0.5, Colour(65535, 0, 0), Colour(0, 65535, 65535)},
        // r1 = 0.5 turns by nothing.
        {100, 0, 0.5, 0.5, Colour(65535, 0, 0), Colour(65535, 0, 0)},
        // Quarter turn: hue 90, L 0.5, S 1 gives (0.5, 1, 0).
        {50, 0, 1.0, 0.5, Colour(65535, 0, 0), Colour(32768, 65535, 0)},
        // Mid grey plus half the jitter range is white; minus it black.
        {0, 50, 0.5, 1.0, Colour(32768, 32768, 32768), Colour(65535, 65535, 65535)},
        {0, 50, 0.5, 0.0, Colour(32768, 32768, 32768), Colour(0, 0, 0)},
        // Red at L 0.75 keeps hue and saturation: q = 1, p = 0.5.
        {0, 50, 0.5, 0.75, Colour(65535, 0, 0), Colour(65535, 32768, 32768)},
        // Below 1 percent lightness is left alone.
        {0, 0, 0.5, 1.0, Colour(1000, 2000, 3000), Colour(1000, 2000, 3000)},
    };
    for (const NJitterCase& t : cases) {
        CBrushColorJitter j;
        j.m_hue = t.hue;
        j.m_lightness = t.lightness;
        j.m_saturation = 100; // stored, never applied
        TBpp64 c = t.in;
        j.ApplyHLS(c, t.r1, t.r2);
        EXPECT_EQ(c.r, t.out.r) << t.hue << " " << t.lightness;
        EXPECT_EQ(c.g, t.out.g) << t.hue << " " << t.lightness;
        EXPECT_EQ(c.b, t.out.b) << t.hue << " " << t.lightness;
        EXPECT_EQ(c.a, t.in.a);
    }
}

TEST(BrushColorJitter, Alpha)
{
    struct {
        int percent;
        double r;
        int in, out;
    } const cases[] = {{100, 1.0, 255, 0}, {0, 1.0, 255, 255}, {50, 0.5, 200, 150}, {30, 1.0, 65535, 45874}};
    for (const auto& t : cases) {
        CBrushColorJitter j;
        j.m_alpha = t.percent;
        int opacity = t.in;
        j.ApplyAlpha(opacity, t.r);
        EXPECT_EQ(opacity, t.out) << t.percent;
    }
    CBrushColorJitter j;
    j.m_hue = j.m_lightness = j.m_saturation = j.m_alpha = 7;
    j.Clear();
    EXPECT_EQ(j.m_hue + j.m_lightness + j.m_saturation + j.m_alpha, 0);
}

} // namespace
