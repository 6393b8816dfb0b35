// The row-wise raise of small dabs against its scalar rule at every instruction
// level this processor has: every row width 0..8 at every offset inside its aligned
// block (rows that cross into the next block among them), coverages read forwards and
// mirrored, rows that step either way through their table, opacities, values and
// caps at their ends and between, and pixels at, below and above the dab's level.
// The pixels around the rows must come out as they went in. Each coverage table ends
// right after the last byte a row may read, so a read past it shows under the address
// sanitizer.
#include "zelk/blend/small_dab_raise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace zelk {
namespace {

constexpr int kStride = 40;
constexpr int kRows = 7;

uint8_t Near(std::mt19937& rng, uint32_t level)
{
    switch (rng() % 5) {
    case 0: return uint8_t(level > 255 ? 255 : level);
    case 1: return uint8_t(level == 0 ? 0 : (level > 256 ? 255 : level - 1));
    case 2: return uint8_t(level >= 255 ? 255 : level + 1);
    case 3: return uint8_t(rng() % 2 ? 0 : 255);
    default: return uint8_t(rng());
    }
}

void ExpectSameRaise(TCpuLevel level)
{
    std::mt19937 rng(20261231u + unsigned(level));
    const uint32_t ends[] = {0, 1, 128, 254, 255};
    int reported = 0;
    for (int width = 0; width <= 8; ++width)
        for (int offset = 0; offset < 8; ++offset)
            for (int mirrored = 0; mirrored < 2; ++mirrored)
                for (int trial = 0; trial < 12; ++trial) {
                    const int rows = 1 + int(rng() % kRows);
                    const bool upwards = rng() % 2 == 0;
                    const ptrdiff_t coverStep = ptrdiff_t(width + int(rng() % 3)) * (upwards ? -1 : 1);
                    // The table: rows of coverages, its last byte the last a row may read
                    // (8 from the row's lowest).
                    const size_t rowBytes = 8;
                    const size_t bytes = size_t(std::abs(coverStep)) * size_t(rows - 1) + rowBytes;
                    std::unique_ptr<uint8_t[]> table(new uint8_t[bytes]);
                    for (size_t i = 0; i < bytes; ++i) table[i] = uint8_t(rng() % 3 == 0 ? 255 : rng());
                    const ptrdiff_t firstRow = upwards ? ptrdiff_t(bytes - rowBytes) : 0;
                    const ptrdiff_t firstValue = mirrored ? std::max(width - 1, 0) : 0;

                    detail::NSmallRaise8 job;
                    job.rows = rows;
                    job.width = width;
                    job.cover = table.get() + firstRow + firstValue;
                    job.coverStep = coverStep;
                    job.columnStep = mirrored ? -1 : 1;
                    job.opacity = trial < 5 ? ends[trial] : rng() % 256;
                    job.value = trial < 5 ? ends[4 - trial] : rng() % 256;
                    job.cap = rng() % 4 == 0 ? 256u : (trial % 3 == 0 ? ends[rng() % 5] : rng() % 256);
                    const uint32_t level8 = job.opacity * job.value / 255;

                    alignas(16) uint8_t expected[(kRows + 2) * kStride], got[(kRows + 2) * kStride];
                    for (uint8_t& p : expected) p = Near(rng, rng() % 2 ? level8 : job.cap);
                    std::memcpy(got, expected, sizeof got);
                    job.pixels = expected + kStride + 8 + offset;
                    job.pixelStep = kStride;
                    detail::SmallRaise8Levels()[TCpuLevel::Scalar](job);
                    job.pixels = got + kStride + 8 + offset;
                    detail::SmallRaise8Levels()[level](job);
                    if (std::memcmp(expected, got, sizeof got) == 0 || ++reported > 5) continue;
                    int i = 0;
                    while (expected[i] == got[i]) ++i;
                    ADD_FAILURE() << CpuLevelName(level) << ": width " << width << ", offset " << offset
                                  << (mirrored ? ", mirrored" : "") << ", rows " << rows << ", cover step "
                                  << coverStep << ", opacity " << job.opacity << ", value " << job.value
                                  << ", cap " << job.cap << ": byte " << i << " of the pixels (row "
                                  << i / kStride - 1 << ", column " << i % kStride - 8 - offset
                                  << "): expected " << unsigned(expected[i]) << " got " << unsigned(got[i]);
                }
    EXPECT_EQ(reported, 0);
}

class SmallDabRaise : public ::testing::TestWithParam<TCpuLevel> {
protected:
    void SetUp() override
    {
        if (int(DetectedCpuLevel()) < int(GetParam()))
            GTEST_SKIP() << "no " << CpuLevelName(GetParam()) << " here";
    }
};

TEST_P(SmallDabRaise, RowsMatchTheScalarRule) { ExpectSameRaise(GetParam()); }

// The rim raise against its scalar rule: rim parts of every length and place in rows
// of widths from 8 (parts at the row's end read their block from further left), lines
// along the columns and along the rows, half-widths that miss the pixel, cut it and
// cover it, and pixels at, below and above the cap and the raise.
void ExpectSameRimRaise(TCpuLevel level)
{
    std::mt19937 rng(20260101u + unsigned(level));
    int reported = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const int width = 8 + int(rng() % 40), rows = 1 + int(rng() % 6);
        const int scale = 1 + int(rng() % 25);
        detail::NRimRaise8 job;
        job.width = width;
        job.rows = rows;
        job.pixelStep = width + int(rng() % 3);
        job.columns = rng() % 2 == 0;
        job.lines = 1 + int(rng() % 12);
        job.oStep = scale;
        job.last = scale - 1;
        job.samples = scale * job.lines;
        job.opacity = trial % 5 == 0 ? 255 : rng() % 256;
        job.value = trial % 7 == 0 ? 255 : rng() % 256;
        job.cap = trial % 3 == 0 ? job.opacity * job.value / 255 : rng() % 257;
        std::vector<int32_t> runs(4 * size_t(rows));
        for (int j = 0; j < rows; ++j) {
            int cut[4];
            for (int& c : cut) c = int(rng() % unsigned(width + 1));
            std::sort(cut, cut + 4);
            std::copy(cut, cut + 4, &runs[4 * size_t(j)]);
        }
        job.runs = runs.data();
        // Half-widths around the offsets the pixels take, and -1 (no line).
        const int32_t reach = scale * (width + 2);
        const auto halfWidth = [&] { return rng() % 5 == 0 ? -1 : int32_t(rng() % unsigned(reach)); };
        job.o0 = int32_t(rng() % unsigned(reach)) - reach / 2 - (job.columns ? 0 : reach / 2);
        std::vector<int32_t> widths;
        if (job.columns) {
            job.firstColumn = 0;
            job.lineStep = width + 8;
            widths.resize(size_t(job.lines) * size_t(job.lineStep));
        } else {
            widths.resize(size_t(job.lines) * size_t(rows));
        }
        for (int32_t& w : widths) w = halfWidth();
        job.halfWidths = widths.data();
        const size_t bytes = size_t(job.pixelStep) * size_t(rows - 1) + size_t(width);
        std::vector<uint8_t> expected(bytes), got(bytes);
        for (uint8_t& p : expected) p = Near(rng, rng() % 2 ? job.cap : job.opacity * job.value / 255);
        got = expected;
        job.pixels = expected.data();
        detail::RimRaise8Levels()[TCpuLevel::Scalar](job);
        job.pixels = got.data();
        detail::RimRaise8Levels()[level](job);
        if (expected == got || ++reported > 5) continue;
        size_t i = 0;
        while (expected[i] == got[i]) ++i;
        ADD_FAILURE() << CpuLevelName(level) << ": trial " << trial << (job.columns ? ", columns" : ", rows")
                      << ", width " << width << ", lines " << job.lines << ", scale " << scale << ": pixel "
                      << i % size_t(job.pixelStep) << " of row " << i / size_t(job.pixelStep) << ": expected "
                      << unsigned(expected[i]) << " got " << unsigned(got[i]);
    }
    EXPECT_EQ(reported, 0);
}

TEST_P(SmallDabRaise, RimsMatchTheScalarRule) { ExpectSameRimRaise(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Levels, SmallDabRaise, ::testing::Values(TCpuLevel::Sse41, TCpuLevel::Avx2),
                         [](const ::testing::TestParamInfo<TCpuLevel>& p) {
                             return std::string(p.param == TCpuLevel::Avx2 ? "Avx2" : "Sse41");
                         });

} // namespace
} // namespace zelk
