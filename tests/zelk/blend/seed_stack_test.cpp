/*
 * Checks that the seed pushes of a fill append to the caller's vectors in call order, with a flag
 * vector kept in step where one is passed.
 */
#include "zelk/blend/seed_stack.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zelk;

TEST(BucketSeeds, AppendInOrderUncheckedAndTwiceAlike)
{
    std::vector<NPOS> seeds;
    BucketPushSeed(seeds, 3, 4);
    ASSERT_EQ(seeds.size(), 1u);
    EXPECT_EQ(seeds[0], NPOS(3, 4));
    BucketPushSeed(seeds, 3, 4);
    // No image size is passed, so coordinates outside any image go in as given.
    BucketPushSeed(seeds, -7, 100000);
    const std::vector<NPOS> want = {{3, 4}, {3, 4}, {-7, 100000}};
    EXPECT_EQ(seeds, want);
}

TEST(BucketSeeds, ReadFromTheFrontWhileAppending)
{
    // A fill spreads from each seed in turn and adds its neighbours behind.
    std::vector<NPOS> seeds;
    BucketPushSeed(seeds, 0, 0);
    std::vector<NPOS> visited;
    for (size_t i = 0; i < seeds.size(); ++i) {
        // A copy, because the push below may reallocate the vector and leave a reference dangling.
        const NPOS p = seeds[i];
        visited.push_back(p);
        if (p.x < 3) BucketPushSeed(seeds, p.x + 1, p.y);
    }
    const std::vector<NPOS> want = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    EXPECT_EQ(visited, want);
}

TEST(BucketSeeds, LeakFlagsStayIndexForIndex)
{
    std::vector<NPOS> seeds;
    std::vector<bool> flags;
    BucketPushSeedLeak(seeds, 1, 2, flags, true);
    // Differing flags make a swapped order show.
    BucketPushSeedLeak(seeds, 5, 6, flags, false);
    ASSERT_EQ(seeds.size(), flags.size());
    EXPECT_EQ(seeds[1], NPOS(5, 6));
    EXPECT_TRUE(flags[0]);
    EXPECT_FALSE(flags[1]);
}
