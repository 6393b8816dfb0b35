// Sparse dots in a tiled image: the seed writers' way of giving every layer kind some
// content without filling whole tiles.
#pragma once

#include "zelk/core/image_tile.h"

namespace zelk::fuzz {

template <class T, class P>
void Dots(CImageTile<T>& img, P colour)
{
    for (int y = 1; y < img.Height(); y += 5)
        for (int x = 2; x < img.Width(); x += 7) {
            T* tile = img.TileAlloc(x / IMAGE_TILE_SIZE, y / IMAGE_TILE_SIZE);
            if (tile) tile->PixelSetNC(x % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE, colour);
        }
}

} // namespace zelk::fuzz
