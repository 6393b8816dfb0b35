// Rectangle blits of a whole 4096 x 4096 32-bit tiled image onto another with the
// Normal kernel, on the calling thread and on the worker pool (bands of tile rows, one
// line-cache slot per worker), reported as pixels per second. Every tile is present and
// every source pixel partly transparent, so no row is skipped and each pixel is blended.
//
// Then a stroke-shaped 8-bit coverage (a wide band with soft edges, empty and full
// elsewhere) onto a 32-bit and a 64-bit layer with Normal and NormalDA, and one-colour
// rectangle fills at opacity 200 / 51400, on the calling thread; the label names the
// instruction level the kernels run at (MH_SIMD=scalar runs the code before the
// vector forms). BM_Memcpy copies the same bytes: the layer and the coverage.
#include "zelk/blend/blt8.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/core/cpu_features.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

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

// --- Coverage onto layers, and fills ---

template <class T>
using Tiled = zelk::CImageTile<T, zelk::IMAGE_TILE_SIZE>;

// A band a third of the side wide along the diagonal, 8-pixel ramps at its edges.
void PaintStroke(Tiled<zelk::CImage8>& mask)
{
    mask.Resize(kSide, kSide);
    const zelk::NRECT all(0, 0, kSide, kSide);
    mask.TileAllocRect(&all);
    constexpr int n = zelk::IMAGE_TILE_SIZE;
    for (int row = 0; row < mask.TileRows(); ++row)
        for (int col = 0; col < mask.TileCols(); ++col) {
            zelk::CImage8* tile = mask.Tile(col, row);
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const int d = std::abs((col * n + x) - (row * n + y)) - kSide / 6;
                    const int v = d <= -8 ? 255 : d >= 0 ? 0 : -d * 32 - 1;
                    tile->PixelSet(x, y, zelk::TBpp8{uint8_t(v)});
                }
        }
}

template <class T>
void PaintLayer(Tiled<T>& layer)
{
    Tiled<zelk::CImage32> art;
    Paint(art, 3);
    layer.Resize(kSide, kSide);
    const zelk::NRECT all(0, 0, kSide, kSide);
    layer.TileAllocRect(&all);
    constexpr int n = zelk::IMAGE_TILE_SIZE;
    for (int row = 0; row < layer.TileRows(); ++row)
        for (int col = 0; col < layer.TileCols(); ++col)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const zelk::TBpp32 c = art.Tile(col, row)->PixelGet(x, y);
                    if constexpr (sizeof(typename T::PixelType) == 8)
                        layer.Tile(col, row)->PixelSet(x, y, zelk::Bpp64(c));
                    else
                        layer.Tile(col, row)->PixelSet(x, y, c);
                }
}

template <class T>
zelk::CBltInfo<typename T::PixelType> Coloured(zelk::TBltType type)
{
    zelk::CBltInfo<typename T::PixelType> info;
    info.type = type;
    if constexpr (sizeof(typename T::PixelType) == 8) {
        info.color = zelk::Bpp64(zelk::MakeBpp32(0xFF3060C0u));
        info.opacity = 51400;
    } else {
        info.color = zelk::MakeBpp32(0xFF3060C0u);
        info.opacity = 200;
    }
    return info;
}

// Each pass restores the layer from a copy first, so every pass blends the same
// pixels; BM_Restore is that copy alone.
template <class T>
void BM_CoverageOntoLayer(benchmark::State& state, zelk::TBltType type)
{
    Tiled<zelk::CImage8> mask;
    Tiled<T> layer, base;
    PaintStroke(mask);
    PaintLayer(base);
    PaintLayer(layer);
    auto info = Coloured<T>(type);
    const zelk::NRECT all(0, 0, kSide, kSide);
    for (auto _ : state) {
        layer.Copy(base, &all);
        const bool ok = zelk::BltRect(&info, layer, 0, 0, mask, 0, 0, kSide, kSide);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.SetLabel(zelk::CpuLevelName(zelk::CpuLevel()));
}

template <class T>
void BM_FillLayer(benchmark::State& state, zelk::TBltType type)
{
    Tiled<T> layer, base;
    PaintLayer(base);
    PaintLayer(layer);
    const auto info = Coloured<T>(type);
    const zelk::NRECT all(0, 0, kSide, kSide);
    for (auto _ : state) {
        layer.Copy(base, &all);
        const bool ok = layer.Fill(&info, 0, 0, kSide, kSide);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.SetLabel(zelk::CpuLevelName(zelk::CpuLevel()));
}

template <class T>
void BM_Restore(benchmark::State& state)
{
    Tiled<T> layer, base;
    PaintLayer(base);
    PaintLayer(layer);
    const zelk::NRECT all(0, 0, kSide, kSide);
    for (auto _ : state) {
        layer.Copy(base, &all);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

// The bytes a coverage blit reads and writes, copied: the layer once and the coverage.
template <int BYTES>
void BM_Memcpy(benchmark::State& state)
{
    const size_t pixels = size_t(kSide) * kSide;
    std::vector<unsigned char> from(pixels * (BYTES + 1), 1), to(pixels * (BYTES + 1));
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(to.size()));
}

void Add(const char* name, void (*bench)(benchmark::State&, zelk::TBltType), zelk::TBltType type)
{
    benchmark::RegisterBenchmark(name, [bench, type](benchmark::State& state) { bench(state, type); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

const bool g_registered = [] {
    using zelk::CImage32;
    using zelk::CImage64;
    using zelk::TBltType;
    Add("BltRect/8->tiled32/Normal/stroke", &BM_CoverageOntoLayer<CImage32>, TBltType::Normal);
    Add("BltRect/8->tiled32/NormalDA/stroke", &BM_CoverageOntoLayer<CImage32>, TBltType::NormalDA);
    Add("BltRect/8->tiled64/Normal/stroke", &BM_CoverageOntoLayer<CImage64>, TBltType::Normal);
    Add("BltRect/8->tiled64/NormalDA/stroke", &BM_CoverageOntoLayer<CImage64>, TBltType::NormalDA);
    Add("Fill/tiled32/Normal", &BM_FillLayer<CImage32>, TBltType::Normal);
    Add("Fill/tiled32/NormalDA", &BM_FillLayer<CImage32>, TBltType::NormalDA);
    Add("Fill/tiled64/Normal", &BM_FillLayer<CImage64>, TBltType::Normal);
    Add("Fill/tiled64/NormalDA", &BM_FillLayer<CImage64>, TBltType::NormalDA);
    return true;
}();

BENCHMARK_TEMPLATE(BM_Restore, zelk::CImage32)->Name("Restore/tiled32")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Restore, zelk::CImage64)->Name("Restore/tiled64")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Memcpy, 4)->Name("Memcpy/layer32+coverage")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Memcpy, 8)->Name("Memcpy/layer64+coverage")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
