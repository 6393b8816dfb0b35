#include "_vazav/document/band_plan.h"

#include <unistd.h>

namespace zelk {

namespace {

// Half the core's second-level cache: the other half streams the layers' tiles.
int64_t StripBudget()
{
    static const int64_t budget = [] {
        const long l2 = sysconf(_SC_LEVEL2_CACHE_SIZE);
        return int64_t(l2 > 0 ? l2 : 512 * 1024) / 2;
    }();
    return budget;
}

} // namespace

int BandStripRows(int64_t rowBytes)
{
    if (rowBytes <= 0) return 1;
    return int(std::clamp<int64_t>(StripBudget() / rowBytes, 1, 1 << 16));
}

} // namespace zelk
