// Whether a tiled image holds anything: a cell that is allocated or flat with a value
// other than 0. Stops at the first such cell and allocates nothing, so the menus and
// the capability questions may ask it on every key press of a large document.
#pragma once

#include "zelk/core/image_tile.h"

namespace zelk {

template <class T, int N>
bool HasColoredTile(const CImageTile<T, N>& image)
{
    using Pixel = typename CImageTile<T, N>::PixelType;
    for (int row = 0; row < image.TileRows(); ++row)
        for (int col = 0; col < image.TileCols(); ++col)
            if (image.Tile(col, row) || image.TileColor(col, row) != Pixel{}) return true;
    return false;
}

} // namespace zelk
