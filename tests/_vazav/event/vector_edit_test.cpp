// The path tool on a vector layer, driven as the canvas controller drives it: the
// handle hit test, vertices added, moved and removed, the pick stretch of strokes
// and lines, whole-object moves, and a vertex drag cut short.
#include "_vazav/event/event_anchor.h"
#include "tests/_vazav/event/stroke_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace zelk {
namespace {

using test::NStrokeCanvas;
using TPts = std::vector<CVector2<double>>;

// Fixture for a vector layer with the path tool in vertex mode. The builders append shapes
// straight to the layer's object list, and the pointer helpers then edit them through the event
// object. A hover goes out before each press or move, because the hover fills the shared anchor
// state that must be in place when the button goes down.
struct NVectorCanvas : NStrokeCanvas {
    NVectorCanvas() : NStrokeCanvas(LayerVector)
    {
        tool.SetPath();
        tool.SetMode(CVazavTool::PathVertex);
    }
    CVazavLayerVector::TObjectList& List() { return layer->Vector().List(); }
    // The count taken before the call is the insert index, so each new object goes to the end of
    // the list, which the hit test treats as topmost. Tests with a single object rely on it being
    // selected and current without calling Select.
    CVazavVector* Add()
    {
        CVazavVector* object = doc.AddVector(layer, List().count());
        layer->UpdateVectorBuffer();
        return object;
    }
    // The buffer is refreshed once more after the points are set, since Add drew the object while
    // it was still empty. Line, Frame and Stroke leave that out, so a test that reads Alpha has to
    // start from Polygon or Rect, or refresh the buffer itself.
    CVazavVector* Polygon(const TPts& points)
    {
        CVazavVector* o = Add();
        o->SetPolygon(points, false, 1.0);
        layer->UpdateVectorBuffer();
        return o;
    }
    CVazavVector* Line(const TPts& points)
    {
        CVazavVector* o = Add();
        o->SetLine(points, false, 1.0, 1);
        return o;
    }
    CVazavVector* Frame(const TPts& points)
    {
        CVazavVector* o = Add();
        o->SetFrame(points, 1);
        return o;
    }
    CVazavVector* Stroke(const CVazavVector::TStrokePoints& points)
    {
        CVazavVector* o = Add();
        o->SetStroke(points, 3, 0, true);
        return o;
    }
    // Two triangles far apart: object 0 near the top left, object 1 to the right.
    void TwoTriangles()
    {
        Polygon({{20, 20}, {40, 20}, {40, 40}});
        Polygon({{100, 50}, {140, 50}, {140, 90}});
    }
    CVazavVector* Rect(int x, int y, int w, int h)
    {
        CVazavVector* o = Add();
        o->SetRect(x, y, w, h);
        layer->UpdateVectorBuffer();
        return o;
    }
    // All flags are cleared first, so exactly the listed objects end up selected. The current
    // object is set on its own and need not be among them, which some hit tests use on purpose.
    void Select(std::initializer_list<int> selected, int current)
    {
        for (int i = 0; i < List().count(); ++i) List().set_selected(i, false);
        for (int i : selected) List().set_selected(i, true);
        List().set_current(current);
    }
    // The hit test of a hover at client (x, y), on a fresh anchor state.
    CAnchorInfo HitTest(int x, int y, bool* result = nullptr)
    {
        CAnchorInfo info;
        const bool hit = CVazavEventAnchor::OnVector(ev.get(), x, y, info);
        if (result) *result = hit;
        return info;
    }
    // A hover as the canvas controller sends it. The hover's two path-tool steps (the
    // hit test while nothing is dragged, the vertex drag while one is) follow it here
    // as the hover runs them; both give the same result when run twice for one
    // pointer position.
    void Hover(double x, double y)
    {
        ev->OnMouseHover(x, y, true);
        CAnchorInfo& anchor = ev->Anchor();
        // While something is dragged the hit test is skipped, as it would overwrite the grabbed
        // vertex with whatever lies under the pointer now. The coordinates are cut to whole pixels
        // here, but the event object gets them unrounded.
        if (!anchor.Operating()) CVazavEventAnchor::OnVector(ev.get(), int(x), int(y), anchor);
        if (ev->Editable() && anchor.vertexMoving && ev->SelectKeydown()) ev->Mouse()->VectorOp();
    }
    // The hover must come before the button: tests that need something to happen between the two
    // call Hover and OnMouseDown themselves.
    void Press(double x, double y)
    {
        Hover(x, y);
        ev->OnMouseDown(ButtonPrimary, x, y, 1.0);
    }
    void DragTo(double x0, double y0, double x1, double y1)
    {
        const TPoints points = Segment(x0, y0, x1, y1);
        // Starts at index 1 because Press has already put the pointer on the first point. Each
        // step sends the hover before the move, so a vertex drag has been applied by the time the
        // move arrives.
        for (size_t i = 1; i < points.size(); ++i) {
            Hover(points[i].first, points[i].second);
            ev->OnMouseMove(ButtonPrimary, points[i].first, points[i].second, 1.0);
        }
    }
    // Press at (x0, y0), drag to (x1, y1), release there.
    void Gesture(double x0, double y0, double x1, double y1)
    {
        Press(x0, y0);
        DragTo(x0, y0, x1, y1);
        ev->OnMouseUp(ButtonPrimary, x1, y1, 1.0);
    }
    // Reads the drawn image of the layer, not the points, so it shows whether an edit also redrew
    // the buffer.
    int Alpha(int x, int y) { return layer->Img32().PixelGetAverage(x, y, 0).a; }
    // The builders leave no undo step behind, so after a single gesture this is 1 if the gesture
    // was recorded and 0 if it was refused.
    int Steps() { return undo.StepBalance(); }
};

// Strokes keep their points in a separate list together with a width. The width is dropped here so
// that all kinds compare in the same way; tests that care about it read StrokePoints directly.
TPts Points(const CVazavVector* o)
{
    if (o->Prop().m_type != VectorStroke) return o->Points();
    TPts out;
    for (const CVectorStrokePoint& p : o->StrokePoints()) out.emplace_back(p.x, p.y);
    return out;
}

// Rounding to four decimals lets results of sines and cosines be compared as text, for example
// 68.47759 as 68.4776, and a failed check prints both point lists in full.
std::string Text(const TPts& points)
{
    std::string s;
    for (const auto& p : points) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "(%.4f,%.4f)", p.x, p.y);
        s += buf;
    }
    return s;
}

// The order matters to the tests: vertex 0 is the top left, 1 the top right, 2 the bottom right, 3
// the bottom left. Edge 0 is the top, and the closing edge runs from vertex 3 up the left side to
// vertex 0.
const TPts kSquare = {{20, 20}, {80, 20}, {80, 80}, {20, 80}};

// ---------------------------------------------------------------- hit test

TEST(VectorHitTest, TakesTheNearestHandleOfTheSelectedObject)
{
    NVectorCanvas c;
    // Vertex 1 is 2.24 px from the pointer, vertex 0 4.12 px: both in reach.
    c.Polygon({{20, 20}, {26, 20}, {26, 60}, {20, 60}});
    bool hit = false;
    const CAnchorInfo info = c.HitTest(24, 21, &hit);
    EXPECT_TRUE(hit);
    EXPECT_TRUE(info.vertexHover);
    EXPECT_FALSE(info.objectHover);
    // On a vertex the outline is not offered for an insertion.
    EXPECT_FALSE(info.segmentHover);
    EXPECT_EQ(info.layer, c.doc.ActiveIndex());
    EXPECT_EQ(info.object, 0);
    // Vertex 0 comes first in the list and is in reach too, so a search that stopped at the first
    // match would give 0 here.
    EXPECT_EQ(info.vertex, 1);
}

TEST(VectorHitTest, RecordsTheCurrentObjectNotTheOneHit)
{
    NVectorCanvas c;
    c.TwoTriangles();
    // Object 1 is selected, object 0 is current.
    c.Select({1}, 0);
    const CAnchorInfo info = c.HitTest(141, 91);
    EXPECT_TRUE(info.vertexHover);
    // The two indices come from different objects. The pointer is 1.41 px from (140, 90), vertex 2
    // of object 1, while object 0 has no point near it; its index is stored only because it is
    // current.
    EXPECT_EQ(info.object, 0);
    EXPECT_EQ(info.vertex, 2);
}

TEST(VectorHitTest, WithTwoSelectedAHandleMovesTheSelection)
{
    NVectorCanvas c;
    c.TwoTriangles();
    c.Select({0, 1}, 1);
    bool hit = false;
    // One pixel below vertex 1 of object 0. With a single selection this would be a vertex hover;
    // with two it becomes an object hover. The vertex index is still filled in, and the object is
    // again the current one, 1.
    const CAnchorInfo info = c.HitTest(40, 21, &hit);
    EXPECT_TRUE(hit);
    EXPECT_FALSE(info.vertexHover);
    EXPECT_TRUE(info.objectHover);
    EXPECT_EQ(info.object, 1);
    EXPECT_EQ(info.vertex, 1);
}

TEST(VectorHitTest, OnlyTheTopmostObjectUnderThePointerCounts)
{
    struct Case {
        int x, y;
        bool hit, objectHover;
    } const cases[] = {
        // Inside the unselected rectangle above the selected square.
        {50, 50, false, false},
        // Inside the square only.
        {30, 30, true, true},
        // Outside both.
        {120, 100, false, false},
    };
    // At (50, 50) both shapes lie under the pointer, and the unselected rectangle on top hides the
    // selected square instead of letting the hit fall through. At (30, 30) the rectangle, which
    // starts at 40, is not in the way.
    for (const Case& k : cases) {
        NVectorCanvas c;
        c.Polygon(kSquare);
        c.Rect(40, 40, 30, 30);
        c.Select({0}, 0);
        bool hit = true;
        const CAnchorInfo info = c.HitTest(k.x, k.y, &hit);
        EXPECT_EQ(hit, k.hit) << k.x << "," << k.y;
        EXPECT_EQ(info.objectHover, k.objectHover) << k.x << "," << k.y;
        // Both inner points are at least 10 px from the outline of the square, beyond the reach of
        // its handles and edges, so only the inside of a shape can answer.
        EXPECT_FALSE(info.vertexHover || info.segmentHover);
    }
}

TEST(VectorHitTest, FrameEdgeMidpointsAreVerticesFourToSeven)
{
    struct Case {
        int x, y, vertex;
        bool fourth;
    } const cases[] = {
        {50, 21, 4, true}, {79, 50, 5, true}, {50, 79, 6, true}, {21, 50, 7, true}, {81, 79, 2, false},
    };
    // On this square the midpoints are (50, 20), (80, 50), (50, 80) and (20, 50), numbered
    // clockwise from the top edge after the four corners. The pointer is 1 px off each. The last
    // case is a corner, which must leave fourthHover unset.
    for (const Case& k : cases) {
        NVectorCanvas c;
        c.Frame(kSquare);
        const CAnchorInfo info = c.HitTest(k.x, k.y);
        EXPECT_TRUE(info.vertexHover) << k.vertex;
        EXPECT_EQ(info.vertex, k.vertex);
        EXPECT_EQ(info.fourthHover, k.fourth) << k.vertex;
    }
}

TEST(VectorHitTest, AHandleIsHitOnlyStrictlyInsideTheAnchorSize)
{
    struct Case {
        double vertexX;
        bool hit;
    } const cases[] = {{50.1, true}, {50.0, false}};
    for (const Case& k : cases) {
        NVectorCanvas c;
        // The pointer at (57, 40) is 6.9 or 7 px right of vertex 0 and beside the
        // spans of both its edges, so no outline is in reach either.
        c.Polygon({{k.vertexX, 40}, {20, 70}, {20, 40}});
        // Starts from the opposite of what is expected, so the check below cannot pass on the
        // initial value.
        bool hit = !k.hit;
        const CAnchorInfo info = c.HitTest(57, 40, &hit);
        EXPECT_EQ(hit, k.hit) << k.vertexX;
        EXPECT_EQ(info.vertexHover, k.hit) << k.vertexX;
        EXPECT_FALSE(info.segmentHover || info.objectHover);
    }
}

TEST(VectorHitTest, TheCurrentObjectsOutlineOffersAnInsertion)
{
    NVectorCanvas c;
    c.Polygon(kSquare);
    // The pointer is 3 px above the top edge, outside the square, so the inside of the object is
    // not hit. The insert point is the foot of the perpendicular on the edge, (50, 20), and the
    // index is that of the vertex the edge starts from.
    const CAnchorInfo info = c.HitTest(50, 17);
    EXPECT_TRUE(info.segmentHover);
    EXPECT_EQ(info.insertIndex, 0);
    EXPECT_DOUBLE_EQ(info.insertPoint.x, 50.0);
    EXPECT_DOUBLE_EQ(info.insertPoint.y, 20.0);
    EXPECT_FALSE(info.vertexHover || info.objectHover);
}

// ---------------------------------------------------------------- add, remove

TEST(VectorVertexAdd, InsertsThePointOnTheSegment)
{
    struct Case {
        const char* what;
        int kind;
        int x, y;
        TPts after;
        double newWidth;
    } const cases[] = {
        {"polygon, first segment", VectorPoly, 50, 17, {{20, 20}, {50, 20}, {80, 20}, {80, 80}, {20, 80}}, 0},
        {"polygon, closing segment appends", VectorPoly, 17, 50, {{20, 20}, {80, 20}, {80, 80}, {20, 80}, {20, 50}},
         0},
        {"line, last segment inserts", VectorLine, 83, 50, {{20, 20}, {80, 20}, {80, 50}, {80, 80}}, 0},
        {"stroke takes the mean width", VectorStroke, 40, 23, {{20, 20}, {40, 20}, {60, 20}, {100, 20}}, 4.0},
    };
    for (const Case& k : cases) {
        NVectorCanvas c;
        c.tool.SetMode(CVazavTool::PathAdd);
        CVazavVector* o = nullptr;
        if (k.kind == VectorPoly) o = c.Polygon(kSquare);
        if (k.kind == VectorLine) o = c.Line({{20, 20}, {80, 20}, {80, 80}});
        if (k.kind == VectorStroke) o = c.Stroke({{20, 20, 2}, {60, 20, 6}, {100, 20, 4}});
        const TPts before = Points(o);
        // Saving after the shape is built makes the IsEdit check below depend on the gesture
        // alone.
        c.doc.Save();
        c.Gesture(k.x, k.y, k.x, k.y);
        EXPECT_EQ(Text(Points(o)), Text(k.after)) << k.what;
        EXPECT_STREQ(c.LastStepName(), "Anchor (Add)") << k.what;
        EXPECT_EQ(c.Steps(), 1) << k.what;
        EXPECT_TRUE(c.doc.IsEdit()) << k.what;
        if (k.kind == VectorStroke) {
            EXPECT_DOUBLE_EQ(o->StrokePoints()[1].value, k.newWidth);
        }
        c.Undo();
        // The object is looked up in the list again after the undo. The old pointer is not used
        // from here on, since the undo may have put another object in its place.
        EXPECT_EQ(Text(Points(c.List().item(0))), Text(before)) << k.what;
    }
}

TEST(VectorVertexAdd, ShiftAddsWithTheVertexSubKind)
{
    NVectorCanvas c;
    CVazavVector* o = c.Polygon(kSquare);
    // The base class has to be named: the Press of this fixture, which takes a position, hides the
    // one that takes a key. The tool stays in vertex mode, so the key alone turns the click on the
    // edge into an insertion.
    c.NCanvas::Press(key::Shift);
    c.Gesture(50, 17, 50, 17);
    EXPECT_EQ(o->Points().size(), 5u);
    EXPECT_STREQ(c.LastStepName(), "Anchor (Add)");
}

// A polygon must keep 3 points, a line or a stroke 2. A click that would go below that is ignored
// completely: the points stay and no undo step is recorded.
TEST(VectorVertexRemove, KeepsTheMinimumPointCounts)
{
    struct Case {
        const char* what;
        int kind;
        int points;
        int left;
    } const cases[] = {
        {"3-point polygon keeps", VectorPoly, 3, 3}, {"4-point polygon loses one", VectorPoly, 4, 3},
        {"2-point line keeps", VectorLine, 2, 2},    {"3-point line loses one", VectorLine, 3, 2},
        {"2-point stroke keeps", VectorStroke, 2, 2}, {"3-point stroke loses one", VectorStroke, 3, 2},
    };
    for (const Case& k : cases) {
        NVectorCanvas c;
        c.tool.SetMode(CVazavTool::PathDelete);
        // The first points of the square are used, so vertex 1 is (80, 20) for every count from 2
        // up and one click position serves all cases.
        TPts pts(kSquare.begin(), kSquare.begin() + k.points);
        CVazavVector* o = nullptr;
        if (k.kind == VectorPoly) o = c.Polygon(pts);
        if (k.kind == VectorLine) o = c.Line(pts);
        if (k.kind == VectorStroke) {
            CVazavVector::TStrokePoints sp;
            for (const auto& p : pts) sp.push_back({p.x, p.y, 1});
            o = c.Stroke(sp);
        }
        // Vertex 1 at (80, 20).
        c.Gesture(81, 21, 81, 21);
        EXPECT_EQ(int(Points(o).size()), k.left) << k.what;
        const bool removed = k.left < k.points;
        EXPECT_EQ(c.Steps(), removed ? 1 : 0) << k.what;
        // A refused removal leaves no step whose name could be checked or that could be undone.
        if (!removed) continue;
        EXPECT_STREQ(c.LastStepName(), "Remove Vertex") << k.what;
        EXPECT_DOUBLE_EQ(Points(o)[1].x, pts[2].x) << k.what;
        c.Undo();
        EXPECT_EQ(Text(Points(c.List().item(0))), Text(pts)) << k.what;
    }
}

TEST(VectorVertexRemove, TheLayerShowsTheRemovalAtOnce)
{
    NVectorCanvas c;
    c.tool.SetMode(CVazavTool::PathDelete);
    c.Polygon(kSquare);
    // Checked first so that the zero below proves a change and not a layer that was never drawn.
    ASSERT_GT(c.Alpha(70, 70), 0);
    c.Gesture(80, 80, 80, 80);
    // The triangle left has its long edge from (80, 20) to (20, 80).
    EXPECT_EQ(c.Alpha(70, 70), 0);
    EXPECT_GT(c.Alpha(30, 30), 0);
}

TEST(VectorVertexRemove, ControlRemovesWithoutMovingTheVertex)
{
    NVectorCanvas c;
    CVazavVector* o = c.Polygon(kSquare);
    c.NCanvas::Press(key::Control);
    c.Press(80, 80);
    // The press has already taken vertex 2 out, and (20, 80) has moved up to index 2. If the press
    // also started a vertex drag, the move that follows would pull that point along.
    EXPECT_FALSE(c.ev->Anchor().vertexMoving);
    c.DragTo(80, 80, 90, 90);
    c.ev->OnMouseUp(ButtonPrimary, 90, 90, 1.0);
    EXPECT_EQ(Text(o->Points()), Text({{20, 20}, {80, 20}, {20, 80}}));
    EXPECT_EQ(c.Steps(), 1);
    EXPECT_STREQ(c.LastStepName(), "Remove Vertex");
}

// ---------------------------------------------------------------- vertex moves

TEST(VectorVertexMove, MovesThePolygonVertexAndUndoes)
{
    NVectorCanvas c;
    CVazavVector* o = c.Polygon(kSquare);
    c.doc.Save();
    c.Gesture(80, 80, 90, 95);
    EXPECT_EQ(Text(o->Points()), Text({{20, 20}, {80, 20}, {90, 95}, {20, 80}}));
    EXPECT_STREQ(c.LastStepName(), "Anchor (Move)");
    EXPECT_EQ(c.Steps(), 1);
    EXPECT_TRUE(c.doc.IsEdit());
    // The layer is drawn with the vertex where it went.
    EXPECT_GT(c.Alpha(86, 88), 0);
    // The release must end the drag state, or the next hover would skip its hit test.
    EXPECT_FALSE(c.ev->Anchor().Operating());
    c.Undo();
    EXPECT_EQ(Text(c.List().item(0)->Points()), Text(kSquare));
}

// The rectangle covers 20 to 60 across and 20 to 50 down. A corner handle moves two sides: handle
// 0 at (25, 28) leaves a width of 60 - 25 = 35 and a height of 50 - 28 = 22. A side handle follows
// one coordinate and ignores the other, so the pointer at y = 0 in the second case changes only
// the width. In the last case the fixed corner (20, 20) becomes the far one, giving 10 by 15 from
// (10, 5).
TEST(VectorVertexMove, RectangleHandlesReshapeTheRectangle)
{
    struct Case {
        int handle;
        int x0, y0, x1, y1;
        NRECT after;
    } const cases[] = {
        {0, 20, 20, 25, 28, NRECT(25, 28, 35, 22)},
        {3, 60, 35, 70, 0, NRECT(20, 20, 50, 30)},
        {5, 40, 50, 0, 60, NRECT(20, 20, 40, 40)},
        // Past the opposite corner: the size stays positive and the origin moves.
        {4, 60, 50, 10, 5, NRECT(10, 5, 10, 15)},
    };
    for (const Case& k : cases) {
        NVectorCanvas c;
        CVazavVector* o = c.Rect(20, 20, 40, 30);
        c.Gesture(k.x0, k.y0, k.x1, k.y1);
        const NRECT& r = o->Rect();
        EXPECT_EQ(r.x, k.after.x) << k.handle;
        EXPECT_EQ(r.y, k.after.y) << k.handle;
        EXPECT_EQ(r.width, k.after.width) << k.handle;
        EXPECT_EQ(r.height, k.after.height) << k.handle;
        EXPECT_STREQ(c.LastStepName(), "Anchor (Rect)") << k.handle;
        c.Undo();
        const NRECT& back = c.List().item(0)->Rect();
        EXPECT_EQ(back.x, 20);
        EXPECT_EQ(back.width, 40);
        EXPECT_EQ(back.height, 30);
    }
}

// The press at (50, 20) takes the midpoint of the top edge and moves vertices 0 and 1 together by
// the distance dragged. With Shift a drag of (7, -3) becomes (7, 0) and one of (3, 10) becomes (0,
// 10). For (5, -5) neither is larger and y wins, giving (0, -5). Unlike on a plain polygon edge,
// Shift adds no point here.
TEST(VectorVertexMove, ShiftKeepsTheLargerComponent)
{
    struct Case {
        const char* what;
        int x0, y0, dx, dy;
        bool shift;
        TPts after;
    } const cases[] = {
        {"edge with Shift", 50, 20, 7, -3, true, {{27, 20}, {87, 20}, {80, 80}, {20, 80}}},
        {"edge without Shift", 50, 20, 7, -3, false, {{27, 17}, {87, 17}, {80, 80}, {20, 80}}},
        {"edge, a tie keeps y", 50, 20, 5, -5, true, {{20, 15}, {80, 15}, {80, 80}, {20, 80}}},
        {"vertex with Shift", 80, 80, 3, 10, true, {{20, 20}, {80, 20}, {80, 90}, {20, 80}}},
        {"vertex without Shift", 80, 80, 3, 10, false, {{20, 20}, {80, 20}, {83, 90}, {20, 80}}},
    };
    for (const Case& k : cases) {
        NVectorCanvas c;
        CVazavVector* o = c.Frame(kSquare);
        if (k.shift) c.NCanvas::Press(key::Shift);
        c.Gesture(k.x0, k.y0, k.x0 + k.dx, k.y0 + k.dy);
        EXPECT_EQ(Text(o->Points()), Text(k.after)) << k.what;
        EXPECT_STREQ(c.LastStepName(), "Anchor (Move)") << k.what;
        EXPECT_EQ(c.Steps(), 1) << k.what;
        if (k.shift) c.NCanvas::Release(key::Shift);
    }
}

TEST(VectorVertexMove, AStrokePointFollowsThePointerAndKeepsItsWidth)
{
    NVectorCanvas c;
    CVazavVector* o = c.Stroke({{20, 20, 2}, {60, 20, 6}, {100, 20, 4}});
    c.Gesture(60, 20, 64, 35);
    EXPECT_DOUBLE_EQ(o->StrokePoints()[1].x, 64);
    EXPECT_DOUBLE_EQ(o->StrokePoints()[1].y, 35);
    EXPECT_DOUBLE_EQ(o->StrokePoints()[1].value, 6);
    EXPECT_STREQ(c.LastStepName(), "Anchor (Move)");
}

TEST(VectorVertexMove, ACutShortDragKeepsItsChangeAndStep)
{
    NVectorCanvas c;
    CVazavVector* o = c.Rect(20, 20, 40, 30);
    c.doc.Save();
    c.Press(60, 50);
    c.DragTo(60, 50, 80, 70);
    // Ends the edit without a button release. The corner went from (60, 50) to (80, 70), and that
    // size, its undo step and the redraw must all be there as after a normal release.
    c.ev->Mouse()->FinishVectorEdit();
    EXPECT_FALSE(c.ev->Anchor().vertexMoving);
    EXPECT_EQ(o->Rect().width, 60);
    EXPECT_EQ(o->Rect().height, 50);
    EXPECT_STREQ(c.LastStepName(), "Anchor (Rect)");
    EXPECT_TRUE(c.doc.IsEdit());
    EXPECT_GT(c.Alpha(75, 65), 0);
    c.Undo();
    EXPECT_EQ(c.List().item(0)->Rect().width, 40);
}

// ---------------------------------------------------------------- pick

TEST(VectorPick, StretchesAndTurns)
{
    struct Case {
        const char* what;
        int kind;
        TPts points;
        int x0, y0, x1, y1;
        TPts after;
        const char* step;
    } const cases[] = {
        // An end dragged to twice the length doubles every distance from the pivot.
        {"end, twice the length", VectorLine, {{20, 50}, {40, 50}, {60, 50}}, 60, 50, 100, 50,
         {{20, 50}, {60, 50}, {100, 50}}, "Transform (Line)"},
        // Turned a quarter about the pivot.
        {"end, turned", VectorLine, {{20, 50}, {40, 50}, {60, 50}}, 60, 50, 20, 90,
         {{20, 50}, {20, 70}, {20, 90}}, "Transform (Line)"},
        // The ends coincide: each point keeps only its offset v across the axis and
        // lands on P + v (-sin a1, cos a1); a1 has sine 0.6 and cosine 0.8.
        {"ends coincide", VectorStroke, {{30, 50}, {40, 60}, {30, 50}}, 30, 50, 70, 80,
         {{30, 50}, {24, 58}, {30, 50}}, "Transform (Stroke)"},
        // Inner vertex 1 of 5: weights 1, sin 67.5 deg, sin 45 deg; the ends stay.
        {"inner vertex, later points", VectorLine, {{20, 50}, {40, 50}, {60, 50}, {80, 50}, {100, 50}}, 40, 50, 40,
         70, {{20, 50}, {40, 70}, {60, 68.4776}, {80, 64.1421}, {100, 50}}, "Transform (Line)"},
        // Inner vertex 3 of 5: weights sin 30 deg, sin 60 deg, 1.
        {"inner vertex, earlier points", VectorLine, {{20, 50}, {40, 50}, {60, 50}, {80, 50}, {100, 50}}, 80, 50, 80,
         30, {{20, 50}, {40, 40}, {60, 32.6795}, {80, 30}, {100, 50}}, "Transform (Line)"},
    };
    for (const Case& k : cases) {
        NVectorCanvas c;
        c.tool.SetMode(CVazavTool::PathPick);
        CVazavVector* o = nullptr;
        if (k.kind == VectorLine) o = c.Line(k.points);
        if (k.kind == VectorStroke) {
            CVazavVector::TStrokePoints sp;
            for (const auto& p : k.points) sp.push_back({p.x, p.y, 3});
            o = c.Stroke(sp);
        }
        c.doc.Save();
        c.Gesture(k.x0, k.y0, k.x1, k.y1);
        // For inner vertices the weights multiply the drag. Moving vertex 1 down by 20 moves its
        // neighbours by 20 x 0.92388 = 18.4776 and 20 x 0.70711 = 14.1421. Moving vertex 3 up by
        // 20 lifts vertex 1 by 10 and vertex 2 by 17.3205.
        EXPECT_EQ(Text(Points(o)), Text(k.after)) << k.what;
        EXPECT_STREQ(c.LastStepName(), k.step) << k.what;
        EXPECT_EQ(c.Steps(), 1) << k.what;
        EXPECT_TRUE(c.doc.IsEdit()) << k.what;
        c.Undo();
        EXPECT_EQ(Text(Points(c.List().item(0))), Text(k.points)) << k.what;
    }
}

TEST(VectorPick, AHeldKeyStopsTheStretch)
{
    NVectorCanvas c;
    c.tool.SetMode(CVazavTool::PathPick);
    CVazavVector* o = c.Line({{20, 50}, {40, 50}, {60, 50}});
    c.Press(60, 50);
    // The key goes down after the press, so it is the running drag that must do nothing. Without
    // the key the same drag doubles the length of this line.
    c.NCanvas::Press(key::Alt);
    c.DragTo(60, 50, 100, 50);
    EXPECT_EQ(Text(o->Points()), Text({{20, 50}, {40, 50}, {60, 50}}));
    c.ev->OnMouseUp(ButtonPrimary, 100, 50, 1.0);
}

// ---------------------------------------------------------------- object moves

TEST(VectorObjectMove, DragInsideTheSelectedObjectMovesIt)
{
    NVectorCanvas c;
    CVazavVector* o = c.Polygon(kSquare);
    // The press is 20 px from the nearest edges, so it takes the whole object and no handle.
    c.Gesture(40, 40, 50, 45);
    EXPECT_EQ(Text(o->Points()), Text({{30, 25}, {90, 25}, {90, 85}, {30, 85}}));
    EXPECT_STREQ(c.LastStepName(), "Move Vector");
    EXPECT_EQ(c.Steps(), 1);
    // The shift is now part of the points, so no pending offset may be left on the layer.
    EXPECT_DOUBLE_EQ(c.layer->MovingX(), 0.0);
    c.Undo();
    EXPECT_EQ(Text(c.List().item(0)->Points()), Text(kSquare));
}

TEST(VectorObjectMove, AVertexOfTwoSelectedObjectsMovesBoth)
{
    NVectorCanvas c;
    c.TwoTriangles();
    c.Select({0, 1}, 1);
    // The press is on vertex 1 of object 0, yet the current object is 1. Both shift by (10, 5),
    // and one undo step covers the pair.
    c.Gesture(40, 20, 50, 25);
    EXPECT_EQ(Text(c.List().item(0)->Points()), Text({{30, 25}, {50, 25}, {50, 45}}));
    EXPECT_EQ(Text(c.List().item(1)->Points()), Text({{110, 55}, {150, 55}, {150, 95}}));
    EXPECT_STREQ(c.LastStepName(), "Move Vector");
    EXPECT_EQ(c.Steps(), 1);
}

TEST(VectorObjectMove, SpaceOrAnotherToolStartsNoMove)
{
    for (int k = 0; k < 2; ++k) {
        NVectorCanvas c;
        CVazavVector* o = c.Polygon(kSquare);
        // The hover sets objectHover while a move would still be allowed. The key or the other
        // tool comes after it with no further hover, so the press has to check both itself and not
        // trust the stored hover.
        c.Hover(40, 40);
        ASSERT_TRUE(c.ev->Anchor().objectHover);
        if (k == 0) c.NCanvas::Press(key::Space);
        else c.tool.SetDiv();
        c.ev->OnMouseDown(ButtonPrimary, 40, 40, 1.0);
        EXPECT_FALSE(c.ev->Anchor().objectMoving) << k;
        c.ev->OnMouseUp(ButtonPrimary, 40, 40, 1.0);
        EXPECT_EQ(Text(o->Points()), Text(kSquare)) << k;
        EXPECT_EQ(c.Steps(), 0) << k;
    }
}

TEST(VectorObjectMove, TheTextToolGrabsATextObjectAndMovesItAlone)
{
    NVectorCanvas c;
    CVazavVector* square = c.Polygon(kSquare);
    CVazavVector* text = c.Add();
    text->Prop().m_type = VectorText;
    text->Rect() = NRECT(100, 30, 40, 20);
    // Only the square is selected at first. The press on the text must replace that selection, or
    // the square would move along.
    c.Select({0}, 0);
    c.tool.SetText();
    c.Hover(110, 40);
    const int32_t flags = c.ev->OnMouseDown(ButtonPrimary, 110, 40, 1.0);
    // All bits of the mask have to be set; other bits in the result are not looked at.
    EXPECT_EQ(flags & 0x980, 0x980);
    EXPECT_TRUE(c.List().selected(1));
    EXPECT_FALSE(c.List().selected(0));
    EXPECT_EQ(c.List().current(), 1);
    c.DragTo(110, 40, 118, 46);
    c.ev->OnMouseUp(ButtonPrimary, 118, 46, 1.0);
    // The drag is (8, 6), added to the origin (100, 30).
    EXPECT_EQ(text->Rect().x, 108);
    EXPECT_EQ(text->Rect().y, 36);
    EXPECT_EQ(Text(square->Points()), Text(kSquare));
    EXPECT_STREQ(c.LastStepName(), "Move Vector");
}

TEST(VectorObjectMove, TheTextToolGrabsATextLayerAndMakesItCurrent)
{
    NVectorCanvas c;
    CVazavLayer* textLayer = c.AddLayer(LayerText);
    ASSERT_NE(textLayer, nullptr);
    // The vector layer is made active again, so the change to index 1 below must come from the
    // press on the text.
    c.doc.SetActive(0);
    c.tool.SetText();
    const NRECT before = textLayer->Text().Rect(textLayer->Img32());
    // Makes sure that a press 10 px in from the top left corner really falls inside the text.
    ASSERT_GT(before.width, 30);
    ASSERT_GT(before.height, 30);
    c.Hover(before.x + 10, before.y + 10);
    const int32_t flags = c.ev->OnMouseDown(ButtonPrimary, before.x + 10, before.y + 10, 1.0);
    EXPECT_EQ(flags & 0x103, 0x103);
    EXPECT_EQ(c.doc.ActiveIndex(), 1);
    c.DragTo(before.x + 10, before.y + 10, before.x + 16, before.y + 22);
    c.ev->OnMouseUp(ButtonPrimary, before.x + 16, before.y + 22, 1.0);
    // The offsets are the old corner of the text plus the drag of (6, 12).
    EXPECT_EQ(textLayer->Text().OfsX(), before.x + 6);
    EXPECT_EQ(textLayer->Text().OfsY(), before.y + 12);
    EXPECT_STREQ(c.LastStepName(), "Move Text");
}

} // namespace
} // namespace zelk
