// The shared random threshold table: filled from the shared generator, repeating
// every 512 pixels, and built exactly once when many threads read it first at once.
#include "zelk/blend/dither_table.h"

#include "zelk/core/random.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace zelk;

namespace {

TEST(DitherTable, UpdateTakesTheLowBytesOfTheGeneratorRowByRow)
{
    NRandSeed(4711);
    CDitherTable::Update();
    NRandSeed(4711);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) ASSERT_EQ(CDitherTable::Get(x, y), NRand() & 0xFF) << x << ", " << y;
}

TEST(DitherTable, RepeatsEvery512PixelsBothWays)
{
    CDitherTable::Update();
    EXPECT_EQ(CDitherTable::Get(512, -1), CDitherTable::Get(0, 511));
    for (const int x : {0, 7, 300, 511})
        for (const int y : {0, 99, 511}) {
            const int v = CDitherTable::Get(x, y);
            EXPECT_EQ(CDitherTable::Get(x + 512, y), v);
            EXPECT_EQ(CDitherTable::Get(x - 1024, y + 1536), v);
            EXPECT_EQ(CDitherTable::Get(x + 512 * 4000, y - 512 * 3000), v);
        }
}

// Readers racing for the first build all see one table, the one a single build from
// the seeded generator makes.
TEST(DitherTable, FirstUseFromManyThreadsBuildsOnce)
{
    NRandSeed(99);
    std::vector<int> expected(512 * 512);
    for (int& v : expected) v = NRand() & 0xFF;
    NRandSeed(99);
    g_ditherTableFirst.store(true);
    constexpr int kThreads = 8;
    std::vector<std::vector<int>> seen(kThreads, std::vector<int>(512 * 512));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&seen, t] {
            for (int i = 0; i < 512 * 512; ++i) seen[t][i] = CDitherTable::Get(i % 512, i / 512);
        });
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(seen[t], expected) << "thread " << t;
}

} // namespace
