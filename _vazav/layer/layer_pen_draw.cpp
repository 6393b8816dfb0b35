// The pen layer's progressive redraw: computing the objects' fragments, drawing the
// objects one after another with the layer's brush engine (stroke mode), or
// composing 128-pixel tiles from every object on the thread pool (tile mode).
//
// Stroke mode keeps the work image, the stroke-start copy and the layer image equal
// outside the object being drawn: each blit writes copy + stroke into the work
// image, whose tiles under the object then go to the layer, and once the object is
// finished to the copy, so the next object is painted over it.
#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_pen.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/random.h"
#include "zelk/core/runner.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zelk {

namespace {

constexpr int MAX_DPI = 100000;
// Dabs one object may list: a document cannot make a replay allocate without end.
constexpr double MAX_FRAGMENTS = double(1 << 22);

// An upper bound on the dabs listing the stroke can give: its length over the
// smallest spacing a dab can have (the brush's step times the smallest diameter:
// the pressure minimum of the size, never below the listing's 0.2), for each
// unified stroke and symmetric copy.
double DabEstimate(const CPenObject& o, const CVazavBrush& engine)
{
    const std::vector<CStrokePoint>& pts = o.m_stroke.Data();
    double length = 0.0;
    for (size_t i = 1; i < pts.size(); ++i) length += std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
    const double size = o.m_brush.PressureToSize() ? o.m_brush.Size() * o.m_brush.SizeMin() : o.m_brush.Size();
    const double diameter = std::max(0.2, size);
    double steps = 0.0;
    const int strokes = o.m_brushType == BrushUnified ? CVazavBrush::UNIFIED_COUNT : 1;
    for (int u = 0; u < strokes; ++u) {
        const double step =
            std::max(1e-3, CBrushInfo::GetUpdateStep(&o.m_brush, TBrushType(o.m_brushType), u));
        steps += (length + 1.0) / (step * diameter) + 1.0;
    }
    return steps * engine.SymmNum();
}

// Whether two rectangles share a pixel.
bool Meets(const NRECT& a, const NRECT& b)
{
    if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) return false;
    return !NRECT::And(&a, &b).IsNull();
}

} // namespace

// ---- fragments ----

void CVazavLayerPen::PrepareEngine()
{
    if (!m_engine) m_engine = std::make_unique<CVazavBrush>();
    if (!m_density) m_density = std::make_unique<CVazavBrushDensity>();
    m_engine->SetCanvas(CanvasWidth(), CanvasHeight(), m_dpi, 0.0, 1.0);
}

void CVazavLayerPen::UpdateFragments()
{
    const int w = CanvasWidth(), h = CanvasHeight();
    PrepareEngine();
    for (CPenObject& o : m_objects) {
        if (!o.m_rebuild) continue;
        o.Repoint();
        o.m_dirty.Resize(w, h, TILE, true);
        o.m_rect.SetNull();
        NRandSeed((unsigned long)o.m_seed);
        o.m_fragments.clear();
        // Listed as the live stroke was: its engine type, eraser switch and symmetry.
        m_engine->SetType(o.m_brushType);
        m_engine->SetTmpEraser(o.m_info.m_eraser);
        m_engine->SetSymmetry(o.m_symmetry);
        o.m_rebuild = false;
        if (DabEstimate(o, *m_engine) > MAX_FRAGMENTS) continue;
        if (!m_engine->GetFragList(o.m_fragments, &o.m_stroke, &o.m_info, &o.m_dirty, 0)) continue;
        if (o.m_brushType == BrushUnified) {
            // The other unified strokes continue the same stroke start, as they do live.
            const int n = o.m_stroke.Num();
            for (int u = 1; u < CVazavBrush::UNIFIED_COUNT; ++u) {
                if (!o.m_brush.m_unified.Stroke(u).Enabled()) continue;
                std::vector<CVazavBrushFragment> list;
                if (m_engine->Update_List(&o.m_stroke, &o.m_info, 0, n, list, u))
                    o.m_fragments.insert(o.m_fragments.end(), list.begin(), list.end());
            }
        }
        CVazavBrushFragment::GetRect(o.m_fragments, &o.m_dirty, &o.m_rect);
    }
}

CDirtyRect CVazavLayerPen::MergedDirtyRect(int w, int h) const
{
    CDirtyRect out(w, h, TILE);
    for (const CPenObject& o : m_objects) out.Add(&o.m_dirty);
    return out;
}

CDirtyRect CVazavLayerPen::MergedDirtyRectSelected(int w, int h) const
{
    CDirtyRect out(w, h, TILE);
    for (const CPenObject& o : m_objects)
        if (o.m_selected) out.Add(&o.m_dirty);
    return out;
}

std::vector<NRECT> CVazavLayerPen::MergedDirtyRects(int w, int h) const
{
    std::vector<NRECT> out;
    MergedDirtyRect(w, h).GetRects(out);
    return out;
}

// ---- starting and finishing ----

void CVazavLayerPen::SetNeedsRefresh(bool on)
{
    m_needsRefresh = on;
    if (on) m_drawing = true;
}

void CVazavLayerPen::Refresh(CImageTile<CImage32>& layer, CImageTile<CImage32>& copy, int dpi)
{
    for (CPenObject& o : m_objects) o.m_rebuild = true;
    SetNeedsRefresh(true);
    BeginDrawGradually(layer, copy, dpi);
}

void CVazavLayerPen::BeginDrawGradually(CImageTile<CImage32>& layer, CImageTile<CImage32>& copy, int dpi)
{
    m_drawMs = NTick();
    m_dpi = std::clamp(dpi, 1, MAX_DPI);
    m_drawing = true;
    m_next = 0;
    m_cursor = 0;
    InitDraw(layer, copy);
}

void CVazavLayerPen::InitDraw(CImageTile<CImage32>& layer, CImageTile<CImage32>& copy)
{
    const int w = layer.Width(), h = layer.Height();
    // A layer of another size than the last redraw holds none of it (a cut canvas, a
    // new image size): every tile with a stroke must be painted again.
    const bool resized = m_canvas.width != w || m_canvas.height != h;
    m_work.Resize(w, h);
    m_work64.Resize(w, h);
    m_canvas = NRECT(0, 0, w, h);
    // The copy is scratch of the redraw; the tile copies need it at the layer's size.
    if (copy.Width() != w || copy.Height() != h) copy.Resize(w, h);
    if (!m_tileMode) {
        layer.Clear();
        copy.Clear();
        if (m_parent) m_parent->Mipmap32().Clear();
    }
    m_display.Resize(w, h, TILE, true);
    m_moveCur.Resize(w, h, TILE, false);
    m_remaining.Resize(w, h, TILE, false);
    PrepareEngine();
    m_density->ResizeDensity(w, h);
    m_engine->Set32(nullptr, &m_work, &copy, nullptr, m_density.get());
    // Objects marked for rebuilding have no fragments to draw in either mode.
    const bool refresh = m_needsRefresh || resized;
    m_needsRefresh = false;
    UpdateFragments();
    if (m_tileMode && refresh) m_remaining = MergedDirtyRect(w, h);
}

void CVazavLayerPen::Finish(bool& done)
{
    m_drawing = false;
    m_drawMs = NTick() - m_drawMs;
    done = true;
}

void CVazavLayerPen::DrawGradually(CImageTile<CImage32>& layer, CImageTile<CImage32>& copy, bool& done,
                                   uint64_t budget)
{
    done = false;
    // A refresh request, or a tick without a begun redraw, begins one; a finished
    // redraw stays finished.
    if (m_needsRefresh || !m_engine || m_work.Width() != layer.Width() || m_work.Height() != layer.Height())
        BeginDrawGradually(layer, copy, m_dpi);
    else if (!m_drawing) {
        done = true;
        return;
    }
    if (m_tileMode) DrawGraduallyTile(layer, copy, done, budget);
    else DrawGraduallyStroke(layer, copy, done, budget);
}

uint64_t CVazavLayerPen::DrawOnce(CImageTile<CImage32>& layer, CImageTile<CImage32>& copy, int dpi)
{
    BeginDrawGradually(layer, copy, dpi);
    bool done = false;
    // Every tick makes progress (an object step or a batch of tiles), so this ends.
    while (!done) DrawGradually(layer, copy, done, 1000000);
    return m_drawMs;
}

// ---- stroke mode ----

bool CVazavLayerPen::DrawObject(CImageTile<CImage32>& layer, CImageTile<CImage32>& copy, CPenObject& o)
{
    const uint64_t start = NTick();
    o.Repoint();
    const std::wstring files = o.m_brush.FileNameString();
    if (files != m_loadedFiles) {
        m_store.Load(&o.m_brush);
        m_loadedFiles = files;
    } else {
        m_store.Bind(&o.m_brush);
    }
    if (m_cursor == 0) {
        m_engine->SetType(o.m_brushType);
        m_engine->SetTmpEraser(o.m_info.m_eraser);
        m_engine->SetSymmetry(o.m_symmetry);
        m_objectDrawn.SetNull();
    }
    o.m_info.m_size = o.m_brush.Size();
    o.m_info.m_opacity = o.m_brush.m_opacity;

    if (Meets(o.m_rect, m_canvas) && !o.m_fragments.empty()) {
        const int before = m_cursor;
        NRECT rect;
        CDirtyRect dirty(m_work.Width(), m_work.Height(), TILE);
        const bool drawn =
            m_engine->DrawFragList(o.m_fragments, &o.m_stroke, &o.m_info, &rect, &dirty, m_cursor, SLICE_MS);
        // A list the engine refuses outright (its cursor unmoved) is finished.
        if (!drawn && m_cursor == before) m_cursor = 0;
        if (drawn) {
            rect.Add(&o.m_rect);
            m_objectDrawn.Add(&rect);
            layer.Sync(m_work, &rect);
            m_display.Add(&o.m_dirty);
            m_display.Add(&rect);
        }
    } else {
        m_cursor = 0;
    }

    const bool finished = m_cursor == 0;
    if (finished) {
        if (!m_objectDrawn.IsNull()) copy.Sync(m_work, &m_objectDrawn);
        m_density->ClearDensity(true, true);
    }
    o.m_drawMs = NTick() - start;
    return finished;
}

void CVazavLayerPen::DrawGraduallyStroke(CImageTile<CImage32>& layer, CImageTile<CImage32>& copy, bool& done,
                                         uint64_t budget)
{
    const uint64_t start = NTick();
    for (;;) {
        if (size_t(m_next) >= m_objects.size()) {
            Finish(done);
            return;
        }
        if (DrawObject(layer, copy, m_objects[size_t(m_next)])) ++m_next;
        if (NTick() - start >= budget) return;
    }
}

// ---- tile mode ----

void CVazavLayerPen::DrawTile(const NRECT& tile)
{
    if (!m_engine) return;
    CVazavBrush& engine = *m_engine;
    engine.ClearPenTile(tile);
    for (CPenObject& o : m_objects) {
        if (o.m_fragments.empty() || !Meets(o.m_rect, tile)) continue;
        for (CVazavBrushFragment& f : o.m_fragments)
            if (Meets(engine.FragmentRect(&f, f.m_unified), tile)) engine.DrawPenTile(&f, tile);
        engine.MergePenTile(&o.m_fragments.front(), tile);
    }
}

namespace {

// One job of the tile runner: the tiles of one pen layer, drawn in order.
class CPenTileThread {
public:
    struct Param {
        CVazavLayerPen* pen = nullptr;
        NRECT tile;
    };
    static void Func(void* param)
    {
        int thread, threads, id;
        Run(*static_cast<Param*>(GetParallelFuncParam(param, thread, threads, id)));
    }
    static void FuncOnce(void* param)
    {
        int thread, threads, id;
        auto* bundle = static_cast<TParallelOnceParam<Param>*>(GetParallelFuncParam(param, thread, threads, id));
        for (size_t i : bundle->indexes) Run((*bundle->params)[i]);
    }

private:
    static void Run(Param& p) { p.pen->DrawTile(p.tile); }
};

} // namespace

void CVazavLayerPen::DrawTiles(const std::vector<NRECT>& tiles)
{
    if (!NMultiThread() || tiles.size() < 2) {
        for (const NRECT& t : tiles) DrawTile(t);
        return;
    }
    std::vector<CPenTileThread::Param> params(tiles.size());
    for (size_t i = 0; i < tiles.size(); ++i) params[i] = CPenTileThread::Param{this, tiles[i]};
    NRun_Once<CPenTileThread>(params, 0);
}

void CVazavLayerPen::DrawGraduallyTile(CImageTile<CImage32>& layer, CImageTile<CImage32>& copy, bool& done,
                                       uint64_t budget)
{
    const uint64_t start = NTick();
    std::vector<NRECT> left;
    m_remaining.GetRects(left);
    CDirtyRect drawnMap(m_work.Width(), m_work.Height(), TILE);
    const size_t batch = NMultiThread() ? size_t(TILE_BATCH) : 1;
    size_t next = 0;
    bool finished = left.empty();
    while (next < left.size()) {
        const size_t end = std::min(left.size(), next + batch);
        const std::vector<NRECT> tiles(left.begin() + std::ptrdiff_t(next), left.begin() + std::ptrdiff_t(end));
        for (const NRECT& t : tiles) {
            m_remaining.ClearTile(t.x / TILE, t.y / TILE);
            drawnMap.SetDirty(t.x / TILE, t.y / TILE, &t);
        }
        DrawTiles(tiles);
        next = end;
        if (next >= left.size()) finished = true;
        if (NTick() - start >= budget) break;
    }
    m_display.Copy(drawnMap);
    layer.Sync(m_work, &drawnMap);
    copy.Sync(m_work, &drawnMap);
    if (finished) Finish(done);
}

void CVazavLayerPen::DrawOnceTile(CImageTile<CImage32>& layer, CImageTile<CImage32>& copy, bool& done)
{
    if (m_work.Width() != layer.Width() || m_work.Height() != layer.Height()) InitDraw(layer, copy);
    const uint64_t start = NTick();
    const CDirtyRect merged = MergedDirtyRect(m_work.Width(), m_work.Height());
    std::vector<NRECT> tiles;
    merged.GetRects(tiles);
    DrawTiles(tiles);
    m_display.Copy(merged);
    layer.Copy(m_work);
    copy.Copy(layer);
    m_remaining.Clear();
    m_drawing = false;
    m_drawMs = NTick() - start;
    done = true;
}

} // namespace zelk
