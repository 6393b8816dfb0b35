// The recorded stroke sent as press, moves and release: through the brush input
// thread it gives the layer the same events give on the calling thread, byte for
// byte, with one "Brush" step that takes it back; also with slow passes, and while
// the GUI thread keeps sending keys, wheel, timer, ants, repaints, undo and an
// autosave step, each of which waits or is refused. With frame pacing on, the stroke
// shown once per frame draws the per-event layer byte for byte, and the picture after
// its last frame is the per-event road's and a whole redraw's.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/event/event_brush.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_bench.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_canvas_thread.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/undo.h"
#include "_vazav/view/vazav_view.h"
#include "bench/stroke_file.h"
#include "tests/_vazav/heron/thread/tiled_equal.h"
#include "zelk/core/libzelk_sys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace zelk {
namespace {

constexpr int kSide = 4096;
constexpr int kView = 1024;

const std::vector<NStrokeEvent>& Recorded()
{
    static const std::vector<NStrokeEvent> events = [] {
        std::vector<NStrokeEvent> out;
        for (const auto& e : bench::LoadRecordedStroke(MH_STROKE_FILE_DEFAULT)) {
            NStrokeEvent s;
            s.x = e.x;
            s.y = e.y;
            s.pressure = e.pressure;
            out.push_back(s);
        }
#if defined(__SANITIZE_THREAD__)
        // The thread checker slows drawing some fiftyfold: the stroke's opening stretch.
        if (out.size() > 60) out.resize(60);
#endif
        return out;
    }();
    return events;
}

// Where a stroke lands.
enum TTarget { Target32, TargetMask, Target8 };

struct NStrokeCase {
    TTarget target;
    double size;
    uint64_t passMs; // driven clock per event: 8 as recorded, 60 a slow pass
};

std::string Name(const ::testing::TestParamInfo<NStrokeCase>& info)
{
    const char* t[] = {"Layer32", "Mask", "Layer8"};
    return std::string(t[info.param.target]) + "_size" + std::to_string(int(info.param.size)) +
           (info.param.passMs > 8 ? "_throttled" : "");
}

// The clock every reader of NTick sees while a road runs; each event advances it.
std::atomic<uint64_t> g_driven{1000000};
uint64_t DrivenTick() { return g_driven.load(); }

// A private canvas as the stroke benchmark builds it, the target prepared, each
// event (a worker pass when threaded) taking stepMs of the driven clock.
struct NRoad {
    std::unique_ptr<NStrokeRoad> road;
    bool multiThread = NMultiThread();

    NRoad(const NStrokeCase& k, std::function<void()> extra = nullptr)
    {
        NSetTickSource(&DrivenTick);
        g_driven = 1000000;
        CBrushInfo pen;
        pen.SetPen();
        pen.SetSize(k.size, true);
        road = std::make_unique<NStrokeRoad>(kSide, kSide, kView, kView, pen,
                                             k.target == Target8 ? Layer8Bpp : Layer32Bpp);
        if (k.target == TargetMask) road->Layer()->CreateMask();
        const uint64_t step = k.passMs;
        road->SetStepHook([step, extra] {
            g_driven += step;
            if (extra) extra();
        });
    }
    ~NRoad()
    {
        road.reset();
        NSetTickSource(nullptr);
        NSetMultiThread(multiThread);
    }
    CVazavLayer& Layer() { return *road->Layer(); }
    CVazavUndo& Undo() { return *road->Canvas().Data()->Undo(); }
};

bool SameTarget(CVazavLayer& a, CVazavLayer& b, TTarget t)
{
    switch (t) {
    case TargetMask: return a.Mask() && b.Mask() && test::TiledEqual(a.Mask()->Img(), b.Mask()->Img());
    case Target8: return test::TiledEqual(a.Img8(), b.Img8());
    default: return test::TiledEqual(a.Img32(), b.Img32());
    }
}

CImage32 Picture(HeronCanvas& c);
std::string PictureDifference(const CImage32& a, const CImage32& b);

// A table of cases over the recorded stroke, skipped without it.
template <class TCase>
class NRecordedStrokeTest : public ::testing::TestWithParam<TCase> {
protected:
    void SetUp() override
    {
        if (Recorded().size() < 2) GTEST_SKIP() << "no recorded stroke at " << MH_STROKE_FILE_DEFAULT;
    }
};

class HeronStrokeThread : public NRecordedStrokeTest<NStrokeCase> {};

TEST_P(HeronStrokeThread, ThreadedInputDrawsTheDirectStrokeByteForByteInOneStep)
{
    const NStrokeCase k = GetParam();
    NRoad untouched(k);
    // The same settings on both roads: only the thread differs.
    NRoad direct(k);
    direct.road->Replay(Recorded(), false, true);
    NRoad threaded(k);
    threaded.road->Replay(Recorded(), true);
    EXPECT_TRUE(threaded.road->Thread().Started());
    EXPECT_FALSE(threaded.road->Thread().Processing());
    EXPECT_TRUE(threaded.road->Thread().Stroked());
    // Something was drawn, and the same everywhere.
    EXPECT_FALSE(SameTarget(direct.Layer(), untouched.Layer(), k.target));
    EXPECT_TRUE(SameTarget(direct.Layer(), threaded.Layer(), k.target));

    ASSERT_EQ(threaded.Undo().Count(), 1);
    ASSERT_NE(threaded.Undo().NextUndo(), nullptr);
    EXPECT_EQ(threaded.Undo().NextUndo()->m_name, "Brush");
    threaded.road->Thread().OnUndo();
    EXPECT_TRUE(SameTarget(threaded.Layer(), untouched.Layer(), k.target));
}

INSTANTIATE_TEST_SUITE_P(Table, HeronStrokeThread,
                         ::testing::Values(NStrokeCase{Target32, 4, 8}, NStrokeCase{Target32, 64, 8},
                                           NStrokeCase{Target32, 64, 60}, NStrokeCase{TargetMask, 4, 8},
                                           NStrokeCase{TargetMask, 64, 60}, NStrokeCase{Target8, 4, 60},
                                           NStrokeCase{Target8, 64, 8}),
                         Name);

// A stroke still pressed when the program must end is let go where its last move put
// the pointer, on the calling thread and on the brush thread: the document then holds
// it as the one step a release there makes, and nothing is left queued.
TEST_F(HeronStrokeThread, APressedStrokeLiftedForTheEndIsTheStepOfAReleaseThere)
{
    const std::vector<NStrokeEvent>& e = Recorded();
    const size_t last = e.size() / 2;
    const NStrokeCase k{Target32, 16, 8};
    for (const bool threaded : {false, true}) {
        NRoad released(k), lifted(k);
        // One road after the other, each from the same time: the brush threads of both
        // advance the one driven clock, and at once they would see different times.
        for (NRoad* r : {&released, &lifted}) {
            g_driven = 1000000;
            r->road->Manager().System()->SetEventThread(threaded);
            for (size_t i = 0; i <= last; ++i)
                r->road->Send(e[i], i == 0 ? NStrokeRoad::StepPress : NStrokeRoad::StepMove, true);
            if (r == &released) r->road->Send(e[last], NStrokeRoad::StepRelease, true);
            // A pressed stroke keeps its queue: every event run is what is waited for.
            HeronCanvasThread& t = r->road->Thread();
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (t.QueueIndex() < t.QueueSize() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_EQ(t.QueueIndex(), t.QueueSize()) << threaded;
        }
        EXPECT_EQ(lifted.Undo().Count(), 0) << threaded;
        EXPECT_TRUE(lifted.road->Thread().LiftPressed(std::chrono::seconds(20))) << threaded;
        EXPECT_FALSE(lifted.road->Thread().Processing()) << threaded;
        EXPECT_FALSE(lifted.road->Canvas().MouseDown()) << threaded;
        EXPECT_FALSE(lifted.road->Canvas().Brushing()) << threaded;
        EXPECT_EQ(lifted.Undo().Count(), 1) << threaded;
        EXPECT_TRUE(lifted.road->Canvas().Core()->IsEdit()) << threaded;
        EXPECT_TRUE(SameTarget(lifted.Layer(), released.Layer(), k.target)) << threaded;
        // Nothing pressed: nothing more happens.
        EXPECT_TRUE(lifted.road->Thread().LiftPressed(std::chrono::seconds(20))) << threaded;
        EXPECT_EQ(lifted.Undo().Count(), 1) << threaded;
    }
}

// The whole stroke queued before the worker runs it, as when the worker falls behind
// the input: runs of moves share one drawing pass, every event still reaches the
// canvas in order, and the layer is the direct road's, a pass per move, byte for byte.
// A frame asked for mid-run first draws what the run held back.
class HeronStrokeQueued : public NRecordedStrokeTest<NStrokeCase> {};

TEST_P(HeronStrokeQueued, HeldMovesDrawTheDirectStrokeByteForByte)
{
    const NStrokeCase k = GetParam();
    NRoad direct(k);
    direct.road->Replay(Recorded(), false, true);
    const std::vector<NStrokeEvent>& e = Recorded();
    const int64_t n = int64_t(e.size());
    for (const bool paced : {false, true}) {
        SCOPED_TRACE(paced ? "paced" : "per event");
        // Events the worker began, a frame asked for before the one at framedAt, and
        // the stroke's points and drawn points when the worker takes that event and
        // the one before it.
        std::atomic<int64_t> begun{0};
        const int64_t framedAt = n / 2;
        int pointsBefore = -1, drawnBefore = -1, pointsAfter = -1, drawnAfter = -1;
        HeronCanvas* canvas = nullptr;
        NRoad queued(k, [&] {
            const int64_t i = begun++;
            const CVazavEventBrush& brush = *canvas->Event()->Brush();
            const int points = canvas->Manager()->Control()->Brush().Num();
            if (i == framedAt - 1) {
                pointsBefore = points;
                drawnBefore = brush.DrawnCount();
                // From the worker, as from the GUI thread while it runs: shown after this event.
                canvas->OnFrame();
            }
            if (i == framedAt) {
                pointsAfter = points;
                drawnAfter = brush.DrawnCount();
            }
        });
        canvas = &queued.road->Canvas();
        if (paced) queued.road->PaceFrames(0, 1);
        HeronCanvasThread& t = queued.road->Thread();
        queued.road->Manager().System()->SetEventThread(true);
        t.SetPause(true);
        for (int64_t i = 0; i < n; ++i) {
            double x, y;
            canvas->View()->ImageToClient(e[size_t(i)].x, e[size_t(i)].y, x, y);
            const double p = e[size_t(i)].pressure;
            if (i == 0)
                t.OnTouchPress(x, y, p, 123, HeronCanvas::TouchMouse);
            else if (i + 1 < n)
                t.OnTouchMove(x, y, p, 123, HeronCanvas::TouchMouse);
            else
                t.OnTouchRelease(x, y, p, 123, HeronCanvas::TouchMouse);
        }
        EXPECT_EQ(t.QueueSize(), uint64_t(n));
        t.SetPause(false);
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (t.Processing() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            // The window's frames meanwhile, shown by the worker.
            if (paced) canvas->OnFrame();
        }
        ASSERT_FALSE(t.Processing());

        EXPECT_EQ(t.Executed(), n);
        // Moves held their passes and the last one before the release drew. Without
        // the window's frames a run holds at most the limit: with the one frame asked
        // for, which may cut a run short, at least every (limit + 1)-th move drew. With
        // them, a frame or the release may draw a run before it reaches the limit.
        const int64_t moves = n - 2;
        EXPECT_GT(t.Held(), 0);
        if (paced) {
            EXPECT_LE(t.Held(), moves);
        } else {
            EXPECT_LT(t.Held(), moves);
        }
        if (!paced) EXPECT_LE(t.Held(), moves - (moves - 1) / (HeronCanvasThread::MAX_HELD_MOVES + 1));
        // Held back before the frame (the window's own frames may come at any event),
        // all drawn after it.
        EXPECT_GT(pointsBefore, 0);
        if (!paced) EXPECT_LT(drawnBefore, pointsBefore);
        EXPECT_GE(pointsAfter, pointsBefore);
        EXPECT_EQ(drawnAfter, pointsAfter);

        EXPECT_TRUE(SameTarget(direct.Layer(), queued.Layer(), k.target));
        ASSERT_EQ(queued.Undo().Count(), 1);
        EXPECT_EQ(queued.Undo().NextUndo()->m_name, "Brush");
        if (paced) EXPECT_EQ(PictureDifference(Picture(direct.road->Canvas()), Picture(*canvas)), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HeronStrokeQueued,
                         ::testing::Values(NStrokeCase{Target32, 4, 8}, NStrokeCase{Target32, 64, 8},
                                           NStrokeCase{Target32, 64, 60}, NStrokeCase{TargetMask, 64, 8},
                                           NStrokeCase{Target8, 4, 8}, NStrokeCase{Target8, 64, 60}),
                         Name);

TEST_F(HeronStrokeThread, GuiInputDuringAThreadedStrokeWaitsOrIsRefused)
{
    const NStrokeCase k{Target32, 64, 8};
    NRoad quiet(k);
    quiet.road->Replay(Recorded(), false, true);
    // A slow worker, held before its next event while the GUI thread tries its
    // entries, so that each round surely finds it busy: an entry tried on an idle
    // canvas would act (a wheel zooms, an undo undoes) and the layers would differ.
    std::atomic<bool> hold{false};
    NRoad busy(k, [&hold] {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        while (hold.load()) std::this_thread::yield();
    });

    HeronCanvas& c = busy.road->Canvas();
    HeronCanvasThread& t = busy.road->Thread();
    busy.road->Manager().System()->SetEventThread(true);
    int rounds = 0, autosaves = 0;
    // What else the GUI thread does meanwhile: each entry must refuse while the
    // worker holds events. A round counts when the worker still held events after
    // it, so it held them throughout (only this thread queues).
    auto round = [&](bool pressed) {
        bool hold = false, redrawn = false;
        int refused = 0;
        const int before = autosaves;
        refused += c.OnKeyDown(0x20) == 0;
        refused += c.OnKeyUp(0x20) == 0;
        refused += c.OnMouseWheel(10, 10, 120) == 0;
        refused += c.OnTimer(hold, redrawn) == 0;
        refused += !c.OnAnts();
        // While the press is pending the thread's undo does nothing; later only
        // the canvas's own, which refuses.
        refused += (pressed ? t.OnUndo() : c.OnUndo()) == 0;
        refused += !c.AutosaveStep([&] { ++autosaves; });
        c.TakeRepaintRects();
        CImage32 copy;
        c.CopyViewImage(NRECT(0, 0, kView, kView), copy);
        if (!t.Processing()) return false;
        ++rounds;
        EXPECT_EQ(refused, 7);
        EXPECT_EQ(autosaves, before);
        return true;
    };
    const std::vector<NStrokeEvent>& e = Recorded();
    for (size_t i = 0; i < e.size(); ++i) {
        double x, y;
        c.View()->ImageToClient(e[i].x, e[i].y, x, y);
        const bool tryGui = i % 50 == 0 || i + 1 == e.size();
        if (tryGui) hold = true;
        if (i == 0) t.OnTouchPress(x, y, e[i].pressure, 123, HeronCanvas::TouchMouse);
        else if (i + 1 < e.size()) t.OnTouchMove(x, y, e[i].pressure, 123, HeronCanvas::TouchMouse);
        else t.OnTouchRelease(x, y, e[i].pressure, 123, HeronCanvas::TouchMouse);
        if (tryGui) {
            EXPECT_TRUE(round(i + 1 < e.size()));
            hold = false;
        }
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (t.Processing() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    ASSERT_FALSE(t.Processing());
    EXPECT_GT(rounds, 0);
    EXPECT_TRUE(SameTarget(quiet.Layer(), busy.Layer(), k.target));
    EXPECT_EQ(busy.Undo().Count(), 1);
    // Idle again: the autosave step runs.
    const int before = autosaves;
    EXPECT_TRUE(c.AutosaveStep([&] { ++autosaves; }));
    EXPECT_EQ(autosaves, before + 1);
}

// ---- frame pacing ----

// The window's picture: the whole view image as a repaint copies it.
CImage32 Picture(HeronCanvas& c)
{
    CImage32 out;
    c.CopyViewImage(NRECT(0, 0, kView, kView), out);
    return out;
}

// The first pixel where two pictures differ, or "" when they are the same.
std::string PictureDifference(const CImage32& a, const CImage32& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) return "sizes differ";
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.PixelGet(x, y).argb != b.PixelGet(x, y).argb)
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

struct NFrameCase {
    TTarget target;
    double size;
    bool threaded;
    int framesEvery; // events sent per frame the window asks for
};

std::string FrameName(const ::testing::TestParamInfo<NFrameCase>& info)
{
    const char* t[] = {"Layer32", "Mask", "Layer8"};
    return std::string(t[info.param.target]) + "_size" + std::to_string(int(info.param.size)) +
           (info.param.threaded ? "_threaded" : "_direct") + "_every" +
           std::to_string(info.param.framesEvery);
}

class HeronStrokeFrames : public NRecordedStrokeTest<NFrameCase> {};

TEST_P(HeronStrokeFrames, PacedStrokeDrawsThePerEventLayerAndItsLastFrameIsAFullRedraw)
{
    const NFrameCase f = GetParam();
    const NStrokeCase k{f.target, f.size, 8};
    NRoad untouched(k);
    NRoad perEvent(k);
    perEvent.road->Replay(Recorded(), false, f.threaded);
    NRoad paced(k);
    paced.road->PaceFrames(f.framesEvery, 0);
    ASSERT_TRUE(paced.road->Canvas().FramePaced());
    paced.road->Replay(Recorded(), f.threaded);
    if (f.threaded) {
        EXPECT_FALSE(paced.road->Thread().Processing());
    }
    // Frames were asked for along the way, and the stroke was not shown per event.
    EXPECT_GE(paced.road->Frames(), int64_t(Recorded().size()) / f.framesEvery);

    EXPECT_FALSE(SameTarget(perEvent.Layer(), untouched.Layer(), k.target));
    EXPECT_TRUE(SameTarget(perEvent.Layer(), paced.Layer(), k.target));
    ASSERT_EQ(paced.Undo().Count(), 1);
    EXPECT_EQ(paced.Undo().NextUndo()->m_name, "Brush");

    // After the last frame the window shows what a whole redraw of the document shows.
    // and what the per-event road showed, whose pyramid was rebuilt after every event.
    HeronCanvas& c = paced.road->Canvas();
    const CImage32 shown = Picture(c);
    EXPECT_EQ(PictureDifference(Picture(perEvent.road->Canvas()), shown), "");
    c.OnUpdateView();
    EXPECT_EQ(PictureDifference(shown, Picture(c)), "");
    // Zoomed out to levels the frames left alone: brought up at the stroke's end.
    const double fitted = c.View()->Info()->Zoom();
    for (const double zoom : {1.0 / 16, 1.0 / 128}) {
        SCOPED_TRACE(zoom);
        for (HeronCanvas* canvas : {&c, &perEvent.road->Canvas()}) {
            canvas->View()->Info()->SetZoom(zoom);
            canvas->OnUpdateView();
        }
        EXPECT_EQ(PictureDifference(Picture(perEvent.road->Canvas()), Picture(c)), "");
    }
    c.View()->Info()->SetZoom(fitted);
    // The undo takes the whole stroke back, pyramid and all.
    c.OnUndo();
    EXPECT_TRUE(SameTarget(paced.Layer(), untouched.Layer(), k.target));
    NRoad fresh(k);
    c.OnUpdateView();
    EXPECT_EQ(PictureDifference(Picture(fresh.road->Canvas()), Picture(c)), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeronStrokeFrames,
    ::testing::Values(NFrameCase{Target32, 4, false, 1}, NFrameCase{Target32, 64, false, 3},
                      NFrameCase{Target32, 64, false, 1000}, NFrameCase{Target8, 64, false, 7},
                      NFrameCase{TargetMask, 64, false, 3}, NFrameCase{Target32, 4, true, 5},
                      NFrameCase{Target32, 64, true, 3}, NFrameCase{Target8, 64, true, 7}),
    FrameName);

struct NLockstepCase {
    TTarget target;
    double size;
    int framesEvery;
};

std::string LockstepName(const ::testing::TestParamInfo<NLockstepCase>& info)
{
    const char* t[] = {"Layer32", "Mask", "Layer8"};
    return std::string(t[info.param.target]) + "_size" + std::to_string(int(info.param.size)) + "_every" +
           std::to_string(info.param.framesEvery);
}

class HeronStrokeFrameLockstep : public NRecordedStrokeTest<NLockstepCase> {};

// Every frame of a paced stroke shows what the window of a stroke shown per event
// shows after the same events: the frame's levels and redraws, however its
// rectangles are cut, leave nothing out and put nothing else. Thin strokes with
// many events per frame give slanted areas that fill little of their tiles.
TEST_P(HeronStrokeFrameLockstep, EachFrameShowsThePerEventPicture)
{
    const NLockstepCase f = GetParam();
    const NStrokeCase k{f.target, f.size, 8};
    NRoad paced(k), perEvent(k);
    HeronCanvas& a = paced.road->Canvas();
    HeronCanvas& b = perEvent.road->Canvas();
    ASSERT_TRUE(a.SetFramePaced(true));
    ASSERT_TRUE(b.SetFramePaced(false));
    const std::vector<NStrokeEvent>& e = Recorded();
    const size_t count = std::min<size_t>(e.size(), 900);
    // A shortened stroke (the thread checker's) still shows several frames.
    const size_t every = std::max<size_t>(1, std::min<size_t>(size_t(f.framesEvery), count / 4));
    int frames = 0;
    for (size_t i = 0; i < count; ++i) {
        g_driven += 8;
        for (HeronCanvas* c : {&a, &b}) {
            double x, y;
            c->View()->ImageToClient(e[i].x, e[i].y, x, y);
            if (i == 0)
                c->OnTouchPress(x, y, e[i].pressure, 123, HeronCanvas::TouchMouse);
            else if (i + 1 < count)
                c->OnTouchMove(x, y, e[i].pressure, 123, HeronCanvas::TouchMouse);
            else
                c->OnTouchRelease(x, y, e[i].pressure, 123, HeronCanvas::TouchMouse);
        }
        if ((i + 1) % every != 0 && i + 1 < count) continue;
        a.OnFrame();
        ++frames;
        ASSERT_EQ(PictureDifference(Picture(b), Picture(a)), "") << "after event " << i;
    }
    EXPECT_GT(frames, 2);
    EXPECT_TRUE(SameTarget(paced.Layer(), perEvent.Layer(), k.target));
}

INSTANTIATE_TEST_SUITE_P(Table, HeronStrokeFrameLockstep,
                         ::testing::Values(NLockstepCase{Target32, 2, 5}, NLockstepCase{Target32, 4, 60},
                                           NLockstepCase{Target32, 16, 150}, NLockstepCase{Target32, 64, 20},
                                           NLockstepCase{Target8, 4, 60}),
                         LockstepName);

// Event i of a stroke, the press or a move, as the canvas window sends it.
void SendPressOrMove(HeronCanvas& c, const std::vector<NStrokeEvent>& events, size_t i)
{
    const NStrokeEvent& e = events[i];
    double x, y;
    c.View()->ImageToClient(e.x, e.y, x, y);
    g_driven += 8;
    if (i == 0)
        c.OnTouchPress(x, y, e.pressure, 123, HeronCanvas::TouchMouse);
    else
        c.OnTouchMove(x, y, e.pressure, 123, HeronCanvas::TouchMouse);
}

// With pacing on, moves show nothing until the window's frame; with pacing off each
// move shows at once.
TEST_F(HeronStrokeFrames, PacedMovesWaitForTheFrameToShow)
{
    const NStrokeCase k{Target32, 64, 8};
    for (const bool paced : {false, true}) {
        SCOPED_TRACE(paced ? "paced" : "per event");
        NRoad road(k);
        HeronCanvas& c = road.road->Canvas();
        ASSERT_TRUE(c.SetFramePaced(paced));
        const CImage32 before = Picture(c);
        c.TakeRepaintRects();
        for (size_t i = 0; i < 20; ++i) SendPressOrMove(c, Recorded(), i);
        EXPECT_TRUE(c.Brushing());
        EXPECT_EQ(c.TakeRepaintRects().empty(), paced);
        EXPECT_EQ(PictureDifference(before, Picture(c)).empty(), paced);
        EXPECT_TRUE(c.OnFrame());
        if (paced) {
            EXPECT_FALSE(c.TakeRepaintRects().empty());
        }
        EXPECT_FALSE(PictureDifference(before, Picture(c)).empty());
        // A second frame with nothing drawn since redraws nothing.
        c.TakeRepaintRects();
        EXPECT_TRUE(c.OnFrame());
        EXPECT_TRUE(c.TakeRepaintRects().empty());
    }
}

// The worker tells how far the frames it shows reach: none before a frame is asked,
// every event it ran once it showed the frame asked for after them, none once the
// stroke's run ends.
TEST_F(HeronStrokeFrames, TheWorkersFrameTellsWhichEventsItShows)
{
    NRoad road(NStrokeCase{Target32, 4, 8});
    HeronCanvas& c = road.road->Canvas();
    ASSERT_TRUE(c.SetFramePaced(true));
    road.road->Manager().System()->SetEventThread(true);
    HeronCanvasThread& t = road.road->Thread();
    const std::vector<NStrokeEvent>& e = Recorded();
    constexpr uint64_t kSent = 11;
    ASSERT_GT(e.size(), kSent);
    const auto waitFor = [](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        return done();
    };
    c.TakeRepaintRects();
    for (uint64_t i = 0; i < kSent; ++i)
        road.road->Send(e[i], i == 0 ? NStrokeRoad::StepPress : NStrokeRoad::StepMove, true);
    ASSERT_TRUE(waitFor([&] { return t.QueueIndex() >= kSent; }));
    EXPECT_EQ(t.ShownIndex(), 0u);
    EXPECT_TRUE(c.TakeRepaintRects().empty());

    t.OnFrame();
    ASSERT_TRUE(waitFor([&] { return t.ShownIndex() >= kSent; }));
    EXPECT_EQ(t.ShownIndex(), kSent);
    EXPECT_EQ(c.Event()->Brush()->DrawnCount(), c.Manager()->Control()->Brush().Num());
    EXPECT_FALSE(c.TakeRepaintRects().empty());

    road.road->Send(e[kSent], NStrokeRoad::StepRelease, true);
    ASSERT_TRUE(t.WaitIdle(std::chrono::minutes(2)));
    EXPECT_EQ(t.ShownIndex(), 0u);
}

// A paced stroke on the calling thread holds the passes of up to MAX_HELD_MOVES moves
// in a row: their points join the stroke undrawn until the frame, a move past the
// limit, or any other input draws them. Without pacing every move draws at once.
TEST_F(HeronStrokeFrames, PacedMovesOnTheCallingThreadHoldTheirPasses)
{
    const NStrokeCase k{Target32, 4, 8};
    constexpr int kMax = HeronCanvas::MAX_HELD_MOVES;
    // A slanted line, short enough for the thread checker.
    std::vector<NStrokeEvent> e(size_t(kMax + 30));
    for (size_t i = 0; i < e.size(); ++i) e[i] = {1000.0 + 7.0 * double(i), 900.0 + 3.0 * double(i), 0.7};
    NRoad perEvent(k), held(k);
    for (const bool paced : {false, true}) {
        SCOPED_TRACE(paced ? "paced" : "per event");
        NRoad& road = paced ? held : perEvent;
        HeronCanvas& c = road.road->Canvas();
        ASSERT_TRUE(c.SetFramePaced(paced));
        const CVazavEventBrush& brush = *c.Event()->Brush();
        const CBrushStroke& stroke = c.Manager()->Control()->Brush();
        size_t i = 0;
        const auto send = [&](size_t count) {
            for (size_t end = i + count; i < end; ++i) SendPressOrMove(c, e, i);
        };
        const auto allDrawn = [&] { return brush.DrawnCount() == stroke.Num(); };
        send(11);
        EXPECT_EQ(c.HeldMoves(), paced ? 10 : 0);
        EXPECT_EQ(allDrawn(), !paced);
        // A key draws what is held before it acts.
        c.OnKeyUp(0x1000020);
        EXPECT_EQ(c.HeldMoves(), 0);
        EXPECT_TRUE(allDrawn());
        // The move past the limit draws the run.
        send(kMax);
        EXPECT_EQ(c.HeldMoves(), paced ? kMax : 0);
        send(1);
        EXPECT_EQ(c.HeldMoves(), 0);
        EXPECT_TRUE(allDrawn());
        // So does the frame.
        send(5);
        EXPECT_EQ(allDrawn(), !paced);
        EXPECT_TRUE(c.OnFrame());
        EXPECT_EQ(c.HeldMoves(), 0);
        EXPECT_TRUE(allDrawn());
        // And the release, whose one step takes every move in.
        send(3);
        double x, y;
        c.View()->ImageToClient(e[i].x, e[i].y, x, y);
        c.OnTouchRelease(x, y, e[i].pressure, 123, HeronCanvas::TouchMouse);
        EXPECT_EQ(c.HeldMoves(), 0);
        EXPECT_FALSE(c.Brushing());
        EXPECT_EQ(road.Undo().Count(), 1);
    }
    EXPECT_TRUE(SameTarget(perEvent.Layer(), held.Layer(), k.target));
}

// Asks for frames until one is shown at once, as it is once the worker sleeps with the
// first sent events run; false when none was within the bound.
bool FrameWhileAsleep(HeronCanvasThread& t, uint64_t sent)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        if (t.QueueIndex() >= sent && t.OnFrame()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

class HeronStrokeHandOver : public NRecordedStrokeTest<NStrokeCase> {};

// A paced stroke through the brush input thread, sent one event at a time with the
// worker asleep between them, and sent in bursts, some longer than the held-move limit,
// as a window's input comes: a frame asked while the worker sleeps is shown at once
// with every event sent drawn, a move run meanwhile waits for it, and after a rest the
// release draws what is left: the layer and the last frame are the direct stroke's.
TEST_P(HeronStrokeHandOver, BurstsAndSingleEventsGiveTheDirectStrokeAndEachFrameShowsAllSent)
{
    const NStrokeCase k = GetParam();
    const std::vector<NStrokeEvent> e(Recorded().begin(),
                                      Recorded().begin() + std::min<size_t>(Recorded().size(), 300));
    const size_t n = e.size();
    NRoad direct(k);
    direct.road->Replay(e, false, true);
    const size_t bursts[] = {1, 2, 7, size_t(HeronCanvasThread::MAX_HELD_MOVES) + 1, 64, 3};
    for (const bool inBursts : {false, true}) {
        SCOPED_TRACE(inBursts ? "bursts" : "single events");
        NRoad road(k);
        HeronCanvas& c = road.road->Canvas();
        ASSERT_TRUE(c.SetFramePaced(true));
        road.road->Manager().System()->SetEventThread(true);
        HeronCanvasThread& t = road.road->Thread();
        const CVazavEventBrush& brush = *c.Event()->Brush();
        const CBrushStroke& stroke = c.Manager()->Control()->Brush();
        size_t sent = 0;
        for (size_t b = 0; sent + 2 < n; ++b) {
            const size_t count = inBursts ? std::min(bursts[b % std::size(bursts)], n - 2 - sent) : 1;
            if (inBursts) t.SetPause(true);
            for (const size_t end = sent + count; sent < end; ++sent)
                road.road->Send(e[sent], sent == 0 ? NStrokeRoad::StepPress : NStrokeRoad::StepMove, true);
            if (inBursts) t.SetPause(false);
            // Single moves of a paced stroke leave their drawing to the frame.
            if (!inBursts && sent > 1 && b % 3 == 1) {
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (t.QueueIndex() < sent && std::chrono::steady_clock::now() < end)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                EXPECT_LT(brush.DrawnCount(), stroke.Num()) << "after event " << sent;
            }
            if (!inBursts && b % 3 != 2) continue;
            ASSERT_TRUE(FrameWhileAsleep(t, sent)) << "after event " << sent;
            EXPECT_EQ(t.ShownIndex(), sent);
            EXPECT_EQ(brush.DrawnCount(), stroke.Num()) << "after event " << sent;
        }
        ASSERT_TRUE(FrameWhileAsleep(t, sent));
        // The pen rests, then one more move and the release.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        road.road->Send(e[n - 2], NStrokeRoad::StepMove, true);
        road.road->Send(e[n - 1], NStrokeRoad::StepRelease, true);
        ASSERT_TRUE(t.WaitIdle(std::chrono::minutes(2)));
        EXPECT_EQ(t.Executed(), int64_t(n));
        EXPECT_TRUE(c.OnFrame());
        ASSERT_EQ(road.Undo().Count(), 1);
        EXPECT_TRUE(SameTarget(direct.Layer(), road.Layer(), k.target));
        EXPECT_EQ(PictureDifference(Picture(direct.road->Canvas()), Picture(c)), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HeronStrokeHandOver,
                         ::testing::Values(NStrokeCase{Target32, 4, 8}, NStrokeCase{Target32, 64, 8},
                                           NStrokeCase{TargetMask, 64, 8}, NStrokeCase{Target8, 64, 8}),
                         Name);

} // namespace
} // namespace zelk
