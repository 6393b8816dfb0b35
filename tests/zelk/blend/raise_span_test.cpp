// The vector raise of coverage runs against its scalar rule at every instruction
// level this processor has: runs of every length 0..99 at every alignment, the
// values beyond the run included in the comparison. Runs mix values at, below and
// above the raise and the cap, whole registers of one value among them; raises and
// caps take 0, full and values between, capped and not.
#include "zelk/blend/raise_span.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace zelk {
namespace {

constexpr int kMaxLength = 99;
constexpr int kOffsets = 33;
constexpr int kRow = kOffsets + kMaxLength + kOffsets;

template <typename T>
T Draw(std::mt19937& rng, T near)
{
    constexpr uint32_t full = std::numeric_limits<T>::max();
    switch (rng() % 6) {
    case 0: return 0;
    case 1: return T(full);
    case 2: return near;
    case 3: return T(near == 0 ? 0 : near - 1);
    case 4: return T(near == full ? full : near + 1);
    default: return T(rng() % (full + 1));
    }
}

template <typename T>
void ExpectSameRuns(const NCpuChoice<detail::TRaiseRun<T>>& levels, TCpuLevel level)
{
    std::mt19937 rng(20261230u + unsigned(level) + sizeof(T));
    std::vector<T> expected(kRow), got(kRow);
    int reported = 0;
    for (int n = 0; n <= kMaxLength; ++n)
        for (int offset = 0; offset < kOffsets; ++offset) {
            const T value = Draw<T>(rng, T(rng()));
            const T cap = Draw<T>(rng, value);
            const bool capped = rng() % 3 != 0;
            // Stretches of one value, as over earlier dabs, between drawn ones.
            for (int i = 0; i < kRow;) {
                const int stretch = 1 + int(rng() % 40);
                const bool same = rng() % 2 == 0;
                const T one = Draw<T>(rng, rng() % 2 ? value : cap);
                for (int k = 0; k < stretch && i < kRow; ++k, ++i)
                    expected[size_t(i)] = same ? one : Draw<T>(rng, rng() % 2 ? value : cap);
            }
            got = expected;
            levels[TCpuLevel::Scalar](expected.data() + offset, n, value, capped, cap);
            levels[level](got.data() + offset, n, value, capped, cap);
            if (expected == got || ++reported > 5) continue;
            int i = 0;
            while (expected[size_t(i)] == got[size_t(i)]) ++i;
            ADD_FAILURE() << sizeof(T) * 8 << "-bit at " << CpuLevelName(level) << ": n " << n << ", offset "
                          << offset << ", value " << unsigned(value) << (capped ? ", cap " : ", no cap ")
                          << unsigned(cap) << ", index " << i - offset << ": expected "
                          << unsigned(expected[size_t(i)]) << " got " << unsigned(got[size_t(i)]);
        }
    EXPECT_EQ(reported, 0);
}

class RaiseRuns : public ::testing::TestWithParam<TCpuLevel> {
protected:
    void SetUp() override
    {
        if (int(DetectedCpuLevel()) < int(GetParam()))
            GTEST_SKIP() << "no " << CpuLevelName(GetParam()) << " here";
    }
};

TEST_P(RaiseRuns, MatchTheScalarRule)
{
    ExpectSameRuns<uint8_t>(detail::RaiseLevels8(), GetParam());
    ExpectSameRuns<uint16_t>(detail::RaiseLevels16(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Levels, RaiseRuns, ::testing::Values(TCpuLevel::Sse41, TCpuLevel::Avx2),
                         [](const ::testing::TestParamInfo<TCpuLevel>& p) {
                             return std::string(p.param == TCpuLevel::Avx2 ? "Avx2" : "Sse41");
                         });

} // namespace
} // namespace zelk
