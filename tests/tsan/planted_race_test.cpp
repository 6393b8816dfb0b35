// The thread checker's own check: items of one runner job on Qt's pool write one
// counter without a lock. The checker must report it and fail the program; the step
// that runs this expects exactly that, so suppressions that hide our own races fail it.
#include "zelk/core/runner.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelk {
namespace {

int g_unguarded = 0;

void Bump(void* param)
{
    int thread = 0, threads = 0, id = 0;
    GetParallelFuncParam(param, thread, threads, id);
    for (int i = 0; i < 1000; ++i) g_unguarded = g_unguarded + 1;
}

TEST(ThreadCheckerProbe, DISABLED_ItemsOnThePoolWriteOneCounter)
{
    struct NItem {};
    std::vector<NItem> items(64);
    EXPECT_TRUE(NRunEach(&Bump, items, 0, nullptr));
    EXPECT_GT(g_unguarded, 0);
}

} // namespace
} // namespace zelk
