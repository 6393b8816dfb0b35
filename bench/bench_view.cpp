// The canvas view's redraw on a 1920 x 1080 window over a 4096 x 4096 document of
// ten 32-bit layers at zoom 1: the full redraw (every tile rendered again) and the
// redraw after one dab (its rectangle marked dirty, then the pointer-move redraw,
// which renders only the tiles it touched). Milliseconds, to hold against the
// 16.7 ms of a 60 Hz frame.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_info.h"
#include "zelk/core/blt_info.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kSide = 4096, kLayers = 10, kWindowW = 1920, kWindowH = 1080;

struct NViewBench {
    zelk::CVazavSystem settings;
    zelk::CVazavEngine doc{nullptr, nullptr, nullptr, &settings};
    std::unique_ptr<zelk::CVazavView> view;
    zelk::CVazavLayer* top = nullptr;

    NViewBench()
    {
        settings.SetRuler(false);
        doc.OnResize(kSide, kSide);
        for (int i = 0; i < kLayers; ++i) {
            int index = -1;
            zelk::CVazavLayer* layer = doc.AppendLayer(&index);
            layer->Initialize(zelk::Layer32Bpp, kSide, kSide, &doc);
            // Overlapping translucent squares, so every layer has painted tiles
            // under the window and blends over the ones below.
            zelk::CBltInfo<zelk::TBpp32> fill;
            fill.type = zelk::TBltType::Copy;
            fill.color = zelk::MakeBpp32(0x80000000u | (0x10203u * unsigned(i + 1)));
            layer->Img32().Fill(&fill, 512 + 128 * i, 512 + 96 * i, 2048, 2048);
            top = layer;
        }
        doc.UpdateCopy();
        view = std::make_unique<zelk::CVazavView>(&doc);
        view->Event()->OnResize(kWindowW, kWindowH);
        view->Info()->SetZoom(1.0);
        view->Info()->SetView(0, 0);
        view->UpdateViewDirty();
    }
};

void FullRedraw(benchmark::State& state)
{
    NViewBench b;
    for (auto _ : state) {
        b.view->AddDirty();
        b.view->UpdateView();
    }
}

void RedrawAfterOneDab(benchmark::State& state)
{
    NViewBench b;
    zelk::CBltInfo<zelk::TBpp32> dab;
    dab.type = zelk::TBltType::Copy;
    int x = kSide / 2 - 400;
    for (auto _ : state) {
        state.PauseTiming();
        dab.color = zelk::MakeBpp32(0xFF000000u | unsigned(x));
        b.top->Img32().Fill(&dab, x, kSide / 2, 32, 32);
        state.ResumeTiming();
        b.view->AddDirty(x, kSide / 2, 32, 32);
        b.view->UpdateViewFast();
        x = x + 40 > kSide / 2 + 400 ? kSide / 2 - 400 : x + 40;
    }
}

BENCHMARK(FullRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RedrawAfterOneDab)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
