// Placing brush guides and editing the curve guide with real hovers and presses
// through the edit context, on a canvas where client and image pixels coincide.
#include "_vazav/document/floating_content.h"
#include "_vazav/edit/edit_layer_add.h"
#include "tests/_vazav/event/stroke_fixture.h"
#include "zelk/core/angle.h"
#include "zelk/scene3d/objects3d_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zelk::test {
namespace {

using TCurve = std::vector<CVector2<double>>;

// A size mismatch returns from this helper alone, before anything is indexed past the end; the
// calling test records the failure and carries on. Coordinates may differ by 1e-9, since turned
// and scaled points carry rounding errors.
void ExpectCurve(const TCurve& got, const TCurve& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << "point " << i;
    }
}

CVector2<double> Centre(const NRECT& r) { return {r.x + r.width / 2.0, r.y + r.height / 2.0}; }

// The pointer is put 50 pixels from the origin (100, 80) at a known angle, and the guide has to
// take that angle, kept in radians. A guide line has no direction, so angles half a turn apart are
// the same and come out above -90 and up to 90 degrees: 120 becomes -60, -150 becomes 30, and -90
// becomes 90.
TEST(GuideEdit, ParallelPlacementAngleFollowsThePointer)
{
    struct NCase {
        double pointerDeg;
        bool control;
        double guideDeg;
    };
    // With Control the angle snaps. 37.5 lies midway between 30 and 45 and goes to the one nearer
    // zero, while 38.5 already goes to 45; negative angles mirror this.
    const NCase cases[] = {
        {37.5, true, 30.0},    {38.5, true, 45.0},   {-37.5, true, -30.0}, {-38.5, true, -45.0},
        {120.0, false, -60.0}, {-90.0, false, 90.0}, {37.5, false, 37.5},  {-150.0, false, 30.0},
    };
    for (const NCase& k : cases) {
        SCOPED_TRACE(k.pointerDeg);
        NStrokeCanvas c(Layer32Bpp, 200, 160);
        c.align.SetBrush(CVazavAlign::BrushPara_);
        c.align.m_originX = 100;
        c.align.m_originY = 80;
        c.ev->SetGuidePlacing(true);
        if (k.control) c.Press(key::Control);
        const double a = Rad(k.pointerDeg);
        // The hover returns 0 although it has changed the guide's angle, so callers cannot read
        // the change from the flags.
        EXPECT_EQ(c.ev->OnMouseHover(100 + 50 * std::cos(a), 80 + 50 * std::sin(a), true), 0);
        EXPECT_NEAR(Deg(c.align.m_angle), k.guideDeg, 1e-9);
        if (k.control) c.Release(key::Control);
    }
}

// A hover with Shift held is no placement: the angle stays.
TEST(GuideEdit, ParallelPlacementWaitsWhileAnotherKeyIsHeld)
{
    NStrokeCanvas c(Layer32Bpp, 200, 160);
    c.align.SetBrush(CVazavAlign::BrushPara_);
    c.align.m_originX = 100;
    c.align.m_originY = 80;
    // A value that the hover would not produce, so an unwanted write shows up. It is compared
    // exactly below because nothing may touch it.
    c.align.m_angle = 0.25;
    c.ev->SetGuidePlacing(true);
    c.Press(key::Shift);
    c.ev->OnMouseHover(100, 20, true);
    EXPECT_EQ(c.align.m_angle, 0.25);
    c.Release(key::Shift);
    c.ev->OnMouseHover(100, 20, true);
    // The pointer is straight above the origin, (0, -60) from it. That is -90 degrees, which the
    // guide keeps as a positive quarter turn.
    EXPECT_NEAR(c.align.m_angle, 3.14159265358979323846 / 2, 1e-12);
}

TEST(GuideEdit, RadialPlacementMovesTheCentreToThePointer)
{
    // Both kinds share the origin fields and the same placement rules, so one body serves them.
    for (int kind : {int(CVazavAlign::BrushRadial_), int(CVazavAlign::BrushCircle_)}) {
        NStrokeCanvas c(Layer32Bpp);
        c.align.SetBrush(kind);
        c.ev->SetGuidePlacing(true);
        c.ev->OnMouseHover(70.75, 33.25, true);
        // The origin is in whole pixels and the fraction is dropped: 70.75 gives 70, where
        // rounding would give 71.
        EXPECT_EQ(c.align.m_originX, 70);
        EXPECT_EQ(c.align.m_originY, 33);
        // Any press ends the placement of these guides and is consumed.
        EXPECT_EQ(c.ev->OnMouseDown(ButtonPrimary, 70, 33, 1.0) & update::ALIGN, update::ALIGN);
        EXPECT_FALSE(c.ev->GuidePlacing());
        // A consumed press must not leave the mouse marked as down, or the following hovers would
        // count as a drag.
        EXPECT_FALSE(c.ev->Mouse()->MouseDown());
    }
}

// The steps run on one canvas and build on each other. A primary press appends its point unless it
// repeats the last one, and a secondary press takes the last point off wherever it lands. Unlike
// the radial guides, placement stays on after each press.
TEST(GuideEdit, CurvePlacementByPresses)
{
    NStrokeCanvas c(Layer32Bpp);
    c.align.SetBrush(CVazavAlign::BrushCurve_);
    c.ev->SetGuidePlacing(true);
    struct NStep {
        int button;
        double x, y;
        // The whole curve expected after this step, not just the point it adds.
        TCurve placed;
    };
    const NStep steps[] = {
        {ButtonPrimary, 20, 30, {{20, 30}}},
        {ButtonPrimary, 50, 40, {{20, 30}, {50, 40}}},
        {ButtonPrimary, 50, 40, {{20, 30}, {50, 40}}}, // at the last point: nothing
        {ButtonPrimary, 90, 10, {{20, 30}, {50, 40}, {90, 10}}},
        {ButtonSecondary, 5, 5, {{20, 30}, {50, 40}}},
        {ButtonSecondary, 5, 5, {{20, 30}}},
        {ButtonSecondary, 5, 5, {}},
        {ButtonSecondary, 5, 5, {}}, // empty: unchanged, still consumed
        {ButtonPrimary, 60, 60, {{60, 60}}},
    };
    for (const NStep& s : steps) {
        SCOPED_TRACE(testing::Message() << s.button << " at " << s.x << "," << s.y);
        // The pointer is brought to the spot first, as with a real mouse, so a hover during
        // placement must not alter the points either.
        c.ev->OnMouseHover(s.x, s.y, true);
        const int32_t flags = c.ev->OnMouseDown(s.button, s.x, s.y, 1.0);
        EXPECT_EQ(flags & update::ALIGN, update::ALIGN);
        EXPECT_FALSE(c.ev->Mouse()->MouseDown());
        // Each press gets its release, so that the next step starts with no button down.
        c.Up(s.x, s.y, s.button);
        ExpectCurve(c.align.m_curve, s.placed);
        EXPECT_TRUE(c.ev->GuidePlacing());
        // Curve points go to the guide alone; the event's own polygon list must not collect them
        // as well.
        EXPECT_TRUE(c.ev->PolygonPoints().empty());
    }
}

// Ending a placement with fewer than three points returns false and brings back m_curveBase. With
// three or more it returns true, keeps the curve and makes it the new base. Either way the drag
// flags are cleared. This works on the guide object alone, without a canvas.
TEST(GuideEdit, EndingCurvePlacementKeepsThreePointsOrRestores)
{
    CVazavAlign align;
    align.SetBrush(CVazavAlign::BrushCurve_);
    align.m_curveBase = {{1, 1}, {2, 2}};
    align.m_curve = {{5, 5}, {6, 6}};
    align.m_dragBar = true;
    EXPECT_FALSE(align.EndCurvePlacement());
    ExpectCurve(align.m_curve, {{1, 1}, {2, 2}});
    EXPECT_FALSE(align.m_dragBar);

    align.m_curve = {{5, 5}, {6, 6}, {7, 5}};
    align.m_dragBar = align.m_dragRotate = true;
    // Stamped with the time of the end (the clock may still read 0 in a young process).
    align.m_ellipseTick = ~uint64_t(0);
    const uint64_t before = NTick();
    EXPECT_TRUE(align.EndCurvePlacement());
    const uint64_t after = NTick();
    ExpectCurve(align.m_curve, {{5, 5}, {6, 6}, {7, 5}});
    EXPECT_FALSE(align.CurveDragging());
    // The placed curve is what a later revert comes back to.
    align.m_curve.clear();
    align.RevertCurve();
    ExpectCurve(align.m_curve, {{5, 5}, {6, 6}, {7, 5}});
    EXPECT_GE(align.m_ellipseTick, before);
    EXPECT_LE(align.m_ellipseTick, after);
}

// m_vanishSel is the number of points placed so far and so the index of the next one. A primary
// press fills that slot and moves on, a secondary press steps back, and the fourth point ends the
// placement.
TEST(GuideEdit, VanishingPointTakesFourPresses)
{
    NStrokeCanvas c(Layer32Bpp);
    c.align.SetBrush(CVazavAlign::BrushFour_);
    // If starting a placement did not reset this count, the first press would not leave it at 1.
    c.align.m_vanishSel = 4; // left from an earlier placement
    c.ev->SetGuidePlacing(true);
    // A full click: hover, press, release. The flags returned are those of the press.
    auto press = [&](int button, double x, double y) {
        c.ev->OnMouseHover(x, y, true);
        const int32_t flags = c.ev->OnMouseDown(button, x, y, 1.0);
        c.Up(x, y, button);
        return flags;
    };
    EXPECT_EQ(press(ButtonPrimary, 10, 10) & update::ALIGN, update::ALIGN);
    EXPECT_EQ(c.align.m_vanishSel, 1);
    press(ButtonPrimary, 90, 90); // taken back by the right press
    press(ButtonSecondary, 0, 0);
    EXPECT_EQ(c.align.m_vanishSel, 1);
    // This writes slot 1 again, over the (90, 90) that was taken back, so that point must not
    // appear in the final four.
    press(ButtonPrimary, 60, 20);
    press(ButtonPrimary, 10, 100);
    // Three points are set and one is still due, so placement has to be on here and off after the
    // next press.
    EXPECT_TRUE(c.ev->GuidePlacing());
    press(ButtonPrimary, 60, 90);
    EXPECT_FALSE(c.ev->GuidePlacing());
    const CVector2<double> want[4] = {{10, 10}, {60, 20}, {10, 100}, {60, 90}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.align.m_four[i].x, want[i].x) << i;
        EXPECT_EQ(c.align.m_four[i].y, want[i].y) << i;
    }

    // The next press is an ordinary one.
    c.ev->OnMouseHover(30, 30, true);
    // The contrast with the placing presses: no ALIGN flag, and the mouse counts as down because
    // the press was not consumed.
    EXPECT_EQ(c.ev->OnMouseDown(ButtonPrimary, 30, 30, 1.0) & update::ALIGN, 0);
    EXPECT_TRUE(c.ev->Mouse()->MouseDown());
    c.Up(30, 30);
    EXPECT_EQ(c.align.m_four[0].x, 10);

    // A new placement starts over at the first point.
    c.ev->SetGuidePlacing(true);
    press(ButtonPrimary, 120, 5);
    EXPECT_EQ(c.align.m_four[0].x, 120);
    EXPECT_EQ(c.align.m_four[0].y, 5);
    // Starting over resets the count but does not wipe the old points; slot 1 keeps its 60 until a
    // second press overwrites it.
    EXPECT_EQ(c.align.m_four[1].x, 60);
    EXPECT_EQ(c.align.m_vanishSel, 1);
}

// A curve drawn once, so that the overlay has laid out its bar and handles.
struct NCurveCanvas : NStrokeCanvas {
    // The curve must be set before UpdateView, because the rectangles that the tests aim at are
    // filled in while it is drawn. The base is given the same points, so a revert would change
    // nothing.
    NCurveCanvas() : NStrokeCanvas(Layer32Bpp, 400, 300)
    {
        align.SetBrush(CVazavAlign::BrushCurve_);
        align.m_curve = {{150, 150}, {250, 150}, {250, 200}, {150, 200}}; // mean (200, 175)
        align.m_curveBase = align.m_curve;
        view.UpdateView();
    }
    // The press at p, consumed by the curve's bar or handles; its flags.
    int32_t PressAt(const CVector2<double>& p)
    {
        ev->OnMouseHover(p.x, p.y, true);
        const int32_t flags = ev->OnMouseDown(ButtonPrimary, p.x, p.y, 1.0);
        EXPECT_FALSE(ev->Mouse()->MouseDown());
        return flags;
    }
};

// Dragging the rotate button turns the curve about the mean of its points by the angle the pointer
// has swept, and scales it by the change in the pointer's distance. Control drops the scaling and
// leaves the turn.
TEST(GuideEdit, CurveRotationScalesUnlessControlIsHeld)
{
    struct NCase {
        const char* what;
        bool control;
        // The pointer: the press turned by a quarter and pushed out twice as far.
        bool quarter;
        TCurve want;
    };
    // The first corner lies (-50, -25) from the mean. Doubled, that is (-100, -50), giving (100,
    // 125). Turned by a quarter it is (25, -50), giving (225, 125) at the old size, even though
    // the pointer ends twice as far out.
    const NCase cases[] = {
        {"twice as far", false, false, {{100, 125}, {300, 125}, {300, 225}, {100, 225}}},
        {"a quarter turn with Control", true, true, {{225, 125}, {225, 225}, {175, 225}, {175, 125}}},
    };
    for (const NCase& k : cases) {
        SCOPED_TRACE(k.what);
        NCurveCanvas c;
        // Without a laid-out bar the button's rectangle would be meaningless, so the case stops
        // here.
        ASSERT_FALSE(c.align.m_curveBarRect.IsNull());
        const CVector2<double> r = Centre(c.align.m_curveButtonRect[CVazavAlign::CurveButtonRotate]);
        c.PressAt(r);
        EXPECT_TRUE(c.align.m_dragRotate);
        if (k.control) c.Press(key::Control);
        // Offsets of the press from the mean (200, 175). A quarter turn maps (dx, dy) to (-dy,
        // dx), clockwise on screen as y grows downwards.
        const double dx = r.x - 200, dy = r.y - 175;
        const double px = k.quarter ? 200 - 2 * dy : 200 + 2 * dx,
                     py = k.quarter ? 175 + 2 * dx : 175 + 2 * dy;
        // Two steps: the turn adds up over the hovers.
        c.Moves({{(r.x + px) / 2 + 3, (r.y + py) / 2 - 2}, {px, py}});
        ExpectCurve(c.align.m_curve, k.want);
        if (k.control) c.Release(key::Control);
    }
}

// A stretch is centred on the mean, so both sides move although one handle is dragged. The factor
// is the pointer's distance from the mean relative to the press: 1.5 takes x offsets from 50 to 75
// and y offsets from 25 to 37.5. The right handle scales x, the bottom one y, and the corner both.
TEST(GuideEdit, CurveStretchByItsHandles)
{
    struct NCase {
        int handle;
        TCurve want; // pointer 1.5 times as far from the mean as the press
    };
    const NCase cases[] = {
        {CVazavAlign::CurveStretchRight, {{125, 150}, {275, 150}, {275, 200}, {125, 200}}},
        {CVazavAlign::CurveStretchBottom, {{150, 137.5}, {250, 137.5}, {250, 212.5}, {150, 212.5}}},
        {CVazavAlign::CurveStretchCorner, {{125, 137.5}, {275, 137.5}, {275, 212.5}, {125, 212.5}}},
    };
    for (const NCase& k : cases) {
        SCOPED_TRACE(k.handle);
        NCurveCanvas c;
        const CVector2<double> s = Centre(c.align.m_curveStretchRect[k.handle]);
        c.PressAt(s);
        EXPECT_TRUE(c.align.m_dragStretch[k.handle]);
        c.Moves({{200 + 1.5 * (s.x - 200), 175 + 1.5 * (s.y - 175)}});
        ExpectCurve(c.align.m_curve, k.want);
        // Untouched axes keep their coordinates exactly.
        if (k.handle == CVazavAlign::CurveStretchRight) {
            // Exact equality is stricter than the tolerance in ExpectCurve: multiplying y by a
            // factor that merely comes close to 1 would fail here.
            EXPECT_EQ(c.align.m_curve[0].y, 150.0);
        }
        if (k.handle == CVazavAlign::CurveStretchBottom) {
            EXPECT_EQ(c.align.m_curve[0].x, 150.0);
        }
    }
}

TEST(GuideEdit, CurveBarButtons)
{
    {
        NCurveCanvas c;
        const NRECT& mirror = c.align.m_curveButtonRect[CVazavAlign::CurveButtonMirror];
        // Ten pixels right of the mirror button is still on the bar but on none of its buttons, so
        // the press starts a drag of the whole curve.
        c.PressAt({double(mirror.x + mirror.width + 10), Centre(mirror).y});
        EXPECT_TRUE(c.align.m_dragBar);
        // Seven pixels right of the press and four up, so each point moves by (7, -4).
        c.Moves({{mirror.x + mirror.width + 17.0, Centre(mirror).y - 4}});
        ExpectCurve(c.align.m_curve, {{157, 146}, {257, 146}, {257, 196}, {157, 196}});
    }
    {
        NCurveCanvas c;
        // The curve is swapped without a redraw, so the buttons stay where the first layout put
        // them.
        c.align.m_curve = {{150, 150}, {250, 160}, {200, 210}};
        EXPECT_EQ(c.PressAt(Centre(c.align.m_curveButtonRect[CVazavAlign::CurveButtonUpdown])), 0x100);
        // The flip is about the middle of the curve's extent, not the mean of its points: y runs
        // from 150 to 210, so y becomes 360 - y and 160 turns into 200.
        ExpectCurve(c.align.m_curve, {{150, 210}, {250, 200}, {200, 150}});
    }
    {
        NCurveCanvas c;
        c.align.m_curve = {{150, 150}, {250, 160}, {200, 210}};
        EXPECT_EQ(c.PressAt(Centre(c.align.m_curveButtonRect[CVazavAlign::CurveButtonMirror])), 0x100);
        // Here x runs from 150 to 250 and becomes 400 - x; the point at 200 lies on the axis and
        // stays.
        ExpectCurve(c.align.m_curve, {{250, 150}, {150, 160}, {200, 210}});
    }
    {
        NCurveCanvas c;
        // Closing also reports ALIGN, unlike the two flips, because the guide itself is switched
        // off. The press must not start a bar drag as well.
        EXPECT_EQ(c.PressAt(Centre(c.align.m_curveButtonRect[CVazavAlign::CurveButtonClose])),
                  update::ALIGN | 0x100);
        EXPECT_TRUE(c.align.BrushNone());
        EXPECT_FALSE(c.align.m_dragBar);
    }
}

// The bar moves the curve by the pointer's movement in image pixels.
TEST(GuideEdit, CurveBarDragAtHalfZoom)
{
    NCurveCanvas c;
    c.geo().SetZoom(0.5);
    // The bar has to be laid out again after the zoom, or the press below would aim at its old
    // place.
    c.view.UpdateView();
    const NRECT& mirror = c.align.m_curveButtonRect[CVazavAlign::CurveButtonMirror];
    const double x = mirror.x + mirror.width + 4.0, y = Centre(mirror).y;
    c.PressAt({x, y});
    ASSERT_TRUE(c.align.m_dragBar);
    c.Moves({{x + 8, y - 4}});
    // At zoom 0.5 a client pixel spans two image pixels, so the move of (8, -4) shifts the curve
    // by (16, -8): 150 becomes 166 in x and 142 in y.
    ExpectCurve(c.align.m_curve, {{166, 142}, {266, 142}, {266, 192}, {166, 192}});
}

// With Control alone held, a press and drag span an ellipse instead of placing points.
TEST(GuideEdit, CurvePlacementEllipseWithControl)
{
    NStrokeCanvas c(Layer32Bpp);
    c.align.SetBrush(CVazavAlign::BrushCurve_);
    c.ev->SetGuidePlacing(true);
    c.Press(key::Control);
    c.ev->OnMouseHover(40, 40, true);
    EXPECT_EQ(c.ev->OnMouseDown(ButtonPrimary, 40, 40, 1.0) & update::ALIGN, update::ALIGN);
    EXPECT_TRUE(c.align.m_dragEllipse);
    c.ev->OnMouseHover(80, 70, true);
    // Centre (60, 55), half extents (20, 15); the first point lies below the centre.
    ASSERT_EQ(c.align.m_curve.size(), 65u);
    EXPECT_NEAR(c.align.m_curve[0].x, 60, 1e-9);
    EXPECT_NEAR(c.align.m_curve[0].y, 70, 1e-9);
    EXPECT_NEAR(c.align.m_curve[16].x, 80, 1e-9);
    EXPECT_NEAR(c.align.m_curve[16].y, 55, 1e-9);
    c.Release(key::Control);
}

// A press off the bar notes whether the pointer is within reach of the drawn curve.
TEST(GuideEdit, PressNotesTheCurveWithinReach)
{
    struct NCase {
        double x, y;
        bool near;
    };
    // The curve passes (250, 200): (310, 260) is 85 pixels from it, (350, 280) 128.
    const NCase cases[] = {{200, 150, true}, {310, 260, true}, {350, 280, false}, {20, 280, false}};
    for (const NCase& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
        NCurveCanvas c;
        // The flag is preset to the opposite of the expected value, so the press has to write it
        // in both directions.
        c.ev->SetSnapCurveHover(!k.near);
        c.ev->OnMouseHover(k.x, k.y, true);
        c.ev->OnMouseDown(ButtonPrimary, k.x, k.y, 1.0);
        EXPECT_EQ(c.ev->SnapCurveHover(), k.near);
        c.Up(k.x, k.y);
    }
}

TEST(GuideEdit, CurveVertexDragWithControl)
{
    NCurveCanvas c;
    c.Press(key::Control);
    // The press is (2, 3) off the vertex at (250, 200) and still takes hold of it.
    c.ev->OnMouseHover(252, 203, true);
    c.ev->OnMouseDown(ButtonPrimary, 252, 203, 1.0);
    EXPECT_TRUE(c.align.m_dragPoint);
    EXPECT_EQ(c.align.m_dragIndex, 2);
    c.ev->OnMouseHover(262, 198, true);
    // The vertex moves by the pointer's (10, -5) and keeps its offset from the press, so it ends
    // at (260, 195) and does not jump to (262, 198). The other vertices stay.
    ExpectCurve(c.align.m_curve, {{150, 150}, {250, 150}, {260, 195}, {150, 200}});
    c.Release(key::Control);
}

// Placing the 3D guide, the scene object under the pointer becomes the current one.
TEST(GuideEdit, ThreeDPlacementPicksTheSceneObjectUnderThePointer)
{
    NStrokeCanvas c(Layer32Bpp, 256, 192);
    ASSERT_TRUE(EventLayerAdd(*c.ev, LayerAdd3D));
    CVazavVector* object = c.doc.ActiveLayer()->Vector().List().item(0);
    ASSERT_NE(object, nullptr);
    CObjects3DList* scene = object->Objects3D();
    ASSERT_EQ(scene->Count(), 2);
    // One point over each of the stage and the box, by the scene's own hit test (the
    // pointer may be off the canvas).
    const NRECT r = object->Rect();
    // -1 marks an object not found yet; the assertions after the scan stop the test if either one
    // was missed.
    CVector2<int> over[2] = {{-1, -1}, {-1, -1}};
    for (int y = r.y; y < r.y + r.height; y += 8) {
        for (int x = r.x; x < r.x + r.width; x += 8) {
            // The hit test takes coordinates relative to the object's rectangle, while the points
            // kept for the hovers are relative to the canvas.
            const int hit = object->Scene3D().ObjectIndex(r, x - r.x, y - r.y);
            if (hit == 0 || hit == 1) over[hit] = {x, y};
        }
    }
    ASSERT_NE(over[0].x, -1);
    ASSERT_NE(over[1].x, -1);
    c.align.SetBrush(CVazavAlign::Brush3D_);
    c.ev->SetGuidePlacing(true);
    // Going back to 0 shows that the choice follows the pointer both ways, whatever was current at
    // the start. Selection has to move along with it, leaving the other object unselected.
    for (int pick : {0, 1, 0}) {
        c.ev->OnMouseHover(over[pick].x + 0.25, over[pick].y + 0.25, true);
        EXPECT_EQ(scene->Current(), pick);
        EXPECT_TRUE(scene->items.selected(pick));
        EXPECT_FALSE(scene->items.selected(1 - pick));
    }
}

TEST(GuideEdit, SpaceKeepsTheTransformHandlesUntested)
{
    NStrokeCanvas c(Layer32Bpp);
    c.view.Floating()->SetTransformMode(true);
    // A marker value: it survives as long as no hover runs the handle test, which would overwrite
    // it.
    c.ev->TransformState().lastResult = 7;
    c.Press(key::Space);
    c.ev->OnMouseHover(40, 40, true);
    c.ev->OnMouseHover(45, 41, true);
    EXPECT_EQ(c.ev->TransformState().lastResult, 7);
    c.Release(key::Space);
    c.ev->OnMouseHover(46, 41, true);
    EXPECT_NE(c.ev->TransformState().lastResult, 7);
    c.view.Floating()->SetTransformMode(false);
}

TEST(GuideEdit, HoverDoesNothingInWaitMode)
{
    NStrokeCanvas c(Layer32Bpp, 200, 160);
    c.align.SetBrush(CVazavAlign::BrushRadial_);
    c.ev->SetGuidePlacing(true);
    c.ev->SetMode(CVazavEvent::ModeWait_);
    c.ev->OnMouseHover(30, 40, true);
    // The origin keeps its starting 10 although the pointer is at 30. The mouse position is not
    // recorded either, so wait mode stops the hover before any tracking.
    EXPECT_EQ(c.align.m_originX, 10);
    EXPECT_EQ(c.ev->Mouse()->ImageX(), 0);
}

} // namespace
} // namespace zelk::test
