// The heads of merge_vec.h.
//
// One expression serves every alpha: at 255 the rounded quotient of 255 c is c, at 0
// that of 255 k is k, and the alpha is the backdrop's where the pixel is clear and
// 255 elsewhere. The sums stay below 2^16.
#include "zelk/core/merge_vec.h"

#include "zelk/core/simd.h"

namespace zelk {
namespace detail {

namespace {

using simd::Vec;

template <class L>
ZELK_SIMD_INLINE int MergeRow(TBpp32* p, const TBpp32* backdrop, int count)
{
    constexpr int P = L::BYTES / 4;
    using U32 = Vec<uint32_t, P>;
    const int n = count / P * P;
    for (int i = 0; i < n; i += P) {
        const U32 v = simd::Load<U32>(p + i);
        const U32 a = v >> 24;
        // Opaque groups, the inside of what is painted, stay as they are.
        if (simd::AllZero(a ^ 0xFF)) continue;
        const U32 k = simd::Load<U32>(backdrop + i);
        const U32 rest = 0xFF - a;
        const auto channel = [&](int shift) ZELK_SIMD_LAMBDA {
            const U32 x = ((v >> shift) & 0xFF) * a + ((k >> shift) & 0xFF) * rest + 1;
            return (x + (x >> 8)) >> 8;
        };
        const U32 clear = U32(a == 0);
        const U32 alpha = (clear & ((k & 0xFF000000u) ^ 0xFF000000u)) ^ 0xFF000000u;
        simd::Store(p + i, channel(0) | channel(8) << 8 | channel(16) << 16 | alpha);
    }
    return n;
}

} // namespace

__attribute__((flatten)) ZELK_TARGET_SSE41 int MergeOverRowSse41(TBpp32* p, const TBpp32* backdrop, int count)
{
    return MergeRow<simd::NSse41>(p, backdrop, count);
}

__attribute__((flatten)) ZELK_TARGET_AVX2 int MergeOverRowAvx2(TBpp32* p, const TBpp32* backdrop, int count)
{
    return MergeRow<simd::NAvx2>(p, backdrop, count);
}

const NCpuChoice<TMergeOverHead>& MergeOverRowLevels()
{
    static const NCpuChoice<TMergeOverHead> levels{{nullptr, MergeOverRowSse41, MergeOverRowAvx2}};
    return levels;
}

} // namespace detail
} // namespace zelk
