// One pointer move of a fill-rectangle drag, as the canvas controller sends it: a
// 3000 x 2000 document of one raster layer shown in a 1920 x 1080 window at zoom 0.5,
// the button held since the press; each move is a hover, the move itself (with the
// rubber-band preview of the tool) and the display image queued for repaint. The
// figure to hold against is a 60 Hz frame, 16.7 ms.
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_info.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int kCanvasW = 3000, kCanvasH = 2000, kWindowW = 1920, kWindowH = 1080;
constexpr double kFrameMs = 1000.0 / 60.0;

struct NGestureBench {
    zelk::CVazavSystem settings;
    zelk::CVazavTool tool;
    zelk::CVazavControl control;
    zelk::CVazavAlign align;
    zelk::CVazavEngine doc{&tool, &control, &align, &settings};
    std::unique_ptr<zelk::CVazavView> view;
    std::unique_ptr<zelk::CVazavUndo> undo;
    std::unique_ptr<zelk::CVazavEvent> ev;

    NGestureBench()
    {
        settings.SetRuler(false);
        doc.OnResize(kCanvasW, kCanvasH);
        int index = -1;
        zelk::CVazavLayer* layer = doc.AppendLayer(&index);
        layer->Initialize(zelk::Layer32Bpp, kCanvasW, kCanvasH, &doc);
        layer->Img32().Fill(zelk::MakeBpp32(0xFFFFFFFFu));
        layer->UpdateBoundRect();
        doc.SetActive(index);
        doc.UpdateCopy();
        view = std::make_unique<zelk::CVazavView>(&doc);
        view->Event()->OnResize(kWindowW, kWindowH);
        view->Info()->SetZoom(0.5);
        view->Info()->SetView(0, 0);
        view->UpdateViewDirty();
        undo = std::make_unique<zelk::CVazavUndo>(&doc);
        ev = std::make_unique<zelk::CVazavEvent>(view.get(), undo.get(), &control, nullptr);
        tool.SetFillRect();
    }
};

void BM_GestureFillRectMove(benchmark::State& state)
{
    NGestureBench b;
    b.ev->OnMouseHover(200, 150, true);
    b.ev->OnMouseDown(zelk::ButtonPrimary, 200, 150, 1.0);
    double total = 0;
    int step = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The pointer sweeps back and forth across most of the window.
        const double x = 400 + (step % 200) * 6, y = 300 + (step % 200) * 3;
        ++step;
        b.ev->OnMouseHover(x, y, true);
        benchmark::DoNotOptimize(b.ev->OnMouseMove(zelk::ButtonPrimary, x, y, 1.0));
        b.view->DisplayView();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    b.ev->OnMouseUp(zelk::ButtonPrimary, 400, 300, 1.0);
    state.counters["ms_per_move"] = state.iterations() ? total / double(state.iterations()) : 0.0;
    state.counters["frame_ms_60Hz"] = kFrameMs;
    state.SetLabel("one hover and move of a fill-rectangle drag");
}
BENCHMARK(BM_GestureFillRectMove)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same drag through the canvas controller, with the paint the window makes of
// each move: the dirty part of the display copied and painted, then the queued
// rubber-band lines drawn over it.
void BM_GestureFillRectMoveRepaint(benchmark::State& state)
{
    zelk::HeronManager m;
    m.System()->SetRuler(false);
    zelk::HeronCanvas c(&m);
    c.Initialize(kCanvasW, kCanvasH, 350);
    c.OnResize(kWindowW, kWindowH);
    c.View()->Info()->SetZoom(0.5);
    c.View()->Info()->SetView(0, 0);
    c.View()->UpdateViewDirty();
    m.Tool()->SetFillRect();
    QImage window(kWindowW, kWindowH, QImage::Format_ARGB32_Premultiplied);
    c.OnTouchPress(200, 150, 1, -1, zelk::HeronCanvas::TouchMouse);
    double total = 0;
    int step = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double x = 400 + (step % 200) * 6, y = 300 + (step % 200) * 3;
        ++step;
        benchmark::DoNotOptimize(c.OnTouchMove(x, y, 1, -1, zelk::HeronCanvas::TouchMouse));
        zelk::NRECT dirty;
        if (c.NeedRepaint(&dirty, true)) {
            QPainter painter(&window);
            QPaintEvent event(QRect(dirty.x, dirty.y, dirty.width, dirty.height));
            c.QtRepaint(&painter, &event);
            c.QtDrawLines(&painter);
        }
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    c.OnTouchRelease(400, 300, 0, -1, zelk::HeronCanvas::TouchMouse);
    state.counters["ms_per_move"] = state.iterations() ? total / double(state.iterations()) : 0.0;
    state.counters["frame_ms_60Hz"] = kFrameMs;
    state.SetLabel("controller move, display paint and rubber band");
}
BENCHMARK(BM_GestureFillRectMoveRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
