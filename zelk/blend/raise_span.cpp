#include "zelk/blend/raise_span.h"

#include "zelk/core/simd.h"

namespace zelk {
namespace detail {

namespace {

// The lane rule on one register of old values. Capped, a value at the cap or
// above keeps itself; otherwise it becomes the larger of itself and the raise,
// which is the scalar rule (the raise is stored only where it is larger).
// Uncapped, the cap is past every value but the largest, which keeps itself
// either way.
template <typename V>
ZELK_SIMD_INLINE V Raised(const V& old, const V& up, const V& top)
{
    const V raised = old > up ? old : up;
    return old >= top ? old : raised;
}

template <typename V, typename T>
ZELK_SIMD_INLINE V Splat(T v)
{
    V out;
    for (int k = 0; k < int(sizeof(V) / sizeof(T)); ++k) out[k] = v;
    return out;
}

// Registers of the level's width, the last one ending at the run's end; runs
// shorter than a register take half registers, the shortest value by value. The
// last register is read before any store: the values it shares with the one
// before get the same result from their old values, and a read that overlaps a
// store still in flight would wait for it.
template <class L, typename T>
ZELK_SIMD_INLINE void Raise(T* run, int count, T value, bool capped, T cap)
{
    using V = simd::Vec<T, L::BYTES / int(sizeof(T))>;
    using H = simd::Vec<T, L::BYTES / 2 / int(sizeof(T))>;
    constexpr int N = int(sizeof(V) / sizeof(T)), M = int(sizeof(H) / sizeof(T));
    const T top = capped ? cap : T(~T(0));
    if (count >= N) {
        const V up = Splat<V>(value), limit = Splat<V>(top);
        const V tail = Raised(simd::Load<V>(run + count - N), up, limit);
        for (int i = 0; i + N < count; i += N)
            simd::Store(run + i, Raised(simd::Load<V>(run + i), up, limit));
        simd::Store(run + count - N, tail);
    } else if (count >= M) {
        const H up = Splat<H>(value), limit = Splat<H>(top);
        const H head = Raised(simd::Load<H>(run), up, limit);
        const H tail = Raised(simd::Load<H>(run + count - M), up, limit);
        simd::Store(run, head);
        simd::Store(run + count - M, tail);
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
