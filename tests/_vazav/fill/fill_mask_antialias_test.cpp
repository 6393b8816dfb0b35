// The fill-mask anti-aliasing: the ramps of each run shape against their formula's
// values worked by hand, the union where both passes meet, and that no coverage
// ever drops.
#include "_vazav/fill/bucket_fill.h"
#include "_vazav/fill/filter_aa.h"
#include "tests/_vazav/document/document_test_util.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace zelk {
namespace {

using TMask8 = CImageTile<CImage8>;

void Fill(TMask8& m, const NRECT& r)
{
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) test::Poke(m, x, y, TBpp8{255});
}

int At(const TMask8& m, int x, int y) { return TilePixel(m, x, y).v; }

TEST(FilterAA, RectangleGetsPeaksOnEverySide)
{
    TMask8 m;
    ASSERT_TRUE(m.Resize(40, 40));
    Fill(m, NRECT(10, 10, 6, 4));
    const NRECT all(0, 0, 40, 40);
    ASSERT_TRUE(FilterAA(&m, &all));
    // Peak of 6: f(k) = 255 (k + 1) / 8 = 31, 63, 95; 2 f then 255 - 2 f.
    const int row[6] = {62, 126, 190, 193, 129, 65};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(At(m, 10 + i, 9), row[i]) << i;
        EXPECT_EQ(At(m, 10 + i, 14), row[i]) << i;
    }
    // Peak of 4 down the sides: f = 255 (k + 1) / 6 = 42, 85.
    const int col[4] = {84, 170, 171, 85};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(At(m, 9, 10 + i), col[i]) << i;
        EXPECT_EQ(At(m, 16, 10 + i), col[i]) << i;
    }
    for (const auto& corner : {NPOS(9, 9), NPOS(16, 9), NPOS(9, 14), NPOS(16, 14)})
        EXPECT_EQ(At(m, corner.x, corner.y), 0);
    for (int y = 10; y < 14; ++y)
        for (int x = 10; x < 16; ++x) EXPECT_EQ(At(m, x, y), 255);
}

TEST(FilterAA, HorizontalRampShapes)
{
    // Rows 10 (the run) and 11 (the filled row it lies along); the run x = 10 .. 13.
    struct Case {
        const char* name;
        NRECT filled[2];
        int expect[4];
    };
    const Case cases[] = {
        // Rising: starts at a rising step, ends at a filled pixel of the run's row.
        {"rising", {NRECT(10, 11, 11, 1), NRECT(14, 10, 7, 1)}, {42, 85, 127, 170}},
        // Falling: continues a step filled in both rows, ends where both are empty.
        {"falling", {NRECT(5, 11, 9, 1), NRECT(5, 10, 5, 1)}, {213, 170, 128, 85}},
        // Peak: a filled stretch of 4 under an empty row.
        {"peak", {NRECT(10, 11, 4, 1), NRECT(10, 11, 4, 1)}, {84, 170, 171, 85}},
    };
    for (const Case& c : cases) {
        TMask8 m, ramp;
        ASSERT_TRUE(m.Resize(40, 40));
        ASSERT_TRUE(ramp.Resize(40, 40));
        Fill(m, c.filled[0]);
        Fill(m, c.filled[1]);
        const NRECT row(0, 10, 40, 1);
        CFilterAA<TMask8>::FilterAA_X(&row, m, ramp);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(At(ramp, 10 + i, 10), c.expect[i]) << c.name << " " << i;
        EXPECT_EQ(At(ramp, 9, 10), 0) << c.name;
    }
}

TEST(FilterAA, StaircaseCombinesBothPasses)
{
    // x < y filled: every pixel (y, y) gets 170 across and 85 down, together
    // (85 x 255 + 170 x 170) / 255 = 198.
    TMask8 m;
    ASSERT_TRUE(m.Resize(20, 20));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < y; ++x) test::Poke(m, x, y, TBpp8{255});
    const NRECT all(0, 0, 20, 20);
    FilterAA(&m, &all);
    for (int y = 1; y < 18; ++y) EXPECT_EQ(At(m, y, y), 198) << y;
    for (int y = 1; y < 18; ++y) EXPECT_EQ(At(m, y + 2, y), 0) << y;
}

TEST(FilterAA, NeverLowersAndKeepsFull)
{
    std::mt19937 rng(11);
    TMask8 m;
    ASSERT_TRUE(m.Resize(300, 200));
    std::vector<int> before(300 * 200);
    for (int i = 0; i < 60; ++i)
        Fill(m, NRECT(int(rng() % 290), int(rng() % 190), 1 + int(rng() % 40), 1 + int(rng() % 20)));
    Fill(m, NRECT(128, 0, 128, 128)); // one whole tile
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) before[size_t(y * 300 + x)] = At(m, x, y);
    const NRECT r = m.ColoredRect();
    FilterAA(&m, &r);
    int raised = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            const int b = before[size_t(y * 300 + x)], a = At(m, x, y);
            ASSERT_GE(a, b) << x << "," << y;
            if (b == 255) {
                ASSERT_EQ(a, 255);
            }
            raised += a > b;
        }
    EXPECT_GT(raised, 100);
}

TEST(FilterAA, EmptyAndSolidMasksStayAsTheyAre)
{
    TMask8 empty;
    ASSERT_TRUE(empty.Resize(200, 150));
    const NRECT none = empty.ColoredRect();
    EXPECT_TRUE(FilterAA(&empty, &none));
    EXPECT_TRUE(empty.ColoredRect().width <= 0);
    TMask8 solid;
    ASSERT_TRUE(solid.Resize(256, 256));
    solid.Fill(TBpp8{255});
    const NRECT all(0, 0, 256, 256);
    EXPECT_TRUE(FilterAA(&solid, &all));
    EXPECT_EQ(solid.AllocatedTiles(), 0);
    EXPECT_EQ(At(solid, 100, 100), 255);
}

} // namespace
} // namespace zelk
