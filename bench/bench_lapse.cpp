// One time-lapse frame of a 1440 x 1440 canvas into 720 x 720 frames: the first,
// whole frame, and a later frame after a 64 x 64 change (render, scale, difference
// and the changed rectangle's write); the edit itself is not timed. No outside recorder to hold it against: the
// whole frame is the yardstick of the changed one.
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_lapse.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "bench/bench_art.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kCanvas = 1440, kFrame = 720;

struct NLapseBench {
    zelk::HeronManager manager;
    std::unique_ptr<zelk::HeronCanvas> canvas;
    zelk::CVazavLayer* layer = nullptr;
    QTemporaryDir dir;

    NLapseBench()
    {
        canvas = std::make_unique<zelk::HeronCanvas>(&manager);
        canvas->Initialize(kCanvas, kCanvas, 350);
        canvas->OnResize(800, 600);
        zelk::CVazavEngine& e = *canvas->Core();
        int index = -1;
        layer = e.AppendLayer(&index);
        layer->Initialize(zelk::Layer32Bpp, kCanvas, kCanvas, &e);
        zelk::bench::PaintArt(layer->Img32(), 3);
        layer->OnUpdate(false);
        e.PushEditID();
    }
    std::wstring Path() const { return (dir.path() + "/lapse.png").toStdWString(); }
    void Change(int k)
    {
        zelk::CBltInfo<zelk::TBpp32> fill;
        fill.color = zelk::MakeBpp32(0xFF000000u | uint32_t(k * 2654435761u));
        layer->Img32().Fill(&fill, (k * 64) % (kCanvas - 64), 300, 64, 64);
        layer->OnUpdate(false);
        canvas->Core()->PushEditID();
    }
};

void BM_LapseWholeFrame(benchmark::State& state)
{
    NLapseBench b;
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto lapse = std::make_unique<zelk::HeronLapse>();
        lapse->Begin(b.Path(), kFrame, kFrame, 15, false);
        b.Change(++k);
        state.ResumeTiming();
        benchmark::DoNotOptimize(lapse->Add(b.canvas.get(), true, 1));
        state.PauseTiming();
        lapse.reset();
        state.ResumeTiming();
    }
}

void BM_LapseChange64(benchmark::State& state)
{
    NLapseBench b;
    zelk::HeronLapse lapse;
    lapse.Begin(b.Path(), kFrame, kFrame, 15, false);
    lapse.Add(b.canvas.get(), true, 1);
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.Change(++k);
        state.ResumeTiming();
        benchmark::DoNotOptimize(lapse.Add(b.canvas.get(), true, 1));
    }
    state.counters["frames"] = double(lapse.FramesWritten());
    lapse.End();
}

BENCHMARK(BM_LapseWholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LapseChange64)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
