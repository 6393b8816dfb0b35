// 8-bit coverage onto a 32-bit row: the brush dab's road onto a layer, reported as
// pixels per second over a 4096-pixel row. Every pass restores the row first, so
// the translucent case stays translucent; BM_RestoreOnly is that copy alone.
#include "zelk/blend/blt8.h"
#include "zelk/core/random.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kRow = 4096;

// A soft dab profile: a third empty, the rest ramps and full cover.
std::vector<zelk::TBpp8> DabCoverage()
{
    std::vector<zelk::TBpp8> cov(kRow);
    zelk::CRandom r(7);
    for (auto& m : cov) {
        const uint32_t v = uint32_t(r.Next64() % 384);
        m.v = uint8_t(v < 128 ? 0 : v > 255 ? 255 : v);
    }
    return cov;
}

std::vector<zelk::TBpp32> Layer(uint8_t alphaMask)
{
    std::vector<zelk::TBpp32> row(kRow);
    zelk::CRandom r(11);
    for (auto& p : row) {
        p.argb = uint32_t(r.Next64());
        p.a = uint8_t(p.a | alphaMask);
    }
    return row;
}

void RunKernel(benchmark::State& state, zelk::TBltType type, uint8_t alphaMask, uint8_t gamma)
{
    const auto cov = DabCoverage();
    const auto base = Layer(alphaMask);
    auto row = base;
    zelk::CBltInfo<zelk::TBpp32> info;
    info.type = type;
    info.color.argb = 0xFF3060C0u;
    info.opacity = 200;
    info.gamma = gamma;
    const auto kernel = zelk::GetBltFunc(&info, cov.data());
    for (auto _ : state) {
        std::copy(base.begin(), base.end(), row.begin());
        kernel(&info, row.data(), cov.data(), kRow);
        benchmark::DoNotOptimize(row.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRow);
}

void BM_RestoreOnly(benchmark::State& state)
{
    const auto base = Layer(0);
    auto row = base;
    for (auto _ : state) {
        std::copy(base.begin(), base.end(), row.begin());
        benchmark::DoNotOptimize(row.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRow);
}
BENCHMARK(BM_RestoreOnly);

void BM_Blit8To32_Normal(benchmark::State& state) { RunKernel(state, zelk::TBltType::Normal, 0, 0); }
BENCHMARK(BM_Blit8To32_Normal);

void BM_Blit8To32_NormalGamma(benchmark::State& state) { RunKernel(state, zelk::TBltType::Normal, 0, 1); }
BENCHMARK(BM_Blit8To32_NormalGamma);

// Opaque layer: the common case without the division.
void BM_Blit8To32_NormalDA_Opaque(benchmark::State& state) { RunKernel(state, zelk::TBltType::NormalDA, 0xFF, 0); }
BENCHMARK(BM_Blit8To32_NormalDA_Opaque);

// Random alphas: mostly the partly transparent case with its divisions.
void BM_Blit8To32_NormalDA_Translucent(benchmark::State& state) { RunKernel(state, zelk::TBltType::NormalDA, 0, 0); }
BENCHMARK(BM_Blit8To32_NormalDA_Translucent);

} // namespace
