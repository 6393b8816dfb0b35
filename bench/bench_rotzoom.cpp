// Rotate-zoom blits of a whole 2048 x 2048 32-bit image into one of the same size, as
// the canvas view shows a document turned and zoomed: nearest and bilinear, on the
// calling thread and in row bands on the worker pool (workers: 0 = all), reported as
// destination pixels per second. The turn (in milliradians) is 0.3 or 1.3 rad, with a
// zoom slightly above 1, so nearly every pixel reads the source and the bilinear blit
// mixes four different pixels almost everywhere; the near-quarter turn walks the
// source almost down its columns. The unturned blit at zoom 1 is the view at 100 %.
// A memcpy of the destination's bytes is the yardstick: each iteration of the plain
// image's blits also copies that many bytes, timed apart, and x_memcpy is the ratio of
// the two totals, so that both halves of the ratio see the same machine load. The
// tiled image's blit (a layer turned) is measured on a 1024 x 1024 image beside its
// own yardstick.
#include "zelk/blend/rot_zoom.h"
#include "zelk/blend/rot_zoom_tiled.h"

#include "bench/bench_yardstick.h"
#include "zelk/core/libzelk_sys.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kSide = 2048;
constexpr int kTiledSide = 1024;
constexpr double kScale = 1.1;

uint32_t Colour(int x, int y) { return 0xFF000000u | (uint32_t(x * 2654435761u ^ y * 40503u) & 0xFFFFFFu); }

void Paint(zelk::CImage32& img, int side)
{
    img.Resize(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) img.PixelSet(x, y, zelk::MakeBpp32(Colour(x, y)));
}

// range(0): workers (serial forms: 1); range(1): the turn in milliradians, 0 meaning
// the unturned blit at zoom 1.
template <bool PARALLEL, bool SMOOTH>
void BM_RotZoom32(benchmark::State& state)
{
    zelk::CImage32 src, dst(kSide, kSide);
    Paint(src, kSide);
    const int workers = int(state.range(0));
    const double angle = double(state.range(1)) / 1000.0;
    const double scale = state.range(1) == 0 ? 1.0 : kScale;
    if (PARALLEL) zelk::NSetMaxThread(workers);
    const size_t bytes = size_t(kSide) * kSide * sizeof(zelk::TBpp32);
    std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
    using Clock = std::chrono::steady_clock;
    double blit = 0, copy = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (PARALLEL)
            zelk::BltRotZoom32MT(&dst, &src, angle, scale, SMOOTH, nullptr, kSide / 2, kSide / 2);
        else
            zelk::BltRotZoom32(&dst, &src, angle, scale, SMOOTH, nullptr, kSide / 2, kSide / 2);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        blit += seconds;
        copy += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.counters["x_memcpy"] = copy > 0 ? blit / copy : 0;
    state.counters["workers"] = PARALLEL ? zelk::NMaxThread() : 1;
    zelk::NSetMaxThread(0);
}

// The destination's bytes copied from a source of the same size.
void BM_MemcpyYardstick(benchmark::State& state)
{
    const int64_t side = state.range(0);
    zelk::bench::RunMemcpyYardstick(state, size_t(side * side * 4), side * side);
}

// A tiled layer turned by range(0) milliradians about its centre, bilinear, into an
// emptied one.
void BM_RotZoomTiled32(benchmark::State& state)
{
    zelk::CImage32 plain;
    Paint(plain, kTiledSide);
    zelk::CImageTile<zelk::CImage32> src, dst;
    src.Copy(&plain);
    dst.Resize(kTiledSide, kTiledSide);
    const double angle = double(state.range(0)) / 1000.0;
    for (auto _ : state) {
        dst.Clear();
        zelk::BltRotZoomTiled(&dst, &src, angle, 1.0, 1, nullptr, 0, 0, kTiledSide, kTiledSide,
                              kTiledSide / 2.0, kTiledSide / 2.0, 0.0, 0.0, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTiledSide * kTiledSide);
}

// The serial forms at every turn; the pool's at several worker counts.
void SerialArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"workers", "mrad"})->Args({1, 0})->Args({1, 300})->Args({1, 1300});
    b->Unit(benchmark::kMillisecond)->UseManualTime();
}
void PoolArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"workers", "mrad"})->Args({2, 300})->Args({4, 300})->Args({8, 300});
    b->Args({0, 300})->Args({0, 1300})->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK(BM_MemcpyYardstick)
    ->Name("memcpy/yardstick")
    ->ArgName("side")
    ->Arg(kSide)
    ->Arg(kTiledSide)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_RotZoom32, false, false)->Name("BltRotZoom32/nearest/serial")->Apply(SerialArgs);
BENCHMARK_TEMPLATE(BM_RotZoom32, true, false)->Name("BltRotZoom32MT/nearest/runner")->Apply(PoolArgs);
BENCHMARK_TEMPLATE(BM_RotZoom32, false, true)->Name("BltRotZoom32/bilinear/serial")->Apply(SerialArgs);
BENCHMARK_TEMPLATE(BM_RotZoom32, true, true)->Name("BltRotZoom32MT/bilinear/runner")->Apply(PoolArgs);
BENCHMARK(BM_RotZoomTiled32)
    ->Name("BltRotZoomTiled32/bilinear/serial")
    ->ArgName("mrad")
    ->Arg(300)
    ->Arg(1300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
