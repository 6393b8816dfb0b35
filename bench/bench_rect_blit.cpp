// Rectangle blits of a whole 4096 x 4096 32-bit tiled image onto another with the
// Normal kernel, on the calling thread and on the worker pool (bands of tile rows, one
// line-cache slot per worker), reported as pixels per second. Every tile is present and
// every source pixel partly transparent, so no row is skipped and each pixel is blended.
#include "zelk/blend/blt_rect.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int kSide = 4096;

using Tiled32 = zelk::CImageTile<zelk::CImage32, zelk::IMAGE_TILE_SIZE>;

void Paint(Tiled32& img, int seed)
{
    img.Resize(kSide, kSide);
    const zelk::NRECT all(0, 0, kSide, kSide);
    img.TileAllocRect(&all);
    constexpr int n = zelk::IMAGE_TILE_SIZE;
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) {
            zelk::CImage32* tile = img.Tile(col, row);
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const uint32_t v = uint32_t((col * n + x) * 7 + (row * n + y) * 13 + seed);
                    zelk::TBpp32 c;
                    c.argb = 0x40000000u + (v % 0xBF) * 0x01000000u + (v * 2654435761u & 0xFFFFFFu);
                    tile->PixelSet(x, y, c);
                }
        }
}

// The parallel form runs no more workers than the source has line buffers: the
// argument (0 = all 16) sets how many.
template <bool PARALLEL>
void BM_BltRectTiled32Normal(benchmark::State& state)
{
    Tiled32 src, dst;
    Paint(src, 0);
    Paint(dst, 1);
    const int buffers = state.range(0) > 0 ? int(state.range(0)) : zelk::IMAGE_TILE_CACHE_COUNT;
    src.AllocateCacheMT(buffers);
    zelk::CBltInfo<zelk::TBpp32> info;
    info.type = zelk::TBltType::Normal;
    info.opacity = 200;
    for (auto _ : state) {
        const bool ok = PARALLEL ? zelk::BltRectMT(&info, dst, 0, 0, src, 0, 0, kSide, kSide)
                                 : zelk::BltRect(&info, dst, 0, 0, src, 0, 0, kSide, kSide);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.counters["workers"] = PARALLEL ? zelk::NMaxThread(buffers) : 1;
}

BENCHMARK_TEMPLATE(BM_BltRectTiled32Normal, false)
    ->Name("BltRect/tiled32/Normal/serial")
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_BltRectTiled32Normal, true)
    ->Name("BltRectMT/tiled32/Normal/runner")
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
