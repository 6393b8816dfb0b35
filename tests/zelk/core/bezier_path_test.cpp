/*
 * Tests curves stored as one cubic per coordinate, and paths that chain pairs of such cubics,
 * against values worked out here from the control values. DeCasteljau and Bernstein evaluate the
 * same polynomial in two ways; ChordLength and ExpectedCurve build on Bernstein to predict lengths
 * and flattened vertices. The path tests set a start with SetM, append segments, then query,
 * flatten, fit or transform the result. ExpectSegment compares stored control values and
 * ExpectPoints compares polylines, so a test can tell a wrong segment from a wrong flattening.
 */
#include "zelk/core/bezier_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zelk;

namespace {

using P = CVector2<double>;
using Polyline = std::vector<P>;

// Independent evaluation by de Casteljau's construction.
double DeCasteljau(double p0, double p1, double p2, double p3, double t)
{
    // Three interpolations shrink to two and then to one. For control values 0, 1, 2, 3 at t = 0.5
    // this line gives 0.5, 1.5, 2.5, the next gives 1 and 2, and the result is 1.5.
    const double a = p0 + (p1 - p0) * t, b = p1 + (p2 - p1) * t, c = p2 + (p3 - p2) * t;
    const double d = a + (b - a) * t, e = b + (c - b) * t;
    return d + (e - d) * t;
}

// The weights sum to 1 for any t. At t = 0.5 they are 1/8, 3/8, 3/8, 1/8, so the control values 0,
// 40, 40, 0 used for the arch below give 30.
double Bernstein(const CBezier& b, double t)
{
    const double u = 1 - t;
    return u * u * u * b.P0 + 3 * u * u * t * b.P1 + 3 * u * t * t * b.P2 + t * t * t * b.P3;
}

// Sum of the n chord lengths at parameters k / n.
double ChordLength(const CBezier& x, const CBezier& y, int n)
{
    double sum = 0;
    for (int k = 1; k <= n; ++k) {
        // Each parameter is divided afresh rather than accumulated, so the last one is exactly n /
        // n = 1 and the end point is always part of the sum. With n of zero or less the loop does
        // not run and the length is 0.
        const double t0 = double(k - 1) / n, t1 = double(k) / n;
        sum += std::hypot(Bernstein(x, t1) - Bernstein(x, t0), Bernstein(y, t1) - Bernstein(y, t0));
    }
    return sum;
}

// The vertices flattening must give for one curved segment started on an empty
// polyline: its start, then the points at the accumulated steps below 1.
Polyline ExpectedCurve(const CBezier& x, const CBezier& y, int n)
{
    // The start belongs to the polyline only because it was empty; appending to a polyline that
    // has vertices leaves it out.
    Polyline out = {P(x.P0, y.P0)};
    const double s = 1.0 / n;
    // The step is accumulated on purpose, since rounding decides how many vertices there are. Ten
    // additions of 0.1 give 0.9999999999999999, still below 1, so n = 10 yields ten points after
    // the start and the last lies almost on the end. Where the sum reaches 1 that point is absent.
    // Computing k / n instead would change the count.
    for (double t = s; t < 1.0; t += s) out.emplace_back(Bernstein(x, t), Bernstein(y, t));
    return out;
}

void ExpectPoints(const Polyline& got, const Polyline& want, double tol = 1e-9)
{
    // A fatal assertion leaves this helper but not the test that called it. It has to come first,
    // because the loop indexes both lists by the size of one.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, tol) << "vertex " << i;
        EXPECT_NEAR(got[i].y, want[i].y, tol) << "vertex " << i;
    }
}

void ExpectSegment(const CBezier* b, double p0, double p1, double p2, double p3, double tol = 1e-12)
{
    // X() and Y() return null for an index out of range, so the pointer is checked before the four
    // values are read; the calling test goes on after a failure.
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->P0, p0, tol);
    EXPECT_NEAR(b->P1, p1, tol);
    EXPECT_NEAR(b->P2, p2, tol);
    EXPECT_NEAR(b->P3, p3, tol);
}

CBezierPath OneCubic(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                     double y3)
{
    // SetM has to come first: AddC receives three points and takes the current point as the
    // fourth, the start of the segment.
    CBezierPath path;
    path.SetM(x0, y0);
    path.AddC(x1, y1, x2, y2, x3, y3);
    return path;
}

} // namespace

// ---------------------------------------------------------------------------
// One-coordinate cubic

TEST(BezierSegment, EvaluationMatchesDeCasteljau)
{
    CBezier b;
    // A cubic that was never given parameters evaluates to 0.
    EXPECT_EQ(b.GetPos(0.3), 0.0);
    b.SetParams(1.5, -4, 7.25, 2);
    // The last two parameters lie outside 0..1. They check that the polynomial is extended there
    // and that t is not clamped to the ends.
    for (double t : {0.0, 0.1, 0.25, 0.5, 0.8, 1.0, -0.5, 1.5})
        EXPECT_NEAR(b.GetPos(t), DeCasteljau(1.5, -4, 7.25, 2, t), 1e-12) << "t " << t;
    // Shifting a cubic adds the offset to all four control values, so -4 becomes -1 and 7.25
    // becomes 10.25, the numbers expected below.
    b.Move(3);
    EXPECT_NEAR(b.GetPos(0.4), DeCasteljau(4.5, -1, 10.25, 5, 0.4), 1e-12);
}

TEST(BezierSegment, LinearOnlyInTheStoredStraightForm)
{
    // The straight form repeats each end: the first two values are equal and so are the last two.
    // The comparison is exact, as the last case shows with a difference of 1e-10, so a line that
    // went through rounding may no longer count as straight.
    struct Case {
        double p0, p1, p2, p3;
        bool linear;
    } const cases[] = {
        {1, 1, 4, 4, true},
        {2, 2, 2, 2, true},
        {0, 1, 2, 3, false}, // straight in value but not the stored form
        {1, 1, 3, 4, false},
        {1, 1.0000000001, 4, 4, false},
    };
    for (const Case& c : cases) {
        CBezier b;
        b.SetParams(c.p0, c.p1, c.p2, c.p3);
        EXPECT_EQ(b.IsLinear(), c.linear) << c.p0 << " " << c.p1 << " " << c.p2 << " " << c.p3;
    }
}

TEST(BezierSegment, ChordLength)
{
    CBezier x, y;
    x.SetParams(0, 0, 3, 3);
    y.SetParams(0, 0, 4, 4);
    // Both coordinates are straight and move in step, so the chords lie on one line and add up to
    // the 3-4-5 distance whatever their number.
    EXPECT_NEAR(BezierLength(&x, &y, 5), 5.0, 1e-12);
    EXPECT_EQ(BezierLength(&x, &y, 0), 0.0);
    EXPECT_EQ(BezierLength(&x, &y, -3), 0.0);
    x.SetParams(0, 0, 10, 10);
    y.SetParams(0, 10, 10, 0);
    // The result depends on the number of chords. With n = 1 only the ends (0, 0) and (10, 0)
    // count and the length is 10; more chords follow the bulge in y and come out longer.
    for (int n : {1, 5, 16})
        EXPECT_NEAR(BezierLength(&x, &y, n), ChordLength(x, y, n), 1e-9) << n;
}

TEST(BezierSegment, PointsToBezierHandlesAlongNeighbourChords)
{
    // The segment runs from p1 to p2. The outer points set only the directions: the handle at p1
    // follows p2 - p0 and the handle at p2 goes back along p3 - p1, both scaled by the last
    // argument.
    const P p0(0, 0), p1(10, 0), p2(20, 10), p3(20, 30);
    CBezier x, y;
    PointsToBezier(&p0, &p1, &p2, &p3, &x, &y, 0.25);
    // x: 10, 10 + 0.25 * 20, 20 - 0.25 * 10, 20; y: 0, 0 + 0.25 * 10, 10 - 0.25 * 30, 10.
    ExpectSegment(&x, 10, 15, 17.5, 20);
    ExpectSegment(&y, 0, 2.5, 2.5, 10);
}

// ---------------------------------------------------------------------------
// Building and queries

TEST(BezierPathBuild, BuildersStoreSegmentsAndMarks)
{
    CBezierPath path;
    EXPECT_EQ(path.Num(), 0);
    EXPECT_EQ(path.X(0), nullptr);
    path.SetM(1, 2);
    path.AddL(5, 2);
    path.AddC(6, 3, 7, 4, 8, 8);
    path.AddV(9, 9, 10, 8);
    path.AddY(11, 7, 12, 6);
    // A second SetM starts a new part without storing a segment, which is why seven builder calls
    // after the first SetM and this one leave five segments, and the export returns two polylines.
    path.SetM(0, 0);
    path.AddL(1, 1);
    ASSERT_EQ(path.Num(), 5);
    ExpectSegment(path.X(0), 1, 1, 5, 5);
    ExpectSegment(path.Y(0), 2, 2, 2, 2);
    ExpectSegment(path.X(1), 5, 6, 7, 8);
    ExpectSegment(path.Y(1), 2, 3, 4, 8);
    ExpectSegment(path.X(2), 8, 8, 9, 10); // first control point is the current point
    ExpectSegment(path.Y(2), 8, 8, 9, 8);
    ExpectSegment(path.X(3), 10, 11, 12, 12); // second control point is the end
    ExpectSegment(path.Y(3), 8, 7, 6, 6);
    ExpectSegment(path.X(4), 0, 0, 1, 1);
    EXPECT_EQ(path.X(5), nullptr);
    EXPECT_EQ(path.Y(-1), nullptr);
    EXPECT_TRUE(path.ManyPath());

    std::vector<Polyline> parts;
    ASSERT_TRUE(path.ExportVertex(parts));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].front().x, 1.0);
    ExpectPoints(parts[1], {P(0, 0), P(1, 1)});

    // Clear has to drop the part marks along with the segments, or ManyPath would still report two
    // parts on an empty path.
    path.Clear();
    EXPECT_EQ(path.Num(), 0);
    EXPECT_FALSE(path.ManyPath());
    EXPECT_TRUE(path.Rect().IsNull());
}

TEST(BezierPathBuild, OutOfRangeQueries)
{
    CBezierPath path = OneCubic(0, 0, 1, 1, 2, 1, 3, 0);
    // The value 7 is a marker: a failed query must leave the caller's variables as they were.
    double x = 7, y = 7;
    EXPECT_FALSE(path.GetPos(1, 0.5, &x, &y));
    EXPECT_FALSE(path.GetPos(-1, 0.5, &x, &y));
    EXPECT_EQ(x, 7.0);
    EXPECT_EQ(path.Length(1, 5), 0.0);
    Polyline line;
    EXPECT_FALSE(path.PushVertex(3, line));
    EXPECT_TRUE(line.empty());
    ASSERT_TRUE(path.GetPos(0, 0.5, &x, &y));
    EXPECT_NEAR(x, DeCasteljau(0, 1, 2, 3, 0.5), 1e-12);
    EXPECT_NEAR(y, DeCasteljau(0, 1, 1, 0, 0.5), 1e-12);
}

TEST(BezierPathBuild, ResizeKeepsMarksAndExportStillWorks)
{
    CBezierPath path;
    path.SetM(0, 0);
    path.AddL(1, 0);
    // Growing from one segment to three adds two whose control values are all 0. They count as
    // straight, so each adds its end (0, 0) to the export below.
    path.Resize(3);
    ASSERT_EQ(path.Num(), 3);
    ExpectSegment(path.X(2), 0, 0, 0, 0);
    // Segments without a mark join the open polyline rather than failing.
    std::vector<Polyline> parts;
    ASSERT_TRUE(path.ExportVertex(parts));
    ASSERT_EQ(parts.size(), 1u);
    ExpectPoints(parts[0], {P(0, 0), P(1, 0), P(0, 0), P(0, 0)});
    // A negative size empties the path, just as zero would.
    path.Resize(-2);
    EXPECT_EQ(path.Num(), 0);
}

// ---------------------------------------------------------------------------
// Flattening

TEST(BezierPathFlatten, StepCountFollowsTheFiveChordLength)
{
    struct Case {
        double x1, x2, x3; // monotone x, y = 0: the chord length is x3
        int steps;
    } const cases[] = {
        {1, 2.7, 3.7, 10},     // below ten units: never fewer than ten steps
        {5, 20, 25.9, 25},     // integer part of the length
        {20, 80, 100.5, 100},
    };
    for (const Case& c : cases) {
        const CBezierPath path = OneCubic(0, 0, c.x1, 0, c.x2, 0, c.x3, 0);
        EXPECT_EQ(path.SubdivNum(0), c.steps) << c.x3;
        Polyline line;
        ASSERT_TRUE(path.PushVertex(0, line));
        ExpectPoints(line, ExpectedCurve(*path.X(0), *path.Y(0), c.steps));
    }
}

TEST(BezierPathFlatten, CurvedPathsMatchTheBernsteinFormula)
{
    const CBezierPath arch = OneCubic(0, 0, 0, 40, 40, 40, 40, 0);
    const CBezierPath s = OneCubic(-5, 3, 30, -20, -10, 45, 25, 12);
    for (const CBezierPath* path : {&arch, &s}) {
        // The count is the integer part of the five-chord length, at least ten. The arch has
        // chords of about 19.6, 13.8, 11.8, 13.8 and 19.6, together 78.7, which gives 78 steps. It
        // is worked out here so that the expected vertices do not lean on the count the path
        // reports.
        const int n = std::max(10, int(ChordLength(*path->X(0), *path->Y(0), 5)));
        EXPECT_EQ(path->SubdivNum(0), n);
        Polyline line;
        ASSERT_TRUE(path->ExportVertex(line));
        ExpectPoints(line, ExpectedCurve(*path->X(0), *path->Y(0), n));
    }
}

TEST(BezierPathFlatten, StraightSegmentsAddOnlyTheirEnd)
{
    CBezierPath path;
    path.SetM(0, 0);
    path.AddL(4, 0);
    path.AddL(4, 3);
    Polyline line;
    ASSERT_TRUE(path.PushVertex(0, line));
    ExpectPoints(line, {P(0, 0), P(4, 0)});
    // The polyline now ends at (4, 0), where this segment starts, so the shared corner is not
    // stored twice.
    ASSERT_TRUE(path.PushVertex(1, line));
    ExpectPoints(line, {P(0, 0), P(4, 0), P(4, 3)});

    // The single-polyline export appends and does not repeat the first start.
    Polyline more = {P(-1, -1)};
    // Because the polyline is not empty, the path's own start (0, 0) is left out and (-1, -1)
    // connects straight to (4, 0). A caller who needs the start must pass an empty polyline.
    ASSERT_TRUE(path.ExportVertex(more));
    ExpectPoints(more, {P(-1, -1), P(4, 0), P(4, 3)});
}

TEST(BezierPathFlatten, BoundsAreOfTheFlattenedVertices)
{
    const CBezierPath arch = OneCubic(0, 0, 0, 40, 40, 40, 40, 0);
    const FRECT r = arch.Rect();
    double maxX = 0, maxY = 0;
    for (const P& p : ExpectedCurve(*arch.X(0), *arch.Y(0), arch.SubdivNum(0))) {
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_EQ(r.x, 0.0);
    EXPECT_EQ(r.y, 0.0);
    // The expected extents come from the vertices and not from the exact curve, since sampling can
    // miss the peak at 30 and the final vertex can stop short of x = 40.
    EXPECT_NEAR(r.height, maxY, 1e-9);
    EXPECT_LT(r.height, 30.0 + 1e-9); // the curve peaks at 3/4 of its control height
    EXPECT_GT(r.height, 29.9);
    EXPECT_NEAR(r.width, maxX, 1e-9);
}

TEST(BezierPathFlatten, HugeSegmentsAreCapped)
{
    // Longer than any canvas: the step count stops at the cap.
    const CBezierPath huge = OneCubic(0, 0, 0, 1e9, 1e9, 1e9, 1e9, 0);
    EXPECT_EQ(huge.SubdivNum(0), CBezierPath::MAX_SUBDIV);
    // One NaN control value makes the length NaN, which has no integer part; the expected count is
    // then the minimum of ten.
    const CBezierPath bad = OneCubic(0, 0, NAN, 0, 1, 1, 2, 0);
    EXPECT_EQ(bad.SubdivNum(0), 10);

    // Enough capped segments to pass the vertex limit: the export stops short of it.
    CBezierPath many;
    many.SetM(0, 0);
    // The division rounds down, so two more segments bring count * MAX_SUBDIV past the limit by
    // more than a whole segment.
    const int count = int(CBezierPath::MAX_EXPORT_VERTICES / CBezierPath::MAX_SUBDIV) + 2;
    // From the second segment on, start and end are both (1e9, 0). The distant handles still make
    // a long loop of each, so these reach the cap too.
    for (int i = 0; i < count; ++i) many.AddC(0, 1e9, 1e9, 1e9, 1e9, 0);
    Polyline line;
    EXPECT_FALSE(many.ExportVertex(line));
    EXPECT_LE(line.size(), CBezierPath::MAX_EXPORT_VERTICES);
    std::vector<Polyline> parts;
    EXPECT_FALSE(many.ExportVertex(parts));
    EXPECT_TRUE(many.Rect().IsNull());
    // Fitting a path it cannot measure leaves it alone.
    many.Fit(0, 0, 1, 1);
    ExpectSegment(many.X(0), 0, 0, 1e9, 1e9);
}

// ---------------------------------------------------------------------------
// Smooth curves through points

TEST(BezierPathSmooth, ClosedShapeHandlesAlongTheNeighbourChords)
{
    const Polyline square = {P(0, 0), P(10, 0), P(10, 10), P(0, 10)};
    CBezierPath path;
    // A closed shape needs more than two points; with two the path stays empty.
    path.CreateShape({P(0, 0), P(1, 1)}, 1.0);
    EXPECT_EQ(path.Num(), 0);
    path.CreateShape(square, 1.0);
    ASSERT_EQ(path.Num(), 4);
    // Segment 0: (0,0) -> (10,0); chords A->C = (10,-10), B->D = (10,10); handles of
    // length 0.7 * 10 / 2 = 3.5 along them.
    const double h = 3.5 / std::sqrt(2.0);
    // At the start the unit chord is (1, -1) / sqrt(2), giving the handle (h, -h) with h about
    // 2.475. At the end the chord is (1, 1) / sqrt(2) and is followed backwards from (10, 0),
    // giving (10 - h, -h).
    ExpectSegment(path.X(0), 0, h, 10 - h, 10);
    ExpectSegment(path.Y(0), 0, -h, -h, 0);
    for (int i = 0; i < 4; ++i) {
        // Exact comparison is right here: the given points must be passed through unchanged, and
        // only the handles are computed.
        EXPECT_EQ(path.X(i)->P0, square[size_t(i)].x);
        EXPECT_EQ(path.Y(i)->P3, square[size_t(i + 1) % 4].y); // the last closes the curve
    }
    EXPECT_FALSE(path.ManyPath());
    std::vector<Polyline> parts;
    ASSERT_TRUE(path.ExportVertex(parts));
    EXPECT_EQ(parts.size(), 1u);
}

TEST(BezierPathSmooth, OpenStroke)
{
    CBezierPath path;
    path.CreateStroke({P(3, 4)}, 1.0);
    EXPECT_EQ(path.Num(), 0);
    path.CreateStroke({P(0, 0), P(6, 8)}, 1.0);
    ASSERT_EQ(path.Num(), 1);
    // Two points give no neighbours to bend towards, so the stroke is one segment in the stored
    // straight form.
    EXPECT_TRUE(path.X(0)->IsLinear());
    EXPECT_TRUE(path.Y(0)->IsLinear());
    ExpectSegment(path.X(0), 0, 0, 6, 6);

    // On one line the points beyond the ends lie a quarter chord further out, so the
    // first segment's handles are 0.6 * 5 along the line.
    path.CreateStroke({P(0, 0), P(10, 0), P(20, 0)}, 1.0);
    ASSERT_EQ(path.Num(), 2);
    ExpectSegment(path.X(0), 0, 3, 7, 10, 1e-9);
    ExpectSegment(path.Y(0), 0, 0, 0, 0, 1e-9);
    ExpectSegment(path.X(1), 10, 13, 17, 20, 1e-9);
}

// ---------------------------------------------------------------------------
// Transforms

TEST(BezierPathTransform, MatchTransformingThePointsByHand)
{
    CBezierPath base;
    base.SetM(1, 2);
    base.AddC(8, -3, 12, 9, 20, 4);
    base.AddL(5, 15);

    struct Case {
        const char* what;
        // Plain function pointers hold these lambdas because they capture nothing, so the amounts
        // are repeated in apply and map and have to be changed together.
        void (*apply)(CBezierPath&);
        P (*map)(P);
    } const cases[] = {
        {"move", [](CBezierPath& p) { p.Move(3, -7); }, [](P q) { return P(q.x + 3, q.y - 7); }},
        {"scale", [](CBezierPath& p) { p.Mul(2, -0.5); },
         [](P q) { return P(q.x * 2, q.y * -0.5); }},
        {"rotate", [](CBezierPath& p) { p.Rotate(0.6); },
         [](P q) {
             return P(q.x * std::cos(0.6) - q.y * std::sin(0.6),
                      q.y * std::cos(0.6) + q.x * std::sin(0.6));
         }},
    };
    for (const Case& c : cases) {
        // Each case works on its own copy. The base stays as built and supplies the points that
        // are mapped by hand; moving, scaling and rotating control points moves the curve points
        // in the same way, so equal parameters can be compared.
        CBezierPath path = base;
        c.apply(path);
        ASSERT_EQ(path.Num(), 2);
        for (int i = 0; i < 2; ++i)
            for (double t : {0.0, 0.2, 0.5, 0.9, 1.0}) {
                double x0, y0, x1, y1;
                base.GetPos(i, t, &x0, &y0);
                path.GetPos(i, t, &x1, &y1);
                const P want = c.map(P(x0, y0));
                EXPECT_NEAR(x1, want.x, 1e-9) << c.what << " segment " << i << " t " << t;
                EXPECT_NEAR(y1, want.y, 1e-9) << c.what << " segment " << i << " t " << t;
            }
    }
}

TEST(BezierPathTransform, RotatedOutlineIsTheRotatedPolyline)
{
    // Rotation keeps lengths, so the flattened vertices correspond one to one.
    CBezierPath path = OneCubic(0, 0, 10, 30, 40, 30, 50, 0);
    Polyline before, after;
    path.ExportVertex(before);
    const double a = 2.0;
    path.Rotate(a);
    // The step count depends on the length alone, so it should survive the turn and let vertex i
    // before be compared with vertex i after.
    path.ExportVertex(after);
    Polyline want;
    for (const P& p : before)
        want.emplace_back(p.x * std::cos(a) - p.y * std::sin(a), p.y * std::cos(a) + p.x * std::sin(a));
    ExpectPoints(after, want);
}

TEST(BezierPathTransform, MoveCenterUsesTheMeanOfControlValues)
{
    CBezierPath empty;
    // There are no control values to average here, and the path must simply stay empty.
    empty.MoveCenter();
    EXPECT_EQ(empty.Num(), 0);

    // x values 0, 0, 0, 8: mean 2 (the box centre would be 4); y values 0, 4, 4, 0: mean 2.
    CBezierPath path = OneCubic(0, 0, 0, 4, 0, 4, 8, 0);
    path.MoveCenter();
    ExpectSegment(path.X(0), -2, -2, -2, 6);
    ExpectSegment(path.Y(0), -2, 2, 2, -2);
}

TEST(BezierPathTransform, FitCentresAndScalesUniformly)
{
    CBezierPath arrow;
    arrow.SetM(0, 0);
    arrow.AddL(10, 5);
    arrow.AddL(0, 10);
    arrow.AddL(3, 5);
    arrow.AddL(0, 0);
    // The arrow's box is 10 x 10 around (5, 5), so the scale is 0.1: (10, 5) goes to (0.5, 0) and
    // the notch (3, 5) to (-0.2, 0).
    arrow.Fit(0, 0, 1, 1);
    Polyline line;
    arrow.ExportVertex(line);
    ExpectPoints(line, {P(-0.5, -0.5), P(0.5, 0), P(-0.5, 0.5), P(-0.2, 0), P(-0.5, -0.5)}, 1e-12);

    // A 20 x 10 box into 4 x 4 at (100, 50): scale 0.2, limited by the width.
    CBezierPath box;
    box.SetM(0, 0);
    box.AddL(20, 0);
    box.AddL(20, 10);
    box.Fit(100, 50, 4, 4);
    // Export appends, so the arrow's vertices have to go first.
    line.clear();
    box.ExportVertex(line);
    ExpectPoints(line, {P(98, 49), P(102, 49), P(102, 51)}, 1e-12);

    // All vertices on one horizontal line: no area, nothing happens.
    CBezierPath flat;
    flat.SetM(0, 3);
    flat.AddL(10, 3);
    flat.Fit(0, 0, 1, 1);
    ExpectSegment(flat.X(0), 0, 0, 10, 10);
    ExpectSegment(flat.Y(0), 3, 3, 3, 3);
}

// ---------------------------------------------------------------------------
// Nearest point

TEST(BezierPathNearest, FindsSegmentParameterAndDistance)
{
    CBezierPath empty;
    int segment = 9;
    double t = 9;
    // An empty path returns distance 0 and sets both outputs to 0, replacing the 9s. A caller
    // cannot tell this from a hit by the distance alone.
    EXPECT_EQ(CBezierPath::NearestPos(&empty, 5, 5, &segment, &t), 0.0);
    EXPECT_EQ(segment, 0);
    EXPECT_EQ(t, 0.0);

    CBezierPath path;
    path.SetM(0, 0);
    path.AddL(10, 0);
    path.AddL(10, 10);
    // On a stored straight segment t is not the share of the length: x(0.25) on the first one is
    // 1.5625, not 2.5. The cases sit at middles and ends, where the two agree.
    struct Case {
        double x, y;
        int segment;
        double t, distance;
    } const cases[] = {
        {5, 3, 0, 0.5, 3},     // straight segments stored as cubics: x(0.5) = 5
        {13, 5, 1, 0.5, 3},
        {10, 0, 1, 0, 0},      // the corner: the first sample of the second segment
        {-3, -4, 0, 0, 5},
    };
    for (const Case& c : cases) {
        const double d = CBezierPath::NearestPos(&path, c.x, c.y, &segment, &t);
        EXPECT_EQ(segment, c.segment) << c.x << "," << c.y;
        EXPECT_NEAR(t, c.t, 0.01) << c.x << "," << c.y;
        EXPECT_NEAR(d, c.distance, 1e-3) << c.x << "," << c.y;
    }
    // Both output pointers are optional.
    EXPECT_NEAR(CBezierPath::NearestPos(&path, 5, 3, nullptr, nullptr), 3.0, 1e-12);
}
