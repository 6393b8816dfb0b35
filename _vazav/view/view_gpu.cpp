/*
 * Keeps rendered view tiles in a fixed block of slots, found by canvas position and scale through
 * a hash index. A redraw reserves its stale tiles one by one with Allocate, then RasterizeParallel
 * renders them, each worker touching only its own slot, and may copy them into a staging image.
 * Edits arrive through Dirt, DirtPart and Clear, which mark part of a tile stale or drop it. Each
 * slot has two change records: dirty, in canvas pixels from the tile's corner, is what must be
 * rendered again; fresh, in tile pixels, is what has been rendered but not yet staged.
 */
#include "_vazav/view/view_gpu.h"

#include "_vazav/view/vazav_view.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace zelk {

namespace {

// Larger client sides would only make the slot block huge; no window is that wide.
constexpr int kMaxClientSide = 16384;

int ClampSide(int v) { return std::min(std::max(v, 0), kMaxClientSide); }

// Floor of v / t for t > 0.
int64_t CellOf(int64_t v, int64_t t) { return v >= 0 ? v / t : -((-v + t - 1) / t); }

} // namespace

size_t CVazavViewGPU::NTileKeyHash::operator()(const NTileKey& k) const
{
    // The scale is hashed by its exact bits, and the index and the slot checks compare it exactly
    // too, so callers must pass the identical double for the same level.
    uint64_t bits = 0;
    std::memcpy(&bits, &k.scale, sizeof bits);
    const uint64_t h = (uint64_t(uint32_t(k.x)) << 32 | uint32_t(k.y)) * 0x9E3779B97F4A7C15ull;
    return size_t(h ^ (bits + (h >> 29)));
}

// ---- the job ----

void CGPUCacheTread::Execute(const Param& p, int thread)
{
    // A slot that no longer holds the tile has nothing of it to stage either.
    if (p.cache && p.cache->Rasterize(p.draw, p.slot, p.x, p.y, p.level, p.scale, thread) && p.staging)
        p.cache->StageTile(*p.staging, p.slot, p.stage);
}

void CGPUCacheTread::Func(void* param)
{
    int thread, threads, id;
    auto* p = static_cast<Param*>(GetParallelFuncParam(param, thread, threads, id));
    if (p) Execute(*p, thread);
}

// Renders a group of tiles in one worker; the bundle holds only indexes into the shared parameter
// list, which must outlive the run.
void CGPUCacheTread::FuncOnce(void* param)
{
    int thread, threads, id;
    auto* bundle = static_cast<ParamOnce*>(GetParallelFuncParam(param, thread, threads, id));
    if (!bundle || !bundle->params) return;
    for (const size_t i : bundle->indexes) Execute((*bundle->params)[i], thread);
}

// ---- the cache ----

CVazavViewGPU::CVazavViewGPU(CVazavView* view) : m_view(view) { Resize(128, 128); }

CVazavViewGPU::~CVazavViewGPU() = default;

// Side of a tile in canvas pixels: at scale 1/2 a tile spans 2 * VIEW_TILE_SIZE. Returns 0 for a
// scale it can't serve, which the callers treat as no tile; the negated test also catches NaN.
int CVazavViewGPU::TileExtent(double s)
{
    if (!(s > 0.0) || s > VIEW_TILE_SIZE) return 0;
    const double t = VIEW_TILE_SIZE / s;
    return t < double(1 << 30) ? int(t) : 0;
}

// Empties the cache and sizes it for the client area, so slot indexes handed out earlier no longer
// count. A window 10 tiles wide and 5 high gets (5 * 4 + 4) * (10 * 4 + 4) = 1056 slots.
void CVazavViewGPU::Resize(int w, int h)
{
    const int64_t count = (int64_t(ClampSide(h) / VIEW_TILE_SIZE) * 4 + 4) *
                          (int64_t(ClampSide(w) / VIEW_TILE_SIZE) * 4 + 4);
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_slots.resize(size_t(count));
    m_index.clear();
    m_scales.clear();
    m_freeFrom = 0;
}

// Records a filled slot in the index and counts it under its scale. Touch uses these counts to
// know which tile grids it has to search.
void CVazavViewGPU::List(int index)
{
    const Slot& slot = m_slots[size_t(index)];
    m_index[NTileKey{slot.rect.x, slot.rect.y, slot.scale}] = index;
    for (auto& [scale, n] : m_scales)
        if (scale == slot.scale) {
            ++n;
            return;
        }
    m_scales.emplace_back(slot.scale, 1);
}

// Needs the rectangle and scale the slot was listed with, so it must run before either is
// overwritten.
void CVazavViewGPU::Unlist(const Slot& slot)
{
    m_index.erase(NTileKey{slot.rect.x, slot.rect.y, slot.scale});
    for (size_t i = 0; i < m_scales.size(); ++i)
        if (m_scales[i].first == slot.scale) {
            if (--m_scales[i].second == 0) m_scales.erase(m_scales.begin() + ptrdiff_t(i));
            return;
        }
}

void CVazavViewGPU::Drop(Slot& slot)
{
    if (slot.image) {
        Unlist(slot);
        // Keeps the rule that no slot below m_freeFrom is free, which lets Find start its search
        // there. The subtraction needs slot to be an element of m_slots.
        m_freeFrom = std::min(m_freeFrom, size_t(&slot - m_slots.data()));
    }
    slot.image.reset();
    slot.dirty.SetNull();
    slot.reserved = 0;
    slot.staged = false;
}

void CVazavViewGPU::Clear()
{
    for (Slot& slot : m_slots) Drop(slot);
}

// Empties the filled slot with the oldest stamp and returns its index, or -1 when every filled
// slot is reserved for the current batch.
int CVazavViewGPU::Evict()
{
    int oldest = -1;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const Slot& slot = m_slots[i];
        // A slot reserved for the coming job already belongs to a tile of this redraw.
        if (!slot.image || slot.reserved == m_batch) continue;
        if (oldest < 0 || slot.stamp < m_slots[size_t(oldest)].stamp) oldest = int(i);
    }
    if (oldest >= 0) Drop(m_slots[size_t(oldest)]);
    return oldest;
}

// Returns the slot of the tile at (x, y), creating an entirely dirty one on a miss; -1 for a
// position off the tile grid, a failed allocation or no slot to spare. It changes the index and
// may evict, so it must not run while workers render.
int CVazavViewGPU::Find(int x, int y, double s)
{
    const int t = TileExtent(s);
    if (t == 0 || x % t != 0 || y % t != 0) return -1;
    // Keeps the far edge of the tile's rectangle within int.
    if (int64_t(x) + t > INT_MAX || int64_t(y) + t > INT_MAX) return -1;
    const NRECT key(x, y, t, t);
    // Every filled slot is in the index, so a cached tile is always found and never
    // held twice.
    const auto hit = m_index.find(NTileKey{x, y, s});
    if (hit != m_index.end()) {
        m_slots[size_t(hit->second)].stamp = ++m_counter;
        return hit->second;
    }
    // Only a miss needs room, so the tile asked for is never the one evicted. It
    // takes the lowest free slot.
    while (m_freeFrom < m_slots.size() && m_slots[m_freeFrom].image) ++m_freeFrom;
    int free = m_freeFrom < m_slots.size() ? int(m_freeFrom) : -1;
    if (free < 0) free = Evict();
    if (free < 0) return -1;
    auto image = std::make_unique<CImage32>();
    if (!image->Resize(VIEW_TILE_SIZE, VIEW_TILE_SIZE)) return -1;
    // The slot is filled in only after the image exists, so a failed allocation leaves it free.
    image->Fill(MakeBpp32(0));
    Slot& slot = m_slots[size_t(free)];
    slot.image = std::move(image);
    slot.rect = key;
    slot.scale = s;
    slot.dirty.Set(0, 0, t, t);
    slot.stamp = ++m_counter;
    slot.reserved = 0;
    slot.staged = false;
    List(free);
    return free;
}

void CVazavViewGPU::RenderWhole(CVazavViewDraw* draw, Slot& slot, int level, int thread)
{
    if (m_render.tile) m_render.tile(draw, slot.image.get(), slot.rect, level, slot.scale, thread);
    slot.fresh.Set(0, 0, VIEW_TILE_SIZE, VIEW_TILE_SIZE);
    slot.dirty.SetNull();
    slot.reserved = 0;
}

// Returns a tile ready to show, rendering it at once on the calling thread if any part is dirty;
// clean tells that nothing was rendered. The slot owns the image, which lasts until the tile is
// dropped or evicted.
CImage32* CVazavViewGPU::Get(CVazavViewDraw* draw, int x, int y, int level, double s, bool& clean, int* index)
{
    clean = false;
    // A new batch number ends the reservations made by Allocate, so this call must not come
    // between Allocate and the job that renders its slots.
    ++m_batch;
    const int i = Find(x, y, s);
    if (index) *index = i;
    if (i < 0) return nullptr;
    Slot& slot = m_slots[size_t(i)];
    if (slot.dirty.IsNull()) {
        clean = true;
        return slot.image.get();
    }
    if (m_render.prepare) m_render.prepare(draw);
    RenderWhole(draw, slot, level, -1);
    return slot.image.get();
}

// Reserves a slot for the coming job. The result is -1 both when there is no slot and when the
// tile has nothing left to render or is already reserved.
int CVazavViewGPU::Allocate(int x, int y, double s)
{
    const int i = Find(x, y, s);
    if (i < 0) return -1;
    Slot& slot = m_slots[size_t(i)];
    // A tile listed twice is rendered once: two workers must never share a slot.
    if (slot.dirty.IsNull() || slot.reserved == m_batch) return -1;
    slot.reserved = m_batch;
    return i;
}

// Gives the stale part to render alone, or returns false when the tile must be rendered whole. At
// scale 1/4 the grid is 4 canvas pixels, so a dirty span from 5 to 10 grows to 4 to 12, exactly 2
// output pixels.
bool CVazavViewGPU::DirtyPart(const Slot& slot, double s, NRECT& d)
{
    const int t = TileExtent(s);
    d = slot.dirty;
    if (d.IsNull() || d.Same(t, t)) return false;
    // Whole output pixels of the level.
    d.Align(std::max(1, int(1.0 / s)));
    const NRECT cell(0, 0, t, t);
    d.GetAnd(&d, &cell);
    return true;
}

// Output pixels that Rasterize would draw for this slot, following its choice between part and
// whole: a 64 x 32 dirty area at scale 1/2 counts 32 * 16 = 512.
int64_t CVazavViewGPU::RenderPixels(int index, double s) const
{
    constexpr int64_t whole = int64_t(VIEW_TILE_SIZE) * VIEW_TILE_SIZE;
    if (index < 0 || index >= SlotCount()) return 0;
    NRECT d;
    if (!DirtyPart(m_slots[size_t(index)], s, d)) return whole;
    const int64_t w = int64_t(d.width * s), h = int64_t(d.height * s);
    return w > 0 && h > 0 ? w * h : whole;
}

bool CVazavViewGPU::Rasterize(CVazavViewDraw* draw, int index, int x, int y, int level, double s, int thread)
{
    if (index < 0 || index >= SlotCount()) return false;
    Slot& slot = m_slots[size_t(index)];
    const int t = TileExtent(s);
    const NRECT key(x, y, t, t);
    // The slot may have been evicted or reused since it was reserved, so its key is checked before
    // anything is drawn.
    if (!slot.image || t == 0 || slot.scale != s || !slot.rect.Same(&key)) return false;
    NRECT d;
    if (!DirtyPart(slot, s, d)) {
        RenderWhole(draw, slot, level, thread);
        return true;
    }
    CImage32 part;
    const int w = int(d.width * s), h = int(d.height * s);
    // A part too small for one output pixel, or without memory, is rendered as a whole tile
    // instead.
    if (w <= 0 || h <= 0 || !part.Resize(w, h)) {
        RenderWhole(draw, slot, level, thread);
        return true;
    }
    part.Fill(MakeBpp32(0));
    const NRECT src(x + d.x, y + d.y, d.width, d.height);
    if (m_render.tile) m_render.tile(draw, &part, src, level, s, thread);
    slot.image->Blt(int(d.x * s), int(d.y * s), &part);
    const NRECT changed(int(d.x * s), int(d.y * s), w, h);
    // Added, not set: earlier changes may still be waiting for Stage.
    slot.fresh.Add(&changed);
    // The part's own desk fill is placed for a whole tile; this one is. It writes
    // only beyond the canvas, so a tile inside it keeps the rest.
    if (m_render.outer) {
        m_render.outer(draw, slot.image.get(), slot.rect, s);
        const NRECT canvas = m_view ? NRECT(0, 0, m_view->CanvasWidth(), m_view->CanvasHeight()) : NRECT();
        if (!canvas.Inside(&slot.rect)) slot.fresh.Set(0, 0, VIEW_TILE_SIZE, VIEW_TILE_SIZE);
    }
    slot.dirty.SetNull();
    slot.reserved = 0;
    return true;
}

void CVazavViewGPU::RasterizeParallel(CVazavViewDraw* draw, std::vector<CGPUCacheTread::Param>& params,
                                      bool parallel)
{
    if (!params.empty()) {
        // Runs once, before any worker starts.
        if (m_render.prepare) m_render.prepare(draw);
        if (parallel) {
            NRun_Once<CGPUCacheTread>(params, 0);
        } else {
            for (const CGPUCacheTread::Param& p : params) CGPUCacheTread::Execute(p, -1);
        }
    }
    // Ends the reservations even when there was nothing to render, so Evict may take those slots
    // again.
    ++m_batch;
}

// Applies a change to the tiles meeting area: r is the changed region and s the scale to keep, as
// tiles of other scales are dropped.
void CVazavViewGPU::Touch(const NRECT& area, const NRECT& r, double s, bool dropWhole)
{
    if (area.width <= 0 || area.height <= 0) return;
    // The tiles meeting area are the cells of each scale's grid that it covers; where
    // they outnumber the filled slots, the slots are walked instead.
    struct NCells {
        double scale;
        int64_t t, x0, y0, x1, y1;
    };
    NCells grids[8];
    size_t grid = 0;
    int64_t cells = 0;
    const int64_t filled = int64_t(m_index.size());
    for (const auto& [scale, n] : m_scales) {
        const int64_t t = TileExtent(scale);
        // Too many scales for the table also forces the walk over all slots.
        if (t == 0 || grid == std::size(grids)) {
            cells = filled + 1;
            break;
        }
        const NCells c{scale,
                       t,
                       CellOf(area.x, t),
                       CellOf(area.y, t),
                       CellOf(int64_t(area.x) + area.width - 1, t),
                       CellOf(int64_t(area.y) + area.height - 1, t)};
        // Compares lookups with slots: with 30 filled slots, an area of 10 x 5 cells would need 50
        // lookups, so the slots are walked. Capping each term keeps the sum small.
        cells += std::min<int64_t>((c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1), filled + 1);
        if (cells > filled) break;
        grids[grid++] = c;
    }
    if (cells > filled) {
        for (Slot& slot : m_slots) TouchSlot(slot, area, r, s, dropWhole);
        return;
    }
    // Listed first: dropping a slot changes the index.
    m_touched.clear();
    for (size_t g = 0; g < grid; ++g) {
        const NCells& c = grids[g];
        for (int64_t row = c.y0; row <= c.y1; ++row)
            for (int64_t col = c.x0; col <= c.x1; ++col) {
                const auto it = m_index.find(NTileKey{int(col * c.t), int(row * c.t), c.scale});
                if (it != m_index.end()) m_touched.push_back(it->second);
            }
    }
    for (const int i : m_touched) TouchSlot(m_slots[size_t(i)], area, r, s, dropWhole);
}

void CVazavViewGPU::TouchSlot(Slot& slot, const NRECT& area, const NRECT& r, double s, bool dropWhole)
{
    if (!slot.image || NRECT::And(&slot.rect, &area).IsNull()) return;
    if (slot.scale != s) {
        Drop(slot);
        return;
    }
    NRECT part = NRECT::And(&r, &slot.rect);
    if (part.IsNull()) return;
    if (dropWhole && part.Same(&slot.rect)) {
        Drop(slot);
        return;
    }
    // From canvas to tile coordinates: a change at x 520 in a tile starting at 512 is stored at 8.
    part.Move(-slot.rect.x, -slot.rect.y);
    slot.dirty.Add(&part);
}

// Marks a canvas region stale at scale s; tiles it covers completely are dropped. Tiles of other
// scales go if they meet the aligned area, even where r itself doesn't reach them.
void CVazavViewGPU::Dirt(const NRECT& r, double s)
{
    const int t = TileExtent(s);
    if (t == 0 || r.width <= 0 || r.height <= 0) return;
    // Every cell of the aligned area meets r; a tile there is either the cell itself
    // (scale s) or of another scale.
    NRECT area = r;
    area.Align(t);
    Touch(area, r, s, true);
}

// Drops this tile and the tiles of other scales that overlap it.
void CVazavViewGPU::Clear(int x, int y, double s)
{
    const int t = TileExtent(s);
    if (t == 0) return;
    const NRECT cell(x, y, t, t);
    Touch(cell, cell, s, true);
}

// part is in canvas coordinates and is cut to the tile. Even when it covers the whole tile, the
// slot keeps its image and is only marked dirty.
void CVazavViewGPU::DirtPart(int x, int y, double s, const NRECT& part)
{
    const int t = TileExtent(s);
    if (t == 0) return;
    const NRECT cell(x, y, t, t);
    const NRECT p = NRECT::And(&part, &cell);
    if (!p.IsNull()) Touch(cell, p, s, false);
}

// Tells which tile pixels to copy to staging: the whole tile if it is new there or its place or
// scale changed, else only what is fresh, possibly nothing. It records the copy as done, so the
// caller must carry it out.
NRECT CVazavViewGPU::Stage(int index, const NRECT& st, double cp)
{
    const NRECT whole(0, 0, VIEW_TILE_SIZE, VIEW_TILE_SIZE);
    if (index < 0 || index >= SlotCount()) return whole;
    Slot& slot = m_slots[size_t(index)];
    const bool same = slot.staged && slot.stagedRect.Same(&st) && slot.stagedScale == cp;
    const NRECT copy = same ? NRECT::And(&slot.fresh, &whole) : whole;
    slot.staged = true;
    slot.stagedRect = st;
    slot.stagedScale = cp;
    slot.fresh.SetNull();
    return copy;
}

// For when the staging content can no longer be relied on: the next Stage of each slot returns the
// whole tile.
void CVazavViewGPU::Unstage()
{
    for (Slot& slot : m_slots) slot.staged = false;
}

void CVazavViewGPU::StageTile(CImage32& staging, int index, const NRECT& st)
{
    if (index < 0 || index >= SlotCount() || !m_slots[size_t(index)].image) return;
    const CImage32* tile = m_slots[size_t(index)].image.get();
    const NRECT c = Stage(index, st, 1.0);
    if (!c.IsNull()) staging.Blt(st.x + c.x, st.y + c.y, tile, c.x, c.y, c.width, c.height);
}

double CVazavViewGPU::CacheMB() const
{
    int64_t bytes = 0;
    for (const Slot& slot : m_slots)
        if (slot.image) bytes += int64_t(slot.image->Height()) * slot.image->RowBytes();
    return double(bytes) / 1048576.0;
}

// Counts 65536 bytes for every slot, filled or not: 256 slots give 16 MB.
double CVazavViewGPU::MaxCacheMB() const { return double(m_slots.size()) * 65536.0 / 1048576.0; }

} // namespace zelk
