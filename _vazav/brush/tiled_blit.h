// The tiled blit: a rectangle of one tiled image blended onto another whose tile
// grid lines up with it, tile against tile. Every brush blit ends here: the stroke's
// canvas-sized work buffers (8- or 16-bit coverage, 32- or 64-bit colour) are blended
// onto the target layer's tiles, which lie at the negated layer offset, a multiple of
// the tile side.
//
// Data contract. src pixel (u, v) lands on dst pixel (u + dx, v + dy); dx and dy must
// be multiples of the tile side, so tile-local coordinates agree on both sides and no
// line cache is needed. A coverage source (8 or 16 bits) lays the record's colour
// with the source value as coverage; a colour source (32 or 64 bits) is blended as
// it is. Which formula applies is the span kernel's, chosen by GetBltFunc from the
// record's type exactly as for BltRect. The record is the caller's and is only read.
//
// The walk. The tiles srcRect touches are visited row by row, left to right. A tile
// is skipped without being read or allocated when the rectangle covers it whole, the
// source tile is absent with colour 0 and the type, and the kernel the pair runs for
// it, leave the destination alone under an empty source (SkipableOp). Source cells
// outside the source grid read as its default colour; destination cells outside the
// destination grid are left alone and never visited, however large the rectangle.
// An absent source tile is blended from one line of its flat colour, never made
// present. The kernel sees a copy of the record carrying each row's destination
// position (cur), as the rectangle blit gives it.
//
// Refused (false, nothing read or written): an unaligned position, a null record or
// rectangle, one image as both sides.
//
// Serial and parallel forms give the same pixels. They differ in which destination
// tiles they create: the serial form makes present every destination tile it
// blends; the parallel form, where a whole absent source tile meets a whole absent
// destination tile, blends the two flat colours as one pixel (BlendTest) and keeps
// the destination tile absent with the result. Kernels that depend on the pixel's
// position (texture, airbrush) never take that shortcut.
//
// Threads. The parallel form plans on the calling thread (all tile creation and flat
// colours), then blends one destination tile per item on the worker pool in batches
// of about 32 tiles, at most one batch per worker, and waits. Areas of fewer than 16
// tiles run serially on the caller. Items write only their own destination tile;
// nobody may change either image during the call.
#pragma once

#include "zelk/blend/blt1.h"
#include "zelk/blend/blt16.h"
#include "zelk/blend/blt32.h"
#include "zelk/blend/blt64.h"
#include "zelk/blend/blt8.h"
#include "zelk/blend/blt_dispatch.h"
#include "zelk/blend/blt_func.h"
#include "zelk/blend/blt_worker.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/rect.h"
#include "zelk/core/runner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace zelk {

namespace tiled_blit_detail {

constexpr int TILE = IMAGE_TILE_SIZE;
// Fewer tiles than this in the touched range run on the calling thread.
constexpr int64_t PARALLEL_MIN_TILES = 16;
// Tiles per work batch of the parallel form.
constexpr int TILES_PER_BATCH = 32;

// A row of a plain tile as the kernels take it: the pixels, or for 1 bit the first
// byte of the row (the kernel gets the pixel index as a bit index).
template <class T>
typename T::PixelType* KernelRow(T* tile, int y)
{
    if constexpr (std::is_same<T, CImage1>::value) return tile->LineY(y);
    else return tile->PixelAddress(0, y);
}
template <class T>
const typename T::PixelType* KernelRow(const T* tile, int y)
{
    if constexpr (std::is_same<T, CImage1>::value) return tile->LineY(y);
    else return tile->PixelAddress(0, y);
}

// Whether the kernel's result depends on the pixel alone, so that a flat tile over a
// flat tile may be blended as one pixel.
template <typename D>
bool PointwiseKernel(const CBltInfo<D>* info)
{
    return !info->texture && !info->airBrush;
}

// The local part (tile coordinates) of the record's blend of one tile: the span
// kernel on rows local.y ... local.y + local.height - 1, columns local.x ... from the
// source tile's row, or from one line of the flat source colour when it is absent.
// origin is the destination pixel of the tile's corner: the copy of the record the
// kernel gets carries each row's first destination pixel, as position-dependent
// kernels (texture, airbrush) expect.
template <class DstTile, class SrcTile>
void BlendTile(const CBltInfo<typename DstTile::PixelType>* info,
               BltFunc<typename DstTile::PixelType, typename SrcTile::PixelType> kernel,
               DstTile* dst, const SrcTile* src, typename SrcTile::PixelType srcColor,
               const NRECT& local, NBltPoint origin)
{
    using D = typename DstTile::PixelType;
    using S = typename SrcTile::PixelType;
    static_assert(!std::is_same<S, TBpp1>::value, "sources are coverage or colour images");
    CBltInfo<D> rowInfo = *info;
    rowInfo.cur.x = origin.x + local.x;
    S line[TILE];
    if (!src) std::fill(line + local.x, line + local.x + local.width, srcColor);
    for (int y = local.y; y < local.y + local.height; ++y) {
        rowInfo.cur.y = origin.y + y;
        const S* from = src ? KernelRow(src, y) : line;
        zelk::Blt(&rowInfo, kernel, from, local.x, KernelRow(dst, y), local.x, local.width);
    }
}

// The range of source tiles a walk visits: the tiles srcRect touches, cut to those
// that land inside the destination grid. count is the size of the uncut range.
struct NTileRange {
    int64_t count = 0;
    int col0 = 0, row0 = 0, col1 = 0, row1 = 0; // [col0, col1) x [row0, row1)
    int colOffset = 0, rowOffset = 0;           // source tile + offset = destination tile
    bool Empty() const { return col0 >= col1 || row0 >= row1; }
};
NTileRange TileRange(const NRECT& srcRect, int dx, int dy, int dstCols, int dstRows);

// The part of source tile (col, row) inside srcRect, in tile coordinates; whole is
// set when that is the whole tile.
NRECT LocalRect(const NRECT& srcRect, int col, int row, bool* whole);

// What the walk needs of one visited tile.
template <class Src>
struct NTileVisit {
    const typename Src::ImageType* src = nullptr;
    typename Src::PixelType srcColor{};
    NRECT local;
    bool whole = false;
    int dstCol = 0, dstRow = 0;
};

// Calls visit(NTileVisit) for every tile of the range that the skip rule keeps, in
// walk order.
template <class Src, class Visit>
void WalkTiles(const NTileRange& range, const NRECT& srcRect, const Src& src, bool skippable,
               Visit&& visit)
{
    using SP = typename Src::PixelType;
    NTileVisit<Src> v;
    for (int row = range.row0; row < range.row1; ++row)
        for (int col = range.col0; col < range.col1; ++col) {
            v.local = LocalRect(srcRect, col, row, &v.whole);
            v.src = src.Tile(col, row);
            v.srcColor = src.TileColor(col, row);
            if (v.whole && !v.src && v.srcColor == SP{} && skippable) continue;
            v.dstCol = col + range.colOffset;
            v.dstRow = row + range.rowOffset;
            visit(v);
        }
}

// Gives an absent destination cell a new flat colour through a one-cell swatch image,
// the tiled image's own way of copying a flat cell.
template <class Dst>
class NFlatSetter {
public:
    void Set(Dst& dst, int col, int row, typename Dst::PixelType c)
    {
        if (!m_swatch) {
            m_swatch.reset(new Dst);
            if (!m_swatch->Resize(1, 1)) {
                m_swatch.reset();
                return;
            }
        }
        m_swatch->Fill(c);
        dst.CopyTile(col, row, *m_swatch, 0, 0);
    }

private:
    std::unique_ptr<Dst> m_swatch;
};

template <class I>
struct NIsTiled : std::false_type {};
template <class T>
struct NIsTiled<CImageTile<T, TILE>> : std::true_type {};

// Whether the walk may skip whole absent tiles of colour 0: the type leaves the
// destination alone under an empty source (SkipableOp), and so does the kernel the
// pair really runs for it. A pair without a kernel of its own for a type falls back to
// another, which may write the empty source (Copy does). The kernels work alike at
// every pixel, so a few destination values tell.
template <typename S, typename D>
bool SkipEmptyTiles(const CBltInfo<D>* info)
{
    if (!SkipableOp(info->type)) return false;
    D ones, mid;
    std::memset(&ones, 0xFF, sizeof ones);
    std::memset(&mid, 0x80, sizeof mid);
    const S empty{};
    for (const D& d : {D{}, ones, mid, info->color}) {
        const D out = BlendTest(info, &d, &empty);
        if (std::memcmp(&out, &d, sizeof(D)) != 0) return false;
    }
    return true;
}

// Refuses what cannot be drawn: an unaligned position, a missing record or rectangle,
// one image as both sides.
template <class Dst, class Src>
bool Accept(const void* info, const Dst& dst, int dx, int dy, const Src& src, const NRECT* srcRect)
{
    static_assert(NIsTiled<Dst>::value && NIsTiled<Src>::value, "tiled images of the shared tile size");
    if (!MTA_Aligned(dx, dy) || !info || !srcRect) return false;
    return static_cast<const void*>(&dst) != static_cast<const void*>(&src);
}

} // namespace tiled_blit_detail

// The parallel job of one pair, source image type first: one destination tile per item.
template <class Src, class Dst>
class CBltRectTiledThread : public CBltWorker<CBltRectTiledThread<Src, Dst>> {
public:
    using D = typename Dst::PixelType;
    using S = typename Src::PixelType;

    struct Param {
        const CBltInfo<D>* info = nullptr;            // the caller's, shared
        const typename Src::ImageType* src = nullptr; // null: the tile reads as srcColor
        S srcColor{};
        typename Dst::ImageType* dst = nullptr;       // never null
        NRECT rect;                                   // tile-local part to blend
        NBltPoint origin;                             // destination pixel of the tile's corner
    };

    static void Execute(const Param* p, int)
    {
        const BltFunc<D, S> kernel = GetBltFunc(p->info, static_cast<const S*>(nullptr));
        tiled_blit_detail::BlendTile(p->info, kernel, p->dst, p->src, p->srcColor, p->rect,
                                     p->origin);
    }
};

// Blends src's part srcRect onto dst moved by (dx, dy), on the calling thread. False,
// and nothing read or written, when dx or dy is not a multiple of the tile side, for a
// null record or rectangle and for one image as both sides; true otherwise, also when
// nothing needed drawing. Destination tiles that cannot be created are left alone.
template <class Dst, class Src>
bool BltRectTiled(const CBltInfo<typename Dst::PixelType>* info, Dst& dst, int dx, int dy,
                  const Src& src, const NRECT* srcRect)
{
    namespace d = tiled_blit_detail;
    using SP = typename Src::PixelType;
    if (!d::Accept(info, dst, dx, dy, src, srcRect)) return false;
    const d::NTileRange range = d::TileRange(*srcRect, dx, dy, dst.TileCols(), dst.TileRows());
    if (range.Empty()) return true;
    const BltFunc<typename Dst::PixelType, SP> kernel =
        GetBltFunc(info, static_cast<const SP*>(nullptr));
    d::WalkTiles(range, *srcRect, src, d::SkipEmptyTiles<SP>(info), [&](const auto& v) {
        typename Dst::ImageType* tile = dst.TileAlloc(v.dstCol, v.dstRow);
        if (!tile) return;
        d::BlendTile(info, kernel, tile, v.src, v.srcColor, v.local,
                     NBltPoint{v.dstCol * d::TILE, v.dstRow * d::TILE});
    });
    return true;
}

// BltRectTiled, pixel for pixel, with the tiles spread over the worker pool (see the
// top of this file for what it creates and when it stays on the caller).
template <class Dst, class Src>
bool BltRectTiledMT(const CBltInfo<typename Dst::PixelType>* info, Dst& dst, int dx, int dy,
                    const Src& src, const NRECT* srcRect)
{
    namespace d = tiled_blit_detail;
    using Job = CBltRectTiledThread<Src, Dst>;
    using DP = typename Dst::PixelType;
    using SP = typename Src::PixelType;
    if (!d::Accept(info, dst, dx, dy, src, srcRect)) return false;
    const d::NTileRange range = d::TileRange(*srcRect, dx, dy, dst.TileCols(), dst.TileRows());
    if (range.count < d::PARALLEL_MIN_TILES) return BltRectTiled(info, dst, dx, dy, src, srcRect);
    if (range.Empty()) return true;

    const bool pointwise = d::PointwiseKernel(info);
    const bool skip = d::SkipEmptyTiles<SP>(info);
    d::NFlatSetter<Dst> flat;
    std::vector<typename Job::Param> items;
    items.reserve(size_t(range.col1 - range.col0) * size_t(range.row1 - range.row0));
    d::WalkTiles(range, *srcRect, src, skip, [&](const auto& v) {
        typename Dst::ImageType* tile = dst.Tile(v.dstCol, v.dstRow);
        if (!tile && v.whole && !v.src && pointwise) {
            const DP before = dst.TileColor(v.dstCol, v.dstRow);
            const DP after = BlendTest(info, &before, &v.srcColor);
            if (after != before) flat.Set(dst, v.dstCol, v.dstRow, after);
            return;
        }
        if (!tile) tile = dst.TileAlloc(v.dstCol, v.dstRow);
        if (!tile) return;
        typename Job::Param p;
        p.info = info;
        p.src = v.src;
        p.srcColor = v.srcColor;
        p.dst = tile;
        p.rect = v.local;
        p.origin = NBltPoint{v.dstCol * d::TILE, v.dstRow * d::TILE};
        items.push_back(p);
    });
    if (items.empty()) return true;
    const int batches = std::min(NMaxThread(), std::max(1, int(items.size() / d::TILES_PER_BATCH)));
    NRun_Once<Job>(items, batches);
    return true;
}

// The pairs built once in tiled_blit.cpp (destination <- source): 64 <- 64, 16, 8;
// 32 <- 64, 32, 16, 8; 16 <- 16, 8; 8 <- 16, 8; 1 <- 16, and serially also 1 <- 8.
#define ZELK_TILED_BLIT_PAIRS_MT(X)                                                              \
    X(CImage64, CImage64) X(CImage64, CImage16) X(CImage64, CImage8)                             \
    X(CImage32, CImage64) X(CImage32, CImage32) X(CImage32, CImage16) X(CImage32, CImage8)       \
    X(CImage16, CImage16) X(CImage16, CImage8) X(CImage8, CImage16) X(CImage8, CImage8)          \
    X(CImage1, CImage16)
#define ZELK_TILED_BLIT_PAIRS(X) ZELK_TILED_BLIT_PAIRS_MT(X) X(CImage1, CImage8)

#define ZELK_TILED_BLIT_DECLARE(D, S)                                                            \
    extern template bool BltRectTiled<CImageTile<D>, CImageTile<S>>(                             \
        const CBltInfo<D::PixelType>*, CImageTile<D>&, int, int, const CImageTile<S>&,           \
        const NRECT*);
#define ZELK_TILED_BLIT_DECLARE_MT(D, S)                                                         \
    extern template bool BltRectTiledMT<CImageTile<D>, CImageTile<S>>(                           \
        const CBltInfo<D::PixelType>*, CImageTile<D>&, int, int, const CImageTile<S>&,           \
        const NRECT*);
ZELK_TILED_BLIT_PAIRS(ZELK_TILED_BLIT_DECLARE)
ZELK_TILED_BLIT_PAIRS_MT(ZELK_TILED_BLIT_DECLARE_MT)
#undef ZELK_TILED_BLIT_DECLARE
#undef ZELK_TILED_BLIT_DECLARE_MT

} // namespace zelk
