/*
 * Pins the vertex lists that CShape and CShape2 build for rectangles, ellipses, polygons, stars,
 * thick lines and frames, in order as well as in position. A test calls a builder, then reads the
 * public m_vertex or m_polylines and compares it with hand-worked points, or checks radius, side
 * distance or winding. Builders such as Rect replace the earlier vertices, whereas NAngle appends,
 * so its test clears the list between shapes. Angles are in radians and y points down throughout.
 */
#include "zelk/core/outline_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace zelk;

namespace {

using P = CVector2<double>;
using Points = std::vector<P>;

const double kPi = 3.14159265358979323846;

// The size check is fatal and comes first, so the loop cannot index past the shorter list. A fatal
// failure here leaves this helper only; the calling test carries on.
void ExpectPoints(const Points& got, const Points& want, const std::string& what,
                  double tol = 1e-9)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, tol) << what << " vertex " << i;
        EXPECT_NEAR(got[i].y, want[i].y, tol) << what << " vertex " << i;
    }
}

// Twice the signed area; positive for outlines that run clockwise on screen (y down).
double SignedArea2(const Points& v)
{
    double sum = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const P& a = v[i];
        // The modulo pairs the last vertex with the first, which closes the outline. For the 4 by
        // 2 rectangle below each of the four terms is 4, so the sum is 16, twice the area of 8.
        const P& b = v[(i + 1) % v.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

// Distance of p from the line through a and b, signed by side.
double SideDistance(const P& a, const P& b, const P& p)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    // The cross product divided by the length gives the distance, positive on the side of the
    // normal (-dy, dx). For a line from (0, 0) to (10, 0) and p = (5, 2) it is 10 * 2 / 10 = 2.
    // The points a and b must differ, or this divides by zero.
    return (dx * (p.y - a.y) - dy * (p.x - a.x)) / std::hypot(dx, dy);
}

// A positive angle turns +x towards +y, which looks clockwise with y pointing down: a quarter turn
// about the origin takes (1, 0) to (0, 1).
P RotateAbout(P p, P c, double a)
{
    const double dx = p.x - c.x, dy = p.y - c.y;
    return P(c.x + std::cos(a) * dx - std::sin(a) * dy, c.y + std::cos(a) * dy + std::sin(a) * dx);
}

} // namespace

// ---------------------------------------------------------------------------
// Rectangles

TEST(OutlineRect, CornersAndMidpointsRotatedAboutTheCentre)
{
    CShape shape;
    EXPECT_TRUE(shape.m_rect.IsNull());
    shape.Rect(0, 0, 4, 2, 0);
    ExpectPoints(shape.m_vertex, {P(-2, -1), P(2, -1), P(2, 1), P(-2, 1)}, "rect");
    EXPECT_GT(SignedArea2(shape.m_vertex), 0);

    // A quarter turn about (1, 1) maps (x, y) to (1 - (y - 1), 1 + (x - 1)).
    shape.Rect(1, 1, 4, 2, kPi / 2);
    // The unturned first corner is (-1, 0), which the rule above sends to (1 + 1, 1 - 2) = (2,
    // -1). The vertex order follows the unturned rectangle, so the list does not start at the top
    // left of the result.
    ExpectPoints(shape.m_vertex, {P(2, -1), P(2, 3), P(0, 3), P(0, -1)}, "rotated rect");

    // The eight-point form alternates corners and edge midpoints, so corners sit at the even
    // indexes.
    shape.Rect8(0, 0, 2, 2, 0);
    ExpectPoints(shape.m_vertex,
                 {P(-1, -1), P(0, -1), P(1, -1), P(1, 0), P(1, 1), P(0, 1), P(-1, 1), P(-1, 0)},
                 "rect8");
    shape.Rect8(3, 4, 6, 2, 0.7);
    const Points flat = {P(0, 3), P(3, 3), P(6, 3), P(6, 4), P(6, 5), P(3, 5), P(0, 5), P(0, 4)};
    Points want;
    for (const P& p : flat) want.push_back(RotateAbout(p, P(3, 4), 0.7));
    ExpectPoints(shape.m_vertex, want, "rotated rect8");
}

TEST(OutlineRect, RoundedCornersCountsAndArcs)
{
    struct Case {
        double w, h, ratio;
        // A corner of k steps contributes k - 1 arc points and two straight-edge points, so the
        // total is 4 * (k + 1): 16 steps give 68, 39 give 160 and 256 give 1028.
        size_t count;
    } const cases[] = {
        {100, 50, 1, 68},      // R 25: 4 steps computed, raised to 16
        {100, 50, 0, 68},      // R 0: the arc points sit on the corners
        {800, 400, 1, 160},    // R 200: 39 steps per corner
        {8000, 8000, 1, 1028}, // 392 steps, capped at 256
    };
    for (const Case& c : cases) {
        // The stray point must be gone afterwards: SetRoundRect replaces what the vector held,
        // which the exact count below confirms.
        Points v = {P(99, 99)};
        CShape::SetRoundRect(v, 0, 0, c.w, c.h, c.ratio);
        ASSERT_EQ(v.size(), c.count) << c.w;
        const double R = std::min(c.w, c.h) / 2 * c.ratio;
        const double l = -c.w / 2, r = c.w / 2, t = -c.h / 2, b = c.h / 2;
        EXPECT_NEAR(v[0].x, l + R, 1e-9);
        EXPECT_EQ(v[0].y, t);
        EXPECT_GT(SignedArea2(v), 0) << c.w;
        // The straight points bracket four arcs of k - 1 points about the corner centres.
        const size_t arc = (c.count - 8) / 4;
        // Listed in the order the outline visits them: top right, bottom right, bottom left, top
        // left.
        const P centres[4] = {P(r - R, t + R), P(r - R, b - R), P(l + R, b - R), P(l + R, t + R)};
        for (int corner = 0; corner < 4; ++corner)
            for (size_t i = 0; i < arc; ++i) {
                // Indexes 0 and 1 are the top edge. Each corner then takes its arc points plus the
                // two points of the next straight edge, so with 15 arc points the second corner
                // starts at 2 + 17 = 19.
                const P& p = v[2 + size_t(corner) * (arc + 2) + i];
                EXPECT_NEAR(std::hypot(p.x - centres[corner].x, p.y - centres[corner].y), R, 1e-9)
                    << c.w << " corner " << corner << " point " << i;
            }
    }

    CShape shape;
    shape.RoundRect(0, 0, 100, 50, 0, 1);
    const Points& v = shape.m_vertex;
    // With 16 steps the straight edges begin every 17 vertices after the first. The height of 50
    // equals twice the radius, so the left and right edges shrink to nothing and their two points
    // coincide.
    ExpectPoints({v[0], v[1], v[17], v[18], v[34], v[35], v[51], v[52]},
                 {P(-25, -25), P(25, -25), P(50, 0), P(50, 0), P(25, 25), P(-25, 25), P(-50, 0),
                  P(-50, 0)},
                 "straight edge points");
    // The first arc point after the top edge, at a sixteenth of a quarter turn.
    const double th = kPi / 32;
    EXPECT_NEAR(v[2].x, 25 + 25 * std::sin(th), 1e-9);
    EXPECT_NEAR(v[2].y, -25 * std::cos(th), 1e-9);
    // The last arc ends just before the first vertex.
    EXPECT_NEAR(v.back().x, -25 - 25 * std::cos(15 * th), 1e-9);
    EXPECT_NEAR(v.back().y, -25 * std::sin(15 * th), 1e-9);

    Points flat;
    CShape::SetRoundRect(flat, 5, 6, 30, 20, 0.5);
    // RoundRect takes the angle before the ratio, while SetRoundRect has no angle at all; the
    // turned result must match the flat one rotated about the same centre.
    shape.RoundRect(5, 6, 30, 20, 1.1, 0.5);
    Points want;
    for (const P& p : flat) want.push_back(RotateAbout(p, P(5, 6), 1.1));
    ExpectPoints(shape.m_vertex, want, "rotated round rect");
}

// ---------------------------------------------------------------------------
// Ellipses, polygons, stars

TEST(OutlineEllipse, VertexCountsAndPositions)
{
    struct Case {
        double w, h;
        size_t count;
    } const cases[] = {{10, 10, 32}, {100, 100, 39}, {2000, 100, 512}, {0, 0, 32}};
    // The count follows the circumference, one vertex for about 8 units, and is cut down to a
    // whole number: 100 by 100 gives 314 / 8 = 39. The expected values stay between 32, reached
    // even at size zero, and 512.
    CShape shape;
    for (const Case& c : cases) {
        shape.Ellipse(0, 0, c.w, c.h, 0);
        EXPECT_EQ(shape.m_vertex.size(), c.count) << c.w;
    }

    const double a = 0.4, cx = 7, cy = -3, w = 60, h = 20;
    shape.Ellipse(cx, cy, w, h, a);
    ASSERT_EQ(shape.m_vertex.size(), 32u);
    EXPECT_NEAR(shape.m_vertex[0].x, cx + w / 2 * std::cos(a), 1e-9);
    EXPECT_NEAR(shape.m_vertex[0].y, cy + w / 2 * std::sin(a), 1e-9);
    for (size_t i = 0; i < shape.m_vertex.size(); ++i) {
        // Turned back, every vertex lies on the ellipse at its own angle.
        const P q = RotateAbout(shape.m_vertex[i], P(cx, cy), -a);
        const double th = 2 * kPi * double(i) / 32;
        EXPECT_NEAR(q.x - cx, w / 2 * std::cos(th), 1e-9) << i;
        EXPECT_NEAR(q.y - cy, h / 2 * std::sin(th), 1e-9) << i;
    }
    EXPECT_GT(SignedArea2(shape.m_vertex), 0);

    // This form takes a radius, not a full width, so 100 gives twice the circumference of the 100
    // by 100 ellipse above.
    shape.Ellipse(1, 2, 100.0);
    ASSERT_EQ(shape.m_vertex.size(), 78u); // 2 pi 100 / 8
    for (const P& p : shape.m_vertex) EXPECT_NEAR(std::hypot(p.x - 1, p.y - 2), 100, 1e-9);
    EXPECT_NEAR(shape.m_vertex[0].x, 101, 1e-12);
    shape.Ellipse(0, 0, 10.0);
    EXPECT_EQ(shape.m_vertex.size(), 32u);
    // Converting NaN to an integer is undefined in C++, so the vertex count must settle at the
    // minimum without relying on such a conversion.
    shape.Ellipse(0, 0, NAN, NAN, 0);
    EXPECT_EQ(shape.m_vertex.size(), 32u);
}

TEST(OutlinePolygon, RegularPolygonAppends)
{
    CShape shape;
    shape.Rect(0, 0, 2, 2, 0);
    // Two corners make no polygon: nothing is added and the rectangle's four vertices stay.
    shape.NAngle(0, 0, 2, 10, 0);
    EXPECT_EQ(shape.m_vertex.size(), 4u);
    shape.NAngle(0, 0, 4, 10, 0);
    ASSERT_EQ(shape.m_vertex.size(), 8u);
    ExpectPoints(Points(shape.m_vertex.begin() + 4, shape.m_vertex.end()),
                 {P(0, -10), P(10, 0), P(0, 10), P(-10, 0)}, "square corners");

    shape.m_vertex.clear();
    shape.NAngle(5, 5, 3, 2, kPi / 2);
    // First corner above the centre, then a quarter turn: (x, y) -> (-y, x).
    ExpectPoints(shape.m_vertex,
                 {P(7, 5), P(5 - 2 * std::sin(kPi / 6), 5 + 2 * std::cos(kPi / 6)),
                  P(5 - 2 * std::sin(kPi / 6), 5 - 2 * std::cos(kPi / 6))},
                 "triangle");

    shape.m_vertex.clear();
    // One corner too many is refused outright rather than reduced to the maximum.
    shape.NAngle(0, 0, CShape::MAX_CORNERS + 1, 1, 0);
    EXPECT_TRUE(shape.m_vertex.empty());
}

TEST(OutlinePolygon, StarAlternatesOuterAndInnerRadius)
{
    CShape shape;
    shape.Gear(0, 0, 10, 0.5, 5);
    ASSERT_EQ(shape.m_vertex.size(), 10u);
    EXPECT_NEAR(shape.m_vertex[0].x, 0, 1e-12);
    EXPECT_NEAR(shape.m_vertex[0].y, -10, 1e-12);
    // Outer and inner vertices are a tenth of a turn apart for five points, so the second lies at
    // -pi / 2 + pi / 5 = -0.3 pi, at radius 10 * 0.5 = 5.
    EXPECT_NEAR(shape.m_vertex[1].x, 5 * std::cos(-0.3 * kPi), 1e-12);
    EXPECT_NEAR(shape.m_vertex[1].y, 5 * std::sin(-0.3 * kPi), 1e-12);
    for (size_t i = 0; i < 10; ++i) {
        const P& p = shape.m_vertex[i];
        EXPECT_NEAR(std::hypot(p.x, p.y), i % 2 ? 5 : 10, 1e-9) << i;
        const double phi = -kPi / 2 + double(i) * kPi / 5;
        // The remainder folds phi into the range atan2 returns: for i = 9, phi is 1.3 pi and
        // becomes -0.7 pi. None of the ten angles falls on pi, where the two could differ in sign.
        EXPECT_NEAR(std::atan2(p.y, p.x), std::remainder(phi, 2 * kPi), 1e-9) << i;
    }
    EXPECT_GT(SignedArea2(shape.m_vertex), 0);

    shape.Gear(3, 4, 2, 0.25, 1);
    // A single point gives one outer vertex above the centre and one inner vertex half a turn
    // later, at 2 * 0.25 = 0.5 below it.
    ExpectPoints(shape.m_vertex, {P(3, 2), P(3, 4.5)}, "one point");
    shape.Gear(0, 0, 10, 0.5, 0);
    EXPECT_TRUE(shape.m_vertex.empty());
}

// ---------------------------------------------------------------------------
// Thick segments

TEST(OutlineThickSegment, EndShapes)
{
    // Along +x the normal is +y; along (3, 4) it is (-0.8, 0.6).
    struct Case {
        const char* what;
        void (*build)(CShape&);
        // The widths passed for single segments are half widths: a 2 at the start puts points 2 to
        // either side of the line. The polyline form of NLine further down takes the full width
        // instead.
        Points want;
    } const cases[] = {
        {"band", [](CShape& s) { s.NLine(0, 0, 2, 10, 0, 1); },
         {P(0, 2), P(0, -2), P(10, -1), P(10, 1)}},
        {"diagonal band", [](CShape& s) { s.NLine(0, 0, 1, 3, 4, 1); },
         {P(-0.8, 0.6), P(0.8, -0.6), P(3.8, 3.4), P(2.2, 4.6)}},
        {"zero length", [](CShape& s) { s.NLine(3, 4, 2, 3, 4, 5); },
         {P(3, 4), P(3, 4), P(3, 4), P(3, 4)}},
        {"square ends", [](CShape& s) { s.NLineCap(0, 0, 2, 10, 0, 1); },
         {P(-2, 2), P(-2, -2), P(11, -1), P(11, 1)}},
        {"triangle", [](CShape& s) { s.NLineTri(0, 0, 10, 0, 3); }, {P(0, 3), P(0, -3), P(10, 0)}},
        {"diamond", [](CShape& s) { s.NLineDia(0, 0, 10, 0, 2, 0.25); },
         {P(0, 0), P(2.5, 2), P(10, 0), P(2.5, -2)}},
        {"diagonal diamond", [](CShape& s) { s.NLineDia(0, 0, 6, 8, 5, 0.5); },
         {P(0, 0), P(-1, 7), P(6, 8), P(7, 1)}},
        {"hexagon", [](CShape& s) { s.NLineHexa(0, 0, 10, 0, 1, 0.5, 0.4); },
         {P(0, 0), P(3, 1), P(7, 1), P(10, 0), P(7, -1), P(3, -1)}},
        {"hexagon kept inside at the start", [](CShape& s) { s.NLineHexa(0, 0, 10, 0, 1, 0.1, 0.4); },
         {P(0, 0), P(0, 1), P(4, 1), P(10, 0), P(4, -1), P(0, -1)}},
        {"hexagon kept inside at the end", [](CShape& s) { s.NLineHexa(0, 0, 10, 0, 1, 0.9, 0.4); },
         {P(0, 0), P(6, 1), P(10, 1), P(10, 0), P(10, -1), P(6, -1)}},
    };
    for (const Case& c : cases) {
        CShape shape;
        // Nine leftover points show that these builders replace the list instead of adding to it.
        shape.m_vertex.assign(9, P(1, 1));
        // The hexagon's last two numbers place the middle of its flat part and give its length, as
        // fractions of the segment. On a length of 10, 0.5 and 0.4 give 3 to 7; 0.1 would give -1
        // to 3, so the flat part is moved to 0 to 4 with its length kept.
        c.build(shape);
        ExpectPoints(shape.m_vertex, c.want, c.what);
    }
}

TEST(OutlineThickPolyline, MitredJoinsHandWorked)
{
    struct Case {
        const char* what;
        Points points;
        double width;
        // The outline goes out along one side and comes back along the other, so point i of n owns
        // vertices i and 2n - 1 - i. At the corner the offset edges y = 1 and x = 9 meet at (9,
        // 1), and y = -1 and x = 11 at (11, -1).
        Points want;
    } const cases[] = {
        {"corner", {P(0, 0), P(10, 0), P(10, 10)}, 2,
         {P(0, 1), P(9, 1), P(9, 10), P(11, 10), P(11, -1), P(0, -1)}},
        {"straight on", {P(0, 0), P(5, 0), P(10, 0)}, 2,
         {P(0, 1), P(5, 1), P(10, 1), P(10, -1), P(5, -1), P(0, -1)}},
        {"two points", {P(0, 0), P(0, 4)}, 4, {P(-2, 0), P(-2, 4), P(2, 4), P(2, 0)}},
    };
    for (const Case& c : cases) {
        CShape shape;
        shape.NLine(c.points, c.width);
        ExpectPoints(shape.m_vertex, c.want, c.what);
    }

    // On a diagonal line the middle point joins at its offset point.
    CShape shape;
    shape.NLine({P(0, 0), P(5, 5), P(10, 10)}, 2);
    ASSERT_EQ(shape.m_vertex.size(), 6u);
    const double h = 1 / std::sqrt(2.0);
    EXPECT_NEAR(shape.m_vertex[1].x, 5 - h, 1e-9);
    EXPECT_NEAR(shape.m_vertex[1].y, 5 + h, 1e-9);
    EXPECT_NEAR(shape.m_vertex[4].x, 5 + h, 1e-9);
    EXPECT_NEAR(shape.m_vertex[4].y, 5 - h, 1e-9);

    // A lone point has no direction to offset from, so the six earlier vertices are dropped and
    // nothing replaces them.
    shape.NLine({P(1, 1)}, 2);
    EXPECT_TRUE(shape.m_vertex.empty());
}

TEST(OutlineThickPolyline, EveryVertexLiesAtHalfWidthFromItsEdges)
{
    const Points zigzag = {P(0, 0), P(10, 5), P(20, 0), P(30, 8), P(25, 20)};
    const double width = 4;
    CShape shape;
    shape.NLine(zigzag, width);
    const size_t n = zigzag.size();
    ASSERT_EQ(shape.m_vertex.size(), 2 * n);
    for (size_t i = 0; i < n; ++i) {
        for (int side = 1; side >= -1; side -= 2) {
            const P& v = shape.m_vertex[side > 0 ? i : 2 * n - 1 - i];
            // Signed by the normal (-uy, ux): +1 side at +width/2 from both edges.
            if (i > 0) {
                // An inner point is measured against both edges that meet there, which holds only
                // for a true mitre; the two end points have one edge each.
                EXPECT_NEAR(SideDistance(zigzag[i - 1], zigzag[i], v), side * width / 2, 1e-9)
                    << i << " side " << side;
            }
            if (i + 1 < n) {
                EXPECT_NEAR(SideDistance(zigzag[i], zigzag[i + 1], v), side * width / 2, 1e-9)
                    << i << " side " << side;
            }
        }
    }
}

TEST(OutlineFrame, BandAroundAClosedPolyline)
{
    CShape shape;
    const Points square = {P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)};
    // The first five vertices run round the inside and the other five return round the outside in
    // the opposite direction. The repeated first point gets a mitred join like the others, not a
    // square end.
    shape.NFrame(square, 2);
    ExpectPoints(shape.m_vertex,
                 {P(1, 1), P(9, 1), P(9, 9), P(1, 9), P(1, 1), P(-1, -1), P(-1, 11), P(11, 11),
                  P(11, -1), P(-1, -1)},
                 "square frame");

    // These points close but enclose nothing, so no band is built and the old one is cleared.
    shape.NFrame({P(0, 0), P(10, 0), P(0, 0)}, 2);
    EXPECT_TRUE(shape.m_vertex.empty());

    shape.CloseVertex();
    EXPECT_TRUE(shape.m_vertex.empty());
    shape.Rect(0, 0, 2, 2, 0);
    shape.CloseVertex();
    ASSERT_EQ(shape.m_vertex.size(), 5u);
    EXPECT_EQ(shape.m_vertex[4].x, shape.m_vertex[0].x);
    EXPECT_EQ(shape.m_vertex[4].y, shape.m_vertex[0].y);
}

TEST(OutlineFrame, TwoOutlinesAroundAPolygon)
{
    const Points cw = {P(0, 0), P(10, 0), P(10, 10), P(0, 10)}; // clockwise on screen
    const Points ccw = {P(0, 10), P(10, 10), P(10, 0), P(0, 0)};
    const Points inner1 = {P(1, 1), P(9, 1), P(9, 9), P(1, 9)};
    const Points outer1 = {P(-1, -1), P(11, -1), P(11, 11), P(-1, 11)};
    struct Case {
        const char* what;
        const Points* points;
        bool oneSide;
        // A centred band of width 2 puts each outline 1 away from the points, and which one comes
        // first depends on the direction of travel: inner for clockwise, outer for anticlockwise.
        // With one side only, the first is moved inwards by the full 2 and the second is the given
        // points.
        Points first, second;
    } const cases[] = {
        {"centred, clockwise", &cw, false, inner1, outer1},
        {"centred, anticlockwise", &ccw, false,
         {P(-1, 11), P(11, 11), P(11, -1), P(-1, -1)}, {P(1, 9), P(9, 9), P(9, 1), P(1, 1)}},
        // One side: the band lies inside whichever way the points run.
        {"one side, clockwise", &cw, true, {P(2, 2), P(8, 2), P(8, 8), P(2, 8)}, cw},
        {"one side, anticlockwise", &ccw, true, {P(2, 8), P(8, 8), P(8, 2), P(2, 2)}, ccw},
    };
    for (const Case& c : cases) {
        CShape2 frame;
        frame.Frame(*c.points, 2, c.oneSide);
        ASSERT_EQ(frame.m_polylines.size(), 2u) << c.what;
        ExpectPoints(frame.m_polylines[0], c.first, std::string(c.what) + " first");
        ExpectPoints(frame.m_polylines[1], c.second, std::string(c.what) + " second");
    }

    CShape2 frame;
    frame.Frame(cw, 2, false);
    // An empty input still leaves two outlines, both empty, so callers can index them without
    // checking the count.
    frame.Frame({}, 2, false);
    ASSERT_EQ(frame.m_polylines.size(), 2u);
    EXPECT_TRUE(frame.m_polylines[0].empty());
    EXPECT_TRUE(frame.m_polylines[1].empty());
}
