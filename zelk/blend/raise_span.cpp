#include "zelk/blend/raise_span.h"

#include "zelk/core/simd.h"

namespace zelk {
namespace detail {

namespace {

// Whole registers of the run by the lane rule, the rest value by value. Capped,
// a value at the cap or above keeps itself; otherwise it becomes the larger of
// itself and the raise, which is the scalar rule (the raise is stored only where
// it is larger).
template <class L, typename T>
ZELK_SIMD_INLINE void Raise(T* run, int count, T value, bool capped, T cap)
{
    using V = simd::Vec<T, L::BYTES / int(sizeof(T))>;
    constexpr int N = int(sizeof(V) / sizeof(T));
    V up, top;
    for (int k = 0; k < N; ++k) {
        up[k] = value;
        top[k] = capped ? cap : T(~T(0));
    }
    // Uncapped, no value is at or above a cap past every value but the largest, and
    // that one keeps itself either way.
    int i = 0;
    for (; i + N <= count; i += N) {
        const V old = simd::Load<V>(run + i);
        const V raised = old > up ? old : up;
        simd::Store(run + i, old >= top ? old : raised);
    }
    RaiseRunScalar(run + i, count - i, value, capped, cap);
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
