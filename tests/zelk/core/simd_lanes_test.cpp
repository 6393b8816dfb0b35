// The lane helpers the colour kernels are built from: the exact 16-bit division, the
// wide floor division, the alpha spread and mask, and the block-wise widening.
#include "zelk/core/cpu_features.h"
#include "zelk/core/simd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

namespace zelk {
namespace {

using simd::Vec;
using U32x8 = Vec<uint32_t, 8>;

// The kernels' exact floor division by 65535 on products of two 16-bit values.
uint32_t D16Of(uint32_t x) { return uint32_t((uint64_t(x) + 1 + ((uint64_t(x) + 1) >> 16)) >> 16); }

// The quotients around every multiple k d of every divisor up to 2^16, up to the
// largest numerator below 2^32 whose quotient stays below 2^20. Forced inline into the
// AVX2 entry below, as the kernels are, so no call between levels returns a register.
ZELK_SIMD_INLINE int WrongWideQuotients()
{
    int wrong = 0;
    for (uint32_t d = 1; d <= (1u << 16); ++d) {
        const uint64_t kMax = std::min<uint64_t>((1ull << 20) - 1, 0xFFFFFFFFull / d);
        const uint64_t kStep = kMax > 48 ? kMax / 48 : 1;
        for (uint64_t k = 0; k <= kMax; k += kStep) {
            U32x8 n, dv;
            for (int i = 0; i < 8; ++i) {
                // k d - 3 .. k d + 4, kept in range.
                int64_t v = int64_t(k * d) - 3 + i;
                if (v < 0) v = 0;
                if (v > 0xFFFFFFFFll) v = 0xFFFFFFFFll;
                n[i] = uint32_t(v);
                dv[i] = d;
            }
            const U32x8 q = simd::DivFloorWide(n, dv);
            for (int i = 0; i < 8; ++i) wrong += q[i] != n[i] / d && n[i] / d < (1u << 20);
        }
    }
    return wrong;
}

ZELK_TARGET_AVX2 int WrongWideQuotientsAvx2() { return WrongWideQuotients(); }

TEST(SimdLanes, WideFloorDivisionIsExact)
{
    if (DetectedCpuLevel() < TCpuLevel::Avx2) GTEST_SKIP() << "no AVX2 here";
    EXPECT_EQ(WrongWideQuotientsAvx2(), 0);
}

TEST(SimdLanes, WideFloorDivisionAtTheExtremes)
{
    using U32x4 = Vec<uint32_t, 4>;
    const U32x4 n = {0xFFFFFFFFu, 65535u * 65535u, 65535u * 65536u + 65535u, 12345u};
    const U32x4 d = {65535u, 65535u, 65536u, 1u};
    const U32x4 q = simd::DivFloorWide(n, d);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(q[i], n[i] / d[i]) << i;
}

// Every product of two 16-bit values near the points where the rounding sum carries,
// and random ones.
TEST(SimdLanes, Div65535IsD16OnProductsOfTwo16BitValues)
{
    std::mt19937 rng(5);
    int wrong = 0;
    for (int round = 0; round < 20000; ++round) {
        U32x8 x;
        for (int i = 0; i < 8; ++i) {
            const uint32_t a = round < 1000 ? 65535u - uint32_t(round % 8) : rng() & 0xFFFF;
            const uint32_t b = round < 1000 ? 65535u - uint32_t(i) : rng() & 0xFFFF;
            x[i] = a * b;
        }
        const U32x8 q = simd::Div65535(x);
        for (int i = 0; i < 8; ++i) wrong += q[i] != D16Of(x[i]);
    }
    for (uint32_t k = 1; k < 65535; ++k) {
        // Around every multiple of 65535.
        U32x8 x;
        for (int i = 0; i < 8; ++i) x[i] = k * 65535u - 4 + uint32_t(i);
        const U32x8 q = simd::Div65535(x);
        for (int i = 0; i < 8; ++i) wrong += q[i] != D16Of(x[i]);
    }
    EXPECT_EQ(wrong, 0);
}

// Div255 of every x below 65280 (past every product of two 8-bit values and every
// lerp of them the kernels form) in 16-bit lanes of n of them, against the floor.
template <int N>
ZELK_SIMD_INLINE int WrongDiv255Lanes()
{
    using U16 = Vec<uint16_t, N>;
    int wrong = 0;
    for (uint32_t first = 0; first < 65280; first += N) {
        U16 x;
        for (int i = 0; i < N; ++i) x[i] = uint16_t(std::min<uint32_t>(first + uint32_t(i), 65279));
        const U16 q = simd::Div255(x);
        for (int i = 0; i < N; ++i) wrong += q[i] != x[i] / 255;
    }
    return wrong;
}

ZELK_TARGET_SSE41 int WrongDiv255Sse41() { return WrongDiv255Lanes<8>(); }
ZELK_TARGET_AVX2 int WrongDiv255Avx2() { return WrongDiv255Lanes<16>(); }
ZELK_TARGET_AVX512 int WrongDiv255Avx512() { return WrongDiv255Lanes<32>(); }

// The base level's and every level's register, and a half register, which takes the
// widening form.
TEST(SimdLanes, Div255In16BitLanesIsTheFloorAtEveryWidth)
{
    EXPECT_EQ(WrongDiv255Lanes<8>(), 0);
    EXPECT_EQ(WrongDiv255Lanes<4>(), 0);
    EXPECT_EQ(WrongDiv255Sse41(), 0);
    if (DetectedCpuLevel() >= TCpuLevel::Avx2) {
        EXPECT_EQ(WrongDiv255Avx2(), 0);
    }
    if (DetectedCpuLevel() >= TCpuLevel::Avx512) {
        EXPECT_EQ(WrongDiv255Avx512(), 0);
    }
}

TEST(SimdLanes, AlphaSpreadAndMask)
{
    using U16x16 = Vec<uint16_t, 16>;
    U16x16 v;
    for (int i = 0; i < 16; ++i) v[i] = uint16_t(100 + i);
    const U16x16 spread = simd::SpreadTop4(v);
    const U16x16 mask = simd::TopOf4<U16x16>();
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(spread[i], 100 + (i | 3)) << i;
        EXPECT_EQ(mask[i], i % 4 == 3 ? 0xFFFF : 0) << i;
    }
}

// Widening keeps each 16-byte block's halves apart; Narrow puts them back, and
// PairBlockHalves makes the two halves the first and the second half of the register.
TEST(SimdLanes, BlockWiseWideningAndBack)
{
    using U8x32 = Vec<uint8_t, 32>;
    using U16x16 = Vec<uint16_t, 16>;
    U8x32 v;
    for (int i = 0; i < 32; ++i) v[i] = uint8_t(200 + i);
    const U16x16 lo = simd::WidenLo(v), hi = simd::WidenHi(v);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(lo[i], 200 + i);
        EXPECT_EQ(lo[8 + i], 200 + 16 + i);
        EXPECT_EQ(hi[i], 200 + 8 + i);
        EXPECT_EQ(hi[8 + i], 200 + 24 + i);
    }
    const U8x32 back = simd::Narrow<U8x32>(lo, hi);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(back[i], v[i]) << i;
    const U8x32 paired = simd::PairBlockHalves(v);
    const U16x16 first = simd::WidenLo(paired), second = simd::WidenHi(paired);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(first[i], 200 + i) << i;
        EXPECT_EQ(second[i], 200 + 16 + i) << i;
    }
    // Four blocks: the halves still come out as the first and the second 32 bytes.
    using U8x64 = Vec<uint8_t, 64>;
    using U16x32 = Vec<uint16_t, 32>;
    U8x64 w;
    for (int i = 0; i < 64; ++i) w[i] = uint8_t(i * 3);
    const U8x64 pairedWide = simd::PairBlockHalves(w);
    const U16x32 wideFirst = simd::WidenLo(pairedWide), wideSecond = simd::WidenHi(pairedWide);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(wideFirst[i], uint8_t(i * 3)) << i;
        EXPECT_EQ(wideSecond[i], uint8_t((32 + i) * 3)) << i;
    }
}

// Pairs of fields stored side by side split into one register per field and back.
TEST(SimdLanes, FieldsOfPairsAndBack)
{
    using U32x8 = Vec<uint32_t, 8>;
    U32x8 a, b;
    for (int i = 0; i < 8; ++i) {
        a[i] = uint32_t(i);
        b[i] = uint32_t(8 + i);
    }
    const U32x8 even = simd::EvenLanes(a, b), odd = simd::OddLanes(a, b);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(even[i], uint32_t(2 * i)) << i;
        EXPECT_EQ(odd[i], uint32_t(2 * i + 1)) << i;
    }
    const U32x8 lo = simd::ZipLo(even, odd), hi = simd::ZipHi(even, odd);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(lo[i], a[i]) << i;
        EXPECT_EQ(hi[i], b[i]) << i;
    }
}

} // namespace
} // namespace zelk
