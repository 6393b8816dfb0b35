#include "zelk/blend/blend_math.h"
#include "zelk/core/random.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace zelk;

TEST(FullScaleDivision, D8IsFloorOnEveryProductOfTwoBytes)
{
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t b = 0; b < 256; ++b) {
            const uint32_t x = a * b;
            ASSERT_EQ(D8(x), x / 255) << a << " * " << b;
            ASSERT_EQ(D8R(x), x / 255) << a << " * " << b;
        }
}

TEST(FullScaleDivision, D8IsFloorOverItsWholeExactRange)
{
    // The formulas feed D8 sums such as d * (255 - a) + f * a, not just products.
    for (uint32_t x = 0; x <= 65789; ++x) ASSERT_EQ(D8(x), x / 255) << x;
    for (uint32_t x = 0; x <= 65534; ++x) ASSERT_EQ(D8R(x), x / 255) << x;
    // Just past the range the shift forms part from the floor, as the formulas expect.
    EXPECT_NE(D8(65790), 65790u / 255);
    EXPECT_NE(D8R(65535), 65535u / 255);
}

TEST(FullScaleDivision, D16IsFloorOnProductsOfTwo16BitValues)
{
    const uint64_t edges[] = {0, 1, 2, 255, 256, 257, 32767, 32768, 65279, 65534, 65535};
    for (uint64_t a : edges)
        for (uint64_t b : edges) {
            EXPECT_EQ(D16(a * b), a * b / 65535) << a << " * " << b;
            EXPECT_EQ(D16R(a * b), a * b / 65535) << a << " * " << b;
        }
    CRandom r(7);
    for (int i = 0; i < 2000000; ++i) {
        const uint64_t v = r.Next64();
        const uint64_t a = v & 0xFFFF, b = (v >> 16) & 0xFFFF;
        ASSERT_EQ(D16(a * b), a * b / 65535) << a << " * " << b;
        ASSERT_EQ(D16R(a * b), a * b / 65535) << a << " * " << b;
    }
}

TEST(FullScaleDivision, D16IsFloorAroundEveryMultipleOf65535)
{
    // Errors of a shift form show first next to multiples of the divisor.
    for (uint64_t q = 0; q <= 65536; ++q) {
        const uint64_t m = q * 65535;
        for (uint64_t x : {m - 1, m, m + 1, m + 65534}) {
            if (m == 0 && x == m - 1) continue;
            if (x <= 65535ull * 65535 + 65535) {
                ASSERT_EQ(D16(x), x / 65535) << x;
            }
            if (x < (1ull << 32)) {
                ASSERT_EQ(D16R(x), x / 65535) << x;
            }
        }
    }
}
