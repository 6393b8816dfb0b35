// Gradients: the gradient-map filter on a 4096 x 4096 layer in Mpx/s, on the
// worker pool and on one thread, at 32 and 64 bits, with a memcpy of the 32-bit
// layer's bytes as yardstick; and Make of the 32- and 64-bit tables in entries/s.
#include "zelk/core/libzelk_sys.h"
#include "zelk/effect/grad_map_filter.h"
#include "zelk/effect/grad_presets.h"
#include "zelk/filter/filter_info.h"

#include "bench/bench_filter_layer.h"
#include "bench/bench_yardstick.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace zelk::bench {
namespace {

const CGradMapMaker& Gradient()
{
    static const CGradMapMaker g = CGradMapPreset::Spectrum(L"spectrum");
    return g;
}

template <class T>
void RunGradmap(benchmark::State& state)
{
    RunFilter<T>(state, [](CFilterInfo* info, CImageTile<T>& img) {
        FilterGradmap(info, &img, &Gradient(), MakeBpp32(0xFF000000u), MakeBpp32(0xFFFFFFFFu));
    });
}

void BM_Gradmap32(benchmark::State& state) { RunGradmap<CImage32>(state); }
void BM_Gradmap64(benchmark::State& state) { RunGradmap<CImage64>(state); }

template <class P>
void RunMake(benchmark::State& state)
{
    CGradMap<P> map;
    for (auto _ : state) {
        Gradient().Make(&map, MakeBpp32(0xFF000000u), MakeBpp32(0xFFFFFFFFu));
        benchmark::DoNotOptimize(map.Table());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * GRAD_TABLE_SIZE);
}

void BM_MakeTable32(benchmark::State& state) { RunMake<TBpp32>(state); }
void BM_MakeTable64(benchmark::State& state) { RunMake<TBpp64>(state); }

void BM_MemcpyYardstick(benchmark::State& state) { RunMemcpyYardstick(state, size_t(SIDE) * SIDE * 4, int64_t(SIDE) * SIDE); }

BENCHMARK(BM_Gradmap32)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Gradmap64)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MakeTable32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MakeTable64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyYardstick)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zelk::bench
