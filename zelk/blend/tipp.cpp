/*
 * Drawing is split into recording, filing, allocating and running. A TippFunc keeps copies of its
 * parameters but borrows its source picture; Tipp::Push turns its box into a tile range and
 * appends a unit pointing at it to the lists of those tiles. PrepareThread then makes one Param
 * per non-empty list, and the runner hands these to TippThread::Func, which replays the list into
 * that tile's image. Units and Params hold raw pointers into the pool and the lists, so the target
 * is bound first, the pushes follow, and neither pool nor lists may be rebuilt before the run
 * ends.
 */
#include "zelk/blend/tipp.h"

#include "zelk/blend/blt_rect.h"
#include "zelk/blend/plain_circle_fill.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zelk {

// ---- instructions ----

void TippFunc::Clear()
{
    m_code = InstNone;
    m_rect = NRECT();
    m_fill = CBltInfo<TBpp32>();
    m_blt = NRectBlt();
    m_tex = NTexmap();
    m_polygon = NPolygon();
    m_circle = NCircle();
}

// Resets the whole payload before the code is set, so a reused instruction keeps no source pointer
// from its previous use. The recording methods call this before they copy their arguments, so an
// argument must not refer to a field of the same instruction.
void TippFunc::SetInst(int code)
{
    Clear();
    m_code = code;
}

void TippFunc::FillTest(int x, int y, int w, int h)
{
    SetInst(InstFillTest);
    m_rect = NRECT(x, y, w, h);
}

void TippFunc::FillRect(const CBltInfo<TBpp32>& info, int x, int y, int w, int h)
{
    SetInst(InstFillRect);
    m_fill = info;
    m_rect = NRECT(x, y, w, h);
}

void TippFunc::FillPolygon(const CPolygonInfo& info, const CPolyPoints& points, TBpp32 colour, uint8_t alpha)
{
    SetInst(InstFillPolygon);
    m_polygon.info = info;
    m_polygon.points = points;
    m_polygon.colour = colour;
    m_polygon.alpha = alpha;
}

// The member pointer selects which depth's settings receive the copy, so one body serves the three
// FillCircle overloads. The code passed along has to match that slot, because Run reads the slot
// by code alone.
template <class P>
void TippFunc::Circle(int code, CCircleInfo<P> NCircle::*slot, const CCircleInfo<P>& info, const CCirclePos& pos)
{
    SetInst(code);
    m_circle.*slot = info;
    m_circle.pos = pos;
}

void TippFunc::FillCircle(const CCircleInfo<TBpp32>& info, const CCirclePos& pos)
{
    Circle(InstFillCircle32, &NCircle::info32, info, pos);
}
void TippFunc::FillCircle(const CCircleInfo<TBpp8>& info, const CCirclePos& pos)
{
    Circle(InstFillCircle8, &NCircle::info8, info, pos);
}
void TippFunc::FillCircle(const CCircleInfo<TBpp1>& info, const CCirclePos& pos)
{
    Circle(InstFillCircle1, &NCircle::info1, info, pos);
}

void TippFunc::BltRect(const CBltInfo<TBpp32>& info, int x, int y, const CImage32* src, int sx, int sy, int sw,
                       int sh)
{
    SetInst(InstBltRect);
    m_blt.info = info;
    m_blt.x = x, m_blt.y = y;
    m_blt.plain = src;
    m_blt.sx = sx, m_blt.sy = sy, m_blt.sw = sw, m_blt.sh = sh;
}

void TippFunc::BltRect(const CBltInfo<TBpp32>& info, int x, int y, const CImage32* src)
{
    // A null source gives a size of 0 x 0, which Push then drops, so it needs no check here.
    BltRect(info, x, y, src, 0, 0, src ? src->Width() : 0, src ? src->Height() : 0);
}

void TippFunc::BltRect(const CBltInfo<TBpp32>& info, int x, int y, const CImageTile<CImage32>* src, int sx,
                       int sy, int sw, int sh)
{
    // Clearing first also leaves the plain pointer null, and Run relies on that: it tests plain
    // before tiled.
    SetInst(InstBltRectTiled);
    m_blt.info = info;
    m_blt.x = x, m_blt.y = y;
    m_blt.tiled = src;
    m_blt.sx = sx, m_blt.sy = sy, m_blt.sw = sw, m_blt.sh = sh;
}

void TippFunc::BltRect(const CBltInfo<TBpp32>& info, int x, int y, const CImageTile<CImage32>* src)
{
    BltRect(info, x, y, src, 0, 0, src ? src->Width() : 0, src ? src->Height() : 0);
}

// The source's type is lost in the void pointer and survives only in the code. Each BltTexmap
// overload therefore pairs its image type with the matching code, from which Run picks the type to
// cast back to.
void TippFunc::Texture(int code, const CTexmapInfo& info, const CTexmapVertex& cell, const void* src)
{
    SetInst(code);
    m_tex.info = info;
    m_tex.cell = cell;
    m_tex.src = src;
}

void TippFunc::BltTexmap(const CTexmapInfo& info, const CTexmapVertex& cell, const CImageTile<CImage64>* src)
{
    Texture(InstTexmap64, info, cell, src);
}
void TippFunc::BltTexmap(const CTexmapInfo& info, const CTexmapVertex& cell, const CImageTile<CImage32>* src)
{
    Texture(InstTexmap32, info, cell, src);
}
void TippFunc::BltTexmap(const CTexmapInfo& info, const CTexmapVertex& cell, const CImageTile<CImage16>* src)
{
    Texture(InstTexmap16, info, cell, src);
}
void TippFunc::BltTexmap(const CTexmapInfo& info, const CTexmapVertex& cell, const CImageTile<CImage8>* src)
{
    Texture(InstTexmap8, info, cell, src);
}
void TippFunc::BltTexmap(const CTexmapInfo& info, const CTexmapVertex& cell, const CImageTile<CImage1>* src)
{
    Texture(InstTexmap1, info, cell, src);
}

// ---- execution in one tile ----

namespace {

// The cell stays in whole-target coordinates and the tile's origin is passed instead, unlike the
// polygon, whose points are moved. The cast is valid only for the type that was recorded with the
// instruction's code.
template <class D, class T>
void TexmapTile(const TippFunc::NTexmap& t, D* tile, const TippThread::Param& p)
{
    if (!tile || !t.src) return;
    TexmapWindow(&t.info, tile, static_cast<const CImageTile<T>*>(t.src), nullptr, &t.cell, p.x, p.y, p.width,
                 p.height);
}

// The polygon moved into the tile's coordinates; each worker fills with its own copy
// of the settings, since the fill keeps its working buffers there.
void PolygonTile(const TippFunc::NPolygon& g, CImage32* tile, const TippThread::Param& p)
{
    if (!tile) return;
    CPolyPoints points(g.points);
    // Works on the copy, as other workers may be reading the same instruction for their tiles. A
    // corner at (300, 140) becomes (44, 12) in the tile whose origin is (256, 128).
    for (CVector2<double>& v : points) v.x -= p.x, v.y -= p.y;
    CPolygonInfo info = g.info;
    zelk::FillPolygon(&info, tile, points, g.colour, g.alpha);
}

} // namespace

void TippThread::Func(void* param)
{
    int thread = 0, threads = 0, id = 0;
    const Param* p = static_cast<const Param*>(GetParallelFuncParam(param, thread, threads, id));
    if (p) Run(*p, id, thread);
}

// Draws one tile's list from front to back, which keeps later instructions on top of earlier ones.
// A Param carries the image of one depth, so an instruction meant for another depth finds a null
// image and draws nothing.
void TippThread::Run(const Param& p, int id, int thread)
{
    if (!p.units) return;
    for (const TippUnit& u : *p.units) {
        const TippFunc& f = *u.func;
        // The code was copied when the unit was pushed, while the parameters are read from the
        // instruction now. An instruction must therefore stay unchanged between Push and the end
        // of the run.
        switch (u.code) {
        case TippFunc::InstFillTest:
            if (p.t32) {
                // Fills the whole tile whatever the recorded rectangle, which merely chose the
                // tiles. Job 3 gives 0xFF030000, and job 258 gives the same colour since 258 % 255
                // is 3.
                const TBpp32 c = MakeBpp32(0xFF000000u | uint32_t(id % 255) << 16);
                for (int y = 0; y < p.t32->Height(); ++y)
                    for (int x = 0; x < p.t32->Width(); ++x) p.t32->PixelSetNC(x, y, c);
            }
            break;
        case TippFunc::InstFillRect:
            // The offset can be negative: a rectangle at x = 100 starts at -28 in the tile whose
            // origin is 128, and the part left of the tile is cut off.
            if (p.t32) p.t32->Fill(&f.FillInfo(), f.Rect().x - p.x, f.Rect().y - p.y, f.Rect().width, f.Rect().height);
            break;
        case TippFunc::InstFillPolygon: PolygonTile(f.Polygon(), p.t32, p); break;
        case TippFunc::InstFillCircle32:
            if (p.t32) FillCircleWindow(&f.Circle().info32, p.t32, &f.Circle().pos, p.x, p.y, p.width, p.height);
            break;
        case TippFunc::InstFillCircle8:
            if (p.t8) FillCircleWindow(&f.Circle().info8, p.t8, &f.Circle().pos, p.x, p.y, p.width, p.height);
            break;
        case TippFunc::InstFillCircle1:
            if (p.t1) FillCircleWindow(&f.Circle().info1, p.t1, &f.Circle().pos, p.x, p.y, p.width, p.height);
            break;
        case TippFunc::InstBltRect:
        case TippFunc::InstBltRectTiled:
            if (p.t32) {
                const TippFunc::NRectBlt& b = f.Blt();
                // The settings are copied because the cache index differs per worker thread;
                // writing it into the shared instruction would be a race between tiles drawn at
                // the same time.
                CBltInfo<TBpp32> info = b.info;
                info.cacheIndex = thread;
                if (b.plain)
                    zelk::BltRect(&info, *p.t32, b.x - p.x, b.y - p.y, *const_cast<CImage32*>(b.plain), b.sx, b.sy,
                                  b.sw, b.sh);
                else if (b.tiled)
                    zelk::BltRect(&info, *p.t32, b.x - p.x, b.y - p.y, *const_cast<CImageTile<CImage32>*>(b.tiled),
                                  b.sx, b.sy, b.sw, b.sh);
            }
            break;
        case TippFunc::InstTexmap64: TexmapTile<CImage64, CImage64>(f.Tex(), p.t64, p); break;
        case TippFunc::InstTexmap32: TexmapTile<CImage32, CImage32>(f.Tex(), p.t32, p); break;
        case TippFunc::InstTexmap16: TexmapTile<CImage16, CImage16>(f.Tex(), p.t16, p); break;
        case TippFunc::InstTexmap8: TexmapTile<CImage8, CImage8>(f.Tex(), p.t8, p); break;
        case TippFunc::InstTexmap1: TexmapTile<CImage1, CImage1>(f.Tex(), p.t1, p); break;
        default: break;
        }
    }
}

// ---- the list ----

Tipp::~Tipp() = default;

void Tipp::InitList(int cols, int rows, int width, int height)
{
    m_cols = std::max(cols, 0);
    m_rows = std::max(rows, 0);
    m_width = width;
    m_height = height;
    // Multiplied as size_t so that a large grid does not overflow int. Resizing keeps entries
    // already filed under their linear index, which depends on the column count, so a different
    // grid should be bound while the lists are empty.
    m_lists.resize(size_t(m_cols) * size_t(m_rows));
}

// Sets the slot of one depth and leaves the others as they are, while the grid and size come from
// the latest target bound.
template <class T>
void Tipp::Bind(CImageTile<T>* t, CImageTile<T>*& slot)
{
    if (!t) return;
    slot = t;
    InitList(t->TileCols(), t->TileRows(), t->Width(), t->Height());
}

void Tipp::SetDest(CImageTile<CImage64>* t) { Bind(t, m_t64); }
void Tipp::SetDest(CImageTile<CImage32>* t) { Bind(t, m_t32); }
void Tipp::SetDest(CImageTile<CImage16>* t) { Bind(t, m_t16); }
void Tipp::SetDest(CImageTile<CImage8>* t) { Bind(t, m_t8); }
void Tipp::SetDest(CImageTile<CImage1>* t) { Bind(t, m_t1); }

TippFunc* Tipp::CreateFunc()
{
    // Each instruction has its own allocation, so the pointers held by callers and units stay
    // valid when the pool vector grows.
    m_pool.push_back(std::make_unique<TippFunc>());
    return m_pool.back().get();
}

void Tipp::ClearFunc()
{
    // Filed units point into the pool, so a single non-empty list makes the call do nothing.
    for (const std::vector<TippUnit>& l : m_lists)
        if (!l.empty()) return;
    m_pool.clear();
}

namespace {

// Division rounding down, where plain C++ division rounds towards zero. With n = 128, -1 gives -1
// and -129 gives -2; plain division would put -1 in column 0, inside the grid.
int FloorDiv(int64_t v, int n) { return int(v >= 0 ? v / n : -((-v + n - 1) / n)); }

// The union of the pixels at n points (point(k) gives x and y), their coordinates
// truncated towards zero; false when a point is not finite.
template <class F>
bool PointsBox(int n, F&& point, NRECT* box)
{
    if (n <= 0) return false;
    // The clamp keeps the conversion to int defined, and at its limits the box is 2000000001 wide,
    // which still fits an int. Truncation moves -0.5 to pixel 0 instead of -1; the one-pixel
    // margin of CoveredTile makes up for that.
    auto pixel = [](double v) { return int(std::trunc(std::clamp(v, -1e9, 1e9))); };
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int k = 0; k < n; ++k) {
        const auto [x, y] = point(k);
        // Tested before the conversion, since a NaN passes through the clamp and has no int value.
        if (!std::isfinite(x) || !std::isfinite(y)) return false;
        const int px = pixel(x), py = pixel(y);
        if (k == 0) x0 = x1 = px, y0 = y1 = py;
        x0 = std::min(x0, px), x1 = std::max(x1, px);
        y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
    *box = NRECT(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    return true;
}

} // namespace

NRECT Tipp::CoveredTile(int x0, int y0, int x1, int y1) const
{
    // Widened to 64 bits so that the margin cannot overflow at the ends of the int range. With
    // 128-pixel tiles, x0 = 128 becomes 127 and takes in column 0, while x0 = 129 starts at column
    // 1.
    const int c0 = std::max(FloorDiv(int64_t(x0) - 1, TILE), 0);
    const int r0 = std::max(FloorDiv(int64_t(y0) - 1, TILE), 0);
    const int c1 = std::min(FloorDiv(int64_t(x1) + 1, TILE), m_cols - 1);
    const int r1 = std::min(FloorDiv(int64_t(y1) + 1, TILE), m_rows - 1);
    // Also taken for an unbound Tipp, where the last column is -1.
    if (c1 < c0 || r1 < r0) return NRECT();
    return NRECT(c0, r0, c1 - c0 + 1, r1 - r0 + 1);
}

// Computes the tile range by kind of instruction, then appends to the lists. Input that can draw
// nothing, such as an empty rectangle or a polygon of two points, returns early and leaves the
// lists untouched.
void Tipp::Push(const TippFunc* f)
{
    if (!f) return;
    NRECT tiles;
    const int code = f->Code();
    if (code == TippFunc::InstFillTest || code == TippFunc::InstFillRect) {
        const NRECT& r = f->Rect();
        // The insets below cancel the margin that CoveredTile adds: x = 128 with width 128 passes
        // 129 .. 254, which grows back to 128 .. 255 and gives column 1 alone. A width of 1 passes
        // a reversed range that grows back to its one pixel.
        if (r.width <= 0 || r.height <= 0) return;
        // A rectangle draws only its own pixels: no margin.
        tiles = CoveredTile(r.x + 1, r.y + 1, r.x + r.width - 2, r.y + r.height - 2);
    } else if (code == TippFunc::InstBltRect || code == TippFunc::InstBltRectTiled) {
        const TippFunc::NRectBlt& b = f->Blt();
        if (b.sw <= 0 || b.sh <= 0) return;
        tiles = CoveredTile(b.x + 1, b.y + 1, b.x + b.sw - 2, b.y + b.sh - 2);
    } else if (code == TippFunc::InstFillPolygon) {
        const CPolyPoints& points = f->Polygon().points;
        if (points.size() < 3) return;
        NRECT box;
        if (!PointsBox(int(points.size()), [&](int k) { return std::make_pair(points[size_t(k)].x, points[size_t(k)].y); },
                       &box))
            return;
        tiles = CoveredTile(box.x, box.y, box.x + box.width - 1, box.y + box.height - 1);
    } else if (code >= TippFunc::InstFillCircle32 && code <= TippFunc::InstFillCircle1) {
        const CCirclePos& c = f->Circle().pos;
        if (!CircleInRange(c)) return;
        // Both values are cut to whole pixels, so the box can fall short of the dab and needs the
        // margin. For a centre of 100.5 and radius 10.2 it is 90 .. 109, while the dab reaches
        // 110.7.
        const int x = int(c.x - c.radius), y = int(c.y - c.radius), d = int(2.0 * c.radius);
        tiles = CoveredTile(x, y, x + d - 1, y + d - 1);
    } else if (code >= TippFunc::InstTexmap64 && code <= TippFunc::InstTexmap1) {
        const CTexmapVertex& c = f->Tex().cell;
        if (c.Num() < 3) return;
        NRECT box;
        if (!PointsBox(c.Num(), [&](int k) { return std::make_pair(c.vertex[k].x, c.vertex[k].y); }, &box)) return;
        tiles = CoveredTile(box.x, box.y, box.x + box.width - 1, box.y + box.height - 1);
    } else {
        return;
    }
    // The number advances per filed unit, not per instruction: one that covers four tiles uses
    // four numbers. Within a tile the numbers rise in push order.
    for (int r = tiles.y; r < tiles.y + tiles.height; ++r)
        for (int col = tiles.x; col < tiles.x + tiles.width; ++col)
            m_lists[size_t(col) + size_t(r) * size_t(m_cols)].push_back(TippUnit{code, f, m_counter++});
}

const std::vector<TippUnit>* Tipp::List(int col, int row) const
{
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rows) return nullptr;
    return &m_lists[size_t(col) + size_t(row) * size_t(m_cols)];
}

void Tipp::ClearList()
{
    for (std::vector<TippUnit>& l : m_lists) l.clear();
}

void Tipp::ClearList(int col, int row)
{
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rows) return;
    m_lists[size_t(col) + size_t(row) * size_t(m_cols)].clear();
}

// The work list is built at the first call that finds a grid, and later calls return the stored
// outcome. A tile whose list is empty at that moment gets no item afterwards, so pushes belong
// before it.
bool Tipp::PrepareThread()
{
    // Without a grid the call does not count as the one preparation, so a target can still be
    // bound later.
    if (m_prepared || m_rows <= 0) return m_allocated;
    m_prepared = true;
    for (int row = 0; row < m_rows; ++row)
        for (int col = 0; col < m_cols; ++col) {
            const std::vector<TippUnit>& list = m_lists[size_t(col) + size_t(row) * size_t(m_cols)];
            if (list.empty()) continue;
            TippThread::Param p;
            p.x = col * TILE;
            p.y = row * TILE;
            // Points at the live list rather than a copy, so the outer vector must not be resized
            // while the work list is in use.
            p.units = &list;
            bool ok = false;
            // With targets of several depths bound, the deepest one gets the tile and the others
            // are left out.
            if (m_t64) ok = (p.t64 = m_t64->TileAlloc(col, row)) != nullptr;
            else if (m_t32) ok = (p.t32 = m_t32->TileAlloc(col, row)) != nullptr;
            else if (m_t16) ok = (p.t16 = m_t16->TileAlloc(col, row)) != nullptr;
            else if (m_t8) ok = (p.t8 = m_t8->TileAlloc(col, row)) != nullptr;
            else if (m_t1) ok = (p.t1 = m_t1->TileAlloc(col, row)) != nullptr;
            p.width = m_width;
            p.height = m_height;
            if (!ok) {
                // One failed tile does not stop the rest: they are still drawn, and the failure
                // shows in the result of the run.
                m_allocated = false;
                continue;
            }
            m_work.push_back(p);
        }
    return m_allocated;
}

bool Tipp::ExecuteEx(NRunInfo* info)
{
    if (!info) return false;
    if (!info->func) info->func = &TippThread::Func;
    PrepareThread();
    std::vector<void*> items(m_work.size());
    // The items are rebuilt from the same work list on each call, so their order and number match
    // when a stopped job is continued.
    for (size_t i = 0; i < m_work.size(); ++i) items[i] = &m_work[i];
    // Nothing to draw counts as success unless an allocation failed; the job's result is not
    // touched in that case.
    if (items.empty()) return m_allocated;
    NRun(info, items);
    return m_allocated && info->result == NRunInfo::RESULT_DONE;
}

bool Tipp::Execute(TProgressCallback callback)
{
    NRunInfo info(&TippThread::Func, callback);
    const bool done = ExecuteEx(&info);
    // Done after a cancelled or failed run too, so the instructions can then be released with
    // ClearFunc.
    ClearList();
    return done;
}

// The list and its instruction are locals that live until Execute returns, which covers the whole
// run. A blit that misses the target files nothing and returns true.
bool Tipp::BltRect(const CBltInfo<TBpp32>& info, CImageTile<CImage32>* target, int x, int y,
                   const CImageTile<CImage32>* src, int sx, int sy, int sw, int sh)
{
    if (!target || !src) return false;
    Tipp t(target);
    TippFunc* f = t.CreateFunc();
    f->BltRect(info, x, y, src, sx, sy, sw, sh);
    t.Push(f);
    return t.Execute();
}

bool Tipp::BltRect(const CBltInfo<TBpp32>& info, CImageTile<CImage32>* target, int x, int y,
                   const CImageTile<CImage32>* src)
{
    // The source is tested here because its size is read before the other overload can check it; a
    // null target is left to that overload.
    return src && BltRect(info, target, x, y, src, 0, 0, src->Width(), src->Height());
}

} // namespace zelk
