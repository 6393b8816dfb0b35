// The edit context's answers about the canvas, layer picking, the pen-layer timer,
// stylus samples and view commands.
#include "tests/_vazav/event/event_test_util.h"

#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/layer/layer_pen.h"
#include "tests/_vazav/document/document_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <string>

using namespace zelk;
using namespace zelk::test;

namespace {
// Drives the edit context on small canvases and checks its answers, its returned update flags and
// the state it leaves behind. Most tests walk a table and build a fresh canvas per row, so no row
// depends on the one before unless its comment says so. The pen-layer tests replay stored strokes
// through the timer, with a replaced tick source where the redraw must spread over several ticks.
// The stylus tests feed samples in and read the resulting points back from the view's input
// stroke. The last group changes rotation and zoom and reads the view geometry, with this constant
// converting between degrees and radians.
constexpr double PI_ = 3.141592653589793;
} // namespace

// ---- Editable and Selectable ----

TEST(EditContext, EditableAndSelectableOverModesButtonsAndLayers)
{
    // Editable concerns painting on the active layer, selectable changing the selection. A hidden
    // or locked layer blocks only the first, and the selection pen lifts that block because it
    // does not paint the layer. Any mode other than 0 and the middle button refuse both, whatever
    // the other switches say.
    struct Case {
        const char* what;
        int mode;
        bool hidden, locked, selectPen, rightSpoit;
        int button; // 0: none held
        bool points;
        bool editable, selectable;
    };
    const Case cases[] = {
        {"edit mode", 0, false, false, false, false, 0, false, true, true},
        {"filter preview", 1, false, false, false, false, 0, false, false, false},
        {"view mode", 2, false, false, false, false, 0, false, false, false},
        {"wait mode", 3, false, false, false, false, 0, false, false, false},
        {"hidden layer", 0, true, false, false, false, 0, false, false, true},
        {"locked layer", 0, false, true, false, false, 0, false, false, true},
        {"selection pen on a hidden layer", 0, true, false, true, false, 0, false, true, true},
        {"selection pen on a locked layer", 0, false, true, true, false, 0, false, true, true},
        {"selection pen in filter preview", 1, true, false, true, false, 0, false, false, false},
        {"middle button", 0, false, false, false, false, 4, false, false, false},
        {"middle button with the selection pen", 0, false, false, true, false, 4, false, false, false},
        {"right button, eyedropper on", 0, false, false, false, true, 2, false, false, false},
        {"right button, eyedropper on, polygon clicked", 0, false, false, false, true, 2, true, true, false},
        {"right button, eyedropper off", 0, false, false, false, false, 2, false, true, true},
        {"primary button, eyedropper on", 0, false, false, false, true, 1, false, true, true},
    };
    for (const Case& k : cases) {
        NCanvas c(64, 48, 200, 150);
        CVazavLayer* layer = c.AddLayer(Layer32Bpp);
        ASSERT_NE(layer, nullptr);
        layer->SetVisible(!k.hidden);
        layer->SetLocked(k.locked);
        c.settings.SetSelectEdit(k.selectPen);
        c.settings.SetRightSpoit(k.rightSpoit);
        if (k.button) c.ev->OnMouseDown(k.button, 10, 10, 1.0);
        // A single clicked point is enough to count as a polygon in progress. It keeps editing
        // open under the right button with the eyedropper on, while selecting stays refused.
        if (k.points) c.ev->PolygonPoints() = {{3, 3}};
        // The mode is set last, after the press and the polygon point are in place.
        c.ev->SetMode(k.mode);
        EXPECT_EQ(c.ev->Editable(), k.editable) << k.what;
        EXPECT_EQ(c.ev->Selectable(), k.selectable) << k.what;
    }
    // Without any layer nothing is editable, but the selection still is.
    NCanvas empty(64, 48, 200, 150);
    EXPECT_FALSE(empty.ev->Editable());
    EXPECT_TRUE(empty.ev->Selectable());
}

// ---- layer picking ----

TEST(EditContext, SetLayerActivePicksTheTopMostPaintedLayerDraftsLast)
{
    NCanvas c(64, 48, 200, 150);
    CVazavLayer* bottom = c.AddLayer(Layer32Bpp);
    CVazavLayer* middle = c.AddLayer(Layer32Bpp);
    CVazavLayer* draft = c.AddLayer(Layer32Bpp);
    draft->SetDraft(true);
    const TBpp32 ink = MakeBpp32(0xff102030u);
    Poke(bottom->Img32(), 5, 5, ink);  // bottom only
    Poke(bottom->Img32(), 10, 10, ink); // bottom and middle, draft above both
    Poke(middle->Img32(), 10, 10, ink);
    Poke(draft->Img32(), 10, 10, ink);
    Poke(draft->Img32(), 20, 20, ink); // draft only
    struct Case {
        int x, y;
        int32_t result;
        int active;
    };
    c.doc.SetActive(0);
    // The rows share one canvas and run in order. A hit returns 0x20202 and a miss returns 0 and
    // keeps the active layer, so the last three rows expect index 0 because the (5, 5) row has
    // just chosen it. At (10, 10) the draft is topmost, yet layer 1 wins; x = 64 is one past the
    // right edge.
    for (const Case& k : {Case{10, 10, 0x20202, 1}, Case{20, 20, 0x20202, 2}, Case{5, 5, 0x20202, 0},
                          Case{30, 30, 0, 0}, Case{-1, 5, 0, 0}, Case{64, 5, 0, 0}}) {
        EXPECT_EQ(c.ev->SetLayerActive(k.x, k.y), k.result) << k.x << "," << k.y;
        EXPECT_EQ(c.doc.ActiveIndex(), k.active) << k.x << "," << k.y;
    }
    // Without a point: the press position, truncated toward zero (with a tool that
    // does not paint at the press).
    c.tool.SetViewMove();
    c.geo().SetZoom(1.0);
    double cx = 0, cy = 0;
    // Turns the image point into the client point that a press takes. Truncated, (20.7, 20.2) is
    // the pixel (20, 20), where only the draft has ink; rounded, x would be 21 and nothing would
    // be found.
    c.view.ImageToClient(20.7, 20.2, cx, cy);
    c.ev->OnMouseDown(1, cx, cy, 1.0);
    EXPECT_EQ(c.ev->SetLayerActive(), 0x20202);
    EXPECT_EQ(c.doc.ActiveIndex(), 2);
}

// ---- the pen-layer timer ----

namespace {

// Kept outside the test because the tick source is a plain function and cannot capture a local.
// Once reset to 0 the readings run 30, 60, 90 and so on.
std::atomic<uint64_t> g_clock{0};
// 30 ms pass at every reading: each tick's budget runs out after a few steps.
uint64_t SteppingClock() { return g_clock.fetch_add(30) + 30; }

// A canvas whose pen layer holds twelve strokes both as pixels and as stored objects, so that the
// objects can be redrawn and compared. Each stroke has its own size, 7 to 18, and its own grey.
struct NPenCanvas : NCanvas {
    NPenCanvas() : NCanvas(256, 192, 200, 150)
    {
        CVazavBrushDraw::InstallDrawService();
        pen = AddLayer(LayerPen);
        CVazavBrush engine;
        engine.SetCanvas(256, 192, 600, 0, 1);
        CImageTile<CImage32> copy;
        copy.Resize(256, 192);
        CVazavBrushDensity density;
        density.ResizeDensity(256, 192);
        // Painted live as the brush tool does, then kept as objects.
        for (int k = 0; k < 12; ++k) {
            CBrushInfo info;
            info.SetType(BrushPen);
            info.SetSize(7 + k, true);
            CBrushStroke stroke;
            stroke.SetInfo(&info);
            // The path runs from x = 10 to 90 and slopes down by 3 per point. The lowest point of
            // the last stroke is 10 + 14 * 11 + 3 * 4 = 176, still inside the height of 192.
            for (int i = 0; i < 5; ++i) stroke.Data().push_back(CStrokePoint(10 + 20 * i, 10 + 14 * k + 3 * i, 1.0));
            CVazavBrushUpdateInfo update(&info);
            // The grey grows by 16 per channel and stroke. At k = 11 it is 0xB0B0B0, so no channel
            // carries into the next or into the opaque alpha.
            update.m_color = MakeBpp32(0xff000000u | (0x101010u * uint32_t(k)));
            // Taken again before each stroke, so the engine works against the layer as it stood
            // before this stroke, with the earlier ones included.
            copy.Copy(pen->Img32());
            engine.Set32(nullptr, &pen->Img32(), &copy, nullptr, &density);
            engine.SetType(BrushPen);
            NRECT rect;
            CDirtyRect dirty(256, 192, 128);
            engine.Update(&stroke, &update, &rect, &dirty);
            // Empties the density buffer that all the strokes share; otherwise the coverage of
            // this stroke would still be there when the next one is painted.
            density.ClearDensity(true, true);
            // Must follow Update, which is given the rectangle and the dirty area by address; they
            // are stored with the stroke here.
            pen->Pen().Add(stroke, engine, update, rect, dirty);
        }
        pen->Pen().SetTileMode(false);
    }
    CVazavLayer* pen = nullptr;
};

} // namespace

TEST(EditContext, OnTimerRunsAPenRedrawToItsEndAndReportsOnce)
{
    NPenCanvas c;
    // The same objects redrawn at once give the expected pixels.
    CImageTile<CImage32> want, scratch;
    c.pen->Pen().DrawOnce(c.pen->Img32(), scratch, 600);
    want.Copy(c.pen->Img32());
    // Guards the comparison at the end: if the reference were blank, a timer that drew nothing
    // would match it.
    ASSERT_FALSE(want.ColoredRect().IsNull());
    // The reference was drawn into the layer itself, so the layer is wiped; whatever appears later
    // was put there by the timer.
    c.pen->Img32().Clear();

    g_clock = 0;
    NSetTickSource(&SteppingClock);
    c.pen->OnUpdatePen();
    ASSERT_TRUE(c.pen->Pen().Drawing());
    int ticks = 0, reports = 0, redraws = 0;
    // The tick limit turns a redraw that never finishes into a failed check instead of an endless
    // loop.
    while (c.pen->Pen().Drawing() && ticks < 10000) {
        // Both outputs start at the opposite of what is expected, so a call that fails to write
        // them is noticed.
        bool longHold = true, redrawn = false;
        const int32_t result = c.ev->OnTimer(longHold, redrawn);
        EXPECT_FALSE(longHold);
        // Adds 1 for a tick that returns both redraw flags, together 0x820. The other ticks must
        // return 0, and the total must be exactly one.
        reports += result == (update::LAYER_R | update::NAVI_R);
        EXPECT_TRUE(result == 0 || result == 0x820) << std::hex << result;
        redraws += redrawn;
        ++ticks;
    }
    // The stepping clock is removed before the remaining checks, so it does not stay installed for
    // later tests.
    NSetTickSource(nullptr);
    // More than one tick shows that the work really was split up; a redraw done in one go would
    // not exercise resuming.
    EXPECT_GT(ticks, 1);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(redraws, ticks);
    int mismatches = 0;
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x)
            mismatches += c.pen->Img32().PixelGetAverage(x, y, 0).argb != want.PixelGetAverage(x, y, 0).argb;
    EXPECT_EQ(mismatches, 0);

    // Nothing drawing: no redraw, nothing reported.
    bool longHold = true, redrawn = true;
    EXPECT_EQ(c.ev->OnTimer(longHold, redrawn), 0);
    EXPECT_FALSE(longHold);
    EXPECT_FALSE(redrawn);
}

TEST(EditContext, OnTimerInWaitModeOrWhileTheBrushThreadDrawsTouchesNothing)
{
    NPenCanvas c;
    c.pen->OnUpdatePen();
    ASSERT_TRUE(c.pen->Pen().Drawing());
    std::atomic<bool> busy{false};
    c.ev->SetBrushThreadBusy(&busy);
    // Round 0 is wait mode with an idle brush thread, round 1 is edit mode with a busy one, so
    // each reason to refuse is tried by itself.
    for (int refusal = 0; refusal < 2; ++refusal) {
        c.ev->SetMode(refusal == 0 ? CVazavEvent::ModeWait_ : CVazavEvent::ModeEdit_);
        busy = refusal == 1;
        // Unlike the idle timer call, which writes false to both, a refused call must leave them
        // alone, so they still read true afterwards.
        bool longHold = true, redrawn = true;
        EXPECT_EQ(c.ev->OnTimer(longHold, redrawn), 0) << refusal;
        EXPECT_TRUE(longHold) << refusal;
        EXPECT_TRUE(redrawn) << refusal;
        EXPECT_TRUE(c.pen->Img32().ColoredRect().IsNull()) << refusal;
        EXPECT_TRUE(c.pen->Pen().Drawing()) << refusal;
    }
    // The busy flag is still set from the last round, so a double click also returns 0.
    EXPECT_EQ(c.ev->OnMouseDouble(), 0);
}

// ---- stylus samples ----

TEST(EditContext, StabilizerMeansAndDistance)
{
    // Init gives the first point, (10, 20, 0.5), and Push adds (16, 26, 0.8). The distance is
    // measured to the latest point, here a 3-4-5 triangle, and is 0 before there is any point.
    // ApplyAve2 averages with the latest point, (22 + 16) / 2 = 19; ApplyAve3 with the latest two,
    // (22 + 16 + 10) / 3 = 16.
    CMouseStabilizer s;
    EXPECT_EQ(s.LastDistance(0, 0), 0.0);
    s.Init(10, 20, 0.5);
    EXPECT_EQ(s.LastDistance(10, 20), 0.0);
    EXPECT_DOUBLE_EQ(s.LastDistance(13, 24), 5.0);
    s.Push(16, 26, 0.8);
    double x = 22, y = 32, p = 1.0;
    s.ApplyAve2(x, y, p);
    EXPECT_DOUBLE_EQ(x, 19);
    EXPECT_DOUBLE_EQ(y, 29);
    EXPECT_DOUBLE_EQ(p, 0.9);
    // The averages are written back into the arguments, so the inputs are set again. The first
    // call added nothing to the history, and the same two points serve here.
    x = 22, y = 32, p = 0.2;
    s.ApplyAve3(x, y, p);
    EXPECT_DOUBLE_EQ(x, 16);
    EXPECT_DOUBLE_EQ(y, 26);
    EXPECT_DOUBLE_EQ(p, 0.5);
}

TEST(EditContext, UseMouseEventRules)
{
    // The set function alters the canvas or a plain pen of size 10, which alone would take stylus
    // events. The brush field says whether that pen is attached at all; symmetry calls for mouse
    // events even without one.
    struct Case {
        const char* what;
        std::function<void(NCanvas&, CBrushInfo&)> set;
        bool brush;
        bool mouse;
    };
    const Case cases[] = {
        {"plain pen of 100", [](NCanvas&, CBrushInfo& b) { b.SetSize(100, true); }, true, false},
        {"pen of 101", [](NCanvas&, CBrushInfo& b) { b.SetSize(101, true); }, true, true},
        {"no brush", [](NCanvas&, CBrushInfo&) {}, false, false},
        {"script brush", [](NCanvas&, CBrushInfo& b) { b.SetType(BrushProgram); }, true, true},
        {"blur brush", [](NCanvas&, CBrushInfo& b) { b.SetType(BrushBlur); }, true, true},
        {"forced pointer events", [](NCanvas& c, CBrushInfo&) { c.control.forcePointerEvents = true; }, true, true},
        {"snap drag", [](NCanvas& c, CBrushInfo&) { c.ev->SetSnapDrag(true); }, true, true},
        {"threaded input", [](NCanvas& c, CBrushInfo&) { c.settings.SetEventThread(true); }, true, true},
        {"guide placing", [](NCanvas& c, CBrushInfo&) { c.ev->SetGuidePlacing(true); }, true, true},
        {"symmetry", [](NCanvas& c, CBrushInfo&) { c.control.symmetry.SetType(CVazavBrushSymmetry::KIND_LINE); },
         false, true},
    };
    for (const Case& k : cases) {
        NCanvas c(64, 48, 200, 150);
        CBrushInfo info;
        info.SetType(BrushPen);
        info.SetSize(10, true);
        k.set(c, info);
        c.control.Brush().SetInfo(k.brush ? &info : nullptr);
        EXPECT_EQ(c.ev->UseMouseEvent(), k.mouse) << k.what;
        // The two answers are opposites in every row, so a pointer event is never claimed by both
        // paths or dropped by both.
        EXPECT_EQ(c.ev->UseStylusEvent(), !k.mouse) << k.what;
    }
}

namespace {

// The points the edit context hands the brush handler are the input-stroke record
// of the view; the pen is down on a 32-bit layer.
struct NStylusCanvas : NCanvas {
    NStylusCanvas(double zoom) : NCanvas(400, 300, 400, 300)
    {
        info.SetType(BrushPen);
        info.SetSize(10, true);
        control.Brush().SetInfo(&info);
        geo().SetZoom(zoom);
        geo().SetView(0, 0);
        AddLayer(Layer32Bpp);
        doc.SetActive(0);
        doc.UpdateCopy();
        // Marks the button as held directly, without sending a press that could itself record a
        // point.
        ev->Mouse()->SetMouseDown(true);
    }
    const std::vector<CStrokePoint>& Input() const { return view.InputStroke().Data(); }
    int32_t Sample(double x, double y, double p, bool* closedOut = nullptr)
    {
        // Starts as true, so a false result shows that OnStylus wrote it.
        bool closed = true;
        const int32_t r = ev->OnStylus(CStrokePoint(x, y, p), closed);
        if (closedOut) *closedOut = closed;
        return r;
    }
    // The last drawn point in client pixels.
    CStrokePoint Last() const
    {
        // Needs at least one recorded point, since back() on an empty vector is undefined. The
        // record is in image coordinates, so it is converted back for comparison with the samples.
        CStrokePoint p = Input().back();
        view.ImageToClient(p.x, p.y, p.x, p.y);
        return p;
    }
    CBrushInfo info;
};

} // namespace

TEST(EditContext, StylusSamplesStartWithoutPressureAndDenseOnesAreAveraged)
{
    struct Case {
        double zoom, step;
        bool averaged;
    };
    // The limits lie between neighbouring rows: at zoom 1.5 a step of 3.0 client pixels is
    // averaged and 3.1 is not, and at zoom 2.0 even 3.0 is not.
    for (const Case& k : {Case{1.5, 3.0, true}, Case{1.5, 3.1, false}, Case{2.0, 3.0, false}, Case{1.0, 1.0, true}}) {
        NStylusCanvas c(k.zoom);
        c.Sample(100, 100, 0.8);
        ASSERT_EQ(c.Input().size(), 1u);
        EXPECT_EQ(c.Input()[0].pressure, 0.0);
        c.Sample(100 + k.step, 100, 0.8);
        c.Sample(100 + 2 * k.step, 100, 0.8);
        // The third sample is averaged with the two before it as they were pushed:
        // the first with pressure 0.
        const CStrokePoint last = c.Last();
        // With a step of 3 the averaged x is (100 + 103 + 106) / 3 = 103, well away from the raw
        // 106.
        const double wantX = k.averaged ? (100 + (100 + k.step) + (100 + 2 * k.step)) / 3.0 : 100 + 2 * k.step;
        EXPECT_NEAR(last.x, wantX, 1e-6) << k.zoom << " " << k.step;
        EXPECT_NEAR(last.pressure, k.averaged ? (0.0 + 0.8 + 0.8) / 3 : 0.8, 1e-9) << k.zoom << " " << k.step;
    }
    // Without the pressure switch every sample has pressure 1, the first too.
    NStylusCanvas c(1.0);
    c.control.pressure = false;
    c.Sample(50, 50, 0.3);
    EXPECT_EQ(c.Input()[0].pressure, 1.0);
}

TEST(EditContext, LowLatencyStopsSmoothingOnceASubPixelSampleArrives)
{
    for (bool subPixel : {true, false}) {
        NStylusCanvas c(1.0);
        c.control.lowBrushLatency = true;
        // The half pixel in the first sample is the only difference between the two rounds. In the
        // whole-pixel round smoothing goes on, and the last x becomes (10 + 11 + 12) / 3 = 11
        // instead of 12.
        c.Sample(subPixel ? 10.5 : 10, 10, 0.5);
        c.Sample(11, 10, 0.5);
        c.Sample(12, 10, 0.5);
        EXPECT_EQ(c.ev->LowBrushLatency(), subPixel);
        const double unsmoothed = 12;
        EXPECT_EQ(std::fabs(c.Last().x - unsmoothed) < 1e-9, subPixel) << subPixel;
    }
}

TEST(EditContext, ALiftedPenEndsTheStroke)
{
    NStylusCanvas c(1.0);
    bool closed = true;
    // Zero pressure with no stroke running is just a hovering pen: nothing is recorded and no
    // stroke is reported as closed.
    EXPECT_EQ(c.Sample(30, 30, 0.0, &closed), 0);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(c.control.Brush().Data().empty());
    c.Sample(30.5, 30, 0.7);
    c.Sample(40, 30, 0.7);
    EXPECT_TRUE(c.ev->SubPixelInput());
    // The same zero pressure during a stroke closes it, empties the brush's points and forgets
    // that sub-pixel input was seen, so the next stroke has to detect it afresh.
    c.Sample(50, 30, 0.0, &closed);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(c.ev->SubPixelInput());
    EXPECT_TRUE(c.control.Brush().Data().empty());
    // Ignored samples draw nothing.
    c.control.forcePointerEvents = true;
    c.Sample(60, 30, 0.7, &closed);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(c.control.Brush().Data().empty());
    c.control.forcePointerEvents = false;
    c.ev->SetMode(CVazavEvent::ModeWait_);
    c.Sample(60, 30, 0.7);
    EXPECT_TRUE(c.control.Brush().Data().empty());
}

TEST(EditContext, BrushPointsFromPointerPressesCarryTheButtonAndThePen)
{
    NCanvas c(64, 48, 200, 150);
    c.AddLayer(Layer32Bpp);
    c.doc.SetActive(0);
    c.doc.UpdateCopy();
    c.ev->Mouse()->SetMouseDown(true);
    c.tablet.penValue = 0.25;
    // A reference to the live record, so the size checks below see points added later.
    const std::vector<CStrokePoint>& input = c.view.InputStroke().Data();
    // Button 4 draws nothing. Button 2 records a point with altitude -1, and button 1 records one
    // carrying the tablet's pen value, 0.25.
    c.ev->OnMouseBrushDraw(4, 10, 10, 0.5);
    EXPECT_TRUE(input.empty());
    c.ev->OnMouseBrushDraw(2, 10, 10, 0.5);
    c.ev->OnMouseBrushDraw(1, 12, 10, 0.5);
    ASSERT_EQ(input.size(), 2u);
    EXPECT_EQ(input[0].altitude, -1.0);
    EXPECT_EQ(input[1].altitude, 0.25);
    EXPECT_FALSE(c.ev->HoveringWintab());
    c.tablet.proximity = c.tablet.proximityInRange = true;
    EXPECT_TRUE(c.ev->HoveringWintab());
}

// ---- view commands ----

TEST(EditContext, ViewRotateStepsToTheNextMultiple)
{
    struct Case {
        double degrees;
        bool direction, mirror;
        int step;
        double want;
    };
    // An angle already on a multiple moves a full step, 30 to 0, and any other stops at the
    // nearest multiple in that direction. It is first rounded to whole degrees: 44.5 counts as 45
    // and goes to 44 by steps of 4, while 44.4 counts as 44 and goes on to 40. Mirroring swaps the
    // direction, results wrap at 360, and a step of 0 or below acts as 1.
    const Case cases[] = {
        {45, true, false, 30, 30},   {30, true, false, 30, 0},    {45, false, false, 30, 60},
        {30, false, false, 30, 60},  {45, true, true, 30, 60},    {30, true, true, 30, 60},
        {45, false, true, 30, 30},   {30, false, true, 30, 0},    {44.5, true, false, 30, 30},
        {44.5, false, false, 30, 60}, {44.5, true, false, 4, 44},  {44.4, true, false, 4, 40},
        {0, true, false, 30, 330},   {350, false, false, 30, 0},  {45, true, false, 0, 44},
        {45, false, false, -7, 46},
    };
    for (const Case& k : cases) {
        NCanvas c(64, 48, 200, 150);
        c.geo().SetRot(k.degrees * PI_ / 180);
        c.geo().SetUseMirror(k.mirror);
        EXPECT_EQ(c.ev->OnViewRotate(k.direction, k.step), update::NAVI);
        EXPECT_NEAR(c.geo().Rot() * 180 / PI_, k.want, 1e-9)
            << k.degrees << (k.direction ? " right" : " left") << (k.mirror ? " mirrored" : "") << " by " << k.step;
    }
}

TEST(EditContext, DragAndNavigatorZoomsStayWithinTheSteps)
{
    struct Case {
        bool drag;
        double from, amount, want;
    };
    // The drag rows fit a factor of 1 - amount / 125, so 2.0 with 25 gives 1.6; the navigator rows
    // fit 1 - amount / 100. Factors of zero or below end at the smallest zoom, 0.015625, and 48
    // doubled to 96 is held at 64.
    for (const Case& k : {Case{true, 1.0, 200, 0.015625}, Case{true, 1.0, 125, 0.015625}, Case{true, 2.0, 25, 1.6},
                          Case{true, 48, -125, 64}, Case{false, 1.0, 10, 0.9}, Case{false, 1.0, 100, 0.015625},
                          Case{false, 1.0, 150, 0.015625}, Case{false, 1.0, -50, 1.5}}) {
        NCanvas c(64, 48, 200, 150);
        c.geo().SetZoom(k.from);
        if (k.drag) c.ev->OnDragZoom(32, 24, 100, 75, int(k.amount));
        else c.ev->OnNaviZoom(32, 24, k.amount);
        EXPECT_DOUBLE_EQ(c.geo().Zoom(), k.want) << k.drag << " " << k.from << " " << k.amount;
        // A factor of zero must not leak into the view position as a division by zero.
        EXPECT_TRUE(std::isfinite(c.geo().ViewX()) && std::isfinite(c.geo().ViewY()));
    }
}

TEST(EditContext, WheelStepsTheFineZoomAndFeedsARunningDrag)
{
    NCanvas c(64, 48, 200, 150);
    c.settings.SetZoomConstant2();
    const std::vector<double> steps = c.settings.ZoomList();
    c.geo().SetZoom(1.0);
    EXPECT_EQ(c.ev->OnWheelDownCenter(), 0x40014);
    EXPECT_DOUBLE_EQ(c.geo().Zoom(), 1.1);
    c.ev->OnWheelDownCenter();
    EXPECT_DOUBLE_EQ(c.geo().Zoom(), 1.25);
    // Two steps more than the list holds, so the zoom is pushed against its end from wherever it
    // stands and has to stay there.
    for (size_t i = 0; i < steps.size() + 2; ++i) c.ev->OnWheelDownCenter();
    EXPECT_EQ(c.geo().Zoom(), 64.0);
    for (size_t i = 0; i < steps.size() + 2; ++i) c.ev->OnWheelUpCenter();
    EXPECT_EQ(c.geo().Zoom(), 0.015625);

    // No drag: the pointer handler hears nothing; during one it gets a move there.
    c.ev->OnMouseHover(5, 6, true);
    c.ev->OnWheelDown(50, 60);
    EXPECT_EQ(c.ev->Mouse()->ClientX(), 5);
    // Marks a drag as running. From here the wheel also passes its position on as a pointer move,
    // so the handler's point changes from (5, 6) to (70, 80).
    c.view.Event()->SetMouseDown(true);
    c.ev->OnWheelUp(70, 80);
    EXPECT_EQ(c.ev->Mouse()->ClientX(), 70);
    EXPECT_EQ(c.ev->Mouse()->ClientY(), 80);

    EXPECT_EQ(c.ev->OnSetZoom(2.0), 0x40014);
    EXPECT_DOUBLE_EQ(c.geo().Zoom(), 2.0);
    c.ev->OnMulZoom(1.5);
    EXPECT_DOUBLE_EQ(c.geo().Zoom(), 3.0);

    std::atomic<bool> busy{true};
    c.ev->SetBrushThreadBusy(&busy);
    // While the brush thread is busy the wheel returns 0 and the zoom stays at the 3.0 reached by
    // 2.0 * 1.5.
    EXPECT_EQ(c.ev->OnWheelDownCenter(), 0);
    EXPECT_DOUBLE_EQ(c.geo().Zoom(), 3.0);
}
