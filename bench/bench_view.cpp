// The canvas view's redraw on a 1920 x 1080 window over a 4096 x 4096 document of
// ten 32-bit layers. The headline is the redraw after one dab: a 32 x 32 square
// painted, its rectangle marked dirty, then the pointer-move redraw, which draws only
// that rectangle again. Beside it the same dab shown by a whole-window redraw (the
// same single tile rendered, everything else copied, blitted and merged again), and
// the full redraw with every tile rendered again. Rates are window pixels shown per
// second (one redraw shows the whole window); the times are to hold against the
// 16.7 ms of a 60 Hz frame. Argument "turned": 0 shows the document at zoom 1, 1
// turned by 0.3 rad at zoom 1.5, where the blit smooths.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_event.h"
#include "_vazav/view/view_info.h"
#include "zelk/core/blt_info.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

constexpr int kSide = 4096, kLayers = 10, kWindowW = 1920, kWindowH = 1080;

struct NViewBench {
    zelk::CVazavSystem settings;
    zelk::CVazavEngine doc{nullptr, nullptr, nullptr, &settings};
    std::unique_ptr<zelk::CVazavView> view;
    zelk::CVazavLayer* top = nullptr;

    explicit NViewBench(bool turned)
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
        view->Info()->SetZoom(turned ? 1.5 : 1.0);
        view->Info()->SetRot(turned ? 0.3 : 0.0);
        view->Info()->SetView(0, 0);
        view->UpdateViewDirty();
    }
};

void SetWindowRate(benchmark::State& state)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * kWindowW * kWindowH);
    state.SetLabel("window pixels");
}

// Every redraw follows one opaque 32 x 32 dab, 40 pixels right of the last, on a row
// through the canvas centre, marked dirty; FAST: the pointer-move redraw, else the
// whole window.
template <bool FAST>
void RedrawAfterOneDab(benchmark::State& state)
{
    NViewBench b(state.range(0) != 0);
    zelk::CBltInfo<zelk::TBpp32> dab;
    dab.type = zelk::TBltType::Copy;
    int x = kSide / 2 - 400;
    for (auto _ : state) {
        state.PauseTiming();
        dab.color = zelk::MakeBpp32(0xFF000000u | unsigned(x));
        b.top->Img32().Fill(&dab, x, kSide / 2, 32, 32);
        state.ResumeTiming();
        b.view->AddDirty(x, kSide / 2, 32, 32);
        if (FAST)
            b.view->UpdateViewFast();
        else
            b.view->UpdateView();
        x = x + 40 > kSide / 2 + 400 ? kSide / 2 - 400 : x + 40;
    }
    SetWindowRate(state);
}

void FullRedraw(benchmark::State& state)
{
    NViewBench b(state.range(0) != 0);
    for (auto _ : state) {
        b.view->AddDirty();
        b.view->UpdateView();
    }
    SetWindowRate(state);
}

BENCHMARK_TEMPLATE(RedrawAfterOneDab, true)
    ->Name("RedrawAfterOneDab/1080p")
    ->ArgName("turned")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(RedrawAfterOneDab, false)
    ->Name("WholeWindowAfterOneDab/1080p")
    ->ArgName("turned")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(FullRedraw)
    ->Name("FullRedraw/1080p")
    ->ArgName("turned")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
