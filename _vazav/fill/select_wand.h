// The magic wand: the area a flood fill reaches from a clicked point, on the
// composited canvas or on the current layer (its pixels or its mask), optionally
// with gap closing, grown or shrunk and anti-aliased, combined with the current
// selection as one undo step.
#pragma once

#include "zelk/core/libzelk_sys.h"

namespace zelk {

class CVazavEditContext;

// How the found area r meets the selection mask m (opacity 255): 0 new (m = r),
// 1 add (min(255, m + r)), 2 subtract (max(0, m - r)), 3 intersect (m r / 255;
// outside the area's image nothing stays selected).
enum TWandOp : int { WandNew = 0, WandAdd = 1, WandSub = 2, WandAnd = 3 };

// (x, y) canvas pixels; grow -3 .. 3 grows (shrinks when negative) the area;
// progress may cancel until the area is found and grown. Nothing is recorded when
// no area is found, the grow step is cancelled, or another action holds the lock.
void EventSelectWand(CVazavEditContext& event, int x, int y, int op, int grow, TProgressCallback progress);

} // namespace zelk
