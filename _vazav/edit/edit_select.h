// The selection commands that change the current selection as a whole: select all,
// deselect, invert, grow, shrink, blur, turn into its bounding rectangle and move.
//
// Each one closes a pending liquify edit, records one undo step of the whole mask
// (kind 7, with the selection's kind from before) and ends with the selection's
// after-edit step. Every command refuses at once, recording nothing, while the edit
// context's lock flag is set; grow, shrink and blur hold it for their run, since
// their progress callback may let the event loop start another command. A grow,
// shrink or blur stopped through its callback keeps its step and leaves the mask as
// it was (kind 3).
//
// Kinds left behind (CVazavSelect::TType): all 2, deselect 0, to rectangle 1, the
// others 3.
#pragma once

#include "zelk/core/libzelk_sys.h"

namespace zelk {

class CVazavEditContext;

// The mask's tiles all absent with flat value 255.
void EventSelectAll(CVazavEditContext& event);
void EventSelectDeselect(CVazavEditContext& event);
// Every value v becomes 255 - v; absent tiles stay absent.
void EventSelectInverse(CVazavEditContext& event);
// Every value becomes the largest (grow) or smallest (shrink) within radius pixels,
// by a disc when round, else a square; outside the canvas counts as 0.
void EventSelectExtend(CVazavEditContext& event, int radius, bool round, TProgressCallback progress);
void EventSelectShrink(CVazavEditContext& event, int radius, bool round, TProgressCallback progress);
// The mask blurred by the Gaussian (or, beyond radius 8, the box blur) of radius.
void EventSelectGauss(CVazavEditContext& event, int radius, TProgressCallback progress);
// The smallest rectangle holding every non-zero value, fully selected.
void EventSelectRectize(CVazavEditContext& event);
// The mask moved by whole pixels; what leaves the canvas is lost.
void EventSelectMove(CVazavEditContext& event, int dx, int dy);

namespace edit_detail {
// Deselect for a caller that already holds the lock flag (the shape selections).
void SelectDeselectHeld(CVazavEditContext& event);
} // namespace edit_detail

} // namespace zelk
