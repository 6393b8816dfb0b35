// The levels of bucket_run_vec.h.
#include "_vazav/fill/bucket_run_vec.h"

#include "zelk/core/simd.h"

namespace zelk {
namespace detail {

// Each pixel is tested before the end check, so the one at x is read even when x equals to. The
// walk stops only at a breaking pixel or at to itself, so a start already past to would run on.
int WordRunEndScalar(const TBpp32* row, int x, int to, int step, uint32_t ref, bool equal)
{
    for (;; x += step) {
        if ((row[x].argb == ref) != equal) return x;
        if (x == to) return x + step;
    }
}

namespace {

using simd::Vec;

// Whole registers while each of their words keeps the run; the scalar walk takes the
// register that breaks it and the tail.
template <class L, bool Equal>
ZELK_SIMD_INLINE int WordRunEnd(const TBpp32* row, int x, int to, int step, uint32_t ref)
{
    constexpr int N = L::BYTES / 4;
    using U32 = Vec<uint32_t, N>;
    // True when all N words from at keep the run: for equality the XOR with ref must leave no bit
    // set, for inequality the compare mask must be empty.
    const auto keeps = [&](int at) ZELK_SIMD_LAMBDA {
        const U32 v = simd::Load<U32>(row + at);
        return Equal ? simd::AllZero(v ^ ref) : simd::AllZero(U32(v == ref));
    };
    if (step > 0) {
        while (to - x + 1 >= 2 * N && keeps(x) && keeps(x + N)) x += 2 * N;
        while (to - x + 1 >= N && keeps(x)) x += N;
    } else {
        while (x - to + 1 >= 2 * N && keeps(x - N + 1) && keeps(x - 2 * N + 1)) x -= 2 * N;
        while (x - to + 1 >= N && keeps(x - N + 1)) x -= N;
    }
    // Handing x = to + step to the scalar walk would read past to and miss its end test. With N =
    // 4, x = 0 and to = 7, two registers leave x at 8.
    if (x == to + step) return x; // the registers ended the walk exactly
    return WordRunEndScalar(row, x, to, step, ref, Equal);
}

template <class L>
ZELK_SIMD_INLINE int WordRunEndAt(const TBpp32* row, int x, int to, int step, uint32_t ref, bool equal)
{
    return equal ? WordRunEnd<L, true>(row, x, to, step, ref) : WordRunEnd<L, false>(row, x, to, step, ref);
}

} // namespace

__attribute__((flatten)) ZELK_TARGET_SSE41 int WordRunEndSse41(const TBpp32* row, int x, int to, int step,
                                                               uint32_t ref, bool equal)
{
    return WordRunEndAt<simd::NSse41>(row, x, to, step, ref, equal);
}

__attribute__((flatten)) ZELK_TARGET_AVX2 int WordRunEndAvx2(const TBpp32* row, int x, int to, int step,
                                                             uint32_t ref, bool equal)
{
    return WordRunEndAt<simd::NAvx2>(row, x, to, step, ref, equal);
}

const NCpuChoice<TWordRunEnd>& WordRunEndLevels()
{
    static const NCpuChoice<TWordRunEnd> levels{{WordRunEndScalar, WordRunEndSse41, WordRunEndAvx2}};
    return levels;
}

} // namespace detail
} // namespace zelk
