/*
 * Checks Catmull-Rom interpolation from the single formula up to whole strokes. Expected positions
 * come from two closed forms, Midpoint for t = 0.5 and RepeatedEndsCurve for a segment whose end
 * points are repeated, so they are computed apart from CCatmullRom. The stroke tests rely on one
 * layout: each segment gives samples from its start up to, but not including, its end, and the
 * last control point closes the stroke.
 */
#include "zelk/core/catmull_rom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zelk;

namespace {

// The segment between two points whose neighbours repeat the ends, scaled to 0..1.
double RepeatedEndsCurve(double t) { return 0.5 * t + 1.5 * t * t - t * t * t; }

// Midpoint of a uniform Catmull-Rom segment: (-p0 + 9 p1 + 9 p2 - p3) / 16.
double Midpoint(double p0, double p1, double p2, double p3)
{
    // The weights add up to 16, so four equal values give that value back, as in the 1.5 case
    // below.
    return (-p0 + 9 * p1 + 9 * p2 - p3) / 16;
}

} // namespace

TEST(CatmullRomInterp, PassesThroughInnerPointsAndHitsTheMidpoint)
{
    struct Case { double p0, p1, p2, p3; };
    const Case cases[] = {{0, 1, 3, 2}, {-5, 7, 7, -5}, {10, 0, -10, 40}, {1.5, 1.5, 1.5, 1.5}};
    for (const Case& c : cases) {
        // Exact at t = 0, where the terms in t vanish and p1 remains. At t = 1 several terms are
        // summed, so rounding is allowed for.
        EXPECT_EQ(CCatmullRom::Interp(c.p0, c.p1, c.p2, c.p3, 0.0), c.p1);
        EXPECT_NEAR(CCatmullRom::Interp(c.p0, c.p1, c.p2, c.p3, 1.0), c.p2, 1e-12);
        EXPECT_NEAR(CCatmullRom::Interp(c.p0, c.p1, c.p2, c.p3, 0.5),
                    Midpoint(c.p0, c.p1, c.p2, c.p3), 1e-12);
    }
    // Evenly spaced points on a line stay on it.
    EXPECT_NEAR(CCatmullRom::Interp(0, 1, 2, 3, 0.3), 1.3, 1e-12);

    const CVector2<double> v = CCatmullRom::Interp(CVector2<double>(0, 4), CVector2<double>(1, 2),
                                                   CVector2<double>(3, 2), CVector2<double>(2, 4),
                                                   0.5);
    // (-0 + 9 * 1 + 9 * 3 - 2) / 16 = 34 / 16 = 2.125.
    EXPECT_DOUBLE_EQ(v.x, 2.125);
    EXPECT_DOUBLE_EQ(v.y, Midpoint(4, 2, 2, 4));
}

TEST(CatmullRomPos, InnerSegmentsUseTheRealNeighbours)
{
    const CPoints p = {{0, 0}, {10, 0}, {20, 10}, {20, 30}};
    // Segment 1 runs from p[1] to p[2] and has a real point on either side, so the clamped and the
    // predicting form must agree: x is (0 + 90 + 180 - 20) / 16 = 15.625.
    for (int predict = 0; predict < 2; ++predict) {
        double x = 0, y = 0;
        const bool ok = predict ? CCatmullRom::GetPosPredict(p, 1, 0.5, &x, &y)
                                : CCatmullRom::GetPosClamp(p, 1, 0.5, &x, &y);
        EXPECT_TRUE(ok);
        EXPECT_DOUBLE_EQ(x, Midpoint(0, 10, 20, 20));
        EXPECT_DOUBLE_EQ(y, Midpoint(0, 0, 10, 30));
    }
    // The clamped first segment repeats P0 before it.
    double x = 0, y = 0;
    CCatmullRom::GetPosClamp(p, 0, 0.5, &x, &y);
    EXPECT_DOUBLE_EQ(x, Midpoint(0, 0, 10, 20));
    EXPECT_DOUBLE_EQ(y, Midpoint(0, 0, 0, 10));

    // With two points both forms repeat the ends.
    const CPoints two = {{0, 0}, {10, 4}};
    double cx, cy, px, py;
    CCatmullRom::GetPosClamp(two, 0, 0.3, &cx, &cy);
    CCatmullRom::GetPosPredict(two, 0, 0.3, &px, &py);
    EXPECT_DOUBLE_EQ(cx, 10 * RepeatedEndsCurve(0.3));
    EXPECT_DOUBLE_EQ(cy, 4 * RepeatedEndsCurve(0.3));
    EXPECT_DOUBLE_EQ(px, cx);
    EXPECT_DOUBLE_EQ(py, cy);
}

TEST(CatmullRomSubdiv, CountsByLengthAndStaysBounded)
{
    struct Case { double length; int count; };
    // The finite counts fit one sample below 2, five up to 15, half the length up to 30 and a
    // fifth of it beyond, cut to whole numbers: 15.5 gives 7 and 31 gives 6. The count therefore
    // drops just past 30. Huge and infinite lengths must be capped before conversion to int, which
    // is undefined for values out of range.
    const Case cases[] = {
        {0.0, 1}, {1.9, 1}, {2.0, 5}, {15.0, 5}, {15.5, 7}, {30.0, 15}, {31.0, 6}, {100.0, 20},
        {-4.0, 1}, {std::numeric_limits<double>::quiet_NaN(), 1},
        {1e300, CCatmullRom::MAX_SEGMENT_SAMPLES},
        {std::numeric_limits<double>::infinity(), CCatmullRom::MAX_SEGMENT_SAMPLES},
    };
    for (const Case& c : cases) EXPECT_EQ(CCatmullRom::SubdivNum(c.length), c.count) << c.length;
}

TEST(CatmullRomStroke, TwoPointsWithoutSpacing)
{
    const CPoints in = {{0, 0}, {10, 0}};
    CPoints out;
    CCatmullRom::CreateStroke(in, out);
    // Length 10 gives five samples at t = 0, 0.2, 0.4, 0.6 and 0.8, then the end point. At t = 0.2
    // the curve is 0.1 + 0.06 - 0.008 = 0.152, hence 1.52.
    const double xs[] = {0, 1.52, 3.76, 6.24, 8.48, 10};
    ASSERT_EQ(out.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(out[i].x, xs[i], 1e-12) << i;
        EXPECT_EQ(out[i].y, 0.0);
    }
}

TEST(CatmullRomStroke, SpacingSetsTheSampleCount)
{
    // The estimated length of this monotone segment is exactly 10.
    const CPoints in = {{0, 0}, {10, 0}};
    struct Case { double spacing; size_t samples; };
    // The samples are the whole part of 10 / spacing plus one: spacing 3 gives 3 + 1 = 4, and
    // spacing 20 gives 0 + 1 = 1.
    const Case cases[] = {{1.0, 11}, {3.0, 4}, {0.5, 21}, {20.0, 1}};
    for (const Case& c : cases) {
        CPoints out;
        CCatmullRom::CreateStroke(in, out, c.spacing);
        ASSERT_EQ(out.size(), c.samples + 1) << c.spacing;
        for (size_t k = 0; k < c.samples; ++k)
            EXPECT_NEAR(out[k].x, 10 * RepeatedEndsCurve(double(k) / c.samples), 1e-12);
        EXPECT_EQ(out.back().x, 10.0);
    }
}

TEST(CatmullRomStroke, PassesThroughEveryControlPointInOrder)
{
    const CPoints in = {{0, 0}, {40, 5}, {60, 60}, {20, 80}, {25, 81}};
    CPoints out;
    CCatmullRom::CreateStroke(in, out);
    // next moves on only when the awaited control point turns up exactly, so a missing, rounded or
    // misplaced point leaves it short of in.size().
    size_t next = 0;
    for (const CVector2<double>& p : out) {
        if (next < in.size() && p.x == in[next].x && p.y == in[next].y) ++next;
    }
    EXPECT_EQ(next, in.size());
    EXPECT_GT(out.size(), in.size());

    CPoints same = in;
    // Input and output are the same object here, so the input must not be cleared or overwritten
    // while it is still being read.
    CCatmullRom::CreateStroke(same, same);
    ASSERT_EQ(same.size(), out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(same[i].x, out[i].x);
        EXPECT_EQ(same[i].y, out[i].y);
    }
}

TEST(CatmullRomStroke, DegenerateAndHostileInput)
{
    // Starts with a point in it to show that an input too short for a segment still empties the
    // output.
    CPoints out = {{1, 1}};
    CCatmullRom::CreateStroke(CPoints{{5, 5}}, out);
    EXPECT_TRUE(out.empty());

    // A segment of no length adds nothing but the closing point.
    CCatmullRom::CreateStroke(CPoints{{3, 3}, {3, 3}}, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].x, 3.0);

    // The most one segment can yield: its capped samples and the closing point.
    const size_t cap = size_t(CCatmullRom::MAX_SEGMENT_SAMPLES) + 1;
    CCatmullRom::CreateStroke(CPoints{{0, 0}, {1e300, 0}}, out);
    EXPECT_LE(out.size(), cap);
    // This spacing asks for about 1e13 samples, far beyond the cap.
    CCatmullRom::CreateStroke(CPoints{{0, 0}, {10, 0}}, out, 1e-12);
    EXPECT_EQ(out.size(), cap);
    // A negative spacing gives one sample and the closing point. It does not fall back to the
    // spacing-free form, which gives six points for this input; NaN below acts the same way.
    CCatmullRom::CreateStroke(CPoints{{0, 0}, {10, 0}}, out, -2.0);
    EXPECT_EQ(out.size(), 2u);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    CCatmullRom::CreateStroke(CPoints{{0, 0}, {nan, 0}, {5, 5}}, out);
    // Two segments, so twice the one-segment limit. Only the size is bounded, as the coordinates
    // may be NaN.
    EXPECT_LE(out.size(), 2 * cap);
    CCatmullRom::CreateStroke(CPoints{{0, 0}, {10, 0}}, out, nan);
    EXPECT_EQ(out.size(), 2u);
}
