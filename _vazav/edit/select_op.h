// How a new shape or area combines with the current selection. The edit context
// chooses it from the modifier keys and the selection tools' default operation.
#pragma once

namespace zelk {

enum TSelectOp : int {
    SelectOpNew = 0,       // the selection is replaced
    SelectOpAdd = 1,       // m becomes s + m (255 - s) / 255
    SelectOpSubtract = 2,  // m becomes m - s, not below 0
    SelectOpIntersect = 3, // m becomes m s / 255
};

} // namespace zelk
