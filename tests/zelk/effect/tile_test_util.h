// Pixel access to tiled images for the effect tests.
#pragma once

#include "zelk/core/image_tile.h"

#include <gtest/gtest.h>

namespace zelk::test {

template <class T>
void Put(CImageTile<T>& img, int x, int y, typename CImageTile<T>::PixelType v)
{
    // The high bits of x and y pick the tile and the low bits the pixel within it. A null tile
    // ends this helper but not the calling test.
    T* tile = img.TileAlloc(x >> CImageTile<T>::TILE_SHIFT, y >> CImageTile<T>::TILE_SHIFT);
    ASSERT_NE(tile, nullptr);
    tile->PixelSetNC(x & CImageTile<T>::TILE_MASK, y & CImageTile<T>::TILE_MASK, v);
}

template <class T>
typename CImageTile<T>::PixelType At(const CImageTile<T>& img, int x, int y)
{
    return img.PixelGetAverage(x, y, 0);
}

} // namespace zelk::test
