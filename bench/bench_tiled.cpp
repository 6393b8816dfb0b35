// Gathering and scattering whole 4096-pixel rows of a 32-bit tiled image through a
// line buffer, reported as pixels per second (one pixel = one push and one pop).
// Over absent tiles a push is a fill and a pop only tests the row (tiles of colour 0
// and of another flat colour, 32- and 64-bit); over present tiles both are block
// copies; a memcpy of the same row there and back is the yardstick.
#include "zelk/core/image_tile.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 4096;
constexpr int kHeight = zelk::IMAGE_TILE_SIZE;

using Tiled32 = zelk::CImageTile<zelk::CImage32, zelk::IMAGE_TILE_SIZE>;
using Tiled64 = zelk::CImageTile<zelk::CImage64, zelk::IMAGE_TILE_SIZE>;

template <class Tiled>
void RunRows(benchmark::State& state, Tiled& img)
{
    auto* line = img.CacheMT(0, 0);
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

// Absent tiles of a flat colour other than 0 (a paper-white layer): the push stores
// the colour pixel by pixel.
template <class Tiled>
void BM_PushPopFlatTiles(benchmark::State& state)
{
    Tiled img;
    img.Resize(kWidth, kHeight);
    typename Tiled::PixelType white;
    std::memset(&white, 0xFF, sizeof white);
    img.Fill(white);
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

// The two rows lie half a page past each other: rows close to a multiple of 4096
// bytes apart make the copy's loads wait on its stores.
template <class Pixel>
void BM_MemcpyRowThereAndBack(benchmark::State& state)
{
    constexpr size_t kApart = kWidth + 2112 / sizeof(Pixel);
    std::vector<Pixel> rows(kApart + kWidth);
    Pixel* row = rows.data();
    Pixel* line = row + kApart;
    for (auto _ : state) {
        std::memcpy(line, row, kWidth * sizeof(Pixel));
        benchmark::DoNotOptimize(line);
        std::memcpy(row, line, kWidth * sizeof(Pixel));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth);
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * int64_t(2 * sizeof(Pixel)));
}

BENCHMARK(BM_PushPopAbsentTiles);
BENCHMARK_TEMPLATE(BM_PushPopFlatTiles, Tiled32)->Name("BM_PushPopFlatTiles/32");
BENCHMARK_TEMPLATE(BM_PushPopFlatTiles, Tiled64)->Name("BM_PushPopFlatTiles/64");
BENCHMARK(BM_PushPopPresentTiles);
BENCHMARK_TEMPLATE(BM_MemcpyRowThereAndBack, zelk::TBpp32)->Name("BM_MemcpyRowThereAndBack/32");
BENCHMARK_TEMPLATE(BM_MemcpyRowThereAndBack, zelk::TBpp64)->Name("BM_MemcpyRowThereAndBack/64");

} // namespace
