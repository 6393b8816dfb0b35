// A generator scope gives the calling thread a sequence of its own: it replays
// from its seed, nests, and leaves the shared sequence (and other threads) alone.
#include "zelk/core/random.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace zelk {
namespace {

std::vector<int> Draw(int n)
{
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(NRand());
    return out;
}

std::vector<int> Expected(uint64_t seed, int n)
{
    CRandom r(seed);
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(r.Next());
    return out;
}

TEST(RandomScope, ReplaysItsSeedAndLeavesTheSharedSequence)
{
    NRandSeed(100);
    EXPECT_FALSE(CRandomScope::Active());
    {
        const CRandomScope outer{7};
        EXPECT_TRUE(CRandomScope::Active());
        EXPECT_EQ(Draw(3), Expected(7, 3));
        {
            const CRandomScope inner{9};
            EXPECT_EQ(Draw(2), Expected(9, 2));
            // Reseeding inside a scope reseeds the scope only.
            NRandSeed(11);
            EXPECT_EQ(Draw(2), Expected(11, 2));
        }
        // The outer scope goes on where it stopped.
        EXPECT_EQ(Draw(1), std::vector<int>{Expected(7, 4)[3]});
    }
    EXPECT_FALSE(CRandomScope::Active());
    EXPECT_EQ(Draw(3), Expected(100, 3));
}

TEST(RandomScope, OtherThreadsKeepTheSharedState)
{
    NRandSeed(5);
    std::vector<int> scoped;
    std::thread t([&] {
        const CRandomScope scope{5};
        NRandSeed(77);
        scoped = Draw(1000);
    });
    const std::vector<int> shared = Draw(1000);
    t.join();
    EXPECT_EQ(shared, Expected(5, 1000));
    EXPECT_EQ(scoped, Expected(77, 1000));
}


// Parallel work reproduces a serial run of draws: each draw by its index, and the
// sequence moved on afterwards as far as the draws would have moved it.
TEST(RandomGenerator, DrawsByIndexMatchTheSerialSequenceAndSkipMovesOn)
{
    const unsigned long seeds[] = {0ul, 1ul, 0xFFFFFFFFul, 123456789ul};
    for (unsigned long seed : seeds) {
        NRandSeed(seed);
        std::vector<int> serial;
        for (int i = 0; i < 50; ++i) serial.push_back(NRand());
        for (int i = 0; i < 50; ++i) EXPECT_EQ(NRandAt(seed, uint64_t(i) + 1), serial[size_t(i)]) << seed;
        NRandSeed(seed);
        NRandSkip(37);
        EXPECT_EQ(NRand(), serial[37]);
        {
            CRandomScope scope(seed);
            NRandSkip(10);
            EXPECT_EQ(NRand(), serial[10]);
        }
        EXPECT_EQ(NRand(), serial[38]) << "a scope's skip leaves the shared sequence alone";
    }
}

} // namespace
} // namespace zelk
