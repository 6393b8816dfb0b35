// Gathering and scattering whole 4096-pixel rows of a 32-bit tiled image through a
// line buffer, reported as pixels per second (one pixel = one push and one pop).
// Over absent tiles a push is a fill and a pop only tests the row; over present
// tiles both are block copies; a memcpy of the same row there and back is the yardstick.
#include "zelk/core/image_tile.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 4096;
constexpr int kHeight = zelk::IMAGE_TILE_SIZE;

using Tiled32 = zelk::CImageTile<zelk::CImage32, zelk::IMAGE_TILE_SIZE>;

void RunRows(benchmark::State& state, Tiled32& img)
{
    zelk::TBpp32* line = img.CacheMT(0, 0);
    int y = 0;
    for (auto _ : state) {
        img.CachePush(line, 0, y, kWidth);
        benchmark::DoNotOptimize(line);
        img.CachePop(line, 0, y, kWidth);
        benchmark::ClobberMemory();
        y = (y + 1) % kHeight;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth);
}

void BM_PushPopAbsentTiles(benchmark::State& state)
{
    Tiled32 img;
    img.Resize(kWidth, kHeight);
    RunRows(state, img);
}

void BM_PushPopPresentTiles(benchmark::State& state)
{
    Tiled32 img;
    img.Resize(kWidth, kHeight);
    const zelk::NRECT all(0, 0, kWidth, kHeight);
    img.TileAllocRect(&all);
    RunRows(state, img);
}

void BM_MemcpyRowThereAndBack(benchmark::State& state)
{
    std::vector<zelk::TBpp32> row(kWidth), line(kWidth);
    for (auto _ : state) {
        std::memcpy(line.data(), row.data(), kWidth * sizeof(zelk::TBpp32));
        benchmark::DoNotOptimize(line.data());
        std::memcpy(row.data(), line.data(), kWidth * sizeof(zelk::TBpp32));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth);
}

BENCHMARK(BM_PushPopAbsentTiles);
BENCHMARK(BM_PushPopPresentTiles);
BENCHMARK(BM_MemcpyRowThereAndBack);

} // namespace
