// The small layer vector kernels are written in: GCC vector types of a width chosen
// by the instruction level, a few lane operations, and the attributes that compile
// one body for each level. A kernel is a template over its level, forced inline into
// one entry point per level (ZELK_TARGET_*); NCpuChoice picks the entry at run time.
// The scalar entry stays the existing scalar loop, so every level's results can be
// checked against it bit for bit.
#pragma once

#include <cstdint>
#include <cstring>

#define ZELK_SIMD_INLINE inline __attribute__((always_inline))
#define ZELK_TARGET_SSE41 __attribute__((target("sse4.1")))
#define ZELK_TARGET_AVX2 __attribute__((target("avx2")))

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

// x / 255 for every x of a product of two 8-bit values (and slightly beyond), the
// floor the scalar D8 gives: (x + 1 + (x >> 8)) >> 8, lane-wise at 16 bits.
template <typename V>
ZELK_SIMD_INLINE V Div255(const V& x)
{
    return (x + 1 + (x >> 8)) >> 8;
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

} // namespace simd
} // namespace zelk
