// The shape outline (see edit_shape_outline.h).
#include "_vazav/edit/edit_shape_outline.h"

#include "_vazav/brush/brush_fragment.h"
#include "_vazav/brush/dot_grid.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "zelk/core/catmull_rom.h"
#include "zelk/core/dirty_rect.h"
#include "zelk/core/installed_service.h"

#include <type_traits>

namespace zelk {

namespace {

constexpr int kDirtyUnit = 128;

CInstalledService<NShapeStrokeService> g_service("shape stroke");

template <class TImage>
void Bind(CVazavBrush& b, CVazavEngine* e, CImageTile<TImage>& image, CImageTile<TImage>& copy,
          CImageTile<CImage8>* select)
{
    if constexpr (std::is_same_v<TImage, CImage64>) b.Set64(e, &image, &copy, select, &e->Density());
    else if constexpr (std::is_same_v<TImage, CImage32>) b.Set32(e, &image, &copy, select, &e->Density());
    else if constexpr (std::is_same_v<TImage, CImage16>) b.Set16(e, &image, &copy, select, &e->Density());
    else if constexpr (std::is_same_v<TImage, CImage8>) b.Set8(e, &image, &copy, select, &e->Density());
    else b.Set1(e, &image, &copy, select, &e->Density());
}

// f(image, working copy) for the pixels of a raster layer; false for other kinds.
template <class F>
bool WithRasterImages(CVazavLayer& layer, CVazavEngine& e, F f)
{
    switch (layer.Type()) {
    case Layer64Bpp: f(layer.Img64(), e.CopyImg64()); return true;
    case Layer32Bpp: f(layer.Img32(), e.CopyImg32()); return true;
    case Layer16Bpp: f(layer.Img16(), e.CopyImg16()); return true;
    case Layer8Bpp: f(layer.Img8(), e.CopyImg8()); return true;
    case Layer1Bpp: f(layer.Img1(), e.CopyImg1()); return true;
    default: return false;
    }
}

// The points on the dot pen's grid (dot > 0: its dot size), so that the shape's dots
// are whole pixels and its ends the dots a click there paints.
CPoints OnDotGrid(CPoints points, int dot)
{
    if (dot > 0)
        for (CVector2<double>& p : points)
            p = CVector2<double>(DotGridCoord(dot, p.x), DotGridCoord(dot, p.y));
    return points;
}

// The stroke points in layer coordinates.
std::vector<CStrokePoint> StrokePoints(const std::vector<CVector2<double>>& given, bool fade, bool curve,
                                       int ox, int oy, int dot)
{
    const CPoints points = OnDotGrid(given, dot);
    std::vector<CStrokePoint> out;
    if (points.size() == 2) {
        const bool same = points[0].x == points[1].x && points[0].y == points[1].y;
        for (size_t i = 0; i < (same ? 1u : 2u); ++i) out.emplace_back(points[i].x - ox, points[i].y - oy, 1.0);
        return out;
    }
    CPoints path = points;
    if (curve) {
        CPoints smooth;
        CCatmullRom::CreateStroke(points, smooth);
        path = OnDotGrid(smooth, dot);
    }
    const std::vector<double> pressure = ShapeStrokePressures(int(path.size()), fade);
    for (size_t i = 0; i < path.size(); ++i) {
        CStrokePoint p;
        p.x = path[i].x - ox;
        p.y = path[i].y - oy;
        p.pressure = pressure[i];
        out.push_back(p);
    }
    return out;
}

} // namespace

void SetShapeStrokeService(const NShapeStrokeService& service) { g_service.Set(service); }

std::vector<double> ShapeStrokePressures(int n, bool fade)
{
    std::vector<double> p(size_t(std::max(0, n)), 1.0);
    const int f = int(0.4 * n);
    if (!fade || f == 0) return p;
    for (int i = 0; i < n; ++i) {
        if (i < f) p[size_t(i)] = double(i) / f;
        else if (i > n - f) p[size_t(i)] = double(n - 1 - i) / f;
    }
    return p;
}

void EventFillBrush(CVazavEditContext& event, const std::vector<CVector2<double>>& points, bool fade, bool curve)
{
    NEditLock lock(event);
    if (!lock) return;
    CVazavAct::EndLiquify(event);
    if (points.size() < 2) return;
    CVazavEngine* engine = event.Core();
    CVazavLayer* layer = engine ? engine->ActiveLayer() : nullptr;
    CVazavControl* control = event.Control();
    if (!layer || layer->HiddenOrLocked() || !control || !layer->TypeBitmap()) return;
    CBrushStroke& stroke = control->Brush();
    if (!stroke.Info()) return;
    const NShapeStrokeService service = g_service.Get();
    if (!service.begin) return;
    // The working copy holds the stroke-start pixels, the undo step's source.
    if (!engine->CopyReady()) return;
    CVazavSelect* select = engine->CurrentSelect();
    CImageTile<CImage8>* selectMask = select ? select->GetMask() : nullptr;

    CVazavBrush& brush = control->BrushEngine();
    brush.SetCanvas(engine->Width(), engine->Height(), engine->Dpi(), event.ViewRotation(), 1.0);
    brush.SetLayerOfs(layer->OfsX(), layer->OfsY());
    brush.SetProtectAlpha(layer->ProtectAlpha());
    brush.SetSymmetry(control->symmetry);
    brush.UpdateSeed();
    // A script brush reads its base point as a hand stroke hands it over.
    brush.ProgramParam().m_baseX = stroke.Info()->m_prop.m_scriptBaseX;
    brush.ProgramParam().m_baseY = stroke.Info()->m_prop.m_scriptBaseY;
    stroke.Clear();
    // The points are exact and joined straight (a curve arrives already sampled): the
    // last hand stroke's smoothing window would pull every point towards the ones
    // before it, and its curve would round a rectangle into a blob.
    const int handWindow = stroke.m_window;
    const bool handCurve = stroke.m_curve;
    stroke.m_window = 0;
    stroke.m_curve = false;
    const int dot = DotGridSize(stroke.Info());
    for (const CStrokePoint& p : StrokePoints(points, fade, curve, layer->OfsX(), layer->OfsY(), dot))
        stroke.Add(p);
    // The engine walks the segments [0, to) and reads no point past its last, so the
    // whole stroke is to = n - 1 and a single point (two coinciding ones) is the one
    // step [0, 1) at that point, never a second point that is not there.
    const int last = stroke.Num() == 1 ? 1 : stroke.Num() - 1;

    CVazavBrushUpdateInfo info;
    const bool accepted = service.begin(event, brush, info);
    const bool scripts = event.Tool() && event.Tool()->TypeBrushScript();
    NRECT rect;
    WithRasterImages(*layer, *engine, [&](auto& image, auto& copy) {
        Bind(brush, engine, image, copy, selectMask);
        CDirtyRect dirty;
        dirty.Resize(image.Width(), image.Height(), kDirtyUnit, true);
        if (accepted && stroke.Num() > 0) brush.UpdateShape(&stroke, &info, 0, last, &rect, &dirty);
        if (accepted && scripts && stroke.Info()->IsProgram() && stroke.Num() > 0) {
            const CStrokePoint end = stroke.LastPoint();
            NRECT drawn;
            brush.LastProgram(&stroke, &info, end.x, end.y, end.pressure, &drawn);
            rect.Add(&drawn);
        }
        if (CVazavUndo* undo = event.Undo()) undo->PushUndoRect(copy, &rect, engine->ActiveIndex(), "Brush (Shape)");
        if (!rect.IsNull()) image.Optimize(&rect);
    });
    if (!rect.IsNull()) CVazavAct::LayerEdit(event.View(), layer, rect);
    if (service.end) service.end(event);
    stroke.Clear();
    stroke.m_window = handWindow;
    stroke.m_curve = handCurve;
}

void EventFillBrush_Debug(CVazavEditContext& event, const std::vector<CVector2<double>>& points)
{
    NEditLock lock(event);
    if (!lock || points.size() < 2) return;
    CVazavEngine* engine = event.Core();
    CVazavLayer* layer = engine ? engine->ActiveLayer() : nullptr;
    if (!layer) return;
    if (layer->Type() == Layer32Bpp) {
        CPoints curve;
        CCatmullRom::CreateStroke(points, curve);
        CImageTile<CImage32>& image = layer->Img32();
        const TBpp32 black = MakeBpp32(0xFF000000u);
        constexpr int shift = CImageTile<CImage32>::TILE_SHIFT, mask = CImageTile<CImage32>::TILE_MASK;
        for (const CVector2<double>& p : curve) {
            // Truncated towards zero, as the plot has always placed its dots.
            if (!(p.x > -1.0 && p.y > -1.0 && p.x < image.Width() && p.y < image.Height())) continue;
            const int x = int(p.x), y = int(p.y);
            const int col = x >> shift, row = y >> shift;
            if (!image.Tile(col, row) && image.TileColor(col, row) == black) continue;
            if (CImage32* tile = image.TileAlloc(col, row)) *tile->PixelAddress(x & mask, y & mask) = black;
        }
        layer->OnUpdate(true);
    }
    CVazavAct::LayerEdit(event.View(), layer);
    engine->Edit();
}

} // namespace zelk
