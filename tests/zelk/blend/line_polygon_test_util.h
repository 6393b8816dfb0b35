// Reading back the destinations of the line and polygon tests, plain and tiled
// alike, and counting the tiles a drawing created.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

#include <cstdint>

namespace zelk::test {

inline uint64_t Raw(TBpp1 c) { return c.v; }
inline uint64_t Raw(TBpp8 c) { return c.v; }
inline uint64_t Raw(TBpp16 c) { return c.v; }
inline uint64_t Raw(TBpp32 c) { return c.argb; }
inline uint64_t Raw(TBpp64 c) { return c.argb; }

template <class I>
auto PixelAt(const I& img, int x, int y)
{
    return img.PixelGet(x, y);
}
template <class T>
auto PixelAt(const CImageTile<T>& img, int x, int y)
{
    return img.PixelGetAverage(x, y, 0);
}

// A w x h image, every pixel zero (tiled: no tile present).
template <class I>
void MakeEmpty(I& img, int w, int h)
{
    img.Resize(w, h);
    img.Fill(typename I::PixelType{});
}

template <class T>
int PresentTiles(const CImageTile<T>& img)
{
    int n = 0;
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) n += img.Tile(col, row) != nullptr;
    return n;
}

} // namespace zelk::test
