// Area-coverage halving of a 4096 x 4096 32-bit tiled image into 2048 x 2048, as a
// canvas resize does to each layer: on the calling thread (Stretch) and one work item
// per destination tile on the runner (Stretch32Tile; argument: workers, 0 = all),
// reported as destination pixels per second. Every source tile is present and holds
// distinct pixels with a few alpha levels, so no flat-tile shortcut applies. A memcpy
// of the source's bytes, which the halving must read at the least, is the yardstick.
#include "zelk/blend/stretch.h"

#include "bench/bench_yardstick.h"
#include "zelk/core/libzelk_sys.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int kSource = 4096;
constexpr int kDest = kSource / 2;

void Paint(zelk::CImageTile<zelk::CImage32>& img)
{
    zelk::CImage32 plain(kSource, kSource);
    static const uint32_t alphas[] = {0xFF000000u, 0x80000000u, 0xFF000000u, 0x20000000u};
    for (int y = 0; y < kSource; ++y)
        for (int x = 0; x < kSource; ++x)
            plain.PixelSet(x, y, zelk::MakeBpp32(alphas[(x ^ y) & 3] |
                                                 (uint32_t(x * 2654435761u ^ y * 40503u) & 0xFFFFFFu)));
    img.Copy(&plain);
}

template <bool PARALLEL>
void BM_StretchCover32(benchmark::State& state)
{
    zelk::CImageTile<zelk::CImage32> src, dst;
    Paint(src);
    dst.Resize(kDest, kDest);
    if (PARALLEL) zelk::NSetMaxThread(int(state.range(0)));
    for (auto _ : state) {
        dst.Clear();
        if (PARALLEL)
            zelk::Stretch32Tile(&dst, &src, 0, 0, kDest, kDest, zelk::STRETCH_COVER, nullptr);
        else
            zelk::Stretch(&dst, &src, 0, 0, kDest, kDest, zelk::STRETCH_COVER, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDest * kDest);
    state.counters["workers"] = PARALLEL ? zelk::NMaxThread() : 1;
    zelk::NSetMaxThread(0);
}

void BM_MemcpyYardstick(benchmark::State& state)
{
    zelk::bench::RunMemcpyYardstick(state, size_t(kSource) * kSource * 4, int64_t(kDest) * kDest);
}

BENCHMARK(BM_MemcpyYardstick)
    ->Name("memcpy/yardstick/source-bytes")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_StretchCover32, false)
    ->Name("Stretch32/cover-half/serial")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_StretchCover32, true)
    ->Name("Stretch32Tile/cover-half/runner")
    ->Arg(2)->Arg(4)->Arg(8)->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
