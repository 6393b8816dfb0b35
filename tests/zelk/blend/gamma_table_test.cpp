/*
 * Checks the gamma and square root lookup tables against values recomputed with pow and sqrt, and
 * against a few literal entries. The tests that read the shared process table expect gamma 1.8, so
 * those that call SetGamma do it on a local CBlendTable; changing the shared one would make the
 * others depend on test order.
 */
#include "zelk/blend/blend_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace zelk;

namespace {
// Entries are truncated, not rounded: at exponent 1.8, entry 11 comes to 0.89 and is stored as 0,
// entry 12 to 1.04 and is stored as 1. A failed ASSERT leaves only this helper, and the calling
// test goes on.
void ExpectPowerTable8(const std::vector<uint8_t>& t, double exponent)
{
    ASSERT_EQ(t.size(), 256u);
    EXPECT_EQ(t[0], 0);
    for (int i = 1; i < 256; ++i)
        ASSERT_EQ(int(t[i]), int(std::trunc(std::pow(i / 255.0, exponent) * 255.0))) << i;
}

void ExpectPowerTable16(const std::vector<uint64_t>& t, double exponent)
{
    ASSERT_EQ(t.size(), 65536u);
    EXPECT_EQ(t[0], 0u);
    for (int i = 1; i < 65536; ++i)
        ASSERT_EQ(t[i], uint64_t(std::trunc(std::pow(i / 65535.0, exponent) * 65535.0))) << i;
}
} // namespace

TEST(BlendTable, ProcessTableStartsWithGamma18)
{
    const CBlendTable& t = BlendTable();
    EXPECT_EQ(t.Gamma(), 1.8);
    ExpectPowerTable8(t.gamma8, 1.8);
    ExpectPowerTable8(t.gammaInverse8, 1 / 1.8);
    ExpectPowerTable16(t.gamma16, 1.8);
    ExpectPowerTable16(t.gammaInverse16, 1 / 1.8);
}

TEST(BlendTable, KnownEntriesAtGamma18)
{
    const CBlendTable& t = BlendTable();
    const int sqrtStart[] = {0, 15, 22, 27, 31, 35, 39, 42};
    const int inverseStart[] = {0, 11, 17, 21, 25, 28, 31, 34};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(t.sqrtTable[i], sqrtStart[i]) << i;
        EXPECT_EQ(t.gammaInverse8[i], inverseStart[i]) << i;
    }
    for (int i = 0; i <= 11; ++i) EXPECT_EQ(t.gamma8[i], 0) << i;
    for (int i = 12; i <= 17; ++i) EXPECT_EQ(t.gamma8[i], 1) << i;
    EXPECT_EQ(t.gamma8[255], 255);
    EXPECT_EQ(t.gammaInverse8[255], 255);
    EXPECT_EQ(t.gamma16[65535], 65535u);
    EXPECT_EQ(t.gammaInverse16[65535], 65535u);
    EXPECT_EQ(t.sqrtTable[128], 180);
    EXPECT_EQ(t.sqrtTable[255], 255);
}

TEST(BlendTable, SquareRootTableIsTruncatedRoot)
{
    const CBlendTable& t = BlendTable();
    ASSERT_EQ(t.sqrtTable.size(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(int(t.sqrtTable[i]), int(std::trunc(std::sqrt(i / 255.0) * 255.0))) << i;
}

TEST(BlendTable, SetGammaRebuildsTheGammaTablesOnly)
{
    CBlendTable t;
    // A copy, not a reference, so that it still holds the old roots after SetGamma.
    const std::vector<uint8_t> roots = t.sqrtTable;
    ASSERT_TRUE(t.SetGamma(2.2));
    EXPECT_EQ(t.Gamma(), 2.2);
    ExpectPowerTable8(t.gamma8, 2.2);
    ExpectPowerTable8(t.gammaInverse8, 1 / 2.2);
    ExpectPowerTable16(t.gamma16, 2.2);
    ExpectPowerTable16(t.gammaInverse16, 1 / 2.2);
    EXPECT_EQ(t.sqrtTable, roots);
    // The process table is a separate object and keeps 1.8.
    EXPECT_EQ(BlendTable().Gamma(), 1.8);
    EXPECT_EQ(BlendTable().gamma8[128], uint8_t(std::pow(128 / 255.0, 1.8) * 255.0));
}

TEST(BlendTable, ExponentsThatWouldOverflowTheTablesAreRefused)
{
    CBlendTable t;
    const std::vector<uint64_t> before = t.gamma16;
    // Zero would make the inverse exponent 1 / g infinite, and a negative exponent lifts fractions
    // above 1, past the top entry. A refused call must keep both the old gamma and the old table.
    for (double g : {0.0, -1.8, std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(t.SetGamma(g)) << g;
        EXPECT_EQ(t.Gamma(), 1.8);
        EXPECT_EQ(t.gamma16, before);
    }
    // Extreme but valid exponents stay within the tables' range.
    ASSERT_TRUE(t.SetGamma(1e-9));
    // At 1e-9 entry 1 comes to just under 255 and truncates to 254. The inverse exponent 1e9 sends
    // everything below full scale to 0, and only 255 survives.
    ExpectPowerTable8(t.gamma8, 1e-9);
    ExpectPowerTable8(t.gammaInverse8, 1e9);
    EXPECT_EQ(t.gamma8[1], 254);
    EXPECT_EQ(t.gammaInverse8[254], 0);
    EXPECT_EQ(t.gammaInverse8[255], 255);
}
