// The 32-bit Normal and Multiply blend formulas over a 4096-pixel row, reported as
// pixels per second. The cost does not depend on the destination's values, so the
// row is blended again in place on every pass.
#include "zelk/blend/pixel_blend.h"
#include "zelk/core/random.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr size_t kRow = 4096;

std::vector<zelk::TBpp32> RandomRow(uint64_t seed)
{
    std::vector<zelk::TBpp32> row(kRow);
    zelk::CRandom r(seed);
    for (auto& p : row) p.argb = uint32_t(r.Next64());
    return row;
}

template <void (*Blend)(zelk::TBpp32*, const zelk::TBpp32*, uint8_t)>
void BM_Blend32(benchmark::State& state)
{
    const auto src = RandomRow(1);
    auto dst = RandomRow(2);
    const uint8_t op = uint8_t(state.range(0));
    for (auto _ : state) {
        for (size_t i = 0; i < kRow; ++i) Blend(&dst[i], &src[i], op);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kRow));
}

void Normal(zelk::TBpp32* d, const zelk::TBpp32* s, uint8_t op) { zelk::PixelSet(d, s, op); }
void Multiply(zelk::TBpp32* d, const zelk::TBpp32* s, uint8_t op) { zelk::PixelSetMul(d, s, op); }

BENCHMARK_TEMPLATE(BM_Blend32, Normal)->Arg(255)->Arg(200);
BENCHMARK_TEMPLATE(BM_Blend32, Multiply)->Arg(255)->Arg(200);

} // namespace
