/*
 * Counts failures in an atomic, so reports arriving from several threads at once are all counted,
 * and prints each to stderr.
 */
#include "_vazav/layer/layer_check.h"

#include <atomic>
#include <cstdio>

namespace zelk {

namespace {
std::atomic<int> g_checkFailures{0};
}

void LayerCheckFailed(const char* function, const char* source, const char* condition)
{
    ++g_checkFailures;
    std::fprintf(stderr, "%s (%s): check failed: %s\n", function, source, condition);
}

int LayerCheckFailures() { return g_checkFailures.load(); }

} // namespace zelk
