// Inside the edit actions only: the selection test and the coverage blit that the
// masked fills, the layer fill and the layer clear share.
#pragma once

#include "_vazav/layer/selection.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/core/blt_info.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

namespace zelk::edit_detail {

inline bool RectEmpty(const NRECT& r) { return r.width <= 0 || r.height <= 0; }

// A selection counts when a tile of its mask is allocated or has a non-zero flat
// value; otherwise it is ignored and the whole shape or layer is the target.
inline bool SelectionPresent(const CVazavSelect* select)
{
    return select && !RectEmpty(select->Mask().ColoredRect());
}

// The part of coverage inside src (its own coordinates) blitted as coverage of
// value into target at (dx, dy), at full opacity through line cache 0.
template <class TImage, class TCoverage>
void BlitCoverage(CImageTile<TImage>& target, int dx, int dy, TCoverage& coverage, const NRECT& src,
                  TBltType type, typename CImageTile<TImage>::PixelType value)
{
    if (RectEmpty(src)) return;
    using P = typename CImageTile<TImage>::PixelType;
    CBltInfo<P> info;
    info.cacheIndex = 0;
    info.type = type;
    info.opacity = typename CBltInfo<P>::TOpacity(TBltOpacity<P>::FULL);
    info.color = value;
    BltRect(&info, target, dx, dy, coverage, src.x, src.y, src.width, src.height);
}

// Every tile flattened where it became uniform.
template <class TImage>
void OptimizeAll(CImageTile<TImage>& image)
{
    for (int row = 0; row < image.TileRows(); ++row)
        for (int col = 0; col < image.TileCols(); ++col) image.OptimizeTile(col, row, true);
}

} // namespace zelk::edit_detail
