// The seed list of the scan-line fills (bucket, lasso, gap closing): the points a
// fill still has to spread from. Seeds are only appended; a fill reads the list
// from its first entry on while it appends further seeds behind.
//
// Points are stored as given, outside the image or twice alike: the fill that
// reads a seed decides what to do with it.
#pragma once

#include "zelk/core/npos.h"

#include <vector>

namespace zelk {

void BucketPushSeed(std::vector<NPOS>& seeds, int x, int y);
// The same with a flag kept index for index in a list beside the seeds.
void BucketPushSeedLeak(std::vector<NPOS>& seeds, int x, int y, std::vector<bool>& flags,
                        bool flag);

} // namespace zelk
