#include "zelk/blend/raise_span.h"

#include "zelk/core/simd.h"

namespace zelk {
namespace detail {

namespace {

// The lane rule on one register of the run at p. Capped, a value at the cap or
// above keeps itself; otherwise it becomes the larger of itself and the raise,
// which is the scalar rule (the raise is stored only where it is larger).
// Uncapped, the cap is past every value but the largest, which keeps itself
// either way.
template <typename V, typename T>
ZELK_SIMD_INLINE void RaiseBlock(T* p, const V& up, const V& top)
{
    const V old = simd::Load<V>(p);
    const V raised = old > up ? old : up;
    simd::Store(p, old >= top ? old : raised);
}

template <typename V, typename T>
ZELK_SIMD_INLINE V Splat(T v)
{
    V out;
    for (int k = 0; k < int(sizeof(V) / sizeof(T)); ++k) out[k] = v;
    return out;
}

// Registers of the level's width, the last one ending at the run's end (the rule
// gives the same value applied twice, so registers may overlap); runs shorter
// than a register take half registers, the shortest value by value.
template <class L, typename T>
ZELK_SIMD_INLINE void Raise(T* run, int count, T value, bool capped, T cap)
{
    using V = simd::Vec<T, L::BYTES / int(sizeof(T))>;
    using H = simd::Vec<T, L::BYTES / 2 / int(sizeof(T))>;
    constexpr int N = int(sizeof(V) / sizeof(T)), M = int(sizeof(H) / sizeof(T));
    const T top = capped ? cap : T(~T(0));
    if (count >= N) {
        const V up = Splat<V>(value), limit = Splat<V>(top);
        int i = 0;
        for (; i + N <= count; i += N) RaiseBlock(run + i, up, limit);
        if (i < count) RaiseBlock(run + count - N, up, limit);
    } else if (count >= M) {
        const H up = Splat<H>(value), limit = Splat<H>(top);
        RaiseBlock(run, up, limit);
        RaiseBlock(run + count - M, up, limit);
    } else {
        RaiseRunScalar(run, count, value, capped, cap);
    }
}

#define ZELK_RAISE_ENTRY(Level, Target, T)                                                                   \
    __attribute__((flatten)) Target void Raise##Level(T* run, int count, T value, bool capped, T cap)        \
    {                                                                                                        \
        Raise<simd::N##Level>(run, count, value, capped, cap);                                               \
    }

namespace u8 {
ZELK_RAISE_ENTRY(Sse41, ZELK_TARGET_SSE41, uint8_t)
ZELK_RAISE_ENTRY(Avx2, ZELK_TARGET_AVX2, uint8_t)
} // namespace u8
namespace u16 {
ZELK_RAISE_ENTRY(Sse41, ZELK_TARGET_SSE41, uint16_t)
ZELK_RAISE_ENTRY(Avx2, ZELK_TARGET_AVX2, uint16_t)
} // namespace u16
#undef ZELK_RAISE_ENTRY

const NCpuChoice<TRaiseRun<uint8_t>> kLevels8{{&RaiseRunScalar<uint8_t>, &u8::RaiseSse41, &u8::RaiseAvx2}};
const NCpuChoice<TRaiseRun<uint16_t>> kLevels16{
    {&RaiseRunScalar<uint16_t>, &u16::RaiseSse41, &u16::RaiseAvx2}};

} // namespace

const NCpuChoice<TRaiseRun<uint8_t>>& RaiseLevels8() { return kLevels8; }
const NCpuChoice<TRaiseRun<uint16_t>>& RaiseLevels16() { return kLevels16; }

} // namespace detail
} // namespace zelk
