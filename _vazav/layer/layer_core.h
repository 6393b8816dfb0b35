// What a layer reads of its document, answered for a layer that has none too.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

namespace zelk {

class CVazavLayerHost;

// The document resolution in dots per inch; 600 without a core.
int LayerCoreDpi(const CVazavLayerHost* core);
// The document's canvas-sized 32-bit working image; null without a core.
CImageTile<CImage32>* LayerCoreImage32(CVazavLayerHost* core);

} // namespace zelk
