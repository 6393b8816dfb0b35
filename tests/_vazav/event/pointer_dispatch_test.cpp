// What a press, drag and release do by tool, through the edit context.
#include "tests/_vazav/event/stroke_fixture.h"

#include "_vazav/layer/selection.h"
#include "_vazav/view/view_event.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelk::test {

TEST(PointerDispatch, EachToolGetsItsGesture)
{
    struct Case {
        const char* what;
        std::function<void(NStrokeCanvas&)> set;
        double x0, y0, x1, y1;
        bool drawn; // the layer took a brush stroke with its step
    };
    const Case cases[] = {
        {"brush", [](NStrokeCanvas&) {}, 20, 40, 90, 40, true},
        {"brush, press outside the view", [](NStrokeCanvas&) {}, 160, 40, 90, 40, false},
        {"brush, last column inside", [](NStrokeCanvas&) {}, 159, 40, 90, 40, true},
        {"brush, middle button", [](NStrokeCanvas&) {}, 20, 40, 90, 40, false},
        {"view hand", [](NStrokeCanvas& c) { c.tool.SetViewMove(); }, 20, 40, 90, 40, false},
        {"fill rectangle", [](NStrokeCanvas& c) { c.tool.SetFillRect(); }, 20, 40, 90, 40, false},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        k.set(c);
        const int button = std::string(k.what).find("middle") != std::string::npos ? ButtonMiddle : ButtonPrimary;
        c.Stroke(NStrokeCanvas::Segment(k.x0, k.y0, k.x1, k.y1), button);
        EXPECT_EQ(c.undo.Count(), k.drawn ? 1 : 0) << k.what;
        EXPECT_EQ(c.layer->Img32().PixelGetAverage(90, 40, 0).argb != 0, k.drawn) << k.what;
        EXPECT_FALSE(c.ev->Mouse()->ButtonDown()) << k.what;
        EXPECT_EQ(c.ev->Mouse()->MouseButton(), ButtonPrimary) << k.what;
    }
}

// While a brush stroke is drawn nothing else reacts to the drag, and the release
// reports no update of its own.
TEST(PointerDispatch, ABrushDragAnswersNothingElse)
{
    NStrokeCanvas c(Layer32Bpp);
    c.Down(20, 40);
    for (const auto& p : NStrokeCanvas::Segment(20, 40, 60, 40)) {
        c.ev->OnMouseHover(p.first, p.second, true);
        EXPECT_EQ(c.ev->OnMouseMove(ButtonPrimary, p.first, p.second, 1.0), 0);
    }
    EXPECT_TRUE(c.ev->Brush()->StrokeActive());
    EXPECT_EQ(c.ev->OnMouseUp(ButtonPrimary, 60, 40, 1.0), 0);
    EXPECT_EQ(c.undo.Count(), 1);
}

} // namespace zelk::test

namespace zelk::test {

// With the size keys held a brush drag sizes the brush instead of painting: 4
// client pixels at zoom 1 change a size of 50 by 1 and one above 100 by 2; a press
// without movement keeps the saved size.
TEST(PointerDispatch, TheSizeKeysDragTheBrushSize)
{
    struct Case {
        double size, dx, want;
    };
    for (const Case& k : {Case{50, 4, 51}, Case{150, 4, 152}, Case{50, -8, 48}, Case{50, 0, 50}}) {
        NStrokeCanvas c(Layer32Bpp);
        c.control.PenInfo().SetSize(k.size, true);
        c.Press(key::Alt);
        c.Press(key::Control);
        ASSERT_EQ(c.ev->KeyState(), CVazavEvent::KeyBrushSize);
        c.Down(60, 40);
        if (k.dx != 0) c.Moves({{60 + k.dx, 40}});
        EXPECT_DOUBLE_EQ(c.control.PenInfo().Size(), k.want) << k.size << " " << k.dx;
        if (k.dx == 0) c.control.PenInfo().SetSizeTemp(k.size + 7);
        const int32_t r = c.ev->OnMouseUp(ButtonPrimary, 60 + k.dx, 40, 1.0);
        EXPECT_EQ(r & (update::BRUSHCONTROL | update::BRUSHLIST), update::BRUSHCONTROL | update::BRUSHLIST);
        EXPECT_DOUBLE_EQ(c.control.PenInfo().Size(), k.want) << k.size << " " << k.dx;
        EXPECT_EQ(c.undo.Count(), 0);
        c.Release(key::Control);
        c.Release(key::Alt);
    }
}

} // namespace zelk::test

#include "tests/_vazav/event/driven_clock.h"

namespace zelk::test {

namespace {

constexpr double kHalfTurn = 3.14159265358979323846;

// The image point under a client point of the canvas's view.
CVector2<double> ImageAt(NStrokeCanvas& c, double x, double y)
{
    CVector2<double> p;
    c.view.ClientToImage(x, y, p.x, p.y);
    return p;
}

constexpr uint32_t kPickStart = 0xFF123456u;
constexpr uint32_t kPickMark = 0xFFAB3CDEu;

// One pixel of the layer in a colour of its own, and a foreground colour that is
// neither it nor paper: a pick shows in the colour, and where it was taken.
void MarkPick(NStrokeCanvas& c, int ix, int iy)
{
    if (CImage32* tile = c.layer->Img32().TileAlloc(ix >> 7, iy >> 7))
        tile->PixelSet(ix & 127, iy & 127, MakeBpp32(kPickMark));
    c.doc.UpdateCopy();
    c.control.SetColor(MakeBpp32(kPickStart));
}

} // namespace

// The client area is 0 <= x < 160, 0 <= y < 120: a press on its far edge is outside.
TEST(PointerDispatch, APressOnTheFarEdgeOfTheViewIsIgnored)
{
    struct Case {
        double x, y;
        bool accepted;
    };
    for (const Case& k : {Case{160, 50, false}, Case{159, 50, true}, Case{50, 120, false}, Case{50, 119, true},
                          Case{-0.5, 50, false}, Case{0, 0, true}}) {
        NStrokeCanvas c(Layer32Bpp);
        c.tool.SetFillPolygon();
        c.Down(k.x, k.y);
        EXPECT_EQ(c.ev->Mouse()->ButtonDown(), k.accepted) << k.x << " " << k.y;
        EXPECT_EQ(c.ev->PolygonPoints().size(), k.accepted ? 1u : 0u) << k.x << " " << k.y;
        c.Up(k.x, k.y);
        EXPECT_FALSE(c.ev->Mouse()->ButtonDown());
    }
}

// Every hover tells the view where the pointer is, in whole client pixels, with a
// button held or not.
TEST(PointerDispatch, TheHoverTellsTheViewThePointerPosition)
{
    NStrokeCanvas c(Layer32Bpp);
    c.tool.SetFillRect();
    c.ev->OnMouseHover(37.8, 12.2, true);
    EXPECT_EQ(c.view.Event()->MouseX(), 37);
    EXPECT_EQ(c.view.Event()->MouseY(), 12);
    c.Down(20, 30);
    c.ev->OnMouseHover(41.5, 33.9, true);
    EXPECT_EQ(c.view.Event()->MouseX(), 41);
    EXPECT_EQ(c.view.Event()->MouseY(), 33);
    c.Up(41.5, 33.9);
}

// The hand tool drags the canvas with the pointer; with Shift it turns the view,
// with Control it does nothing, and a press it refused moves nothing either.
TEST(PointerDispatch, TheHandToolMovesTheCanvasWithThePointer)
{
    struct Case {
        const char* what;
        int key;           // held through the drag, 0 none
        double ix, iy;     // image point under client (70, 50) after the drag
        bool turned;
    };
    const Case cases[] = {
        {"plain", 0, 40, 40, false},
        {"Control held", key::Control, 70, 50, false},
        {"Shift held", key::Shift, 0, 0, true},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        c.tool.SetViewMove();
        if (k.key) c.Press(k.key);
        const int32_t r = [&] {
            c.Down(40, 40);
            c.Moves(NStrokeCanvas::Segment(40, 40, 70, 50));
            return c.ev->OnMouseUp(ButtonPrimary, 70, 50, 1.0);
        }();
        if (k.turned) {
            EXPECT_NE(c.geo().Rot(), 0.0) << k.what;
        } else {
            EXPECT_EQ(c.geo().Rot(), 0.0) << k.what;
            const CVector2<double> p = ImageAt(c, 70, 50);
            EXPECT_NEAR(p.x, k.ix, 1e-9) << k.what;
            EXPECT_NEAR(p.y, k.iy, 1e-9) << k.what;
        }
        EXPECT_EQ(r & update::NAVI, k.key == key::Control ? 0 : update::NAVI) << k.what;
        if (k.key) c.Release(k.key);
    }
}

// The view-rotate tool turns the view by the angle the pointer sweeps about the view
// centre (80, 60): from the right of it to below it is a quarter turn, which the view
// takes as minus a quarter (3/2 pi once wrapped). A double click puts the view
// upright and the drags of the next 500 ms do not turn it.
TEST(PointerDispatch, ADragTurnWaitsHalfASecondAfterTheDoubleClickReset)
{
    struct Case {
        uint64_t after; // ms from the double click to the drag
        double rot;
    };
    for (const Case& k :
         {Case{0, 0.0}, Case{499, 0.0}, Case{500, 1.5 * kHalfTurn}, Case{2000, 1.5 * kHalfTurn}}) {
        NDrivenClock clock;
        NStrokeCanvas c(Layer32Bpp);
        c.tool.SetViewRot();
        c.geo().SetRot(1.0);
        EXPECT_EQ(c.ev->OnMouseDouble() & update::NAVI, update::NAVI);
        EXPECT_EQ(c.geo().Rot(), 0.0);
        clock.Advance(k.after);
        c.Down(120, 60);
        c.Moves({{110, 80}, {95, 95}, {80, 100}});
        EXPECT_NEAR(c.geo().Rot(), k.rot, 1e-9) << k.after;
        c.Up(80, 100);
    }
}

// Zoom keys held (Space+Control in, Space+Control+Alt out): in step mode the first
// step needs more than 60 client pixels, each one after it more than 30 from where
// the last step was taken; "env/wheel" turns the direction round and "env/zoomDir" 1
// measures across instead of down. A drag that zoomed adds no click zoom on release.
TEST(PointerDispatch, TheZoomDragStepsByItsThresholds)
{
    struct Case {
        const char* what;
        bool out, wheel;
        int dir;
        std::vector<std::pair<double, double>> moves; // from the press at (80, 10)
        double zoom;
    };
    const Case cases[] = {
        {"59 down", false, false, 0, {{80, 69}}, 1.0},
        {"60 down", false, false, 0, {{80, 70}}, 1.0},
        {"61 down", false, false, 0, {{80, 71}}, 1.5},
        {"61 then 30 more", false, false, 0, {{80, 71}, {80, 101}}, 1.5},
        {"61 then 31 more", false, false, 0, {{80, 71}, {80, 102}}, 2.0},
        {"61 up", false, false, 0, {{80, 10}, {80, 10 - 61}}, 0.665},
        {"wheel reverses", false, true, 0, {{80, 71}}, 0.665},
        {"across: 61 right", false, false, 1, {{141, 10}}, 1.5},
        {"across: down counts nothing", false, false, 1, {{80, 71}}, 1.0},
        {"zoom-out keys zoom by the drag too", true, false, 0, {{80, 71}}, 1.5},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        c.settings.SetWheel(k.wheel);
        c.settings.SetZoomDir(k.dir);
        c.tool.SetViewMove();
        c.Press(key::Space);
        c.Press(key::Control);
        if (k.out) c.Press(key::Alt);
        ASSERT_EQ(c.ev->KeyState(), k.out ? CVazavEvent::KeyZoomOut : CVazavEvent::KeyZoomIn) << k.what;
        c.Down(80, 10);
        c.Moves(k.moves);
        EXPECT_DOUBLE_EQ(c.geo().Zoom(), k.zoom) << k.what;
        c.Up(k.moves.back().first, k.moves.back().second);
        // Only a drag that never zoomed zooms once more on release.
        const double clicked = k.zoom != 1.0 ? k.zoom : (k.out ? 0.665 : 1.5);
        EXPECT_DOUBLE_EQ(c.geo().Zoom(), clicked) << k.what;
        if (k.out) c.Release(key::Alt);
        c.Release(key::Control);
        c.Release(key::Space);
    }
}

// Continuous zoom drag: a dead zone of 15 client pixels, then any movement of more
// than 1 pixel multiplies the zoom by 1 + d / 125.
TEST(PointerDispatch, TheContinuousZoomDragScalesByTheDistance)
{
    struct Case {
        std::vector<std::pair<double, double>> moves;
        double zoom;
    };
    const Case cases[] = {
        {{{80, 25}}, 1.0},
        {{{80, 26}}, 1.128},
        {{{80, 26}, {80, 27}}, 1.128},
        {{{80, 26}, {80, 28}}, 1.128 * (1 + 2 / 125.0)},
        {{{80, 10 - 25}}, 0.8},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        c.settings.SetZoomType(1);
        c.tool.SetViewMove();
        c.Press(key::Space);
        c.Press(key::Control);
        c.Down(80, 10);
        c.Moves(k.moves);
        EXPECT_NEAR(c.geo().Zoom(), k.zoom, 1e-12) << k.moves.back().second;
        c.Up(k.moves.back().first, k.moves.back().second);
        EXPECT_NEAR(c.geo().Zoom(), k.zoom == 1.0 ? 1.5 : k.zoom, 1e-12) << k.moves.back().second;
        c.Release(key::Control);
        c.Release(key::Space);
    }
}

// While a brush stroke is drawn, keys pressed in the middle of it neither scroll
// nor zoom the view.
TEST(PointerDispatch, ABrushStrokeInProgressKeepsTheViewStill)
{
    struct Case {
        const char* what;
        std::vector<int> keys;
    };
    const Case cases[] = {{"hand", {key::Space}}, {"zoom", {key::Space, key::Control}}};
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        c.Down(20, 40);
        c.Moves({{21, 40}});
        ASSERT_TRUE(c.ev->Brush()->StrokeActive()) << k.what;
        for (int key : k.keys) c.Press(key);
        for (const auto& p : NStrokeCanvas::Segment(21, 40, 100, 110)) {
            c.ev->OnMouseHover(p.first, p.second, true);
            EXPECT_EQ(c.ev->OnMouseMove(ButtonPrimary, p.first, p.second, 1.0), 0) << k.what;
        }
        EXPECT_DOUBLE_EQ(c.geo().Zoom(), 1.0) << k.what;
        const CVector2<double> p = ImageAt(c, 50, 50);
        EXPECT_DOUBLE_EQ(p.x, 50) << k.what;
        EXPECT_DOUBLE_EQ(p.y, 50) << k.what;
        EXPECT_TRUE(c.ev->Brush()->StrokeActive()) << k.what;
        c.Up(100, 110);
        for (auto it = k.keys.rbegin(); it != k.keys.rend(); ++it) c.Release(*it);
    }
}

// With "env/rightSpoit" on, a right-button release picks the colour under the
// pointer, except when the press came while a polygon was being clicked or a
// polygon is still being built; off, the right button never picks.
TEST(PointerDispatch, TheRightButtonPicksColourOnRelease)
{
    struct Case {
        const char* what;
        bool on;
        bool polygonFirst; // a polygon point was clicked before the right press
        int button;
        int picks;
    };
    const Case cases[] = {
        {"on, right button", true, false, ButtonSecondary, 1},
        {"off, right button", false, false, ButtonSecondary, 0},
        {"on, primary button", true, false, ButtonPrimary, 0},
        {"on, polygon being clicked", true, true, ButtonSecondary, 0},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        c.settings.SetRightSpoit(k.on);
        c.tool.SetFillPolygon();
        if (k.polygonFirst) {
            c.Down(10, 10);
            c.Up(10, 10);
            ASSERT_EQ(c.ev->PolygonPoints().size(), 1u);
        }
        MarkPick(c, 35, 47);
        c.Down(33, 44, k.button);
        c.Moves({{35, 47}}, k.button);
        c.Up(35, 47, k.button);
        // A pick is taken where the button came up.
        EXPECT_EQ(c.control.Color().argb, k.picks ? kPickMark : kPickStart) << k.what;
    }
}

// The eyedropper tool picks at the press with no key or Shift alone; other tools pick
// with the eyedropper keys (Alt, Alt+Shift), the stamp brush never; a press outside
// the canvas picks only when the transparent colour may be picked.
TEST(PointerDispatch, TheEyedropperPicksOnPressByToolOrKeys)
{
    struct Case {
        const char* what;
        std::function<void(NStrokeCanvas&)> set;
        std::vector<int> keys;
        double x, y;
        int button;
        int picks;
    };
    const Case cases[] = {
        {"eyedropper", [](NStrokeCanvas& c) { c.tool.SetViewSpoit(); }, {}, 30, 40, ButtonPrimary, 1},
        {"eyedropper, Shift", [](NStrokeCanvas& c) { c.tool.SetViewSpoit(); }, {key::Shift}, 30, 40, ButtonPrimary, 1},
        {"eyedropper, right button", [](NStrokeCanvas& c) { c.tool.SetViewSpoit(); }, {}, 30, 40, ButtonSecondary, 0},
        {"eyedropper, Control", [](NStrokeCanvas& c) { c.tool.SetViewSpoit(); }, {key::Control}, 30, 40,
         ButtonPrimary, 0},
        {"fill rectangle, Alt", [](NStrokeCanvas& c) { c.tool.SetFillRect(); }, {key::Alt}, 30, 40, ButtonPrimary, 1},
        {"fill rectangle, no key", [](NStrokeCanvas& c) { c.tool.SetFillRect(); }, {}, 30, 40, ButtonPrimary, 0},
        {"stamp, Alt", [](NStrokeCanvas& c) { c.tool.SetBrushStamp(); }, {key::Alt}, 30, 40, ButtonPrimary, 0},
        {"outside the canvas", [](NStrokeCanvas& c) { c.tool.SetViewSpoit(); }, {}, 150, 40, ButtonPrimary, 0},
        {"outside, transparent allowed",
         [](NStrokeCanvas& c) {
             c.tool.SetViewSpoit();
             c.control.eyedropper.transparent = true;
         },
         {}, 150, 40, ButtonPrimary, 1},
    };
    for (const Case& k : cases) {
        // The canvas scrolled 30 pixels left: client x = 150 lies beside it.
        NStrokeCanvas c(Layer32Bpp);
        c.geo().AddViewOnWindow(-30, 0);
        ASSERT_DOUBLE_EQ(ImageAt(c, 150, 40).x, 180);
        MarkPick(c, 60, 40);
        k.set(c);
        for (int key : k.keys) c.Press(key);
        c.Down(k.x, k.y, k.button);
        // Beside the canvas the pick is the transparent colour.
        if (k.x < 130)
            EXPECT_EQ(c.control.Color().argb, k.picks ? kPickMark : kPickStart) << k.what;
        else
            EXPECT_EQ(c.control.Transparent(), k.picks == 1) << k.what;
        c.Up(k.x, k.y, k.button);
        for (auto it = k.keys.rbegin(); it != k.keys.rend(); ++it) c.Release(*it);
    }
}

} // namespace zelk::test

#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"

namespace zelk::test {

// The stamp brush: a press with the source key (Alt) takes the source point, the
// next plain press sets the stamp offset to source minus that press.
TEST(PointerDispatch, TheStampSourceKeyAndTheNextPressSetTheOffset)
{
    NStrokeCanvas c(Layer32Bpp);
    c.tool.SetBrushStamp();
    c.control.SetBrushInfo(&c.control.StampInfo());
    c.Press(key::Alt);
    ASSERT_EQ(c.ev->KeyState(), CVazavEvent::KeyStampGet);
    c.ev->OnMouseHover(30.6, 40.2, true);
    EXPECT_EQ(c.ev->OnMouseDown(ButtonPrimary, 30.6, 40.2, 1.0) & 0x2000, 0x2000);
    c.Up(30.6, 40.2);
    c.Release(key::Alt);
    EXPECT_EQ(c.control.StampInfo().m_stampOfsX, 0);
    c.Down(50, 45);
    c.Up(50, 45);
    EXPECT_EQ(c.control.StampInfo().m_stampOfsX, 30 - 50);
    EXPECT_EQ(c.control.StampInfo().m_stampOfsY, 40 - 45);
    // Once fixed, later presses leave it.
    c.Down(70, 70);
    c.Up(70, 70);
    EXPECT_EQ(c.control.StampInfo().m_stampOfsX, -20);
}

// The zoom tools zoom one step on a plain primary click; a key held, another button
// or a click of another tool does not.
TEST(PointerDispatch, AZoomToolClickZoomsOneStep)
{
    struct Case {
        const char* what;
        bool in;
        int key, button;
        double zoom;
    };
    const Case cases[] = {
        {"zoom in", true, 0, ButtonPrimary, 1.5},
        {"zoom out", false, 0, ButtonPrimary, 0.665},
        {"zoom in, Shift held", true, key::Shift, ButtonPrimary, 1.0},
        {"zoom in, right button", true, 0, ButtonSecondary, 1.0},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        if (k.in) c.tool.SetViewZoomIn();
        else c.tool.SetViewZoomOut();
        if (k.key) c.Press(k.key);
        c.Down(30, 30, k.button);
        const int32_t r = c.ev->OnMouseUp(k.button, 30, 30, 1.0);
        EXPECT_DOUBLE_EQ(c.geo().Zoom(), k.zoom) << k.what;
        EXPECT_EQ(r & update::NAVI, k.zoom != 1.0 ? update::NAVI : 0) << k.what;
        if (k.key) c.Release(k.key);
    }
}

// A press on an overlay button runs its callback; outside it, on a hidden button or
// one without a callback nothing runs.
TEST(PointerDispatch, OverlayButtonsTakeThePressesOnThem)
{
    struct Case {
        const char* what;
        bool visible, callback;
        double x, y;
        bool taken;
    };
    const Case cases[] = {
        {"inside", true, true, 15.7, 12.2, true},
        {"last pixel inside", true, true, 29.9, 29.9, true},
        {"right of it", true, true, 30, 12, false},
        {"hidden", false, true, 15, 15, false},
        {"no callback", true, false, 15, 15, false},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        int runs = 0;
        CVazavViewOverlayButton b;
        b.m_rect = NRECT(10, 10, 20, 20);
        b.m_visible = k.visible;
        if (k.callback) b.m_callback = [&runs](CVazavViewOverlayButton&) { ++runs; };
        c.view.OverlayButtons().Add(b);
        EXPECT_EQ(c.ev->Mouse()->OnOverlayButton(k.x, k.y), k.taken) << k.what;
        EXPECT_EQ(runs, k.taken ? 1 : 0) << k.what;
    }
}

// The release ends the curve guide's edits: a bar drag keeps the curve as the one
// to go back to; during placement a drag with Control alone spans an ellipse guide
// when it is larger than 9 square pixels of half extents.
TEST(PointerDispatch, TheReleaseFinishesCurveGuideEdits)
{
    struct Case {
        const char* what;
        bool control;
        double x1, y1;
        int32_t align;
        size_t points; // of the curve after the release
        bool closed;
    };
    const Case cases[] = {
        {"ellipse", true, 80, 60, update::ALIGN, 65, true},
        {"too small", true, 22, 23, update::ALIGN, 0, false},
        // The press placed a fourth point.
        {"without Control", false, 80, 60, 0, 4, false},
    };
    for (const Case& k : cases) {
        NStrokeCanvas c(Layer32Bpp);
        c.tool.SetViewMove();
        c.align.SetBrush(CVazavAlign::BrushCurve_);
        c.align.m_curve = {{1, 1}, {5, 1}, {5, 5}};
        c.ev->SetGuidePlacing(true);
        if (k.control) c.Press(key::Control);
        c.Down(20, 20);
        c.Moves({{k.x1, k.y1}});
        const int32_t r = c.ev->OnMouseUp(ButtonPrimary, k.x1, k.y1, 1.0);
        EXPECT_EQ(r & update::ALIGN, k.align) << k.what;
        EXPECT_EQ(c.align.m_curve.size(), k.points) << k.what;
        EXPECT_EQ(c.align.m_curveClosed, k.closed) << k.what;
        if (k.closed) {
            double cx = 0, cy = 0;
            for (size_t i = 0; i + 1 < c.align.m_curve.size(); ++i) {
                cx += c.align.m_curve[i].x;
                cy += c.align.m_curve[i].y;
            }
            EXPECT_NEAR(cx / 64, 50, 1e-6) << k.what;
            EXPECT_NEAR(cy / 64, 40, 1e-6) << k.what;
        }
        if (k.control) c.Release(key::Control);
    }
    NStrokeCanvas c(Layer32Bpp);
    c.tool.SetViewMove();
    c.align.SetBrush(CVazavAlign::BrushCurve_);
    c.align.m_curve = {{1, 1}, {5, 1}, {5, 5}};
    // The bar drag starts where the pointer already is: the press's hover moves nothing.
    c.ev->OnMouseHover(20, 20, true);
    c.align.m_dragBar = true;
    c.Down(20, 20);
    c.Up(20, 20);
    EXPECT_FALSE(c.align.m_dragBar);
    ASSERT_EQ(c.align.m_curveBase.size(), 3u);
    EXPECT_EQ(c.align.m_curveBase[1].x, 5);
}

// The canvas controller marks the second pointer for the dispatcher and clears the
// mark when the last one lifts.
TEST(PointerDispatch, TheControllerMarksASecondPointer)
{
    HeronManager m;
    m.System()->SetRuler(false);
    HeronCanvas canvas(&m);
    canvas.Initialize(400, 300, 350);
    canvas.OnResize(400, 300);
    const CVazavEventMouse& mouse = *canvas.Event()->Mouse();
    canvas.OnTouchPress(100, 100, 1, 1, HeronCanvas::TouchFinger);
    EXPECT_FALSE(mouse.MultiPointer());
    canvas.OnTouchPress(200, 100, 1, 2, HeronCanvas::TouchFinger);
    EXPECT_TRUE(mouse.MultiPointer());
    canvas.OnTouchRelease(200, 100, 0, 2, HeronCanvas::TouchFinger);
    EXPECT_TRUE(mouse.MultiPointer());
    canvas.OnTouchRelease(100, 100, 0, 1, HeronCanvas::TouchFinger);
    EXPECT_FALSE(mouse.MultiPointer());
    canvas.OnTouchPress(100, 100, 1, 1, HeronCanvas::TouchFinger);
    canvas.OnTouchPress(200, 100, 1, 2, HeronCanvas::TouchFinger);
    canvas.OnDeactivate();
    EXPECT_FALSE(mouse.MultiPointer());
}

} // namespace zelk::test

#include "_vazav/document/floating_content.h"

namespace zelk::test {

// While content floats the hand tool does not scroll, and the release makes a moved
// part's current offset the base its next constrained drag measures from.
TEST(PointerDispatch, WhileContentFloatsTheReleaseRebasesAMovedPart)
{
    struct Case {
        bool movePart;
        double baseX, baseY;
    };
    // The drag moves the floating content by (30, 10) from (12, 7).
    for (const Case& k : {Case{true, 42, 17}, Case{false, 0, 0}}) {
        NStrokeCanvas c(Layer32Bpp);
        c.tool.SetViewMove();
        CVazavViewFloating& f = *c.view.Floating();
        f.SetTransformMode(true);
        f.SetMoveOnly(k.movePart);
        f.SetTransformOfs(12, 7);
        c.Down(40, 40);
        c.Moves(NStrokeCanvas::Segment(40, 40, 70, 50));
        c.Up(70, 50);
        const CVector2<double> p = ImageAt(c, 70, 50);
        EXPECT_DOUBLE_EQ(p.x, 70) << k.movePart;
        EXPECT_DOUBLE_EQ(f.MoveStart().x, k.baseX) << k.movePart;
        EXPECT_DOUBLE_EQ(f.MoveStart().y, k.baseY) << k.movePart;
        f.SetTransformMode(false);
    }
}

} // namespace zelk::test

namespace zelk::test {

// The two hand gestures by their keys: Space scrolls, Space+Shift turns.
struct NHandKeys {
    const char* what;
    std::vector<int> keys;
    bool turned;
};
const NHandKeys kHandKeys[] = {
    {"Space", {key::Space}, false},
    {"Space+Shift", {key::Space, key::Shift}, true},
};

// The hand keys make any tool the hand: Space scrolls, Space+Shift turns; the press
// of a tool under them commits nothing of its own.
TEST(PointerDispatch, TheHandKeysTurnAnyToolIntoTheHand)
{
    for (const NHandKeys& k : kHandKeys) {
        NStrokeCanvas c(Layer32Bpp);
        c.tool.SetFillPolygon();
        for (int key : k.keys) c.Press(key);
        c.Down(40, 40);
        c.Moves(NStrokeCanvas::Segment(40, 40, 70, 50));
        const int32_t r = c.ev->OnMouseUp(ButtonPrimary, 70, 50, 1.0);
        EXPECT_EQ(r & update::NAVI, update::NAVI) << k.what;
        if (k.turned) {
            // About the view centre (80, 60): from (40, 40) to (70, 50).
            const double swept = std::atan2(50 - 60, 70 - 80.0) - std::atan2(40 - 60, 40 - 80.0);
            EXPECT_NEAR(c.geo().Rot(), 2 * kHalfTurn - swept, 1e-9) << k.what;
        } else {
            const CVector2<double> p = ImageAt(c, 70, 50);
            EXPECT_NEAR(p.x, 40, 1e-9) << k.what;
            EXPECT_NEAR(p.y, 40, 1e-9) << k.what;
        }
        EXPECT_TRUE(c.ev->PolygonPoints().empty()) << k.what;
        for (auto it = k.keys.rbegin(); it != k.keys.rend(); ++it) c.Release(*it);
    }
}

// Space pressed part way through a selection drag: the view follows the pointer from
// where the key went down, (60, 40), not from the press at (40, 50); with Shift too it
// turns by the angle swept from there, an eighth of a turn.
TEST(PointerDispatch, AHandKeyPressedMidDragMeasuresFromThatPoint)
{
    for (const NHandKeys& k : kHandKeys) {
        NStrokeCanvas c(Layer32Bpp);
        c.tool.SetSelectRect();
        c.Down(40, 50);
        c.Moves(NStrokeCanvas::Segment(40, 50, 60, 40));
        for (int key : k.keys) c.Press(key);
        c.Moves(NStrokeCanvas::Segment(60, 40, 80, 40));
        c.ev->OnMouseUp(ButtonPrimary, 80, 40, 1.0);
        if (k.turned) {
            // About the view centre (80, 60): from (60, 40) to straight above it.
            EXPECT_NEAR(c.geo().Rot(), 2 * kHalfTurn - kHalfTurn / 4, 1e-9) << k.what;
        } else {
            const CVector2<double> p = ImageAt(c, 80, 40);
            EXPECT_NEAR(p.x, 60, 1e-9) << k.what;
            EXPECT_NEAR(p.y, 40, 1e-9) << k.what;
        }
        for (auto it = k.keys.rbegin(); it != k.keys.rend(); ++it) c.Release(*it);
    }
}

} // namespace zelk::test

namespace zelk::test {

// A double click, or a brush press held 500 ms, ends the curve guide's placement;
// with Control held, or for another guide, the placement goes on.
TEST(PointerDispatch, ADoubleClickOrAHoldEndsTheCurvePlacement)
{
    struct Case {
        const char* what;
        int guide;
        bool control, hold;
        bool ended;
    };
    const Case cases[] = {
        {"double click", CVazavAlign::BrushCurve_, false, false, true},
        {"double click, Control held", CVazavAlign::BrushCurve_, true, false, false},
        {"double click, radial guide", CVazavAlign::BrushRadial_, false, false, false},
        {"held brush press", CVazavAlign::BrushCurve_, false, true, true},
    };
    for (const Case& k : cases) {
        NDrivenClock clock;
        NStrokeCanvas c(Layer32Bpp);
        c.control.shapeStrokeMode = shape_stroke::Polygon;
        c.align.SetBrush(k.guide);
        c.ev->SetGuidePlacing(true);
        if (k.control) c.Press(key::Control);
        int32_t r = 0;
        if (k.hold) {
            c.Down(30, 30);
            clock.Advance(500);
            r = c.ev->Mouse()->OnMouseLongHoldCheck();
            EXPECT_EQ(r & 0x100, 0x100) << k.what;
            c.Up(30, 30);
        } else {
            r = c.ev->OnMouseDouble();
        }
        EXPECT_EQ(c.ev->GuidePlacing(), !k.ended) << k.what;
        EXPECT_EQ(r & update::ALIGN, k.ended ? update::ALIGN : 0) << k.what;
        if (k.control) c.Release(key::Control);
    }
}

} // namespace zelk::test
