// The selection over one row of a layer tile, fetched a mask tile at a time so that
// the pixel loops read a plain array instead of looking up a tile per pixel; and
// the weighted write of a filter's result under a mask value.
#pragma once

#include "zelk/blend/blend_formulas.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/filter/tile_walk.h"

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
    ReadSpan(mask, mx, my, N, out, uint8_t(0), [](TBpp8 p) { return p.v; });
    return true;
}

// The colour channels of n over those of o at mask weight m (0..255), divided
// exactly so that a channel full in both stays full; n's alpha is kept.
template <class P>
inline void MixColourExact(P& n, const P& o, uint32_t m)
{
    using C = decltype(n.r);
    const uint32_t k = 255 - m;
    n.r = C((uint32_t(n.r) * m + uint32_t(o.r) * k) / 255);
    n.g = C((uint32_t(n.g) * m + uint32_t(o.g) * k) / 255);
    n.b = C((uint32_t(n.b) * m + uint32_t(o.b) * k) / 255);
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
