// The brush input thread: what runs at once and what is queued, the coalescing of
// moves outside a stroke, undo while a press is pending, the latched switch, and
// the GUI entries that are refused while the worker holds events.
#include "_vazav/document/tool.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "tests/_vazav/heron/thread/heron_thread_fixture.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

using test::NThreadCanvas;

// With threading off, each call reaches the canvas before it returns, so the checks follow
// directly with no drain. Executed stays 0 because it counts what the worker ran, not what the
// canvas received.
TEST(HeronCanvasThread, ThreadedInputOffRunsEverythingAtOnceAndNeverStarts)
{
    NThreadCanvas f(200, 100, false);
    f.t.OnTouchPress(10, 10, 0.5, 4, HeronCanvas::TouchStylus);
    EXPECT_TRUE(f.c->MouseDown());
    EXPECT_TRUE(f.c->PenHovering());
    f.t.OnTouchMove(20, 10, 0.5, 4, HeronCanvas::TouchStylus);
    EXPECT_EQ(f.c->Event()->Mouse()->ClientX(), 20);
    // The release reaches the canvas as a mouse's, which leaves the pen hovering.
    f.t.OnTouchRelease(20, 10, 0, 4, HeronCanvas::TouchStylus);
    EXPECT_FALSE(f.c->MouseDown());
    EXPECT_TRUE(f.c->PenHovering());
    EXPECT_FALSE(f.t.Started());
    EXPECT_EQ(f.t.Executed(), 0);
}

TEST(HeronCanvasThread, AHoverOnAnEmptyQueueRunsAtOnceWithoutStartingTheWorker)
{
    NThreadCanvas f(200, 100, true);
    // A move with no button held and nothing queued ahead of it has no order to keep, so it goes
    // straight to the canvas on the calling thread.
    f.t.OnTouchMove(30, 40, 0, -1, HeronCanvas::TouchMouse);
    EXPECT_EQ(f.c->Event()->Mouse()->ClientX(), 30);
    EXPECT_FALSE(f.t.Started());
    EXPECT_FALSE(f.t.Processing());
}

TEST(HeronCanvasThread, OutsideAStrokeARunOfQueuedMovesRunsAsItsFirstAndLast)
{
    NThreadCanvas f(200, 100, true);
    f.PrimeBrush();
    // Pausing before the press keeps the worker from taking events, so the queue sizes checked
    // below do not depend on timing.
    f.t.SetPause(true);
    // A finger without single-touch paint: queued, but no stroke begins.
    f.t.OnTouchPress(10, 10, 1, 1, HeronCanvas::TouchFinger);
    for (int i = 1; i <= 5; ++i) f.t.OnTouchMove(10.0 + i, 10, 1, 1, HeronCanvas::TouchFinger);
    f.t.OnTouchRelease(15, 10, 0, 1, HeronCanvas::TouchFinger);
    // One press, five moves and one release make 7.
    EXPECT_EQ(f.t.QueueSize(), 7u);
    EXPECT_TRUE(f.t.Processing());
    f.t.SetPause(false);
    ASSERT_TRUE(f.Drain());
    // The moves go to x = 11, 12, 13, 14, 15. Only 11 and 15 run, so press, two moves and release
    // make 4. This is read after the drain, once the worker has finished counting.
    EXPECT_EQ(f.t.Executed(), 4);
    EXPECT_EQ(f.t.QueueSize(), 0u);
    // A drained queue starts again from index 0 instead of growing with each gesture.
    EXPECT_EQ(f.t.QueueIndex(), 0u);
    EXPECT_TRUE(f.t.Done());
    EXPECT_FALSE(f.c->MouseDown());
    EXPECT_EQ(f.c->Event()->Mouse()->ClientX(), 15);
}

TEST(HeronCanvasThread, DuringAStrokeEveryQueuedMoveRunsInOrder)
{
    NThreadCanvas f(200, 100, true);
    f.PrimeBrush();
    f.t.SetPause(true);
    f.t.OnTouchPress(10, 10, 1, -1, HeronCanvas::TouchMouse);
    // Same queueing as above, but this press begins a stroke. Each move, from (18, 14) to (90,
    // 50), shapes the line, so dropping any would change what is painted.
    for (int i = 1; i <= 10; ++i) f.t.OnTouchMove(10.0 + 8 * i, 10 + 4 * i, 1, -1, HeronCanvas::TouchMouse);
    f.t.OnTouchRelease(90, 50, 0, -1, HeronCanvas::TouchMouse);
    EXPECT_EQ(f.t.QueueSize(), 12u);
    f.t.SetPause(false);
    ASSERT_TRUE(f.Drain());
    // One press, ten moves and one release all run: 12, with nothing merged.
    EXPECT_EQ(f.t.Executed(), 12);
    EXPECT_TRUE(f.t.Stroked());
    EXPECT_FALSE(f.t.Brushing());
    EXPECT_EQ(f.t.QueueIndex(), 0u);
    EXPECT_TRUE(f.t.Done());
    // The click that readied the pen, and this stroke.
    EXPECT_EQ(f.c->Data()->Undo()->Count(), 2);
}

TEST(HeronCanvasThread, UndoWhileAPressIsPendingDoesNothingElseItQueues)
{
    NThreadCanvas f(200, 100, true);
    f.PrimeBrush();
    f.t.SetPause(true);
    f.t.OnTouchPress(10, 10, 1, 1, HeronCanvas::TouchFinger);
    // OnUndo returns 0 both when it is dropped and when it is queued, so only the queue size tells
    // the two apart. Here it stays at 1, the press alone.
    EXPECT_EQ(f.t.OnUndo(), 0);
    EXPECT_EQ(f.t.QueueSize(), 1u);
    f.t.OnTouchRelease(10, 10, 0, 1, HeronCanvas::TouchFinger);
    EXPECT_EQ(f.t.OnUndo(), 0);
    EXPECT_EQ(f.t.OnRedo(), 0);
    // Once the release is queued the press is no longer pending, so undo and redo join the queue
    // behind it: press, release, undo, redo.
    EXPECT_EQ(f.t.QueueSize(), 4u);
    f.t.SetPause(false);
    ASSERT_TRUE(f.Drain());
    EXPECT_EQ(f.t.Executed(), 4);
}

TEST(HeronCanvasThread, TheSwitchChangesOnlyOnAnEmptyQueueAndProcessingHoldsMeanwhile)
{
    NThreadCanvas f(200, 100, true);
    f.PrimeBrush();
    f.t.SetPause(true);
    f.t.OnTouchPress(10, 10, 1, 1, HeronCanvas::TouchFinger);
    // The setting changes with a press already queued. If it took effect now, the move and release
    // would run on the canvas ahead of that press, so both must still be queued, which gives 3.
    f.m.System()->SetEventThread(false);
    f.t.OnTouchMove(12, 10, 1, 1, HeronCanvas::TouchFinger);
    f.t.OnTouchRelease(12, 10, 0, 1, HeronCanvas::TouchFinger);
    EXPECT_TRUE(f.t.Enabled());
    EXPECT_TRUE(f.t.Processing());
    EXPECT_EQ(f.t.QueueSize(), 3u);
    f.t.SetPause(false);
    ASSERT_TRUE(f.Drain());
    // Now latched off: the next press runs at once.
    f.now += HeronCanvas::MOUSE_BLOCK_MS;
    f.t.OnTouchPress(10, 10, 1, -1, HeronCanvas::TouchMouse);
    // Read after the press, so the test does not depend on whether the switch drops at the end of
    // the drain or on the next event.
    EXPECT_FALSE(f.t.Enabled());
    EXPECT_FALSE(f.t.Processing());
    EXPECT_TRUE(f.c->MouseDown());
    f.t.OnTouchRelease(10, 10, 0, -1, HeronCanvas::TouchMouse);
}

TEST(HeronCanvasThread, GuiEntriesAreRefusedWhileTheWorkerHoldsEvents)
{
    NThreadCanvas f(64, 48, true);
    CVazavEngine& e = *f.c->Core();
    int index = -1;
    CVazavLayer* other = e.AppendLayer(&index);
    other->Initialize(Layer32Bpp, 64, 48, &e);
    // The layer must exist under this ID, so that the OnReceiveLayer failure below comes from the
    // refusal and not from an unknown target.
    other->SetID(42);
    e.SetActive(0);
    f.PrimeBrush();
    f.t.SetPause(true);
    f.t.OnTouchPress(10, 10, 1, 1, HeronCanvas::TouchFinger);
    // Everything up to the release relies on this state. The paused worker keeps the press queued,
    // so the refusal cannot lapse midway.
    ASSERT_TRUE(f.c->GuiRefused());

    const double zoom = f.c->View()->Info()->Zoom();
    bool hold = false, redrawn = false;
    CImage32 image;
    ASSERT_TRUE(image.Resize(2, 2));
    int autosaves = 0;
    EXPECT_EQ(f.c->OnKeyDown(0x20), 0);
    EXPECT_EQ(f.c->OnKeyUp(0x20), 0);
    EXPECT_EQ(f.c->OnMouseWheel(10, 10, -120), 0);
    EXPECT_EQ(f.c->OnTimer(hold, redrawn), 0);
    EXPECT_FALSE(f.c->OnAnts());
    EXPECT_EQ(f.c->OnUndo(), 0);
    EXPECT_FALSE(f.c->OnReceiveLayer(42, image, 0, 0));
    // The false result alone would not show that the step was skipped; the counter does, staying
    // at 0.
    EXPECT_FALSE(f.c->AutosaveStep([&] { ++autosaves; }));
    // OnResize reports nothing here, so its refusal shows in the client width, still 64, and the
    // unchanged zoom.
    f.c->OnResize(10, 10);
    EXPECT_EQ(f.c->View()->ClientWidth(), 64);
    EXPECT_DOUBLE_EQ(f.c->View()->Info()->Zoom(), zoom);
    EXPECT_EQ(autosaves, 0);
    // Asking for a 32 x 32 cache hands back the existing one, and the render count confirms
    // nothing was drawn.
    EXPECT_EQ(f.c->GetViewCache(32, 32, true, false).Width(), f.c->GetViewCache().Width());
    EXPECT_EQ(f.c->ViewCacheRenders(), 0);

    f.t.OnTouchRelease(10, 10, 0, 1, HeronCanvas::TouchFinger);
    f.t.SetPause(false);
    ASSERT_TRUE(f.Drain());
    EXPECT_FALSE(f.c->GuiRefused());
    EXPECT_TRUE(f.c->AutosaveStep([&] { ++autosaves; }));
    EXPECT_EQ(autosaves, 1);
    // The same call with the same image now succeeds, so the queued press was all that blocked it.
    EXPECT_TRUE(f.c->OnReceiveLayer(42, image, 0, 0));
}

} // namespace
} // namespace zelk
