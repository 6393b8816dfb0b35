// The texture fill: the current layer, or the selected part of it, covered with up
// to three textures (32, 8 and 1 bit, applied in that order) by the texture-fill
// service, as one undo step "Fill (Texture)". The layer's own image of its depth is
// drawn, never its mask; 64- and 16-bit layers and layers without pixels are left
// alone. Without a selection the whole canvas, moved into layer coordinates, is
// recorded and drawn without a mask. Refused while the lock flag is held, without a
// current layer and on a hidden or locked one.
#pragma once

#include "zelk/core/image_tile.h"
#include "zelk/effect/texture_fill.h"

namespace zelk {

class CVazavEditContext;

void EventFillTexture(CVazavEditContext& event, CImageTile<CImage32>* texture32, CImageTile<CImage8>* texture8,
                      CImageTile<CImage1>* texture1, CFilterTextureInfo& info);

} // namespace zelk
