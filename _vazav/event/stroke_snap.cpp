// Stroke snapping: the guides that hold a brush stroke to a line. The vanishing
// point and radial guides move every point onto the ray through the press; the
// parallel, crisscross, grid and 3D guides wait until the first movement shows
// the line meant, then snap and redraw the stroke so far once. The 3D guide takes
// the scene object at (or nearest) the view's centre and, of the vanishing points
// and screen directions its last render collected, the one the drag follows best. The circle and
// curve guides are followed by the stroke engine's guide point generator.
//
// All geometry is in canvas coordinates; points come and go in target ones.
#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/brush_density.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/vazav_brush.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/event/event_target.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/vector_object.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "zelk/core/angle.h"
#include "zelk/core/vazav.h"

#include <cmath>

namespace zelk {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRedrawMargin = 8;
constexpr int kDirtyUnit = 128;
// Client pixels (before the interface magnification) within which the pointer
// reaches a subdivision point of the curve guide.
constexpr double kSubdivReach = 100.0;

double Length(double x, double y)
{
    const double d2 = x * x + y * y;
    return d2 > 0.0 ? std::sqrt(d2) : 0.0;
}

// p held on the ray from c through m, at its own distance from c.
void OntoRay(double cx, double cy, double mx, double my, double& x, double& y)
{
    const double r = Length(x - cx, y - cy);
    const double a = Atan3(my - cy, mx - cx);
    x = cx + r * std::cos(a);
    y = cy + r * std::sin(a);
}

// p held on the line through m at angle a, at its own distance from m, on its side.
void OntoLine(double mx, double my, double a, double x, double y, double& ox, double& oy)
{
    const double dx = mx - x, dy = my - y;
    const double r = Length(dx, dy);
    CVazavEventBrush::ParaSnapAdjust(dx, dy, a);
    ox = mx + r * std::cos(a);
    oy = my + r * std::sin(a);
}

} // namespace

void CVazavEventBrush::ParaSnapAdjust(double dx, double dy, double& angle)
{
    const double r = Length(dx, dy);
    const double ux = r != 0.0 ? dx / r : dx, uy = r != 0.0 ? dy / r : dy;
    if (std::cos(angle) * ux + std::sin(angle) * uy > 0.0) angle += kPi;
}

void CVazavEventBrush::Snap(CStrokePoint& point)
{
    CVazavEngine* core = m_owner->Core();
    const CVazavAlign* align = core ? core->Align() : nullptr;
    if (!align) return;
    const CVazavSystem& system = m_owner->System();
    const CVazavLayer* layer = core->ActiveLayer();
    RevertOffset(&system, layer, point);
    const double mx = m_owner->Mouse()->PressX(), my = m_owner->Mouse()->PressY();
    double x = point.x, y = point.y;
    switch (align->Brush()) {
    case CVazavAlign::BrushFour_: OntoRay(align->m_vanish[0], align->m_vanish[1], mx, my, x, y); break;
    case CVazavAlign::BrushRadial_: OntoRay(align->m_originX, align->m_originY, mx, my, x, y); break;
    case CVazavAlign::BrushPara_:
        if (m_snapRedrawn) SnapPara(point.x, point.y, x, y);
        break;
    case CVazavAlign::BrushXY_:
        if (m_snapRedrawn) SnapXY(point.x, point.y, x, y);
        break;
    case CVazavAlign::Brush3D_:
        if (m_snapRedrawn) Snap3D(point.x, point.y, x, y);
        break;
    case CVazavAlign::BrushGrid_:
        if (m_snapRedrawn) SnapGrid(point.x, point.y, x, y);
        break;
    default: break;
    }
    point.x = x;
    point.y = y;
    ApplyOffset(&system, layer, point);
}

void CVazavEventBrush::SnapXY(double x, double y, double& ox, double& oy) const
{
    const CVazavAlign* align = m_owner->Core()->Align();
    ox = x;
    oy = y;
    if (align->m_xyDir == 1) ox = m_owner->Mouse()->PressX();
    else oy = m_owner->Mouse()->PressY();
}

void CVazavEventBrush::SnapGrid(double x, double y, double& ox, double& oy) const
{
    const CVazavEngine* core = m_owner->Core();
    const CVazavAlign* align = core->Align();
    double sx = m_owner->Mouse()->PressX(), sy = m_owner->Mouse()->PressY();
    CVazavAlign::SnapGrid(&m_owner->System().Grid(), m_owner->View()->Info()->Zoom(), core->Width(), core->Height(),
                          core->Dpi(), sx, sy, &sx, &sy);
    ox = x;
    oy = y;
    if (align->m_xyDir == 1) ox = sx;
    else oy = sy;
}

void CVazavEventBrush::SnapPara(double x, double y, double& ox, double& oy) const
{
    const CVazavAlign* align = m_owner->Core()->Align();
    double a = align->m_angle;
    if (align->m_paraDir == 1) {
        a -= kPi / 2.0;
        if (a < 0.0) a += 2.0 * kPi;
    }
    OntoLine(m_owner->Mouse()->PressX(), m_owner->Mouse()->PressY(), a, x, y, ox, oy);
}

namespace {

// The 3D guide's choice in CVazavAlign::m_select3D.
enum : int { kSel3DLayer = 0, kSel3DObject = 1, kSel3DMarker = 2, kSel3DVanish = 3, kSel3DDirection = 4 };

// The 3D scene object at (layer, object); null when there is none there any more.
const CVazavVector* Scene3DAt(const CVazavEngine* core, int layerIndex, int objectIndex)
{
    const CVazavLayer* layer = core->LayerAt(layerIndex);
    if (!layer || !layer->IsVector()) return nullptr;
    const CVazavVector* object = layer->Vector().List().item(objectIndex);
    return object && object->Prop().m_type == Vector3D ? object : nullptr;
}

// The visible 3D scene object whose rectangle holds c, the last in layer and object
// order; else the one whose centre lies nearest (the first of equals). False when
// no visible vector layer has a visible one.
bool Choose3DObject(const CVazavEngine* core, double cx, double cy, int32_t* select)
{
    const int ix = int(cx), iy = int(cy);
    double best = 999999.99;
    bool found = false;
    for (int i = 0; i < core->LayerNum(); ++i) {
        const CVazavLayer* layer = core->LayerAt(i);
        if (!layer || !layer->Visible() || !layer->IsVector()) continue;
        const auto& list = layer->Vector().List();
        for (int k = 0; k < list.count(); ++k) {
            const CVazavVector* object = list.item(k);
            if (!object || !object->Visible() || object->Prop().m_type != Vector3D) continue;
            const NRECT& r = object->Rect();
            const auto choose = [&] {
                select[kSel3DLayer] = i;
                select[kSel3DObject] = k;
                found = true;
            };
            if (r.Inside(ix, iy)) {
                choose();
                best = 0.0;
            }
            const double d = Length(cx - (r.x + r.width / 2), cy - (r.y + r.height / 2));
            if (d < best) {
                choose();
                best = d;
            }
        }
    }
    return found;
}

} // namespace

// Onto the ray from the chosen vanishing point through the press, or onto the line
// through the press along the chosen direction; nothing while none is chosen.
void CVazavEventBrush::Snap3D(double x, double y, double& ox, double& oy) const
{
    ox = x;
    oy = y;
    const CVazavEngine* core = m_owner->Core();
    const int32_t* select = core->Align()->m_select3D;
    if (select[kSel3DMarker] == -1) return;
    const CVazavVector* object = Scene3DAt(core, select[kSel3DLayer], select[kSel3DObject]);
    if (!object) return;
    const CScene3D& scene = object->Scene3D();
    const double mx = m_owner->Mouse()->PressX(), my = m_owner->Mouse()->PressY();
    const int vanish = select[kSel3DVanish], direction = select[kSel3DDirection];
    if (vanish >= 0 && size_t(vanish) < scene.vanishingPoints.size()) {
        const CVector2<double>& v = scene.vanishingPoints[size_t(vanish)];
        OntoRay(v.x + object->Rect().x, v.y + object->Rect().y, mx, my, ox, oy);
    }
    if (direction >= 0 && size_t(direction) < scene.parallelAngles.size())
        OntoLine(mx, my, scene.parallelAngles[size_t(direction)], x, y, ox, oy);
}

// The line for the stroke: of the chosen object's vanishing points and directions,
// the one most in line with the drag (ties keep the earlier).
void CVazavEventBrush::Choose3DLine(const CStrokePoint& last)
{
    CVazavEngine* core = m_owner->Core();
    int32_t* select = core->Align()->m_select3D;
    const CVazavView* view = m_owner->View();
    double cx = 0, cy = 0;
    view->ClientToImage(view->ClientWidth() / 2, view->ClientHeight() / 2, cx, cy);
    if (!Choose3DObject(core, cx, cy, select)) return;
    const CVazavVector* object = Scene3DAt(core, select[kSel3DLayer], select[kSel3DObject]);
    const CScene3D& scene = object->Scene3D();
    CStrokePoint end = last;
    RevertOffset(&m_owner->System(), core->ActiveLayer(), end);
    double score = 0.0;
    for (size_t k = 0; k < scene.vanishingPoints.size(); ++k) {
        double wx = end.x - (scene.vanishingPoints[k].x + object->Rect().x);
        double wy = end.y - (scene.vanishingPoints[k].y + object->Rect().y);
        const double len = Length(wx, wy);
        if (len != 0.0) {
            wx /= len;
            wy /= len;
        }
        const double sk = std::fabs(wx * m_dragX + wy * m_dragY);
        if (sk > score) {
            select[kSel3DMarker] = 0;
            select[kSel3DVanish] = int32_t(k);
            score = sk;
        }
    }
    for (size_t k = 0; k < scene.parallelAngles.size(); ++k) {
        const double a = scene.parallelAngles[k];
        const double sk = std::fabs(std::cos(a) * m_dragX + std::sin(a) * m_dragY);
        if (sk > score) {
            select[kSel3DDirection] = int32_t(k);
            select[kSel3DVanish] = -1;
            select[kSel3DMarker] = 0;
            score = sk;
        }
    }
}

namespace {

// Every point of the stroke through one canvas-position snap.
using TSnapOne = void (CVazavEventBrush::*)(double, double, double&, double&) const;

void SnapStroke(const CVazavEventBrush& handler, const CVazavEvent* owner, CBrushStroke* stroke, TSnapOne snap)
{
    const CVazavSystem& system = owner->System();
    const CVazavLayer* layer = owner->Core()->ActiveLayer();
    for (CStrokePoint& p : stroke->Data()) {
        handler.RevertOffset(&system, layer, p);
        (handler.*snap)(p.x, p.y, p.x, p.y);
        handler.ApplyOffset(&system, layer, p);
    }
}

} // namespace

void CVazavEventBrush::SnapXY(CBrushStroke* stroke) const
{
    SnapStroke(*this, m_owner, stroke, &CVazavEventBrush::SnapXY);
}
void CVazavEventBrush::SnapGrid(CBrushStroke* stroke) const
{
    SnapStroke(*this, m_owner, stroke, &CVazavEventBrush::SnapGrid);
}
void CVazavEventBrush::SnapPara(CBrushStroke* stroke) const
{
    SnapStroke(*this, m_owner, stroke, &CVazavEventBrush::SnapPara);
}
void CVazavEventBrush::Snap3D(CBrushStroke* stroke) const
{
    SnapStroke(*this, m_owner, stroke, &CVazavEventBrush::Snap3D);
}

void CVazavEventBrush::SnapRedraw()
{
    CVazavEngine* core = m_owner->Core();
    CVazavControl* control = m_owner->Control();
    CBrushStroke& stroke = control->Brush();
    CVazavAlign* align = core ? core->Align() : nullptr;
    CVazavLayer* layer = core ? core->ActiveLayer() : nullptr;
    if (!align || !layer || stroke.Num() == 0) return;
    CVazavBrush& engine = control->BrushEngine();
    NRECT old = engine.StrokeRect();
    old.Extend(kRedrawMargin, kRedrawMargin);
    const CStrokePoint& first = *stroke.Data(0);
    const CStrokePoint& last = *stroke.Data(stroke.Num() - 1);
    double dx = last.x - first.x, dy = last.y - first.y;
    const double len = Length(dx, dy);
    if (len != 0.0) {
        dx /= len;
        dy /= len;
    }
    SetDrag(dx, dy);
    if (align->Brush3D()) {
        align->Init3D();
        Choose3DLine(last);
        Snap3D(&stroke);
    } else if (align->BrushXY() || align->BrushGrid()) {
        align->m_xyDir = std::fabs(dx) <= std::fabs(dy) ? 1 : 0;
        if (align->BrushXY()) SnapXY(&stroke);
        else SnapGrid(&stroke);
    } else if (align->BrushPara()) {
        align->m_paraDir = std::fabs(std::cos(align->m_angle) * dx + std::sin(align->m_angle) * dy) < 0.5 ? 1 : 0;
        SnapPara(&stroke);
    }
    CBrushInfo* brush = stroke.Info();
    if (!brush) return;
    core->ClearBrushDensity(brush->TypeEraseThrough());
    engine.ClearDirtyDensity();
    const bool fading = brush->Fading();
    CVazavView* view = m_owner->View();
    const TTarget target = Target(&m_owner->System(), layer);
    if (target == TargetLayer) {
        NRECT rect;
        WithLayerTarget(*layer, *core, [&](auto& image, auto& copy) {
            image.Copy(copy, &old);
            if (fading) return;
            BindTarget(engine, core, image, copy, core->CurrentSelect() ? core->CurrentSelect()->GetMask() : nullptr,
                       &core->Density());
            CDirtyRect dirty;
            dirty.Resize(image.Width(), image.Height(), kDirtyUnit, true);
            engine.Update(&stroke, &m_info, stroke.Num(), &rect, &dirty);
        });
        rect.Add(&old);
        if (!rect.IsNull()) {
            layer->OnUpdate(&rect, true);
            const NRECT shown(&rect, layer->OfsX(), layer->OfsY());
            view->AddDirty(&shown);
            view->UpdateViewPart(&shown);
        }
    } else if (target == TargetSelect) {
        CVazavSelect* select = core->CurrentSelect();
        if (!select) return;
        NRECT rect;
        select->Mask().Copy(core->CopySelectImg(), &old);
        if (!fading) {
            engine.Set8(core, &select->Mask(), &core->CopySelectImg(), nullptr, &core->Density());
            CDirtyRect dirty;
            dirty.Resize(core->Width(), core->Height(), kDirtyUnit, true);
            engine.Update(&stroke, &m_info, stroke.Num(), &rect, &dirty);
        }
        rect.Add(&old);
        if (!rect.IsNull()) {
            select->OnUpdate(&rect);
            view->AddDirty(&rect);
            view->UpdateViewPart(&rect);
        }
    } else {
        // The mask is restored and redrawn as a layer image is: its 16-bit working
        // copy holds it as the stroke began.
        CVazavLayerMask* mask = layer->Mask();
        NRECT rect;
        mask->Img().Copy(core->CopyMaskImg(), &old);
        if (!fading) {
            engine.Set16(core, &mask->Img(), &core->CopyMaskImg(),
                         core->CurrentSelect() ? core->CurrentSelect()->GetMask() : nullptr, &core->Density());
            CDirtyRect dirty;
            dirty.Resize(mask->Img().Width(), mask->Img().Height(), kDirtyUnit, true);
            engine.Update(&stroke, &m_info, stroke.Num(), &rect, &dirty);
        }
        rect.Add(&old);
        if (!rect.IsNull()) {
            mask->OnUpdate(&rect);
            const NRECT onLayer(&rect, -mask->OfsX(), -mask->OfsY());
            layer->OnUpdate(&onLayer, true);
            const NRECT shown(&rect, mask->OfsX(), mask->OfsY());
            view->AddDirty(&shown);
            view->UpdateViewPart(&shown);
        }
    }
}

int CVazavEventBrush::NearestSnapCurveSubdiv() const
{
    const CVazavEngine* core = m_owner->Core();
    const CVazavAlign* align = core ? core->Align() : nullptr;
    if (!align || !align->BrushCurve() || m_owner->GuidePlacing()) return -1;
    const double limit = CVazav::MagDouble(kSubdivReach);
    double qx = 0, qy = 0;
    m_owner->View()->ImageToClient(m_owner->Mouse()->ImageX(), m_owner->Mouse()->ImageY(), qx, qy);
    const CVazavAlign::CPoints& points = align->m_curveStroke;
    int best = -1;
    double bestD2 = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        const double dx = points[i].x - qx, dy = points[i].y - qy, d2 = dx * dx + dy * dy;
        if (best < 0 || d2 < bestD2) {
            best = int(i);
            bestD2 = d2;
        }
    }
    return best >= 0 && std::sqrt(bestD2) < limit ? best : -1;
}

} // namespace zelk
