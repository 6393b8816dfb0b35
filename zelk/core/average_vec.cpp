// The heads of average_vec.h.
//
// Each channel of an output is the alpha-weighted sum of its four pixels divided by
// the alpha sum s, which covers every case the scalar form tells apart: four opaque
// pixels (s = 1020) give the plain mean, four equal pixels give themselves, and a
// block of s = 0 has weighted sums of 0, which divide (by 1 in its place) to the
// transparent black it must give. The sums stay below 255 x 1020 < 2^24, where the
// single-precision division truncates to the integer one.
#include "zelk/core/average_vec.h"

#include "zelk/core/simd.h"

namespace zelk {
namespace detail {

namespace {

using simd::Vec;

template <class L>
ZELK_SIMD_INLINE int AverageRow(const TBpp32* top, ptrdiff_t stride, TBpp32* out, int count)
{
    constexpr int P = L::BYTES / 4;
    using U32 = Vec<uint32_t, P>;
    using I32 = Vec<int32_t, P>;
    const int n = count / P * P;
    const TBpp32* bottom = top + stride;
    for (int k = 0; k < n; k += P) {
        const TBpp32* t = top + 2 * k;
        const TBpp32* b = bottom + 2 * k;
        const U32 t0 = simd::Load<U32>(t), t1 = simd::Load<U32>(t + P);
        const U32 b0 = simd::Load<U32>(b), b1 = simd::Load<U32>(b + P);
        const U32 p[4] = {simd::EvenLanes(t0, t1), simd::OddLanes(t0, t1), simd::EvenLanes(b0, b1),
                          simd::OddLanes(b0, b1)};
        const U32 a0 = p[0] >> 24;
        // Most groups of a painted layer lie wholly inside or outside its strokes, where
        // every block holds four equal pixels, which average to themselves (transparent
        // black at alpha 0).
        if (simd::AllZero((p[0] ^ p[1]) | (p[0] ^ p[2]) | (p[0] ^ p[3]))) {
            simd::Store(out + k, p[0] & U32(a0 != 0));
            continue;
        }
        const U32 a[4] = {a0, p[1] >> 24, p[2] >> 24, p[3] >> 24};
        const U32 s = a[0] + a[1] + a[2] + a[3];
        // A stroke of one colour gives blocks whose visible pixels share their colour
        // and differ in alpha alone: each weighted sum is that colour times s, so the
        // colour itself is the quotient. Pixels of alpha 0 weigh nothing, whatever
        // colour bits they keep.
        constexpr uint32_t rgb = 0x00FFFFFFu;
        const U32 live[4] = {U32(a[0] != 0) & rgb, U32(a[1] != 0) & rgb, U32(a[2] != 0) & rgb,
                             U32(a[3] != 0) & rgb};
        const U32 colour = (p[0] & live[0]) | (p[1] & live[1]) | (p[2] & live[2]) | (p[3] & live[3]);
        if (simd::AllZero(((p[0] ^ colour) & live[0]) | ((p[1] ^ colour) & live[1]) |
                          ((p[2] ^ colour) & live[2]) | ((p[3] ^ colour) & live[3]))) {
            simd::Store(out + k, colour | (s >> 2) << 24);
            continue;
        }
        // 1 in place of the 0 of a transparent block (a true comparison is all ones).
        const I32 divisor = I32(s - U32(s == 0));
        const auto channel = [&](int shift) ZELK_SIMD_LAMBDA {
            const U32 sum = ((p[0] >> shift) & 0xFF) * a[0] + ((p[1] >> shift) & 0xFF) * a[1] +
                            ((p[2] >> shift) & 0xFF) * a[2] + ((p[3] >> shift) & 0xFF) * a[3];
            return U32(simd::DivFloor(I32(sum), divisor));
        };
        const U32 v = channel(0) | channel(8) << 8 | channel(16) << 16 | (s >> 2) << 24;
        simd::Store(out + k, v);
    }
    return n;
}

} // namespace

__attribute__((flatten)) ZELK_TARGET_SSE41 int Average2x2RowSse41(const TBpp32* top, ptrdiff_t stride,
                                                                  TBpp32* out, int count)
{
    return AverageRow<simd::NSse41>(top, stride, out, count);
}

__attribute__((flatten)) ZELK_TARGET_AVX2 int Average2x2RowAvx2(const TBpp32* top, ptrdiff_t stride,
                                                                TBpp32* out, int count)
{
    return AverageRow<simd::NAvx2>(top, stride, out, count);
}

__attribute__((flatten)) ZELK_TARGET_AVX512 int Average2x2RowAvx512(const TBpp32* top, ptrdiff_t stride,
                                                                    TBpp32* out, int count)
{
    // The rest in groups of 8, so that a caller's last overlapping group of 8 finds a
    // vector head here too.
    const int n = AverageRow<simd::NAvx512>(top, stride, out, count);
    return n + AverageRow<simd::NAvx2>(top + 2 * n, stride, out + n, count - n);
}

const NCpuChoice<TAverage2x2Head>& Average2x2RowLevels()
{
    static const NCpuChoice<TAverage2x2Head> levels{
        {nullptr, Average2x2RowSse41, Average2x2RowAvx2, Average2x2RowAvx512}};
    return levels;
}

} // namespace detail
} // namespace zelk
