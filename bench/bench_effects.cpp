// The effect generators at canvas size, in Mpx/s: the texture fill of a 4096 x 4096
// layer from a 256 x 256 texture turned 0.5 rad with smooth sampling into 32-, 8-
// and 1-bit layers, on the worker pool and on one thread; the swirl of a 4096 x 4096
// layer; concentrated lines over a 4096 x 4096 layout into an 8-bit coverage image.
// A memcpy of the 32-bit layer's bytes stands beside them as yardstick.
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/random.h"
#include "zelk/effect/comic_lines.h"
#include "zelk/effect/swirl.h"
#include "zelk/effect/texture_fill.h"
#include "zelk/filter/ip_dither.h"

#include "bench/bench_art.h"
#include "bench/bench_yardstick.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace zelk::bench {
namespace {

constexpr int SIDE = 4096;

// Opaque gradients with grain, side x side.
void Busy(CImageTile<CImage32>& img, int side)
{
    img.Resize(side, side);
    PaintArt(img, 1);
}

const CImageTile<CImage32>& Texture()
{
    static CImageTile<CImage32> tex;
    if (tex.Width() == 0) Busy(tex, 256);
    return tex;
}

const CImageTile<CImage32>& Layer()
{
    static CImageTile<CImage32> layer;
    if (layer.Width() == 0) Busy(layer, SIDE);
    return layer;
}

// Threads: 1 = the pool, 0 = one thread.
void Threads(benchmark::State& state)
{
    NSetMultiThread(state.range(0) != 0);
    state.SetLabel(state.range(0) ? "pool" : "one thread");
}

template <class Dst>
void RunTexture(benchmark::State& state, Dst& dst)
{
    Threads(state);
    CImageTile<CImage32> tex;
    tex.Copy(Texture());
    dst.Resize(SIDE, SIDE);
    CFilterTextureInfo info;
    info.angle = 0.5;
    info.smooth = true;
    CDither dither;
    NRECT rect(0, 0, SIDE, SIDE);
    CImageTile<CImage32>* d32 = nullptr;
    CImageTile<CImage8>* d8 = nullptr;
    CImageTile<CImage1>* d1 = nullptr;
    if constexpr (std::is_same<Dst, CImageTile<CImage32>>::value) d32 = &dst;
    else if constexpr (std::is_same<Dst, CImageTile<CImage8>>::value) d8 = &dst;
    else d1 = &dst;
    for (auto _ : state) FilterTexture32(d32, d8, d1, rect, nullptr, &tex, 256, 256, &info, dither);
    NSetMultiThread(true);
    state.SetItemsProcessed(int64_t(state.iterations()) * SIDE * SIDE);
}

void BM_TextureFill32(benchmark::State& state)
{
    CImageTile<CImage32> dst;
    RunTexture(state, dst);
}
void BM_TextureFill8(benchmark::State& state)
{
    CImageTile<CImage8> dst;
    RunTexture(state, dst);
}
void BM_TextureFill1(benchmark::State& state)
{
    CImageTile<CImage1> dst;
    RunTexture(state, dst);
}

void BM_Swirl(benchmark::State& state)
{
    CImageTile<CImage32> dst;
    dst.Resize(SIDE, SIDE);
    CImageTile<CImage32>& src = const_cast<CImageTile<CImage32>&>(Layer());
    for (auto _ : state) FilterSwirl(nullptr, src, dst, 1.0);
    state.SetItemsProcessed(int64_t(state.iterations()) * SIDE * SIDE);
    state.SetLabel("one thread");
}

void BM_ConcentratedLines(benchmark::State& state)
{
    CImageTile<CImage8> coverage;
    int64_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        coverage.Resize(SIDE, SIDE);
        coverage.Clear();
        state.ResumeTiming();
        NRandSeed(0);
        CFilterLineRadial radial;
        radial.length = 0.7;
        radial.lengthRandom = 0.2;
        radial.oversample = true;
        NRECT layout(0, 0, SIDE, SIDE);
        radial.Rasterlize(&coverage, &layout, 1.0, SIDE / 2.0, SIDE / 2.0, TBpp8{255});
        lines += radial.Count(layout, SIDE / 2.0, SIDE / 2.0);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * SIDE * SIDE);
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
    state.SetLabel("one thread");
}

void BM_MemcpyYardstick(benchmark::State& state)
{
    RunMemcpyYardstick(state, size_t(SIDE) * SIDE * 4, int64_t(SIDE) * SIDE);
}

BENCHMARK(BM_TextureFill32)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextureFill8)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextureFill1)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Swirl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConcentratedLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyYardstick)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zelk::bench
