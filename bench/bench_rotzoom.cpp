// Rotate-zoom blits of a whole 2048 x 2048 32-bit image into one of the same size, as
// the canvas view shows a document turned and zoomed: nearest and bilinear, on the
// calling thread and in row bands on the worker pool (argument: workers, 0 = all),
// reported as destination pixels per second. The turn is not a multiple of a quarter
// and the zoom is slightly above 1, so nearly every pixel reads the source and the
// bilinear blit mixes four different pixels almost everywhere.
#include "zelk/blend/rot_zoom.h"

#include "zelk/core/libzelk_sys.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int kSide = 2048;
constexpr double kAngle = 0.3;
constexpr double kScale = 1.1;

void Paint(zelk::CImage32& img)
{
    img.Resize(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            img.PixelSet(x, y, zelk::MakeBpp32(0xFF000000u | (uint32_t(x * 2654435761u ^ y * 40503u) & 0xFFFFFFu)));
}

template <bool PARALLEL, bool SMOOTH>
void BM_RotZoom32(benchmark::State& state)
{
    zelk::CImage32 src, dst(kSide, kSide);
    Paint(src);
    const int workers = int(state.range(0));
    if (PARALLEL) zelk::NSetMaxThread(workers);
    for (auto _ : state) {
        if (PARALLEL)
            zelk::BltRotZoom32MT(&dst, &src, kAngle, kScale, SMOOTH, nullptr, kSide / 2, kSide / 2);
        else
            zelk::BltRotZoom32(&dst, &src, kAngle, kScale, SMOOTH, nullptr, kSide / 2, kSide / 2);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.counters["workers"] = PARALLEL ? zelk::NMaxThread() : 1;
    zelk::NSetMaxThread(0);
}

BENCHMARK_TEMPLATE(BM_RotZoom32, false, false)
    ->Name("BltRotZoom32/nearest/serial")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_RotZoom32, true, false)
    ->Name("BltRotZoom32MT/nearest/runner")
    ->Arg(2)->Arg(4)->Arg(8)->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_RotZoom32, false, true)
    ->Name("BltRotZoom32/bilinear/serial")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_RotZoom32, true, true)
    ->Name("BltRotZoom32MT/bilinear/runner")
    ->Arg(2)->Arg(4)->Arg(8)->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
