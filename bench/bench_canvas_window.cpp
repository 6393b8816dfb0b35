// The canvas window itself, on the offscreen platform: what the user waits for
// between moving the pointer and seeing the canvas repainted, and the recorded pen
// stroke sent through the window as tablet events.
//
// PointerMove: a 4096 x 4096 canvas at zoom 1 in a 1024 x 1024 window; each iteration
// is one pointer move of a held stroke, timed from the event's delivery until the
// widget has repainted what changed (Direct: the move runs on the GUI thread and
// repaints at once; Threaded: it is queued for the brush thread, and the time runs
// until the thread has drawn it and the window's poll repainted it). Reported: the
// median and 95th percentile in milliseconds. The moves come a display frame apart; the
// window gathers moves that come faster into one frame.
//
// RecordedStroke: the recorded Lissajous stroke as tablet events through the window,
// threaded, the default pen at radii 2, 32 and 128 on 4096 x 4096 with the view
// fitted into 1024 x 1024, as bench_heron_stroke's HeronStrokeThreaded does without
// the window. Reported: dabs per second (items) and the time per event.
#include "_vazav/brush/brush_info.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_canvas_thread.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/view/vazav_view.h"
#include "app/canvas/widget_canvas.h"
#include "bench/bench_qt_app.h"
#include "bench/stroke_file.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav_bench.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabletEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kSide = 4096;
constexpr int kView = 1024;

void EnsureApplication() { zelk::bench::EnsureOffscreenApplication("bench_canvas_window"); }

struct NWindow {
    zelk::CBrushInfo pen;
    zelk::CBrushInfo* before = nullptr;
    std::unique_ptr<WidgetCanvas> w;

    NWindow(double penSize, bool threaded, bool fit)
    {
        EnsureApplication();
        zelk::HM()->System()->SetRuler(false);
        zelk::HM()->System()->SetEventThread(threaded);
        pen.SetPen();
        pen.SetSize(penSize, true);
        before = zelk::HM()->Control()->Brush().Info();
        zelk::HM()->Control()->SetBrushInfo(&pen);
        w = std::make_unique<WidgetCanvas>(nullptr, nullptr);
        w->Initialize(kSide, kSide, 350, zelk::Layer32Bpp);
        w->resize(kView + 20, kView + 20);
        w->SetReadyToPaint(true);
        w->show();
        w->onResize();
        if (fit)
            w->onViewZoomAdjust();
        else
            w->onViewZoom100();
        QCoreApplication::processEvents();
    }
    ~NWindow()
    {
        w.reset();
        zelk::HM()->Control()->SetBrushInfo(before);
    }
    void Drain()
    {
        while (w->Thread()->Processing()) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    void Mouse(QEvent::Type type, double x, double y)
    {
        QMouseEvent e(type, QPointF(x, y), QPointF(x, y), QPointF(x, y),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.get(), &e);
    }
    void Tablet(double x, double y, double pressure)
    {
        QTabletEvent e(QEvent::TabletMove, QPointF(x, y), QPointF(x, y), QTabletEvent::Stylus,
                       QTabletEvent::Pen, pressure, 0, 0, 0, 0, 0, Qt::NoModifier, 1, Qt::NoButton,
                       Qt::LeftButton);
        QCoreApplication::sendEvent(w.get(), &e);
    }
};

double Percentile(std::vector<double> v, double q)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

void PointerMove(benchmark::State& state, bool threaded)
{
    NWindow win(20, threaded, false);
    const double cx = kView / 2.0, cy = kView / 2.0, r = 300;
    win.Mouse(QEvent::MouseButtonPress, cx + r, cy);
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        const double a = 0.01 * ++i;
        // A frame after the last one, as a pen a user moves arrives: the window shows it
        // at once (faster input is gathered into the next frame).
        std::this_thread::sleep_for(std::chrono::milliseconds(17));
        const auto t0 = std::chrono::steady_clock::now();
        win.Mouse(QEvent::MouseMove, cx + r * std::cos(a), cy + r * std::sin(a));
        if (threaded) {
            // The move is drawn once the thread has run it; the poll then repaints.
            zelk::HeronCanvasThread* t = win.w->Thread();
            while (t->QueueIndex() < t->QueueSize()) std::this_thread::yield();
            win.w->timerBrush();
        }
        const auto t1 = std::chrono::steady_clock::now();
        const double d = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(d);
        ms.push_back(d * 1000.0);
    }
    win.Mouse(QEvent::MouseButtonRelease, cx + r, cy);
    win.Drain();
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p95_ms"] = Percentile(ms, 0.95);
}

void PointerMoveDirect(benchmark::State& state) { PointerMove(state, false); }
void PointerMoveThreaded(benchmark::State& state) { PointerMove(state, true); }

BENCHMARK(PointerMoveDirect)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(PointerMoveThreaded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

const std::vector<zelk::bench::NRecordedEvent>* Recorded(benchmark::State& state)
{
    static const std::string path = [] {
        const char* env = std::getenv("MH_STROKE_FILE");
        return env ? std::string(env)
                   : std::string(MH_SOURCE_DIR "/tests/data/stroke/stroke-lissajous-3000.txt");
    }();
    static const std::vector<zelk::bench::NRecordedEvent> events = zelk::bench::LoadRecordedStroke(path);
    if (events.size() >= 2) return &events;
    state.SkipWithError(("no recorded stroke in " + path + " (set MH_STROKE_FILE)").c_str());
    return nullptr;
}

void RecordedStroke(benchmark::State& state)
{
    const std::vector<zelk::bench::NRecordedEvent>* recorded = Recorded(state);
    if (!recorded) return;
    zelk::CVazavBench& profiler = *zelk::VazavBench();
    const bool enabled = profiler.Enabled();
    profiler.SetEnabled(true);
    int64_t dabs = 0, sent = 0;
    std::unique_ptr<NWindow> win;
    for (auto _ : state) {
        state.PauseTiming();
        win.reset();
        win = std::make_unique<NWindow>(2.0 * double(state.range(0)), true, true);
        const uint64_t before = profiler.Clock(30);
        state.ResumeTiming();
        const size_t n = recorded->size();
        for (size_t i = 0; i < n; ++i) {
            double x, y;
            win->w->Canvas()->View()->ImageToClient((*recorded)[i].x, (*recorded)[i].y, x, y);
            win->Tablet(x, y, i + 1 == n ? 0.0 : (*recorded)[i].pressure);
        }
        win->Drain();
        state.PauseTiming();
        dabs += int64_t(profiler.Clock(30) - before);
        sent += int64_t(n);
        state.ResumeTiming();
    }
    win.reset();
    profiler.SetEnabled(enabled);
    state.SetItemsProcessed(dabs);
    state.counters["event"] =
        benchmark::Counter(double(sent), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(RecordedStroke)
    ->Arg(2)
    ->Arg(32)
    ->Arg(128)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
