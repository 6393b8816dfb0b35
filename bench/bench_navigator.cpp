// The navigator dock's picture of an 8192 x 8192 document in a 260 x 160 dock: the
// redraw after edits (CheckDirty: the reduced image rendered again from the layers'
// mip levels at 1/32 and area-averaged into the 160 x 160 preview) and the forced
// refit (OnResize(true): the preview sized, rendered and refilled alike). The goal is
// 8 ms each. Beside them, in the same run, the yardsticks of the same area: a bare Qt
// widget of 260 x 160 painting a 160 x 160 picture, and Qt's smooth scaling of the
// 256 x 256 reduced image into the preview.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_merged.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/layer/layer.h"
#include "app/canvas/widget_canvas.h"
#include "app/docks/widget_navi.h"
#include "bench/bench_art.h"
#include "bench/bench_qt_app.h"
#include "zelk/core/blt_info.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kSide = 8192, kDockW = 260, kDockH = 160;

void EnsureApplication() { zelk::bench::EnsureOffscreenApplication("bench_navigator"); }

// One canvas window of a painted layer under a translucent square, its mip levels
// complete, and the navigator's picture hooked to it.
struct NNaviBench {
    std::unique_ptr<WidgetCanvas> w;
    std::unique_ptr<WidgetNaviMain> navi;

    NNaviBench()
    {
        EnsureApplication();
        w = std::make_unique<WidgetCanvas>(nullptr, nullptr);
        w->Initialize(kSide, kSide, 72, zelk::Layer32Bpp);
        zelk::CVazavEngine& e = *w->Canvas()->Core();
        zelk::CVazavLayer* base = e.ActiveLayer();
        zelk::bench::PaintArt(base->Img32(), 1);
        base->Mipmap32().Update();
        zelk::CVazavLayer* top = e.AddLayer32(nullptr, false, false);
        zelk::CBltInfo<zelk::TBpp32> fill;
        fill.type = zelk::TBltType::Copy;
        fill.color = zelk::MakeBpp32(0x80204080u);
        top->Img32().Fill(&fill, 1024, 1024, 4096, 4096);
        top->Mipmap32().Update();
        w->Canvas()->OnResize(1024, 1024);
        NNaviHooks hooks;
        WidgetCanvas* canvas = w.get();
        hooks.activeCanvas = [canvas]() { return canvas; };
        InstallNaviHooks(hooks);
        navi = std::make_unique<WidgetNaviMain>();
        navi->resize(kDockW, kDockH);
        navi->OnResize(true);
    }
    ~NNaviBench() { InstallNaviHooks(NNaviHooks()); }
    zelk::CVazavEngine& E() const { return *w->Canvas()->Core(); }
};

NNaviBench& Bench()
{
    static NNaviBench b;
    return b;
}

void SetDockRate(benchmark::State& state)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * kDockW * kDockH);
}

void BM_NaviCheckDirty(benchmark::State& state)
{
    NNaviBench& b = Bench();
    for (auto _ : state) {
        b.E().Merged()->AddDirty(100, 100, 64, 64);
        b.navi->CheckDirty();
        if (!b.E().Merged()->DirtyRect().IsNull()) state.SkipWithError("the picture was not redrawn");
    }
    SetDockRate(state);
}
BENCHMARK(BM_NaviCheckDirty)->Unit(benchmark::kMillisecond);

void BM_NaviForcedResize(benchmark::State& state)
{
    NNaviBench& b = Bench();
    for (auto _ : state) b.navi->OnResize(true);
    benchmark::DoNotOptimize(b.E().PreviewImage().PixelGetNC(80, 80));
    SetDockRate(state);
}
BENCHMARK(BM_NaviForcedResize)->Unit(benchmark::kMillisecond);

// A widget that does nothing but paint a picture into its middle.
class CBarePicture : public QWidget {
public:
    QImage picture{160, 160, QImage::Format_RGB32};

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::darkGray);
        p.drawImage((width() - picture.width()) / 2, 0, picture);
    }
};

void BM_Peer_BareWidgetRepaint(benchmark::State& state)
{
    EnsureApplication();
    CBarePicture w;
    w.resize(kDockW, kDockH);
    w.picture.fill(Qt::white);
    QImage target(kDockW, kDockH, QImage::Format_RGB32);
    for (auto _ : state) {
        w.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    SetDockRate(state);
    state.SetLabel("Qt");
}
BENCHMARK(BM_Peer_BareWidgetRepaint)->Unit(benchmark::kMillisecond);

void BM_Peer_QtSmoothScale(benchmark::State& state)
{
    EnsureApplication();
    QImage reduced(kSide / 32, kSide / 32, QImage::Format_ARGB32);
    reduced.fill(0xFF808080u);
    for (auto _ : state) {
        QImage preview = reduced.scaled(160, 160, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(preview.constBits());
    }
    SetDockRate(state);
    state.SetLabel("Qt");
}
BENCHMARK(BM_Peer_QtSmoothScale)->Unit(benchmark::kMillisecond);

} // namespace
