// Unsharp mask: every colour channel is pushed away from its Gaussian blur by a
// percentage, c' = c + (c - blurred) x amount / 100 (truncating toward zero, then
// clamped to the channel's range); no threshold. Alpha never changes.
//
// The blur runs on a copy of the layer through the context's selection, so outside
// the selection the blurred copy equals the layer and nothing changes; the apply
// step itself never reads the mask. Colour layers apply per tile on the worker pool
// (pixel tiles and flat tiles of a colour other than 0); 8-bit layers apply their
// pixel tiles on the calling thread. A pixel of a border tile beyond the layer is
// sharpened against 0.
//
// The new tiles replace the layer's only after the last batch: a cancel from the
// callback returns false with the layer exactly as before, as does a failed
// allocation or a radius <= 0 or not finite.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

namespace zelk {

struct CFilterInfo;

bool FilterUnsharpMask(CFilterInfo* info, CImageTile<CImage64>& layer, double radius, int amount);
bool FilterUnsharpMask(CFilterInfo* info, CImageTile<CImage32>& layer, double radius, int amount);
bool FilterUnsharpMask(CFilterInfo* info, CImageTile<CImage8>& layer, double radius, int amount);

} // namespace zelk
