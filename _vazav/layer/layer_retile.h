// Re-tiling a layer image: the painted area copied out, the image given a new size
// and an offset that is 0 or a negative multiple of the tile size, reaching at
// least to the canvas's right and bottom edges, and the area put back. Moves, trims,
// resamples and rotations all end here, so brushes, masked blits and liquify always
// find tile-aligned layers.
#pragma once

#include "_vazav/layer/layer_prop.h"
#include "zelk/core/blt_info.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/memory_short.h"
#include "zelk/core/rect.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace zelk::layer_retile {

constexpr int TILE = IMAGE_TILE_SIZE;

// Every uniform tile stored flat; with clean, fully transparent pixels zeroed.
template <class TImage>
void OptimizeAll(CImageTile<TImage>& img, bool clean)
{
    for (int row = 0; row < img.TileRows(); ++row)
        for (int col = 0; col < img.TileCols(); ++col) img.OptimizeTile(col, row, clean);
}

// One axis of the re-tiling geometry in 64-bit arithmetic; see GetMoveParam.
inline void MoveAxis(int64_t x, int64_t width, int64_t canvas, int64_t& p, int64_t& o, int64_t& size)
{
    p = std::max<int64_t>(x, 0);
    o = std::min<int64_t>(x, 0);
    int64_t pad = 0;
    if (-o % TILE != 0) {
        pad = TILE - (-o % TILE);
        o -= pad;
    }
    p += pad;
    if (x < 0) size = size + pad - x;
    if (x + pad + width >= canvas) size = pad + width + std::llabs(x);
    if (size < canvas - o) size = canvas - o;
}

inline bool FitsSide(int64_t v) { return v >= 1 && v <= IMAGE_TILE_MAX_SIDE; }

// The image replaced by a w x h result that fill(result) makes beside it, only when the
// result is whole, before() run just ahead of the swap: false, the image as it was,
// when memory refused the result or a tile of it (the shortage noted) or fill failed
// (a cancel).
template <class TImage, class FFill, class FBefore>
bool ReplaceWhole(CImageTile<TImage>& img, int w, int h, FFill fill, FBefore before)
{
    CImageTile<TImage> result;
    if (!HadMemory(result.Resize(w, h))) return false;
    const uint64_t refused = result.TilesRefused();
    if (!fill(result) || result.TilesRefused() != refused) return false;
    OptimizeAll(result, false);
    before();
    img.Swap(result);
    return true;
}

template <class TImage, class FFill>
bool ReplaceWhole(CImageTile<TImage>& img, int w, int h, FFill fill)
{
    return ReplaceWhole(img, w, h, fill, [] {});
}

// What MoveImage did: Done; Refused, nothing changed, when the moved content would need
// an image beyond the largest side or an offset beyond the limit; Short, nothing
// changed, when memory refused the moved image or a tile of it (the shortage noted).
enum class NMoved { Done, Refused, Short };

// Puts the painted area of img, moved, into an image of the new size made beside it, and
// only once that is whole lets resize(w, h) give img its new size and takes the moved
// pixels in, storing the new offset. w and h are the target size in and out.
template <class TImage, class FResize>
NMoved MoveImage(CImageTile<TImage>& img, int& ofsX, int& ofsY, int dx, int dy, int canvasW, int canvasH,
                 int& w, int& h, FResize resize)
{
    using Pixel = typename CImageTile<TImage>::PixelType;
    const NRECT r = img.ColoredRectDetail();
    if (r.width <= 0 || r.height <= 0) {
        resize(w, h);
        ofsX = ofsY = 0;
        return NMoved::Done;
    }
    int64_t px, py, ox, oy, nw = w, nh = h;
    MoveAxis(int64_t(r.x) + ofsX + dx, r.width, canvasW, px, ox, nw);
    MoveAxis(int64_t(r.y) + ofsY + dy, r.height, canvasH, py, oy, nh);
    if (!FitsSide(nw) || !FitsSide(nh) || ox < -LAYER_OFFSET_LIMIT || oy < -LAYER_OFFSET_LIMIT)
        return NMoved::Refused;

    const auto fill = [&](CImageTile<TImage>& moved) {
        CBltInfo<Pixel> info;
        info.type = TBltType::Or; // bitwise into an empty image: the pixels exactly
        moved.Blt(&info, int(px), int(py), img, r.x, r.y, r.width, r.height);
        return true;
    };
    const auto sized = [&] {
        w = int(nw);
        h = int(nh);
        resize(w, h);
    };
    if (!ReplaceWhole(img, int(nw), int(nh), fill, sized)) return NMoved::Short;
    ofsX = int(ox);
    ofsY = int(oy);
    return NMoved::Done;
}

} // namespace zelk::layer_retile
