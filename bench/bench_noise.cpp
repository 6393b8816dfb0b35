// The mosaic (blocks of 16), colour noise and the Perlin and value-noise clouds on a
// 4096 x 4096 RGBA8 layer, in Mpx/s, on the worker pool and on one thread, with a
// memcpy of the layer's bytes as yardstick.
#include "zelk/core/libzelk_sys.h"
#include "zelk/effect/mosaic_noise.h"
#include "zelk/effect/perlin_cloud.h"
#include "zelk/filter/filter_info.h"

#include "bench/bench_art.h"
#include "bench/bench_yardstick.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace zelk::bench {
namespace {

constexpr int SIDE = 4096;

const CImageTile<CImage32>& Layer()
{
    static CImageTile<CImage32> layer;
    if (layer.Width() == 0) {
        layer.Resize(SIDE, SIDE);
        PaintArt(layer, 1);
    }
    return layer;
}

// Threads: 1 = the pool, 0 = one thread. The target starts as a copy of the layer.
template <class Effect>
void RunEffect(benchmark::State& state, Effect effect)
{
    NSetMultiThread(state.range(0) != 0);
    CImageTile<CImage32> dst;
    dst.Copy(Layer());
    for (auto _ : state) {
        CFilterInfo info;
        info.Set(dst, nullptr);
        benchmark::DoNotOptimize(effect(&info, dst));
    }
    NSetMultiThread(true);
    state.SetItemsProcessed(int64_t(state.iterations()) * SIDE * SIDE);
    state.SetLabel(state.range(0) ? "pool" : "one thread");
}

void BM_Mosaic16(benchmark::State& state)
{
    RunEffect(state, [](CFilterInfo* info, CImageTile<CImage32>& dst) {
        return FilterMosaic(info, Layer(), dst, 16, 16, 1);
    });
}
void BM_NoiseColour(benchmark::State& state)
{
    RunEffect(state, [](CFilterInfo* info, CImageTile<CImage32>& dst) {
        return FilterNoise(info, Layer(), dst, 0.5, 0);
    });
}
void BM_PerlinCloud(benchmark::State& state)
{
    RunEffect(state, [](CFilterInfo* info, CImageTile<CImage32>& dst) {
        CPerlinNoiseInfo s;
        s.SetCloud();
        return PerlinNoise32(info, dst, MakeBpp32(0xffffffffu), MakeBpp32(0xff203040u), &s);
    });
}
void BM_ValueCloud(benchmark::State& state)
{
    RunEffect(state, [](CFilterInfo* info, CImageTile<CImage32>& dst) {
        CValueNoiseInfo s;
        s.SetCloud();
        return ValueNoise32(info, dst, MakeBpp32(0xffffffffu), MakeBpp32(0xff203040u), &s);
    });
}
void BM_MemcpyYardstick(benchmark::State& state)
{
    RunMemcpyYardstick(state, size_t(SIDE) * SIDE * 4, int64_t(SIDE) * SIDE);
}

BENCHMARK(BM_Mosaic16)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NoiseColour)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PerlinCloud)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ValueCloud)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyYardstick)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zelk::bench
