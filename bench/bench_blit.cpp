// The colour line kernels over a 4096-pixel row, reported as pixels per second: 32 ->
// 32, 32 -> 64 and 64 -> 64, each at every instruction level the processor has (the
// scalar loop and its vector forms, side by side in one run), beside a memcpy of the
// destination row's bytes. Destination alphas are random, so the opaque, partial and
// empty branches all run, or all opaque for the common layer-over-opaque path; source
// alphas are random. The row is blended again in place on every pass.
#include "zelk/blend/blt32.h"
#include "zelk/blend/blt64.h"
#include "zelk/blend/blt_dispatch.h"
#include "zelk/blend/blt_vec_kernels.h"
#include "zelk/core/cpu_features.h"
#include "zelk/core/random.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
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

template <typename P>
std::vector<P> Row(uint64_t seed, bool opaque);

template <>
std::vector<zelk::TBpp32> Row<zelk::TBpp32>(uint64_t seed, bool opaque)
{
    return RandomRow(seed, opaque);
}

template <>
std::vector<zelk::TBpp64> Row<zelk::TBpp64>(uint64_t seed, bool opaque)
{
    const auto row = RandomRow(seed, opaque);
    std::vector<zelk::TBpp64> out(row.size());
    zelk::CRandom r(seed + 100);
    for (size_t i = 0; i < row.size(); ++i) {
        out[i] = zelk::Bpp64(row[i]);
        // Low bytes of their own, so the 16-bit arithmetic is not fed widened values.
        out[i].b = uint16_t(out[i].b ^ (r.Next64() & 0xFF));
        out[i].r = uint16_t(out[i].r ^ (r.Next64() & 0xFF));
    }
    return out;
}

// state.range(0): blit type; range(1): opacity in percent; range(2): opaque
// destination; range(3): instruction level.
template <typename D, typename S>
void BM_ColourLine(benchmark::State& state)
{
    const auto level = zelk::TCpuLevel(state.range(3));
    if (zelk::DetectedCpuLevel() < level) {
        state.SkipWithError("level not available here");
        return;
    }
    zelk::CBltInfo<D> info;
    info.type = zelk::BltType(int(state.range(0)));
    info.opacity = typename zelk::CBltInfo<D>::TOpacity(zelk::TBltOpacity<D>::FULL * state.range(1) / 100);
    const auto src = Row<S>(1, false);
    auto dst = Row<D>(2, state.range(2) != 0);
    const zelk::BltFunc<D, S> kernel = zelk::detail::ColourKernelForms<D, S>(info.type).For(level);
    for (auto _ : state) {
        zelk::Blt(&info, kernel, src.data(), 0, dst.data(), 0, kRow);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRow);
    state.SetLabel(zelk::CpuLevelName(level));
}

// The floor every kernel is measured against: one destination row's bytes copied.
template <typename P>
void BM_Memcpy(benchmark::State& state)
{
    const auto src = Row<P>(1, false);
    auto dst = Row<P>(2, false);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), sizeof(P) * kRow);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRow);
    state.SetBytesProcessed(int64_t(state.iterations()) * kRow * int64_t(sizeof(P)));
}

using zelk::BltIndex;
using zelk::TBltType;

void Cases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"type", "opacity%", "opaque", "level"});
    const TBltType types[] = {TBltType::Normal, TBltType::NormalDA, TBltType::Mul, TBltType::MulDA,
                              TBltType::Screen, TBltType::ScreenDA, TBltType::Add, TBltType::Overlay};
    for (TBltType type : types)
        for (int opaque : {0, 1})
            for (int opacity : {100, 80})
                for (int level = 0; level <= int(zelk::DetectedCpuLevel()); ++level)
                    b->Args({BltIndex(type), opacity, opaque, level});
}

BENCHMARK_TEMPLATE(BM_Memcpy, zelk::TBpp32)->Name("Memcpy/row32");
BENCHMARK_TEMPLATE(BM_Memcpy, zelk::TBpp64)->Name("Memcpy/row64");
BENCHMARK_TEMPLATE(BM_ColourLine, zelk::TBpp32, zelk::TBpp32)->Name("Blit32To32")->Apply(Cases);
BENCHMARK_TEMPLATE(BM_ColourLine, zelk::TBpp64, zelk::TBpp32)->Name("Blit32To64")->Apply(Cases);
BENCHMARK_TEMPLATE(BM_ColourLine, zelk::TBpp64, zelk::TBpp64)->Name("Blit64To64")->Apply(Cases);

} // namespace
