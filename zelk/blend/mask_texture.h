// The optional masks of a dab or a polygon fill: an 8-bit mask in document
// coordinates (a brush mask or the selection) and a wrap-around paper texture.
//
// Destination pixel (x, y) reads the mask at (x + maskOffsetX, y + maskOffsetY);
// the texture at (x + textureOffsetX, y + textureOffsetY) modulo its size.
// textureMode: 0 blend, 1 subtract, 2 multiply; textureStrength 0 .. 255
// (255 = full). Null pointers mean "no mask" and "no texture". The round-dab span
// filler uses the texture as a plain multiply at (x, y) modulo its size, without the
// offsets, mode and strength; the per-tile dab kernels take all of them.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

namespace zelk {

template <class MaskImage = CImageTile<CImage8>>
struct CMaskTexture {
    const MaskImage* mask = nullptr;
    int maskOffsetX = 0;
    int maskOffsetY = 0;
    const CImage8* texture = nullptr;
    int textureOffsetX = 0;
    int textureOffsetY = 0;
    int textureMode = 0;
    int textureStrength = 255;
};

} // namespace zelk
