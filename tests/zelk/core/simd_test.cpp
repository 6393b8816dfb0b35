#include "zelk/core/cpu_features.h"
#include "zelk/core/simd.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelk {
namespace {

using simd::Vec;
using V8 = Vec<int32_t, 8>;

// The quotients around every multiple k d, where a rounded quotient would first go
// wrong, for every 16-bit divisor, up to the largest numerator the rule allows. The
// body is forced inline into the AVX2 entry below, as the kernels are: a function of
// the AVX2 level may not call one of the base level that returns a 32-byte register.
ZELK_SIMD_INLINE int WrongQuotients()
{
    int wrong = 0;
    for (int32_t d = 1; d < (1 << 16); ++d) {
        const int32_t kMax = ((1 << 24) - 1) / d;
        const int32_t kStep = kMax > 64 ? kMax / 64 : 1;
        for (int32_t k = 1; k <= kMax; k += kStep) {
            V8 n, dv;
            for (int i = 0; i < 8; ++i) {
                // k d - 2 .. k d + 5, kept in range.
                int32_t v = k * d - 2 + i;
                if (v < 0) v = 0;
                if (v > (1 << 24) - 1) v = (1 << 24) - 1;
                n[i] = v;
                dv[i] = d;
            }
            const V8 q = simd::DivFloor(n, dv);
            for (int i = 0; i < 8; ++i) wrong += q[i] != n[i] / d;
        }
    }
    return wrong;
}

ZELK_TARGET_AVX2 int WrongQuotientsAvx2() { return WrongQuotients(); }

TEST(Simd, FloorDivisionIsExactBelowTwoToTheTwentyFour)
{
    if (DetectedCpuLevel() < TCpuLevel::Avx2) GTEST_SKIP() << "no AVX2 here";
    EXPECT_EQ(WrongQuotientsAvx2(), 0);
}

TEST(Simd, TheChosenLevelNeverExceedsTheDetectedOne)
{
    EXPECT_LE(int(CpuLevel()), int(DetectedCpuLevel()));
    const NCpuChoice<int> choice{{0, 1, 2, 3}};
    EXPECT_EQ(choice.Pick(), int(CpuLevel()));
    EXPECT_EQ(choice[TCpuLevel::Sse41], 1);
    // A kernel without a form of the widest level runs its AVX2 form there.
    const NCpuChoice<int> noWide{{0, 1, 2}};
    EXPECT_EQ(noWide.Pick(), std::min(int(CpuLevel()), int(TCpuLevel::Avx2)));
    EXPECT_EQ(noWide[TCpuLevel::Avx512], 0);
}

} // namespace
} // namespace zelk
