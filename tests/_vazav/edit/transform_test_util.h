// Tiled images of every depth for the transform commit's tests: a pattern that
// names each source pixel, pixel reads and comparisons.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/pixel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

namespace zelk::test {

inline uint32_t TransformHash(int seed, int x, int y)
{
    return uint32_t(seed * 977 + x * 2654435761u + y * 40503u) * 2246822519u;
}

// Opaque colours, grey values from 1 up (0 only where nothing was drawn), bits of
// both values.
template <class P>
P Opaque(int seed, int x, int y)
{
    const uint32_t h = TransformHash(seed, x, y);
    P p{};
    if constexpr (std::is_same<P, TBpp64>::value) {
        p.a = 65535;
        p.r = uint16_t(h);
        p.g = uint16_t(h >> 9);
        p.b = uint16_t(h >> 16 | 1);
    }
    else if constexpr (std::is_same<P, TBpp32>::value) p.argb = h | 0xff000000u;
    else if constexpr (std::is_same<P, TBpp16>::value) p.v = uint16_t((h >> 7) | 1);
    else if constexpr (std::is_same<P, TBpp1>::value) p.v = uint8_t((h >> 9) & 1);
    else p.v = uint8_t((h >> 9) | 1);
    return p;
}

template <class T>
void PaintOpaque(CImageTile<T>& img, int w, int h, int seed)
{
    ASSERT_TRUE(img.Resize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            T* tile = img.TileAlloc(x / IMAGE_TILE_SIZE, y / IMAGE_TILE_SIZE);
            ASSERT_NE(tile, nullptr);
            tile->PixelSetNC(x % IMAGE_TILE_SIZE, y % IMAGE_TILE_SIZE,
                             Opaque<typename CImageTile<T>::PixelType>(seed, x, y));
        }
}

template <class T>
typename CImageTile<T>::PixelType At(const CImageTile<T>& img, int x, int y)
{
    return img.PixelGetAverage(x, y, 0);
}

template <class P>
uint64_t Raw(P p)
{
    if constexpr (sizeof(P) >= 4) return uint64_t(p.argb);
    else return uint64_t(p.v);
}

// Pixels where two images of one size differ, and the first of them.
template <class T>
int CountDiff(const CImageTile<T>& a, const CImageTile<T>& b, std::string* first = nullptr)
{
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (Raw(At(a, x, y)) != Raw(At(b, x, y)) && n++ == 0 && first)
                *first = std::to_string(x) + "," + std::to_string(y);
    return n;
}

} // namespace zelk::test
