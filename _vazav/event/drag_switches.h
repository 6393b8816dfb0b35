// The two drag switches of the fill and select option bars: the first is "Select From
// Center", the second "Constrain Proportions". The commit, its rubber band and its
// caption all read them here, so they agree on which is which.
#pragma once

#include "_vazav/document/brush_control.h"
#include "_vazav/document/tool.h"

namespace zelk {

struct NDragSwitches {
    bool aspect = false;
    bool centre = false;
};

// The switches of the current fill or select tool; both off for other tools.
inline NDragSwitches DragSwitches(const CVazavTool& tool, const CVazavControl& control)
{
    if (tool.IsFill()) return {control.shapeFill.dragOption2, control.shapeFill.dragOption1};
    if (tool.IsSelect()) return {control.selection.dragOption2, control.selection.dragOption1};
    return {};
}

} // namespace zelk
