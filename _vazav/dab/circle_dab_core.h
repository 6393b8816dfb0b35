// The two cores that put one round dab into a tiled work buffer.
//
// FillCircleTiled walks the 128-pixel tiles of the dab's bounding box and settles each
// one before any pixel is touched: a tile the disc misses is left alone; a tile it
// covers wholly, where the result is one value, becomes a flat tile (no pixels) or is
// blended as a whole; every other tile is handed to the per-tile filler
// CFillCircleTiledUtil::Fill (zelk/blend/circle_tile_kernels.h) with the part of that
// tile to fill. With 16 or more such tiles they are filled on the worker pool, one
// tile per job; the caller allocates every tile and makes every tile flat before the
// workers start, so they never change the grid, and no two jobs share a tile.
//
// A tile counts as wholly covered only where the per-tile filler itself would give
// every pixel the full strength: its corners lie 1.5 pixels (the filler's centre
// snapping) inside the radius up to which the filler writes full strength, short of
// its truncated rim, its anti-aliased ramp and its rim fade. Soft, mixing, smudging
// and liquify dabs, textured, maximum-rule and alpha-keeping dabs, and tiles whose
// selection is not one flat 255, are never made uniform. A tile that holds pixels is
// made flat only where the dab replaces every value outright (full opacity, and for
// colours a fully opaque colour); otherwise it is blended as a whole.
//
// The selection mask of the mask texture is read tile for tile at the target's own
// grid position (the buffers are canvas-sized; the mask offset is not used), its
// texture at the texture offset.
//
// FillCircleSimple fills whole pixel spans without anti-aliasing: on each row i of
// the clipped box with s = r^2 - (i - y)^2 > 0 and h = sqrt(s), the pixels
// trunc(x - h) .. trunc(x + h); rows are measured at their top edge.
#pragma once

#include "zelk/blend/circle_dab.h"
#include "zelk/blend/circle_fill.h"
#include "zelk/blend/circle_tile_kernels.h"
#include "zelk/blend/mask_texture.h"
#include "zelk/core/clip.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace zelk {

// A default-built record to copy from, never written. A record of a hundred bytes
// or more built in place is zero-filled with a string store whose start-up costs
// more than the rest of a small dab's set-up; a copy of this one is a few moves.
template <class T>
const T& DefaultRecord()
{
    static T value;
    return value;
}

// What one FillCircleTiled call did, for diagnostics. Times are NTick milliseconds,
// taken only for a call that is handed this record: a dab costs no clock reads.
struct CFillCircleTiledResult {
    // Set on entry; threads tells whether the workers ran.
    bool parallel = false;
    int tilesMissed = 0;
    int tilesQueued = 0;
    int tilesFlat = 0;
    int tilesInBox = 0;
    int64_t threads = 0;
    int64_t softTableTicks = 0;
    int64_t classifyTicks = 0;
    int64_t fillTicks = 0;
};

// FillCircleClipping's box of a dab, for a width x height image, without its calls:
// the floors and ceilings of x -+ r and y -+ r through the integer conversion, which
// is exact for the values CircleInRange admits (below 2^21 in magnitude). False
// when the dab is out of range or the box misses the image.
inline bool DabBox(const CCirclePos& pos, int width, int height, TClipFillInfo* box)
{
    if (!CircleInRange(pos)) return false;
    const auto lower = [](double v) { return int(detail::FloorByConversion(v)); };
    const auto upper = [](double v) {
        const int i = int(v);
        return i + int(double(i) < v);
    };
    const int x0 = lower(pos.x - pos.radius), y0 = lower(pos.y - pos.radius);
    const int x1 = upper(pos.x + pos.radius), y1 = upper(pos.y + pos.radius);
    if (x1 <= x0 || y1 <= y0 || x0 >= width || y0 >= height || x1 <= 0 || y1 <= 0) return false;
    const int left = x0 > 0 ? x0 : 0, top = y0 > 0 ? y0 : 0;
    const int right = x1 < width ? x1 : width, bottom = y1 < height ? y1 : height;
    if (right <= left || bottom <= top) return false;
    *box = TClipFillInfo{left, top, right - left, bottom - top};
    return true;
}

// One parallel job per target tile. TImage is the plain tile class.
template <class TImage>
class CFillCircleTiledThread {
public:
    using PixelType = typename TImage::PixelType;
    struct Param {
        const CCircleInfo<PixelType>* info = nullptr;
        TImage* tile = nullptr;
        CFillCircleTiledParam job;
    };
    static void Func(void* param);
    // The jobs of one bundle, in order.
    static void FuncOnce(void* param);
};

// From this many queued tiles on the tiles are filled on the worker pool.
constexpr int FILL_CIRCLE_TILED_PARALLEL = 16;

namespace detail {

// Whether the pixel of point (x, y) lies in the tile of side pixels at (x0, y0).
inline bool HoldsPoint(int64_t x0, int64_t y0, int side, double x, double y)
{
    const int64_t px = int64_t(x), py = int64_t(y);
    return px >= x0 && px < x0 + side && py >= y0 && py < y0 + side;
}

// The job of tile (col, row) of the dab clipped to box, and the tile, made real;
// null where the selection shuts the tile out or the tile cannot be had. Every
// field of the job is set here, so that a job used before holds nothing of its
// last dab.
template <class TTiled>
[[gnu::always_inline]] inline typename TTiled::ImageType*
TileJob(TTiled* image, const CCirclePos& pos, const TClipFillInfo& box, const CMaskTexture<>* mt, int col,
        int row, bool whole, const uint64_t* falloff, CFillCircleTiledParam* job)
{
    constexpr int SHIFT = TTiled::TILE_SHIFT, SIDE = TTiled::TILE;
    const bool masked = mt && mt->mask;
    job->maskTile = masked ? mt->mask->Tile(col, row) : nullptr;
    job->maskFlat = masked ? mt->mask->TileColor(col, row).v : uint8_t(255);
    if (!job->maskTile && job->maskFlat == 0) return nullptr;
    typename TTiled::ImageType* tile = image->TileAlloc(col, row);
    if (!tile) return nullptr;
    job->tileX = col << SHIFT;
    job->tileY = row << SHIFT;
    job->centerX = pos.x;
    job->centerY = pos.y;
    job->radius = pos.radius;
    job->x = std::max(box.x - job->tileX, 0);
    job->y = std::max(box.y - job->tileY, 0);
    job->width = std::min(box.x + box.width - job->tileX, SIDE) - job->x;
    job->height = std::min(box.y + box.height - job->tileY, SIDE) - job->y;
    job->wholeTile = whole ? 1 : 0;
    job->falloffTable = falloff;
    // The texture's fields are read only with a texture: the defaults elsewhere.
    const bool textured = mt && mt->texture;
    job->texture = textured ? mt->texture : nullptr;
    job->textureOffsetX = textured ? mt->textureOffsetX : 0;
    job->textureOffsetY = textured ? mt->textureOffsetY : 0;
    job->textureMode = textured ? mt->textureMode : 0;
    job->textureStrength = textured ? mt->textureStrength : 255;
    return tile;
}

// FillCircleTiled for every dab but one that lies in the tile of its centre: each
// tile of the clipped box settled, then filled (circle_dab_core.cpp).
template <class TTiled>
void FillCircleTiledWalk(const CCircleInfo<typename TTiled::PixelType>* info, TTiled* image,
                         const CCirclePos* pos, const TClipFillInfo& box, const CMaskTexture<>* mt,
                         CFillCircleTiledResult* result);

} // namespace detail

// For CImageTile of CImage8, CImage16 and CImage64. False when nothing of the disc
// lies on the image (radius <= 0, out of range, or the box outside the image); mask
// and result may be null. The tile queue, the parallel jobs and the soft table are
// kept per thread between calls.
//
// Most dabs of a small brush lie in the one tile that holds their centre: that job
// is filled at once, here, inline in the caller (and without a soft table, which
// only r > 3 reads), while every other dab takes the walk over its tiles.
template <class TTiled>
[[gnu::always_inline]] inline bool FillCircleTiled(const CCircleInfo<typename TTiled::PixelType>* info,
                                                   TTiled* image, const CCirclePos* pos,
                                                   const CMaskTexture<>* mt, CFillCircleTiledResult* result)
{
    using TImage = typename TTiled::ImageType;
    if (result) {
        *result = CFillCircleTiledResult();
        result->parallel = true;
    }
    TClipFillInfo box;
    if (!info || !image || !pos || !DabBox(*pos, image->Width(), image->Height(), &box)) return false;
    constexpr int SHIFT = TTiled::TILE_SHIFT, SIDE = TTiled::TILE;
    const int c0 = box.x >> SHIFT, r0 = box.y >> SHIFT;
    // A disc no wider than a tile is filled pixel by pixel in the tile of its centre
    // whatever that tile's corners say (see the walk).
    if (!result && c0 == (box.x + box.width - 1) >> SHIFT && r0 == (box.y + box.height - 1) >> SHIFT &&
        2 * pos->radius <= SIDE && (!info->airbrush || CFillCircleTiledUtil::UseFloat(pos->radius)) &&
        detail::HoldsPoint(int64_t(c0) << SHIFT, int64_t(r0) << SHIFT, SIDE, pos->x, pos->y)) {
        // A job on the stack starts as a block clear or copy of its hundred bytes,
        // which the compiler makes a string instruction that costs a small dab more
        // than the rest of its set-up. This thread's own job is built once instead:
        // TileJob sets every field it knows each time, and any other keeps its
        // default, as nothing writes it. The filler does not call back in here.
        static thread_local CFillCircleTiledParam job;
        if (TImage* tile = detail::TileJob(image, *pos, box, mt, c0, r0, false, nullptr, &job))
            CFillCircleTiledUtil::Fill(info, tile, &job);
        return true;
    }
    detail::FillCircleTiledWalk(info, image, pos, box, mt, result);
    return true;
}

// The span fill, for any tiled image: DrawXLine with the colour and opacity, or
// DrawXLineAbove with the maximum flag; 1-bit images are drawn at opacity 255. False
// when the box lies outside the image.
template <class TTiled>
bool FillCircleSimple(const CCircleInfo<typename TTiled::PixelType>* info, TTiled* image,
                      const CCirclePos* pos)
{
    TClipFillInfo box;
    if (!info || !image || !FillCircleClipping(pos, image, &box)) return false;
    using Opacity = typename TTiled::OpacityType;
    constexpr bool BIT = std::is_same<typename TTiled::PixelType, TBpp1>::value;
    const Opacity opacity = BIT ? Opacity(255) : Opacity(info->opacity);
    const double x = pos->x, y = pos->y, r2 = pos->radius * pos->radius;
    const int width = image->Width();
    for (int i = box.y; i < box.y + box.height; ++i) {
        const double s = r2 - (i - y) * (i - y);
        if (!(s > 0)) continue;
        const double h = std::sqrt(s);
        const int x1 = int(x + h);
        if (x1 < 0) continue;
        const int x0 = int(x - h);
        if (x0 >= width) continue;
        const int from = x0 > 0 ? x0 : 0, to = x1 < width - 1 ? x1 : width - 1;
        if constexpr (!BIT) {
            if (info->maxBlend) {
                image->DrawXLineAbove(from, to, i, info->color, opacity);
                continue;
            }
        }
        image->DrawXLine(from, to, i, info->color, opacity);
    }
    return true;
}

} // namespace zelk
