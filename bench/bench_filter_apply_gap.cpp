// How long the window waits for its event loop while a long filter applies: a
// Gaussian blur of radius 150 on a 4096 x 4096 layer, applied through the filter
// dialogs' apply bracket (the blur on the thread pool, the GUI thread's loop kept
// running). A 1 ms timer on the GUI thread stamps every turn of the loop; reported is
// the longest gap between two stamps (max_gap_ms) and the apply's time.
//
// Peers in the same run: BareLoop, a Qt event loop with nothing else to do for as
// long as the last apply took (the gap the timer alone shows); and OnGuiThread, the
// same blur called on the GUI thread with the progress strip's callback, which runs
// events only at the blur's own reports.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_filter.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/widget_canvas.h"
#include "app/canvas/widget_central.h"
#include "app/dialogs/filter/filter_dialog_frame.h"
#include "bench/bench_qt_app.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSide = 4096;
constexpr double kRadius = 150;

void EnsureApplication() { zelk::bench::EnsureOffscreenApplication("bench_filter_apply_gap"); }

// Stamps each turn of the GUI thread's loop through a 1 ms timer.
class NGapMeter {
public:
    NGapMeter()
    {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_stamps.push_back(Clock::now()); });
    }
    void Start()
    {
        m_stamps.clear();
        m_stamps.push_back(Clock::now());
        m_timer.start();
    }
    // The longest gap in ms, the stop counted as a last stamp.
    double Stop()
    {
        m_timer.stop();
        m_stamps.push_back(Clock::now());
        double longest = 0;
        for (size_t i = 1; i < m_stamps.size(); ++i)
            longest = std::max(
                longest, std::chrono::duration<double, std::milli>(m_stamps[i] - m_stamps[i - 1]).count());
        return longest;
    }

private:
    QTimer m_timer;
    std::vector<Clock::time_point> m_stamps;
};

// A canvas window with a layer that a blur changes everywhere.
struct NWindow {
    std::unique_ptr<WidgetCanvas> w;
    NWindow()
    {
        EnsureApplication();
        zelk::HM()->System()->SetRuler(false);
        w = std::make_unique<WidgetCanvas>(nullptr, nullptr);
        w->Initialize(kSide, kSide, 350, zelk::Layer32Bpp);
        w->resize(1044, 1044);
        w->SetReadyToPaint(true);
        w->show();
        w->onResize();
        zelk::HeronCanvas& c = *w->Canvas();
        zelk::CVazavLayer& layer = *c.Core()->LayerAt(0);
        auto& img = layer.Img32();
        const int tiles = kSide / zelk::IMAGE_TILE_SIZE;
        for (int ty = 0; ty < tiles; ++ty)
            for (int tx = 0; tx < tiles; ++tx) {
                const uint32_t v = uint32_t(tx * 37 + ty * 91) & 255;
                img.SetTileColor(tx, ty,
                                 zelk::MakeBpp32(0xFF000000u | v << 16 | (255 - v) << 8 | (v ^ 0x5A)));
            }
        zelk::CVazavAct::LayerEdit(c.View(), &layer);
    }
    // Keeps the history from growing by one full layer per iteration.
    void Undo() { w->onEditUndo(); }
};

class NApplyDialog : public FilterDialogFrame {
public:
    explicit NApplyDialog(WidgetCanvas* canvas) : FilterDialogFrame(canvas, {gInit, gX, gY}, nullptr) {}
    bool Filter() override
    {
        zelk::HeronCanvas* canvas = Heron();
        return RunApply("Gaussian Blur: ",
                        [canvas](TProgress p) { zelk::HeronFilter::Gauss(canvas, kRadius, p); });
    }
    void UpdateChild() override {}

private:
    static bool gInit;
    static int gX, gY;
};
bool NApplyDialog::gInit = false;
int NApplyDialog::gX = 0, NApplyDialog::gY = 0;

double gLastApplyMs = 1500;

void ApplyThroughTheFrame(benchmark::State& state)
{
    NWindow window;
    NApplyDialog dialog(window.w.get());
    NGapMeter meter;
    double longest = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        meter.Start();
        benchmark::DoNotOptimize(dialog.Filter());
        longest = std::max(longest, meter.Stop());
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        gLastApplyMs = s * 1000;
        window.Undo();
    }
    state.counters["max_gap_ms"] = longest;
}
BENCHMARK(ApplyThroughTheFrame)
    ->Name("FilterApplyGap/Gauss150/Frame")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BareLoop(benchmark::State& state)
{
    EnsureApplication();
    NGapMeter meter;
    double longest = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        meter.Start();
        QEventLoop loop;
        QTimer::singleShot(int(gLastApplyMs), &loop, &QEventLoop::quit);
        loop.exec();
        longest = std::max(longest, meter.Stop());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    state.counters["max_gap_ms"] = longest;
}
BENCHMARK(BareLoop)
    ->Name("FilterApplyGap/BareLoop")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void OnGuiThread(benchmark::State& state)
{
    NWindow window;
    NGapMeter meter;
    double longest = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        meter.Start();
        BeforeQtProgress();
        zelk::HeronFilter::Gauss(window.w->Canvas(), kRadius, QtProgress);
        AfterQtProgress();
        longest = std::max(longest, meter.Stop());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        window.Undo();
    }
    state.counters["max_gap_ms"] = longest;
}
BENCHMARK(OnGuiThread)
    ->Name("FilterApplyGap/Gauss150/OnGuiThread")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
