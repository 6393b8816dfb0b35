/*
 * Resizes one tiled image into another within a clipped destination rectangle, and works out the
 * clipping and steps a resize needs. A request is first clipped and given its final filter; area
 * coverage then becomes a list of work items, one per destination tile, while the other filters go
 * to the serial row loop. The calling thread creates the destination tiles before the list runs,
 * and each item carries its own rectangle and steps.
 */
#include "zelk/blend/stretch.h"

#include "zelk/core/rect.h"
#include "zelk/core/runner.h"

#include <vector>

namespace zelk {

namespace {

// A ratio of sizes as a 16.16 step, truncated.
int Step(double ratio) { return int(ratio * 65536.0); }

// A corner-aligned ratio: the first and last pixels map onto each other.
double CornerRatio(int s, int d) { return d >= 2 ? double(s - 1) / double(d - 1) : 0.0; }

template <class TTiled>
bool StretchTile(TTiled* dst, const TTiled* src, int x, int y, int w, int h, TStretchType type,
                 TProgressCallback callback)
{
    using Worker = CStretchCoverThread<TTiled>;
    int stepX, stepY;
    // Preparation rewrites x, y, w, h and type in place, so the filter is tested after it:
    // coverage of a 100 x 100 source onto 200 x 200 goes on as nearest.
    if (!dst || dst == src || !StretchPrepare(dst, src, x, y, w, h, type, stepX, stepY)) return false;
    if (type != STRETCH_COVER)
        return stretch_detail::StretchPrepared(dst, src, x, y, w, h, type, stepX, stepY, callback);
    if (w <= 0 || h <= 0) return true;
    NRECT tiles(x, y, w, h);
    // From here the rectangle counts tiles, so row and col are grid indices; multiplied by TILE
    // they give pixel origins again.
    tiles.AlignDiv(TTiled::TILE);
    std::vector<typename Worker::Param> params;
    params.reserve(size_t(tiles.width) * size_t(tiles.height));
    for (int row = tiles.y; row < tiles.y + tiles.height; ++row)
        for (int col = tiles.x; col < tiles.x + tiles.width; ++col) {
            typename Worker::Param p;
            // Allocation is no job for the workers: the grid is shared. A tile refused
            // leaves the result short, so the rest is neither asked for nor computed.
            p.tile = dst->TileAlloc(col, row);
            if (!p.tile) return false;
            p.originX = col * TTiled::TILE;
            p.originY = row * TTiled::TILE;
            p.src = src;
            p.x = x;
            p.y = y;
            p.w = w;
            p.h = h;
            p.stepX = stepX;
            p.stepY = stepY;
            params.push_back(p);
        }
    return NRun<Worker>(params, callback);
}

} // namespace

bool StretchPrepareSizes(int dw, int dh, int sw, int sh, int& x, int& y, int& w, int& h,
                         TStretchType& type, int& stepX, int& stepY)
{
    if (type < STRETCH_NEAREST || type > STRETCH_COVER) return false;
    // A dw or dh of 0 passes: the far edge is then at most 0 and the near one at least 0, so the
    // empty exit returns before either side is divided by.
    if (dw < 0 || dh < 0 || sw < 1 || sh < 1 || sw > STRETCH_MAX_SOURCE_SIDE ||
        sh > STRETCH_MAX_SOURCE_SIDE)
        return false;
    // In 64 bits: x + w may not fit an int.
    const int64_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(x) + w, dw);
    const int64_t y1 = std::min<int64_t>(int64_t(y) + h, dh);
    if (x1 <= x0 || y1 <= y0) {
        w = h = 0;
        stepX = stepY = 0;
        return true;
    }
    x = int(x0);
    y = int(y0);
    w = int(x1 - x0);
    h = int(y1 - y0);
    // Whole multiples (equal sizes included) are exact by nearest neighbour.
    if (dw % sw == 0 && dh % sh == 0) type = STRETCH_NEAREST;
    if (type == STRETCH_NEAREST || type == STRETCH_COVER) {
        stepX = Step(double(sw) / dw);
        stepY = Step(double(sh) / dh);
    } else {
        // 3 pixels onto 5 give 2 / 4, step 32768, so X = 4 lands on 131072, exactly source pixel
        // 2.
        stepX = Step(CornerRatio(sw, dw));
        stepY = Step(CornerRatio(sh, dh));
    }
    return true;
}

template <class TTiled>
void CStretchCoverThread<TTiled>::Func(void* param)
{
    int thread, threads, id;
    const Param* p = static_cast<const Param*>(GetParallelFuncParam(param, thread, threads, id));
    const NRECT square(p->originX, p->originY, TTiled::TILE, TTiled::TILE);
    const NRECT rect(p->x, p->y, p->w, p->h);
    const NRECT part = NRECT::And(&square, &rect);
    if (part.width <= 0 || part.height <= 0) return;
    TStretchPixel<TTiled> v;
    for (int Y = part.y; Y < part.y + part.height; ++Y) {
        auto* row = p->tile->PixelAddress(0, Y - p->originY);
        if (!row) continue;
        for (int X = part.x; X < part.x + part.width; ++X) {
            // X and Y stay in whole-image coordinates, so a footprint does not depend on which
            // tile is being filled; the write alone is relative to the tile.
            CoveredPixel(p->src, p->stepX, p->stepY, X, Y, v);
            row[X - p->originX] = v;
        }
    }
}

// Func is defined in this source file, not in the header, so a tiled type needs its instantiation
// here for other files to link against it.
template class CStretchCoverThread<CImageTile<CImage8>>;
template class CStretchCoverThread<CImageTile<CImage16>>;
template class CStretchCoverThread<CImageTile<CImage32>>;
template class CStretchCoverThread<CImageTile<CImage64>>;

bool Stretch8Tile(CImageTile<CImage8>* dst, const CImageTile<CImage8>* src, int x, int y, int w,
                  int h, TStretchType type, TProgressCallback callback)
{
    return StretchTile(dst, src, x, y, w, h, type, callback);
}

bool Stretch16Tile(CImageTile<CImage16>* dst, const CImageTile<CImage16>* src, int x, int y, int w,
                   int h, TStretchType type, TProgressCallback callback)
{
    return StretchTile(dst, src, x, y, w, h, type, callback);
}

bool Stretch32Tile(CImageTile<CImage32>* dst, const CImageTile<CImage32>* src, int x, int y, int w,
                   int h, TStretchType type, TProgressCallback callback)
{
    return StretchTile(dst, src, x, y, w, h, type, callback);
}

bool Stretch64Tile(CImageTile<CImage64>* dst, const CImageTile<CImage64>* src, int x, int y, int w,
                   int h, TStretchType type, TProgressCallback callback)
{
    return StretchTile(dst, src, x, y, w, h, type, callback);
}

} // namespace zelk
