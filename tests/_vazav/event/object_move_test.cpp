// Materials, pen objects and whole layers moved by real gestures through the edit
// context, each checked against the undo step it leaves, and the cancel of each.
// The canvas is at zoom 1 with client and image pixels the same.
#include "_vazav/document/floating_content.h"
#include "_vazav/edit/edit_material.h"
#include "_vazav/event/event_anchor.h"
#include "_vazav/layer/layer_overlay.h"
#include "_vazav/layer/vector_object.h"
#include "tests/_vazav/edit/layer_transform_test_util.h"
#include "tests/_vazav/event/stroke_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelk::test {
namespace {

using TMaterial = CVazavLayerOverlayData;

constexpr double kPi = 3.14159265358979323846;

struct NMoveCanvas : NStrokeCanvas {
    explicit NMoveCanvas(TLayerType kind) : NStrokeCanvas(kind) {}

    CVazavLayerOverlay::TMaterialList& Materials() { return layer->Overlay().Materials(); }
    TMaterial& Current() { return *Materials().item(Materials().current()); }
    // An opaque w x h image centred at (x, y), added as the user adds one (one step).
    void AddImage(int w, int h, int x, int y)
    {
        CImage32 img(w, h);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) img.PixelSetNC(i, j, MakeBpp32(0xFF2060A0u));
        ASSERT_TRUE(EventAddMaterial(*ev, &img, x, y));
    }
    // Frames go straight into the overlay: no step.
    void AddFrameRect(double x1, double y1, double x2, double y2)
    {
        CVazavLayerOverlayProp p;
        p.SetFrameRect(x1, y1, x2, y2, 1);
        ASSERT_NE(layer->Overlay().AddFrame(p, true, true), nullptr);
    }
    void AddFramePoly(const std::vector<CVector2<double>>& points)
    {
        CVazavLayerOverlayProp p;
        p.SetFramePoly(points, 1);
        ASSERT_NE(layer->Overlay().AddFrame(p, false, true), nullptr);
    }
    // Press, a drag one pixel a step, no release.
    void DragOpen(double x0, double y0, double x1, double y1)
    {
        const TPoints points = Segment(x0, y0, x1, y1);
        Down(x0, y0);
        Moves(TPoints(points.begin() + 1, points.end()));
    }
    int Redo() { return CVazavUndoAct::Redo(&doc, &view, &undo, nullptr); }
};

// An image of 40 x 20 centred at (80, 60), the path tool current: its corners are
// (60, 50) and (100, 70), its button strip lies at (20, 75), 150 x 30.
struct NImageCanvas : NMoveCanvas {
    NImageCanvas() : NMoveCanvas(Layer32Bpp)
    {
        AddImage(40, 20, 80, 60);
        tool.SetPath();
    }
};

// ---- the handles of a material ----

TEST(ObjectMoveMaterialHandles, FirstHandleInReachInItsOrder)
{
    const struct {
        const char* what;
        bool polygon;
        std::vector<CVector2<double>> corners; // rectangle: two corners
        int x, y;
        int expect;
    } cases[] = {
        // Handles 0 (10, 10) ... 4 (14, 14): the pointer is 1 from handles 3 and 4
        // but within reach of handle 0 first.
        {"first in order over the nearest", false, {{10, 10}, {14, 14}}, 14, 13, 0},
        {"6.9 pixels reach", false, {{10.1, 10}, {50, 40}}, 17, 10, 0},
        {"7 pixels do not", false, {{10, 10}, {50, 40}}, 17, 10, -1},
        {"an edge middle", false, {{10, 10}, {50, 40}}, 50, 27, 3},
        // Polygon (10, 10), (40, 10), (40, 30): vertices 0..2, then edge middles 3..5.
        {"a polygon vertex", true, {{10, 10}, {40, 10}, {40, 30}}, 38, 12, 1},
        {"a polygon edge middle", true, {{10, 10}, {40, 10}, {40, 30}}, 25, 11, 3},
        {"the closing edge's middle", true, {{10, 10}, {40, 10}, {40, 30}}, 25, 20, 5},
        {"nothing near", true, {{10, 10}, {40, 10}, {40, 30}}, 33, 14, -1},
    };
    for (const auto& k : cases) {
        NMoveCanvas c(Layer32Bpp);
        if (k.polygon) c.AddFramePoly(k.corners);
        else c.AddFrameRect(k.corners[0].x, k.corners[0].y, k.corners[1].x, k.corners[1].y);
        EXPECT_EQ(CVazavEventAnchor::OnMaterial(c.ev.get(), k.x, k.y), k.expect) << k.what;
    }
}

TEST(ObjectMoveMaterialHandles, OnlyTheCurrentMaterialOfTheActiveLayer)
{
    NMoveCanvas c(Layer32Bpp);
    EXPECT_EQ(CVazavEventAnchor::OnMaterial(c.ev.get(), 10, 10), -1);
    c.AddFrameRect(10, 10, 50, 40);
    c.AddFrameRect(100, 10, 140, 40);
    EXPECT_EQ(CVazavEventAnchor::OnMaterial(c.ev.get(), 10, 10), -1) << "the first frame is not current";
    EXPECT_EQ(CVazavEventAnchor::OnMaterial(c.ev.get(), 140, 40), 4);
}

// ---- material gestures ----

// Drag inside a material by (5.3, 2.8), release: one "Move Material" step whose
// undo gives back the placement of the press and whose redo the dragged one.
// Frames end on whole pixels, an image keeps the exact distance.
TEST(ObjectMoveMaterial, MoveIsOneStepBackToThePress)
{
    const struct {
        const char* what;
        TMaterial::TKind kind;
        double dx, dy;
    } cases[] = {
        {"image", TMaterial::KindImage, 5.3, 2.8},
        {"rectangle", TMaterial::KindFrameRect, 5, 3},
        {"polygon", TMaterial::KindFramePoly, 5, 3},
    };
    for (const auto& k : cases) {
        NMoveCanvas c(Layer32Bpp);
        if (k.kind == TMaterial::KindImage) c.AddImage(40, 30, 40, 35);
        else if (k.kind == TMaterial::KindFrameRect) c.AddFrameRect(20, 20, 60, 50);
        else c.AddFramePoly({{20, 20}, {60, 20}, {60, 50}, {20, 50}});
        const int steps = c.undo.Count();
        c.tool.SetPath();
        c.doc.Save();
        const CVector2<double> before = c.Current().GetCenterCoordinate();
        ASSERT_EQ(before.x, 40) << k.what;
        ASSERT_EQ(before.y, 35) << k.what;
        c.Stroke({{40, 35}, {41.4, 35.3}, {43.2, 36.6}, {45.3, 37.8}});
        ASSERT_EQ(c.undo.Count(), steps + 1) << k.what;
        EXPECT_STREQ(c.LastStepName(), "Move Material") << k.what;
        EXPECT_TRUE(c.doc.IsEdit()) << k.what;
        const CVector2<double> moved = c.Current().GetCenterCoordinate();
        EXPECT_NEAR(moved.x, 40 + k.dx, 1e-9) << k.what;
        EXPECT_NEAR(moved.y, 35 + k.dy, 1e-9) << k.what;
        c.Undo();
        EXPECT_EQ(c.Current().GetCenterCoordinate().x, 40) << k.what;
        EXPECT_EQ(c.Current().GetCenterCoordinate().y, 35) << k.what;
        c.Redo();
        EXPECT_EQ(c.Current().GetCenterCoordinate().x, moved.x) << k.what;
        EXPECT_EQ(c.Current().GetCenterCoordinate().y, moved.y) << k.what;
    }
}

// A press inside a material that is not the current one makes it current first.
TEST(ObjectMoveMaterial, PressPicksTheMaterialUnderIt)
{
    NMoveCanvas c(Layer32Bpp);
    c.AddFrameRect(20, 20, 60, 50);
    c.AddFrameRect(100, 20, 140, 50);
    c.tool.SetPath();
    c.Line(40, 35, 45, 35);
    EXPECT_EQ(c.Materials().current(), 0);
    EXPECT_TRUE(c.Materials().selected(0));
    EXPECT_FALSE(c.Materials().selected(1));
    EXPECT_EQ(c.Current().Prop().m_x1, 25);
    EXPECT_EQ(c.Materials().item(1)->Prop().m_x1, 100);
}

// Handles 0 (60, 50), 3 (100, 60), 4 (100, 70), 5 (80, 70) of the image. A corner
// scales both ways by the mean of the two factors that would put it under the
// pointer, an edge one way.
TEST(ObjectMoveMaterial, StretchImageByItsHandles)
{
    const struct {
        double x0, y0, x1, y1;
        double sx, sy;
    } cases[] = {
        {100, 70, 110, 80, 1.75, 1.75}, // 30 / 20 and 20 / 10
        {60, 50, 50, 45, 1.5, 1.5},
        {100, 60, 120, 64, 2.0, 1.0},
        {80, 70, 83, 75, 1.0, 1.5},
    };
    for (const auto& k : cases) {
        NImageCanvas c;
        c.Line(k.x0, k.y0, k.x1, k.y1);
        const CVazavLayerOverlayProp& p = c.Current().Prop();
        EXPECT_NEAR(p.m_sx, k.sx, 1e-9) << k.x0 << "," << k.y0;
        EXPECT_NEAR(p.m_sy, k.sy, 1e-9) << k.x0 << "," << k.y0;
        EXPECT_EQ(p.m_cx, 80) << "the centre stays";
        ASSERT_EQ(c.undo.Count(), 2);
        EXPECT_STREQ(c.LastStepName(), "Stretch Material");
        c.Undo();
        EXPECT_EQ(c.Current().Prop().m_sx, 1.0);
        EXPECT_EQ(c.Current().Prop().m_sy, 1.0);
    }
}

// Frames move the edges or vertices of the handle by the drag, whole pixels at the end.
TEST(ObjectMoveMaterial, StretchFrameByItsHandles)
{
    const std::vector<CVector2<double>> triangle{{20, 20}, {60, 20}, {60, 50}};
    const struct {
        bool polygon;
        double x0, y0, x1, y1;
        std::vector<CVector2<double>> expect; // rectangle: (x1, y1), (x2, y2)
    } cases[] = {
        {false, 60, 20, 68, 16, {{20, 16}, {68, 50}}}, // top right: y1 and x2
        {false, 40, 50, 40, 57, {{20, 20}, {60, 57}}}, // bottom: y2
        {false, 20, 35, 14, 35, {{14, 20}, {60, 50}}}, // left: x1
        {true, 60, 50, 66, 53, {{20, 20}, {60, 20}, {66, 53}}},       // vertex 2
        {true, 40, 20, 40, 26, {{20, 26}, {60, 26}, {60, 50}}},       // edge 0 (handle 3)
        {true, 40, 35, 36, 38, {{16, 23}, {60, 20}, {56, 53}}},       // edge 2 (handle 5)
    };
    for (const auto& k : cases) {
        NMoveCanvas c(Layer32Bpp);
        if (k.polygon) c.AddFramePoly(triangle);
        else c.AddFrameRect(20, 20, 60, 50);
        c.tool.SetPath();
        c.Line(k.x0, k.y0, k.x1, k.y1);
        const CVazavLayerOverlayProp& p = c.Current().Prop();
        if (k.polygon) {
            ASSERT_EQ(p.m_points.size(), 3u);
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(p.m_points[i].x, k.expect[i].x) << k.x0 << "," << k.y0 << " point " << i;
                EXPECT_EQ(p.m_points[i].y, k.expect[i].y) << k.x0 << "," << k.y0 << " point " << i;
            }
        } else {
            EXPECT_EQ(p.m_x1, k.expect[0].x) << k.x0 << "," << k.y0;
            EXPECT_EQ(p.m_y1, k.expect[0].y) << k.x0 << "," << k.y0;
            EXPECT_EQ(p.m_x2, k.expect[1].x) << k.x0 << "," << k.y0;
            EXPECT_EQ(p.m_y2, k.expect[1].y) << k.x0 << "," << k.y0;
        }
        ASSERT_EQ(c.undo.Count(), 1);
        EXPECT_STREQ(c.LastStepName(), "Stretch Material");
        c.Undo();
        if (k.polygon) {
            EXPECT_EQ(c.Current().Prop().m_points[2].x, 60);
            EXPECT_EQ(c.Current().Prop().m_points[0].y, 20);
        } else {
            EXPECT_EQ(c.Current().Prop().m_y1, 20);
            EXPECT_EQ(c.Current().Prop().m_x2, 60);
        }
    }
}

// Dragging the rotate button along y = 90 from x = 35 to x = 110 turns the pointer
// about the centre from atan2(30, -45) to atan2(30, 30): by -(3 pi / 4 - atan(2 / 3)).
TEST(ObjectMoveMaterial, RotateRecordsItsStepAtThePress)
{
    NImageCanvas c;
    c.view.UpdateAux();
    c.DragOpen(35, 90, 110, 90);
    ASSERT_EQ(c.undo.Count(), 2);
    EXPECT_STREQ(c.LastStepName(), "Rot Material");
    const double turn = -(3 * kPi / 4 - std::atan(2.0 / 3.0));
    EXPECT_NEAR(c.Current().Prop().m_angle, turn, 1e-9);
    c.Up(110, 90);
    EXPECT_EQ(c.undo.Count(), 2) << "no second step at the release";
    EXPECT_NEAR(c.Current().Prop().m_angle, turn, 1e-9);
    c.Undo();
    EXPECT_EQ(c.Current().Prop().m_angle, 0.0);
}

// On a mirrored view the same drag turns the image the other way.
TEST(ObjectMoveMaterial, RotateOnAMirroredViewTurnsTheOtherWay)
{
    NImageCanvas c;
    c.geo().SetUseMirror(true);
    c.view.UpdateAux();
    const NRECT bar = c.view.Aux()->MaterialBarRect();
    ASSERT_EQ(bar.height, 30);
    // The strip's rotate cell, and a drag whose turn about the centre's client
    // point is worked out from the same points.
    double cx = 0, cy = 0;
    c.view.ImageToClient(80, 60, cx, cy);
    const double x0 = bar.x + 15, y0 = bar.y + 15, x1 = x0 + 40, y1 = y0;
    c.Stroke({{x0, y0}, {x0 + 20, y0}, {x1, y1}});
    const double turn = std::atan2(y1 - cy, x1 - cx) - std::atan2(y0 - cy, x0 - cx);
    EXPECT_NEAR(c.Current().Prop().m_angle, -turn, 1e-9);
    EXPECT_STREQ(c.LastStepName(), "Rot Material");
}

int g_propCalls = 0;
void CountPropCall() { ++g_propCalls; }

// Frame A (20, 20)-(60, 50) is current: its strip lies at (-20, 55), cells of 30.
TEST(ObjectMoveMaterial, ButtonStripActsOnTheCurrentMaterial)
{
    const struct {
        const char* what;
        double x;
        bool aFirst;
        int count, aIndex, steps, propCalls;
        int32_t flags;
    } cases[] = {
        {"rotate is for images only", 5, true, 2, 0, 0, 0, 0},
        {"bring forward", 20, true, 2, 1, 1, 0, 0x1 | 0x20 | 0x200},
        {"send backward", 50, false, 2, 0, 1, 0, 0x1 | 0x20 | 0x200},
        {"delete", 80, true, 1, -1, 1, 0, 0x1 | 0x20 | 0x200},
        {"properties", 110, true, 2, 0, 0, 1, 0},
    };
    for (const auto& k : cases) {
        NMoveCanvas c(Layer32Bpp);
        if (!k.aFirst) c.AddFrameRect(100, 10, 140, 30);
        c.AddFrameRect(20, 20, 60, 50);
        if (k.aFirst) c.AddFrameRect(100, 10, 140, 30);
        c.Materials().select_only(k.aFirst ? 0 : 1);
        c.ev->SetMaterialPropCallback(CountPropCall);
        g_propCalls = 0;
        c.tool.SetPath();
        c.view.UpdateAux();
        c.ev->OnMouseHover(k.x, 70, true);
        const int32_t flags = c.ev->OnMouseDown(ButtonPrimary, k.x, 70, 1.0);
        EXPECT_EQ(flags & (0x1 | 0x20 | 0x200), k.flags) << k.what;
        c.Moves({{k.x + 5, 72}});
        c.Up(k.x + 5, 72);
        ASSERT_EQ(c.Materials().count(), k.count) << k.what;
        int a = -1;
        for (int i = 0; i < c.Materials().count(); ++i)
            if (c.Materials().item(i)->Prop().m_x1 == 20) a = i;
        EXPECT_EQ(a, k.aIndex) << k.what;
        EXPECT_EQ(c.undo.Count(), k.steps) << k.what;
        EXPECT_EQ(g_propCalls, k.propCalls) << k.what;
        if (a != -1) {
            EXPECT_EQ(c.Materials().item(a)->Prop().m_y2, 50) << k.what << ": the frame stays put";
        }
    }
}

// A held key leaves materials to the key's own gesture; a locked layer is not edited.
TEST(ObjectMoveMaterial, NoMoveWithAKeyOrOnALockedLayer)
{
    for (const bool locked : {false, true}) {
        NMoveCanvas c(Layer32Bpp);
        c.AddFrameRect(20, 20, 60, 50);
        c.tool.SetPath();
        if (locked) c.layer->SetLocked(true);
        else c.Press(key::Shift);
        c.Line(40, 35, 50, 35);
        EXPECT_EQ(c.Current().Prop().m_x1, 20) << locked;
        EXPECT_EQ(c.undo.Count(), 0) << locked;
        if (!locked) c.Release(key::Shift);
    }
}

// ---- pen objects ----

struct NPenCanvas : NMoveCanvas {
    NPenCanvas() : NMoveCanvas(LayerPen)
    {
        Line(30, 60, 110, 60);
        layer->Pen().SetSelected(0);
        tool.SetPath();
    }
    const CStrokePoint& First() { return layer->Pen().Objects()[0].m_stroke.Data().front(); }
};

// The selection rectangle spans (25, 55) to (116, 66): (45, 60) is inside it and far
// from its eight handles.
TEST(ObjectMovePen, MoveRecordsOneStepOnlyWhenItMoved)
{
    {
        NPenCanvas c;
        const double x = c.First().x, y = c.First().y;
        c.Down(45, 60);
        EXPECT_TRUE(c.ev->Mouse()->PenMoving());
        c.Up(45, 60);
        EXPECT_FALSE(c.ev->Mouse()->PenMoving());
        EXPECT_EQ(c.undo.Count(), 1) << "a press without movement records nothing";
        EXPECT_EQ(c.First().x, x);
        EXPECT_EQ(c.First().y, y);
    }
    {
        NPenCanvas c;
        const double x = c.First().x, y = c.First().y;
        c.Line(45, 60, 55, 65);
        EXPECT_NEAR(c.First().x, x + 10, 1e-9);
        EXPECT_NEAR(c.First().y, y + 5, 1e-9);
        ASSERT_EQ(c.undo.Count(), 2);
        EXPECT_STREQ(c.LastStepName(), "");
        c.Undo();
        EXPECT_NEAR(c.First().x, x, 1e-9);
        EXPECT_NEAR(c.First().y, y, 1e-9);
        EXPECT_EQ(c.ev->Mouse()->PenTransform(), -1);
    }
}

// A press on the top-left handle records the layer as "Move Corner" at once; the
// drag stretches the selection and the undo takes it back.
TEST(ObjectMovePen, CornerDragIsRecordedAtThePress)
{
    NPenCanvas c;
    const NRECT r = c.layer->Pen().SelectedRect();
    const double x = c.First().x, y = c.First().y;
    c.DragOpen(r.x, r.y, r.x - 10, r.y - 6);
    EXPECT_EQ(c.ev->Mouse()->PenTransform(), 0);
    ASSERT_EQ(c.undo.Count(), 2);
    EXPECT_STREQ(c.LastStepName(), "Move Corner");
    EXPECT_LT(c.First().x, x) << "the left part follows the handle";
    c.Up(r.x - 10, r.y - 6);
    EXPECT_EQ(c.ev->Mouse()->PenTransform(), -1);
    EXPECT_EQ(c.undo.Count(), 2);
    c.Undo();
    EXPECT_EQ(c.First().x, x);
    EXPECT_EQ(c.First().y, y);
}

// The hover redraws the overlay only when the stroke under the pointer changes.
TEST(ObjectMovePen, HoverRedrawsOnlyOnAChange)
{
    NPenCanvas c;
    const struct {
        double x, y;
        int stroke;
        bool redrawn;
    } steps[] = {{70, 61, 0, true}, {72, 60, 0, false}, {70, 100, -1, true}, {20, 100, -1, false}};
    for (const auto& s : steps) {
        const int merges = c.view.MergeCount();
        c.ev->OnMouseHover(s.x, s.y, true);
        EXPECT_EQ(c.ev->Mouse()->PenHoverStroke(), s.stroke) << s.x << "," << s.y;
        EXPECT_EQ(c.view.MergeCount() > merges, s.redrawn) << s.x << "," << s.y;
    }
}

// ---- whole-layer moves ----

struct NLayerMoveCanvas : NMoveCanvas {
    explicit NLayerMoveCanvas(bool undoEach) : NMoveCanvas(Layer32Bpp)
    {
        Paint(*layer, 20, 20, 9);
        control.pointer.moveOption = undoEach;
        tool.SetMove();
    }
    bool PixelAt(int x, int y) const { return Raw(*layer, x, y) != 0; }
    // (+10, 0), (0, +5), (+3, +2): (13, 7) in all.
    void ThreeDrags()
    {
        Line(50, 50, 60, 50);
        Line(60, 50, 60, 55);
        Line(60, 55, 63, 57);
    }
};

TEST(ObjectMoveLayer, PendingDragsBecomeOneStep)
{
    NLayerMoveCanvas c(false);
    c.ThreeDrags();
    EXPECT_EQ(c.undo.Count(), 0);
    EXPECT_TRUE(c.ev->LayerMoveFlag());
    EXPECT_TRUE(c.PixelAt(20, 20)) << "a pending move is not yet in the pixels";
    EXPECT_NEAR(c.layer->MovingX(), 13, 1e-9);
    EXPECT_NEAR(c.layer->MovingY(), 7, 1e-9);
    c.ev->Mouse()->OnLayerMoveDone();
    EXPECT_FALSE(c.ev->LayerMoveFlag());
    ASSERT_EQ(c.undo.Count(), 1);
    EXPECT_STREQ(c.LastStepName(), "Move Layer");
    EXPECT_TRUE(c.PixelAt(33, 27));
    EXPECT_FALSE(c.PixelAt(20, 20));
    EXPECT_EQ(c.layer->MovingX(), 0);
    c.Undo();
    EXPECT_TRUE(c.PixelAt(20, 20));
    EXPECT_FALSE(c.PixelAt(33, 27));
}

TEST(ObjectMoveLayer, EachDragIsAStepWhenAskedFor)
{
    NLayerMoveCanvas c(true);
    c.ThreeDrags();
    EXPECT_FALSE(c.ev->LayerMoveFlag());
    ASSERT_EQ(c.undo.Count(), 3);
    EXPECT_TRUE(c.PixelAt(33, 27));
    c.Undo();
    EXPECT_TRUE(c.PixelAt(30, 25));
    c.Undo();
    EXPECT_TRUE(c.PixelAt(30, 20));
    c.Undo();
    EXPECT_TRUE(c.PixelAt(20, 20));
}

// A pending move was constrained by the Shift state of its drags: a press with
// another Shift state commits it first, as it was.
TEST(ObjectMoveLayer, ShiftChangeCommitsThePendingMove)
{
    NLayerMoveCanvas c(false);
    c.Line(50, 50, 60, 53);
    ASSERT_EQ(c.undo.Count(), 0);
    c.Press(key::Shift);
    c.Down(60, 53);
    EXPECT_EQ(c.undo.Count(), 1);
    EXPECT_TRUE(c.PixelAt(30, 23));
    EXPECT_TRUE(c.doc.MoveShift());
    c.Up(60, 53);
    c.Release(key::Shift);
}

// A vector layer's objects are committed at the release whatever the option says.
TEST(ObjectMoveLayer, VectorLayerCommitsAtOnce)
{
    NMoveCanvas c(LayerVector);
    CVazavVector* a = c.doc.AddVector(c.layer, 0);
    ASSERT_NE(a, nullptr);
    a->SetRect(10, 10, 20, 10);
    c.layer->Vector().List().set_selected(0, true);
    c.control.pointer.moveOption = false;
    c.tool.SetMove();
    c.Line(50, 50, 55, 53);
    EXPECT_FALSE(c.ev->LayerMoveFlag());
    ASSERT_EQ(c.undo.Count(), 1);
    EXPECT_STREQ(c.LastStepName(), "Move Vector");
    double x = 0, y = 0;
    a->RegionCenter(x, y);
    EXPECT_DOUBLE_EQ(x, 25);
    EXPECT_DOUBLE_EQ(y, 18);
}

// A press over a selected pixel lifts the selected part into the floating object;
// its commit draws it where the floating object was moved to.
TEST(ObjectMoveLayer, SelectedPartIsLiftedAndCommitted)
{
    NLayerMoveCanvas c(false);
    Paint(*c.layer, 40, 40, 11);
    SelectShape(c.doc, NRECT(30, 30, 20, 20), [](int, int) { return uint8_t(255); }, CVazavSelect::TypeRect);
    c.Down(40, 40);
    CVazavViewFloating* f = c.ev->Floating();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->TransformMode());
    EXPECT_TRUE(f->MoveOnly());
    EXPECT_TRUE(c.ev->TransformState().move);
    EXPECT_FALSE(c.ev->LayerMoveFlag()) << "a part move is not a layer move";
    EXPECT_FALSE(c.PixelAt(40, 40)) << "the part is cut out of the layer";
    EXPECT_TRUE(c.PixelAt(20, 20)) << "what lies outside the selection stays";
    c.Up(40, 40);
    f->SetTransformOfs(10, 0);
    c.ev->Mouse()->OnLayerMoveDone();
    EXPECT_FALSE(f->TransformMode());
    EXPECT_TRUE(c.PixelAt(50, 40));
    EXPECT_FALSE(c.PixelAt(40, 40));
    EXPECT_TRUE(c.PixelAt(20, 20));
    EXPECT_EQ(c.undo.Count(), 1);
}

TEST(ObjectMoveLayer, CancelOfAPendingMoveResetsEveryLayer)
{
    NLayerMoveCanvas c(false);
    CVazavLayer* other = c.AddLayer(Layer32Bpp);
    c.doc.SetActive(0);
    ASSERT_EQ(c.doc.ActiveLayer(), c.layer);
    other->SetMoving(4, 4);
    EXPECT_EQ(c.ev->Mouse()->OnLayerMoveCancel(), 0) << "nothing pending";
    EXPECT_EQ(other->MovingX(), 4);
    c.Line(50, 50, 60, 50);
    ASSERT_TRUE(c.ev->LayerMoveFlag());
    EXPECT_EQ(c.ev->Mouse()->OnLayerMoveCancel(), 0x20 | 0x80 | 0x200);
    EXPECT_FALSE(c.ev->LayerMoveFlag());
    EXPECT_EQ(c.layer->MovingX(), 0);
    EXPECT_EQ(other->MovingX(), 0);
    EXPECT_EQ(c.undo.Count(), 0);
    EXPECT_TRUE(c.PixelAt(20, 20));
}

// ---- cancel ----

// Each option: the drag cut short is dropped; with the option off the drags before
// it are still committed.
TEST(ObjectMoveCancel, LayerMoveDropsTheDragInProgress)
{
    for (const bool undoEach : {true, false}) {
        NLayerMoveCanvas c(undoEach);
        c.Line(50, 50, 60, 50);
        c.DragOpen(60, 50, 60, 58);
        c.ev->OnCancelDrag();
        c.Up(60, 58);
        EXPECT_FALSE(c.ev->LayerMoveFlag()) << undoEach;
        EXPECT_EQ(c.layer->MovingX(), 0) << undoEach;
        EXPECT_EQ(c.layer->MovingY(), 0) << undoEach;
        EXPECT_EQ(c.undo.Count(), 1) << undoEach;
        EXPECT_TRUE(c.PixelAt(30, 20)) << undoEach << ": only the first drag";
        EXPECT_FALSE(c.PixelAt(30, 28)) << undoEach;
    }
}

TEST(ObjectMoveCancel, MaterialDragGetsItsPlacementBack)
{
    const struct {
        const char* what;
        double x0, y0, x1, y1;
    } cases[] = {{"move", 80, 60, 95, 70}, {"stretch", 100, 70, 115, 80}};
    for (const auto& k : cases) {
        NImageCanvas c;
        c.DragOpen(k.x0, k.y0, k.x1, k.y1);
        ASSERT_TRUE(c.Current().Prop().m_cx != 80 || c.Current().Prop().m_sx != 1.0) << k.what;
        c.ev->OnCancelDrag();
        c.Up(k.x1, k.y1);
        const CVazavLayerOverlayProp& p = c.Current().Prop();
        EXPECT_EQ(p.m_cx, 80) << k.what;
        EXPECT_EQ(p.m_cy, 60) << k.what;
        EXPECT_EQ(p.m_sx, 1.0) << k.what;
        EXPECT_EQ(p.m_sy, 1.0) << k.what;
        EXPECT_EQ(c.undo.Count(), 1) << k.what;
        EXPECT_FALSE(c.ev->Anchor().materialAnchorMoving) << k.what;
    }
}

// A turn recorded its step at the press: cut short it keeps the turn, its step
// undoes it, and the document counts as changed.
TEST(ObjectMoveCancel, RotationKeepsItsRecordedTurn)
{
    NImageCanvas c;
    c.view.UpdateAux();
    c.doc.Save();
    c.DragOpen(35, 90, 110, 90);
    const double angle = c.Current().Prop().m_angle;
    ASSERT_NE(angle, 0.0);
    c.ev->OnCancelDrag();
    c.Up(110, 90);
    EXPECT_EQ(c.Current().Prop().m_angle, angle);
    EXPECT_TRUE(c.doc.IsEdit());
    c.Moves({{100, 90}});
    EXPECT_EQ(c.Current().Prop().m_angle, angle) << "the turn has ended";
    ASSERT_EQ(c.undo.Count(), 2);
    c.Undo();
    EXPECT_EQ(c.Current().Prop().m_angle, 0.0);
}

// A pen move records its step at the release, which a cancel never reaches: the
// objects go back to where the press found them.
TEST(ObjectMoveCancel, PenMovePutsTheObjectsBack)
{
    NPenCanvas c;
    const double x = c.First().x, y = c.First().y;
    c.DragOpen(45, 60, 60, 68);
    ASSERT_NEAR(c.First().x, x + 15, 1e-9);
    c.ev->OnCancelDrag();
    c.Up(60, 68);
    EXPECT_FALSE(c.ev->Mouse()->PenMoving());
    EXPECT_NEAR(c.First().x, x, 1e-9);
    EXPECT_NEAR(c.First().y, y, 1e-9);
    EXPECT_EQ(c.undo.Count(), 1);
}

} // namespace
} // namespace zelk::test
