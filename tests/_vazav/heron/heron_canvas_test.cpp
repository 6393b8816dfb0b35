// The canvas controller with a driven clock: which presses reach the edit context,
// the pinch and what it commits, the wheel steps, stylus samples, received layers,
// the repaint rectangles, the marching-ants gate and the view cache.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_liquify.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "zelk/core/angle.h"
#include "zelk/core/vazav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace zelk::heron_canvas_test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The canvas holds a pointer to the manager, so m is declared first and destroyed last. The clock
// captures this, so a fixture has to stay where it was built.
struct NCanvasFixture {
    HeronManager m;
    std::unique_ptr<HeronCanvas> c;
    // Milliseconds, moved by hand only. The start is far above the 500 ms mouse block, so a test
    // that wants a clock near zero sets it itself.
    uint64_t now = 100000;

    explicit NCanvasFixture(int w = 800, int h = 600)
    {
        m.System()->SetRuler(false);
        c = std::make_unique<HeronCanvas>(&m);
        c->SetClock([this] { return now; });
        c->Initialize(w, h, 350);
        // The window's centre is therefore (200, 150), the point that the turns, the wheel steps
        // and the zoom pinch below are made about.
        c->OnResize(400, 300);
    }
    CVazavViewInfo& info() { return *c->View()->Info(); }
    // Two fingers at a and b, then moved to a2 and b2.
    void Pinch(double ax, double ay, double bx, double by, double a2x, double a2y, double b2x, double b2y)
    {
        // The ids 1 and 2 are the ones Lift releases. The fingers stay down afterwards, so the
        // pinch is still pending until the test lifts one.
        c->OnTouchPress(ax, ay, 1, 1, HeronCanvas::TouchFinger);
        c->OnTouchPress(bx, by, 1, 2, HeronCanvas::TouchFinger);
        c->OnTouchMove(a2x, a2y, 1, 1, HeronCanvas::TouchFinger);
        c->OnTouchMove(b2x, b2y, 1, 2, HeronCanvas::TouchFinger);
    }
    // Two fingers 100 pixels apart about (200, 150) turned by deg degrees.
    void Turn(double deg)
    {
        // The fingers stay opposite each other at 50 pixels from the centre, so their distance
        // stays 100 and the pinch is a pure turn with a zoom factor of 1.
        const double a = Rad(deg);
        const double dx = 50 * std::cos(a), dy = 50 * std::sin(a);
        Pinch(150, 150, 250, 150, 200 - dx, 150 - dy, 200 + dx, 150 + dy);
    }
    void Lift()
    {
        // The first release leaves one finger and commits the pinch; the second clears the last
        // pointer.
        c->OnTouchRelease(0, 0, 0, 2, HeronCanvas::TouchFinger);
        c->OnTouchRelease(0, 0, 0, 1, HeronCanvas::TouchFinger);
    }
};

// The turn a rotation makes, folded into -pi .. pi.
double Folded(double r)
{
    while (r > kPi) r -= 2 * kPi;
    while (r < -kPi) r += 2 * kPi;
    return r;
}

struct NBlockCase {
    HeronCanvas::TouchType released; // the kind lifted first
    uint64_t after; // milliseconds later a mouse presses
    bool reaches;
};

class HeronCanvasMouseBlock : public ::testing::TestWithParam<NBlockCase> {};

// Press and release happen at the same clock reading, and only then does the clock move on. A gap
// of 499 ms still drops the mouse press, 500 ms lets it through. The first pointer is already
// gone, so a touch count of 0 means that the mouse itself was refused.
TEST_P(HeronCanvasMouseBlock, AMousePressWithin500MsOfAFingerOrPenReleaseIsDropped)
{
    const NBlockCase k = GetParam();
    NCanvasFixture f;
    f.c->OnTouchPress(50, 50, 1, 7, k.released);
    f.c->OnTouchRelease(50, 50, 0, 7, k.released);
    f.now += k.after;
    f.c->OnTouchPress(60, 60, 1, -1, HeronCanvas::TouchMouse);
    EXPECT_EQ(f.c->GetTouchCount(), k.reaches ? 1 : 0);
    EXPECT_EQ(f.c->MouseDownCount(), k.reaches ? 1 : 0);
    EXPECT_EQ(f.c->MouseDown(), k.reaches);
}

INSTANTIATE_TEST_SUITE_P(Table, HeronCanvasMouseBlock,
                         ::testing::Values(NBlockCase{HeronCanvas::TouchFinger, 499, false},
                                           NBlockCase{HeronCanvas::TouchFinger, 500, true},
                                           NBlockCase{HeronCanvas::TouchStylus, 0, false},
                                           NBlockCase{HeronCanvas::TouchStylus, 499, false},
                                           NBlockCase{HeronCanvas::TouchStylus, 500, true},
                                           NBlockCase{HeronCanvas::TouchStylusSecondary, 499, false}));

// Nothing has been released yet at clock 3. If the time of the last release simply began at 0, it
// would look 3 ms old and the press would be dropped.
TEST(HeronCanvasPointers, AMousePressRightAfterTheClockStartsIsNotBlocked)
{
    NCanvasFixture f;
    f.now = 3;
    f.c->OnTouchPress(60, 60, 1, -1, HeronCanvas::TouchMouse);
    EXPECT_EQ(f.c->MouseDownCount(), 1);
}

TEST(HeronCanvasPointers, PressesWhileAFingerOrPenIsDownAreDroppedAndOnlyMiceCounted)
{
    NCanvasFixture f;
    // With this setting a lone finger presses like a mouse button, which is why the count below is
    // already 1 before any mouse arrives.
    f.m.SetSingleTouchPaint(true);
    f.c->OnTouchPress(10, 10, 1, 1, HeronCanvas::TouchFinger);
    EXPECT_EQ(f.c->MouseDownCount(), 1);
    EXPECT_EQ(f.c->OnTouchPress(20, 20, 1, -1, HeronCanvas::TouchMouse), 0);
    EXPECT_EQ(f.c->IgnoreMouseCount(), 1);
    f.c->OnTouchPress(20, 20, 1, 5, HeronCanvas::TouchStylus);
    EXPECT_EQ(f.c->IgnoreMouseCount(), 1);
    EXPECT_EQ(f.c->GetTouchCount(), 1);

    // With the pen down first, the later finger does not become a second pointer, so no pinch can
    // start. The mouse press is dropped as well, but unlike the one under a finger it leaves the
    // ignore counter at 0.
    NCanvasFixture g;
    g.c->OnTouchPress(10, 10, 1, 5, HeronCanvas::TouchStylus);
    g.c->OnTouchPress(20, 20, 1, 1, HeronCanvas::TouchFinger);
    g.c->OnTouchPress(20, 20, 1, -1, HeronCanvas::TouchMouse);
    EXPECT_EQ(g.c->GetTouchCount(), 1);
    EXPECT_EQ(g.c->IgnoreMouseCount(), 0);
}

// The finger is still kept as a touch, so a second one can turn it into a pinch, but it makes no
// button press. Its moves only carry the event's mouse position along.
TEST(HeronCanvasPointers, AFingerWithoutSingleTouchPaintOnlyMovesTheHover)
{
    NCanvasFixture f;
    EXPECT_EQ(f.c->GetButtonType(1), 0);
    f.c->OnTouchPress(10, 10, 1, 1, HeronCanvas::TouchFinger);
    EXPECT_EQ(f.c->MouseDownCount(), 0);
    EXPECT_FALSE(f.c->MouseDown());
    EXPECT_EQ(f.c->GetTouchCount(), 1);
    f.c->OnTouchMove(33, 44, 1, 1, HeronCanvas::TouchFinger);
    EXPECT_EQ(f.c->Event()->Mouse()->ClientX(), 33);
    EXPECT_FALSE(f.c->MouseDown());
    f.m.SetSingleTouchPaint(true);
    // The setting alone decides here: the answer is 1 even for an argument that no press in this
    // test used.
    EXPECT_EQ(f.c->GetButtonType(99), 1);
}

TEST(HeronCanvasPointers, AFingerPressDuringAStrokeCancelsItsDrag)
{
    NCanvasFixture f;
    f.c->OnTouchPress(10, 10, 1, -1, HeronCanvas::TouchMouse);
    ASSERT_TRUE(f.c->MouseDown());
    // The stroke is opened by hand, so the cancel does not depend on the brush having drawn
    // anything.
    f.c->Event()->Brush()->SetStrokeActive(true);
    f.c->OnTouchPress(50, 50, 1, 1, HeronCanvas::TouchFinger);
    EXPECT_EQ(f.c->BrushCancelCount(), 1);
    EXPECT_FALSE(f.c->MouseDown());
    EXPECT_FALSE(f.c->Brushing());
    // The mouse pointer is not forgotten with its drag: together with the finger it makes two
    // pointers.
    EXPECT_TRUE(f.c->MultiPointer());
}

// The window lost or regained the keyboard while the pen drew: the pointer is
// forgotten and its release comes to nothing, so the stroke must end there. Left
// open, the next press would go on with it: a line from where it stopped to the new
// press, in the same undo step.
struct NForgetCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table must not capture anything; they get
    // the fixture as their argument.
    void (*forget)(NCanvasFixture&);
};

class HeronCanvasForgetMidStroke : public ::testing::TestWithParam<NForgetCase> {};

// Draws one whole stroke for a baseline, leaves a second one open, makes the canvas forget the
// pointer, then draws a third. Undo counts show where one stroke ends and the next begins, and the
// layer's alpha shows that no line joins them.
TEST_P(HeronCanvasForgetMidStroke, TheOpenStrokeEndsAndTheNextPressStartsAnew)
{
    const NForgetCase k = GetParam();
    NCanvasFixture f;
    f.m.Tool()->SetBrushPen();
    // A horizontal mouse stroke from x = 100 to 200 in steps of 10. Without the release it stays
    // open, as the forget cases need it.
    auto stroke = [&](double y, bool release) {
        f.c->OnTouchPress(100, y, 1, -1, HeronCanvas::TouchMouse);
        for (int x = 110; x <= 200; x += 10) f.c->OnTouchMove(x, y, 1, -1, HeronCanvas::TouchMouse);
        if (release) f.c->OnTouchRelease(200, y, 0, -1, HeronCanvas::TouchMouse);
    };
    // The brush handler takes its button from a first click.
    stroke(20, true);
    const int steps = f.c->Data()->Undo()->Count();

    stroke(100, false);
    ASSERT_TRUE(f.c->Brushing()) << k.what;
    k.forget(f);
    EXPECT_FALSE(f.c->MouseDown()) << k.what;
    EXPECT_FALSE(f.c->Brushing()) << k.what;
    // The late release of the forgotten pointer. The count is read after it, so the single new
    // step covers both the forced end and this release, which must not add a second one.
    f.c->OnTouchRelease(200, 100, 0, -1, HeronCanvas::TouchMouse);
    EXPECT_EQ(f.c->Data()->Undo()->Count(), steps + 1) << k.what;

    stroke(250, true);
    EXPECT_EQ(f.c->Data()->Undo()->Count(), steps + 2) << k.what;
    // Both strokes drew; the way from (200, 100) to (100, 250) stayed empty.
    const CVazavLayer& layer = *f.c->Core()->ActiveLayer();
    // Takes window coordinates, maps them to the canvas and keeps the top byte of the pixel, its
    // alpha. The default view need not show the canvas at zoom 1, so the mapping cannot be left
    // out.
    auto alphaAt = [&](double cx, double cy) {
        double ix = 0, iy = 0;
        f.c->ClientToImage(cx, cy, &ix, &iy);
        return layer.Img32().PixelGetAverage(int(ix), int(iy), 0).argb >> 24;
    };
    EXPECT_GT(alphaAt(150, 100), 0u) << k.what;
    EXPECT_GT(alphaAt(150, 250), 0u) << k.what;
    // (150, 175) is the midpoint between (200, 100), where the open stroke stopped, and (100,
    // 250), where the next began. A joined stroke would have left ink there.
    EXPECT_EQ(alphaAt(150, 175), 0u) << k.what;
}

INSTANTIATE_TEST_SUITE_P(Table, HeronCanvasForgetMidStroke,
                         ::testing::Values(NForgetCase{"deactivated",
                                                       [](NCanvasFixture& f) { f.c->OnDeactivate(); }},
                                           NForgetCase{"activated with the pen near", [](NCanvasFixture& f) {
                                                           // The flag must be set before OnActivate, as this
                                                           // case is about an activation that finds the pen
                                                           // already near.
                                                           f.m.Tablet()->proximity = true;
                                                           f.c->OnActivate();
                                                       }}));

// The ratio of the distances, 200 / 100 = 2, is what GetPinchZoomRot reports: a factor and not the
// final zoom. The commit multiplies it into the view, 0.5 * 2 = 1.
TEST(HeronCanvasPinch, FingersGoingFrom100To200ApartTurnZoomHalfIntoOne)
{
    NCanvasFixture f;
    f.info().SetZoom(0.5);
    f.Pinch(150, 150, 250, 150, 100, 150, 300, 150);
    double zoom, rot;
    f.c->GetPinchZoomRot(&zoom, &rot);
    EXPECT_DOUBLE_EQ(zoom, 2.0);
    EXPECT_TRUE(f.c->PinchActive());
    // The pending pinch does not touch the view.
    EXPECT_DOUBLE_EQ(f.info().Zoom(), 0.5);
    // The canvas point under the first centre comes under the current one.
    double ix, iy;
    // Read while the view still has its old zoom; after the commit the same canvas point is mapped
    // back to the window and must land where it was.
    f.c->View()->ClientToImage(200, 150, ix, iy);
    // One release is enough to commit, because a single finger no longer makes a pinch.
    f.c->OnTouchRelease(300, 150, 0, 2, HeronCanvas::TouchFinger);
    EXPECT_FALSE(f.c->PinchActive());
    EXPECT_DOUBLE_EQ(f.info().Zoom(), 1.0);
    double cx, cy;
    f.c->View()->ImageToClient(ix, iy, cx, cy);
    EXPECT_NEAR(cx, 200, 1.0);
    EXPECT_NEAR(cy, 150, 1.0);
    // The finger left behind stays, now a single pointer.
    EXPECT_EQ(f.c->GetTouchCount(), 1);
}

struct NSnapCase {
    double turn; // degrees the fingers turn
    bool rotate, snap, mirror;
    // A size without direction: the check takes the absolute value, so a turn of -4 is listed as
    // 4.
    double committed; // degrees of turn the view takes
};

class HeronCanvasSnap : public ::testing::TestWithParam<NSnapCase> {};

// The snap belongs to the commit alone. With snapping on and a turn of 2 degrees, the pending
// pinch and the view cache still report 2, and only after Lift does the view stand at 0. At 4
// degrees nothing snaps, and with rotation switched off even 30 degrees give no turn.
TEST_P(HeronCanvasSnap, ACommittedTurnWithin3DegreesOfZeroSnaps)
{
    const NSnapCase k = GetParam();
    NCanvasFixture f;
    f.m.SetMultiTouchRotate(k.rotate);
    f.m.System()->SetRotateSnap(k.snap);
    f.info().SetUseMirror(k.mirror);
    f.Turn(k.turn);
    double zoom, rot;
    f.c->GetPinchZoomRot(&zoom, &rot);
    // The preview shows the turn as it is: the view turns against the fingers'
    // angle, the other way round on a mirrored view.
    const double preview = k.rotate ? (k.mirror ? Rad(k.turn) : -Rad(k.turn)) : 0.0;
    // Folded because a rotation may be given a whole turn away from the expected value: 358
    // degrees and -2 degrees are the same view.
    EXPECT_NEAR(Folded(rot), preview, 1e-9);
    EXPECT_NEAR(Folded(f.c->GetViewCacheRot()), preview, 1e-9);
    EXPECT_NEAR(zoom, 1.0, 1e-9);
    f.Lift();
    EXPECT_NEAR(std::fabs(Folded(f.info().Rot())), Rad(k.committed), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Table, HeronCanvasSnap,
                         ::testing::Values(NSnapCase{2, true, true, false, 0}, NSnapCase{-2, true, true, false, 0},
                                           NSnapCase{4, true, true, false, 4}, NSnapCase{-4, true, true, false, 4},
                                           NSnapCase{2.9, true, true, false, 0}, NSnapCase{2, true, false, false, 2},
                                           NSnapCase{30, false, true, false, 0}, NSnapCase{4, true, true, true, 4},
                                           NSnapCase{2, true, true, true, 0}));

// The angle is brought into 0 to 360 degrees before it is compared, so both ends of the range
// snap: -1 becomes 359 and then 0, 361 becomes 1 and then 0, 358 goes straight to 0. Angles away
// from zero are only folded, as -90 to 270 and 725 to 5.
TEST(HeronCanvasPinch, SnapRotFoldsIntoOneTurnFirst)
{
    NCanvasFixture f;
    struct {
        double in, out;
    } cases[] = {{-Rad(1), 0}, {Rad(361), 0}, {-Rad(90), Rad(270)}, {Rad(725), Rad(5)}, {Rad(358), 0}};
    for (const auto& k : cases) {
        double r = k.in;
        f.c->SnapRot(r);
        EXPECT_NEAR(r, k.out, 1e-9) << k.in;
    }
}

// What counts is how many fingers remain, not which one leaves. Lifting the third leaves two and
// the pinch stays pending. With three down again, lifting finger 2 leaves 1 and 3, still a pinch;
// only lifting 3 as well leaves one finger and commits.
TEST(HeronCanvasPinch, ThreeFingersKeepThePinchPendingUntilTwoAreLifted)
{
    NCanvasFixture f;
    f.info().SetZoom(0.5);
    f.Pinch(150, 150, 250, 150, 100, 150, 300, 150);
    f.c->OnTouchPress(10, 10, 1, 3, HeronCanvas::TouchFinger);
    f.c->OnTouchRelease(10, 10, 0, 3, HeronCanvas::TouchFinger);
    EXPECT_TRUE(f.c->PinchActive());
    EXPECT_DOUBLE_EQ(f.info().Zoom(), 0.5);
    f.c->OnTouchPress(10, 10, 1, 3, HeronCanvas::TouchFinger);
    f.c->OnTouchRelease(300, 150, 0, 2, HeronCanvas::TouchFinger);
    EXPECT_TRUE(f.c->PinchActive());
    f.c->OnTouchRelease(10, 10, 0, 3, HeronCanvas::TouchFinger);
    EXPECT_FALSE(f.c->PinchActive());
    EXPECT_NE(f.info().Zoom(), 0.5);
}

struct NWheelCase {
    int deltas[3];
    int steps; // + out, - in
};

class HeronCanvasWheel : public ::testing::TestWithParam<NWheelCase> {};

// Small deltas add up over calls until they reach 120. A call that makes a step throws the
// remainder away, however large it is.
TEST_P(HeronCanvasWheel, OneCallMakesAtMostOneStepAndDropsTheRest)
{
    const NWheelCase k = GetParam();
    NCanvasFixture f;
    f.info().SetZoom(1.0);
    // The expected zoom comes from a copy of the same view taken through ZoomIn and ZoomOut, so
    // the test holds whatever the size of a step is.
    CVazavViewInfo expected(f.c->View());
    expected.Copy(&f.info());
    for (int s = 0; s < std::abs(k.steps); ++s) k.steps > 0 ? expected.ZoomOut() : expected.ZoomIn();
    for (int d : k.deltas)
        if (d) f.c->OnMouseWheel(200, 150, d);
    EXPECT_DOUBLE_EQ(f.info().Zoom(), expected.Zoom());
}

// In {360, 60, 60} the first call steps once and drops the other 240, then 60 + 60 makes the
// second step. In {-360, -119} the second call starts from zero again and falls one short. 100 and
// -100 cancel out.
INSTANTIATE_TEST_SUITE_P(Table, HeronCanvasWheel,
                         ::testing::Values(NWheelCase{{360, 0, 0}, 1}, NWheelCase{{60, 60, 0}, 1},
                                           NWheelCase{{60, 0, 0}, 0}, NWheelCase{{-120, 0, 0}, -1},
                                           NWheelCase{{100, -100, 0}, 0}, NWheelCase{{360, 60, 60}, 2},
                                           NWheelCase{{-360, -119, 0}, -1}));

// The first sample only places the pen: its pressure of 0.3 is recorded as 0, and the second
// sample is the first to carry it. A sample with pressure 0 then releases the pen and removes its
// touch.
TEST(HeronCanvasPointers, StylusSamplesPressWithNoPressureThenMoveAndRelease)
{
    NCanvasFixture f;
    // Starts as true so that the first check proves the call writes the flag.
    bool released = true;
    f.c->OnStylus(30, 30, 0.3, 9, HeronCanvas::TouchStylus, &released);
    EXPECT_FALSE(released);
    ASSERT_NE(f.c->FindTouch(9), nullptr);
    EXPECT_EQ(f.c->FindTouch(9)->pressure, 0.0);
    EXPECT_TRUE(f.c->PenHovering());
    f.c->OnStylus(31, 30, 0.3, 9, HeronCanvas::TouchStylus, &released);
    EXPECT_EQ(f.c->FindTouch(9)->pressure, 0.3);
    f.c->OnStylus(31, 30, 0, 9, HeronCanvas::TouchStylus, &released);
    EXPECT_TRUE(released);
    EXPECT_FALSE(f.c->TouchExists(9));
    EXPECT_FALSE(f.c->PenHovering());
}

// State 0 is a press, 1 a move and 2 a release; a pen that stays off the surface also reports 1.
// Each row builds on the one before: NaN after 0.5 counts as no pressure and so releases, while -1
// after that finds nothing touching and is a plain move.
TEST(StylusState, PressureSamplesBecomePressMoveAndRelease)
{
    StylusState s;
    struct {
        double p;
        int state;
        bool touching;
    } steps[] = {{0, 1, false}, {0.2, 0, true}, {0.5, 1, true}, {std::nan(""), 2, false}, {-1, 1, false}, {0.1, 0, true}, {0, 2, false}};
    for (const auto& k : steps) {
        s.SetPressure(k.p);
        EXPECT_EQ(s.State(), k.state) << k.p;
        EXPECT_EQ(s.Touching(), k.touching) << k.p;
    }
}

TEST(HeronCanvasLayers, AReceivedImageReplacesAnotherLayersPixelsAndMarksItEdited)
{
    NCanvasFixture f(64, 48);
    CVazavEngine& e = *f.c->Core();
    int index = -1;
    CVazavLayer* other = e.AppendLayer(&index);
    other->Initialize(Layer32Bpp, 64, 48, &e);
    other->SetID(42);
    other->Img32().Fill(MakeBpp32(0xff0000ffu));
    e.SetActive(0);
    // Saving and clearing the layer's mark come after the setup, so that the edit marks checked
    // below stem from the received image and not from preparing the layers.
    e.Save();
    other->SetEdited(false);

    CImage32 image;
    ASSERT_TRUE(image.Resize(4, 3));
    image.Fill(MakeBpp32(0x00000000u));
    image.PixelSet(1, 1, MakeBpp32(0x80402010u));
    // Placed at (62, 10), the 4 x 3 image would cover x 62 to 65, but the layer ends at 63, so two
    // columns are cut off. Its one coloured pixel (1, 1) lands on (63, 11).
    EXPECT_TRUE(f.c->OnReceiveLayer(42, image, 62, 10));
    EXPECT_TRUE(other->IsEdited());
    EXPECT_TRUE(e.IsEdit());
    // Copied as it is, transparent pixels included, and cut at the layer's edge.
    EXPECT_EQ(other->Img32().PixelGetAverage(62, 10, 0).argb, 0u);
    EXPECT_EQ(other->Img32().PixelGetAverage(63, 11, 0).argb, 0x80402010u);
    // One pixel to the left of the image and one row below it: the old blue must survive right up
    // to the edge.
    EXPECT_EQ(other->Img32().PixelGetAverage(61, 10, 0).argb, 0xff0000ffu);
    EXPECT_EQ(other->Img32().PixelGetAverage(62, 13, 0).argb, 0xff0000ffu);

    // Refused in both cases: layer 0 is the active one, and no layer has the id 777.
    EXPECT_FALSE(f.c->OnReceiveLayer(e.LayerAt(0)->ID(), image, 0, 0));
    EXPECT_FALSE(f.c->OnReceiveLayer(777, image, 0, 0));
}

// UpdateDirty is a static setting shared by the whole process. TearDown also runs after a fatal
// assertion, so a failing test cannot leave it changed for the tests that follow.
class HeronCanvasRepaint : public ::testing::Test {
protected:
    void SetUp() override { m_saved = CVazav::UpdateDirty(); }
    void TearDown() override { CVazav::SetUpdateDirty(m_saved); }
    bool m_saved = false;
};

TEST_F(HeronCanvasRepaint, AStrokeRepaintsLargeRegionsWholeAndSmallOnesByTheirRectangles)
{
    NCanvasFixture f(2000, 2000);
    CImageView display;
    ASSERT_TRUE(display.Resize(1200, 1200));
    CImageView other;
    ASSERT_TRUE(other.Resize(1200, 1200));
    CVazav::SetUpdateDirty(true);
    f.c->Event()->Brush()->SetStrokeActive(true);
    {
        // The dirty regions are guarded by the view's lock. The inner block lets it go before the
        // canvas is asked for its rectangles, because a std::mutex must not be locked twice by one
        // thread.
        std::lock_guard<std::mutex> lock(*f.c->View()->DirtyLock());
        f.c->View()->Dirty()->Clear();
        // 600 x 500 in one region; two 100 x 100 patches 200 apart in another.
        f.c->View()->Dirty()->Push(&display, 0, 0, 600, 500);
        f.c->View()->Dirty()->Push(&other, 0, 0, 100, 100);
        f.c->View()->Dirty()->Push(&other, 200, 200, 100, 100);
    }
    const std::vector<NRECT> rects = f.c->TakeRepaintRects();
    // The large region as its tile bound; the patches as exact pieces, no more.
    ASSERT_GE(rects.size(), 3u);
    EXPECT_EQ(rects[0].x, 0);
    EXPECT_GE(rects[0].width, 600);
    EXPECT_GE(rects[0].height, 500);
    // Every piece has to lie inside one of the patches and the areas have to sum to 2 * 100 * 100
    // = 20000, so a rectangle that also spans the gap between them fails.
    int area = 0;
    for (size_t i = 1; i < rects.size(); ++i) {
        const NRECT& r = rects[i];
        area += r.width * r.height;
        const bool inFirst = r.x + r.width <= 100 && r.y + r.height <= 100;
        const bool inSecond = r.x >= 200 && r.y >= 200 && r.x + r.width <= 300 && r.y + r.height <= 300;
        EXPECT_TRUE(inFirst || inSecond) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
    EXPECT_EQ(area, 20000);
    // Taking the rectangles has emptied the dirty regions. A null rectangle is allowed when only
    // the answer is wanted.
    EXPECT_FALSE(f.c->NeedRepaint(nullptr));

    // Without a stroke: one bounding rectangle.
    f.c->Event()->Brush()->SetStrokeActive(false);
    {
        std::lock_guard<std::mutex> lock(*f.c->View()->DirtyLock());
        f.c->View()->Dirty()->Push(&other, 0, 0, 100, 100);
        f.c->View()->Dirty()->Push(&other, 200, 200, 100, 100);
    }
    NRECT bound;
    // Asking does not use the regions up: the same bound, reaching from 0 to 200 + 100 = 300, is
    // still there for TakeRepaintRects afterwards.
    EXPECT_TRUE(f.c->NeedRepaint(&bound));
    EXPECT_EQ(bound.width, 300);
    const std::vector<NRECT> one = f.c->TakeRepaintRects();
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].x, 0);
    EXPECT_EQ(one[0].width, 300);
    EXPECT_EQ(one[0].height, 300);

    // Nothing left: nothing to repaint, the rectangle untouched.
    NRECT untouched(1, 2, 3, 4);
    EXPECT_FALSE(f.c->NeedRepaint(&untouched, true));
    EXPECT_EQ(untouched.width, 3);
    EXPECT_FALSE(f.c->QtCheckRepaint(nullptr));
}

TEST(HeronCanvasAnts, NoAntsDuringAStrokeOrAPinch)
{
    NCanvasFixture f;
    // The counter is static and shared by all canvases in the process, so only its change is
    // compared.
    const int before = HeronCanvas::AntsCount();
    f.c->Event()->Brush()->SetStrokeActive(true);
    EXPECT_FALSE(f.c->OnAnts());
    f.c->Event()->Brush()->SetStrokeActive(false);
    f.c->OnTouchPress(10, 10, 1, 1, HeronCanvas::TouchFinger);
    f.c->OnTouchPress(90, 10, 1, 2, HeronCanvas::TouchFinger);
    EXPECT_FALSE(f.c->OnAnts());
    EXPECT_EQ(HeronCanvas::AntsCount(), before);
    f.Lift();
    // The answer is not checked, only that the call got past the gate and was counted.
    f.c->OnAnts();
    EXPECT_EQ(HeronCanvas::AntsCount(), before + 1);
}

struct NCacheCase {
    int cw, ch;
    double scale;
    int w, h;
};

class HeronCanvasViewCache : public ::testing::TestWithParam<NCacheCase> {};

// The scale is halved until both sides fit into 1024: 5000 needs 1/8, giving 625, since 1/4 would
// still be 1250. 2048 fits exactly at 1/2, and 800 x 600 stays at 1, as a smaller canvas is not
// enlarged.
TEST_P(HeronCanvasViewCache, TheCanvasFitsAtTheLargestPowerOfTwoScale)
{
    const NCacheCase k = GetParam();
    NCanvasFixture f(k.cw, k.ch);
    const CImage32& cache = f.c->GetViewCache(1024, 1024, true, false);
    EXPECT_EQ(f.c->GetViewCacheScale(), k.scale);
    EXPECT_EQ(cache.Width(), k.w);
    EXPECT_EQ(cache.Height(), k.h);
    // Reused without an edit, whatever size is asked; an edit renders again.
    f.c->GetViewCache(300, 300, true, true);
    EXPECT_EQ(f.c->ViewCacheRenders(), 1);
    EXPECT_EQ(f.c->GetViewCache().Width(), k.w);
    f.c->Core()->PushEditID();
    f.c->GetViewCache(1024, 1024, true, true);
    EXPECT_EQ(f.c->ViewCacheRenders(), 2);
}

// A mouse drag with the move tool at zoom 1 leaves the layer move pending; ending
// the floating edits commits it as one step, and a liquify only when asked.
struct NFloatingFixture : NCanvasFixture {
    const TBpp32 ink = MakeBpp32(0xFF204080u);
    CVazavLayer* layer = nullptr;

    NFloatingFixture() : NCanvasFixture(256, 256)
    {
        // Zoom 1 without rotation makes a distance dragged in the window the same distance on the
        // canvas.
        info().SetZoom(1.0);
        info().SetRot(0.0);
        info().SetView(0, 0);
        layer = c->Core()->ActiveLayer();
        // Writes the ink straight into the layer's first tile, so the layer's bounds and the
        // engine's copy are brought up to date afterwards by hand.
        layer->Img32().SetTileColor(0, 0, ink);
        layer->UpdateBoundRect();
        c->Core()->UpdateCopy();
    }
    void Drag(double x0, double y0, double x1, double y1)
    {
        // Ten equal moves between press and release, so the tool sees a drag and not one jump.
        c->OnTouchPress(x0, y0, 1, -1, HeronCanvas::TouchMouse);
        for (int i = 1; i <= 10; ++i)
            c->OnTouchMove(x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10, 1, -1, HeronCanvas::TouchMouse);
        c->OnTouchRelease(x1, y1, 1, -1, HeronCanvas::TouchMouse);
    }
    // A liquify stroke across the ink, left pending.
    void LiquifyDrag()
    {
        m.Tool()->SetBrushLiquify();
        m.Control()->SetBrushInfo(&m.Control()->LiquifyInfo());
        Drag(40, 60, 110, 60);
    }
    bool Inked(int x, int y) const { return layer->Img32().PixelGetAverage(x, y, 0).argb == ink.argb; }
};

TEST(HeronCanvasFloating, EndFloatingCommitsAPendingLayerMoveAsOneStep)
{
    NFloatingFixture f;
    f.m.Tool()->SetMove();
    f.m.Control()->pointer.moveOption = false;
    f.Drag(60, 60, 80, 70);
    ASSERT_TRUE(f.c->Event()->LayerMoveFlag());
    // Read before the commit, because EndFloating sets the offset back to zero. A dx of 0 would
    // make the pixel checks below meaningless, hence the fatal check.
    const int dx = f.layer->MovingX_Int(), dy = f.layer->MovingY_Int();
    ASSERT_NE(dx, 0);
    EXPECT_EQ(f.c->Data()->Undo()->Count(), 0);
    // Refused while the brush thread holds the canvas.
    f.c->ThreadBusy() = true;
    // A refusal returns 0 and leaves the move pending, so the same call can succeed once the
    // thread is done.
    EXPECT_EQ(f.c->EndFloating(), 0);
    EXPECT_TRUE(f.c->Event()->LayerMoveFlag());
    f.c->ThreadBusy() = false;
    f.c->EndFloating();
    EXPECT_FALSE(f.c->Event()->LayerMoveFlag());
    EXPECT_EQ(f.c->Data()->Undo()->Count(), 1);
    EXPECT_EQ(f.layer->MovingX(), 0.0);
    // The 128-pixel ink square now starts at (dx, dy).
    EXPECT_TRUE(f.Inked(dx + 127, dy + 127));
    EXPECT_FALSE(f.Inked(dx - 1, dy + 10));
    f.c->OnUndo();
    EXPECT_TRUE(f.Inked(0, 0));
    // Beyond the old square, which ends at x = 127, so ink here would mean that the undo left part
    // of the moved picture behind.
    EXPECT_FALSE(f.Inked(127 + dx, 10));
}

TEST(HeronCanvasFloating, APendingLiquifyEndsOnlyWhenAsked)
{
    NFloatingFixture f;
    f.LiquifyDrag();
    const int steps = f.c->Data()->Undo()->Count();
    ASSERT_TRUE(f.c->Core()->Liquify().HasContent());
    // With false the pending liquify is left out: no step is added and its content stays.
    f.c->EndFloating(false);
    EXPECT_EQ(f.c->Data()->Undo()->Count(), steps);
    // Before an edit the liquify tool keeps its pending work.
    f.c->Core()->Liquify().SetPending(true);
    f.c->EndLiquifyBeforeEdit();
    EXPECT_EQ(f.c->Data()->Undo()->Count(), steps);
    EXPECT_TRUE(f.c->Core()->Liquify().Pending());
    // Another tool: the pending liquify becomes one "Liquify Done" step.
    f.m.Tool()->SetBrushPen();
    f.c->EndLiquifyBeforeEdit();
    EXPECT_FALSE(f.c->Core()->Liquify().Pending());
    ASSERT_EQ(f.c->Data()->Undo()->Count(), steps + 1);
    EXPECT_EQ(f.c->Data()->Undo()->NextUndo()->m_name, "Liquify Done");
}

// The counterpart of EndFloating(false) above: without an argument the liquify is ended too, as
// one step.
TEST(HeronCanvasFloating, EndFloatingEndsAPendingLiquify)
{
    NFloatingFixture f;
    f.LiquifyDrag();
    const int steps = f.c->Data()->Undo()->Count();
    f.c->EndFloating();
    ASSERT_EQ(f.c->Data()->Undo()->Count(), steps + 1);
    EXPECT_EQ(f.c->Data()->Undo()->NextUndo()->m_name, "Liquify Done");
}

INSTANTIATE_TEST_SUITE_P(Table, HeronCanvasViewCache,
                         ::testing::Values(NCacheCase{5000, 3000, 0.125, 625, 375}, NCacheCase{800, 600, 1.0, 800, 600},
                                           NCacheCase{2048, 1024, 0.5, 1024, 512}));

// Freeing memory after a failed save drops only what the display rebuilds: the step
// just made still undoes, and the view cache renders again on the next request.
TEST(HeronCanvasFloating, HeapSecureKeepsTheUndoStepsAndRefusesWhileTheThreadWorks)
{
    NFloatingFixture f;
    f.m.Tool()->SetMove();
    f.m.Control()->pointer.moveOption = false;
    f.Drag(60, 60, 80, 70);
    f.c->EndFloating();
    ASSERT_EQ(f.c->Data()->Undo()->Count(), 1);
    // Fills the cache first, so that there is something for HeapSecure to drop.
    f.c->GetViewCache(64, 64, false);
    ASSERT_GT(f.c->GetViewCache().Width(), 0);

    f.c->ThreadBusy() = true;
    // A refusal must leave the cache alone, as the working thread may still be using the canvas.
    EXPECT_FALSE(f.c->HeapSecure());
    EXPECT_GT(f.c->GetViewCache().Width(), 0);
    f.c->ThreadBusy() = false;

    EXPECT_TRUE(f.c->HeapSecure());
    // At most 1 and not exactly 0: an emptied cache may keep a one-pixel image.
    EXPECT_LE(f.c->GetViewCache().Width(), 1);
    EXPECT_EQ(f.c->Data()->Undo()->Count(), 1);
    ASSERT_TRUE(f.c->CanUndo());
    // The undo has to bring back real pixels, so a step whose count survived but whose stored
    // picture was freed would fail here.
    f.c->OnUndo();
    EXPECT_TRUE(f.Inked(0, 0));
    EXPECT_GT(f.c->GetViewCache(64, 64, false).Width(), 0);
}

} // namespace
} // namespace zelk::heron_canvas_test
