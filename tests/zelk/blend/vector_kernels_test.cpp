// The vector forms of the coverage kernels and the one-colour fills against their
// scalar loops, at every instruction level this processor has: rows of every length
// 0..67 at every alignment of source and destination, compared whole, the pixels
// beyond the run included. Coverage mixes empty and full runs (whole registers of
// each) with partial values; destinations mix alpha 0, full and partial, with
// channels that sometimes equal the colour's; records take opacity 0, full and
// random, colours of equal and of different channels at every kind of alpha.
#include "zelk/blend/blt8_vec.h"
#include "zelk/blend/fill_line_vec.h"
#include "zelk/core/cpu_features.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace zelk {
namespace {

constexpr int kMaxLength = 67;
constexpr int kOffsets = 8;
constexpr int kRow = kOffsets + kMaxLength + kOffsets;

template <typename D>
constexpr uint32_t kFull = sizeof(D) == 8 ? 65535 : 255;

template <typename D>
uint32_t DrawChannel(std::mt19937& rng)
{
    constexpr uint32_t full = kFull<D>;
    switch (rng() % 4) {
    case 0: return 0;
    case 1: return full;
    default: return rng() % (full + 1);
    }
}

template <typename D>
D MakePixel(uint32_t b, uint32_t g, uint32_t r, uint32_t a)
{
    D p;
    using C = decltype(p.b);
    p.b = C(b);
    p.g = C(g);
    p.r = C(r);
    p.a = C(a);
    return p;
}

// A colour of equal or of different channels; an opacity of 0, full or between.
template <typename D>
CBltInfo<D> DrawRecord(std::mt19937& rng)
{
    constexpr uint32_t full = kFull<D>;
    CBltInfo<D> info;
    const uint32_t grey = DrawChannel<D>(rng);
    const bool equal = rng() % 3 == 0;
    info.color = MakePixel<D>(equal ? grey : DrawChannel<D>(rng), equal ? grey : DrawChannel<D>(rng),
                              equal ? grey : DrawChannel<D>(rng), DrawChannel<D>(rng));
    const uint32_t kind = rng() % 4;
    info.opacity = typename CBltInfo<D>::TOpacity(kind == 0 ? 0 : kind == 1 ? full : rng() % (full + 1));
    return info;
}

// Destination pixels of alpha 0, full or partial, in runs of one kind or mixed;
// some channels equal the colour's.
template <typename D>
void DrawDestination(std::mt19937& rng, std::vector<D>& row, const D& colour)
{
    constexpr uint32_t full = kFull<D>;
    const uint32_t style = rng() % 4;
    for (D& p : row) {
        uint32_t a = DrawChannel<D>(rng);
        if (style == 1) a = 0;
        if (style == 2) a = full;
        auto channel = [&](uint32_t c) { return rng() % 4 == 0 ? c : rng() % (full + 1); };
        p = MakePixel<D>(channel(colour.b), channel(colour.g), channel(colour.r), a);
    }
}

// Coverage drawn pixel by pixel, or in runs of 0 or of 255 broken by partial values.
void DrawCoverage(std::mt19937& rng, std::vector<TBpp8>& row)
{
    const uint32_t style = rng() % 3;
    auto partial = [&] { return uint8_t(1 + rng() % 254); };
    for (size_t i = 0; i < row.size();) {
        if (style == 0) {
            const uint32_t k = rng() % 3;
            row[i++].v = k == 0 ? 0 : k == 1 ? 255 : partial();
            continue;
        }
        const uint8_t runValue = (rng() % 4 == 0) == (style == 1) ? 255 : 0;
        for (size_t end = std::min(row.size(), i + 1 + rng() % 48); i < end; ++i)
            row[i].v = rng() % 16 == 0 ? partial() : runValue;
    }
}

template <typename D>
std::string Show(const D& p)
{
    return "(a " + std::to_string(p.a) + " r " + std::to_string(p.r) + " g " + std::to_string(p.g) +
           " b " + std::to_string(p.b) + ")";
}

// Runs call(kernel, record, destination, source, n) with the scalar and the level's
// kernel on copies of the same rows and reports the rows that differ.
template <typename D, typename F, typename Call>
void ExpectSameRows(const char* name, const NCpuChoice<F>& levels, TCpuLevel level, Call&& call)
{
    std::mt19937 rng(20240611u + unsigned(level));
    std::vector<TBpp8> src(kRow);
    std::vector<D> expected(kRow), got(kRow);
    int reported = 0;
    for (int n = 0; n <= kMaxLength; ++n)
        for (int srcOffset = 0; srcOffset < kOffsets; ++srcOffset)
            for (int dstOffset = 0; dstOffset < kOffsets; ++dstOffset) {
                const CBltInfo<D> info = DrawRecord<D>(rng);
                DrawCoverage(rng, src);
                DrawDestination(rng, expected, info.color);
                got = expected;
                call(levels[TCpuLevel::Scalar], &info, expected.data() + dstOffset,
                     src.data() + srcOffset, n);
                call(levels[level], &info, got.data() + dstOffset, src.data() + srcOffset, n);
                if (std::memcmp(expected.data(), got.data(), sizeof(D) * kRow) == 0) continue;
                if (++reported > 5) continue;
                int i = 0;
                while (std::memcmp(&expected[i], &got[i], sizeof(D)) == 0) ++i;
                ADD_FAILURE() << name << " at " << CpuLevelName(level) << ": n " << n << ", source +"
                              << srcOffset << ", destination +" << dstOffset << ", pixel " << i - dstOffset
                              << " coverage " << unsigned(src[srcOffset + i - dstOffset].v)
                              << ", colour " << Show(info.color) << " opacity " << unsigned(info.opacity)
                              << ": expected " << Show(expected[i]) << " got " << Show(got[i]);
            }
    EXPECT_EQ(reported, 0) << name;
}

class VectorKernels : public ::testing::TestWithParam<TCpuLevel> {
protected:
    void SetUp() override
    {
        if (int(DetectedCpuLevel()) < int(GetParam()))
            GTEST_SKIP() << "no " << CpuLevelName(GetParam()) << " here";
    }
};

struct NCoverCase32 {
    const char* name;
    detail::TCover32 kernel;
};
struct NCoverCase64 {
    const char* name;
    detail::TCover64 kernel;
};
struct NFillCase {
    const char* name;
    detail::TFill kernel;
};

TEST_P(VectorKernels, CoverageKernelsMatchTheScalarLoops)
{
    using detail::TCover32;
    using detail::TCover64;
    const auto blit = [](auto kernel, const auto* info, auto* dst, const TBpp8* src, int n) {
        kernel(info, dst, src, n);
    };
    for (const NCoverCase32& c : {NCoverCase32{"8->32 Normal", TCover32::Normal},
                                  NCoverCase32{"8->32 NormalDA", TCover32::NormalDA},
                                  NCoverCase32{"8->32 Copy", TCover32::Copy},
                                  NCoverCase32{"8->32 SubAlpha", TCover32::SubAlpha},
                                  NCoverCase32{"8->32 SubAlpha2", TCover32::SubAlpha2}})
        ExpectSameRows<TBpp32>(c.name, detail::Cover8Levels(c.kernel), GetParam(), blit);
    for (const NCoverCase64& c : {NCoverCase64{"8->64 Normal", TCover64::Normal}})
        ExpectSameRows<TBpp64>(c.name, detail::Cover8Levels(c.kernel), GetParam(), blit);
}

TEST_P(VectorKernels, FillsMatchTheScalarLoops)
{
    const auto fill = [](auto kernel, const auto* info, auto* line, const TBpp8*, int n) {
        kernel(info, line, 0, n);
    };
    for (const NFillCase& c : {NFillCase{"fill 32 Normal", detail::TFill::Normal},
                               NFillCase{"fill 32 NormalDA", detail::TFill::NormalDA}})
        ExpectSameRows<TBpp32>(c.name, detail::FillLevels32(c.kernel), GetParam(), fill);
    for (const NFillCase& c : {NFillCase{"fill 64 Normal", detail::TFill::Normal},
                               NFillCase{"fill 64 NormalDA", detail::TFill::NormalDA}})
        ExpectSameRows<TBpp64>(c.name, detail::FillLevels64(c.kernel), GetParam(), fill);
}

INSTANTIATE_TEST_SUITE_P(Levels, VectorKernels, ::testing::Values(TCpuLevel::Sse41, TCpuLevel::Avx2),
                         [](const ::testing::TestParamInfo<TCpuLevel>& p) {
                             return std::string(p.param == TCpuLevel::Avx2 ? "Avx2" : "Sse41");
                         });

} // namespace
} // namespace zelk
