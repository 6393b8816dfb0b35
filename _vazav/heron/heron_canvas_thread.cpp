#include "_vazav/heron/heron_canvas_thread.h"

#include "_vazav/document/engine_settings.h"
#include "_vazav/event/event_brush.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "zelk/core/memory_short.h"

#include <chrono>
#include <new>

namespace zelk {

HeronCanvasThread::~HeronCanvasThread() { Stop(); }

void HeronCanvasThread::Init()
{
    Stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_canvas = nullptr;
    m_started = false;
    m_done = false;
    m_count = 0;
    m_executed = 0;
    m_held = 0;
    m_heldRun = 0;
    m_heldId = -1;
    m_pause = false;
    m_frameAsked = false;
    m_update = 0;
    m_stroked = m_brushing = false;
    m_canBeginBrush = true;
    m_pressed = false;
    m_enabled = false;
    m_queue.clear();
    m_index = 0;
    m_shownIndex = 0;
}

bool HeronCanvasThread::QueueEmpty() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.empty();
}

void HeronCanvasThread::Refresh(bool canBegin)
{
    if (!m_canvas || !QueueEmpty()) return;
    m_enabled = m_canvas->Manager()->System()->EventThread();
    if (canBegin) m_canBeginBrush = m_canvas->Event()->Brush()->CanBeginBrush();
}

bool HeronCanvasThread::CanBeginBrushUpdate()
{
    Refresh(true);
    return m_canBeginBrush;
}

// ---- GUI entries ----

int32_t HeronCanvasThread::OnTouchPress(double x, double y, double pressure, int id,
                                        HeronCanvas::TouchType kind)
{
    if (!m_canvas) return 0;
    m_pressed = true;
    m_lastPointer = {x, y, pressure, id, kind};
    Refresh(true);
    if (CanPush()) return Push(EventPress, x, y, pressure, id, kind);
    return m_canvas->OnTouchPress(x, y, pressure, id, kind);
}

int32_t HeronCanvasThread::OnTouchMove(double x, double y, double pressure, int id,
                                       HeronCanvas::TouchType kind)
{
    if (!m_canvas) return 0;
    if (m_pressed && id == m_lastPointer.id) m_lastPointer = {x, y, pressure, id, m_lastPointer.kind};
    Refresh(false);
    if (CanPush()) return Push(EventMove, x, y, pressure, id, HeronCanvas::TouchMouse);
    return m_canvas->OnTouchMove(x, y, pressure, id, kind);
}

int32_t HeronCanvasThread::OnTouchRelease(double x, double y, double pressure, int id,
                                          HeronCanvas::TouchType kind)
{
    if (!m_canvas) return 0;
    m_pressed = false;
    Refresh(false);
    if (CanPush()) return Push(EventRelease, x, y, pressure, id, kind);
    return m_canvas->OnTouchRelease(x, y, pressure, id, HeronCanvas::TouchMouse);
}

bool HeronCanvasThread::LiftPressed(std::chrono::microseconds timeout)
{
    if (!m_canvas) return true;
    if (m_pressed) {
        const NPointer p = m_lastPointer;
        OnTouchRelease(p.x, p.y, p.pressure, p.id, p.kind);
    }
    return WaitIdle(timeout);
}

int32_t HeronCanvasThread::OnUndo()
{
    if (!m_canvas) return 0;
    Refresh(false);
    if (!Enabled() || QueueEmpty()) return m_pressed ? 0 : m_canvas->OnUndo();
    if (!m_pressed) Push(EventUndo);
    return 0;
}

int32_t HeronCanvasThread::OnRedo()
{
    if (!m_canvas) return 0;
    Refresh(false);
    if (!Enabled() || QueueEmpty()) return m_pressed ? 0 : m_canvas->OnRedo();
    if (!m_pressed) Push(EventRedo);
    return 0;
}

void HeronCanvasThread::SetPause(bool on)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pause = on;
    }
    m_wake.notify_one();
}

bool HeronCanvasThread::OnFrame()
{
    if (!m_canvas) return false;
    if (m_canvas->OnFrame()) return true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_waiting && m_index >= m_queue.size()) {
            // A worker asleep with every queued event run cannot touch the canvas before
            // it takes the lock again, and only this thread queues more: the frame is
            // shown here instead of waking it for a frame only.
            m_canvas->TakeFrameWanted();
            ShowFrame(m_index);
            return true;
        }
        m_frameAsked = true;
    }
    m_wake.notify_one();
    return false;
}

int32_t HeronCanvasThread::Push(EventType type, double x, double y, double pressure, int id,
                                HeronCanvas::TouchType kind)
{
    if (!m_canvas) return 0;
    bool hover = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // An empty queue means an idle worker: the canvas is the GUI thread's to read.
        hover = m_queue.empty() && type == EventMove && !m_canvas->MouseDown();
        if (!hover) {
            // Up before the worker can see the event, down only by the worker once all ran.
            if (m_queue.empty()) m_canvas->ThreadBusy().store(true, std::memory_order_release);
            Event e;
            e.type = type;
            e.x = x;
            e.y = y;
            e.pressure = pressure;
            e.id = id;
            e.kind = kind;
            m_queue.push_back(e);
        }
    }
    if (hover) return m_canvas->OnTouchMove(x, y, pressure, id, kind);
    if (!m_started) StartThread();
    m_wake.notify_one();
    return 0;
}

// ---- the worker ----

void HeronCanvasThread::StartThread()
{
    if (m_thread.joinable()) return;
    m_started = true;
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
}

void HeronCanvasThread::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void HeronCanvasThread::Run()
{
    while (!m_stop.load()) {
        if (Pass()) continue;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_waiting = true;
        m_wake.wait_for(lock, std::chrono::milliseconds(IDLE_SLEEP_MS), [this] {
            return m_stop.load() || m_frameAsked || (m_index < m_queue.size() && !m_pause.load());
        });
        m_waiting = false;
        m_frameAsked = false;
    }
}

bool HeronCanvasThread::Pass()
{
    ++m_count;
    bool idle = false, held = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        idle = m_index >= m_queue.size() || m_pause.load();
        held = !m_queue.empty();
    }
    if (idle) {
        // A frame asked for while a stroke waits for its next events is shown now: a
        // queue that holds events keeps the canvas this thread's, and only this thread
        // empties it.
        if (held && m_canvas && m_canvas->TakeFrameWanted()) ShowFrame(QueueIndex());
        return false;
    }
    if (m_passHook) m_passHook();
    ExecuteEvent();
    return true;
}

void HeronCanvasThread::ExecuteEvent()
{
    Event e;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_index >= m_queue.size()) return;
        e = m_queue[m_index];
    }
    ExecuteEvent(e);
    if (m_canvas->TakeFrameWanted()) ShowFrame(QueueIndex());
    if (m_canvas->MouseDown()) return;
    // The GUI thread finds the picture complete when the canvas is handed back.
    FrameStep();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Checked under the lock the GUI appends under, so nothing pushed meanwhile is lost.
        if (m_index < m_queue.size()) return;
        m_queue.clear();
        m_index = 0;
        m_shownIndex.store(0, std::memory_order_release);
        // Done before the canvas is handed back: a GUI thread that finds it idle also
        // finds the queue's run finished.
        m_done = true;
        m_canvas->ThreadBusy().store(false, std::memory_order_release);
    }
    m_idle.notify_all();
}

bool HeronCanvasThread::CanHoldPass(const Event& move) const
{
    if (m_heldRun >= MAX_HELD_MOVES) return false;
    // A paced view shows nothing before the frame, which draws what is held first; a
    // second pointer's moves draw at once, as on the calling thread.
    if (m_canvas->FramePaced() && !m_canvas->MultiPointer()) return m_heldRun == 0 || move.id == m_heldId;
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint64_t next = m_index + 1;
    return next < m_queue.size() && m_queue[next].type == EventMove && m_queue[next].id == move.id;
}

void HeronCanvasThread::ShowFrame(uint64_t ran)
{
    m_heldRun = 0;
    FrameStep();
    m_shownIndex.store(ran, std::memory_order_release);
}

void HeronCanvasThread::FrameStep() noexcept
{
    try {
        m_canvas->FrameStep();
    } catch (const std::bad_alloc&) {
        // The frame comes out short; the next one draws it again.
        NoteMemoryShort();
    }
}

void HeronCanvasThread::ExecuteEvent(const Event& e)
{
    ++m_executed;
    try {
        Deliver(e);
    } catch (const std::bad_alloc&) {
        // Nothing above this thread would catch it. The event is dropped and the
        // window tells of the shortage; a release has let go of the canvas on its
        // way out, so the queue's run still ends and hands the canvas back.
        m_canvas->Event()->Brush()->SetPassHeld(false);
        NoteMemoryShort();
    }
    HeronCanvas& c = *m_canvas;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_index;
    }
    m_brushing = c.Brushing();
    c.ThreadBrushing() = m_brushing.load();
    if (m_brushing) m_stroked = true;
}

void HeronCanvasThread::Deliver(const Event& e)
{
    HeronCanvas& c = *m_canvas;
    // Any other input first draws what held moves left, as on the calling thread.
    if (m_heldRun > 0 && !(e.type == EventMove && e.id == m_heldId && c.Brushing())) {
        c.Event()->Brush()->FlushPass();
        m_heldRun = 0;
    }
    switch (e.type) {
    case EventPress:
        m_update = 0;
        m_update |= c.OnTouchPress(e.x, e.y, e.pressure, e.id, e.kind);
        m_stroked = false;
        break;
    case EventMove:
        if (!c.Brushing()) {
            // Outside a stroke only the first and the last of a run of moves run.
            std::lock_guard<std::mutex> lock(m_mutex);
            uint64_t last = m_index;
            while (last + 1 < m_queue.size() && m_queue[last + 1].type == EventMove) ++last;
            if (last > m_index) m_index = last - 1;
        }
        if (c.Brushing() && CanHoldPass(e)) {
            CVazavEventBrush* brush = c.Event()->Brush();
            brush->SetPassHeld(true);
            m_update |= c.OnTouchMove(e.x, e.y, e.pressure, e.id, e.kind);
            brush->SetPassHeld(false);
            ++m_held;
            ++m_heldRun;
            m_heldId = e.id;
            break;
        }
        m_update |= c.OnTouchMove(e.x, e.y, e.pressure, e.id, e.kind);
        m_heldRun = 0;
        break;
    case EventRelease: m_update |= c.OnTouchRelease(e.x, e.y, e.pressure, e.id, e.kind); break;
    case EventUndo: m_update |= c.UndoStep(false, nullptr); break;
    case EventRedo: m_update |= c.UndoStep(true, nullptr); break;
    default: break;
    }
}

// ---- queries ----

bool HeronCanvasThread::Processing() const { return !QueueEmpty(); }

bool HeronCanvasThread::WaitIdle(std::chrono::microseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_idle.wait_for(lock, timeout, [this] { return m_queue.empty(); });
}

uint64_t HeronCanvasThread::QueueIndex() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_index;
}

uint64_t HeronCanvasThread::QueueSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size();
}

bool HeronCanvasThread::MouseDown() const { return m_canvas && m_canvas->MouseDown(); }

} // namespace zelk
