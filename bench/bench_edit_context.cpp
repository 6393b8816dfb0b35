// One timer tick of the edit context on a pen layer being redrawn: a 4096 x 4096
// document of one pen layer holding 200 strokes, shown in a 1920 x 1080 window. The
// tick advances the redraw by its 100 ms budget (the clock is driven so the budget
// holds a fixed share of the work), updates the layer's derived images for the tiles
// drawn, marks the whole canvas dirty and redraws the view. Rate: canvas pixels a
// tick marks and redraws; the time is to hold against the timer's period.
#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/dab/brush_draw.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/tool.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_pen.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_info.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace {

constexpr int kSide = 4096, kWindowW = 1920, kWindowH = 1080, kStrokes = 200;

std::atomic<uint64_t> g_clock{0};
// 5 ms pass at every reading: a tick's 100 ms budget covers about 20 steps.
uint64_t SteppingClock() { return g_clock.fetch_add(5) + 5; }

struct NPenBench {
    zelk::CVazavSystem settings;
    zelk::CVazavTool tool;
    zelk::CVazavControl control;
    zelk::CVazavEngine doc{&tool, &control, nullptr, &settings};
    std::unique_ptr<zelk::CVazavView> view;
    std::unique_ptr<zelk::CVazavEvent> ev;
    zelk::CVazavLayer* pen = nullptr;

    NPenBench()
    {
        settings.SetRuler(false);
        doc.OnResize(kSide, kSide);
        int index = -1;
        pen = doc.AppendLayer(&index);
        pen->Initialize(zelk::LayerPen, kSide, kSide, &doc);
        zelk::CVazavBrush engine;
        engine.SetCanvas(kSide, kSide, 600, 0, 1);
        zelk::CImageTile<zelk::CImage32> copy;
        copy.Resize(kSide, kSide);
        zelk::CVazavBrushDensity density;
        density.ResizeDensity(kSide, kSide);
        // Painted live as the brush tool does, then kept as objects.
        for (int k = 0; k < kStrokes; ++k) {
            zelk::CBrushInfo info;
            info.SetType(zelk::BrushPen);
            info.SetSize(6 + k % 20, true);
            zelk::CBrushStroke stroke;
            stroke.SetInfo(&info);
            for (int i = 0; i < 8; ++i)
                stroke.Data().push_back(zelk::CStrokePoint(100 + 480 * i, 40 + 20 * k + 30 * (i & 1), 1.0));
            zelk::CVazavBrushUpdateInfo update(&info);
            update.m_color = zelk::MakeBpp32(0xff000000u | (0x010305u * uint32_t(k)));
            copy.Copy(pen->Img32());
            engine.Set32(nullptr, &pen->Img32(), &copy, nullptr, &density);
            engine.SetType(zelk::BrushPen);
            zelk::NRECT rect;
            zelk::CDirtyRect dirty(kSide, kSide, 128);
            engine.Update(&stroke, &update, &rect, &dirty);
            density.ClearDensity(true, true);
            pen->Pen().Add(stroke, engine, update, rect, dirty);
        }
        view = std::make_unique<zelk::CVazavView>(&doc);
        view->Event()->OnResize(kWindowW, kWindowH);
        view->Info()->SetZoom(0.5);
        view->Info()->SetView(0, 0);
        view->UpdateViewDirty();
        ev = std::make_unique<zelk::CVazavEvent>(view.get(), nullptr, &control, nullptr);
    }
};

void BM_EditContextPenTimerTick(benchmark::State& state)
{
    NPenBench b;
    zelk::NSetTickSource(&SteppingClock);
    for (auto _ : state) {
        if (!b.pen->Pen().Drawing()) {
            state.PauseTiming();
            b.pen->OnUpdatePen();
            state.ResumeTiming();
        }
        bool longHold = false, redrawn = false;
        benchmark::DoNotOptimize(b.ev->OnTimer(longHold, redrawn));
        benchmark::DoNotOptimize(redrawn);
    }
    zelk::NSetTickSource(nullptr);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.SetLabel("canvas pixels per tick");
}
BENCHMARK(BM_EditContextPenTimerTick)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
