// The bilinear heads of rot_zoom_vec.h: the block written once over the level.
#include "zelk/blend/rot_zoom_vec.h"

#include "zelk/blend/blt8_vec_lanes.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <type_traits>
#include <utility>

namespace zelk {
namespace detail {

namespace {

using simd::Vec;

constexpr int64_t kLow = INT32_MIN, kHigh = INT32_MAX;

bool In32(int64_t a, int64_t b) { return a >= kLow && a <= kHigh && b >= kLow && b <= kHigh; }

// The pixel pairs at offsets at of a row, each read as one 64-bit word. (The gather
// instruction was slower than these loads on the processors measured.)
template <size_t... I>
ZELK_SIMD_INLINE Vec<uint64_t, sizeof...(I)> Pairs(const TBpp32* row, const Vec<uint32_t, sizeof...(I)>& at,
                                                   std::index_sequence<I...>)
{
    const auto pair = [&](uint32_t k) ZELK_SIMD_LAMBDA {
        uint64_t q;
        std::memcpy(&q, row + k, sizeof q);
        return q;
    };
    return Vec<uint64_t, sizeof...(I)>{pair(at[I])...};
}

// Even and odd 32-bit lanes of a and b, in order.
template <size_t... I>
ZELK_SIMD_INLINE void Split(const Vec<uint64_t, sizeof...(I)>& a, const Vec<uint64_t, sizeof...(I)>& b,
                            Vec<uint32_t, 2 * sizeof...(I)>* even, Vec<uint32_t, 2 * sizeof...(I)>* odd,
                            std::index_sequence<I...>)
{
    using W = Vec<uint32_t, 2 * sizeof...(I)>;
    *even = __builtin_shufflevector(W(a), W(b), int(2 * I)..., int(2 * I + 2 * sizeof...(I))...);
    *odd = __builtin_shufflevector(W(a), W(b), int(2 * I + 1)..., int(2 * I + 1 + 2 * sizeof...(I))...);
}

// Of eight pairs a = (q0, q1, q4, q5) and b = (q2, q3, q6, q7), the first and the
// second pixel of each, in order: a selection within each 128-bit half, no lane
// crossing.
ZELK_SIMD_INLINE void SplitHalves(const Vec<uint64_t, 4>& a, const Vec<uint64_t, 4>& b,
                                  Vec<uint32_t, 8>* even, Vec<uint32_t, 8>* odd)
{
    using W = Vec<uint32_t, 8>;
#if !defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
    // One two-source selection each, where the compiler would take three instructions.
    using F = Vec<float, 8>;
    *even = W(__builtin_ia32_shufps256(F(a), F(b), 0x88));
    *odd = W(__builtin_ia32_shufps256(F(a), F(b), 0xDD));
    return;
#endif
    *even = __builtin_shufflevector(W(a), W(b), 0, 2, 8, 10, 4, 6, 12, 14);
    *odd = __builtin_shufflevector(W(a), W(b), 1, 3, 9, 11, 5, 7, 13, 15);
}

// The 2 x 2 blocks from offsets at on: a pixel and its right neighbour are read as one
// pair, from the row and the row below, half a register of offsets at a time. Eight
// lanes take their offsets in the order SplitHalves undoes.
template <int P>
ZELK_SIMD_INLINE void Gather(const TBpp32* base, ptrdiff_t stride, const Vec<uint32_t, P>& at,
                             Vec<uint32_t, P>* p00, Vec<uint32_t, P>* p10, Vec<uint32_t, P>* p01,
                             Vec<uint32_t, P>* p11)
{
    using H = Vec<uint32_t, P / 2>;
    using Half = std::make_index_sequence<P / 2>;
    H lo, hi;
    if constexpr (P == 8) {
        // The offsets two at a time as 64-bit words, split in the integer unit: lane by
        // lane, each takes a two-part move out of the register on the shuffle ports,
        // which the pair loads keep busy.
        const Vec<uint64_t, 4> q = Vec<uint64_t, 4>(at);
        const uint64_t q0 = q[0], q1 = q[1], q2 = q[2], q3 = q[3];
        lo = H{uint32_t(q0), uint32_t(q0 >> 32), uint32_t(q2), uint32_t(q2 >> 32)};
        hi = H{uint32_t(q1), uint32_t(q1 >> 32), uint32_t(q3), uint32_t(q3 >> 32)};
        SplitHalves(Pairs(base, lo, Half()), Pairs(base, hi, Half()), p00, p10);
        SplitHalves(Pairs(base + stride, lo, Half()), Pairs(base + stride, hi, Half()), p01, p11);
        return;
    }
    for (int l = 0; l < P / 2; ++l) {
        lo[l] = at[l];
        hi[l] = at[l + P / 2];
    }
    Split(Pairs(base, lo, Half()), Pairs(base, hi, Half()), p00, p10, Half());
    Split(Pairs(base + stride, lo, Half()), Pairs(base + stride, hi, Half()), p01, p11, Half());
}

// The byte shuffle of pick over each 128-bit half of v, a pick with its top bit set
// giving 0: the
// level's one instruction where its builtin can be named from a template (the portable
// form takes two instructions for it here).
template <typename V, typename B>
ZELK_SIMD_INLINE V ShuffleBytes(const V& v, const B& pick)
{
#if !defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
    using C = Vec<std::conditional_t<sizeof(V) != 0, char, void>, int(sizeof(V))>;
    if constexpr (sizeof(V) == 32) return V(__builtin_ia32_pshufb256(C(v), C(pick)));
    if constexpr (sizeof(V) == 16) return V(__builtin_ia32_pshufb128(C(v), C(pick)));
#endif
    using U8 = Vec<uint8_t, sizeof(V)>;
    U8 out{};
    for (size_t k = 0; k < sizeof(V); ++k)
        if (!(U8(pick)[k] & 0x80)) out[k] = U8(v)[k / 16 * 16 + (U8(pick)[k] & 15)];
    return V(out);
}

// Byte 1 of every pixel in both of its 16-bit halves, the high bytes 0 (a pick of
// 0x80 clears its byte).
template <typename U32>
ZELK_SIMD_INLINE U32 SecondByteTwice(const U32& v)
{
    U32 pick;
    for (size_t l = 0; l < sizeof(U32) / 4; ++l) pick[l] = 0x80018001u + uint32_t(l % 4) * 0x00040004u;
    return ShuffleBytes(v, pick);
}

// The four weights of the contract from the 8-bit fractions, each in both 16-bit
// halves of its pixel: every weight product stays below 65536, so the mix runs in
// 16-bit lanes with each weight held twice, as the scalar's two-lane sums hold it.
// (Sized by the pixel count: a vector type loses its width as a template argument.)
template <int P>
struct NWeights {
    Vec<uint16_t, 2 * P> w00, w10, w01, w11;
};
template <typename U16>
ZELK_SIMD_INLINE NWeights<int(sizeof(U16) / 4)> Weights(const U16& f2, const U16& g2)
{
    NWeights<int(sizeof(U16) / 4)> w;
    w.w00 = ((256 - f2) * (255 - g2)) >> 8;
    w.w10 = ((f2 + 1) * (255 - g2)) >> 8;
    w.w01 = ((256 - f2) * g2) >> 8;
    w.w11 = 255 - w.w00 - w.w10 - w.w01;
    return w;
}

// The contract's pixels of the 2 x 2 blocks p00 .. p11 under weights w: the four
// equal ones as they are, the others mixed.
template <typename U32>
ZELK_SIMD_INLINE U32 Mix(const U32& p00, const U32& p10, const U32& p01, const U32& p11,
                         const NWeights<int(sizeof(U32) / 4)>& w)
{
    using U16 = Vec<uint16_t, sizeof(U32) / 2>;
    const U32 lanes = U32{} + 0x00FF00FFu;
    const U16 rb = U16(p00 & lanes) * w.w00 + U16(p10 & lanes) * w.w10 + U16(p01 & lanes) * w.w01 +
                   U16(p11 & lanes) * w.w11 + 0x01FE;
    // Green and alpha, each the high byte of its 16-bit half, moved down.
    const U16 ga = (U16(p00) >> 8) * w.w00 + (U16(p10) >> 8) * w.w10 + (U16(p01) >> 8) * w.w01 +
                   (U16(p11) >> 8) * w.w11 + 0x01FE;
    // Green is the high byte of its lane's sum already.
    const U32 mix = 0xFF000000u | U32(rb >> 8) | (U32(ga) & 0xFF00u);
    U32 same;
    // One comparison at 64 bytes, where the compiler takes three lane by lane.
    if constexpr (sizeof(U32) == 64)
        same = U32(((p00 ^ p10) | (p00 ^ p01) | (p00 ^ p11)) == 0);
    else
        same = U32((p00 == p10) & (p00 == p01) & (p00 == p11));
    return (p00 & same) | (mix & ~same);
}

// A lookup's pixel from its 2 x 2 block as read and its fractions f (across) and g
// (down): a transposed job reads the source's right and lower neighbours swapped and
// its fractions the other way round.
template <typename U32, typename U16>
ZELK_SIMD_INLINE void MixLookup(U32* out, bool transposed, const U32& p00, const U32& p10, const U32& p01,
                                const U32& p11, const U16& f, const U16& g)
{
    if (transposed)
        *out = Mix(p00, p01, p10, p11, Weights(g, f));
    else
        *out = Mix(p00, p10, p01, p11, Weights(f, g));
}

// How many pixels of a row of count the lanes take, P at a time: none when its
// positions or the source's offsets leave 32 bits (a row is straight, so its ends
// bound every position on it).
template <int P>
ZELK_SIMD_INLINE int LaneCount(ptrdiff_t stride, int sw, int sh, int64_t su, int64_t sv, int64_t ux,
                               int64_t vx, int count)
{
    const int n = count / P * P;
    if (n == 0 || sw < 2 || sh < 2 || stride < sw || int64_t(stride) * sh >= kHigh) return 0;
    if (!In32(su, su + int64_t(n - 1) * ux) || !In32(sv, sv + int64_t(n - 1) * vx)) return 0;
    return n;
}

// The first P positions of a row; wrapping 32-bit steps end on the true positions,
// which fit.
template <int P>
ZELK_SIMD_INLINE void FirstPositions(int64_t su, int64_t sv, int64_t ux, int64_t vx, Vec<uint32_t, P>* pu,
                                     Vec<uint32_t, P>* pv)
{
    for (int l = 0; l < P; ++l) {
        (*pu)[l] = uint32_t(su) + uint32_t(l) * uint32_t(ux);
        (*pv)[l] = uint32_t(sv) + uint32_t(l) * uint32_t(vx);
    }
}

// One source pixel per destination pixel along an unturned row: one pair of source
// rows and one set of weights for the whole row, the blocks read whole.
template <int P>
struct NUnitRow {
    using U32 = Vec<uint32_t, P>;
    bool unit, transposed;
    const TBpp32* row0;
    ptrdiff_t stride;
    NWeights<P> w;
    int64_t from, to; // blocks k with i0 + k .. i0 + k + P - 1 all below the last column

    template <typename U16>
    ZELK_SIMD_INLINE NUnitRow(const TBpp32* base, ptrdiff_t stride_, int sw, int sh, int64_t su, int64_t sv,
                              int64_t ux, int64_t vx, bool transposed_, const U16& f, const U16& g)
        : transposed(transposed_), stride(stride_), w(transposed_ ? Weights(g, f) : Weights(f, g))
    {
        const int64_t i0 = su >> 16, j0 = sv >> 16;
        unit = ux == 65536 && vx == 0 && j0 >= 0 && j0 < int64_t(sh - 1);
        row0 = base + (unit ? j0 * stride + i0 : 0);
        from = std::max<int64_t>(0, -i0);
        to = int64_t(sw - 1) - i0 - P;
    }
    ZELK_SIMD_INLINE bool Covers(int k) const { return unit && k >= from && k <= to; }
    ZELK_SIMD_INLINE void Block(int k, U32* out) const
    {
        const TBpp32* r0 = row0 + k;
        const TBpp32* r1 = r0 + stride;
        const U32 a = simd::Load<U32>(r0), b = simd::Load<U32>(r0 + 1);
        const U32 c = simd::Load<U32>(r1), d = simd::Load<U32>(r1 + 1);
        *out = transposed ? Mix(a, c, b, d, w) : Mix(a, b, c, d, w);
    }
};

// How many pixels of every line of a job the lanes take, P at a time: the lookups are
// affine in the pixel and the line, so the first and last lines' ends bound them all.
template <int P>
ZELK_SIMD_INLINE int LaneCount(const NRotZoomLines& job)
{
    if (job.lines < 1) return 0;
    const int64_t su = job.u - 32768, sv = job.v - 32768;
    const int64_t last = job.lines - 1;
    const int n = LaneCount<P>(job.stride, job.sw, job.sh, su, sv, job.ux, job.vx, job.count);
    if (n == 0 || LaneCount<P>(job.stride, job.sw, job.sh, su + last * job.lu, sv + last * job.lv, job.ux,
                               job.vx, job.count) != n)
        return 0;
    return n;
}

// Line l's share of the box the caller reads next, asked for: a few rows a line keep
// the misses few at a time.
ZELK_SIMD_INLINE void Ahead(const NRotZoomLines& job, int l)
{
    const NRotZoomAhead& a = job.ahead;
    if (!a.first || a.width < 1) return;
    const int r0 = int(int64_t(l) * a.rows / job.lines), r1 = int(int64_t(l + 1) * a.rows / job.lines);
    const size_t bytes = size_t(a.width) * sizeof(TBpp32);
    for (int r = r0; r < r1; ++r) {
        const char* row = reinterpret_cast<const char*>(a.first + ptrdiff_t(r) * a.stride);
        for (size_t b = 0; b < bytes; b += 64) __builtin_prefetch(row + b);
        __builtin_prefetch(row + bytes - 1);
    }
}

template <class L>
ZELK_SIMD_INLINE int SmoothLines(const NRotZoomLines& job)
{
    constexpr int P = L::BYTES / 4;
    using U32 = Vec<uint32_t, P>;
    using I32 = Vec<int32_t, P>;
    using U16 = Vec<uint16_t, 2 * P>;
    const int n = LaneCount<P>(job);
    if (n == 0) return 0;
    const TBpp32* const base = job.base;
    const ptrdiff_t stride = job.stride;
    const int64_t ux = job.ux, vx = job.vx;
    U32 laneU, laneV;
    FirstPositions<P>(0, 0, ux, vx, &laneU, &laneV);
    const uint32_t stepU = uint32_t(ux) * P, stepV = uint32_t(vx) * P;
    const uint32_t lastI = uint32_t(job.sw - 1), lastJ = uint32_t(job.sh - 1);
    const uint32_t rowStep = uint32_t(stride);
    // Every lookup of the job inside the source, as its four corners tell (the lookups are
    // affine): its lanes need no inside test then.
    const auto corner = [&](int64_t k, int64_t l) {
        const int64_t i = (job.u - 32768 + k * ux + l * job.lu) >> 16;
        const int64_t j = (job.v - 32768 + k * vx + l * job.lv) >> 16;
        return i >= 0 && i < int64_t(lastI) && j >= 0 && j < int64_t(lastJ);
    };
    const int64_t lastLine = job.lines - 1, lastPixel = n - 1;
    const bool allInside =
        corner(0, 0) && corner(lastPixel, 0) && corner(0, lastLine) && corner(lastPixel, lastLine);
    // The 2 x 2 blocks of the lookups at (qu, qv), and which of them lie inside (all, when
    // the job's corners do).
    const auto read = [&](auto all, const U32& qu, const U32& qv, U32* inside, U32* p00, U32* p10, U32* p01,
                          U32* p11) ZELK_SIMD_LAMBDA {
        const U32 i = U32(I32(qu) >> 16), j = U32(I32(qv) >> 16);
        if constexpr (decltype(all)::value) {
            Gather<P>(base, stride, j * rowStep + i, p00, p10, p01, p11);
            return;
        }
        // Unsigned: a negative block start is far above the last one.
        *inside = U32((i < lastI) & (j < lastJ));
        // Lanes outside read the first block, which a source of 2 x 2 or more has.
        Gather<P>(base, stride, (j * rowStep + i) & *inside, p00, p10, p01, p11);
    };
    const bool transposed = job.transposed;
    const auto mix = [transposed](auto all, const U32& qu, const U32& qv, const U32& inside, const U32& p00,
                                  const U32& p10, const U32& p01, const U32& p11) ZELK_SIMD_LAMBDA {
        U32 px;
        MixLookup(&px, transposed, p00, p10, p01, p11, U16(SecondByteTwice(qu)), U16(SecondByteTwice(qv)));
        if constexpr (decltype(all)::value) return px;
        return U32(px & inside);
    };
    // One turned line from (pu, pv) on. A block's reads run one block ahead of its mix: a
    // block alone is one long chain from its positions through the loads to the store,
    // and the blocks of a line overlap only as far as the scheduler reaches.
    const auto turned = [&](auto all, TBpp32* out, U32 pu, U32 pv) ZELK_SIMD_LAMBDA {
        U32 inside{}, p00, p10, p01, p11;
        read(all, pu, pv, &inside, &p00, &p10, &p01, &p11);
        for (int k = 0; k < n; k += P) {
            const U32 cu = pu, cv = pv, cin = inside, c00 = p00, c10 = p10, c01 = p01, c11 = p11;
            pu += stepU;
            pv += stepV;
            if (k + P < n) read(all, pu, pv, &inside, &p00, &p10, &p01, &p11);
            const U32 px = mix(all, cu, cv, cin, c00, c10, c01, c11);
            std::memcpy(out + k, &px, sizeof px);
        }
    };
    using Some = std::false_type;

    for (int l = 0; l < job.lines; ++l) {
        Ahead(job, l);
        TBpp32* const out = job.outs[l];
        if (!out) continue;
        const int64_t su = job.u - 32768 + l * job.lu, sv = job.v - 32768 + l * job.lv;
        U32 pu = laneU + uint32_t(su), pv = laneV + uint32_t(sv);
        if (ux == 65536 && vx == 0) {
            const NUnitRow<P> unit(base, stride, job.sw, job.sh, su, sv, ux, vx, transposed,
                                   U16(SecondByteTwice(pu)), U16(SecondByteTwice(pv)));
            for (int k = 0; k < n; k += P, pu += stepU, pv += stepV) {
                U32 px;
                if (unit.Covers(k)) {
                    unit.Block(k, &px);
                } else {
                    U32 inside, p00, p10, p01, p11;
                    read(Some(), pu, pv, &inside, &p00, &p10, &p01, &p11);
                    px = mix(Some(), pu, pv, inside, p00, p10, p01, p11);
                }
                std::memcpy(out + k, &px, sizeof px);
            }
            continue;
        }
        if (allInside)
            turned(std::true_type(), out, pu, pv);
        else
            turned(Some(), out, pu, pv);
    }
    return n;
}

using V16 = Vec<uint32_t, 16>;

// Eight pixel pairs of a row, each read as one 64-bit word, in the order of the offsets.
ZELK_TARGET_AVX512 ZELK_SIMD_INLINE __m512i Pairs8(const TBpp32* row, const uint32_t* at)
{
    const auto two = [row](uint32_t a, uint32_t b) ZELK_SIMD_LAMBDA {
        const __m128d lo = _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + a)));
        return _mm_castpd_si128(_mm_loadh_pd(lo, reinterpret_cast<const double*>(row + b)));
    };
    const __m256i q0 =
        _mm256_inserti128_si256(_mm256_castsi128_si256(two(at[0], at[1])), two(at[2], at[3]), 1);
    const __m256i q1 =
        _mm256_inserti128_si256(_mm256_castsi128_si256(two(at[4], at[5])), two(at[6], at[7]), 1);
    return _mm512_inserti64x4(_mm512_castsi256_si512(q0), q1, 1);
}

// The 2 x 2 blocks of sixteen lanes from offsets at on: each pixel and its right
// neighbour as one 64-bit load from the row and the row below, then parted into first
// and second pixels by two-register selections.
ZELK_TARGET_AVX512 ZELK_SIMD_INLINE void Gather16(const TBpp32* base, ptrdiff_t stride, const V16& at,
                                                  V16* p00, V16* p10, V16* p01, V16* p11)
{
    alignas(64) uint32_t k[16];
    _mm512_store_si512(k, __m512i(at));
    const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i odd = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    const __m512i a0 = Pairs8(base, k), b0 = Pairs8(base, k + 8);
    const __m512i a1 = Pairs8(base + stride, k), b1 = Pairs8(base + stride, k + 8);
    *p00 = V16(_mm512_permutex2var_epi32(a0, even, b0));
    *p10 = V16(_mm512_permutex2var_epi32(a0, odd, b0));
    *p01 = V16(_mm512_permutex2var_epi32(a1, even, b1));
    *p11 = V16(_mm512_permutex2var_epi32(a1, odd, b1));
}

// The most source rows a window walk reads for sixteen lanes (their own rows and the
// rows below): a run that crosses more takes the pair loads.
constexpr int kWindowRows = 7;

// The 2 x 2 blocks of sixteen lanes that lie within sixteen columns from column i0 on
// and rows j0 .. j0 + rows - 1: each row read once as one register (a masked load that
// stops at the last column used), and the rows taken two at a time, each lane's pixel
// selected from the pair by one two-register selection whose index names the row of
// the two, so that a lane's result is moved in once a pair of rows, not once a row.
ZELK_TARGET_AVX512 ZELK_SIMD_INLINE void Window16(const TBpp32* base, ptrdiff_t stride, uint32_t i0,
                                                  uint32_t j0, int rows, __mmask16 used, const V16& i,
                                                  const V16& j, V16* p00, V16* p10, V16* p01, V16* p11)
{
    const V16 rr = j - j0, below = rr + 1u;
    // Bit 4 of an index picks the second row of a pair.
    const __m512i top = __m512i((i - i0) | ((rr & 1u) << 4)), under = __m512i((i - i0) | ((below & 1u) << 4));
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i topNext = _mm512_add_epi32(top, one), underNext = _mm512_add_epi32(under, one);
    const __m512i pairTop = __m512i(rr >> 1), pairUnder = __m512i(below >> 1);
    const TBpp32* r0 = base + ptrdiff_t(j0) * stride + i0;
    // rows is at least 2: a lane's own row and the row below it.
    const __m512i w0 = _mm512_maskz_loadu_epi32(used, r0), w1 = _mm512_maskz_loadu_epi32(used, r0 + stride);
    __m512i a = _mm512_permutex2var_epi32(w0, top, w1), b = _mm512_permutex2var_epi32(w0, topNext, w1);
    __m512i c = _mm512_permutex2var_epi32(w0, under, w1), d = _mm512_permutex2var_epi32(w0, underNext, w1);
    for (int r = 2; r < rows; r += 2) {
        r0 += 2 * stride;
        const __m512i x0 = _mm512_maskz_loadu_epi32(used, r0);
        // A last row alone pairs with nothing: no lane's index names the row past it.
        const __m512i x1 =
            r + 1 < rows ? _mm512_maskz_loadu_epi32(used, r0 + stride) : _mm512_setzero_si512();
        const __m512i pair = _mm512_set1_epi32(r >> 1);
        const __mmask16 mt = _mm512_cmpeq_epi32_mask(pairTop, pair),
                        mu = _mm512_cmpeq_epi32_mask(pairUnder, pair);
        a = _mm512_mask_mov_epi32(a, mt, _mm512_permutex2var_epi32(x0, top, x1));
        b = _mm512_mask_mov_epi32(b, mt, _mm512_permutex2var_epi32(x0, topNext, x1));
        c = _mm512_mask_mov_epi32(c, mu, _mm512_permutex2var_epi32(x0, under, x1));
        d = _mm512_mask_mov_epi32(d, mu, _mm512_permutex2var_epi32(x0, underNext, x1));
    }
    *p00 = V16(a), *p10 = V16(b), *p01 = V16(c), *p11 = V16(d);
}

// Byte 1 of every pixel in both of its 16-bit halves, the high bytes 0.
ZELK_TARGET_AVX512 ZELK_SIMD_INLINE Vec<uint16_t, 32> Fraction16(const V16& p)
{
    const long long first = 0x0005800580018001ll | LLONG_MIN, second = 0x000D800D80098009ll | LLONG_MIN;
    const __m512i pick = _mm512_set4_epi64(second, first, second, first);
    return Vec<uint16_t, 32>(_mm512_shuffle_epi8(__m512i(p), pick));
}

// The 2 x 2 blocks of the sixteen lookups at (pu, pv), and which of them lie inside
// (all, when ALL: the caller knows every lookup of the job does).
template <bool ALL>
ZELK_TARGET_AVX512 ZELK_SIMD_INLINE void Read16(const TBpp32* base, ptrdiff_t stride, uint32_t lastI,
                                                uint32_t lastJ, const V16& pu, const V16& pv, V16* inside,
                                                V16* p00, V16* p10, V16* p01, V16* p11)
{
    constexpr int P = 16;
    using I32 = Vec<int32_t, P>;
    const V16 i = V16(I32(pu) >> 16), j = V16(I32(pv) >> 16);
    if (!ALL) *inside = V16((i < lastI) & (j < lastJ));
    // A row is straight: its first and last lanes bound the run's columns and rows.
    const int32_t ia = int32_t(i[0]), ib = int32_t(i[P - 1]), ja = int32_t(j[0]), jb = int32_t(j[P - 1]);
    const int32_t ilo = std::min(ia, ib), ihi = std::max(ia, ib);
    const int32_t jlo = std::min(ja, jb), jhi = std::max(ja, jb);
    if (ihi - ilo < P - 1 && jhi - jlo < kWindowRows - 1 &&
        (ALL || _mm512_movepi32_mask(__m512i(~*inside)) == 0)) {
        const __mmask16 used = __mmask16((2u << (ihi - ilo + 1)) - 1u);
        Window16(base, stride, uint32_t(ilo), uint32_t(jlo), jhi - jlo + 2, used, i, j, p00, p10, p01, p11);
        return;
    }
    const V16 at = j * uint32_t(stride) + i;
    Gather16(base, stride, ALL ? at : at & *inside, p00, p10, p01, p11);
}

// A row of count pixels from (u, v) on, sixteen lanes a block: how many pixels the
// lanes take (none when the row's positions leave 32 bits), the first block's
// positions, their steps, and the bounds a 2 x 2 block's start stays below inside.
struct NLine16 {
    int n;
    V16 pu, pv;
    uint32_t stepU, stepV, lastI, lastJ;
    ZELK_TARGET_AVX512 ZELK_SIMD_INLINE NLine16(ptrdiff_t stride, int sw, int sh, int64_t u, int64_t v,
                                                int64_t ux, int64_t vx, int count)
        : n(LaneCount<16>(stride, sw, sh, u - 32768, v - 32768, ux, vx, count)), stepU(uint32_t(ux) * 16),
          stepV(uint32_t(vx) * 16), lastI(uint32_t(sw - 1)), lastJ(uint32_t(sh - 1))
    {
        FirstPositions<16>(u - 32768, v - 32768, ux, vx, &pu, &pv);
    }
};

// A turned row of count pixels from (u, v) on (of a transposed job when TRANSPOSED).
// Each block's reads run one block ahead of its mix: a block alone is one chain from
// its positions through the loads to the store, which the next block overlaps only as
// far as the scheduler reaches.
template <bool ALL, bool TRANSPOSED>
ZELK_TARGET_AVX512 ZELK_SIMD_INLINE int Turned16(TBpp32* out, const TBpp32* base, ptrdiff_t stride, int sw,
                                                 int sh, int64_t u, int64_t v, int64_t ux, int64_t vx,
                                                 int count)
{
    constexpr int P = 16;
    const NLine16 line(stride, sw, sh, u, v, ux, vx, count);
    const int n = line.n;
    if (n == 0) return 0;
    V16 pu = line.pu, pv = line.pv;
    const uint32_t stepU = line.stepU, stepV = line.stepV, lastI = line.lastI, lastJ = line.lastJ;
    V16 inside{}, p00, p10, p01, p11;
    Read16<ALL>(base, stride, lastI, lastJ, pu, pv, &inside, &p00, &p10, &p01, &p11);
    for (int k = 0; k < n; k += P) {
        const V16 cu = pu, cv = pv, cin = inside, c00 = p00, c10 = p10, c01 = p01, c11 = p11;
        pu += stepU;
        pv += stepV;
        if (k + P < n) Read16<ALL>(base, stride, lastI, lastJ, pu, pv, &inside, &p00, &p10, &p01, &p11);
        // The shared helpers give their results through pointers: clang refuses a
        // 64-byte vector returned from a function of a lower level into this one.
        V16 px;
        MixLookup(&px, TRANSPOSED, c00, c10, c01, c11, Fraction16(cu), Fraction16(cv));
        if (!ALL) px &= cin;
        std::memcpy(out + k, &px, sizeof px);
    }
    return n;
}

// An unturned row of one source pixel a pixel: its whole blocks read straight, the
// blocks at the source's edges as any lookup.
ZELK_TARGET_AVX512 ZELK_SIMD_INLINE int Unit16(TBpp32* out, const TBpp32* base, ptrdiff_t stride, int sw,
                                               int sh, int64_t u, int64_t v, int64_t ux, int64_t vx,
                                               int count, bool transposed)
{
    constexpr int P = 16;
    using I32 = Vec<int32_t, P>;
    const NLine16 line(stride, sw, sh, u, v, ux, vx, count);
    const int n = line.n;
    if (n == 0) return 0;
    V16 pu = line.pu, pv = line.pv;
    const uint32_t stepU = line.stepU, stepV = line.stepV, lastI = line.lastI, lastJ = line.lastJ;
    const uint32_t rowStep = uint32_t(stride);
    const NUnitRow<P> unit(base, stride, sw, sh, u - 32768, v - 32768, ux, vx, transposed, Fraction16(pu),
                           Fraction16(pv));

    for (int k = 0; k < n; k += P, pu += stepU, pv += stepV) {
        V16 px;
        if (unit.Covers(k)) {
            unit.Block(k, &px);
        } else {
            const V16 i = V16(I32(pu) >> 16), j = V16(I32(pv) >> 16);
            const V16 inside = V16((i < lastI) & (j < lastJ));
            V16 p00, p10, p01, p11;
            Gather16(base, stride, (j * rowStep + i) & inside, &p00, &p10, &p01, &p11);
            MixLookup(&px, transposed, p00, p10, p01, p11, Fraction16(pu), Fraction16(pv));
            px &= inside;
        }
        std::memcpy(out + k, &px, sizeof px);
    }
    return n;
}

// Line of job from (u, v) on, every lookup inside when all.
template <bool TRANSPOSED>
ZELK_TARGET_AVX512 ZELK_SIMD_INLINE void TurnedLine(bool all, TBpp32* out, const NRotZoomLines& job,
                                                    int64_t u, int64_t v)
{
    if (all)
        Turned16<true, TRANSPOSED>(out, job.base, job.stride, job.sw, job.sh, u, v, job.ux, job.vx,
                                   job.count);
    else
        Turned16<false, TRANSPOSED>(out, job.base, job.stride, job.sw, job.sh, u, v, job.ux, job.vx,
                                    job.count);
}

// Every lookup of the job inside the source, as its four corners tell (the lookups are
// affine in the pixel and the line).
bool AllInside(const NRotZoomLines& job, int n)
{
    const auto corner = [&](int64_t k, int64_t l) {
        const int64_t i = (job.u - 32768 + k * job.ux + l * job.lu) >> 16;
        const int64_t j = (job.v - 32768 + k * job.vx + l * job.lv) >> 16;
        return i >= 0 && i < int64_t(job.sw - 1) && j >= 0 && j < int64_t(job.sh - 1);
    };
    const int64_t lastLine = job.lines - 1, lastPixel = n - 1;
    return corner(0, 0) && corner(lastPixel, 0) && corner(0, lastLine) && corner(lastPixel, lastLine);
}

// Sixteen rows of sixteen pixels turned over the diagonal in registers: pairs of rows
// interleaved by pixels, then by pixel pairs, then each 128-bit quarter sent to its row.
// The loops are unrolled so that the rows stay in registers: rolled, they went through
// memory, which took longer than the walk saved.
ZELK_TARGET_AVX512 ZELK_SIMD_INLINE void Transpose16(__m512i (&x)[16])
{
    __m512i t[16], u[16];
#pragma GCC unroll 16
    for (int k = 0; k < 16; k += 2) {
        t[k] = _mm512_unpacklo_epi32(x[k], x[k + 1]);
        t[k + 1] = _mm512_unpackhi_epi32(x[k], x[k + 1]);
    }
    // u[4 g + e] holds, in quarter q, rows 4 g .. 4 g + 3 of column 4 q + e.
#pragma GCC unroll 16
    for (int g = 0; g < 16; g += 4) {
        u[g] = _mm512_unpacklo_epi64(t[g], t[g + 2]);
        u[g + 1] = _mm512_unpackhi_epi64(t[g], t[g + 2]);
        u[g + 2] = _mm512_unpacklo_epi64(t[g + 1], t[g + 3]);
        u[g + 3] = _mm512_unpackhi_epi64(t[g + 1], t[g + 3]);
    }
#pragma GCC unroll 16
    for (int e = 0; e < 4; ++e) {
        const __m512i even01 = _mm512_shuffle_i32x4(u[e], u[4 + e], 0x88);
        const __m512i odd01 = _mm512_shuffle_i32x4(u[e], u[4 + e], 0xDD);
        const __m512i even23 = _mm512_shuffle_i32x4(u[8 + e], u[12 + e], 0x88);
        const __m512i odd23 = _mm512_shuffle_i32x4(u[8 + e], u[12 + e], 0xDD);
        x[e] = _mm512_shuffle_i32x4(even01, even23, 0x88);
        x[8 + e] = _mm512_shuffle_i32x4(even01, even23, 0xDD);
        x[4 + e] = _mm512_shuffle_i32x4(odd01, odd23, 0x88);
        x[12 + e] = _mm512_shuffle_i32x4(odd01, odd23, 0xDD);
    }
}

} // namespace

ZELK_TARGET_AVX512 void RotZoomTransposeAvx512(const TBpp32* first, ptrdiff_t stride, int w, int h,
                                               TBpp32* box)
{
    // Sixteen rows by sixteen columns at a time; the last rows and columns by masks, the
    // rows past the last read as nothing and the columns past it not written.
    for (int r = 0; r < h; r += 16) {
        const int rows = std::min(16, h - r);
        const __mmask16 down = __mmask16((1u << rows) - 1u);
        for (int c = 0; c < w; c += 16) {
            const int columns = std::min(16, w - c);
            const __mmask16 across = __mmask16((1u << columns) - 1u);
            __m512i x[16];
#pragma GCC unroll 16
            for (int k = 0; k < 16; ++k)
                x[k] = k < rows ? _mm512_maskz_loadu_epi32(across, first + ptrdiff_t(r + k) * stride + c)
                                : _mm512_setzero_si512();
            Transpose16(x);
#pragma GCC unroll 16
            for (int k = 0; k < columns; ++k) {
                TBpp32* const to = box + ptrdiff_t(c + k) * h + r;
                if (rows == 16)
                    _mm512_storeu_si512(to, x[k]);
                else
                    _mm512_mask_storeu_epi32(to, down, x[k]);
            }
        }
    }
}

// Sixteen pixels a register: the level's gathers and two-register selections, which
// the portable form cannot name, take the place of the pair loads. A row of one
// source pixel a pixel keeps its loop free of the windows' work, which slows its
// whole blocks.
ZELK_TARGET_AVX512 int RotZoomSmoothAvx512(const NRotZoomLines& job)
{
    const int n = LaneCount<16>(job);
    if (n == 0) return 0;
    const bool unit = job.ux == 65536 && job.vx == 0, all = !unit && AllInside(job, n);
    for (int l = 0; l < job.lines; ++l) {
        Ahead(job, l);
        TBpp32* const out = job.outs[l];
        if (!out) continue;
        const int64_t u = job.u + l * job.lu, v = job.v + l * job.lv;
        if (unit)
            Unit16(out, job.base, job.stride, job.sw, job.sh, u, v, job.ux, job.vx, job.count,
                   job.transposed);
        else if (job.transposed)
            TurnedLine<true>(all, out, job, u, v);
        else
            TurnedLine<false>(all, out, job, u, v);
    }
    return n;
}

ZELK_LEVEL_ENTRIES(RotZoomSmooth, SmoothLines, int, (const NRotZoomLines& job), (job))

const NCpuChoice<TRotZoomSmoothHead>& RotZoomSmoothLevels()
{
    static const NCpuChoice<TRotZoomSmoothHead> levels{
        {nullptr, RotZoomSmoothSse41, RotZoomSmoothAvx2, RotZoomSmoothAvx512}};
    return levels;
}

int RotZoomSmoothFill(TCpuLevel level, const NRotZoomLines& job)
{
    // Pixels a block, level by level.
    static constexpr int kBlock[CPU_LEVEL_COUNT] = {0, 4, 8, 16};
    // The most lines of one drawing of the last blocks.
    constexpr int kTailLines = 64;
    const NCpuChoice<TRotZoomSmoothHead>& heads = RotZoomSmoothLevels();
    for (int at = int(level); at > int(TCpuLevel::Scalar); --at) {
        const TRotZoomSmoothHead head = heads[TCpuLevel(at)];
        const int block = kBlock[at];
        if (!head || job.count < block) continue;
        const int whole = head(job);
        // A head that fills none refuses the lines' positions, which every head does.
        if (whole == 0 || whole >= job.count) return whole;
        const int start = job.count - block;
        if (start > whole) return whole;
        TBpp32* outs[kTailLines];
        NRotZoomLines last = job;
        last.outs = outs;
        last.count = block;
        last.ahead = NRotZoomAhead();
        for (int first = 0; first < job.lines; first += kTailLines) {
            last.lines = std::min(kTailLines, job.lines - first);
            for (int l = 0; l < last.lines; ++l)
                outs[l] = job.outs[first + l] ? job.outs[first + l] + start : nullptr;
            last.u = job.u + first * job.lu + start * job.ux;
            last.v = job.v + first * job.lv + start * job.vx;
            if (head(last) != block) return whole;
        }
        return job.count;
    }
    return 0;
}

} // namespace detail
} // namespace zelk
