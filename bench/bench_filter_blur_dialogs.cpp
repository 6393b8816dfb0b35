// The lens blur dialog on a 4096 x 4096 layer in a 1920 x 1080 canvas window at fit
// zoom. The goals are 50 ms each:
// - the first preview slice after the sliders rest (the job restarted at the preview
//   level and its first slice shown), beside the rebuild of the preview copy that the
//   slice starts from, in the same run;
// - the longest gap of the GUI thread's event loop while OK applies a radius of 30
//   (the apply on the pool, the window alive), beside the longest gap of a bare Qt
//   event loop waiting as long, in the same run. Both report max_gap_ms.
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_filter.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/filter/dialog_filter_lens_blur.h"
#include "bench/bench_art.h"
#include "bench/bench_qt_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSlider>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kSide = 4096;

// The application and the window live to the end of the process: torn down among
// the other statics after main they would outlive Qt's own.
void EnsureApplication() { zelk::bench::EnsureOffscreenApplication("bench_filter_blur_dialogs"); }

// One canvas window of a painted layer, fitted, in filter mode, and the dialog on it.
struct NLensBench {
    std::unique_ptr<WidgetCanvas> w;
    std::unique_ptr<DialogFilterLensBlur> dialog;

    NLensBench()
    {
        EnsureApplication();
        w = std::make_unique<WidgetCanvas>(nullptr, nullptr);
        w->Initialize(kSide, kSide, 72, zelk::Layer32Bpp);
        zelk::CVazavLayer* layer = w->Canvas()->Core()->ActiveLayer();
        zelk::bench::PaintArt(layer->Img32(), 3);
        layer->Mipmap32().Update();
        w->resize(1920, 1080);
        w->SetReadyToPaint(true);
        w->show();
        w->onResize();
        w->onViewZoomAdjust();
        QCoreApplication::processEvents();
        w->Canvas()->BeginFilterMode(nullptr);
        dialog = std::make_unique<DialogFilterLensBlur>(w.get(), nullptr);
    }
    zelk::HeronCanvas* H() const { return w->Canvas(); }
};

NLensBench& Bench()
{
    static NLensBench* b = new NLensBench;
    return *b;
}

// The longest interval between two ticks of a 1 ms timer while run() works.
template <class Run>
double LongestGapMs(Run&& run)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed(), longest = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    timer.start();
    run();
    timer.stop();
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return longest / 1e6;
}

void BM_LensPreviewFirstSlice(benchmark::State& state)
{
    NLensBench& b = Bench();
    for (auto _ : state) {
        b.dialog->InitProgressPreview();
        b.dialog->UpdateChild();
    }
    state.counters["preview_radius"] = b.dialog->Job().PreviewRadius();
}
BENCHMARK(BM_LensPreviewFirstSlice)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The restart alone: the copy rebuilt and the job prepared on it.
void BM_LensPreviewRestart(benchmark::State& state)
{
    NLensBench& b = Bench();
    zelk::HeronFilter::LensPreview job;
    for (auto _ : state) job.Start(b.H(), 3.925, 2.0);
}
BENCHMARK(BM_LensPreviewRestart)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The first slice alone, its rows shown on the canvas.
void BM_LensPreviewSlice(benchmark::State& state)
{
    NLensBench& b = Bench();
    zelk::HeronFilter::LensPreview job;
    for (auto _ : state) {
        state.PauseTiming();
        job.Start(b.H(), 3.925, 2.0);
        state.ResumeTiming();
        job.Step(b.H(), DialogFilterLensBlur::FIRST_SLICE_MS);
    }
}
BENCHMARK(BM_LensPreviewSlice)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Yardstick: the preview copy rebuilt, which every slice's restart includes.
void BM_PreviewCopyRebuild(benchmark::State& state)
{
    NLensBench& b = Bench();
    for (auto _ : state) zelk::HeronFilter::Original_Preview(b.H());
}
BENCHMARK(BM_PreviewCopyRebuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LensApplyRadius30EventLoopGap(benchmark::State& state)
{
    NLensBench& b = Bench();
    b.dialog->RadiusSlider()->setValue(100);
    double worst = 0, elapsed = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        worst = std::max(worst, LongestGapMs([&] { b.dialog->Filter(); }));
        elapsed = t.elapsed();
        state.PauseTiming();
        b.H()->OnUndo();
        state.ResumeTiming();
    }
    state.counters["max_gap_ms"] = worst;
    state.counters["apply_ms"] = elapsed;
}
BENCHMARK(BM_LensApplyRadius30EventLoopGap)->Unit(benchmark::kMillisecond)->Iterations(1);

// Yardstick: a bare event loop with the same timer, waiting two seconds.
void BM_BareEventLoopGap(benchmark::State& state)
{
    EnsureApplication();
    double worst = 0;
    for (auto _ : state) {
        worst = std::max(worst, LongestGapMs([] {
                             QEventLoop loop;
                             QTimer::singleShot(2000, &loop, &QEventLoop::quit);
                             loop.exec();
                         }));
    }
    state.counters["max_gap_ms"] = worst;
}
BENCHMARK(BM_BareEventLoopGap)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
