// The vector forms of composing over an opaque backdrop give the scalar result of
// every pixel at every level the processor has, write only whole groups and say how
// many, and reach the checkerboard and colour merges through the chosen level.
#include "zelk/core/merge_vec.h"

#include "zelk/core/full_scale.h"
#include "zelk/core/image.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace zelk;

namespace {

// The rule every level keeps: opaque stays, clear becomes the backdrop, the rest is
// rounded per channel with alpha 255.
TBpp32 Over(TBpp32 p, TBpp32 k)
{
    const uint32_t a = p.a;
    if (a == 255) return p;
    if (a == 0) return k;
    TBpp32 o;
    o.b = uint8_t(D8(p.b * a + k.b * (255 - a)));
    o.g = uint8_t(D8(p.g * a + k.g * (255 - a)));
    o.r = uint8_t(D8(p.r * a + k.r * (255 - a)));
    o.a = 255;
    return o;
}

// Pixels of every alpha with random colour bits (those of a clear pixel too), groups
// wholly opaque or clear among them, and backdrops of any alpha.
void Fill(std::vector<TBpp32>& p, std::vector<TBpp32>& k, uint32_t seed)
{
    std::mt19937 rng(seed);
    for (size_t i = 0; i < p.size(); ++i) {
        p[i].argb = rng();
        k[i].argb = rng();
        const uint32_t kind = uint32_t(i / 8) % 4;
        if (kind == 0) p[i].a = 255;
        if (kind == 1) p[i].a = 0;
    }
}

} // namespace

TEST(MergeOverRow, EveryLevelGivesTheScalarResultOfEachPixel)
{
    for (TCpuLevel level : {TCpuLevel::Sse41, TCpuLevel::Avx2}) {
        if (int(level) > int(DetectedCpuLevel())) continue;
        const detail::TMergeOverHead head = detail::MergeOverRowLevels()[level];
        ASSERT_NE(head, nullptr);
        const int group = level == TCpuLevel::Avx2 ? 8 : 4;
        for (int count : {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 31, 64, 200}) {
            std::vector<TBpp32> p(size_t(count + 1)), k(size_t(count + 1));
            Fill(p, k, uint32_t(count * 131 + group));
            // One pixel past the end shows a write beyond the groups.
            const std::vector<TBpp32> in = p;
            const int done = head(p.data(), k.data(), count);
            EXPECT_EQ(done, count / group * group) << CpuLevelName(level) << " count " << count;
            for (int i = 0; i < count + 1; ++i) {
                const TBpp32 want = i < done ? Over(in[size_t(i)], k[size_t(i)]) : in[size_t(i)];
                EXPECT_EQ(p[size_t(i)].argb, want.argb)
                    << CpuLevelName(level) << " count " << count << " pixel " << i;
            }
        }
    }
}

// Every alpha against every channel value, over backdrops at both ends and between:
// each rounding the division meets.
TEST(MergeOverRow, EveryAlphaAndChannelRoundsAsTheScalarForm)
{
    for (TCpuLevel level : {TCpuLevel::Sse41, TCpuLevel::Avx2}) {
        if (int(level) > int(DetectedCpuLevel())) continue;
        const detail::TMergeOverHead head = detail::MergeOverRowLevels()[level];
        for (uint32_t backdrop : {0xFF000000u, 0xFFFFFFFFu, 0xFF7F8081u, 0x80C0FF01u}) {
            std::vector<TBpp32> p(256 * 256), k(256 * 256, MakeBpp32(backdrop));
            for (uint32_t a = 0; a < 256; ++a)
                for (uint32_t c = 0; c < 256; ++c)
                    p[a * 256 + c].argb = a << 24 | c << 16 | (255 - c) << 8 | (c ^ 0x5A);
            const std::vector<TBpp32> in = p;
            ASSERT_EQ(head(p.data(), k.data(), int(p.size())), int(p.size()));
            int wrong = 0;
            for (size_t i = 0; i < p.size(); ++i)
                if (p[i].argb != Over(in[i], k[i]).argb && ++wrong <= 3)
                    ADD_FAILURE() << CpuLevelName(level) << " " << std::hex << in[i].argb << " over "
                                  << backdrop << " gave " << p[i].argb;
        }
    }
}

// The merges of an image lay the checkerboard's two row patterns under a rectangle
// that starts off its grid, is clipped at the image's edge and is wider than a group.
TEST(MergeOverRow, CheckerAndColourMergesComposeEveryPixelOfTheirRectangle)
{
    const TBpp32 c1 = MakeBpp32(0xFFF0F0F0u), c2 = MakeBpp32(0xFF303540u), colour = MakeBpp32(0xFF1020C0u);
    CImage32 img(70, 20);
    std::mt19937 rng(7);
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            TBpp32 p;
            p.argb = rng();
            if ((x + y) % 5 == 0) p.a = 0;
            if ((x + y) % 5 == 1) p.a = 255;
            img.PixelSet(x, y, p);
        }
    CImage32 checker = img, flat = img;
    ASSERT_TRUE(checker.MergeChecker(3, 5, 80, 9, c1, c2, 8, 5, 2));
    ASSERT_TRUE(flat.MergeColor(3, 5, 80, 9, colour));
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const bool inside = x >= 3 && y >= 5 && y < 14;
            // The board of period 8 shifted by (5, 2): squares of 4.
            const bool row = (unsigned(y - 2) & 7u) < 4, col = (unsigned(x - 5) & 7u) < 4;
            const TBpp32 p = img.PixelGet(x, y);
            EXPECT_EQ(checker.PixelGet(x, y).argb, (inside ? Over(p, row != col ? c2 : c1) : p).argb)
                << x << "," << y;
            EXPECT_EQ(flat.PixelGet(x, y).argb, (inside ? Over(p, colour) : p).argb) << x << "," << y;
        }
}
