/*
 * Works out which source tiles a tiled blit has to visit and which part of each one to blend, and
 * compiles the blit templates for the listed image pairs. TileRange runs once per blit and cuts
 * the walk to the destination grid; LocalRect then runs for each tile of that range. Both compute
 * in 64 bits and narrow to int once the values are cut.
 */
#include "_vazav/brush/tiled_blit.h"

namespace zelk {

namespace tiled_blit_detail {

NTileRange TileRange(const NRECT& srcRect, int dx, int dy, int dstCols, int dstRows)
{
    NTileRange range;
    if (srcRect.width <= 0 || srcRect.height <= 0) return range;
    NRECT cells(srcRect);
    cells.AlignDiv(TILE);
    // Taken before the cut, so the parallel form's threshold looks at the rectangle's size and not
    // at the tiles left to draw.
    range.count = int64_t(cells.width) * cells.height;
    // Exact division, since Accept has already refused offsets that are not multiples of TILE.
    range.colOffset = dx / TILE;
    range.rowOffset = dy / TILE;
    // Tiles landing outside the destination grid would only be looked at and left
    // alone: the walk never visits them, however large the rectangle.
    const int64_t c0 = std::max<int64_t>(cells.x, -int64_t(range.colOffset));
    const int64_t r0 = std::max<int64_t>(cells.y, -int64_t(range.rowOffset));
    // With 5 source columns from 0, an offset of -2 and 3 destination columns, c0 is 2 and c1 is
    // min(5, 3 + 2) = 5: columns 2 to 4 land on 0 to 2.
    const int64_t c1 = std::min<int64_t>(int64_t(cells.x) + cells.width,
                                         int64_t(dstCols) - range.colOffset);
    const int64_t r1 = std::min<int64_t>(int64_t(cells.y) + cells.height,
                                         int64_t(dstRows) - range.rowOffset);
    if (c0 >= c1 || r0 >= r1) return range;
    range.col0 = int(c0);
    range.row0 = int(r0);
    range.col1 = int(c1);
    range.row1 = int(r1);
    return range;
}

NRECT LocalRect(const NRECT& srcRect, int col, int row, bool* whole)
{
    const int64_t left = int64_t(col) * TILE, top = int64_t(row) * TILE;
    const int64_t x0 = std::max<int64_t>(left, srcRect.x);
    const int64_t y0 = std::max<int64_t>(top, srcRect.y);
    const int64_t x1 = std::min<int64_t>(left + TILE, int64_t(srcRect.x) + srcRect.width);
    const int64_t y1 = std::min<int64_t>(top + TILE, int64_t(srcRect.y) + srcRect.height);
    // A rectangle starting at TILE + 10 and 20 wide gives x 10 and width 20 in column 1.
    const NRECT local(int(x0 - left), int(y0 - top), int(x1 - x0), int(y1 - y0));
    *whole = local.width == TILE && local.height == TILE;
    return local;
}

} // namespace tiled_blit_detail

#define ZELK_TILED_BLIT_BUILD(D, S)                                                              \
    template bool BltRectTiled<CImageTile<D>, CImageTile<S>>(                                    \
        const CBltInfo<D::PixelType>*, CImageTile<D>&, int, int, const CImageTile<S>&,           \
        const NRECT*);
#define ZELK_TILED_BLIT_BUILD_MT(D, S)                                                           \
    template bool BltRectTiledMT<CImageTile<D>, CImageTile<S>>(                                  \
        const CBltInfo<D::PixelType>*, CImageTile<D>&, int, int, const CImageTile<S>&,           \
        const NRECT*);
// The header's extern declarations expand the same lists, so each pair declared there gets its one
// definition here.
ZELK_TILED_BLIT_PAIRS(ZELK_TILED_BLIT_BUILD)
ZELK_TILED_BLIT_PAIRS_MT(ZELK_TILED_BLIT_BUILD_MT)
#undef ZELK_TILED_BLIT_BUILD
#undef ZELK_TILED_BLIT_BUILD_MT

} // namespace zelk
