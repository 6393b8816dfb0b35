// The preview of the settled filter dialogs as the user waits for it: the filter
// benchmarks' 4096 x 4096 32-bit layer (gradients under noise), fitted into a 1920 x 1080 canvas window
// on the offscreen platform, the dialog open on it. One iteration is one slider move
// (between two neighbouring values) followed by the timer tick after the settle time,
// which renders the preview and repaints the window; the clock is driven, so the
// settle time itself is not waited for.
//
// The peer, measured in the same run: a plain copy of one screen of pixels (1920 x
// 1080 x 4 bytes, memcpy) and a QImage fill of the same size, the least any preview
// that touches the view area once must cost; and the window's repaint of its whole
// view, which every preview ends with. Each dialog's preview should stay within 50 ms.
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_filter.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_filter.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/filter/dialog_filter_color_balance.h"
#include "app/dialogs/filter/dialog_filter_effects.h"
#include "app/dialogs/filter/dialog_filter_gauss.h"
#include "app/dialogs/filter/dialog_filter_wagara.h"
#include "bench/bench_filter_layer.h"
#include "bench/bench_qt_app.h"
#include "zelk/core/libzelk_sys.h"

#include <QApplication>
#include <QImage>
#include <QSlider>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = zelk::bench::SIDE;
constexpr int kViewW = 1920, kViewH = 1080;

uint64_t gNow = 100000;
uint64_t DrivenClock() { return gNow; }

void EnsureApplication() { zelk::bench::EnsureOffscreenApplication("bench_filter_dialogs_color"); }

// The window with the filter benchmarks' layer, fitted, in filter-preview mode.
struct NWindow {
    std::unique_ptr<WidgetCanvas> w;

    NWindow()
    {
        EnsureApplication();
        w = std::make_unique<WidgetCanvas>(nullptr, nullptr);
        w->Initialize(kSide, kSide, 350, zelk::Layer32Bpp);
        zelk::HeronCanvas& c = *w->Canvas();
        zelk::CVazavLayer* layer = c.Core()->LayerAt(0);
        layer->Img32().Copy(zelk::bench::Layer());
        zelk::CVazavAct::LayerEdit(c.View(), layer);
        w->resize(kViewW, kViewH);
        w->SetReadyToPaint(true);
        w->show();
        w->onResize();
        w->onViewZoomAdjust();
        c.OnUpdateView();
        QApplication::processEvents();
        c.BeginFilterMode(nullptr);
    }
    ~NWindow() { zelk::HeronFilter::EndModelessPreview(w->Canvas()); }
};

// One dialog's slider moved between a and b, the settle tick after each move.
template <class D>
void SettledPreview(benchmark::State& state, const std::function<QSlider*(D&)>& slider, int a, int b)
{
    NWindow window;
    zelk::NSetTickSource(&DrivenClock);
    {
        D dialog(window.w.get());
        dialog.show();
        QApplication::processEvents();
        QSlider* s = slider(dialog);
        bool flip = false;
        for (auto _ : state) {
            s->setValue(flip ? a : b);
            flip = !flip;
            gNow += 1000;
            dialog.SettleTick();
        }
        dialog.hide();
    }
    zelk::NSetTickSource(nullptr);
    state.counters["zoom_pct"] = window.w->Canvas()->View()->Filter()->Scale() * 100;
}

void Gauss(benchmark::State& s)
{
    SettledPreview<DialogFilterGauss>(
        s, [](DialogFilterGauss& d) { return d.RadiusSlider(); }, 29, 80);
}
void UnsharpMask(benchmark::State& s)
{
    SettledPreview<DialogFilterUnsharpMask>(
        s, [](DialogFilterUnsharpMask& d) { return d.RadiusSlider(); }, 4, 80);
}
void Noise(benchmark::State& s)
{
    SettledPreview<DialogFilterNoise>(
        s, [](DialogFilterNoise& d) { return d.StrengthSlider(); }, 50, 51);
}
void ColorBalance(benchmark::State& s)
{
    SettledPreview<DialogFilterColorBalance>(
        s, [](DialogFilterColorBalance& d) { return d.Slider(0); }, -100, -99);
}
void Wagara(benchmark::State& s)
{
    SettledPreview<DialogFilterWagara>(
        s, [](DialogFilterWagara& d) { return d.SizeSlider(); }, 32, 33);
}

// The peers: one screen of pixels copied, and filled.
void PeerMemcpyScreen(benchmark::State& state)
{
    std::vector<uint32_t> src(size_t(kViewW) * kViewH, 0xFF336699u), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(dst.data());
        src[0] ^= 1;
    }
}

// The window's own repaint of its whole view with the preview copies in place, which
// each preview above ends with.
void PeerWindowRepaint(benchmark::State& state)
{
    NWindow window;
    zelk::TColorBalance zeros;
    zelk::HeronFilter::Balance_Preview(window.w->Canvas(), zeros);
    for (auto _ : state) window.w->onUpdateDirty();
}

void PeerQImageFillScreen(benchmark::State& state)
{
    QImage image(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied);
    uint32_t c = 0xFF336699u;
    for (auto _ : state) {
        image.fill(c++);
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(PeerMemcpyScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PeerQImageFillScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PeerWindowRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Gauss)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(UnsharpMask)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Noise)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ColorBalance)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Wagara)->Unit(benchmark::kMillisecond)->UseRealTime();
