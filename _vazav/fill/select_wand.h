// The magic wand: the area a flood fill reaches from a clicked point, on the
// composited canvas or on the current layer (its pixels or its mask), optionally
// with gap closing, grown or shrunk and anti-aliased, combined with the current
// selection as one undo step.
#pragma once

#include "_vazav/edit/select_op.h"
#include "zelk/core/libzelk_sys.h"

namespace zelk {

class CVazavEditContext;

// (x, y) canvas pixels; the found area r meets the selection mask m as a blit at
// opacity 255: new m = r, add min(255, m + r), subtract max(0, m - r), intersect
// m r / 255 (outside the area's image nothing stays selected); grow -3 .. 3 grows (shrinks when negative) the area;
// progress may cancel until the area is found and grown. Nothing is recorded when
// no area is found, the grow step is cancelled, or another action holds the lock.
void EventSelectWand(CVazavEditContext& event, int x, int y, TSelectOp op, int grow, TProgressCallback progress);

} // namespace zelk
