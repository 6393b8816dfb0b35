/*
 * Replays a list of pointer events on a private canvas and measures how long the strokes take.
 * Replay passes the events to Send one by one, lets FrameIfDue ask for frames in between and, for
 * threaded input, waits until the worker's queue is empty. Stroke runs one direct replay of the
 * ellipse with the timing reports switched on and copies out the layer and the reports while the
 * canvas still exists. StrokeTest chooses a brush, calls Stroke and lays the reports out as text
 * lines.
 */
#include "_vazav/heron/heron_bench.h"

#include "_vazav/brush/brush_unified.h"
#include "_vazav/brush/unified_preset.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_canvas_thread.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/string_util.h"
#include "zelk/core/vazav_bench.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace zelk {

NStrokeRoad::NStrokeRoad(int canvasWidth, int canvasHeight, int viewWidth, int viewHeight,
                         const CBrushInfo& brush, TLayerType layerType)
    : m_brush(brush), m_manager(std::make_unique<HeronManager>())
{
    // The view as the program starts it: no ruler, no grid over the picture.
    m_manager->System()->SetRuler(false);
    m_manager->System()->Grid().SetEnabled(false);
    // The control gets the address of the road's own copy, which is declared before the manager
    // and so is destroyed after it.
    m_manager->Control()->SetBrushInfo(&m_brush);
    m_canvas = std::make_unique<HeronCanvas>(m_manager.get());
    m_canvas->Initialize(canvasWidth, canvasHeight, layerType, 350);
    // The view needs its size before the zoom can be fitted to it, and the update comes last so
    // that it draws with both.
    m_canvas->View()->Event()->OnResize(viewWidth, viewHeight);
    m_canvas->View()->Event()->OnZoomAdjust();
    m_canvas->OnUpdateView();
}

NStrokeRoad::~NStrokeRoad()
{
    // Users go before what they use: the thread holds a pointer to the canvas, and the canvas's
    // destructor still calls FreeData on the manager.
    m_thread.reset();
    m_canvas.reset();
    m_manager.reset();
}

CVazavLayer* NStrokeRoad::Layer() const { return m_canvas->Core()->LayerAt(0); }

HeronCanvasThread& NStrokeRoad::Thread()
{
    // Made at the first call, so a road that only sends events directly never creates a worker.
    // The step hook is handed over only here and must therefore be set before that first call.
    if (!m_thread) {
        m_thread = std::make_unique<HeronCanvasThread>();
        m_thread->Set(m_canvas.get());
        if (m_stepHook) m_thread->SetPassHook(m_stepHook);
    }
    return *m_thread;
}

void NStrokeRoad::PaceFrames(int events, int ms)
{
    // Negative values count as 0, which switches that trigger off.
    m_frameEvents = std::max(0, events);
    m_frameMs = std::max(0, ms);
    m_canvas->SetFramePaced(m_frameEvents > 0 || m_frameMs > 0);
}

void NStrokeRoad::FrameIfDue(size_t sent, std::chrono::steady_clock::time_point& last)
{
    if (!m_canvas->FramePaced()) return;
    const auto now = std::chrono::steady_clock::now();
    // With m_frameEvents 4, frames fall due after events 4, 8 and 12. The wait loop passes 0 for
    // sent, which must not count, because 0 % 4 is 0 as well.
    const bool byCount = m_frameEvents > 0 && sent > 0 && sent % size_t(m_frameEvents) == 0;
    const bool byTime = m_frameMs > 0 && now - last >= std::chrono::milliseconds(m_frameMs);
    if (!byCount && !byTime) return;
    // Either trigger restarts the interval, so a frame due by count also puts off the next one due
    // by time.
    last = now;
    ++m_frames;
    m_canvas->OnFrame();
}

int32_t NStrokeRoad::Send(const NStrokeEvent& event, TStep step, bool threaded)
{
    double x, y;
    m_canvas->View()->ImageToClient(event.x, event.y, x, y);
    const double p = event.pressure;
    const HeronCanvas::TouchType kind = HeronCanvas::TouchMouse;
    if (threaded) {
        HeronCanvasThread& t = Thread();
        if (step == StepPress)
            t.OnTouchPress(x, y, p, 123, kind);
        else if (step == StepMove)
            t.OnTouchMove(x, y, p, 123, kind);
        else
            t.OnTouchRelease(x, y, p, 123, kind);
        // The event has only been queued and its flags are not known yet; Replay collects them
        // with VazavUpdate after the wait.
        return 0;
    }
    // Only the direct path calls the hook here; the worker was given the same hook in Thread and
    // runs it itself.
    if (m_stepHook) m_stepHook();
    if (step == StepPress) return m_canvas->OnTouchPress(x, y, p, 123, kind);
    if (step == StepMove) return m_canvas->OnTouchMove(x, y, p, 123, kind);
    return m_canvas->OnTouchRelease(x, y, p, 123, kind);
}

int32_t NStrokeRoad::Replay(const std::vector<NStrokeEvent>& events, bool threaded, bool threadSwitch)
{
    m_manager->System()->SetEventThread(threadSwitch);
    m_frames = 0;
    auto lastFrame = std::chrono::steady_clock::now();
    int32_t flags = 0;
    const size_t n = events.size();
    for (size_t i = 0; i < n; ++i) {
        // Three events go out as press, move and release. The first index is tested before the
        // last, so a list of one event sends a press alone, and a closed stroke takes at least
        // two.
        flags |= Send(events[i], i == 0 ? StepPress : i + 1 < n ? StepMove : StepRelease, threaded);
        FrameIfDue(i + 1, lastFrame);
    }
    if (threaded) {
        HeronCanvasThread& t = Thread();
        // Bounded: a canvas left with a button down would hold the queue for ever.
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < end) {
            // Asleep until the worker is done or the window's next frame is due.
            auto wake = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
            // With frames every 16 ms and the last one 14 ms ago, the sleep is cut from 5 ms to
            // about 2 ms.
            if (m_canvas->FramePaced() && m_frameMs > 0)
                wake = std::min(wake, lastFrame + std::chrono::milliseconds(m_frameMs));
            const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(
                wake - std::chrono::steady_clock::now());
            // The wait is negative when a frame is already overdue; it is raised to 0 so that the
            // call only checks the queue.
            if (t.WaitIdle(std::max(wait, std::chrono::microseconds(0)))) break;
            FrameIfDue(0, lastFrame);
        }
        flags |= t.VazavUpdate();
    }
    if (m_canvas->FramePaced()) {
        ++m_frames;
        m_canvas->OnFrame();
    }
    return flags;
}

std::vector<NStrokeEvent> HeronBench::Ellipse(int canvasWidth, int canvasHeight)
{
    const int cx = canvasWidth / 2, cy = canvasHeight / 2;
    std::vector<NStrokeEvent> events(1000);
    for (int i = 0; i < 1000; ++i) {
        // t runs from 0 to 0.999, so the ellipse stops one step short of its start and the
        // pressure climbs from 0.1 to 0.9991. On a 5000 x 5000 canvas the first event lies at
        // (4750, 2500).
        const double t = i / 1000.0, a = 2 * 3.14159265358979323846 * t;
        events[size_t(i)] = {cx + 0.9 * cx * std::cos(a), cy + 0.9 * cy * std::sin(a), 0.9 * t + 0.1};
    }
    return events;
}

int64_t HeronBench::Stroke(int canvasWidth, int canvasHeight, int viewWidth, int viewHeight, CBrushInfo* brush,
                           CImageTile<CImage32>& image, std::vector<std::wstring>& strokeLines,
                           std::vector<std::wstring>& viewLines)
{
    CVazavBench& bench = *VazavBench();
    // The caller's setting is kept and put back once the road has been destroyed.
    const bool enabled = bench.Enabled();
    bench.SetEnabled(true);
    int64_t ms = 0;
    {
        NStrokeRoad road(canvasWidth, canvasHeight, viewWidth, viewHeight, brush ? *brush : CBrushInfo());
        const std::vector<NStrokeEvent> events = Ellipse(canvasWidth, canvasHeight);
        const uint64_t start = NTick();
        road.Replay(events, false);
        // Setting up the canvas and copying the layer stay outside the measured time. The replay
        // is direct, so its drawing calls have returned by now.
        ms = int64_t(NTick() - start);
        if (const CVazavLayer* layer = road.Layer()) image.Copy(layer->Img32());
        strokeLines = road.Canvas().GetStrokeBenchResult();
        viewLines = HeronCanvas::GetViewBenchResult();
    }
    bench.SetEnabled(enabled);
    return ms;
}

int64_t HeronBench::StrokeTest(int kind, CImageTile<CImage32>& image, std::vector<std::wstring>& lines)
{
    // The reports are held outside a single canvas, so results of earlier strokes are cleared
    // first or they would mix with this one.
    HeronCanvas::ClearStrokeBenchResult();
    HeronCanvas::ClearViewBenchResult();
    CBrushInfo brush;
    std::wstring title;
    switch (kind) {
    case 0:
        brush.SetPen();
        title = L"Stroke OldPen (8): ";
        break;
    case 1:
    case 2:
    case 3:
        // Kinds 2 and 3 start from the same preset as kind 1 and change one setting each, so their
        // times can be compared with it.
        CUnifiedPreset::SetOldBrushPen(&brush);
        if (kind == 2) brush.m_unified.SetDest(1);
        // The soft anti-aliased variant.
        if (kind == 3) brush.Stroke0().m_aaSoftness = 3;
        title = kind == 1 ? L"Stroke Unified (16): " : kind == 2 ? L"Stroke Unified (64): " : L"Stroke Unified (AA Soft): ";
        break;
    default: break;
    }
    // Set after the switch, so that each kind, the default brush included, is measured at the same
    // size.
    brush.SetSize(50, true);
    std::vector<std::wstring> strokeLines, viewLines;
    const int64_t ms = Stroke(5000, 5000, 2000, 2000, &brush, image, strokeLines, viewLines);
    const std::wstring rule(32, L'-');
    lines.push_back(L"");
    lines.push_back(rule);
    lines.push_back(title + L" " + IntToStringN(int(ms)) + L" ms");
    lines.push_back(rule);
    lines.push_back(L"[Brush]");
    lines.insert(lines.end(), strokeLines.begin(), strokeLines.end());
    lines.push_back(L"");
    lines.push_back(L"[View]");
    lines.insert(lines.end(), viewLines.begin(), viewLines.end());
    HeronCanvas::ClearStrokeBenchResult();
    HeronCanvas::ClearViewBenchResult();
    return ms;
}

} // namespace zelk
