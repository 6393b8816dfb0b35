// The context handed to every filter: progress, the selection that limits it and
// the rectangle it works on. Built on the caller's stack for one call; it borrows
// everything and owns nothing.
//
// The mask value governing image pixel (x, y) is mask pixel (x + maskOfsX,
// y + maskOfsY); outside the mask counts as unselected. A null mask filters the
// whole rectangle. rect is in image coordinates and not clamped to the image: the
// filter clamps it itself.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/rect.h"

namespace zelk {

struct CFilterInfo {
    bool (*callback)(CCallbackInfo) = nullptr;
    CImageTile<CImage8>* mask = nullptr;
    int maskOfsX = 0;
    int maskOfsY = 0;
    NRECT rect{0, 0, 0, 0};
};

} // namespace zelk
