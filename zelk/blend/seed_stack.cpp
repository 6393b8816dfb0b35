/*
 * Appends to the caller's lists, where growth may invalidate references but not indices.
 */
#include "zelk/blend/seed_stack.h"

namespace zelk {

void BucketPushSeed(std::vector<NPOS>& seeds, int x, int y) { seeds.emplace_back(x, y); }

void BucketPushSeedLeak(std::vector<NPOS>& seeds, int x, int y, std::vector<bool>& flags,
                        bool flag)
{
    // Seed and flag pair up only if both lists arrive equally long.
    seeds.emplace_back(x, y);
    flags.push_back(flag);
}

} // namespace zelk
