// What the per-pixel colour filters share: the walk over the tiles of a filter
// rectangle that can hold colour, and the selection mask read a tile row at a time.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"
#include "zelk/core/runner.h"
#include "zelk/filter/filter_info.h"
#include "zelk/filter/tile_stage.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zelk {

// f(col, row, k, total) for each cell of GetFilterRange(rect) inside the grid that
// is present or flat in a colour other than 0, in row order; k counts every visited
// position of the range from 1, total is the range's size.
template <class T, class F>
void VisitColouredTiles(const CImageTile<T>& img, const NRECT* rect, F f)
{
    int tx = 0, ty = 0, nx = 0, ny = 0;
    GetFilterRange(rect, tx, ty, nx, ny);
    const int total = nx * ny;
    int k = 0;
    for (int row = ty; row < ty + ny; ++row)
        for (int col = tx; col < tx + nx; ++col) {
            ++k;
            if (col < 0 || row < 0 || col >= img.TileCols() || row >= img.TileRows()) continue;
            if (!img.Tile(col, row) && img.TileColor(col, row) == typename CImageTile<T>::PixelType{})
                continue;
            f(col, row, k, total);
        }
}

// out[i] := conv(pixel (x + i, y)) for i < n, an absent tile's flat colour standing
// for its pixels, and outside where the position lies outside the image.
template <class T, class Out, class Conv>
void ReadSpan(const CImageTile<T>& img, int64_t x, int64_t y, int n, Out* out, Out outside, Conv conv)
{
    if (y < 0 || y >= img.Height()) {
        std::fill(out, out + n, outside);
        return;
    }
    const int row = int(y / IMAGE_TILE_SIZE), ty = int(y % IMAGE_TILE_SIZE);
    for (int i = 0; i < n;) {
        const int64_t px = x + i;
        if (px < 0 || px >= img.Width()) {
            out[i++] = outside;
            continue;
        }
        const int col = int(px / IMAGE_TILE_SIZE), tx = int(px % IMAGE_TILE_SIZE);
        const int run = int(std::min<int64_t>(n - i, std::min<int64_t>(IMAGE_TILE_SIZE - tx, img.Width() - px)));
        if (const T* tile = img.Tile(col, row)) {
            const auto* p = tile->PixelAddress(tx, ty);
            for (int j = 0; j < run; ++j) out[i + j] = conv(p[j]);
        } else {
            std::fill(out + i, out + i + run, conv(img.TileColor(col, row)));
        }
        i += run;
    }
}

// out[i] := the mask value governing image pixel (x + i, y), i < n: -1 where its
// mask position lies outside the mask.
inline void ReadMaskRow(const CFilterInfo& info, int x, int y, int n, int* out)
{
    ReadSpan(*info.mask, int64_t(x) + info.maskOfsX, int64_t(y) + info.maskOfsY, n, out, -1,
             [](TBpp8 p) { return int(p.v); });
}

// Which cells of the target RunStaged gives an item, in row order.
enum class TStagedCells {
    // Those of GetFilterRange(rect) inside the grid that are present or flat in a
    // colour other than 0 (the colour filters); a cell that cannot be staged fails
    // the run.
    Coloured,
    // Every cell the rectangle meets (the fills, which also paint empty cells); a
    // cell that cannot be staged is left out and keeps its pixels.
    Covered,
};

// How RunStaged hands its items to the runner.
struct NStagedRun {
    TStagedCells cells = TStagedCells::Coloured;
    // Items per batch: NMaxThread(batch), so 0 for the configured thread count.
    int batch = 0;
    // Told between batches (after each item when the items run serially); false
    // cancels. May be null.
    TProgressCallback progress = nullptr;
};

// Runs Thread::Func over one item per chosen cell of target, each item writing a
// staged copy of its tile; make(tile, col, row) gives the item. The copies replace
// the target's tiles only after the last batch, so a cancel (or a failed
// allocation) returns false with the target exactly as before.
template <class Thread, class T, class Make>
bool RunStaged(CImageTile<T>& target, const NRECT& rect, const NStagedRun& run, Make make)
{
    CTileStage<T> stage;
    if (!stage.Init(target)) return false;
    std::vector<typename Thread::Param> params;
    if (run.cells == TStagedCells::Coloured) {
        bool ok = true;
        VisitColouredTiles(target, &rect, [&](int col, int row, int, int) {
            T* tile = ok ? stage.Add(col, row) : nullptr;
            if (!tile) {
                ok = false;
                return;
            }
            params.push_back(make(tile, col, row));
        });
        if (!ok) return false;
    } else if (rect.width > 0 && rect.height > 0) {
        NRECT cells(rect);
        cells.AlignDiv(IMAGE_TILE_SIZE);
        const int r0 = std::max(cells.y, 0), r1 = std::min(cells.y + cells.height, target.TileRows());
        const int c0 = std::max(cells.x, 0), c1 = std::min(cells.x + cells.width, target.TileCols());
        for (int row = r0; row < r1; ++row)
            for (int col = c0; col < c1; ++col)
                if (T* tile = stage.Add(col, row)) params.push_back(make(tile, col, row));
    }
    if (!NRun<Thread>(params, run.batch, run.progress)) return false;
    stage.Commit();
    return true;
}

// RunStaged over the coloured cells of the info's rectangle, with its progress.
template <class Thread, class T, class Make>
bool RunStagedTiles(const CFilterInfo& info, CImageTile<T>& layer, Make make)
{
    NStagedRun run;
    run.progress = info.callback;
    return RunStaged<Thread>(layer, info.rect, run, make);
}

} // namespace zelk
