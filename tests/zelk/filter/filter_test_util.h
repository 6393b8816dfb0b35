// Pixel access of the filter and effect tests: one pixel of a tiled image written (its
// tile allocated first) or read (an absent tile's flat colour).
#pragma once

#include "zelk/blend/pixel_sample.h"
#include "zelk/core/image_tile.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace zelk::test {

template <class T>
void Put(CImageTile<T>& img, int x, int y, typename CImageTile<T>::PixelType c)
{
    T* tile = img.TileAlloc(x / IMAGE_TILE_SIZE, y / IMAGE_TILE_SIZE);
    ASSERT_NE(tile, nullptr);
    if constexpr (std::is_same<T, CImage1>::value)
        tile->PixelSet(x % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE, c);
    else
        *tile->PixelAddress(x % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE) = c;
}

template <class T>
typename CImageTile<T>::PixelType At(const CImageTile<T>& img, int x, int y)
{
    return SourcePixel(img, x, y);
}

template <class T>
typename CImageTile<T>::PixelType Get(CImageTile<T>& img, int x, int y)
{
    typename CImageTile<T>::PixelType flat;
    auto* p = img.PixelAddress(x, y, &flat);
    return p ? *p : flat;
}

inline TBpp64 Px64(unsigned a, unsigned r, unsigned g, unsigned b)
{
    TBpp64 p;
    p.a = uint16_t(a);
    p.r = uint16_t(r);
    p.g = uint16_t(g);
    p.b = uint16_t(b);
    return p;
}

} // namespace zelk::test
