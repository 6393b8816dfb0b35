// The document edits the move tool's press and drag go to: lifting the selected part
// into the floating object, and moving the whole layer. They live above the edit
// context, so the canvas installs them; an unset one leaves the document as it is.
#pragma once

#include <functional>

namespace zelk {

struct NMoveEdits {
    // keepCopy: the lifted part leaves a copy behind (Control not held).
    std::function<void(bool keepCopy)> beginMovePart;
    // The layer moves by the drag's image-space delta.
    std::function<void(double dx, double dy)> layerMoveMoving;
};

} // namespace zelk
