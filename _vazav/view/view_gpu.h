// The view tile cache: the canvas of one view kept as rendered 128 x 128 tiles, so
// that a redraw renders only what is new or was changed since it was last shown.
//
// A tile is a square of the canvas at one mip scale s (1, 1/2, 1/4 ...): its canvas
// rectangle is (x, y, T, T) with T = int(128 / s) and x, y multiples of T, its pixels
// a 128 x 128 CImage32. Tiles of different scales may overlap.
//
// The cache is a fixed number of slots, (h/128*4 + 4) * (w/128*4 + 4) for a w x h
// client area, allocated as one block. A new tile takes the lowest free slot; when
// none is free, the least recently used tile is dropped. Use stamps come from a
// 64-bit counter, so the order never wraps. A lookup that finds its tile never
// evicts anything, so the tile just asked for is never the one dropped.
//
// Edits mark canvas rectangles dirty (Dirt). A tile at the marked scale keeps a dirty
// rectangle and is repaired: whole when fetched singly (Get), only its dirty part when
// rendered by the parallel job (Allocate, then RasterizeParallel). A tile of another
// scale, or one whose whole cell is marked, is dropped.
//
// Rendering is the compositor's (CVazavViewDraw, built with the view): the owner hands
// the cache a CVazavViewTileRender. Its tile function is called concurrently from the
// pool's workers with distinct worker indexes and must write nothing but its output
// image and per-worker buffers; any update of shared state a render needs goes into
// prepare, which the cache runs once on the calling thread before it renders.
//
// Threads: all bookkeeping (Get, Allocate, Dirt, Clear, Resize) runs on the thread that
// redraws the view. Only Rasterize runs on the workers, each on a distinct slot that
// Allocate reserved; a reserved slot is neither evicted nor handed out twice until
// the next Get or RasterizeParallel.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/rect.h"
#include "zelk/core/runner.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zelk {

class CVazavView;
class CVazavViewDraw;
class CVazavViewGPU;

// Side of a view tile in output pixels.
constexpr int VIEW_TILE_SIZE = 128;

// The compositor's entry points the cache calls. The view sets them; each receives
// the compositor pointer given to Get or carried by the job's Params.
struct CVazavViewTileRender {
    // CVazavViewDraw::GetMipmapTile(out, rect, level, scale, worker): composes the
    // canvas rectangle rect at the level and scale into out (its pixel (0, 0) is
    // rect's corner) and fills what lies beyond the canvas with the desk colour.
    // worker is 0 ... 15 on the pool, -1 on the calling thread.
    std::function<void(CVazavViewDraw*, CImage32*, const NRECT&, int, double, int)> tile;
    // CVazavViewDraw::FillCanvasOuter(out, rect, scale): the desk colour beyond the
    // canvas's right and bottom edges of a whole tile, run after a partial re-render.
    std::function<void(CVazavViewDraw*, CImage32*, const NRECT&, double)> outer;
    // Shared-state updates a render depends on (e.g. the floating transform's free
    // corners): run once on the calling thread before tiles are rendered. May be empty.
    std::function<void(CVazavViewDraw*)> prepare;
};

// The parallel re-render of reserved slots: one Param per slot.
class CGPUCacheTread {
public:
    struct Param {
        int x = 0;
        int y = 0;
        int level = 0;
        double scale = 1.0;
        int slot = -1;
        CVazavViewGPU* cache = nullptr;
        CVazavViewDraw* draw = nullptr;
        // When set, the rendered tile is also copied at scale 1 into its rectangle
        // stage of this image (CVazavViewGPU::StageTile), on the same thread.
        CImage32* staging = nullptr;
        NRECT stage;
    };
    using ParamOnce = TParallelOnceParam<Param>;

    static void Execute(const Param& p, int thread);
    static void Func(void* param);
    static void FuncOnce(void* param);
};

class CVazavViewGPU {
public:
    struct Slot {
        std::unique_ptr<CImage32> image; // null: the slot is free
        NRECT rect;                      // (x, y, T, T)
        double scale = 1.0;
        uint64_t stamp = 0; // use counter at the last use; larger is more recent
        NRECT dirty;        // out-of-date part, relative to rect's corner; null when clean
        uint64_t reserved = 0; // reservation batch that will render it; 0 for none
        // Whether the view's staging image holds this tile at stagedRect, copied at
        // stagedScale, and the part of the tile (output pixels) changed since:
        // outside it the staging pixels equal the tile's.
        bool staged = false;
        NRECT stagedRect;
        double stagedScale = 1.0;
        NRECT fresh;
    };

    explicit CVazavViewGPU(CVazavView* view);
    ~CVazavViewGPU();
    CVazavViewGPU(const CVazavViewGPU&) = delete;
    CVazavViewGPU& operator=(const CVazavViewGPU&) = delete;

    CVazavView* View() const { return m_view; }
    void SetRender(CVazavViewTileRender render) { m_render = std::move(render); }

    // Drops every tile and sizes the slot block for a w x h client area. Sides are
    // taken as 0 ... 16384.
    void Resize(int w, int h);
    // Drops every tile; the slots stay.
    void Clear();

    // The up-to-date tile at (x, y) and scale s, rendered on the calling thread when
    // missing or dirty; clean tells whether it was served without rendering. Null when
    // no slot could be had or (x, y, s) is no tile position.
    CImage32* Get(CVazavViewDraw* draw, int x, int y, int level, double s, bool& clean, int* index = nullptr);
    // Reserves the tile's slot without rendering: -1 when it is cached and clean (or
    // already reserved, or no slot could be had), else the slot to Rasterize.
    int Allocate(int x, int y, double s);
    // Renders the slot's tile, or only its dirty part, and marks it clean. Nothing, and
    // false, for a free slot or one that no longer holds the tile (x, y, s).
    bool Rasterize(CVazavViewDraw* draw, int slot, int x, int y, int level, double s, int thread);
    // The output pixels Rasterize will render for a reserved slot at scale s: its dirty
    // part, or the whole tile.
    int64_t RenderPixels(int slot, double s) const;
    // prepare once on the calling thread, then the Params on the pool, or in order on
    // the calling thread when not parallel (a job too small to pay for the pool's
    // wake-up). Ends the reservations.
    void RasterizeParallel(CVazavViewDraw* draw, std::vector<CGPUCacheTread::Param>& params,
                           bool parallel = true);

    // Marks a canvas rectangle out of date at the current mip scale s.
    void Dirt(const NRECT& r, double s);
    // The two cases of Dirt for the cell (x, y, T, T): drop every tile touching it, or
    // add the part to its scale-s tile's dirty rectangle and drop the other scales.
    void Clear(int x, int y, double s);
    void DirtPart(int x, int y, double s, const NRECT& part);

    // The part of slot index's tile (output pixels) to copy so that staging rectangle
    // st, the tile copied at scale cp, equals the tile: all of it unless st holds the
    // tile from an earlier copy at cp and only the tile changed since; null when
    // nothing changed. The slot then counts as copied there.
    NRECT Stage(int index, const NRECT& st, double cp);
    // The staging image was written other than by copying tiles: nothing counts as
    // copied there any more.
    void Unstage();
    // Stage(index, st, 1) and the copy of its part of the slot's tile into staging at
    // st. Touches only that slot and st's pixels: jobs may stage distinct slots into
    // rectangles that do not overlap at once.
    void StageTile(CImage32& staging, int index, const NRECT& st);

    double CacheMB() const;
    double MaxCacheMB() const;

    int SlotCount() const { return int(m_slots.size()); }
    const Slot* GetSlot(int i) const
    {
        return i >= 0 && i < SlotCount() ? &m_slots[size_t(i)] : nullptr;
    }
    uint64_t UseCounter() const { return m_counter; }
    void SetUseCounter(uint64_t counter) { m_counter = counter; }

    // Canvas rectangles of the tiles of the current redraw and their rectangles in the
    // view's staging image; filled by the view.
    std::vector<NRECT>& TileList() { return m_tileList; }
    std::vector<NRECT>& StagingList() { return m_stagingList; }

    // T = int(128 / s), or 0 when s gives no tile (not positive, or above 128).
    static int TileExtent(double s);

private:
    // The slot holding (x, y, s), else a newly filled one (dirty as a whole); -1 when
    // (x, y, s) is no tile position or no slot could be had.
    int Find(int x, int y, double s);
    int Evict();
    void Drop(Slot& slot);
    void RenderWhole(CVazavViewDraw* draw, Slot& slot, int level, int thread);
    // The slot's dirty part at scale s, aligned to whole output pixels and cut to the
    // tile, into d; false when the whole tile is to be rendered.
    static bool DirtyPart(const Slot& slot, double s, NRECT& d);
    // Every filled slot touching area: other scales dropped; at scale s, r's part of
    // the tile is marked, or the tile dropped when dropWhole and r covers it.
    void Touch(const NRECT& area, const NRECT& r, double s, bool dropWhole);
    void TouchSlot(Slot& slot, const NRECT& area, const NRECT& r, double s, bool dropWhole);
    // Enters a newly filled slot in the index, or takes a filled one out of it.
    void List(int index);
    void Unlist(const Slot& slot);

    struct NTileKey {
        int x = 0, y = 0;
        double scale = 1.0;
        bool operator==(const NTileKey& o) const { return x == o.x && y == o.y && scale == o.scale; }
    };
    struct NTileKeyHash {
        size_t operator()(const NTileKey& k) const;
    };

    CVazavView* m_view;
    std::vector<Slot> m_slots;
    // The filled slots by tile, and how many of them hold each scale: a lookup or a
    // mark visits the tiles it concerns, not all of a block that holds thousands.
    std::unordered_map<NTileKey, int, NTileKeyHash> m_index;
    std::vector<std::pair<double, int>> m_scales;
    // No slot below it is free.
    size_t m_freeFrom = 0;
    std::vector<int> m_touched;
    uint64_t m_counter = 0;
    // Reservations made by Allocate since the last Get or job carry this value.
    uint64_t m_batch = 1;
    std::vector<NRECT> m_tileList;
    std::vector<NRECT> m_stagingList;
    CVazavViewTileRender m_render;
};

} // namespace zelk
