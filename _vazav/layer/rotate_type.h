// The whole-canvas turns and flips, as layers, pen strokes and vector objects follow them.
#pragma once

namespace zelk {

enum TRotateType : int {
    RotateRight = 0,
    RotateLeft = 1,
    RotateMirror = 2,
    RotateUpsideDown = 3,
    Rotate180 = 4,
};

} // namespace zelk
