// The layer dock's list on the offscreen platform.
//
// DockRepaint: a document of 1000 layers in a 300 x 800 list, rendered as the dock's
// paint does (arg 0: at the top; arg 1: each iteration first one wheel step down,
// wrapping at the bottom). The peer is a bare widget of the same size that only fills
// its area, painted the same way in the same run: what any widget of that size costs.
// A repaint must fit in a frame (16 ms).
//
// RowAfterStroke: the recorded Lissajous stroke drawn once on a 4096 x 4096 layer;
// each iteration is what the GUI thread then does for that layer's row: the layer's
// thumbnail rebuilt from its pyramid and the one-row list drawn with it (goal 2 ms).
// The peer scales the whole layer's picture down to the thumbnail with Qt's smooth
// scaling, as a list that reads the layer's pixels would.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/panel/view_layer.h"
#include "app/canvas/widget_canvas.h"
#include "app/docks/widget_layer_list.h"
#include "bench/bench_qt_app.h"
#include "bench/stroke_file.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kListW = 300, kListH = 800, kLayers = 1000, kSide = 4096;

void EnsureApplication() { zelk::bench::EnsureOffscreenApplication("bench_layer_list"); }

class BareWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
    }
};

// The document of 1000 small layers shown by the list; made once.
struct NDock {
    std::unique_ptr<WidgetCanvas> window;
    std::unique_ptr<WidgetLayerList> list;

    NDock()
    {
        EnsureApplication();
        window = std::make_unique<WidgetCanvas>(nullptr, nullptr);
        window->Initialize(64, 64, 72, zelk::Layer32Bpp);
        zelk::CVazavEngine* e = window->Canvas()->Core();
        for (int i = 1; i < kLayers; ++i) {
            zelk::CVazavLayer* l = e->AppendLayer(nullptr);
            l->Initialize(i % 3 ? zelk::Layer32Bpp : zelk::Layer8Bpp, 64, 64, e);
            l->SetName(L"Layer " + std::to_wstring(i));
            l->UpdateThumb();
        }
        e->SetActive(kLayers / 2);
        NLayerListHooks hooks;
        WidgetCanvas* w = window.get();
        hooks.activeCanvas = [w]() { return w; };
        hooks.vazavUpdate = [](int32_t) {};
        hooks.updatePanels = []() {};
        InstallLayerListHooks(hooks);
        list = std::make_unique<WidgetLayerList>();
        list->resize(kListW, kListH);
        list->OnResize();
    }
};

NDock& Dock()
{
    static NDock dock;
    return dock;
}

void DockRepaint(benchmark::State& state)
{
    NDock& d = Dock();
    QImage target(kListW, kListH, QImage::Format_RGB32);
    QScrollBar* bar = d.list->ScrollBar();
    bar->setValue(0);
    for (auto _ : state) {
        if (state.range(0) == 1) {
            if (bar->value() >= bar->maximum()) bar->setValue(0);
            QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(d.list.get(), &wheel);
        }
        d.list->render(&target);
        benchmark::DoNotOptimize(target.pixel(1, 1));
    }
    state.counters["scroll"] = bar->value();
}

void PeerBareRepaint(benchmark::State& state)
{
    EnsureApplication();
    BareWidget w;
    w.resize(kListW, kListH);
    QImage target(kListW, kListH, QImage::Format_RGB32);
    for (auto _ : state) {
        w.render(&target);
        benchmark::DoNotOptimize(target.pixel(1, 1));
    }
}

// One 4096 x 4096 canvas with the recorded stroke drawn with the pen on its layer.
struct NStroked {
    zelk::HeronManager manager;
    std::unique_ptr<zelk::HeronCanvas> canvas;
    bool ok = false;

    NStroked()
    {
        EnsureApplication();
        const char* env = std::getenv("MH_STROKE_FILE");
        const std::string path = env ? env : MH_SOURCE_DIR "/tests/data/stroke/stroke-lissajous-3000.txt";
        const auto events = zelk::bench::LoadRecordedStroke(path);
        if (events.size() < 2) return;
        manager.System()->SetEventThread(false);
        manager.Tool()->SetBrushPen();
        canvas = std::make_unique<zelk::HeronCanvas>(&manager);
        canvas->Initialize(kSide, kSide, 350);
        canvas->OnResize(1024, 1024);
        // One click readies the pen's handler for the mouse button; then the stroke, in
        // the window's pixels.
        const auto mouse = zelk::HeronCanvas::TouchMouse;
        canvas->OnTouchPress(1, 1, 1, -1, mouse);
        canvas->OnTouchRelease(1, 1, 0, -1, mouse);
        double x = 0, y = 0;
        for (size_t i = 0; i < events.size(); ++i) {
            canvas->ImageToClient(events[i].x, events[i].y, &x, &y);
            if (i == 0)
                canvas->OnTouchPress(x, y, events[i].pressure, -1, mouse);
            else
                canvas->OnTouchMove(x, y, events[i].pressure, -1, mouse);
        }
        canvas->OnTouchRelease(x, y, 0, -1, mouse);
        ok = canvas->Engine().LayerAt(0)->ColoredRectLayer().width > 0;
    }
};

NStroked& Stroked()
{
    static NStroked s;
    return s;
}

void RowAfterStroke(benchmark::State& state)
{
    NStroked& s = Stroked();
    if (!s.ok) {
        state.SkipWithError("the recorded stroke could not be drawn (set MH_STROKE_FILE)");
        return;
    }
    zelk::CVazavLayer* layer = s.canvas->Core()->LayerAt(0);
    zelk::CVazavViewLayer panel;
    panel.OnResize(nullptr, s.canvas->View(), kListW, zelk::CVazavViewLayer::H());
    QImage target(kListW, zelk::CVazavViewLayer::H(), QImage::Format_RGB32);
    for (auto _ : state) {
        layer->UpdateThumb();
        QPainter painter(&target);
        panel.UpdateView(&painter, s.canvas->View());
        benchmark::DoNotOptimize(target.pixel(30, 20));
    }
}

void PeerScaledLayer(benchmark::State& state)
{
    NStroked& s = Stroked();
    if (!s.ok) {
        state.SkipWithError("the recorded stroke could not be drawn (set MH_STROKE_FILE)");
        return;
    }
    // The layer's pixels as one picture, made outside the timing.
    QImage picture(kSide, kSide, QImage::Format_ARGB32);
    const zelk::CVazavLayer* layer = s.canvas->Engine().LayerAt(0);
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < kSide; ++x) row[x] = layer->Img32().PixelGetAverage(x, y, 0).argb;
    }
    const int side = zelk::CVazavLayer::ThumbSetting().boxSide;
    for (auto _ : state) {
        QImage thumb = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(thumb.pixel(1, 1));
    }
}

BENCHMARK(DockRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerBareRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(RowAfterStroke)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerScaledLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
