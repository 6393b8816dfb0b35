// The image of a layer or layer mask placed on a canvas-sized image, pixel by pixel
// at its offset, so that a region found on the copy lies where the canvas shows it.
// One routine for every fill that works in canvas coordinates on a layer's pixels.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

namespace zelk {

class CVazavLayer;

// dst (already sized) cleared, then src drawn into it with its pixel (0, 0) at
// (ofsX, ofsY); what falls outside dst is dropped. Whole-tile offsets copy tiles,
// any other offset copies pixels. False when a tile cannot be allocated (dst is
// then incomplete and must not be used).
template <class T>
bool CopyAtOffset(const CImageTile<T>& src, int ofsX, int ofsY, CImageTile<T>& dst);

// The layer's materials (their image in canvas coordinates) blended over a 32-bit
// image with NormalDA, their pixel (0, 0) at (dx, dy): the materials then bound a
// region found on the image.
void BlendMaterials(CImageTile<CImage32>& image, CVazavLayer& layer, int dx, int dy);

} // namespace zelk
