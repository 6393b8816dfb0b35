/*
 * Checks the geometry helpers against tables of inputs whose results can be worked out by hand:
 * distances, lines, nearest points, y-by-x tables, gradient noise, spline end points and polygon
 * tests. Coordinates are screen coordinates with y growing downwards, which decides the signs of
 * normals and turns. Output variables are preset to values that no case expects, so a test can
 * tell whether a function wrote them or left them alone. Many rows cover degenerate input such as
 * empty lists, coinciding points and parallel lines, because callers have to tell those results
 * from real ones.
 */
#include "zelk/core/geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

using namespace zelk;

namespace {

using P = CVector2<double>;

// Runs clockwise on screen from the top left. Edge 0 is the top, 1 the right side, 2 the bottom,
// and 3 the closing edge on the left; the expected indices below use this numbering.
const CPoints kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// Works on its own copy, so kSquare stays as it is. The order flips the sense of turning, and the
// former last point becomes the first.
CPoints Reversed(CPoints points)
{
    std::reverse(points.begin(), points.end());
    return points;
}

} // namespace

// ---------------------------------------------------------------------------
// Distance

TEST(GeometryDistance, AgreesWithHypotAcrossTheRangeOfDoubles)
{
    // Stored strokes come from files: far-out and minute coordinates must neither
    // overflow to infinity nor flush to zero.
    const double cases[][2] = {{3, 4},      {0, 0},      {-5.5, 0.25},     {1e-3, 2e-3}, {1e200, 1e200},
                               {-1e300, 3}, {1e-200, 0}, {3e-320, 4e-320}, {DBL_MAX, 0}, {1e155, 1e155}};
    for (const auto& c : cases) {
        // Squaring 1e200 or 1e155 directly would overflow, and squaring 1e-200 would give 0, so
        // these rows fail for a plain square root of the sum of squares.
        const double want = std::hypot(c[0], c[1]);
        const double got = zelk::Distance(c[0], c[1]);
        EXPECT_TRUE(std::isfinite(got)) << c[0] << ", " << c[1];
        // The tolerance scales with the result. For (0, 0) and the denormal pair it comes to 0, so
        // those have to match exactly.
        EXPECT_NEAR(got, want, want * 4 * DBL_EPSILON) << c[0] << ", " << c[1];
    }
    // Input that isn't finite is passed on: NaN stays NaN and infinity stays infinite.
    EXPECT_TRUE(std::isnan(zelk::Distance(NAN, 1.0)));
    EXPECT_TRUE(std::isinf(zelk::Distance(INFINITY, 1.0)));
}

// ---------------------------------------------------------------------------
// Lines

TEST(GeometryLine, ConstructorsAndSettersOnlyStorePoints)
{
    const CLine zero;
    EXPECT_EQ(zero.x0, 0.0); EXPECT_EQ(zero.y0, 0.0); EXPECT_EQ(zero.x1, 0.0); EXPECT_EQ(zero.y1, 0.0);
    const P a(1, 2), b(3, 4);
    const CLine fromPoints(&a, &b);
    const CLine copy(&fromPoints);
    EXPECT_EQ(copy.x0, 1.0); EXPECT_EQ(copy.y0, 2.0); EXPECT_EQ(copy.x1, 3.0); EXPECT_EQ(copy.y1, 4.0);
    CLine set;
    set.Set(5, 6, 7, 8);
    EXPECT_EQ(set.x0, 5.0); EXPECT_EQ(set.y1, 8.0);
    // The ends are stored in the order given and are not sorted, so the line now runs from (3, 4)
    // to (1, 2).
    set.Set(&b, &a);
    EXPECT_EQ(set.x0, 3.0); EXPECT_EQ(set.y1, 2.0);
    const CVector3 v;
    EXPECT_EQ(v.x, 0.0); EXPECT_EQ(v.y, 0.0); EXPECT_EQ(v.z, 0.0);
}

TEST(GeometryLine, CrossingsWithAxisLines)
{
    P out;
    // At x = 4 the line has gone 4/10 of its way, so y = 5 * 0.4 = 2. CrossY finds the same point
    // from y = 2.
    CLine::CrossX(P(0, 0), P(10, 5), 4, out);
    EXPECT_DOUBLE_EQ(out.x, 4); EXPECT_DOUBLE_EQ(out.y, 2);
    CLine::CrossY(P(0, 0), P(10, 5), 2, out);
    EXPECT_DOUBLE_EQ(out.x, 4); EXPECT_DOUBLE_EQ(out.y, 2);
    // Falls from y = 8 to 0, so y = 4 is halfway and x is midway between 2 and 6.
    CLine::CrossY(P(2, 8), P(6, 0), 4, out);
    EXPECT_DOUBLE_EQ(out.x, 4); EXPECT_DOUBLE_EQ(out.y, 4);
}

TEST(GeometryLine, CrossPointCasesByOrientation)
{
    // Each row is run through both functions, with a separate expected answer for each. They
    // differ for "equal slopes": GetCrossPoint returns true and the point (0, 0), while
    // GetCrossPointNew returns false.
    struct Case {
        const char* what;
        CLine a, b;
        bool crosses, crossesNew;
        double x, y;
    };
    // The lines count as endless and not as segments: doubled is y = 2x and stops at (1, 2), yet
    // it meets the vertical x = 3 at (3, 6) and the horizontal y = 4 at (2, 4).
    const CLine horizontal(0, 4, 10, 4), vertical(3, 0, 3, 10), doubled(0, 0, 1, 2);
    const Case cases[] = {
        {"horizontal and vertical", CLine(0, 0, 10, 0), CLine(5, -3, 5, 7), true, true, 5, 0},
        {"two horizontals", CLine(0, 0, 10, 0), CLine(0, 3, 10, 3), false, false, 0, 0},
        {"two verticals", CLine(1, 0, 1, 9), vertical, false, false, 0, 0},
        {"equal slopes", CLine(0, 0, 1, 1), CLine(0, 1, 1, 2), true, false, 0, 0},
        {"two sloped lines", CLine(0, 0, 4, 4), CLine(0, 4, 4, 0), true, true, 2, 2},
        {"sloped and vertical", doubled, vertical, true, true, 3, 6},
        {"sloped and horizontal", doubled, horizontal, true, true, 2, 4},
        {"vertical and sloped", vertical, doubled, true, true, 3, 6},
        {"vertical and horizontal", vertical, horizontal, true, true, 3, 4},
        {"horizontal and sloped", horizontal, doubled, true, true, 2, 4},
        {"horizontal and vertical 2", horizontal, vertical, true, true, 3, 4},
        // A line whose points coincide counts as horizontal ...
        {"point and vertical", CLine(2, 2, 2, 2), CLine(7, 0, 7, 1), true, true, 7, 2},
        {"point and horizontal", CLine(2, 2, 2, 2), horizontal, false, false, 0, 0},
        {"point and sloped", CLine(2, 2, 2, 2), doubled, true, true, 1, 2},
        {"sloped and point", doubled, CLine(5, 5, 5, 5), true, true, 2.5, 5},
        {"vertical and point", vertical, CLine(5, 5, 5, 5), true, true, 3, 5},
        // ... except against a horizontal line, where it is first taken as vertical.
        {"horizontal and point", horizontal, CLine(5, 5, 5, 5), true, true, 5, 4},
    };
    for (const Case& c : cases) {
        for (int which = 0; which < 2; ++which) {
            // An impossible crossing as preset value, so an output written in spite of a false
            // return would be seen.
            P out(-99, -99);
            const bool ok = which == 0 ? c.a.GetCrossPoint(&c.b, &out) : c.a.GetCrossPointNew(&c.b, &out);
            const bool expected = which == 0 ? c.crosses : c.crossesNew;
            EXPECT_EQ(ok, expected) << c.what << " new=" << which;
            if (expected) {
                EXPECT_DOUBLE_EQ(out.x, c.x) << c.what;
                EXPECT_DOUBLE_EQ(out.y, c.y) << c.what;
            } else {
                EXPECT_EQ(out.x, -99.0) << c.what << ": no crossing leaves the output alone";
            }
        }
    }
}

TEST(GeometryLine, PerpendicularDistanceAndFoot)
{
    // The distance has no sign, and the foot may lie beyond the ends, as x = 30 on a line drawn
    // from 0 to 10. For (0, 2) against y = x the foot is (1, 1), at distance sqrt(2).
    struct Case {
        CLine line;
        P p;
        double distance, fx, fy;
    };
    const Case cases[] = {
        {CLine(0, 0, 10, 0), P(3, 4), 4, 3, 0},
        {CLine(0, 0, 10, 0), P(30, -2), 2, 30, 0},
        {CLine(0, 0, 0, 10), P(3, 4), 3, 0, 4},
        {CLine(0, 0, 1, 1), P(0, 2), std::sqrt(2.0), 1, 1},
        {CLine(0, 0, 1, 1), P(5, 5), 0, 5, 5},
        {CLine(0, 10, 10, 0), P(0, 0), std::sqrt(50.0), 5, 5},
        {CLine(1, 1, 1, 1), P(5, 5), DBL_MAX, 1, 1},
    };
    for (const Case& c : cases) {
        double fx = -1, fy = -1;
        // A line whose points coincide has no direction. The result is then DBL_MAX with the foot
        // on that point, and not the true distance, which would be sqrt(32) in the last row.
        const double d = c.line.VirticalDistance(&c.p, fx, fy);
        EXPECT_NEAR(d, c.distance, 1e-12) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(fx, c.fx, 1e-12);
        EXPECT_NEAR(fy, c.fy, 1e-12);
    }
}

TEST(GeometryLine, BetweenIncludesEndsOnly)
{
    // What counts is where the point falls along the line, ends included; how far it is from the
    // line doesn't matter. So (10, 7) is between and (10.001, 3) is not.
    const CLine segment(0, 0, 10, 0);
    struct Case { P p; bool between; };
    const Case cases[] = {
        {P(0, 0), true}, {P(10, 0), true}, {P(5, 3), true}, {P(10, 7), true},
        {P(0, -7), true}, {P(11, 0), false}, {P(-1, 5), false}, {P(10.001, 3), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(segment.Between(&c.p), c.between) << c.p.x << "," << c.p.y;
    // With both ends in one place, any direction is missing, and even a point far away counts as
    // between.
    const CLine point(2, 2, 2, 2);
    const P far(40, -3);
    EXPECT_TRUE(point.Between(&far));
}

TEST(GeometryLine, MoveParallelAlongTheScreenNormal)
{
    // A line running right moves down the screen for a positive distance.
    CLine right(0, 0, 10, 0);
    right.MoveParallel(2);
    // The normal of (1, 0) is (cos(pi/2), 1) with the double cosine of a quarter turn.
    EXPECT_EQ(right.x0, 2 * 6.123233995736766e-17);
    EXPECT_EQ(right.y0, 2.0);
    EXPECT_EQ(right.x1, 10 + 2 * 6.123233995736766e-17);
    EXPECT_EQ(right.y1, 2.0);

    // A line running down has the normal (-1, 0), so it moves left.
    CLine down(0, 0, 0, 10);
    down.MoveParallel(3);
    EXPECT_NEAR(down.x0, -3, 1e-12); EXPECT_NEAR(down.y0, 0, 1e-12);
    EXPECT_NEAR(down.x1, -3, 1e-12); EXPECT_NEAR(down.y1, 10, 1e-12);

    CLine diagonal(1, 1, 4, 5); // direction (0.6, 0.8), normal (-0.8, 0.6)
    // The shift is 5 * (-0.8, 0.6) = (-4, 3), which takes (1, 1) to (-3, 4) and (4, 5) to (0, 8).
    diagonal.MoveParallel(5);
    EXPECT_NEAR(diagonal.x0, -3, 1e-12); EXPECT_NEAR(diagonal.y0, 4, 1e-12);
    EXPECT_NEAR(diagonal.x1, 0, 1e-12); EXPECT_NEAR(diagonal.y1, 8, 1e-12);

    // Without a direction there is no normal, and the line has to stay exactly where it was, with
    // no NaN from dividing by a length of zero.
    CLine point(2, 3, 2, 3);
    point.MoveParallel(7);
    EXPECT_EQ(point.x0, 2.0); EXPECT_EQ(point.y0, 3.0); EXPECT_EQ(point.x1, 2.0); EXPECT_EQ(point.y1, 3.0);
}

// ---------------------------------------------------------------------------
// Nearest points

TEST(GeometryNearest, VertexPicksFirstOnTies)
{
    int index = -1;
    EXPECT_DOUBLE_EQ(NearestVertex({{0, 0}, {10, 0}, {10, 10}}, 9, 1, &index), std::sqrt(2.0));
    EXPECT_EQ(index, 1);
    // Both vertices are at distance 1. A later vertex has to be strictly nearer to take over, so
    // index 0 stays.
    EXPECT_DOUBLE_EQ(NearestVertex({{0, 0}, {2, 0}}, 1, 0, &index), 1.0);
    EXPECT_EQ(index, 0);
    index = -1;
    // An empty list gives distance 0 and index 0, although there is no vertex 0. The caller has to
    // check for an empty list first.
    EXPECT_EQ(NearestVertex({}, 5, 5, &index), 0.0);
    EXPECT_EQ(index, 0);
}

TEST(GeometryNearest, PolylineFootOnQualifyingSegments)
{
    // The index is the number of the segment, named after its first point, or -1 if no segment has
    // its foot between its ends. The distance is then 0, which is also the result for a point
    // lying on a segment, so the index has to be checked and not the distance.
    struct Case {
        const char* what;
        CPoints points;
        bool closed;
        double x, y;
        int index;
        double distance, fx, fy;
    };
    const Case cases[] = {
        {"foot inside", {{0, 0}, {10, 0}}, false, 5, 3, 0, 3, 5, 0},
        {"foot beyond", {{0, 0}, {10, 0}}, false, 15, 3, -1, 0, 0, 0},
        {"closing edge used", kSquare, true, 1, 5, 3, 1, 0, 5},
        // Without the closing edge, segments 0 and 2 are equally near: the first stays.
        {"open, tie keeps first", kSquare, false, 1, 5, 0, 5, 1, 0},
        {"nearest of several", kSquare, true, 9, 6, 1, 1, 10, 6},
        {"empty closed list", {}, true, 1, 1, -1, 0, 0, 0},
        {"single point open", {{4, 4}}, false, 1, 1, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int index = 99;
        double fx = -7, fy = -7;
        const double d = NearestPos(c.points, c.closed, c.x, c.y, &index, &fx, &fy);
        EXPECT_EQ(index, c.index) << c.what;
        EXPECT_DOUBLE_EQ(d, c.distance) << c.what;
        // The foot is compared only when a segment was found; in the other rows fx and fy are
        // fillers.
        if (c.index >= 0) {
            EXPECT_DOUBLE_EQ(fx, c.fx) << c.what;
            EXPECT_DOUBLE_EQ(fy, c.fy) << c.what;
        }
    }
}

// ---------------------------------------------------------------------------
// Table of y by x

TEST(GeometryMapping, EdgeWritesInterpolatedYAtIntegerX)
{
    // An edge fills the integer x from its start to its end with interpolated y. From (0.5, 0) to
    // (3, 5) the slope is 2, so x = 1, 2, 3 get 1, 3, 5. An edge that starts below 0 or ends at or
    // past the size is skipped whole and not clipped: (3, 0) to (4, 1) leaves even index 3 unset.
    struct Case {
        const char* what;
        P p, q;
        bool keepMax;
        std::vector<double> before, after;
    };
    // -1 marks an entry that was not written; none of the edges below yields it.
    const std::vector<double> unset = {-1, -1, -1, -1};
    const Case cases[] = {
        {"fractional start", P(0.5, 0), P(3, 5), false, unset, {-1, 1, 3, 5}},
        {"end at the size", P(3, 0), P(4, 1), false, unset, unset},
        {"falling edge", P(0, 2), P(2, 0), false, unset, {2, 1, 0, -1}},
        {"fractional end", P(0, 0), P(2.5, 5), false, unset, {0, 2, 4, -1}},
        {"leftward edge", P(2, 0), P(1, 5), false, unset, unset},
        {"vertical edge", P(2, 0), P(2, 5), false, unset, unset},
        {"negative start", P(-1, 0), P(2, 3), false, unset, unset},
        {"start past the size", P(4, 0), P(6, 3), false, unset, unset},
        {"no integer inside", P(1.2, 0), P(1.8, 1), false, unset, unset},
        {"overwrite", P(0, 0), P(3, 6), false, {0, 10, 0, 0}, {0, 2, 4, 6}},
        {"keep the larger", P(0, 0), P(3, 6), true, {0, 10, 0, 0}, {0, 10, 4, 6}},
        {"not a number", P(NAN, 0), P(3, 6), false, unset, unset},
    };
    for (const Case& c : cases) {
        std::vector<double> values = c.before;
        // The size is the number of entries, so the last valid x is one less. With keepMax a value
        // is replaced only by a larger one: the 10 at x = 1 survives the 2 computed there.
        MappingEdgeY(c.p, c.q, values.data(), int(values.size()), c.keepMax);
        EXPECT_EQ(values, c.after) << c.what;
    }
}

TEST(GeometryMapping, PolylineWritesEveryRightwardEdge)
{
    // The second edge runs back and is skipped; the third lies under the first.
    const CPoints line = {{0, 0}, {3, 6}, {1, 0}, {3, 2}};
    // Edges are written in list order. The first gives 0, 2, 4, 6; the third then puts 0, 1, 2
    // over x = 1 to 3 unless the larger value is kept.
    std::vector<double> values(4, -1);
    MappingEdgeY(line, values.data(), 4, false);
    EXPECT_EQ(values, (std::vector<double>{0, 0, 1, 2}));
    std::fill(values.begin(), values.end(), -1);
    MappingEdgeY(line, values.data(), 4, true);
    EXPECT_EQ(values, (std::vector<double>{0, 2, 4, 6}));
    std::fill(values.begin(), values.end(), -1);
    // A single point has no edge, so nothing is written.
    MappingEdgeY(CPoints{{0, 0}}, values.data(), 4, false);
    EXPECT_EQ(values, (std::vector<double>(4, -1)));
}

// ---------------------------------------------------------------------------
// Gradient noise

TEST(GeometryNoise, TableIsOnePermutationStoredTwice)
{
    std::vector<int> firstHalf(PerlinsPermuration, PerlinsPermuration + 256);
    // Sorted, a permutation of 0 to 255 equals its own indices, so a repeated or missing value
    // shows up at once.
    std::sort(firstHalf.begin(), firstHalf.end());
    for (int i = 0; i < 256; ++i) EXPECT_EQ(firstHalf[i], i);
    // The copy lets a hashed value plus the next coordinate index the table directly: 255 + 255 +
    // 1 = 511 is still inside, with no wrapping needed.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(PerlinsPermuration[i + 256], PerlinsPermuration[i]);
    // Sorting hides the order, so the first and last entries are checked separately.
    EXPECT_EQ(PerlinsPermuration[0], 151);
    EXPECT_EQ(PerlinsPermuration[255], 180);
}

TEST(GeometryNoise, HalfAtEveryLatticePoint)
{
    const double points[][3] = {{0, 0, 0}, {3, 7, 11}, {255, 256, 1000}, {-1, -20, -300}, {12, 0, 5}};
    for (const auto& p : points) {
        // At whole coordinates the offset from the nearest corner is zero, so its gradient adds
        // nothing and the raw noise is 0, mapped to (0 + 1) / 2. The points include negative cells
        // and cells beyond 255, with and without a period.
        EXPECT_EQ(Perlin(p[0], p[1], p[2]), 0.5) << p[0] << "," << p[1] << "," << p[2];
        EXPECT_EQ(Perlin(p[0], p[1], p[2], 4), 0.5);
    }
}

TEST(GeometryNoise, EveryGradientMatchesItsClosedForm)
{
    // With every hash equal to h, each gradient is a*xf + b*yf + c*zf at every corner,
    // so the interpolated noise is a(xf - fade xf) + b(yf - fade yf) + c(zf - fade zf).
    const int coefficients[16][3] = {
        {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1},
        {1, 0, -1}, {-1, 0, -1}, {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1},
        {1, 1, 0}, {0, -1, 1}, {-1, 1, 0}, {0, -1, -1},
    };
    // Runs from 0 at t = 0 to 1 at t = 1. A corner one step further on contributes a * (xf - 1),
    // so blending the two by this weight leaves a * (xf - fade(xf)).
    auto fade = [](double t) { return 6 * std::pow(t, 5) - 15 * std::pow(t, 4) + 10 * std::pow(t, 3); };
    const double points[][3] = {{0.3, 0.6, 0.85}, {2.25, 7.5, 1.125}, {0.9, 0.1, 0.5}};
    for (int h = 0; h < 16; ++h) {
        // Whatever is looked up in this table gives h, so all eight corners get the same gradient.
        // The size matches the doubled table that Perlin expects.
        std::vector<int> table(512, h);
        for (const auto& p : points) {
            const double fx = p[0] - std::trunc(p[0]), fy = p[1] - std::trunc(p[1]),
                         fz = p[2] - std::trunc(p[2]);
            // For h = 0 and the first point, 0.3 - 0.16308 = 0.13692 and 0.6 - 0.68256 = -0.08256,
            // so raw is 0.05436 and the noise 0.52718. The last four rows of coefficients repeat
            // earlier directions: 16 hashes share 12 gradients.
            const double raw = coefficients[h][0] * (fx - fade(fx)) +
                               coefficients[h][1] * (fy - fade(fy)) +
                               coefficients[h][2] * (fz - fade(fz));
            EXPECT_NEAR(Perlin(p[0], p[1], p[2], 0, table.data()), (raw + 1) / 2, 1e-12)
                << "hash " << h;
        }
    }
}

TEST(GeometryNoise, ReferenceValuesOfThePublishedTable)
{
    // Computed with an independent implementation of the 2002 algorithm.
    struct Case { double x, y, z; int repeat; double value; };
    // The two rows with value 0.46124267578125 differ by 4 in every coordinate, which is one full
    // period. The row at 255.5 needs corners past the end of the 256 cells even though no period
    // is set.
    const Case cases[] = {
        {0.5, 0.25, 0.75, 0, 0.2950606346130371},
        {3.7, 1.2, 9.9, 0, 0.73588995744},
        {10.3, 200.6, 5.5, 0, 0.48902600000000074},
        {255.5, 255.5, 255.5, 0, 0.0625},
        {1.5, 2.25, 0.5, 4, 0.46124267578125},
        {5.5, 6.25, 4.5, 4, 0.46124267578125},
        // The lattice step past the last cell of the period wraps to 0.
        {3.5, 3.25, 3.75, 4, 0.6404695510864258},
        {3.5, 3.25, 3.75, 0, 0.21356701850891113},
        {7.5, 3.25, -0.25, 4, 0.6152746677398682},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Perlin(c.x, c.y, c.z, c.repeat), c.value, 1e-12) << c.x << "," << c.y << "," << c.z;
}

TEST(GeometryNoise, RepeatsWithItsPeriodAndStaysInRange)
{
    for (int i = 0; i < 40; ++i) {
        const double x = 0.137 * i, y = 0.291 * i + 0.5, z = 0.073 * i;
        // The shifts are one, two and three periods of 8. The tolerance is wider than elsewhere
        // because adding them rounds away low bits of the fractions.
        EXPECT_NEAR(Perlin(x, y, z, 8), Perlin(x + 8, y + 16, z + 24, 8), 1e-9);
    }
    // Starts with the two limits swapped, so the first sample already replaces them. The steps
    // keep the samples off the lattice most of the time, where the value would be 0.5.
    double low = 1, high = 0;
    for (int i = 0; i < 60; ++i)
        for (int j = 0; j < 60; ++j)
            for (int k = 0; k < 6; ++k) {
                const double v = Perlin(i * 0.37, j * 0.53 + 0.1, k * 0.71 + 0.2);
                low = std::min(low, v);
                high = std::max(high, v);
            }
    EXPECT_GE(low, 0.0);
    EXPECT_LE(high, 1.0);
    EXPECT_LT(low, 0.3); // the scan does reach well away from the middle
    EXPECT_GT(high, 0.7);
    // NaN gives the middle value and is not passed on, unlike in Distance.
    EXPECT_EQ(Perlin(NAN, 1, 2), 0.5);
    EXPECT_EQ(Perlin(1e300, 1, 2), 0.5); // far lattice index, no overflow
}

TEST(GeometryNoise, OctavesAreTheWeightedMean)
{
    const double x = 1.3, y = 2.7, z = 0.4, p = 0.5;
    // With one octave the weight is 1 and the divisor 1, so the result has to be identical and not
    // just near.
    EXPECT_EQ(OctavePerlin(x, y, z, 1, p), Perlin(x, y, z));
    // Each further octave doubles the frequency and multiplies the weight by p. The weights here
    // are 1, 0.5 and 0.25, and dividing by their sum of 1.75 keeps the mean in the range of a
    // single octave.
    const double expected =
        (Perlin(x, y, z) + p * Perlin(2 * x, 2 * y, 2 * z) + p * p * Perlin(4 * x, 4 * y, 4 * z)) /
        (1 + p + p * p);
    EXPECT_NEAR(OctavePerlin(x, y, z, 3, p), expected, 1e-12);
    // No octaves means no weights, and the result is 0 instead of 0 / 0.
    EXPECT_EQ(OctavePerlin(x, y, z, 0, p), 0.0);
}

// ---------------------------------------------------------------------------
// End points of spline fitting

TEST(GeometryEnds, ClampRepeatsTheEnds)
{
    const CPoints three = {{0, 0}, {10, 0}, {20, 10}};
    struct Case { int i; double x, y; };
    // Any index is allowed, so a fit can ask for neighbours beyond either end and gets the end
    // point again. An empty list gives (0, 0).
    const Case cases[] = {{-5, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 10, 0}, {2, 20, 10}, {3, 20, 10}, {7, 20, 10}};
    for (const Case& c : cases) {
        const P p = ClampPoint(three, c.i);
        EXPECT_EQ(p.x, c.x) << c.i;
        EXPECT_EQ(p.y, c.y) << c.i;
    }
    const P none = ClampPoint({}, 3);
    EXPECT_EQ(none.x, 0.0); EXPECT_EQ(none.y, 0.0);
}

TEST(GeometryEnds, PredictRepeatsTheLastTurn)
{
    // The predicted point lies a quarter of the end segment's length away. For the last segment
    // (10, 10) that is s, about 3.54; for the first one, of length 10, it is 2.5, and r is its
    // share along each axis of a diagonal.
    const double s = std::sqrt(200.0) / 4, r = 2.5 / std::sqrt(2.0);
    struct Case { const char* what; CPoints points; int i; double x, y; };
    // Going on from (20, 10), the direction has turned from 0 to 45 degrees, so the next one is
    // 90, straight down the screen. The index sets only the side: 9 gives the same point as 3.
    // With two points there is no turn to repeat, and the end point comes back.
    const Case cases[] = {
        {"straight after", {{0, 0}, {10, 0}, {20, 0}}, 3, 22.5, 0},
        {"straight far after", {{0, 0}, {10, 0}, {20, 0}}, 9, 22.5, 0},
        {"straight before", {{0, 0}, {10, 0}, {20, 0}}, -1, -2.5, 0},
        {"inside", {{0, 0}, {10, 0}, {20, 0}}, 1, 10, 0},
        {"turning after", {{0, 0}, {10, 0}, {20, 10}}, 3, 20, 10 + s},
        // Backwards the path turns from -135 to 180 degrees; once more gives 135.
        {"turning before", {{0, 0}, {10, 0}, {20, 10}}, -1, -r, r},
        {"two points after", {{0, 0}, {10, 0}}, 2, 10, 0},
        {"two points before", {{0, 0}, {10, 0}}, -3, 0, 0},
        {"one point", {{4, 5}}, 1, 4, 5},
        {"none", {}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const P p = PredictPoint(c.points, c.i);
        EXPECT_NEAR(p.x, c.x, 1e-9) << c.what;
        EXPECT_NEAR(p.y, c.y, 1e-9) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Polygon predicates

TEST(GeometryPolygon, TurnSignAndConvexity)
{
    // clockWise is -1 for clockwise on screen, 1 for the other sense and 0 when undecided. convex
    // is 1, -1 or 0 for no usable shape.
    struct Case { const char* what; CPoints points; int clockWise, convex; };
    const CPoints lShape = {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
    // The L has five turns one way and one the other, at (5, 5): it still has a sense of turning
    // but is not convex. The bow tie has two turns each way, which cancel. Repeated and mid-edge
    // vertices turn by nothing and must not change either answer.
    const Case cases[] = {
        // Every z of the square is positive: clockwise on screen.
        {"square", kSquare, -1, 1},
        {"reversed square", Reversed(kSquare), 1, 1},
        {"triangle", {{0, 0}, {10, 0}, {0, 10}}, -1, 1},
        {"L shape", lShape, -1, -1},
        {"reversed L shape", Reversed(lShape), 1, -1},
        {"bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 0, -1},
        {"repeated vertex", {{0, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 10}}, -1, 1},
        {"vertex mid-edge", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, -1, 1},
        {"collinear", {{0, 0}, {5, 0}, {10, 0}}, 0, 0},
        {"all one point", {{3, 3}, {3, 3}, {3, 3}}, 0, 0},
        {"two points", {{0, 0}, {10, 0}}, 0, 0},
        {"empty", {}, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClockWise(c.points), c.clockWise) << c.what;
        EXPECT_EQ(Convex(c.points), c.convex) << c.what;
    }
}

TEST(GeometryPolygon, InsideOutside)
{
    // The result is 1 inside or on the border, -1 outside, and 0 for the lists with fewer than
    // three points. The sense of turning must not matter.
    struct Case { const char* what; CPoints points; double x, y; int result; };
    const CPoints triangle = {{0, 0}, {10, 0}, {0, 10}};
    // For (-10, 20) against the triangle, the middle edge gives 0, since x + y = 10 there. The
    // first edge gives +200 and the last -100, so the signs disagree and the point is outside.
    // Stopping at the zero and calling it a border point would be wrong.
    const Case cases[] = {
        {"centre", kSquare, 5, 5, 1},
        {"right of it", kSquare, 15, 5, -1},
        {"on an edge", kSquare, 10, 5, 1},
        {"on a vertex", kSquare, 0, 0, 1},
        {"beyond a corner", kSquare, -1, -1, -1},
        {"below", kSquare, 5, 15, -1},
        {"on an edge's line, outside", kSquare, 15, 0, -1},
        {"reversed, centre", Reversed(kSquare), 5, 5, 1},
        {"reversed, outside", Reversed(kSquare), 5, -5, -1},
        {"triangle inside", triangle, 2, 2, 1},
        {"triangle outside the hypotenuse", triangle, 6, 6, -1},
        // On the line of the middle edge, outside: its neighbours disagree.
        {"triangle, middle edge's line", triangle, -10, 20, -1},
        {"collinear, on it", {{0, 0}, {5, 0}, {10, 0}}, 3, 0, 1},
        {"collinear, beside it", {{0, 0}, {5, 0}, {10, 0}}, 3, 4, -1},
        {"two points", {{0, 0}, {10, 0}}, 5, 0, 0},
        {"empty", {}, 5, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(InsideOutside(c.points, c.x, c.y), c.result) << c.what;
}

TEST(GeometryPolygon, ExtendPushesEdgesAwayFromTheCentre)
{
    // Mostly vertical edges move by dx and mostly horizontal ones by dy, away from the centre, or
    // towards it for negative values. The new corners are the crossings of neighbouring moved
    // edges.
    struct Case { const char* what; CPoints in; int dx, dy; bool ok; CPoints out; };
    // The first corner returned is where edges 0 and 1 meet, so the output starts at the second
    // input point: (10, 0) becomes (11, -1). In the triangle the diagonal becomes x + y = 11,
    // which meets y = -1 at x = 12. A mid-edge vertex has neighbouring edges on one line, which
    // never cross, so the call fails and the output is empty.
    const Case cases[] = {
        {"square", kSquare, 1, 1, true, {{11, -1}, {11, 11}, {-1, 11}, {-1, -1}}},
        {"separate distances", kSquare, 2, 3, true, {{12, -3}, {12, 13}, {-2, 13}, {-2, -3}}},
        {"reversed square", Reversed(kSquare), 1, 1, true, {{11, 11}, {11, -1}, {-1, -1}, {-1, 11}}},
        {"shrink", kSquare, -1, -1, true, {{9, 1}, {9, 9}, {1, 9}, {1, 1}}},
        // The diagonal counts as mostly horizontal (|dy| = |dx|) and moves down.
        {"triangle", {{0, 0}, {10, 0}, {0, 10}}, 1, 1, true, {{12, -1}, {-1, 12}, {-1, -1}}},
        {"vertex mid-edge", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, 1, 1, false, {}},
        {"empty", {}, 1, 1, true, {}},
    };
    for (const Case& c : cases) {
        // Starts with a stray point, so a function that appended to the output without clearing it
        // would fail the size check, also in the rows that expect nothing.
        CPoints out = {{99, 99}};
        EXPECT_EQ(ExtendPoints(c.in, out, c.dx, c.dy), c.ok) << c.what;
        // Fatal on a mismatch, because the loop below indexes both lists by one count.
        ASSERT_EQ(out.size(), c.out.size()) << c.what;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i].x, c.out[i].x, 1e-12) << c.what << " " << i;
            EXPECT_NEAR(out[i].y, c.out[i].y, 1e-12) << c.what << " " << i;
        }
    }
}

TEST(GeometryPolygon, ExtendInPlace)
{
    CPoints points = kSquare;
    // Input and output are the same list. Corners written too early would be read again as input
    // for later edges, so the result has to match the separate-output case exactly.
    ASSERT_TRUE(ExtendPoints(points, points, 1, 1));
    const CPoints expected = {{11, -1}, {11, 11}, {-1, 11}, {-1, -1}};
    ASSERT_EQ(points.size(), expected.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_DOUBLE_EQ(points[i].x, expected[i].x);
        EXPECT_DOUBLE_EQ(points[i].y, expected[i].y);
    }
}
