#include "zelk/filter/gauss_line.h"

#include "zelk/core/memory_short.h"
#include "zelk/core/simd.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace zelk {
namespace gauss_detail {

namespace {

// A vector line computes this many registers of outputs per box, so that each box's
// radius is read once for all of them and the sums run side by side.
constexpr int RUN = 4;
// The most pixels one register holds (eight single-channel pixels of 32-bit lanes).
constexpr int MOST_PIXELS = 8;

// The line is first split into planes (alpha and the alpha-weighted channels, or
// the value), so that the two taps at +-j share their weight: the sums are those
// of the tap-by-tap formula, exactly. planes holds 4 x (end - first) values.
template <class P>
void GaussLineScalar(const P* in, P* out, int first, int end, const NGaussBoxes& boxes, uint64_t* planes)
{
    constexpr int K = NIsColour<P>::value ? 4 : 1;
    const int* w = boxes.w;
    const int n = boxes.n;
    const int len = end - first;
    uint64_t* pl[K];
    for (int k = 0; k < K; ++k) pl[k] = planes + size_t(k) * size_t(len);
    for (int i = 0; i < len; ++i) {
        const P s = in[first + i];
        if constexpr (K == 4) {
            pl[0][i] = s.a;
            pl[1][i] = uint64_t(s.r) * s.a;
            pl[2][i] = uint64_t(s.g) * s.a;
            pl[3][i] = uint64_t(s.b) * s.a;
        } else {
            pl[0][i] = s.v;
        }
    }
    // Plain locals, not an array, so that the sums stay in registers.
    const uint64_t* A = pl[0];
    const uint64_t* R = pl[K - 1 >= 1 ? 1 : 0];
    const uint64_t* G = pl[K - 1 >= 2 ? 2 : 0];
    const uint64_t* B = pl[K - 1 >= 3 ? 3 : 0];
    for (int i = 0; i < len; ++i) {
        const int left = std::min(n, i), right = std::min(n, len - 1 - i), both = std::min(left, right);
        uint64_t sw = uint64_t(w[0]);
        uint64_t sa = A[i] * sw, sr = 0, sg = 0, sb = 0;
        if constexpr (K == 4) {
            sr = R[i] * sw;
            sg = G[i] * sw;
            sb = B[i] * sw;
        }
        auto tap = [&](int q, uint64_t wq) {
            sa += A[q] * wq;
            if constexpr (K == 4) {
                sr += R[q] * wq;
                sg += G[q] * wq;
                sb += B[q] * wq;
            }
        };
        for (int j = 1; j <= both; ++j) {
            const uint64_t wj = uint64_t(w[j]);
            sw += 2 * wj;
            sa += (A[i - j] + A[i + j]) * wj;
            if constexpr (K == 4) {
                sr += (R[i - j] + R[i + j]) * wj;
                sg += (G[i - j] + G[i + j]) * wj;
                sb += (B[i - j] + B[i + j]) * wj;
            }
        }
        for (int j = both + 1; j <= left; ++j) {
            sw += uint64_t(w[j]);
            tap(i - j, uint64_t(w[j]));
        }
        for (int j = both + 1; j <= right; ++j) {
            sw += uint64_t(w[j]);
            tap(i + j, uint64_t(w[j]));
        }
        P o = ZeroPixel<P>();
        if constexpr (K == 4) {
            if (sa != 0) {
                using C = decltype(o.a);
                o.a = C(sa / sw);
                o.r = C(sr / sa);
                o.g = C(sg / sa);
                o.b = C(sb / sa);
            }
        } else {
            if (sa != 0) o.v = decltype(o.v)(sa / sw);
        }
        out[first + i] = o;
    }
}

// The lanes of a vector line: the lane type U, the planes per pixel K, and the
// largest total weight for which every sum and quotient stays in range.
template <class P>
struct NLineLanes;
// 255 x Sw below 2^24, the exact range of the single-precision quotient.
template <>
struct NLineLanes<TBpp8> {
    using U = uint32_t;
    static constexpr int K = 1;
    static constexpr uint64_t MOST_TOTAL = 65792;
};
// 65535 x Sw below 2^32 and Sw at most 2^16.
template <>
struct NLineLanes<TBpp16> {
    using U = uint32_t;
    static constexpr int K = 1;
    static constexpr uint64_t MOST_TOTAL = 65536;
};
// 255 x 255 x Sw below 2^32 and Saw = 255 x Sw below 2^24.
template <>
struct NLineLanes<TBpp32> {
    using U = uint32_t;
    static constexpr int K = 4;
    static constexpr uint64_t MOST_TOTAL = 65792;
};
// Saw below 2^32 and every colour sum below 2^52, exact in double precision.
template <>
struct NLineLanes<TBpp64> {
    using U = uint64_t;
    static constexpr int K = 4;
    static constexpr uint64_t MOST_TOTAL = 65536;
};

template <class P>
bool VectorFits(const NGaussBoxes& boxes)
{
    return boxes.staircase && boxes.total <= NLineLanes<P>::MOST_TOTAL;
}

// The planes one pixel adds to the prefix sums, in the order of its channels in
// memory (alpha last), so that quotients land where the pixel's bytes go.
ZELK_SIMD_INLINE simd::Vec<uint32_t, 4> Planes(TBpp32 s)
{
    const uint32_t a = s.a;
    return simd::Vec<uint32_t, 4>{s.b * a, s.g * a, s.r * a, a};
}
ZELK_SIMD_INLINE simd::Vec<uint64_t, 4> Planes(TBpp64 s)
{
    const uint64_t a = s.a;
    return simd::Vec<uint64_t, 4>{s.b * a, s.g * a, s.r * a, a};
}
ZELK_SIMD_INLINE uint32_t Planes(TBpp8 s) { return s.v; }
ZELK_SIMD_INLINE uint32_t Planes(TBpp16 s) { return s.v; }

// The type of one channel of a pixel.
template <class P>
using TChannel = std::conditional_t<sizeof(P) == 1 || sizeof(P) == 4, uint8_t, uint16_t>;

// floor(n / d) lane-wise for n below 2^52 and 0 < d below 2^32 whose quotient is
// below 2^16: both convert exactly, and the correctly rounded quotient lies within
// 2^-37 of the true one while a true quotient short of an integer is so by at least
// 1/d, so truncation gives the integer division.
template <typename VU>
ZELK_SIMD_INLINE simd::Vec<int32_t, simd::NVecInfo<VU>::N> DivFloor52(const VU& n, const VU& d)
{
    constexpr int N = simd::NVecInfo<VU>::N;
    using VD = simd::Vec<double, N>;
    // 2^52 + x in the bits of a double, for x below 2^52.
    auto exact = [](const VU& x) ZELK_SIMD_LAMBDA {
        const VU bits = x | uint64_t(0x4330000000000000ull);
        VD r;
        std::memcpy(&r, &bits, sizeof r);
        return r - 0x1p52;
    };
    return __builtin_convertvector(exact(n) / exact(d), simd::Vec<int32_t, N>);
}

template <class L, class P>
ZELK_SIMD_INLINE void VectorLine(const P* in, P* out, int first, int end, const NGaussBoxes& boxes,
                                 uint64_t* scratch)
{
    using Lanes = NLineLanes<P>;
    using U = typename Lanes::U;
    constexpr int K = Lanes::K;
    constexpr int N = int(L::BYTES / sizeof(U)) > K ? int(L::BYTES / sizeof(U)) : K;
    constexpr int PX = N / K;
    static_assert(PX <= MOST_PIXELS && RUN == 4, "the scratch pads as many pixels");
    using V = simd::Vec<U, N>;
    using VC = simd::Vec<TChannel<P>, N>;
    static_assert(sizeof(VC) == PX * sizeof(P), "one register of quotients is PX pixels");
    constexpr ptrdiff_t STRIDE = K * sizeof(U);
    const int len = end - first, n = boxes.n;

    // Prefix sums at positions -n .. len + n + RUN x PX: position k holds the planes
    // of the pixels before min(max(k, 0), len).
    unsigned char* base = reinterpret_cast<unsigned char*>(scratch);
    {
        decltype(Planes(in[first])) acc{};
        unsigned char* at = base;
        for (int k = -n; k <= 0; ++k, at += STRIDE) std::memcpy(at, &acc, STRIDE);
        for (int q = 0; q < len; ++q, at += STRIDE) {
            acc += Planes(in[first + q]);
            std::memcpy(at, &acc, STRIDE);
        }
        for (int k = len + 1; k <= len + n + RUN * PX; ++k, at += STRIDE) std::memcpy(at, &acc, STRIDE);
    }
    const unsigned char* zero = base + ptrdiff_t(n) * STRIDE;

    // The quotients of one register of sums, stored for the pixels at .. at + PX - 1
    // that lie inside the line.
    auto finish = [&](const V& sum, int at, bool inside) ZELK_SIMD_LAMBDA {
        if (at >= len) return;
        V weights;
        if (inside) {
            weights = V{} + U(boxes.total);
        } else {
            for (int p = 0; p < PX; ++p) {
                const U wp = U(at + p < len ? boxes.WeightAt(at + p, len) : 1);
                for (int k = 0; k < K; ++k) weights[p * K + k] = wp;
            }
        }
        VC c;
        if constexpr (K == 4) {
            // Alpha over Sw, colour over Saw; a colour whose Saw is 0 is 0, as its sums are.
            const V d = simd::Select(simd::TopOf4<V>(), weights, simd::SpreadTop4(sum));
            if constexpr (sizeof(U) == 8) {
                using VI = simd::Vec<int32_t, N>;
                const VI zeroSaw = __builtin_convertvector(d == 0, VI);
                c = __builtin_convertvector(DivFloor52(sum, d) & ~zeroSaw, VC);
            } else {
                c = __builtin_convertvector(simd::DivFloorWide(sum, d) & ~V(d == 0), VC);
            }
        } else if constexpr (std::is_same<P, TBpp8>::value) {
            using VI = simd::Vec<int32_t, N>;
            c = __builtin_convertvector(simd::DivFloor(VI(sum), VI(weights)), VC);
        } else {
            c = __builtin_convertvector(simd::DivFloorWide(sum, weights), VC);
        }
        const int count = len - at < PX ? len - at : PX;
        std::memcpy(out + first + at, &c, size_t(count) * sizeof(P));
    };

    const int groups = boxes.groups;
    for (int i = 0; i < len; i += RUN * PX) {
        const unsigned char* c = zero + ptrdiff_t(i) * STRIDE;
        V s0{}, s1{}, s2{}, s3{};
        for (int g = 0, t = 0; g < groups; ++g) {
            V a0{}, a1{}, a2{}, a3{};
            for (const int stop = boxes.groupEnd[g]; t < stop; ++t) {
                const int r = boxes.radius[t];
                const unsigned char* hi = c + ptrdiff_t(r + 1) * STRIDE;
                const unsigned char* lo = c - ptrdiff_t(r) * STRIDE;
                a0 += simd::Load<V>(hi) - simd::Load<V>(lo);
                a1 += simd::Load<V>(hi + PX * STRIDE) - simd::Load<V>(lo + PX * STRIDE);
                a2 += simd::Load<V>(hi + 2 * PX * STRIDE) - simd::Load<V>(lo + 2 * PX * STRIDE);
                a3 += simd::Load<V>(hi + 3 * PX * STRIDE) - simd::Load<V>(lo + 3 * PX * STRIDE);
            }
            const U step = U(boxes.step[g]);
            s0 += a0 * step;
            s1 += a1 * step;
            s2 += a2 * step;
            s3 += a3 * step;
        }
        const bool inside = i >= n && i + RUN * PX - 1 + n <= len - 1;
        finish(s0, i, inside);
        finish(s1, i + PX, inside);
        finish(s2, i + 2 * PX, inside);
        finish(s3, i + 3 * PX, inside);
    }
}

template <class P>
__attribute__((flatten)) ZELK_TARGET_SSE41 void LineSse41(const P* in, P* out, int first, int end,
                                                          const NGaussBoxes& boxes, uint64_t* scratch)
{
    if (VectorFits<P>(boxes))
        VectorLine<simd::NSse41>(in, out, first, end, boxes, scratch);
    else
        GaussLineScalar(in, out, first, end, boxes, scratch);
}

template <class P>
__attribute__((flatten)) ZELK_TARGET_AVX2 void LineAvx2(const P* in, P* out, int first, int end,
                                                        const NGaussBoxes& boxes, uint64_t* scratch)
{
    if (VectorFits<P>(boxes))
        VectorLine<simd::NAvx2>(in, out, first, end, boxes, scratch);
    else
        GaussLineScalar(in, out, first, end, boxes, scratch);
}

} // namespace

bool NGaussBoxes::Init(const int* weights, int taps)
{
    w = weights;
    n = std::max(taps, 0);
    staircase = false;
    groups = 0;
    cumulative.reset(new (std::nothrow) uint64_t[size_t(n) + 1]);
    if (!HadMemory(bool(cumulative))) return false;
    cumulative[0] = 0;
    for (int k = 1; k <= n; ++k) cumulative[size_t(k)] = cumulative[size_t(k) - 1] + uint64_t(w[k]);
    total = uint64_t(w[0]) + 2 * cumulative[size_t(n)];
    // A box of radius j for every j where the weight steps down to the next (0 past n).
    int count = 0;
    for (int j = 0; j <= n; ++j) {
        const int next = j < n ? w[j + 1] : 0;
        if (next < 0 || w[j] < next) return true;
        if (w[j] == next) continue;
        if (count == MOST) return true;
        radius[count] = j;
        step[count] = uint32_t(w[j] - next);
        ++count;
    }
    int order[MOST];
    for (int t = 0; t < count; ++t) order[t] = t;
    std::stable_sort(order, order + count, [this](int a, int b) { return step[a] < step[b]; });
    int sortedRadius[MOST];
    uint32_t sortedStep[MOST];
    for (int t = 0; t < count; ++t) {
        sortedRadius[t] = radius[order[t]];
        sortedStep[t] = step[order[t]];
    }
    for (int t = 0; t < count; ++t) {
        radius[t] = sortedRadius[t];
        if (t > 0 && sortedStep[t] == step[groups - 1]) {
            groupEnd[groups - 1] = t + 1;
            continue;
        }
        step[groups] = sortedStep[t];
        groupEnd[groups] = t + 1;
        ++groups;
    }
    staircase = true;
    return true;
}

size_t GaussLineScratch(int len, int n)
{
    // Four 64-bit planes a position covers every form, the scalar's 4 x len included.
    return 4 * (size_t(std::max(len, 0)) + 2 * size_t(std::max(n, 0)) + RUN * MOST_PIXELS + 1);
}

template <class P>
const NCpuChoice<TGaussLine<P>>& GaussLineLevels()
{
    static const NCpuChoice<TGaussLine<P>> levels{{&GaussLineScalar<P>, &LineSse41<P>, &LineAvx2<P>}};
    return levels;
}

template const NCpuChoice<TGaussLine<TBpp8>>& GaussLineLevels<TBpp8>();
template const NCpuChoice<TGaussLine<TBpp16>>& GaussLineLevels<TBpp16>();
template const NCpuChoice<TGaussLine<TBpp32>>& GaussLineLevels<TBpp32>();
template const NCpuChoice<TGaussLine<TBpp64>>& GaussLineLevels<TBpp64>();

} // namespace gauss_detail
} // namespace zelk
