// Rectangle blits between images: a rectangle of a source image blended into a
// destination image row by row through the line kernel that the record's blit type
// chooses. One template serves plain images (CImage1 ... CImage64), the view image
// and tiled images alike; the difference hides behind the images' line access:
//
//   CacheMT(slot, y)          the row itself (plain) or the slot's line buffer (tiled,
//                             null for a slot the image does not have)
//   CachePush / CachePop      nothing (plain) or gather / scatter of the tile rows
//   IsLineColored(x, y, w)    true (plain) or whether any tile under the span is
//                             present or has a flat colour other than the default
//
// Per row: a row whose source span is empty is skipped when the blit type leaves the
// destination alone under an empty source (SkipableOp); otherwise both spans are
// gathered, the record's cur is set to the row's first destination pixel, the masks
// lower the gathered source, the kernel runs and the destination span is scattered
// back, and the record's changed grows by (dx, y) and (dx + w + 1, y). A tiled
// 32- or 64-bit source without masks into a 32- or 64-bit destination, plain or
// tiled, skips the gathering: the kernel runs piece by piece, each piece inside one
// source tile and one destination tile, with cur at the piece's first pixel,
// straight on the tiles' rows, tile by tile; an absent cell's row is a run of its
// colour, and an absent destination tile is made only when its row comes out
// changed, as a scatter would make it. The pixels, the tiles made and the record
// come out the same.
//
// The record is the caller's and is written (cur, changed): blits that run at the same
// time need records of their own, their own line-cache slots (cacheIndex, -1 meaning
// 0) and disjoint destination tile rows. Source and destination must be two images:
// both are reached through the same slot, so one image as both is refused.
#pragma once

#include "zelk/blend/blend_math.h"
#include "zelk/blend/blt1.h"
#include "zelk/blend/blt16.h"
#include "zelk/blend/blt32.h"
#include "zelk/blend/blt64.h"
#include "zelk/blend/blt8.h"
#include "zelk/blend/blt_dispatch.h"
#include "zelk/blend/blt_func.h"
#include "zelk/blend/blt_worker.h"
#include "zelk/core/clip.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/image_view.h"
#include "zelk/core/runner.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace zelk {

// The 16-bit masks that lower the source of a rectangle blit before it is blended,
// in the order they apply. Source pixel (sx, sy) is lowered by mask pixel
// (sx + dx, sy + dy): a value v removes the fraction v / 65535 of its coverage (the
// alpha of colour pixels, the value of 8- and 16-bit pixels; a 1-bit pixel is cleared
// from v = 0x8000 on). Mask pixels outside the mask image remove nothing; an entry
// without a mask is inert. Only tiled sources are masked: their gathered line is a
// private copy, while a plain source's row is the image itself. The masks are the
// caller's and are only read.
class CBltRectMask {
public:
    struct Mask {
        const CImageTile<CImage16, IMAGE_TILE_SIZE>* mask = nullptr;
        int dx = 0;
        int dy = 0;
    };

    void Add(const CImageTile<CImage16, IMAGE_TILE_SIZE>* mask, int dx, int dy)
    {
        entries.push_back(Mask{mask, dx, dy});
    }
    bool Empty() const { return entries.empty(); }

    std::vector<Mask> entries;
};

namespace blt_rect_detail {

template <class I>
struct NIsTiled : std::false_type {};
template <class T, int N>
struct NIsTiled<CImageTile<T, N>> : std::true_type {};

// Lowers pixel x of a gathered source line by a non-zero mask value v.
template <typename S>
struct NMaskStep;
template <>
struct NMaskStep<TBpp1> {
    static void Apply(TBpp1* line, int x, unsigned v)
    {
        if (v >= 0x8000) line[x >> 3].v = uint8_t(line[x >> 3].v & ~(1u << (x & 7)));
    }
};
template <>
struct NMaskStep<TBpp8> {
    static void Apply(TBpp8* line, int x, unsigned v)
    {
        const uint32_t s = line[x].v;
        line[x].v = uint8_t(s - D8((v >> 8) * s));
    }
};
template <>
struct NMaskStep<TBpp16> {
    static void Apply(TBpp16* line, int x, unsigned v)
    {
        const uint32_t s = line[x].v;
        line[x].v = uint16_t(s - D16(uint32_t(v) * s));
    }
};
template <>
struct NMaskStep<TBpp32> {
    static void Apply(TBpp32* line, int x, unsigned v)
    {
        const uint32_t a = line[x].a;
        line[x].a = uint8_t(a - D8((v >> 8) * a));
    }
};
template <>
struct NMaskStep<TBpp64> {
    static void Apply(TBpp64* line, int x, unsigned v)
    {
        const uint32_t a = line[x].a;
        line[x].a = uint16_t(a - D16(uint32_t(v) * a));
    }
};

// Every mask on the gathered source line: columns x .. x + w - 1 of source row y.
// The mask row is walked one mask tile at a time; a flat mask tile lowers its whole
// stretch by one value.
template <typename S>
void ApplyMasks(const CBltRectMask& masks, S* line, int x, int y, int w)
{
    using MaskImage = CImageTile<CImage16, IMAGE_TILE_SIZE>;
    for (const CBltRectMask::Mask& entry : masks.entries) {
        const MaskImage* mask = entry.mask;
        if (!mask) continue;
        const int64_t my = int64_t(y) + entry.dy;
        if (my < 0 || my >= mask->Height()) continue;
        // Mask column of line pixel x + i is first + i.
        const int64_t first = int64_t(x) + entry.dx;
        const int64_t lo = std::max<int64_t>(first, 0);
        const int64_t hi = std::min<int64_t>(first + w, mask->Width());
        const int row = int(my >> MaskImage::TILE_SHIFT);
        const int ty = int(my & MaskImage::TILE_MASK);
        for (int64_t mx = lo; mx < hi;) {
            const int col = int(mx >> MaskImage::TILE_SHIFT);
            const int64_t end = std::min<int64_t>(hi, int64_t(col + 1) << MaskImage::TILE_SHIFT);
            // Line pixel of mask column m: m - entry.dx, inside the span by construction.
            if (const CImage16* tile = mask->Tile(col, row)) {
                const TBpp16* values = tile->PixelAddress(0, ty);
                for (int64_t m = mx; m < end; ++m) {
                    const unsigned v = values[m & MaskImage::TILE_MASK].v;
                    if (v) NMaskStep<S>::Apply(line, int(m - entry.dx), v);
                }
            } else if (const unsigned v = mask->TileColor(col, row).v) {
                for (int64_t m = mx; m < end; ++m) NMaskStep<S>::Apply(line, int(m - entry.dx), v);
            }
            mx = end;
        }
    }
}

// Refuses a missing record and one image as both sides, then clips the block against
// both images; false when nothing is left to draw.
template <class Dst, class Src>
bool Prepare(const CBltInfo<typename Dst::PixelType>* info, const Dst& dst, int dx, int dy,
             const Src& src, int sx, int sy, int w, int h, TClipBltInfo* clip)
{
    if (!info) return false;
    if (static_cast<const void*>(&dst) == static_cast<const void*>(&src)) return false;
    SetClipBltInfo(clip, sx, sy, w, h, dx, dy);
    const TClipSize srcSize{src.Width(), src.Height()};
    const TClipSize dstSize{dst.Width(), dst.Height()};
    return ClipBltInfo(&srcSize, &dstSize, clip);
}

template <typename P>
constexpr bool IsColourPixel = std::is_same<P, TBpp32>::value || std::is_same<P, TBpp64>::value;

// Whether rows may run straight on the tiles: a tiled colour source into a colour
// destination, plain or tiled.
template <class Dst, class Src>
constexpr bool TileRowsFit()
{
    using D = typename Dst::PixelType;
    if constexpr (!NIsTiled<Src>::value || !IsColourPixel<typename Src::PixelType> ||
                  !IsColourPixel<D>)
        return false;
    else
        return NIsTiled<Dst>::value || std::is_same<Dst, CImage32>::value ||
               std::is_same<Dst, CImage64>::value;
}

// The row pieces of a tiled source at (x, y), w pixels long, blended into dst: each
// piece inside one source cell, its pixels the tile's row or a run of the cell's
// colour; cur.x is the piece's destination position.
template <class Src, typename D>
void BlendSourcePieces(CBltInfo<D>* info, BltFunc<D, typename Src::PixelType> kernel,
                       const Src& src, int x, int y, int w, D* dst, int dstX)
{
    using S = typename Src::PixelType;
    constexpr int N = Src::TILE;
    S flat[N];
    for (int k = 0; k < w;) {
        const int sx = x + k;
        const int n = std::min(w - k, N - (sx & Src::TILE_MASK));
        const int col = sx >> Src::TILE_SHIFT, row = y >> Src::TILE_SHIFT;
        const S* s = flat;
        if (const auto* tile = src.Tile(col, row)) s = tile->PixelAddress(sx & Src::TILE_MASK, y & Src::TILE_MASK);
        else std::fill(flat, flat + n, src.TileColor(col, row));
        info->cur.x = dstX + k;
        kernel(info, dst + k, s, n);
        k += n;
    }
}

// The block without the line buffers (see TileRowsFit). Into a tiled destination in
// bands of rows that lie in one source tile row and one destination tile row, each
// band column by column: a piece of the span inside one destination tile, down the
// band's rows, so that the tiles are read and written in long runs. Into a plain
// destination row by row, in pieces inside one source tile. Rows are skipped, and
// the record grows, exactly as row by row.
template <class Dst, class Src>
void BlendTileRows(CBltInfo<typename Dst::PixelType>* info,
                   BltFunc<typename Dst::PixelType, typename Src::PixelType> kernel, Dst& dst,
                   Src& src, const TClipBltInfo& clip, bool skipEmpty, int slot)
{
    using D = typename Dst::PixelType;
    using S = typename Src::PixelType;
    constexpr bool tiledDst = NIsTiled<Dst>::value;
    // The grid that cuts the pieces and bounds the bands.
    using Grid = std::conditional_t<tiledDst, Dst, Src>;
    constexpr int N = Grid::TILE, MASK = Grid::TILE_MASK;
    const int x = clip.srcX, dx = clip.dstX, w = clip.width;
    // Where the pieces are cut: the destination's columns, or the source's.
    const int cut = tiledDst ? dx : x;
    D* rows[Src::TILE];
    D fresh[N];
    for (int i0 = 0; i0 < clip.height;) {
        const int sy0 = clip.srcY + i0, y0 = clip.dstY + i0;
        // A plain destination's rows lie far apart: it is walked row by row.
        int band = 1;
        if constexpr (tiledDst)
            band = std::min({clip.height - i0, Src::TILE - (sy0 & Src::TILE_MASK),
                             Dst::TILE - (y0 & Dst::TILE_MASK)});
        int drawn = 0;
        for (int r = 0; r < band; ++r) {
            rows[r] = nullptr;
            if (skipEmpty && !src.IsLineColored(x, sy0 + r, w)) continue;
            // The line buffers go unused, but a slot the images lack still draws nothing.
            auto* row = dst.CacheMT(slot, y0 + r);
            if (!src.CacheMT(slot, sy0 + r) || !row) continue;
            rows[r] = reinterpret_cast<D*>(row);
            ++drawn;
        }
        for (int k = 0; drawn && k < w;) {
            const int at = dx + k;
            const int n = std::min(w - k, N - ((cut + k) & MASK));
            // A piece that is a whole tile row of both grids lies, down the band, in one
            // block of each tile, and a kernel that ignores positions takes the band's
            // consecutive rows as one line.
            const S* block = nullptr;
            if constexpr (tiledDst && Src::TILE == N)
                if (n == N && ((x + k) & Src::TILE_MASK) == 0 && !info->ReadsPosition())
                    if (const auto* tile = src.Tile((x + k) >> Src::TILE_SHIFT, sy0 >> Src::TILE_SHIFT))
                        block = tile->PixelAddress(0, sy0 & Src::TILE_MASK);
            for (int r = 0; r < band; ++r) {
                if (!rows[r]) continue;
                const int y = y0 + r;
                info->cur.y = y;
                if constexpr (!tiledDst) {
                    BlendSourcePieces(info, kernel, src, x + k, sy0 + r, n, rows[r] + at, at);
                } else {
                    const int col = at >> Dst::TILE_SHIFT, row = y >> Dst::TILE_SHIFT;
                    const int tx = at & Dst::TILE_MASK, ty = y & Dst::TILE_MASK;
                    if (auto* tile = dst.Tile(col, row)) {
                        if (block) {
                            int m = 1;
                            while (r + m < band && rows[r + m]) ++m;
                            info->cur.x = at;
                            kernel(info, tile->PixelAddress(0, ty), block + size_t(r) * N, n * m);
                            r += m - 1;
                            continue;
                        }
                        BlendSourcePieces(info, kernel, src, x + k, sy0 + r, n, tile->PixelAddress(tx, ty), at);
                        continue;
                    }
                    // An absent tile's row, made into a tile only when it comes out changed.
                    const D colour = dst.TileColor(col, row);
                    std::fill(fresh, fresh + N, colour);
                    BlendSourcePieces(info, kernel, src, x + k, sy0 + r, n, fresh + tx, at);
                    if (!zelk::detail::AllEqual(fresh, size_t(N), colour))
                        if (auto* made = dst.TileAlloc(col, row)) std::copy(fresh, fresh + N, made->PixelAddress(0, ty));
                }
            }
            k += n;
        }
        for (int r = 0; r < band; ++r) {
            if (!rows[r]) continue;
            info->cur.x = dx;
            info->cur.y = y0 + r;
            info->changed.Add(dx, y0 + r);
            info->changed.Add(dx + w + 1, y0 + r);
        }
        i0 += band;
    }
}

// The rows of an already clipped block, through the record's slot.
template <class Dst, class Src>
void BlitRows(CBltInfo<typename Dst::PixelType>* info, Dst& dst, Src& src,
              const TClipBltInfo& clip, const CBltRectMask* masks)
{
    using D = typename Dst::PixelType;
    using S = typename Src::PixelType;
    const BltFunc<D, S> kernel = GetBltFunc(info, static_cast<const S*>(nullptr));
    const bool skipEmpty = SkipableOp(info->type);
    const int slot = info->cacheIndex == -1 ? 0 : info->cacheIndex;
    const bool masked = NIsTiled<Src>::value && masks && !masks->Empty();
    if constexpr (TileRowsFit<Dst, Src>()) {
        if (!masked && kernel) {
            BlendTileRows(info, kernel, dst, src, clip, skipEmpty, slot);
            return;
        }
    }
    const int x = clip.srcX, dx = clip.dstX, w = clip.width;
    for (int i = 0; i < clip.height; ++i) {
        const int srcY = clip.srcY + i, y = clip.dstY + i;
        if (skipEmpty && !src.IsLineColored(x, srcY, w)) continue;
        auto* srcRow = src.CacheMT(slot, srcY);
        auto* dstRow = dst.CacheMT(slot, y);
        if (!srcRow || !dstRow) continue;
        if (!src.CachePush(srcRow, x, srcY, w) || !dst.CachePush(dstRow, dx, y, w)) continue;
        // 1-bit images hand their lines out as bytes; the kernels take them typed.
        S* srcLine = reinterpret_cast<S*>(srcRow);
        D* dstLine = reinterpret_cast<D*>(dstRow);
        info->cur.x = dx;
        info->cur.y = y;
        if constexpr (NIsTiled<Src>::value) {
            if (masked) ApplyMasks(*masks, srcLine, x, srcY, w);
        }
        zelk::Blt(info, kernel, static_cast<const S*>(srcLine), x, dstLine, dx, w);
        dst.CachePop(dstRow, dx, y, w);
        info->changed.Add(dx, y);
        info->changed.Add(dx + w + 1, y);
    }
}

// How many slots both images have: a tiled image's line buffers, any number for a
// plain one.
template <class I>
int SlotCount(const I& img)
{
    if constexpr (NIsTiled<I>::value) return img.CacheCount();
    else return IMAGE_TILE_CACHE_COUNT;
}

} // namespace blt_rect_detail

// Blends the source rectangle (sx, sy, w, h) into dst with its corner at (dx, dy),
// clipped against both images so that every remaining pixel keeps its place. False
// when clipping leaves nothing, for a null record and when src and dst are one
// image; true otherwise, also when every row was skipped or had no line buffer.
// masks may be null; it is read for tiled sources only.
template <class Dst, class Src>
bool BltRect(CBltInfo<typename Dst::PixelType>* info, Dst& dst, int dx, int dy, Src& src, int sx,
             int sy, int w, int h, const CBltRectMask* masks = nullptr)
{
    TClipBltInfo clip;
    if (!blt_rect_detail::Prepare(info, dst, dx, dy, src, sx, sy, w, h, &clip)) return false;
    blt_rect_detail::BlitRows(info, dst, src, clip, masks);
    return true;
}

// The worker of BltRectMT: one band of whole destination tile rows per item, drawn
// with the band's own copy of the caller's record through the worker's thread index
// as slot.
template <class Dst, class Src>
class CBltRectThread : public CBltWorker<CBltRectThread<Dst, Src>> {
public:
    struct Param {
        // The band's own record: its cur and changed are written by this band only.
        CBltInfo<typename Dst::PixelType> info;
        Dst* dst = nullptr;
        Src* src = nullptr;
        const CBltRectMask* masks = nullptr;
        // The band's part of the clipped block.
        TClipBltInfo clip{};
    };

    static void Execute(Param* p, int slot)
    {
        p->info.cacheIndex = slot;
        blt_rect_detail::BlitRows(&p->info, *p->dst, *p->src, p->clip, p->masks);
    }
};

// BltRect on the worker pool, pixel for pixel the same result: the clipped block is cut
// into bands of whole destination tile rows (a tiled image scatters whole tile rows, so
// no two workers may share one), each band drawn by a worker with its own copy of the
// record and its thread index as slot; afterwards the caller's changed grows by every
// band's and its cur is that of the last row drawn, as after the serial blit. The
// record's cacheIndex is not used. No more workers run than both images have line
// buffers. Waits for all bands. Not for use from inside a worker of another job on the
// same images: a nested job numbers its slots from 0 again.
template <class Dst, class Src>
bool BltRectMT(CBltInfo<typename Dst::PixelType>* info, Dst& dst, int dx, int dy, Src& src, int sx,
               int sy, int w, int h, const CBltRectMask* masks = nullptr)
{
    using Worker = CBltRectThread<Dst, Src>;
    constexpr int BAND = IMAGE_TILE_SIZE;
    TClipBltInfo clip;
    if (!blt_rect_detail::Prepare(info, dst, dx, dy, src, sx, sy, w, h, &clip)) return false;
    const int slotCount = std::min(blt_rect_detail::SlotCount(dst), blt_rect_detail::SlotCount(src));
    // Without a line buffer on either side no row could be drawn.
    if (slotCount <= 0) return true;

    std::vector<typename Worker::Param> bands;
    bands.reserve(size_t(clip.height / BAND + 2));
    const int end = clip.dstY + clip.height;
    for (int y = clip.dstY; y < end;) {
        const int next = std::min(end, (y / BAND + 1) * BAND);
        typename Worker::Param p;
        p.info = *info;
        p.info.changed.SetNull();
        p.dst = &dst;
        p.src = &src;
        p.masks = masks;
        p.clip = clip;
        p.clip.dstY = y;
        p.clip.srcY = clip.srcY + (y - clip.dstY);
        p.clip.height = next - y;
        bands.push_back(p);
        y = next;
    }
    NRun_Once<Worker>(bands, std::min(slotCount, IMAGE_TILE_CACHE_COUNT));

    // Bands run top to bottom in destination order: the last that drew holds the cur
    // of the serial blit.
    for (const typename Worker::Param& p : bands) {
        if (p.info.changed.IsNull()) continue;
        info->changed.Add(&p.info.changed);
        info->cur = p.info.cur;
    }
    return true;
}

// The pairs built once in blt_rect.cpp (destination <- source); other pairs with
// kernels are instantiated where they are used.
namespace blt_rect_detail {
using Tile1 = CImageTile<CImage1, IMAGE_TILE_SIZE>;
using Tile8 = CImageTile<CImage8, IMAGE_TILE_SIZE>;
using Tile16 = CImageTile<CImage16, IMAGE_TILE_SIZE>;
using Tile32 = CImageTile<CImage32, IMAGE_TILE_SIZE>;
using Tile64 = CImageTile<CImage64, IMAGE_TILE_SIZE>;
} // namespace blt_rect_detail

#define ZELK_BLT_RECT_PAIRS(X, T)                                                               \
    X(CImage1, T::Tile1)                                                                        \
    X(CImage8, CImage8) X(CImage8, CImage16) X(CImage8, CImage32) X(CImage8, T::Tile8)          \
    X(CImage16, T::Tile16)                                                                      \
    X(CImage32, CImage1) X(CImage32, CImage8) X(CImage32, CImage16) X(CImage32, CImage32)       \
    X(CImage32, CImage64) X(CImage32, T::Tile1) X(CImage32, T::Tile8) X(CImage32, T::Tile16)    \
    X(CImage32, T::Tile32) X(CImage32, T::Tile64)                                               \
    X(CImage64, CImage64) X(CImage64, T::Tile1) X(CImage64, T::Tile8) X(CImage64, T::Tile16)    \
    X(CImage64, T::Tile32) X(CImage64, T::Tile64)                                               \
    X(CImageView, CImage8) X(CImageView, CImage16) X(CImageView, CImage64)                      \
    X(CImageView, T::Tile32)                                                                    \
    X(T::Tile1, CImage1) X(T::Tile1, T::Tile1) X(T::Tile1, T::Tile8) X(T::Tile1, T::Tile16)     \
    X(T::Tile1, T::Tile32)                                                                      \
    X(T::Tile8, CImage8) X(T::Tile8, CImage32) X(T::Tile8, T::Tile8) X(T::Tile8, T::Tile16)     \
    X(T::Tile8, T::Tile32)                                                                      \
    X(T::Tile16, CImage8) X(T::Tile16, CImage16) X(T::Tile16, T::Tile8)                         \
    X(T::Tile16, T::Tile16) X(T::Tile16, T::Tile64)                                             \
    X(T::Tile32, CImage32) X(T::Tile32, T::Tile1) X(T::Tile32, T::Tile8)                        \
    X(T::Tile32, T::Tile16) X(T::Tile32, T::Tile32) X(T::Tile32, T::Tile64)                     \
    X(T::Tile64, CImage64) X(T::Tile64, T::Tile8) X(T::Tile64, T::Tile16)                       \
    X(T::Tile64, T::Tile32) X(T::Tile64, T::Tile64)

#define ZELK_BLT_RECT_DECLARE(D, S)                                                             \
    extern template bool BltRect<D, S>(CBltInfo<D::PixelType>*, D&, int, int, S&, int, int, int, \
                                       int, const CBltRectMask*);
ZELK_BLT_RECT_PAIRS(ZELK_BLT_RECT_DECLARE, blt_rect_detail)
#undef ZELK_BLT_RECT_DECLARE

} // namespace zelk
