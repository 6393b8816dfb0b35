// The brush input thread of one canvas: with threaded brush input on and the brush
// handler ready, the window's presses, moves and releases (and undo and redo) are
// queued and run in order on a worker thread, so the GUI thread stays free to take
// the next samples; otherwise each runs at once on the calling thread.
//
// Threads: the queue and its index are guarded by one std::mutex. The canvas's
// busy flag goes up, under that mutex, with the first event queued and comes down,
// under it too, only when the worker has run the last event and no button is
// down; the canvas refuses its GUI-only entries while it is up, so the two threads
// never drive the canvas at once. The threaded-input switch is latched from the
// settings record only while the queue is empty. Every flag the GUI polls is atomic.
// A frame the window asks for (HeronCanvas::OnFrame) while the worker holds the
// canvas is shown by the worker after the event it runs; while the worker sleeps with
// every queued event run, the GUI thread shows it under the mutex, which the worker
// takes before it touches the canvas again, so a frame costs no wake-up. Before the
// worker hands the canvas back it shows whatever still waits.
//
// A stroke's move with another move of the same pointer queued behind it joins its
// points to the stroke without a drawing pass (CVazavEventBrush::SetPassHeld), up to
// MAX_HELD_MOVES in a row: when the worker falls behind the input, one pass draws a
// run of moves, the same dabs in the same order, and covers their union once instead
// of every move's overlapping rectangle. With frame pacing on, whose view shows
// nothing before the frame, every move of a single pointer holds so, as on the
// calling thread. A frame first draws what is held, and so does any other event.
//
// An event or frame that runs out of memory on the worker (std::bad_alloc) is
// dropped and noted for the window to tell (NoteMemoryShort); the worker goes on, and
// a release lets go of the canvas whatever its work met, so the run ends as usual.
//
// Nothing here needs Qt: tests advance a driven clock from the pass hook, or run
// the passes themselves with Pass().
#pragma once

#include "_vazav/heron/heron_canvas.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zelk {

class HeronCanvasThread {
public:
    enum EventType : int { EventPress = 0, EventMove = 1, EventRelease = 2, EventUndo = 3, EventRedo = 4 };
    struct Event {
        EventType type = EventPress;
        double x = 0, y = 0, pressure = 0;
        int id = -1;
        HeronCanvas::TouchType kind = HeronCanvas::TouchMouse;
    };
    // Milliseconds an idle worker waits at most; whatever gives it work (a queued
    // event, a frame asked for, the end of a pause, the stop) wakes it at once, so this
    // is only a net: an idle window's brush thread should not wake many times a second.
    static constexpr int IDLE_SLEEP_MS = 1000;
    // Moves in a row whose drawing pass joins the next one's, as on the calling thread.
    static constexpr int MAX_HELD_MOVES = HeronCanvas::MAX_HELD_MOVES;

    HeronCanvasThread() = default;
    // Stops and joins the worker; queued events are dropped.
    ~HeronCanvasThread();
    HeronCanvasThread(const HeronCanvasThread&) = delete;
    HeronCanvasThread& operator=(const HeronCanvasThread&) = delete;

    void Set(HeronCanvas* canvas) { m_canvas = canvas; }
    HeronCanvas* Canvas() const { return m_canvas; }
    // Back to the state after construction, canvas included; stops the worker.
    void Init();

    // ---- GUI entries ----
    int32_t OnTouchPress(double x, double y, double pressure, int id, HeronCanvas::TouchType kind);
    int32_t OnTouchMove(double x, double y, double pressure, int id, HeronCanvas::TouchType kind);
    int32_t OnTouchRelease(double x, double y, double pressure, int id, HeronCanvas::TouchType kind);
    int32_t OnUndo();
    int32_t OnRedo();
    // A pointer still pressed is released where its last event left it, as if lifted,
    // and the queue's run is waited for up to timeout: for a program about to end,
    // whose stroke then is a whole step of the document that the last autosave keeps.
    // True when nothing is left queued.
    bool LiftPressed(std::chrono::microseconds timeout);
    // The window's frame (HeronCanvas::OnFrame), true when shown now: while the worker
    // runs an event it is asked for and shown after it; while the worker sleeps
    // between events of a stroke it is shown here.
    bool OnFrame();
    // Queues the event (a hover move on an empty queue runs at once instead) and
    // starts the worker on first use.
    int32_t Push(EventType type, double x, double y, double pressure, int id, HeronCanvas::TouchType kind);
    int32_t Push(EventType type) { return Push(type, 0, 0, 0, -1, HeronCanvas::TouchMouse); }

    // ---- the worker ----
    void StartThread();
    // Asks the worker to stop and waits for it.
    void Stop();
    // One pass of the loop: runs the next event unless paused; false when none ran.
    bool Pass();
    void ExecuteEvent();
    void ExecuteEvent(const Event& event);
    // Runs on the worker before each event a pass runs (tests advance a driven clock).
    void SetPassHook(std::function<void()> hook) { m_passHook = std::move(hook); }
    bool Started() const { return m_started; }

    // ---- queries ----
    // The latched threaded-input switch.
    bool Enabled() const { return m_enabled.load(); }
    bool CanPush() const { return Enabled() && m_canBeginBrush.load(); }
    bool CanBeginBrush() const { return m_canBeginBrush.load(); }
    bool CanBeginBrushUpdate();
    // Events are queued, whatever the switch says.
    bool Processing() const;
    // Waits until the worker has run every queued event and handed the canvas back,
    // or for timeout; true when nothing is queued. A waiting GUI thread sleeps until
    // then instead of polling the queue.
    bool WaitIdle(std::chrono::microseconds timeout) const;
    uint64_t QueueIndex() const;
    uint64_t QueueSize() const;
    // The queue index when a frame was last shown while the queue was kept:
    // every event before it is drawn and shown. 0 once the queue's run ends.
    uint64_t ShownIndex() const { return m_shownIndex.load(std::memory_order_acquire); }
    int64_t Count() const { return m_count.load(); }
    // Events that reached the canvas, since construction or Init.
    int64_t Executed() const { return m_executed.load(); }
    // Moves among them whose drawing pass joined a later one.
    int64_t Held() const { return m_held.load(); }
    int32_t VazavUpdate() const { return m_update.load(); }
    bool Stroked() const { return m_stroked.load(); }
    bool Brushing() const { return m_brushing.load(); }
    bool Done() const { return m_done.load(); }
    void SetDone(bool on) { m_done = on; }
    bool Pause() const { return m_pause.load(); }
    void SetPause(bool on);
    bool Pressed() const { return m_pressed.load(); }
    bool MouseDown() const;
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    void Run();
    // Latches the switch from the settings and refreshes the brush answer while
    // the queue is empty; GUI thread only.
    void Refresh(bool canBegin);
    bool QueueEmpty() const;
    // The move at the queue's index can leave its pass to the move queued behind it.
    bool CanHoldPass(const Event& move) const;
    // A frame asked for: what held moves left undrawn, then the frame, which shows the
    // events before queue index ran. By the worker, or by the GUI thread while the
    // worker waits with every queued event run.
    void ShowFrame(uint64_t ran);
    // The canvas's frame; memory refused for it is noted, not thrown.
    void FrameStep() noexcept;
    // The event on the canvas.
    void Deliver(const Event& e);

    HeronCanvas* m_canvas = nullptr;
    bool m_started = false;
    std::atomic<bool> m_done{false};
    std::atomic<int64_t> m_count{0};
    std::atomic<int64_t> m_executed{0};
    std::atomic<int64_t> m_held{0};
    // Held moves since the last drawing pass, and their pointer: the worker's, and the
    // GUI thread's under m_mutex while the worker sleeps (ShowFrame).
    int m_heldRun = 0;
    int m_heldId = -1;
    std::atomic<bool> m_pause{false};
    std::atomic<int32_t> m_update{0};
    std::atomic<bool> m_stroked{false};
    std::atomic<bool> m_brushing{false};
    std::atomic<bool> m_canBeginBrush{true};
    std::atomic<bool> m_pressed{false};
    // Where the last press or move put the pointer; GUI thread only.
    struct NPointer {
        double x = 0, y = 0, pressure = 0;
        int id = -1;
        HeronCanvas::TouchType kind = HeronCanvas::TouchMouse;
    } m_lastPointer;
    std::atomic<bool> m_enabled{false};
    std::atomic<bool> m_stop{false};
    // A frame asked for since the worker last woke; under m_mutex.
    bool m_frameAsked = false;
    // The worker sleeps in m_wake; under m_mutex.
    bool m_waiting = false;
    mutable std::mutex m_mutex;
    // Wakes an idle worker when an event is queued or the worker is asked to stop.
    std::condition_variable m_wake;
    // Wakes the threads in WaitIdle when the worker empties the queue.
    mutable std::condition_variable m_idle;
    std::vector<Event> m_queue;
    uint64_t m_index = 0;
    std::atomic<uint64_t> m_shownIndex{0};
    std::function<void()> m_passHook;
    std::thread m_thread;
};

} // namespace zelk
