// Small readers shared by the pictures drawn from mip levels and the filter
// preview: one way from a level number to an image, and whether a selection
// mask selects anything at all.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

namespace zelk {

// Level 0 is the image itself, 1 ... 10 the pyramid's levels; null below 0 or
// where the pyramid has no such level.
template <class I, class M>
I* MipmapAtLevel(I& image, M& mipmap, int level)
{
    if (level < 0) return nullptr;
    return level == 0 ? &image : mipmap.Level(level);
}

// Some tile of the mask holds pixels or is flat at a selected value.
inline bool MaskSelectsAny(const CImageTile<CImage8>& mask)
{
    for (int row = 0; row < mask.TileRows(); ++row)
        for (int col = 0; col < mask.TileCols(); ++col)
            if (mask.Tile(col, row) || mask.TileColor(col, row).v != 0) return true;
    return false;
}

} // namespace zelk
