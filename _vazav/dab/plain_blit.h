// Plain-to-tiled rectangle blend: a rectangle of a small plain image (a particle, a
// roller strip, a watercolour dab) blended into a tiled layer or work buffer. Every
// destination tile under the clipped rectangle is allocated first (a flat tile
// becomes a real one even where the blend leaves it unchanged), then each tile's
// part of the rectangle runs row by row through the span kernel GetBltFunc gives
// for the record's blit type and the pixel pair, writing straight into the tile's
// rows: no line cache is used. A 1-bit destination row is addressed by its first
// byte, the column passed as a bit index.
//
// Pairs (destination tiles <- plain source): 16 <- 8, 64 <- 8, 64 <- 32, 8 <- 8,
// 8 <- 32, 1 <- 8, 1 <- 32. The parallel form runs one item per destination tile
// for blits of 128 rows or more (smaller ones, and 1-bit targets, on the calling
// thread); all tile allocation happens on the calling thread, each item writes its
// own tile with its own copy of the record.
#pragma once

#include "zelk/blend/blt16.h"
#include "zelk/blend/blt1.h"
#include "zelk/blend/blt32.h"
#include "zelk/blend/blt64.h"
#include "zelk/blend/blt8.h"
#include "zelk/blend/blt_dispatch.h"
#include "zelk/blend/blt_func.h"
#include "zelk/blend/blt_worker.h"
#include "zelk/core/clip.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/rect.h"
#include "zelk/core/runner.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace zelk {

namespace plain_blit_detail {

// A row as the kernels take it: typed, or the first byte of a 1-bit row.
template <class I>
auto* RowOf(I& img, int y)
{
    using P = std::conditional_t<std::is_const<I>::value, const typename std::remove_const_t<I>::PixelType,
                                 typename std::remove_const_t<I>::PixelType>;
    return reinterpret_cast<P*>(img.PixelAddress(0, y));
}

// One destination tile's share of a blit, in the tile's own coordinates.
template <class Tiled, class Src>
struct NTilePart {
    using D = typename Tiled::PixelType;
    using TileImage = typename Tiled::ImageType;
    CBltInfo<D> info;
    TClipBltInfo clip{}; // source position, size and destination position inside the tile
    int originX = 0, originY = 0;
    const Src* src = nullptr;
    TileImage* tile = nullptr;
    NRECT rect; // span rectangle in tile coordinates
};

// The rows of one part; the record's destination position follows every row in
// destination coordinates, and the clip's source row advances with it.
template <class Tiled, class Src>
void BlendPart(CBltInfo<typename Tiled::PixelType>* info, TClipBltInfo& clip, int originX, int originY,
               const Src& src, typename Tiled::ImageType& tile, const NRECT& rect)
{
    using D = typename Tiled::PixelType;
    using S = typename Src::PixelType;
    const BltFunc<D, S> kernel = GetBltFunc(info, static_cast<const S*>(nullptr));
    for (int i = rect.y; i < rect.y + rect.height; ++i) {
        info->cur.x = originX + rect.x;
        info->cur.y = originY + i;
        Blt(info, kernel, RowOf(src, clip.srcY), clip.srcX, RowOf(tile, i), rect.x, rect.width);
        ++clip.srcY;
    }
}

// Clips the blit against both images; false when nothing is left.
template <class Tiled, class Src>
bool ClipWhole(const Tiled& dst, int dstX, int dstY, const Src& src, int srcX, int srcY, int width,
               int height, TClipBltInfo* clip)
{
    SetClipBltInfo(clip, srcX, srcY, width, height, dstX, dstY);
    const TClipSize srcSize{src.Width(), src.Height()};
    const TClipSize dstSize{dst.Width(), dst.Height()};
    return ClipBltInfo(&srcSize, &dstSize, clip);
}

// Walks the tiles under the clipped rectangle top to bottom, left to right,
// allocating each, and hands every tile with a non-empty share to visit.
template <class Tiled, class Src, class Visit>
void ForEachTile(Tiled& dst, int dstX, int dstY, const Src& src, int srcX, int srcY, int width,
                 int height, const TClipBltInfo& whole, Visit visit)
{
    constexpr int N = Tiled::TILE;
    const NRECT area{whole.dstX, whole.dstY, whole.width, whole.height};
    NRECT cells = area;
    cells.AlignDiv(N);
    const TClipSize srcSize{src.Width(), src.Height()};
    const TClipSize tileSize{N, N};
    for (int row = cells.y; row < cells.y + cells.height; ++row) {
        for (int col = cells.x; col < cells.x + cells.width; ++col) {
            const int ox = col * N, oy = row * N;
            const NRECT square{ox, oy, N, N};
            NRECT span = NRECT::And(&square, &area);
            if (span.width <= 0 || span.height <= 0) continue;
            span.x -= ox;
            span.y -= oy;
            typename Tiled::ImageType* tile = dst.TileAlloc(col, row);
            if (!tile) continue;
            TClipBltInfo clip;
            SetClipBltInfo(&clip, srcX, srcY, width, height, dstX - ox, dstY - oy);
            if (!ClipBltInfo(&srcSize, &tileSize, &clip)) continue;
            visit(ox, oy, tile, span, clip);
        }
    }
}

} // namespace plain_blit_detail

// Blends the source rectangle (srcX, srcY, width, height) into dst at (dstX, dstY).
// False when nothing of it lies inside both images (no tile is allocated then).
// The record's destination position is left at the last row blended.
template <class Tiled, class Src>
bool BltRectP2T(CBltInfo<typename Tiled::PixelType>* info, Tiled* dst, int dstX, int dstY, const Src* src,
                int srcX, int srcY, int width, int height)
{
    using namespace plain_blit_detail;
    if (!info || !dst || !src) return false;
    TClipBltInfo whole;
    if (!ClipWhole(*dst, dstX, dstY, *src, srcX, srcY, width, height, &whole)) return false;
    ForEachTile(*dst, dstX, dstY, *src, srcX, srcY, width, height, whole,
                [&](int ox, int oy, typename Tiled::ImageType* tile, const NRECT& span, TClipBltInfo& clip) {
                    BlendPart<Tiled, Src>(info, clip, ox, oy, *src, *tile, span);
                });
    return true;
}

// The worker of BltRectP2T_MT: one destination tile per item.
template <class Tiled, class Src>
class CBltRectP2TThread : public CBltWorker<CBltRectP2TThread<Tiled, Src>> {
public:
    using Param = plain_blit_detail::NTilePart<Tiled, Src>;

    static void Execute(Param* p, int)
    {
        plain_blit_detail::BlendPart<Tiled, Src>(&p->info, p->clip, p->originX, p->originY, *p->src,
                                                 *p->tile, p->rect);
    }
};

// BltRectP2T with one work item per destination tile; blits under 128 rows run
// serially. The caller's record is only read.
template <class Tiled, class Src>
bool BltRectP2T_MT(const CBltInfo<typename Tiled::PixelType>* info, Tiled* dst, int dstX, int dstY,
                   const Src* src, int srcX, int srcY, int width, int height)
{
    using namespace plain_blit_detail;
    using Worker = CBltRectP2TThread<Tiled, Src>;
    if (!info || !dst || !src) return false;
    TClipBltInfo whole;
    if (!ClipWhole(*dst, dstX, dstY, *src, srcX, srcY, width, height, &whole)) return false;
    // 1-bit targets are small stencils: they always run on the calling thread.
    constexpr bool oneBit = std::is_same<typename Tiled::PixelType, TBpp1>::value;
    if (oneBit || height < Tiled::TILE) {
        CBltInfo<typename Tiled::PixelType> own = *info;
        return BltRectP2T(&own, dst, dstX, dstY, src, srcX, srcY, width, height);
    }
    std::vector<typename Worker::Param> items;
    ForEachTile(*dst, dstX, dstY, *src, srcX, srcY, width, height, whole,
                [&](int ox, int oy, typename Tiled::ImageType* tile, const NRECT& span, TClipBltInfo& clip) {
                    items.push_back(typename Worker::Param{*info, clip, ox, oy, src, tile, span});
                });
    const int threads = std::max(1, std::min(int(items.size()), NMaxThread()));
    NRun_Once<Worker>(items, threads);
    return true;
}

} // namespace zelk
