#include "zelk/core/heap_arenas.h"

#include <malloc.h>
#include <sys/resource.h>

namespace zelk {

namespace {

// The GUI thread's arena and one that every other thread shares: the pool's workers
// wait on each other a little in the allocator, and the limit's room goes to the work.
constexpr int kArenasUnderLimit = 2;

} // namespace

bool FitHeapArenasToAddressLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
    return mallopt(M_ARENA_MAX, kArenasUnderLimit) == 1;
}

} // namespace zelk
