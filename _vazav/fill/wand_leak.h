// The gap-closing region source of the magic wand: the density image built the
// wand's way (the whole canvas rendered, the selection optionally as walls; or a
// layer in its own coordinates), then the gap-closing fill of the bucket.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

namespace zelk {

class CVazavEditContext;
class CVazavEngine;
class CVazavLayer;

class CVazavWandLeak {
public:
    // Canvas reference, (x, y) canvas pixels, mask canvas-sized. With
    // selectionAsWall every selected pixel stops the region.
    static bool GetCanvas(CVazavEditContext& event, int x, int y, CImageTile<CImage8>& mask,
                          bool selectionAsWall);
    // Layer reference: (x, y) and mask in the coordinates of the layer's edited
    // image (its pixels or its mask), mask sized like it.
    static bool GetLayer(CVazavEditContext& event, int x, int y, CVazavLayer* layer, const NRECT* limit,
                         CImageTile<CImage8>& mask);
    static bool GetCanvasDensity(CVazavEngine* engine, CImageTile<CImage8>& density, int x, int y,
                                 int tolerance, bool selectionAsWall);
    static bool GetLayerDensity(CVazavLayer* layer, CImageTile<CImage8>& density, int x, int y,
                                int tolerance);
};

} // namespace zelk
