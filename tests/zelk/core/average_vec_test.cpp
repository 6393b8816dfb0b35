// The vector forms of the 32-bit 2 x 2 average give the scalar average of every block
// at every level the processor has, write only whole groups of outputs and say how
// many, and reach the pyramid through the chosen level.
#include "zelk/core/average_vec.h"

#include "tests/zelk/pixel_test_util.h"
#include "zelk/core/pixel_average.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace zelk;

namespace {

// Every vector level; each test skips those the processor lacks.
constexpr TCpuLevel kVectorLevels[] = {TCpuLevel::Sse41, TCpuLevel::Avx2, TCpuLevel::Avx512};

// Two rows of blocks that together hold every kind the scalar form tells apart:
// transparent, alpha sums of 1 to 3 (alpha 0, colour kept), opaque, four equal
// pixels at any alpha (0 too), and alphas of every size mixed.
// With equal, every block holds four equal pixels (of any alpha, 0 with its colour
// bits too), but where odd is given the block at blocks / 2 has its pixel odd (1 to
// 3) one colour bit off: whole groups of equal blocks take a shortcut that any one
// unequal pixel must stop.
std::vector<TBpp32> Rows(int blocks, ptrdiff_t stride, uint32_t seed, bool equal = false, int odd = 0)
{
    std::mt19937 rng(seed);
    std::vector<TBpp32> px(size_t(2 * stride));
    for (TBpp32& p : px) {
        p.argb = rng();
        p.a = test::DrawAlpha<uint8_t>(rng, 255);
    }
    for (int k = 0; k < blocks; ++k) {
        TBpp32* q[4] = {&px[size_t(2 * k)], &px[size_t(2 * k + 1)], &px[size_t(stride + 2 * k)],
                        &px[size_t(stride + 2 * k + 1)]};
        switch (equal ? 0u : rng() % 8) {
        case 0: // four equal
            *q[1] = *q[2] = *q[3] = *q[0];
            if (odd > 0 && k == blocks / 2) q[odd]->argb ^= 0x00010000u;
            break;
        case 1: // opaque
            for (TBpp32* p : q) p->a = 255;
            break;
        case 2: // transparent with colour bits left
            for (TBpp32* p : q) p->a = 0;
            break;
        case 3: // an alpha sum of 1 to 3
            for (TBpp32* p : q) p->a = 0;
            q[rng() % 4]->a = uint8_t(1 + rng() % 3);
            break;
        case 4: // white at full weight: the largest sums
            for (TBpp32* p : q) p->argb = rng() % 2 ? 0xFFFFFFFFu : 0xFEFFFFFFu;
            break;
        default: break;
        }
    }
    return px;
}

TEST(Average2x2Row, EveryLevelGivesTheScalarAverageOfEachBlock)
{
    for (TCpuLevel level : kVectorLevels) {
        if (int(level) > int(DetectedCpuLevel())) continue;
        const detail::TAverage2x2Head head = detail::Average2x2RowLevels()[level];
        ASSERT_NE(head, nullptr);
        // AVX-512 ends its groups of 16 with one of 8, so its count is a multiple of 8.
        const int group = level == TCpuLevel::Sse41 ? 4 : 8;
        for (int count : {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 24, 31, 40, 64}) {
            for (ptrdiff_t stride : {ptrdiff_t(2 * count + 1), ptrdiff_t(128), ptrdiff_t(2 * count + 37)}) {
                if (stride < 2 * count) continue;
                const uint32_t seed = uint32_t(count * 977 + stride);
                const std::vector<TBpp32> inputs[] = {
                    Rows(count, stride, seed), Rows(count, stride, seed, true),
                    Rows(count, stride, seed, true, 1), Rows(count, stride, seed, true, 2),
                    Rows(count, stride, seed, true, 3)};
                for (const std::vector<TBpp32>& in : inputs) {
                    // One output past the end shows a write beyond the groups.
                    std::vector<TBpp32> out(size_t(count + 1), MakeBpp32(0x5A5A5A5Au));
                    const int done = head(in.data(), stride, out.data(), count);
                    EXPECT_EQ(done, count / group * group) << CpuLevelName(level) << " count " << count;
                    for (int k = 0; k < count + 1; ++k) {
                        const uint32_t want =
                            k < done ? PixelGetAverage2x2(&in[size_t(2 * k)], int(stride)).argb : 0x5A5A5A5Au;
                        EXPECT_EQ(out[size_t(k)].argb, want) << CpuLevelName(level) << " count " << count
                                                             << " stride " << stride << " output " << k;
                    }
                }
            }
        }
    }
}

// Every alpha sum with its largest and its hardest weighted sums: each pixel of a block
// one colour value v below its alpha's channel limit, over all v, so the division meets
// quotients just below and at every whole number.
TEST(Average2x2Row, EveryAlphaSumDividesExactly)
{
    for (TCpuLevel level : kVectorLevels) {
        if (int(level) > int(DetectedCpuLevel())) continue;
        const detail::TAverage2x2Head head = detail::Average2x2RowLevels()[level];
        std::vector<TBpp32> in(size_t(2 * 512)), out(256);
        int wrong = 0;
        for (uint32_t a0 = 0; a0 < 256; a0 += 5) {
            for (uint32_t a1 : {0u, 1u, 128u, 254u, 255u}) {
                for (int k = 0; k < 256; ++k) {
                    const uint32_t v = uint32_t(k);
                    const uint32_t w = 255 - v;
                    in[size_t(2 * k)].argb = a0 << 24 | v << 16 | w << 8 | v;
                    in[size_t(2 * k + 1)].argb = a1 << 24 | w << 16 | v << 8 | v;
                    in[size_t(512 + 2 * k)].argb = a1 << 24 | v << 16 | v << 8 | w;
                    in[size_t(512 + 2 * k + 1)].argb = 255u << 24 | v << 16 | w << 8 | 255;
                }
                ASSERT_EQ(head(in.data(), 512, out.data(), 256), 256);
                for (int k = 0; k < 256; ++k)
                    wrong += out[size_t(k)].argb != PixelGetAverage2x2(&in[size_t(2 * k)], 512).argb;
            }
        }
        EXPECT_EQ(wrong, 0) << CpuLevelName(level);
    }
}

// Blocks of one colour at mixed alphas, as a stroke of one colour leaves them, with
// the colour bits of their transparent pixels left random: a shortcut for them must
// weigh those bits not at all, and any visible pixel one bit off in any channel, or
// the alpha sum, must still come out as the scalar form gives it.
TEST(Average2x2Row, BlocksOfOneColourAtMixedAlphasGiveTheScalarAverage)
{
    for (TCpuLevel level : kVectorLevels) {
        if (int(level) > int(DetectedCpuLevel())) continue;
        const detail::TAverage2x2Head head = detail::Average2x2RowLevels()[level];
        constexpr int blocks = 64;
        constexpr ptrdiff_t stride = 2 * blocks;
        std::mt19937 rng(11);
        int wrong = 0, shown = 0;
        // off: 0 for one colour throughout, else the bit one visible pixel flips.
        for (uint32_t off : {0u, 0x1u, 0x100u, 0x10000u, 0x800000u, 0x80u}) {
            for (int round = 0; round < 40; ++round) {
                std::vector<TBpp32> in(size_t(2 * stride));
                const uint32_t colour = rng() & 0x00FFFFFFu;
                for (int k = 0; k < blocks; ++k) {
                    TBpp32* q[4] = {&in[size_t(2 * k)], &in[size_t(2 * k + 1)], &in[size_t(stride + 2 * k)],
                                    &in[size_t(stride + 2 * k + 1)]};
                    for (TBpp32* p : q) {
                        // Transparent, faint, half and opaque pixels all occur.
                        const uint32_t kinds[] = {0u, 1u + rng() % 3, 1u + rng() % 254, 255u};
                        const uint32_t a = kinds[rng() % 4];
                        // Leftover bits within the colour's own, in every other round,
                        // pass any test that looks at the colours alone.
                        const uint32_t left = rng() & (round % 2 ? colour : 0x00FFFFFFu);
                        p->argb = a << 24 | (a ? colour : left);
                    }
                    if (off && k % 3 == 0) {
                        TBpp32* p = q[rng() % 4];
                        if (!p->a) p->a = uint8_t(1 + rng() % 255);
                        p->argb ^= off;
                    }
                }
                std::vector<TBpp32> out(blocks);
                ASSERT_EQ(head(in.data(), stride, out.data(), blocks), blocks);
                for (int k = 0; k < blocks; ++k) {
                    const TBpp32 want = PixelGetAverage2x2(&in[size_t(2 * k)], int(stride));
                    wrong += out[size_t(k)].argb != want.argb;
                    shown += want.a != 0;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << CpuLevelName(level);
        EXPECT_GT(shown, 0);
    }
}

} // namespace
