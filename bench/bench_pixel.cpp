// Per-pixel helpers over a 4096-pixel row, reported as pixels per second.
#include "zelk/core/pixel.h"
#include "zelk/core/random.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Measures three pixel helpers, each over a row of random pixels made once before the timed loop.
// The fixed seed gives every benchmark the same row, alpha bits included. Each pass folds its
// results into one value given to DoNotOptimize, without which the compiler could drop the loop.
std::vector<zelk::TBpp32> RandomRow(size_t n)
{
    std::vector<zelk::TBpp32> row(n);
    zelk::CRandom r(42);
    for (auto& p : row) p.argb = uint32_t(r.Next64());
    return row;
}

void BM_Luminance32(benchmark::State& state)
{
    const auto row = RandomRow(4096);
    for (auto _ : state) {
        unsigned sum = 0;
        for (const auto& p : row) sum += zelk::ARGB2Y(p);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(row.size()));
}
BENCHMARK(BM_Luminance32);

void BM_Average32(benchmark::State& state)
{
    const auto row = RandomRow(4096);
    for (auto _ : state) {
        // A fresh sum for each pass, so the totals cover one row and do not grow with the
        // iteration count.
        zelk::CBpp32Sum s;
        for (const auto& p : row) s.Add(&p);
        benchmark::DoNotOptimize(s.Average());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(row.size()));
}
BENCHMARK(BM_Average32);

void BM_Tolerance32(benchmark::State& state)
{
    const auto row = RandomRow(4096);
    const zelk::TBpp32 ref = zelk::MakeBpp32(0xFF808080u);
    for (auto _ : state) {
        unsigned n = 0;
        // The comparison adds 0 or 1, and a distance of exactly 32 is not counted.
        for (const auto& p : row) n += zelk::DistanceM(p, ref) < 32;
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(row.size()));
}
BENCHMARK(BM_Tolerance32);

} // namespace
