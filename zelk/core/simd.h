// The small layer vector kernels are written in: GCC vector types of a width chosen
// by the instruction level, a few lane operations, and the attributes that compile
// one body for each level. A kernel is a template over its level, forced inline into
// one entry point per level (ZELK_TARGET_*); NCpuChoice picks the entry at run time.
// The scalar entry stays the existing scalar loop, so every level's results can be
// checked against it bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h> // declares the 16-bit multiply builtins of every level
#endif

#define ZELK_SIMD_INLINE inline __attribute__((always_inline))
// The same for a lambda, after its parameter list.
#define ZELK_SIMD_LAMBDA __attribute__((always_inline))
#define ZELK_TARGET_SSE41 __attribute__((target("sse4.1")))
#define ZELK_TARGET_AVX2 __attribute__((target("avx2")))
#define ZELK_TARGET_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512dq,avx512vl")))

namespace zelk {
namespace simd {

// N lanes of T in one register.
template <typename T, int N>
using Vec [[gnu::vector_size(sizeof(T) * N)]] = T;

// The register width of a level, in bytes.
struct NSse41 {
    static constexpr int BYTES = 16;
};
struct NAvx2 {
    static constexpr int BYTES = 32;
};
struct NAvx512 {
    static constexpr int BYTES = 64;
};

// The lane types of level L: a register of bytes, and the widened registers that hold
// as many lanes of 16 and 32 bits (two and four registers' worth).
template <class L>
struct NLanes {
    static constexpr int N8 = L::BYTES;
    using U8 = Vec<uint8_t, N8>;
    using U16 = Vec<uint16_t, N8>;
    using U32 = Vec<uint32_t, N8>;
    using I32 = Vec<int32_t, N8>;
};

// Unaligned loads and stores of whole registers.
template <typename V>
ZELK_SIMD_INLINE V Load(const void* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename V>
ZELK_SIMD_INLINE void Store(void* p, const V& v)
{
    std::memcpy(p, &v, sizeof v);
}

// Lane-wise type changes: zero extension upwards, truncation downwards.
template <typename To, typename From>
ZELK_SIMD_INLINE To Convert(const From& v)
{
    return __builtin_convertvector(v, To);
}

namespace detail {
// The high halves of the products of 16-bit lanes x and m: one instruction where the
// builtin can be named from a template (clang wants the level on the function that
// names it), spelt with the vector's type so that it is looked up where the level has
// been declared.
template <typename V>
ZELK_SIMD_INLINE V MulHigh16(const V& x, uint16_t m)
{
    constexpr int N = int(sizeof(V) / 2);
#if !defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
    using Q = Vec<std::conditional_t<sizeof(V) != 0, short, void>, N>;
    if constexpr (sizeof(V) == 32) return V(__builtin_ia32_pmulhuw256(Q(x), Q{} + short(m)));
    if constexpr (sizeof(V) == 16) return V(__builtin_ia32_pmulhuw128(Q(x), Q{} + short(m)));
#endif
    using W = Vec<uint32_t, N>;
    return __builtin_convertvector((__builtin_convertvector(x, W) * uint32_t(m)) >> 16, V);
}
} // namespace detail

// x / 255 for every x of a product of two 8-bit values (and slightly beyond), the
// floor the scalar D8 gives: (x + 1 + (x >> 8)) >> 8, lane-wise. In unsigned 16-bit
// lanes, where that sum holds for x below 65280, the same floor is the high half of
// x * 0x8081 shifted by 7 (exact for every 16-bit x): two instructions for four.
template <typename V>
ZELK_SIMD_INLINE V Div255(const V& x)
{
    if constexpr (std::is_same<std::remove_cv_t<std::remove_reference_t<decltype(x[0])>>, uint16_t>::value)
        return detail::MulHigh16(x, 0x8081) >> 7;
    else
        return (x + 1 + (x >> 8)) >> 8;
}

// Div255 of 16-bit lanes in a 64-byte register, for kernels of the AVX-512 level only:
// the one-instruction high product, which MulHigh16 leaves out at this width because
// the AVX2 kernels hold widened lanes in 64-byte registers too.
template <typename V>
ZELK_SIMD_INLINE V Div255(const V& x, NAvx512)
{
    static_assert(sizeof(V) == 64 && sizeof(x[0]) == 2);
#if !defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
    using Q = Vec<std::conditional_t<sizeof(V) != 0, short, void>, 32>;
    return V(__builtin_ia32_pmulhuw512_mask(Q(x), Q{} + short(0x8081), Q{}, ~0u)) >> 7;
#else
    return Div255(x);
#endif
}

// floor(n / d) lane-wise for 0 <= n < 2^24 and 0 < d < 2^24, exactly: the quotient
// in single precision is correctly rounded, and below 2^24 a true quotient that
// falls short of an integer k does so by at least 1/d, more than half a unit of k's
// last place, so truncation gives the integer division. Never the approximate
// reciprocal instruction, whose results differ between processor makers.
template <typename VI>
ZELK_SIMD_INLINE VI DivFloor(const VI& n, const VI& d)
{
    using VF = Vec<float, sizeof(VI) / 4>;
    return __builtin_convertvector(Convert<VF>(n) / Convert<VF>(d), VI);
}

// a where the mask lane is all ones, b where it is zero (masks come from comparisons).
template <typename V>
ZELK_SIMD_INLINE V Select(const V& mask, const V& a, const V& b)
{
    return (a & mask) | (b & ~mask);
}

// Whether every lane of v is zero.
template <typename V>
ZELK_SIMD_INLINE bool AllZero(const V& v)
{
    using W = Vec<uint64_t, sizeof(V) / 8>;
    W w;
    std::memcpy(&w, &v, sizeof w);
    uint64_t any = 0;
    for (int i = 0; i < int(sizeof(V) / 8); ++i) any |= w[i];
    return any == 0;
}

// The lane type and lane count of a vector type.
template <typename V>
struct NVecInfo {
    using T = std::remove_cv_t<std::remove_reference_t<decltype(std::declval<V>()[0])>>;
    static constexpr int N = int(sizeof(V) / sizeof(T));
};

// x / 65535 for every x of a product of two 16-bit values, the floor the scalar D16
// gives, lane-wise at 32 bits: (x + 1 + (x >> 16)) >> 16, which stays below 2^32 for
// every x up to 65535 * 65535 and differs from D16 only where x + 1 is a multiple of
// 2^32.
template <typename V>
ZELK_SIMD_INLINE V Div65535(const V& x)
{
    return (x + 1 + (x >> 16)) >> 16;
}

// floor(n / d) lane-wise for unsigned 32-bit n and 0 < d < 2^24 whose quotient is
// below 2^20. d converts exactly and n reaches single precision in one rounding (its
// two 16-bit halves are exact); with the correctly rounded division the float
// quotient is then within 1/8 of the true one, so its truncation is off by at most
// one, and one step of integer correction each way makes it exact. Lanes outside
// these bounds give some value, never a fault.
template <typename VU>
ZELK_SIMD_INLINE VU DivFloorWide(const VU& n, const VU& d)
{
    constexpr int N = NVecInfo<VU>::N;
    using VI = Vec<int32_t, N>;
    using VF = Vec<float, N>;
    const VF nf = Convert<VF>(VI(n >> 16)) * 65536.0f + Convert<VF>(VI(n & 0xFFFF));
    VI q = __builtin_convertvector(nf / Convert<VF>(VI(d)), VI);
    const VI r = VI(n - VU(q) * d);
    q -= r >= VI(d); // a true comparison is -1
    q += r < 0;
    return VU(q);
}

namespace detail {

template <typename V, std::size_t... I>
ZELK_SIMD_INLINE V SpreadTop4(const V& v, std::index_sequence<I...>)
{
    return __builtin_shufflevector(v, v, int(I | 3)...);
}

template <typename V, std::size_t... I>
ZELK_SIMD_INLINE constexpr V TopOf4(std::index_sequence<I...>)
{
    using T = typename NVecInfo<V>::T;
    return V{(I % 4 == 3 ? T(~T(0)) : T(0))...};
}

// Lane j of the widened half: even lanes take lane (block, j / 2) of v, odd lanes zero,
// block by block of 16 bytes; Upper picks each block's upper half.
template <bool Upper, typename V, std::size_t... I>
ZELK_SIMD_INLINE V Interleave(const V& v, std::index_sequence<I...>)
{
    constexpr int B = 16 / int(sizeof(typename NVecInfo<V>::T));
    constexpr int N = NVecInfo<V>::N;
    const V zero{};
    return __builtin_shufflevector(
        v, zero, int(I % 2 ? N : (I / B) * B + (Upper ? B / 2 : 0) + (I % B) / 2)...);
}

template <typename V, std::size_t... I>
ZELK_SIMD_INLINE V Deinterleave(const V& lo, const V& hi, std::index_sequence<I...>)
{
    constexpr int B = 16 / int(sizeof(typename NVecInfo<V>::T));
    constexpr int N = NVecInfo<V>::N;
    return __builtin_shufflevector(
        lo, hi, int(I % B < B / 2 ? (I / B) * B + 2 * (I % B) : N + (I / B) * B + 2 * (I % B - B / 2))...);
}

template <typename T, int N>
using Twice = Vec<std::conditional_t<sizeof(T) == 1, uint16_t, std::conditional_t<sizeof(T) == 2, uint32_t, uint64_t>>, N / 2>;

} // namespace detail

// Every lane takes the top lane of its group of four: the alpha of a B, G, R, A pixel
// spread over its channels.
template <typename V>
ZELK_SIMD_INLINE V SpreadTop4(const V& v)
{
    return detail::SpreadTop4(v, std::make_index_sequence<NVecInfo<V>::N>());
}

// All ones in the top lane of each group of four, zero elsewhere: the alpha lanes.
template <typename V>
ZELK_SIMD_INLINE constexpr V TopOf4()
{
    return detail::TopOf4<V>(std::make_index_sequence<NVecInfo<V>::N>());
}

// Zero extension to lanes of twice the width that stays inside each 16-byte block,
// the unpack the instruction sets do cheaply: WidenLo gives the lower half of every
// block, WidenHi the upper, and Narrow(lo, hi) truncates and puts them back. Per-lane
// work between the two keeps its order; a register of more than one block comes out
// with its blocks' halves interleaved (see PairBlockHalves).
template <typename V>
ZELK_SIMD_INLINE auto WidenLo(const V& v)
{
    using W = detail::Twice<typename NVecInfo<V>::T, NVecInfo<V>::N>;
    return W(detail::Interleave<false>(v, std::make_index_sequence<NVecInfo<V>::N>()));
}

template <typename V>
ZELK_SIMD_INLINE auto WidenHi(const V& v)
{
    using W = detail::Twice<typename NVecInfo<V>::T, NVecInfo<V>::N>;
    return W(detail::Interleave<true>(v, std::make_index_sequence<NVecInfo<V>::N>()));
}

template <typename N, typename W>
ZELK_SIMD_INLINE N Narrow(const W& lo, const W& hi)
{
    return detail::Deinterleave(N(lo), N(hi), std::make_index_sequence<NVecInfo<N>::N>());
}

// The 8-byte quarters of a 32-byte register as 0, 2, 1, 3, the eighths of a 64-byte
// one as 0, 4, 1, 5, 2, 6, 3, 7 (a 16-byte one as it is): WidenLo and WidenHi of the
// result are then the first and the second half of v in order, as a wider load of the
// same pixels would hold them.
template <typename V>
ZELK_SIMD_INLINE V PairBlockHalves(const V& v)
{
    if constexpr (sizeof(V) == 64) {
        using Q = Vec<uint64_t, 8>;
        const Q q = Q(v);
        return V(__builtin_shufflevector(q, q, 0, 4, 1, 5, 2, 6, 3, 7));
    } else if constexpr (sizeof(V) == 32) {
        using Q = Vec<uint64_t, 4>;
        const Q q = Q(v);
        return V(__builtin_shufflevector(q, q, 0, 2, 1, 3));
    } else {
        return v;
    }
}

namespace detail {

template <int First, typename V, std::size_t... I>
ZELK_SIMD_INLINE V Every2nd(const V& a, const V& b, std::index_sequence<I...>)
{
    return __builtin_shufflevector(a, b, int(2 * I) + First...);
}

template <bool Upper, typename V, std::size_t... I>
ZELK_SIMD_INLINE V Zip(const V& a, const V& b, std::index_sequence<I...>)
{
    constexpr int N = NVecInfo<V>::N;
    constexpr int base = Upper ? N / 2 : 0;
    return __builtin_shufflevector(a, b, int(I % 2 ? N + base + I / 2 : base + I / 2)...);
}

} // namespace detail

// The even (EvenLanes) or odd (OddLanes) lanes of a followed by b, in order: one field
// of pairs stored side by side, gathered from two registers into one.
template <typename V>
ZELK_SIMD_INLINE V EvenLanes(const V& a, const V& b)
{
    return detail::Every2nd<0>(a, b, std::make_index_sequence<NVecInfo<V>::N>());
}

template <typename V>
ZELK_SIMD_INLINE V OddLanes(const V& a, const V& b)
{
    return detail::Every2nd<1>(a, b, std::make_index_sequence<NVecInfo<V>::N>());
}

// The inverse: a0 b0 a1 b1 ... of the first (ZipLo) or the second (ZipHi) half of a and b.
template <typename V>
ZELK_SIMD_INLINE V ZipLo(const V& a, const V& b)
{
    return detail::Zip<false>(a, b, std::make_index_sequence<NVecInfo<V>::N>());
}

template <typename V>
ZELK_SIMD_INLINE V ZipHi(const V& a, const V& b)
{
    return detail::Zip<true>(a, b, std::make_index_sequence<NVecInfo<V>::N>());
}

} // namespace simd
} // namespace zelk
