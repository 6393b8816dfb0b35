// The bucket fill: the region around a canvas point, found on the composited canvas
// or on the current layer (its mask while that is edited), painted with the fill
// colour as one undo step "Fill (Bucket)" or "Fill Mask (Bucket)".
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"

namespace zelk {

class CVazavEditContext;
class CVazavLayer;

class CVazavBucket {
public:
    // The last stage of every bucket fill: the mask (canvas-sized, 255 inside the
    // region) grown or shrunk by the "Expand" setting, anti-aliased when that is on,
    // and painted with colour (0 erases) into the current layer or its mask through
    // the masked fills, which limit it by the selection and record the undo step.
    // The mask is changed in place. False, and nothing painted or recorded, when the
    // grow or shrink pass could not run or the layer has no fill.
    static bool FillLayer(CVazavEditContext& event, CImageTile<CImage8>& mask, TBpp32 colour,
                          CVazavLayer* layer);
};

// The mask OR-ed into the press mask over the mask's coloured rectangle; nothing
// for a null press mask or a press mask of another size.
void OrIntoPressMask(const CImageTile<CImage8>& mask, CImageTile<CImage8>* pressMask);

// The bucket action at canvas point (x, y) with colour (0 erases). Refused silently
// (no progress, no undo step) for a hidden, locked or non-raster current layer, a
// click on black with the skip-black check on, and a point the selection leaves out.
void EventFillBucket(CVazavEditContext& event, int x, int y, TBpp32 colour, CImageTile<CImage8>* pressMask);

} // namespace zelk
