// Stroke points and strokes: clamping of pen values, smoothing on the way in, the
// interpolators and dab placement along straight and curved strokes.
#include "_vazav/brush/brush_stroke.h"
#include "_vazav/brush/stroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace zelk;

namespace {

// Places points every `spacing` pixels of chord length along the stroke, the way
// the brush engine walks it: t advances by spacing / segment length, the remainder
// carried into the next segment. Each point notes its segment.
struct Placed {
    CStrokePoint p;
    int segment;
};

std::vector<Placed> Resample(const CStroke& s, double spacing)
{
    std::vector<Placed> out;
    double d = 0.0;
    for (int i = 0; i + 1 < s.Num(); ++i) {
        CStrokePoint p;
        double dist = 0.0;
        s.GetInterpolate(i, 0.0, &p, &dist);
        for (; d < dist; d += spacing) {
            CStrokePoint q;
            s.GetInterpolate(i, d / dist, &q, nullptr);
            out.push_back({q, i});
        }
        d -= dist;
    }
    return out;
}

TEST(StrokePoint, ConstructorsAndSettersClampPenValues)
{
    const CStrokePoint a(1.0, 2.0, 1.4);
    EXPECT_EQ(a.pressure, 1.0);
    EXPECT_EQ(a.tick, 0u);
    EXPECT_EQ(a.altitude, 0.0);

    const CStrokePoint b(1.0, 2.0, -0.5, -3.0, 77);
    EXPECT_EQ(b.pressure, 0.0);
    EXPECT_EQ(b.altitude, -1.0);
    EXPECT_EQ(b.tick, 77u);

    CStrokePoint c(3.0, 4.0, 0.5, 0.5, 1234);
    c.azimuth = 0.4;
    c.SetXYP(5.0, 6.0, 2.0);
    EXPECT_EQ(c.tick, 0u);
    EXPECT_EQ(c.azimuth, 0.0);
    EXPECT_EQ(c.altitude, 0.0);
    EXPECT_EQ(c.pressure, 1.0);
    EXPECT_TRUE(c.SamePos(CStrokePoint(5.0, 6.0, 0.1)));
    EXPECT_FALSE(c.SamePos(CStrokePoint(5.0, 6.000001, 0.1)));

    CStrokePoint d;
    d.pressure = 1.5;
    d.fourth = -1.0;
    d.azimuth = 2.0;
    d.speed = NAN;
    d.altitude = 4.0;
    d.Force();
    EXPECT_EQ(d.pressure, 1.0);
    EXPECT_EQ(d.fourth, 0.0);
    EXPECT_EQ(d.azimuth, 1.0);
    EXPECT_EQ(d.speed, 0.0);
    EXPECT_EQ(d.altitude, 1.0);
}

TEST(StrokeSmoothing, WindowThreeAveragesTheLastRawSamples)
{
    CStroke s;
    s.m_window = 3;
    const CStrokePoint p1(0.0, 0.0, 0.2, 0.5, 10), p2(8.0, 4.0, 0.6, 0.7, 20),
        p3(16.0, 12.0, 1.0, 0.9, 30);
    CStrokePoint out;
    s.Add(p1, out);
    EXPECT_EQ(out.x, 0.0);
    EXPECT_DOUBLE_EQ(out.pressure, 0.2);

    s.Add(p2, out); // history p1 p1 p1 p2
    EXPECT_DOUBLE_EQ(out.x, 2.0);
    EXPECT_DOUBLE_EQ(out.y, 1.0);
    EXPECT_DOUBLE_EQ(out.pressure, (3 * 0.2 + 0.6) / 4);
    EXPECT_EQ(out.tick, 20u);
    EXPECT_EQ(out.altitude, 0.7);

    s.Add(p3, out); // history p1 p1 p2 p3
    EXPECT_DOUBLE_EQ(out.x, 6.0);
    EXPECT_DOUBLE_EQ(out.y, 4.0);
    EXPECT_DOUBLE_EQ(out.pressure, (2 * 0.2 + 0.6 + 1.0) / 4);
    ASSERT_EQ(s.Num(), 3);
    EXPECT_DOUBLE_EQ(s.Data(2)->x, 6.0);

    // After Clear the padding starts again from the new first point.
    s.Clear();
    EXPECT_EQ(s.m_window, 3);
    s.Add(p3, out);
    EXPECT_EQ(out.x, 16.0);
}

TEST(StrokeSmoothing, SwitchesAndWindowZero)
{
    CStroke off;
    const CStrokePoint a(1.5, 2.5, 0.3), b(9.25, -4.0, 0.9);
    off.Add(a);
    off.Add(b);
    EXPECT_EQ(off.Data(1)->x, 9.25);
    EXPECT_EQ(off.Data(1)->pressure, 0.9);

    CStroke coordOnly;
    coordOnly.m_window = 1;
    coordOnly.SetSmoothPressure(false);
    coordOnly.Add(a);
    CStrokePoint out;
    coordOnly.Add(b, out); // history a b
    EXPECT_DOUBLE_EQ(out.x, (1.5 + 9.25) / 2);
    EXPECT_EQ(out.pressure, 0.9);

    CStroke pressureOnly;
    pressureOnly.m_window = 1;
    pressureOnly.SetSmoothCoord(false);
    pressureOnly.Add(a);
    pressureOnly.Add(b, out);
    EXPECT_EQ(out.x, 9.25);
    EXPECT_DOUBLE_EQ(out.pressure, 0.6);
}

TEST(StrokeSmoothing, LoweredWindowShrinksOneSamplePerPoint)
{
    CStroke s;
    s.m_window = 3;
    for (int i = 0; i < 4; ++i) s.Add(CStrokePoint(0.0, 0.0, 0.0));
    s.m_window = 1;
    CStrokePoint out;
    s.Add(CStrokePoint(12.0, 0.0, 0.0), out); // 4 zeros + 12, oldest dropped: 3 zeros + 12
    EXPECT_DOUBLE_EQ(out.x, 3.0);
    s.Add(CStrokePoint(12.0, 0.0, 0.0), out); // 2 zeros + 12 + 12
    EXPECT_DOUBLE_EQ(out.x, 6.0);
}

TEST(StrokeSmoothing, HostileWindowIsBounded)
{
    CStroke s;
    s.m_window = 2000000000;
    CStrokePoint out;
    s.Add(CStrokePoint(0.0, 0.0, 0.5), out);
    s.Add(CStrokePoint(257.0, 0.0, 0.5), out);
    EXPECT_DOUBLE_EQ(out.x, 257.0 / (CStroke::MAX_WINDOW + 1));

    CStroke negative;
    negative.m_window = -5;
    negative.Add(CStrokePoint(1.0, 1.0, 0.5));
    negative.Add(CStrokePoint(3.0, 1.0, 0.5), out);
    EXPECT_EQ(out.x, 3.0);
}

TEST(StrokeQueries, MeasuresAndNearestPoint)
{
    CStroke s;
    EXPECT_EQ(s.NearestIndex(CVector2<double>(0, 0)), -1);
    EXPECT_EQ(s.MaxPressure(), 0.0);
    EXPECT_EQ(s.LastPoint().x, 0.0);
    EXPECT_EQ(s.GetClampPosP(0), nullptr);
    s.Add(CStrokePoint(0.0, 0.0, 0.2));
    EXPECT_EQ(s.Length(), 0.0);
    s.Add(CStrokePoint(3.0, 4.0, 0.4));
    s.Add(CStrokePoint(3.0, 10.0, 0.9));
    EXPECT_DOUBLE_EQ(s.Length(), 11.0);
    EXPECT_DOUBLE_EQ(s.AvePressure(), 0.5);
    EXPECT_DOUBLE_EQ(s.MaxPressure(), 0.9);
    EXPECT_EQ(s.GetClampPos(-4).x, 0.0);
    EXPECT_EQ(s.GetClampPos(9).y, 10.0);
    EXPECT_EQ(s.LastPoint().y, 10.0);
    // (3, 7) is 3 from both (3, 4) and (3, 10): the lower index wins.
    EXPECT_EQ(s.NearestIndex(CVector2<double>(3.0, 7.0)), 1);
    EXPECT_EQ(s.NearestIndex(CVector2<double>(3.0, 7.5)), 2);
    EXPECT_EQ(s.NearestIndex(CVector2<double>(-1.0, -1.0)), 0);
}

TEST(StrokeQueries, CopyTakesPointsCurveAndWindowOnly)
{
    CStroke src;
    src.m_window = 4;
    src.m_curve = false;
    src.SetSmoothCoord(false);
    src.Add(CStrokePoint(1.0, 1.0, 0.5));
    src.Add(CStrokePoint(9.0, 1.0, 0.5));

    CBrushStroke dst;
    dst.Copy(&src);
    dst.Copy(&dst);
    ASSERT_EQ(dst.Num(), 2);
    EXPECT_EQ(dst.m_window, 4);
    EXPECT_FALSE(dst.m_curve);
    // The target's coordinate smoothing is still on and its history empty: the next
    // point is averaged with copies of itself only.
    CStrokePoint out;
    dst.Add(CStrokePoint(20.0, 1.0, 0.5), out);
    EXPECT_EQ(out.x, 20.0);
    dst.Add(CStrokePoint(40.0, 1.0, 0.5), out);
    EXPECT_DOUBLE_EQ(out.x, (4 * 20.0 + 40.0) / 5);
    EXPECT_EQ(dst.Info(), nullptr);
}

TEST(StrokeInterpolation, LastIndexGivesLastPointAndNoDistance)
{
    for (bool curve : {true, false}) {
        CStroke s;
        s.m_curve = curve;
        s.Add(CStrokePoint(0.0, 0.0, 0.1, 0.2, 5));
        s.Add(CStrokePoint(7.0, -3.0, 0.8, 0.6, 9));
        CStrokePoint out;
        double dist = -1.0;
        EXPECT_TRUE(s.GetInterpolate(s.Num() - 1, 0.7, &out, &dist));
        EXPECT_DOUBLE_EQ(out.x, 7.0);
        EXPECT_DOUBLE_EQ(out.y, -3.0);
        EXPECT_DOUBLE_EQ(out.pressure, 0.8);
        EXPECT_EQ(out.tick, 9u);
        EXPECT_EQ(dist, 0.0);
        s.GetInterpolateBezier(-1, 0.4, &out, &dist);
        EXPECT_DOUBLE_EQ(out.x, 0.0);
        EXPECT_DOUBLE_EQ(out.y, 0.0);
        EXPECT_EQ(dist, 0.0);
    }
    CStroke empty;
    CStrokePoint out;
    EXPECT_FALSE(empty.GetInterpolate(0, 0.5, &out, nullptr));
}

TEST(StrokeInterpolation, SegmentLengthIsTheInterpolatorsDistance)
{
    // Repeated points, a single point and a broken coordinate, on both interpolators,
    // at every segment index in and around the stroke and several positions along it.
    const double nan = std::nan("");
    const std::vector<std::vector<CVector2<double>>> strokes = {
        {{0.0, 0.0}, {3.0, 4.0}, {3.0, 4.0}, {10.5, -2.25}, {1e-9, 7.0}},
        {{5.0, 5.0}},
        {{1.0, 2.0}, {nan, 2.0}, {4.0, 8.0}},
        {{0.1, 0.2}, {0.1 + 1e-12, 0.2}, {1e6, -1e6}},
    };
    for (const std::vector<CVector2<double>>& points : strokes)
        for (bool curve : {false, true}) {
            CStroke s;
            s.m_curve = curve;
            for (const CVector2<double>& p : points) s.Add(CStrokePoint(p.x, p.y, 0.5));
            for (int i = -2; i <= s.Num() + 1; ++i)
                for (double t : {0.0, 0.4, 1.0}) {
                    CStrokePoint out;
                    double dist = -1.0;
                    ASSERT_TRUE(s.GetInterpolate(i, t, &out, &dist));
                    const double length = s.SegmentLength(i);
                    // Bit for bit: the stroke engine places dabs by it.
                    if (std::isnan(dist))
                        EXPECT_TRUE(std::isnan(length)) << "segment " << i << (curve ? " curve" : " line");
                    else
                        EXPECT_EQ(length, dist) << "segment " << i << (curve ? " curve" : " line");
                }
        }
    EXPECT_EQ(CStroke().SegmentLength(0), 0.0);
}

TEST(StrokeInterpolation, SegmentSetUpOnceReadsAsTheInterpolators)
{
    // A walk reads many points of one segment from its set-up; every value must be
    // the interpolator's to the bit, at the ends, past them, on repeated points, on
    // a signed zero and on a broken coordinate. The fields it does not set are left.
    const double nan = std::nan("");
    const std::vector<std::vector<CVector2<double>>> strokes = {
        {{0.0, 0.0}, {3.0, 4.0}, {3.0, 4.0}, {10.5, -2.25}, {1e-9, 7.0}},
        {{-0.0, -0.0}, {-0.0, 2.5}},
        {{1.0, 2.0}, {nan, 2.0}, {4.0, 8.0}},
        {{0.1, 0.2}, {0.1 + 1e-12, 0.2}, {1e6, -1e6}, {-3.75, 1e-300}},
    };
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const std::vector<CVector2<double>>& points : strokes) {
        CStroke s;
        int k = 0;
        for (const CVector2<double>& p : points) {
            CStrokePoint q(p.x, p.y, 0.3 + 0.2 * k, 0.1 * k, uint64_t(10 * k));
            q.speed = 0.9 - 0.25 * k++;
            s.Add(q);
        }
        for (bool curve : {false, true})
            for (int i = -2; i <= s.Num() + 1; ++i) {
                const CStrokeSegment segment(s, i, curve);
                EXPECT_EQ(&segment.Start(), s.GetClampPosP(i));
                EXPECT_EQ(&segment.End(), s.GetClampPosP(i + 1));
                for (double t : {0.0, 1e-17, 0.3, 0.5, 0.9999999999999999, 1.0}) {
                    CStrokePoint want, got;
                    want.azimuth = got.azimuth = 0.625;
                    want.fourth = got.fourth = 0.375;
                    got.tick = 77;
                    ASSERT_TRUE(curve ? s.GetInterpolateCatmullRom(i, t, &want, nullptr)
                                      : s.GetInterpolateLinear(i, t, &want, nullptr));
                    segment.At(t, &got);
                    const std::string at =
                        std::to_string(i) + (curve ? " curve t " : " line t ") + std::to_string(t);
                    EXPECT_TRUE(same(got.x, want.x)) << at;
                    EXPECT_TRUE(same(got.y, want.y)) << at;
                    EXPECT_TRUE(same(got.pressure, want.pressure)) << at;
                    EXPECT_TRUE(same(got.speed, want.speed)) << at;
                    EXPECT_TRUE(same(got.altitude, want.altitude)) << at;
                    EXPECT_EQ(got.tick, 77u) << at;
                    EXPECT_EQ(got.azimuth, 0.625) << at;
                    EXPECT_EQ(got.fourth, 0.375) << at;
                    // On the curve a point interpolated with itself stays that point, signed
                    // zero included.
                    if (curve && &segment.Start() == &segment.End()) {
                        EXPECT_TRUE(same(got.x, segment.Start().x)) << at;
                        EXPECT_TRUE(same(got.y, segment.Start().y)) << at;
                    }
                }
            }
    }
    // The curve of a segment is the uniform Catmull-Rom: p1 + m1 t + (3 p2 - 3 p1 -
    // 2 m1 - m2) t^2 + (2 p1 - 2 p2 + m1 + m2) t^3, m1 = (p2 - p0) / 2, m2 = (p3 - p1) / 2.
    CStroke s;
    for (double x : {0.0, 2.0, 3.0, 7.0}) s.Add(CStrokePoint(x, -x, 0.5));
    CStrokePoint out;
    CStrokeSegment(s, 1, true).At(0.5, &out);
    // m1 1.5, m2 2.5: 2 + 0.75 - 2.5 * 0.25 + 2 * 0.125.
    EXPECT_EQ(out.x, 2.375);
    EXPECT_EQ(out.y, -2.375);
}

TEST(StrokeInterpolation, LinearValuesAndTicks)
{
    CStroke s;
    s.m_curve = false;
    CStrokePoint a(0.0, 0.0, 0.2, 0.0, 100), b(10.0, 20.0, 0.6, 1.0, 103), c(10.0, 20.0, 0.6, 1.0, 90);
    a.speed = 0.5;
    s.Add(a);
    s.Add(b);
    s.Add(c);
    CStrokePoint out;
    out.azimuth = 0.3;
    out.fourth = 0.7;
    double dist = 0.0;
    s.GetInterpolate(0, 0.5, &out, &dist);
    EXPECT_DOUBLE_EQ(out.x, 5.0);
    EXPECT_DOUBLE_EQ(out.y, 10.0);
    EXPECT_DOUBLE_EQ(out.pressure, 0.4);
    EXPECT_DOUBLE_EQ(out.speed, 0.25);
    EXPECT_DOUBLE_EQ(out.altitude, 0.5);
    EXPECT_EQ(out.tick, 101u); // 100 + trunc(1.5)
    EXPECT_DOUBLE_EQ(dist, std::hypot(10.0, 20.0));
    EXPECT_EQ(out.azimuth, 0.3); // left as the caller set them
    EXPECT_EQ(out.fourth, 0.7);
    // A stored stroke whose ticks fall interpolates downwards.
    s.GetInterpolate(1, 0.5, &out, nullptr);
    EXPECT_EQ(out.tick, 97u); // 103 - trunc(6.5)
}

TEST(StrokeInterpolation, BezierHandWorked)
{
    CStroke s;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {20.0, 10.0}, {30.0, 10.0}})
        s.Add(CStrokePoint(x, y, 0.5));
    CStrokePoint out;
    double dist = 0.0;
    s.GetInterpolateBezier(1, 0.5, &out, &dist);
    // x controls 10, 14, 16, 20; y controls 0, 2, 8, 10.
    EXPECT_DOUBLE_EQ(out.x, 15.0);
    EXPECT_DOUBLE_EQ(out.y, 5.0);
    EXPECT_DOUBLE_EQ(dist, std::hypot(10.0, 10.0));
}

TEST(StrokeInterpolation, CatmullRomPressureFollowsTheCurveUnclamped)
{
    struct Case {
        std::vector<double> pressures;
        int i;
        double t, want;
    } cases[] = {
        // a 0, b 1, c 0, d 0 (clamped): s = 0, u = -0.5.
        {{0.0, 0.0, 1.0, 0.0}, 2, 0.25, 1.0 - 2.5 * 0.0625 + 1.5 * 0.015625},
        // a 0, b 0, c 1, d 0: s = 0.5, u = 0.
        {{0.0, 0.0, 1.0, 0.0}, 1, 0.5, 0.25 + 2.0 * 0.25 - 1.5 * 0.125},
        // a 0, b 1, c 1, d 1: the curve overshoots 1 and is kept so.
        {{0.0, 1.0, 1.0, 1.0}, 1, 0.5, 1.0625},
    };
    for (const Case& c : cases) {
        CStroke s;
        for (double p : c.pressures) s.Add(CStrokePoint(0.0, 0.0, p));
        CStrokePoint out;
        s.GetInterpolateCatmullRom(c.i, c.t, &out, nullptr);
        EXPECT_DOUBLE_EQ(out.pressure, c.want) << c.i << " " << c.t;
    }
}

struct LineCase {
    bool curve;
    std::vector<double> along; // input points, distance along the line
    double spacing;
};

class StrokeResampleLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(StrokeResampleLine, PointsLieOnTheLineAtTheSpacing)
{
    const LineCase& c = GetParam();
    const double ox = 4.0, oy = -2.0, dx = 0.6, dy = 0.8;
    CStroke s;
    s.m_curve = c.curve;
    for (double d : c.along) s.Add(CStrokePoint(ox + dx * d, oy + dy * d, 0.5));
    const std::vector<Placed> pts = Resample(s, c.spacing);
    const double len = c.along.back() - c.along.front();
    ASSERT_EQ(int(pts.size()), int(std::floor(len / c.spacing + 1e-9)) + 1);
    const int last = int(c.along.size()) - 2;
    double prev = -1e9;
    for (size_t k = 0; k < pts.size(); ++k) {
        const CStrokePoint& p = pts[k].p;
        // Distance along the line and off it.
        const double along = (p.x - ox) * dx + (p.y - oy) * dy;
        EXPECT_NEAR((p.x - ox) * dy - (p.y - oy) * dx, 0.0, 1e-9) << k;
        EXPECT_GT(along, prev) << k;
        prev = along;
        // The curve's end segments repeat their end point as the outer neighbour, so
        // they run slower near the ends; elsewhere (and everywhere when straight) the
        // points sit exactly at the spacing.
        if (!c.curve || (pts[k].segment > 0 && pts[k].segment < last)) {
            EXPECT_NEAR(along, c.along.front() + c.spacing * double(k), 1e-9) << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrokeResampleLine,
    ::testing::Values(LineCase{false, {0.0, 5.0, 15.0, 30.0}, 2.3},
                      LineCase{false, {0.0, 0.7, 9.3, 10.0}, 0.45},
                      // Evenly spaced points: the curve reproduces the line exactly.
                      LineCase{true, {0.0, 6.0, 12.0, 18.0, 24.0}, 1.7},
                      LineCase{true, {2.0, 5.0, 8.0}, 0.7}));

TEST(StrokeResample, CircleStaysOnTheCircleAtTheSpacing)
{
    const double r = 100.0, step = M_PI / 18.0, cx = 200.0, cy = 150.0;
    CStroke s;
    for (int k = 0; k <= 18; ++k)
        s.Add(CStrokePoint(cx + r * std::cos(k * step), cy + r * std::sin(k * step), 0.5));

    // Midway between two inner points: t = 0.5 weights -1/16, 9/16, 9/16, -1/16,
    // and by symmetry the point lies on the bisector.
    CStrokePoint mid;
    s.GetInterpolate(5, 0.5, &mid, nullptr);
    const double midR = r * (9.0 * std::cos(step / 2) - std::cos(1.5 * step)) / 8.0;
    EXPECT_NEAR(std::hypot(mid.x - cx, mid.y - cy), midR, 1e-9);
    EXPECT_NEAR(std::atan2(mid.y - cy, mid.x - cx), 5.5 * step, 1e-12);

    const double spacing = 2.0;
    const std::vector<Placed> pts = Resample(s, spacing);
    ASSERT_GT(pts.size(), 100u);
    for (size_t k = 0; k < pts.size(); ++k) {
        const CStrokePoint& p = pts[k].p;
        const bool inner = pts[k].segment > 0 && pts[k].segment < 17;
        // Between inner points the curve stays within the midpoint's deviation; the
        // end segments lack a true outer neighbour and may bulge a little more.
        EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), r, inner ? std::fabs(midR - r) + 1e-9 : 0.5)
            << k;
        if (k == 0) continue;
        const CStrokePoint& q = pts[k - 1].p;
        const double da = std::atan2(p.y - cy, p.x - cx) - std::atan2(q.y - cy, q.x - cx);
        EXPECT_GT(da, 0.0) << k; // forward along the arc
        if (inner && pts[k - 1].segment > 0) {
            EXPECT_NEAR(std::hypot(p.x - q.x, p.y - q.y), spacing, 0.01 * spacing) << k;
        }
    }
    // Spacing by chord length: one point per spacing of the 18 chords.
    const double chord = 2.0 * r * std::sin(step / 2);
    EXPECT_EQ(int(pts.size()), int(std::ceil(18.0 * chord / spacing - 1e-9)));
}

} // namespace
