// The 32-bit source line kernels over a 4096-pixel row, through the dispatch as the
// rectangle blits call them (kernel chosen once, then one line), reported as pixels
// per second. Destination alphas are random, so the opaque, partial and empty
// branches all run; the row is blended again in place on every pass, and a second
// case with opaque destinations gives the common layer-over-opaque path.
#include "zelk/blend/blt32.h"
#include "zelk/blend/blt_dispatch.h"
#include "zelk/core/random.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kRow = 4096;

std::vector<zelk::TBpp32> RandomRow(uint64_t seed, bool opaque)
{
    std::vector<zelk::TBpp32> row(kRow);
    zelk::CRandom r(seed);
    for (auto& p : row) {
        p.argb = uint32_t(r.Next64());
        if (opaque) p.a = 255;
    }
    return row;
}

std::vector<zelk::TBpp64> Widen(const std::vector<zelk::TBpp32>& row)
{
    std::vector<zelk::TBpp64> out(row.size());
    for (size_t i = 0; i < row.size(); ++i) out[i] = zelk::Bpp64(row[i]);
    return out;
}

template <typename D>
void SetOpacity(zelk::CBltInfo<D>& info, int percent)
{
    info.opacity = typename zelk::CBltInfo<D>::TOpacity(zelk::TBltOpacity<D>::FULL * percent / 100);
}

// state.range(0): blit type; range(1): opacity in percent; range(2): opaque destination.
void BM_Blit32To32(benchmark::State& state)
{
    zelk::CBltInfo<zelk::TBpp32> info;
    info.type = zelk::BltType(int(state.range(0)));
    SetOpacity(info, int(state.range(1)));
    const auto src = RandomRow(1, false);
    auto dst = RandomRow(2, state.range(2) != 0);
    const auto kernel = zelk::GetBltFunc(&info, static_cast<const zelk::TBpp32*>(nullptr));
    for (auto _ : state) {
        zelk::Blt(&info, kernel, src.data(), 0, dst.data(), 0, kRow);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRow);
}

void BM_Blit32To64(benchmark::State& state)
{
    zelk::CBltInfo<zelk::TBpp64> info;
    info.type = zelk::BltType(int(state.range(0)));
    SetOpacity(info, int(state.range(1)));
    const auto src = RandomRow(1, false);
    auto dst = Widen(RandomRow(2, state.range(2) != 0));
    const auto kernel = zelk::GetBltFunc(&info, static_cast<const zelk::TBpp32*>(nullptr));
    for (auto _ : state) {
        zelk::Blt(&info, kernel, src.data(), 0, dst.data(), 0, kRow);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRow);
}

// The floor every kernel is measured against: one row copied.
void BM_Memcpy32(benchmark::State& state)
{
    const auto src = RandomRow(1, false);
    auto dst = RandomRow(2, false);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), sizeof(zelk::TBpp32) * kRow);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRow);
}

constexpr int kNormal = zelk::BltIndex(zelk::TBltType::Normal);
constexpr int kNormalDA = zelk::BltIndex(zelk::TBltType::NormalDA);
constexpr int kMul = zelk::BltIndex(zelk::TBltType::Mul);
constexpr int kMulDA = zelk::BltIndex(zelk::TBltType::MulDA);

void Cases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"type", "opacity%", "opaque"});
    for (int type : {kNormal, kNormalDA, kMul, kMulDA})
        for (int opaque : {0, 1}) b->Args({type, 100, opaque})->Args({type, 80, opaque});
}

BENCHMARK(BM_Memcpy32);
BENCHMARK(BM_Blit32To32)->Apply(Cases);
BENCHMARK(BM_Blit32To64)->Apply(Cases);

} // namespace
