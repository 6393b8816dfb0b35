// What a layer reads of its document core. The core's class belongs to the document
// engine; the layer reaches it only through these two calls.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

namespace zelk {

class CVazavCore;

// The document resolution in dots per inch; 600 without a core.
int LayerCoreDpi(const CVazavCore* core);
// The document's canvas-sized 32-bit working image; null without a core.
CImageTile<CImage32>* LayerCoreImage32(CVazavCore* core);

} // namespace zelk
