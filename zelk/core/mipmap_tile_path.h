// The tile path of the mipmap pyramid: one whole 128 x 128 tile of the image read
// reduced to one 64 x 64 quarter of a level tile with fixed strides and no bounds
// tests, serially or spread over the thread pool, and the full rebuild of a
// pyramid. It gives the same pixels as the per-pixel path of mipmap.h: the same
// 2 x 2 average, the same reading of absent cells and of the stored pixels beyond
// the edge (mipmap_cells.h).
//
// Threads: every level tile a batch writes is allocated on the calling thread
// before the batch starts. A pass over one level gives each worker whole level
// tiles (all quarters of a tile go to one worker), its workers only read the image
// above, and it ends before the next pass reads the level it wrote. A pass may take
// several levels planned ahead, a level's planning needing only the tile table of
// the level below: then a worker gets, for a tile of the level under the top one,
// the params under that tile on every level and the top level's params that read
// it, run in level order, so that every pixel a worker reads was written before the
// pass or earlier by the same worker.
#pragma once

#include "zelk/core/libzelk_sys.h"
#include "zelk/core/mipmap.h"
#include "zelk/core/runner.h"

#include <cstddef>
#include <vector>

namespace zelk {

// Worker of the threaded pass: one item reduces one quarter.
template <typename TPixel>
class CMipmapBoostTread {
public:
    struct Param {
        // First pixel of the 128 x 128 tile read (row stride 128), null when absent.
        const TPixel* src;
        // First pixel of the quarter in an allocated level tile (row stride 128).
        TPixel* dst;
        // The absent tile's flat colour.
        TPixel flat;
        // The part of the quarter to reduce from a present tile, in the quarter's
        // own pixels: columns x0 .. x1 - 1, rows y0 .. y1 - 1. The whole quarter
        // unless set; a quarter from an absent tile is always filled whole.
        int x0 = 0, y0 = 0, x1 = IMAGE_TILE_SIZE / 2, y1 = IMAGE_TILE_SIZE / 2;
    };
    using ParamOnce = TParallelOnceParam<Param>;

    static void Func(void* param);
    static void FuncOnce(void* param);

    // The params dealt to at most `workers` bundles so that params of one level
    // tile (equal tileOf, one entry per param) share a bundle, and the bundles get
    // about equal work: the tiles by the pixels their params write (and a little a
    // param), the costliest first, each to the bundle with the least so far.
    // Indexes ascend in each bundle; no bundle is empty.
    static std::vector<ParamOnce> GroupByTile(std::vector<Param>& params,
                                              const std::vector<size_t>& tileOf, int workers);
};

class CMipmapBoost {
public:
    // One quarter dst from one tile src, or filled with the reduction of flat when
    // src is null.
    static void BltMipmap(const TBpp8* src, TBpp8* dst, TBpp8 flat);
    static void BltMipmap(const TBpp16* src, TBpp16* dst, TBpp16 flat);
    static void BltMipmap(const TBpp32* src, TBpp32* dst, TBpp32 flat);
    static void BltMipmap(const TBpp64* src, TBpp64* dst, TBpp64 flat);

    // The tile path over a range of tiles of the image read, serially. Level cells
    // whose four tiles are all in the range, absent and of one reduced colour
    // become flat cells of that colour; a quarter from an absent tile over an
    // absent level cell that already has its colour is skipped.
    static void Update(CImageTile<CImage8>* dst, CImageTile<CImage8>* src, const NRECT& tiles);
    static void Update(CImageTile<CImage16>* dst, CImageTile<CImage16>* src, const NRECT& tiles);
    static void Update(CImageTile<CImage32>* dst, CImageTile<CImage32>* src, const NRECT& tiles);
    static void Update(CImageTile<CImage64>* dst, CImageTile<CImage64>* src, const NRECT& tiles);

    // Full rebuild: every level sized from the source, then rebuilt from the one
    // above, by the tile path where the image read is at least 128 x 128 (always
    // for level 1 of the 1-bit pyramid), by the per-pixel path otherwise. Four
    // absent tiles of one reduced colour give a flat level cell of it. Nothing
    // without a source.
    static void Update(CMipmapTile1* pyramid);
    static void Update(CMipmapTile8* pyramid);
    static void Update(CMipmapTileLoop8* pyramid);

    // Every level under the source rectangle, pass n over the tiles of level n - 1
    // under the rectangle (snapped to multiples of 128 * 2^(n-1)), serially. The
    // 16-bit form is the pyramid's per-pixel Update(x, y, w, h, 10).
    static void Update(CMipmapTile8* pyramid, int x, int y, int w, int h);
    static void Update(CMipmapTile16* pyramid, int x, int y, int w, int h);
    static void Update(CMipmapTile32* pyramid, int x, int y, int w, int h);
    static void Update(CMipmapTile64* pyramid, int x, int y, int w, int h);

    // The same with each pass of 16 tiles or more spread over the thread pool.
    // Between passes the callback (may be null) is asked whether to go on. False
    // without a source, for a rectangle that misses it, and when the callback
    // cancelled: the levels from the cancelled pass on are then stale.
    static bool UpdateMT(CMipmapTile8* pyramid, int x, int y, int w, int h,
                         TProgressCallback callback = nullptr);
    static bool UpdateMT(CMipmapTile16* pyramid, int x, int y, int w, int h,
                         TProgressCallback callback = nullptr);
    static bool UpdateMT(CMipmapTile32* pyramid, int x, int y, int w, int h,
                         TProgressCallback callback = nullptr);
    static bool UpdateMT(CMipmapTile64* pyramid, int x, int y, int w, int h,
                         TProgressCallback callback = nullptr);
    // The same over levels first .. last only (clamped to 1 .. the pyramid's count),
    // each built from the one above it, which must be current under the rectangle: a
    // view that shows one level keeps the levels down to it current while a stroke
    // draws, and brings the rest up once at its end. False as UpdateMT, and for an
    // empty range.
    static bool UpdateLevelsMT(CMipmapTile8* pyramid, const NRECT& r, int first, int last);
    static bool UpdateLevelsMT(CMipmapTile16* pyramid, const NRECT& r, int first, int last);
    static bool UpdateLevelsMT(CMipmapTile32* pyramid, const NRECT& r, int first, int last);
    static bool UpdateLevelsMT(CMipmapTile64* pyramid, const NRECT& r, int first, int last);
    // The same for a rectangle that holds every source pixel changed since the
    // levels were last current: the same tiles are planned, allocated and made flat,
    // but of a present tile only the level pixels above the rectangle are reduced
    // again (the stored pixels beyond the image's right and bottom edges with them
    // where the rectangle reaches those edges), the rest being current already. A
    // pass goes to the thread pool only when it writes THREAD_MIN_PIXELS level
    // pixels or more.
    static bool UpdateLevelsExactMT(CMipmapTile32* pyramid, const NRECT& r, int first, int last);
    // The same for several rectangles that together hold every source pixel changed,
    // each level's reductions under all of them one pass. False when none meets the
    // source.
    static bool UpdateLevelsExactMT(CMipmapTile32* pyramid, const std::vector<NRECT>& rects, int first,
                                    int last);
    // False for a null rectangle pointer.
    template <class TPyramid>
    static bool UpdateMT(TPyramid* pyramid, const NRECT* r, TProgressCallback callback = nullptr)
    {
        return r && UpdateMT(pyramid, r->x, r->y, r->width, r->height, callback);
    }
    // The whole source.
    template <class TPyramid>
    static bool UpdateMT(TPyramid* pyramid, TProgressCallback callback = nullptr)
    {
        if (!pyramid || !pyramid->Source()) return false;
        return UpdateMT(pyramid, 0, 0, pyramid->Source()->Width(), pyramid->Source()->Height(),
                        callback);
    }

    // Passes of 16 tiles or more run threaded.
    static constexpr int THREAD_MIN_TILES = 16;
    // The exact update's passes write only the pixels under their rectangles: one
    // goes to the pool when it writes as many as 16 whole quarters. A thin stroke's
    // frame reduces about that much a level, a quarter of a millisecond or more on
    // the calling thread, which idle pool threads share out in a fraction of it.
    static constexpr int THREAD_MIN_PIXELS = 16 * (IMAGE_TILE_SIZE / 2) * (IMAGE_TILE_SIZE / 2);
};

extern template class CMipmapBoostTread<TBpp8>;
extern template class CMipmapBoostTread<TBpp16>;
extern template class CMipmapBoostTread<TBpp32>;
extern template class CMipmapBoostTread<TBpp64>;

} // namespace zelk
