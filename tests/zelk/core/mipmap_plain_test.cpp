/*
 * Checks a mipmap held in plain images, where level 0 is the source itself and ten reduced levels
 * follow, each half the one above, rounded up. SetSource comes before Update, which sizes the
 * levels as well as filling them. The second test uses averages small enough to work out by hand.
 */
#include "zelk/core/mipmap_plain.h"

#include <gtest/gtest.h>

using namespace zelk;

TEST(MipmapPlain, LevelSizesRoundUpAndStopAtOne)
{
    CImage8 src(300, 5);
    CMipmap<CImage8> m;
    m.SetSource(&src);
    ASSERT_TRUE(m.Update());
    EXPECT_EQ(m.Level(0), &src);
    // 300 x 5 halves to 150 x 2.5, so the height becomes 3; a side of 1 rounds up to 1 again and
    // stays there.
    const int w[] = {150, 75, 38, 19, 10, 5, 3, 2, 1, 1};
    const int h[] = {3, 2, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int k = 1; k <= 10; ++k) {
        ASSERT_NE(m.Level(k), nullptr);
        EXPECT_EQ(m.Level(k)->Width(), w[k - 1]) << k;
        EXPECT_EQ(m.Level(k)->Height(), h[k - 1]) << k;
    }
    EXPECT_EQ(m.Level(11), nullptr);
    EXPECT_EQ(m.Level(-1), nullptr);

    CImage32 one(1, 1);
    one.PixelSet(0, 0, MakeBpp32(0xC8112233u));
    CMipmap<CImage32> m1;
    m1.SetSource(&one);
    ASSERT_TRUE(m1.Update());
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(m1.Level(k)->Width(), 1);
    // A lone pixel counts as one of four: its alpha quartered, colour kept.
    EXPECT_EQ(m1.Level(1)->PixelGet(0, 0).argb, 0x32112233u);
    EXPECT_EQ(m1.Level(2)->PixelGet(0, 0).argb, 0x0C112233u);
}

TEST(MipmapPlain, BlocksAverageWithTheEdgeRepeated)
{
    // 3 x 1: block (0,1) averages 40 and 80; the last column repeats 200.
    CImage8 src(3, 1);
    src.PixelSet(0, 0, TBpp8{40});
    src.PixelSet(1, 0, TBpp8{80});
    src.PixelSet(2, 0, TBpp8{200});
    CMipmap<CImage8> m;
    m.SetSource(&src);
    ASSERT_TRUE(m.Update());
    EXPECT_EQ(m.Level(1)->PixelGet(0, 0).v, 60);
    EXPECT_EQ(m.Level(1)->PixelGet(1, 0).v, 200);
    EXPECT_EQ(m.Level(2)->PixelGet(0, 0).v, 130);
}
