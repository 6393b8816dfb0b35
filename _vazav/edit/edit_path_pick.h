// The path tool's pick of vector objects by a dragged rectangle (a click is a
// rectangle of size 0): the objects with an anchor point inside it are selected
// (mode 0), added (1) or toggled (2); when that leaves nothing selected, the
// topmost object containing the rectangle's corner, else the object owning the
// anchor nearest to the rectangle's centre. Only the selected flags and the current
// object change; nothing is recorded.
#pragma once

#include "_vazav/edit/edit_context.h"

namespace zelk {

enum TPathPickMode : int { PathPickReplace = 0, PathPickAdd = 1, PathPickToggle = 2 };

// w and h may be negative. False when refused (lock flag set, no vector layer with
// objects, or mode 0 with every object hidden).
bool EventPathRect(CVazavEditContext& event, int x, int y, int w, int h, int mode);

} // namespace zelk
