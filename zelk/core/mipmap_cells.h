// Cell-level steps shared by the per-pixel path and the tile path of the mipmap
// pyramid, so that both produce the same pixels.
//
// A level pixel p is the 2 x 2 average of the block (2p .. 2p + 1) of the image
// read, taken from what that image stores: a present tile's pixels (those beyond
// the right or bottom edge included, since later levels are sized from the source
// and read them), an absent cell's flat colour in all four places, and 0 outside
// the tile grid. An absent cell therefore reduces to the average of four pixels of
// its colour, which is the colour itself for every colour but those the average
// changes anyway (32-bit alpha 0, 64-bit alphas below full that are not multiples
// of 4); whether a uniform area is stored as a flat cell or as a tile never
// changes a level.
#pragma once

#include "zelk/core/image_tile.h"
#include "zelk/core/pixel_average.h"

#include <cstdint>

namespace zelk::mipmap_detail {

constexpr int kTile = IMAGE_TILE_SIZE;
// One tile of the image read feeds one quarter of a tile of the level.
constexpr int kQuarter = IMAGE_TILE_SIZE / 2;

// The reduction of a block of four pixels of colour c.
inline TBpp8 FlatReduce(TBpp1 c) { return TBpp8{uint8_t((c.v & 1) ? 255 : 0)}; }
template <typename TPixel>
TPixel FlatReduce(TPixel c)
{
    const TPixel block[4] = {c, c, c, c};
    return PixelGetAverage2x2(block, 2);
}

// One cell of an image read: its tile (null when absent or outside the grid) and
// its flat colour (the default colour outside).
template <class TImg>
struct NCell {
    const typename TImg::ImageType* tile;
    typename TImg::PixelType colour;
};

template <class TImg>
NCell<TImg> CellOf(const TImg& img, int col, int row)
{
    return NCell<TImg>{img.Tile(col, row), img.TileColor(col, row)};
}

// The quarter (qx, qy) of level cell (col, row) set to v. An absent cell that
// already has v stays absent. The cell must lie inside the level's grid.
template <class TLvl>
void FillQuarter(TLvl& dst, int col, int row, int qx, int qy, typename TLvl::PixelType v)
{
    if (!dst.Tile(col, row) && dst.TileColor(col, row) == v) return;
    if (auto* tile = dst.TileAllocNC(col, row)) tile->Fill(qx, qy, kQuarter, kQuarter, v);
}

// Level pixel (x, y) set to v: into the present tile, or into a tile allocated for
// it when v differs from the absent cell's colour. Positions outside the grid are
// dropped.
template <class TLvl>
void WritePixel(TLvl& dst, int x, int y, typename TLvl::PixelType v)
{
    if (x < 0 || y < 0) return;
    const int col = x / kTile, row = y / kTile;
    if (col >= dst.TileCols() || row >= dst.TileRows()) return;
    auto* tile = dst.Tile(col, row);
    if (!tile) {
        if (v == dst.TileColor(col, row)) return;
        tile = dst.TileAllocNC(col, row);
        if (!tile) return;
    }
    tile->PixelSetNC(x % kTile, y % kTile, v);
}

// Makes cells absent with a given colour. The tiled image has no call for it, so
// the colour comes from a one-cell image of that colour through CopyTile.
template <class TLvl>
class CFlatCells {
public:
    using Pixel = typename TLvl::PixelType;

    void Set(TLvl& dst, int col, int row, Pixel colour)
    {
        if (!dst.Tile(col, row) && dst.TileColor(col, row) == colour) return;
        if (!m_ready) m_ready = m_one.Resize(1, 1);
        if (!m_ready) {
            // No one-cell image: a tile of the colour says the same.
            if (auto* tile = dst.TileAlloc(col, row)) tile->Fill(colour);
            return;
        }
        m_one.Fill(colour);
        dst.CopyTile(col, row, m_one, 0, 0);
    }

private:
    TLvl m_one;
    bool m_ready = false;
};

// The four cells of the image read under level cell (col, row), in the order
// top-left, top-right, bottom-left, bottom-right; also whether they are all absent
// (or outside) with one reduced colour, which is then *flat.
template <class TSrc, class TLvl>
bool QuadIsFlat(const TSrc& src, int col, int row, NCell<TSrc> cells[4],
                typename TLvl::PixelType* flat)
{
    bool same = true;
    for (int k = 0; k < 4; ++k) {
        cells[k] = CellOf(src, 2 * col + (k & 1), 2 * row + (k >> 1));
        if (cells[k].tile) same = false;
    }
    if (!same) return false;
    *flat = FlatReduce(cells[0].colour);
    for (int k = 1; k < 4; ++k)
        if (!(FlatReduce(cells[k].colour) == *flat)) return false;
    return true;
}

} // namespace zelk::mipmap_detail
