// The selection over one row of a layer tile, fetched a mask tile at a time so that
// the pixel loops read a plain array instead of looking up a tile per pixel.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zelk {

// out[i] = the mask at (mx + i, my) for i < IMAGE_TILE_SIZE: an absent mask tile
// gives its flat value, and a position outside the mask gives 0, which selects
// nothing. False when the whole row lies outside the mask.
inline bool MaskTileRow(const CImageTile<CImage8>& mask, int64_t mx, int64_t my, uint8_t* out)
{
    constexpr int N = IMAGE_TILE_SIZE;
    if (my < 0 || my >= mask.Height() || mx + N <= 0 || mx >= mask.Width()) {
        std::memset(out, 0, N);
        return false;
    }
    const int row = int(my / N), y = int(my % N);
    int i = 0;
    while (i < N) {
        const int64_t px = mx + i;
        if (px < 0) {
            const int n = int(-px);
            std::memset(out + i, 0, size_t(n));
            i += n;
            continue;
        }
        if (px >= mask.Width()) {
            std::memset(out + i, 0, size_t(N - i));
            break;
        }
        const int col = int(px / N), x = int(px % N);
        const int n = std::min(N - x, std::min(N - i, int(mask.Width() - px)));
        if (const CImage8* t = mask.Tile(col, row))
            std::memcpy(out + i, t->PixelAddress(x, y), size_t(n));
        else
            std::memset(out + i, mask.TileColor(col, row).v, size_t(n));
        i += n;
    }
    return true;
}

} // namespace zelk
