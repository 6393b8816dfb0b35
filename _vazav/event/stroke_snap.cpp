// Stroke snapping: the guides that hold a brush stroke to a line. The vanishing
// point and radial guides move every point onto the ray through the press; the
// parallel, crisscross, grid and 3D guides wait until the first movement shows
// the line meant, then snap and redraw the stroke so far once. The circle and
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

// The 3D guide holds nothing while no scene object offers vanishing points or
// directions (the selection marker stays -1).
void CVazavEventBrush::Snap3D(double x, double y, double& ox, double& oy) const
{
    ox = x;
    oy = y;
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
