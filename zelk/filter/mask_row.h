// The selection over one row of a layer tile, fetched a mask tile at a time so that
// the pixel loops read a plain array instead of looking up a tile per pixel; and
// the weighted write of a filter's result under a mask value.
#pragma once

#include "zelk/blend/blend_formulas.h"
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

// The result n over the pixel o at mask weight m (1..255): colour pixels through
// the weighted pixel set, which also weighs by the pixel's alpha; single channels
// as (n m + o (full - m)) / full, divided exactly so that full stays full.
inline void MaskWeighted(TBpp64& o, TBpp64 n, uint32_t m) { PixelSet(&o, &n, uint16_t(m * 257)); }
inline void MaskWeighted(TBpp32& o, TBpp32 n, uint32_t m) { PixelSet(&o, &n, uint8_t(m)); }
inline void MaskWeighted(TBpp16& o, TBpp16 n, uint32_t m)
{
    const uint64_t op = m * 257;
    o.v = op == 65535 ? n.v : uint16_t((op * n.v + (65535 - op) * o.v) / 65535);
}
inline void MaskWeighted(TBpp8& o, TBpp8 n, uint32_t m)
{
    o.v = m == 255 ? n.v : uint8_t((uint32_t(n.v) * m + (255 - m) * o.v) / 255);
}

} // namespace zelk
