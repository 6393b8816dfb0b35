#include "zelk/core/heap_arenas.h"

#include "tests/zelk/codec/bounded_child.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using zelk::test::kChildAddressLimitWorks;
using zelk::test::kChildMiB;
using zelk::test::RunBoundedChild;

constexpr int kThreads = 16;
constexpr int kBlocksEach = 256;
constexpr size_t kBlockBytes = size_t(64) << 10; // below the allocator's mmap threshold

// Many threads hold small blocks at the same time (as the pool's workers do in a big
// command) and let them all go; then the one thread left asks for a large block.
int LargeBlockAfterBusyThreads(uint64_t largeBytes)
{
    std::mutex lock;
    std::condition_variable allHold;
    int holding = 0, wanted = kThreads;
    bool started = true;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads && started; ++t) {
        try {
            threads.emplace_back([&] {
                void* blocks[kBlocksEach]; // a refused block is a null, freed as one
                for (void*& b : blocks) b = std::malloc(kBlockBytes);
                std::unique_lock<std::mutex> g(lock);
                ++holding;
                allHold.notify_all();
                allHold.wait(g, [&] { return holding >= wanted; });
                g.unlock();
                for (void* b : blocks) std::free(b);
            });
        } catch (const std::system_error&) {
            // No room left for a thread's stack: the arenas took it.
            std::lock_guard<std::mutex> g(lock);
            started = false;
            wanted = int(threads.size());
            allHold.notify_all();
        }
    }
    for (std::thread& t : threads) t.join();
    if (!started) return 0;
    void* large = std::malloc(largeBytes);
    const bool got = large != nullptr;
    std::free(large);
    return got ? 1 : 0;
}

TEST(HeapArenas, BusyThreadsLeaveTheAddressSpaceTheyFreedToALargeBlockUnderALimit)
{
    if (!kChildAddressLimitWorks) GTEST_SKIP() << "the address space cannot be limited in this build";
    // 16 threads hold 16 MiB each, 256 MiB in all, and free it: with an arena each they
    // would keep 1 GiB reserved, more than the whole room.
    const auto outcome = RunBoundedChild(
        [] {
            if (!zelk::FitHeapArenasToAddressLimit()) return 2;
            return LargeBlockAfterBusyThreads(320 * kChildMiB);
        },
        640 * kChildMiB);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.answer, 1) << (outcome.answer == 2 ? "no cap was set under the limit"
                                                         : "the large block, or a thread, was refused");
}

} // namespace
