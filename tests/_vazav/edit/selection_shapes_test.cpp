// Shape selections: dragged rectangles and ellipses, polygons and lassos, combined
// with the selection as new, add, subtract or intersect; anti-aliasing, the turned
// view, the deselecting click and the undo steps' names.
#include "_vazav/edit/edit_select_shape.h"
#include "tests/_vazav/edit/edit_test_canvas.h"
#include "tests/_vazav/edit/select_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zelk {
namespace {

using test::NSelectDoc;
using TPoints = std::vector<CVector2<double>>;

int CountPartial(NSelectDoc& d)
{
    int n = 0;
    for (uint8_t v : d.Values()) n += v != 0 && v != 255;
    return n;
}

TEST(SelectionShapes, BackwardDragSelectsTheWholePixelRectangle)
{
    for (const bool aa : {true, false}) {
        NSelectDoc d;
        d.control.selection.antiAlias = aa;
        d.Set(NRECT(200, 200, 5, 5), 255);
        EventSelectRect(d, 100, 100, -60, -40, 60, 40, SelectOpNew);
        EXPECT_EQ(d.LastStep(), "Select (Rect)");
        EXPECT_EQ(d.S().Kind(), CVazavSelect::TypeRect);
        EXPECT_EQ(CountPartial(d), 0);
        int selected = 0;
        for (int y = 0; y < 260; ++y)
            for (int x = 0; x < 300; ++x) {
                const bool inside = x >= 40 && x < 100 && y >= 60 && y < 100;
                if (d.At(x, y) != (inside ? 255 : 0)) ADD_FAILURE() << x << "," << y << " aa " << aa;
                selected += inside;
            }
        EXPECT_EQ(selected, 60 * 40);
    }
}

TEST(SelectionShapes, RectangleIsCutToTheCanvasAndAClickDeselects)
{
    NSelectDoc d;
    EventSelectRect(d, 280, 250, 50, 50, 50, 50, SelectOpNew);
    EXPECT_EQ(d.At(299, 259), 255);
    EXPECT_EQ(d.At(279, 259), 0);
    EXPECT_EQ(d.M().ColoredRectDetail().width, 20);

    // Wholly outside: nothing is left to select, so the selection goes.
    EventSelectRect(d, 400, 10, 50, 50, 50, 50, SelectOpAdd);
    EXPECT_EQ(d.LastStep(), "Select (Clear)");
    EXPECT_EQ(d.S().Kind(), CVazavSelect::TypeNone);
    EXPECT_EQ(d.At(299, 259), 0);

    // A click with add still deselects a present selection; with nothing
    // selected it records nothing.
    d.Set(NRECT(5, 5, 5, 5), 255);
    EventSelectRect(d, 30, 30, 0, 0, 0, 0, SelectOpAdd);
    EXPECT_EQ(d.LastStep(), "Select (Clear)");
    EXPECT_EQ(d.At(6, 6), 0);
    const int steps = d.Steps();
    EventSelectEllipse(d, 30, 30, 0, 0, 0, 0, SelectOpNew);
    EXPECT_EQ(d.Steps(), steps);
}

// Each operation on a mask of m under a shape of value s: add s + m (255 - s) / 255,
// subtract m - s, intersect m s / 255, divisions truncating.
TEST(SelectionShapes, OperationsCombineByTheirFormula)
{
    struct NCase {
        TSelectOp op;
        int m;
        const char* name;
    };
    const NCase cases[] = {{SelectOpAdd, 100, "Select (+Polygon)"},
                           {SelectOpSubtract, 100, "Select (-Polygon)"},
                           {SelectOpIntersect, 200, "Select (&Polygon)"},
                           {SelectOpAdd, 0, "Select (+Polygon)"},
                           {SelectOpIntersect, 255, "Select (&Polygon)"}};
    // Rows 20 .. 39, its right edge through the middle of column 50: the column is
    // half covered.
    const TPoints square = {{10, 20}, {50.5, 20}, {50.5, 40}, {10, 40}};
    NSelectDoc probe;
    EventSelectPolygon(probe, square, SelectOpNew, false);
    const int inner = probe.At(30, 30), edge = probe.At(50, 30);
    ASSERT_EQ(inner, 255);
    EXPECT_NEAR(edge, 128, 1);
    for (const NCase& c : cases) {
        NSelectDoc d;
        d.Set(NRECT(0, 0, 120, 60), uint8_t(c.m));
        EventSelectPolygon(d, square, c.op, false);
        EXPECT_EQ(d.LastStep(), c.name);
        EXPECT_EQ(d.S().Kind(), CVazavSelect::TypeShape);
        for (const int s : {inner, edge, 0}) {
            const int x = s == inner ? 30 : s == edge ? 50 : 80;
            int expected = 0;
            if (c.op == SelectOpAdd) expected = s + c.m * (255 - s) / 255;
            else if (c.op == SelectOpSubtract) expected = std::max(c.m - s, 0);
            else expected = c.m * s / 255;
            EXPECT_NEAR(d.At(x, 30), expected, s == edge ? 1 : 0) << c.name << " m " << c.m << " s " << s;
        }
        // Intersect clears what lies outside the shape; the others leave it.
        EXPECT_EQ(d.At(100, 50), c.op == SelectOpIntersect ? 0 : c.m) << c.name;
    }
    // The two cases named by hand: 100 + 255 gives 255, 200 under 128 gives 100.
    NSelectDoc d;
    d.Set(NRECT(0, 0, 120, 60), 200);
    EventSelectPolygon(d, square, SelectOpIntersect, false);
    if (edge == 128) {
        EXPECT_EQ(d.At(50, 30), 100);
    }
}

TEST(SelectionShapes, AntiAliasingOffLeavesOnlyWholeValues)
{
    for (const bool aa : {true, false}) {
        NSelectDoc d;
        d.control.selection.antiAlias = aa;
        EventSelectEllipse(d, 40.3, 30.7, 120.2, 90.9, 120.2, 90.9, SelectOpNew);
        EXPECT_EQ(d.LastStep(), "Select (Ellipse)");
        EXPECT_EQ(d.S().Kind(), CVazavSelect::TypeShape);
        const int cx = 100, cy = 76;
        EXPECT_EQ(d.At(cx, cy), 255);
        EXPECT_EQ(d.At(41, 31), 0);
        if (aa) {
            EXPECT_GT(CountPartial(d), 50);
        } else {
            EXPECT_EQ(CountPartial(d), 0);
        }
        // The area is the ellipse's, pi a b, within its perimeter either way.
        double sum = 0;
        for (uint8_t v : d.Values()) sum += v / 255.0;
        const double a = 60.1, b = 45.45;
        EXPECT_NEAR(sum, M_PI * a * b, 2 * M_PI * std::sqrt((a * a + b * b) / 2)) << "aa " << aa;
    }
}

TEST(SelectionShapes, PolygonCoversItsAreaWithinItsPerimeter)
{
    // A concave hexagon (shoelace area worked by hand: 7200).
    const TPoints hexagon = {{20, 20}, {140, 20}, {140, 100}, {80, 60}, {20, 100}, {20, 60}};
    double area = 0, perimeter = 0;
    for (size_t i = 0; i < hexagon.size(); ++i) {
        const CVector2<double>& p = hexagon[i];
        const CVector2<double>& q = hexagon[(i + 1) % hexagon.size()];
        area += p.x * q.y - q.x * p.y;
        perimeter += std::hypot(q.x - p.x, q.y - p.y);
    }
    area = std::fabs(area) / 2;
    ASSERT_DOUBLE_EQ(area, 7200.0);
    for (const bool aa : {true, false}) {
        NSelectDoc d;
        d.control.selection.antiAlias = aa;
        EventSelectPolygon(d, hexagon, SelectOpNew, true);
        double sum = 0;
        for (uint8_t v : d.Values()) sum += v / 255.0;
        EXPECT_NEAR(sum, area, perimeter) << "aa " << aa;
        EXPECT_EQ(d.At(80, 80), 0) << "the notch stays out";
        EXPECT_EQ(d.At(30, 90), 255);
    }
}

TEST(SelectionShapes, DegeneratePolygonStillRecordsAndEmpties)
{
    NSelectDoc d;
    d.Set(NRECT(5, 5, 5, 5), 255);
    EventSelectPolygon(d, {{10, 10}, {100, 80}}, SelectOpNew, true);
    EXPECT_EQ(d.LastStep(), "Select (Polygon)");
    EXPECT_EQ(d.S().Kind(), CVazavSelect::TypeShape);
    EXPECT_TRUE(d.M().ColoredRect().width <= 0);

    // Points that are not numbers fill nothing and do not break the box.
    d.Set(NRECT(5, 5, 5, 5), 255);
    EventSelectPolygon(d, {{10, 10}, {NAN, 80}, {1e300, 5}}, SelectOpAdd, false);
    EXPECT_EQ(d.At(6, 6), 255);
}

TEST(SelectionShapes, LassoIsFilledAsASmoothedPolygon)
{
    NSelectDoc d;
    TPoints ring;
    for (int i = 0; i < 24; ++i)
        ring.push_back({150 + 60 * std::cos(i * M_PI / 12), 130 + 60 * std::sin(i * M_PI / 12)});
    EventSelectLasso(d, ring, SelectOpNew);
    EXPECT_EQ(d.LastStep(), "Select (Polygon)");
    EXPECT_EQ(d.At(150, 130), 255);
    EXPECT_EQ(d.At(150, 60), 0);
    double sum = 0;
    for (uint8_t v : d.Values()) sum += v / 255.0;
    EXPECT_NEAR(sum, M_PI * 60 * 60, 2 * M_PI * 60);
}

TEST(SelectionShapes, RoundCornersCutTheCorners)
{
    NSelectDoc d;
    d.control.selection.roundCorners = true;
    d.control.selection.roundness = 1.0;
    EventSelectRect(d, 50, 50, 100, 60, 100, 60, SelectOpNew);
    EXPECT_EQ(d.S().Kind(), CVazavSelect::TypeShape);
    EXPECT_EQ(d.At(100, 80), 255);
    // Corner radius 30: the corner pixel lies outside the arc, the edge middle in.
    EXPECT_EQ(d.At(51, 51), 0);
    EXPECT_EQ(d.At(51, 80), 255);
}

// On a view turned by 30 degrees the rectangle is drawn turned, with the size seen
// in the view, and is no longer an axis-aligned rectangle.
TEST(SelectionShapes, TurnedViewTurnsTheRectangle)
{
    test::NEditCanvas c(Layer32Bpp);
    const double a = M_PI / 6;
    c.geo().SetRot(a);
    CVazavSelect* s = c.doc.CurrentSelect();
    ASSERT_NE(s, nullptr);
    // A 100 x 20 bar centred on (150, 130).
    EventSelectRect(*c.ev, 100, 120, 100, 20, 100, 20, SelectOpNew);
    EXPECT_EQ(s->Kind(), CVazavSelect::TypeShape);
    const auto at = [&](double u, double v) {
        // The point u along the bar and v across it, turned by a about the centre.
        const double x = 150 + u * std::cos(a) - v * std::sin(a);
        const double y = 130 + u * std::sin(a) + v * std::cos(a);
        return int(test::Peek(s->Mask(), int(x), int(y)).v);
    };
    EXPECT_EQ(at(0, 0), 255);
    EXPECT_EQ(at(45, 0), 255);
    EXPECT_EQ(at(-45, 0), 255);
    EXPECT_EQ(at(45, 15), 0);
    // The upright bar's corner lies outside the turned one.
    EXPECT_EQ(test::Peek(s->Mask(), 102, 122).v, 0);
}

} // namespace
} // namespace zelk
