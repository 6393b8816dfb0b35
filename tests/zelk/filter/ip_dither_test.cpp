// The ordered-dither screen: the default circle screen, the fixed threshold, the
// three 4 x 4 orders and a table of the caller's own.
#include "zelk/filter/ip_dither.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zelk;

namespace {

// The recursive Bayer matrix of side 2^k, row-major: M(2n) holds 4 M(n) + M(2) per
// quadrant, M(2) = 0 2 / 3 1.
std::vector<int> BayerMatrix(int side)
{
    std::vector<int> m{0};
    for (int n = 1; n < side; n *= 2) {
        const int quad[4] = {0, 2, 3, 1};
        std::vector<int> next(size_t(4 * n * n));
        for (int y = 0; y < 2 * n; ++y)
            for (int x = 0; x < 2 * n; ++x)
                next[size_t(y * 2 * n + x)] = 4 * m[size_t((y % n) * n + x % n)] + quad[(y / n) * 2 + x / n];
        m = next;
    }
    return m;
}

TEST(Dither, TheEightByEightBayerOrderIsTheRecursiveMatrix)
{
    const std::vector<int> m = BayerMatrix(8);
    for (int v = -8; v < 16; ++v)
        for (int u = -8; u < 16; ++u)
            ASSERT_EQ(CHalftoneData::Bayer(u, v), m[size_t(((v + 8) % 8) * 8 + (u + 8) % 8)]) << u << ", " << v;
}

// A new screen: 60 lines at 600 dpi, 7 x 7 circle cells; no ink at 0, all at 255,
// and in between the circle screen's own answer.
TEST(Dither, ANewScreenIsTheDefaultCircleScreen)
{
    const CDither dither;
    EXPECT_EQ(dither.Type(), DitherScreen);
    EXPECT_EQ(dither.Lines(), 60);
    EXPECT_EQ(dither.Resolution(), 600);
    ASSERT_EQ(dither.Screen().Type(), HalftoneCircle);
    EXPECT_EQ(dither.Screen().CellWidth(), 7);
    EXPECT_EQ(dither.Screen().CellHeight(), 7);
    int ink = 0;
    for (int y = -20; y < 120; ++y)
        for (int x = -20; x < 120; ++x) {
            ASSERT_FALSE(dither.Exists(x, y, 0)) << x << ", " << y;
            ASSERT_TRUE(dither.Exists(x, y, 255)) << x << ", " << y;
            ink += dither.Exists(x, y, 64);
        }
    // A quarter of the level gives about a quarter of ink.
    EXPECT_NEAR(ink / (140.0 * 140.0), 64 / 255.0, 0.03);
    // Level 64 inks only dot cells: the hole cell at (7, 0) stays clear.
    for (int y = 0; y < 7; ++y)
        for (int x = 7; x < 14; ++x) EXPECT_FALSE(dither.Exists(x, y, 64)) << x << ", " << y;
}

TEST(Dither, TheScreenFollowsTheRulingAtTheNextSelection)
{
    CDither dither;
    dither.SetHalftoneInfo(10, 600);
    EXPECT_EQ(dither.Screen().CellWidth(), 7);
    ASSERT_TRUE(dither.SetType(DitherScreen));
    EXPECT_EQ(dither.Screen().CellWidth(), 42);
    // A copy answers alone, the source gone.
    auto* source = new CDither(dither);
    const CDither copy(*source);
    delete source;
    EXPECT_EQ(copy.Screen().CellWidth(), 42);
    EXPECT_TRUE(copy.Exists(21, 21, 100));
    EXPECT_FALSE(copy.Exists(42 + 21, 21, 100));
}

TEST(Dither, TheFixedThresholdInksFrom128)
{
    CDither dither;
    ASSERT_TRUE(dither.SetType(DitherThreshold));
    for (int level = 0; level < 256; ++level)
        for (const int x : {-5, 0, 3, 1000}) ASSERT_EQ(dither.Exists(x, 7, uint8_t(level)), level >= 128) << level;
}

// Kinds 2 .. 4: a dot where the level exceeds 16 times the table entry, with the
// tables written out by hand here.
TEST(Dither, TheFourByFourOrdersInkAboveSixteenTimesTheirEntry)
{
    const std::vector<int> bayer = BayerMatrix(4);
    ASSERT_EQ(bayer, (std::vector<int>{0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5}));
    const struct {
        TDither kind;
        int (*entry)(int x, int y);
    } kinds[] = {
        {DitherBayer4, nullptr},
        {DitherRows4, [](int x, int y) { return 4 * y + x; }},
        {DitherColumns4, [](int x, int y) { return 4 * x + y; }},
    };
    for (const auto& k : kinds) {
        CDither dither;
        ASSERT_TRUE(dither.SetType(k.kind));
        EXPECT_EQ(dither.Size(), 4);
        for (int y = -4; y < 8; ++y)
            for (int x = -4; x < 8; ++x) {
                const int bx = (x + 8) % 4, by = (y + 8) % 4;
                const int entry = k.entry ? k.entry(bx, by) : bayer[size_t(by * 4 + bx)];
                for (int level = 0; level < 256; ++level)
                    ASSERT_EQ(dither.Exists(x, y, uint8_t(level)), level > 16 * entry)
                        << k.kind << " at " << x << ", " << y << " level " << level;
            }
    }
    CDither bayerScreen;
    ASSERT_TRUE(bayerScreen.SetType(DitherBayer4));
    EXPECT_TRUE(bayerScreen.Exists(0, 0, 1));
    EXPECT_FALSE(bayerScreen.Exists(3, 3, 80));
    EXPECT_TRUE(bayerScreen.Exists(3, 3, 81));
    // Row order: level 64 fills the first row of each block, 65 adds one pixel.
    CDither rows;
    ASSERT_TRUE(rows.SetType(DitherRows4));
    for (int level : {64, 65}) {
        int ink = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool want = y % 4 == 0 || (level == 65 && y % 4 == 1 && x % 4 == 0);
                EXPECT_EQ(rows.Exists(x, y, uint8_t(level)), want) << level << " at " << x << ", " << y;
                ink += rows.Exists(x, y, uint8_t(level));
            }
        EXPECT_EQ(ink, level == 64 ? 16 : 20);
    }
}

// A table of the caller's own: n n times the entry, held at 255.
TEST(Dither, AnOwnTableIsReadModuloItsSide)
{
    CDither dither;
    ASSERT_TRUE(dither.SetType(TDither(7)));
    // No table yet: no division by zero, the fixed threshold answers.
    EXPECT_FALSE(dither.Exists(5, -3, 127));
    EXPECT_TRUE(dither.Exists(5, -3, 128));
    EXPECT_EQ(dither.Get(1, 1), 0);
    ASSERT_TRUE(dither.SetSize(3));
    dither.Set(1, 2, 10); // threshold 90
    dither.Set(2, 0, 40); // 360: held at 255, never a dot
    for (const auto& bad : {std::pair<int, int>{3, 0}, {0, 3}, {-1, 1}, {1, -1}}) dither.Set(bad.first, bad.second, 99);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const int want = x == 1 && y == 2 ? 10 : x == 2 && y == 0 ? 40 : 0;
            EXPECT_EQ(dither.Get(x, y), want) << x << ", " << y;
        }
    EXPECT_FALSE(dither.Exists(1 - 3, 2 + 6, 90));
    EXPECT_TRUE(dither.Exists(1 - 3, 2 + 6, 91));
    EXPECT_FALSE(dither.Exists(2, 0, 255));
    EXPECT_TRUE(dither.Exists(0, 0, 1));
    // Resizing keeps each entry at its index (7 is (3, 1) now) and adds zeros.
    ASSERT_TRUE(dither.SetSize(4));
    EXPECT_EQ(dither.Get(3, 1), 10);
    EXPECT_EQ(dither.Get(2, 0), 40);
    EXPECT_EQ(dither.Get(3, 3), 0);
    dither.Clear();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(dither.Get(i % 4, i / 4), 0);
    EXPECT_TRUE(dither.SetSize(-2));
    EXPECT_EQ(dither.Size(), 0);
    EXPECT_TRUE(dither.Exists(0, 0, 200));
}

} // namespace
