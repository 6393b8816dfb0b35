// The rubber bands: outlines of shapes being dragged, queued as overlay lines, and
// the choice of band for the current tool and gesture.
#include "_vazav/brush/symmetry.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/tool.h"
#include "_vazav/event/drag_switches.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/layer/layer.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_snap.h"
#include "zelk/core/catmull_rom.h"
#include "zelk/core/draw_view.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/outline_shape.h"
#include "zelk/core/vazav.h"

#include <climits>
#include <cmath>
#include <vector>

namespace zelk {

namespace {

using TPoints = std::vector<CVector2<double>>;

// A client coordinate as the overlay takes it: toward zero, held in the int range.
int ClientInt(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return int(v);
}

void QueueLine(double x0, double y0, double x1, double y1)
{
    CViewDraw::Line(ClientInt(x0), ClientInt(y0), ClientInt(x1), ClientInt(y1));
}

void QueueLine(const CVector2<double>& a, const CVector2<double>& b) { QueueLine(a.x, a.y, b.x, b.y); }

// Every edge of the open list as one line.
void QueueLines(const TPoints& points)
{
    for (size_t i = 1; i < points.size(); ++i) QueueLine(points[i - 1], points[i]);
}

const CVazavBrushSymmetry& BandSymmetry(const CVazavEvent& ev)
{
    static const CVazavBrushSymmetry single;
    const CVazavTool* tool = ev.Tool();
    const CVazavControl* control = ev.Control();
    if (!tool || !control) return single;
    const CVazavLayer* layer = ev.ActiveLayer();
    // Brushes draw through the brush symmetry and shape fills through the shape
    // symmetry, so the band shows the copies the edit will make.
    if (tool->TypeShapeSymmetry()) return control->shapeSymmetry;
    return tool->TypeBrushSymmetry(layer && layer->IsPen()) ? control->symmetry : single;
}

// Maps canvas points into one symmetric copy and then to client pixels.
struct NCopyMap {
    const CVazavView& view;
    const CVazavBrushSymmetry& symmetry;
    int width;
    int height;

    CVector2<double> Client(CVector2<double> p, int copy, const CVector2<double>& reference) const
    {
        symmetry.Apply(p.x, p.y, copy, width, height, reference);
        CVector2<double> c;
        view.ImageToClient(p.x, p.y, c.x, c.y);
        return c;
    }
    CVector2<double> Canvas(const CVector2<double>& client) const
    {
        CVector2<double> p;
        view.ClientToImage(client.x, client.y, p.x, p.y);
        return p;
    }
    // Client points through the canvas into the copy and back, the first point the
    // reference of all.
    void ClientOutline(const TPoints& client, int copy, TPoints& out) const
    {
        out.clear();
        if (client.empty()) return;
        const CVector2<double> reference = Canvas(client[0]);
        for (const CVector2<double>& c : client) out.push_back(Client(Canvas(c), copy, reference));
    }
};

// The drag of a rectangle or ellipse band in client pixels: the start corner s and
// the extent (w, h), after the constrain and from-centre rules.
struct NDragBox {
    double sx, sy, w, h;
};

NDragBox DragBox(const CVazavEvent& ev, const CVazavView& view, double px, double py, double cx, double cy,
                 int brushMode)
{
    NDragBox box{};
    double ex = 0, ey = 0;
    view.ImageToClient(px, py, box.sx, box.sy);
    view.ImageToClient(cx, cy, ex, ey);
    box.w = ex - box.sx;
    box.h = ey - box.sy;
    const CVazavTool& tool = *ev.Tool();
    const CVazavControl& control = *ev.Control();
    const NDragSwitches switches = DragSwitches(tool, control);
    const bool constrain = tool.IsBrush() && control.shapeStrokeMode == brushMode
                               ? IsKeydown(key::Shift) || control.shapeStrokeVariant
                               : switches.aspect;
    if (constrain) CVazav::FixAspect(box.w, box.h);
    if (switches.centre) {
        box.sx -= box.w;
        box.sy -= box.h;
        box.w *= 2;
        box.h *= 2;
    }
    return box;
}

} // namespace

// ---------------------------------------------------------------- the bands

namespace {

// Runs queue(copy) for every copy of the band's symmetry; the number of copies.
template <class TQueue>
int ForEachCopy(const CVazavBrushSymmetry& symmetry, TQueue queue)
{
    const int copies = symmetry.StrokeNum();
    for (int i = 0; i < copies; ++i) queue(i);
    return copies;
}

// The repaint that every band starts with. The overlay list is emptied as well:
// the view paints it only later, and a band queued by an earlier pointer event of
// the same frame would otherwise be drawn with the new one.
CVazavView* Repaint(const CVazavEvent& ev)
{
    CVazavView* view = ev.View();
    if (!view || !ev.Core() || !ev.Tool() || !ev.Control()) return nullptr;
    view->DisplayView();
    ViewDrawCommand()->Clear();
    return view;
}

// The shape of a rectangle or ellipse band in client pixels, closed, into outline.
void QueueBox(const CVazavEvent& ev, const CVazavView& view, const TPoints& outline)
{
    const CVazavEngine& core = *ev.Core();
    const NCopyMap map{view, BandSymmetry(ev), core.Width(), core.Height()};
    TPoints copy;
    ForEachCopy(map.symmetry, [&](int i) {
        map.ClientOutline(outline, i, copy);
        CViewDraw::Polygon(copy);
    });
}

} // namespace

void CVazavEventDisplay::DisplayBrushStraight()
{
    const CVazavView* view = Repaint(*m_owner);
    if (!view || m_owner->GuidePlacing()) return;
    const CVazavEventMouse& mouse = *m_owner->Mouse();
    const CVazavEngine& core = *m_owner->Core();
    const NCopyMap map{*view, m_owner->Control()->symmetry, core.Width(), core.Height()};
    const CVector2<double> a(mouse.StrokeEndX(), mouse.StrokeEndY()), b(mouse.ImageX(), mouse.ImageY());
    // One reference for both ends: a tiled copy then moves the line whole, as the
    // brush line it previews is drawn.
    ForEachCopy(map.symmetry, [&](int i) { QueueLine(map.Client(a, i, a), map.Client(b, i, a)); });
}

void CVazavEventDisplay::DisplayRect()
{
    if (!m_owner->RectEllipseEnabled()) return;
    const CVazavView* view = Repaint(*m_owner);
    if (!view) return;
    const CVazavEventMouse& mouse = *m_owner->Mouse();
    const bool path = m_owner->Tool()->IsPath();
    double px = mouse.PressX(), py = mouse.PressY(), cx = mouse.ImageX(), cy = mouse.ImageY();
    if (!path) {
        px = std::trunc(mouse.SnapPressX());
        py = std::trunc(mouse.SnapPressY());
        cx = std::trunc(mouse.SnapX());
        cy = std::trunc(mouse.SnapY());
    }
    if (mouse.SelectMoving()) return;
    const NDragBox box = DragBox(*m_owner, *view, px, py, cx, cy, shape_stroke::Rect);
    const CVazavTool& tool = *m_owner->Tool();
    const CVazavControl& control = *m_owner->Control();
    CShape shape;
    const double mx = box.sx + box.w / 2, my = box.sy + box.h / 2;
    if (tool.IsFillRect() && control.shapeFill.roundCorners)
        shape.RoundRect(mx, my, std::fabs(box.w), std::fabs(box.h), 0.0, control.shapeFill.roundness);
    else if (tool.IsSelectRect() && control.selection.roundCorners)
        shape.RoundRect(mx, my, std::fabs(box.w), std::fabs(box.h), 0.0, control.selection.roundness);
    else
        shape.Rect(mx, my, std::fabs(box.w), std::fabs(box.h), 0.0);
    shape.CloseVertex();
    QueueBox(*m_owner, *view, shape.m_vertex);
}

void CVazavEventDisplay::DisplayRectPath()
{
    const CVazavView* view = Repaint(*m_owner);
    if (!view) return;
    const CVazavEventMouse& mouse = *m_owner->Mouse();
    const double px = mouse.PressX(), py = mouse.PressY(), cx = mouse.ImageX(), cy = mouse.ImageY();
    const double corners[5][2] = {{px, py}, {cx, py}, {cx, cy}, {px, cy}, {px, py}};
    TPoints client(5);
    for (int i = 0; i < 5; ++i) view->ImageToClient(corners[i][0], corners[i][1], client[i].x, client[i].y);
    QueueLines(client);
}

void CVazavEventDisplay::DisplayEllipse()
{
    if (!m_owner->RectEllipseEnabled()) return;
    const CVazavView* view = Repaint(*m_owner);
    if (!view) return;
    const CVazavEventMouse& mouse = *m_owner->Mouse();
    if (mouse.SelectMoving()) return;
    const NDragBox box =
        DragBox(*m_owner, *view, std::floor(mouse.SnapPressX()), std::floor(mouse.SnapPressY()),
                std::floor(mouse.SnapX()), std::floor(mouse.SnapY()), shape_stroke::Ellipse);
    CShape shape;
    shape.Ellipse(box.sx + box.w / 2, box.sy + box.h / 2, std::fabs(box.w), std::fabs(box.h), 0.0);
    shape.CloseVertex();
    QueueBox(*m_owner, *view, shape.m_vertex);
}

void CVazavEventDisplay::DisplayPolygon(bool closed)
{
    const CVazavView* view = Repaint(*m_owner);
    if (!view) return;
    const CVazavEventMouse& mouse = *m_owner->Mouse();
    if (mouse.SelectMoving()) return;
    const TPoints& placed = m_owner->PolygonPoints();
    if (placed.empty()) return;
    const CVazavEngine& core = *m_owner->Core();
    const NCopyMap map{*view, BandSymmetry(*m_owner), core.Width(), core.Height()};
    const CVector2<double> pointer = m_owner->Tool()->IsBrush()
                                         ? CVector2<double>(mouse.ImageX(), mouse.ImageY())
                                         : CVector2<double>(mouse.SnapX(), mouse.SnapY());
    const CVector2<double>& reference = placed[0];
    ForEachCopy(map.symmetry, [&](int i) {
        CVector2<double> previous = map.Client(placed[0], i, reference);
        const CVector2<double> first = previous;
        for (size_t k = 1; k < placed.size(); ++k) {
            const CVector2<double> next = map.Client(placed[k], i, reference);
            QueueLine(previous, next);
            previous = next;
        }
        const CVector2<double> end = map.Client(pointer, i, reference);
        QueueLine(previous, end);
        if (closed) QueueLine(end, first);
    });
}

void CVazavEventDisplay::DisplayLine()
{
    const CVazavView* view = Repaint(*m_owner);
    if (!view) return;
    const CVazavEventMouse& mouse = *m_owner->Mouse();
    const CVazavEngine& core = *m_owner->Core();
    const CVazavTool& tool = *m_owner->Tool();
    const NCopyMap map{*view, BandSymmetry(*m_owner), core.Width(), core.Height()};
    const CVector2<double> a(std::floor(mouse.SnapPressX()) + 0.5, std::floor(mouse.SnapPressY()) + 0.5);
    const CVector2<double> b(std::floor(mouse.SnapX()) + 0.5, std::floor(mouse.SnapY()) + 0.5);
    // The divide tool steps its lines unless Shift is held; the others only with it.
    const bool shift = core.ShiftKeyDown();
    const bool snap = tool.UIShiftSnap(m_owner->Control()) && (tool.IsDiv() ? !shift : shift);
    ForEachCopy(map.symmetry, [&](int i) {
        const CVector2<double> s = map.Client(a, i, a);
        CVector2<double> e = map.Client(b, i, a);
        if (snap) SnapStraightClient(s.x, s.y, e.x, e.y);
        QueueLine(s, e);
    });
}

int CVazavEventDisplay::DisplayCurve()
{
    const CVazavView* view = Repaint(*m_owner);
    if (!view) return 0;
    const CVazavEventMouse& mouse = *m_owner->Mouse();
    const CVazavEngine& core = *m_owner->Core();
    const NCopyMap map{*view, BandSymmetry(*m_owner), core.Width(), core.Height()};
    const TPoints& placed = m_owner->PolygonPoints();
    const CVector2<double> pointer(mouse.ImageX(), mouse.ImageY());
    TPoints through, curve;
    return ForEachCopy(map.symmetry, [&](int i) {
        if (placed.empty()) return;
        through.clear();
        for (const CVector2<double>& p : placed) through.push_back(map.Client(p, i, placed[0]));
        through.push_back(map.Client(pointer, i, placed[0]));
        CCatmullRom::CreateStroke(through, curve);
        QueueLines(curve);
    });
}

// ---------------------------------------------------------------- the choice

int32_t CVazavEventMouse::DisplayLines(int)
{
    CVazavEvent& ev = *m_owner;
    CVazavEventDisplay* display = ev.Display();
    const CVazavTool* tool = ev.Tool();
    const CVazavControl* control = ev.Control();
    if (!display || !tool || !control || !ev.Core()) return 0;
    const CVazavLayer* layer = ev.ActiveLayer();
    const bool shown = CanDisplayLine();
    const bool down = m_buttonDown;
    const bool editable = ev.Editable();
    const bool selectable = ev.Selectable();
    const bool keys = ev.SelectKeydown();
    const bool raster = layer && layer->TypeBitmap();
    const bool hasPoints = !ev.PolygonPoints().empty();
    const int mode = control->shapeStrokeMode;

    if (editable && tool->IsBrush() && raster && shown) {
        if (mode == shape_stroke::Freehand && ev.KeyState() == CVazavEvent::KeyBrushStraight) display->DisplayBrushStraight();
        if (down && mode == shape_stroke::Line) display->DisplayLine();
        if (down && mode == shape_stroke::Rect) display->DisplayRect();
        if (down && mode == shape_stroke::Ellipse) display->DisplayEllipse();
    }
    if (editable && tool->UICurve(control) && shown && hasPoints) display->DisplayCurve();

    // A drag of the rectangle and ellipse tools: its band, and the rectangle or,
    // while the selection is dragged, the offset in the caption.
    const bool pathRect = tool->IsPath() && !ev.Anchor().Operating();
    const bool penBusy = tool->IsPath() && layer && layer->IsPen() && (m_penMoving || m_penTransform != -1);
    const bool rectTool = tool->IsFillRect() || tool->IsFillFrameRect() || tool->IsSelectRect() || pathRect;
    const bool ellipseTool = tool->IsFillEllipse() || tool->IsSelectEllipse();
    const bool boxDrag =
        down && (tool->IsFill() || m_button == ButtonPrimary) && selectable && keys && !penBusy;
    if (boxDrag && (rectTool || ellipseTool)) {
        // The bands stop by themselves during a selection move, after clearing the last one.
        if (shown) {
            if (ellipseTool)
                display->DisplayEllipse();
            else if (!tool->IsPath())
                display->DisplayRect();
            else if (!raster)
                display->DisplayRectPath();
        }
        if (m_selectMoving)
            ev.SetCaptionOffset();
        else
            ev.SetCaptionRect(m_snapPressX, m_snapPressY, m_snapX - m_snapPressX, m_snapY - m_snapPressY);
    }

    if (tool->UIPolygon(control) && hasPoints) {
        const bool closed = (tool->IsBrush() && mode == shape_stroke::Polygon) || tool->IsFillPolygon() || tool->IsFillFrame() ||
                            tool->IsSelectPolygon();
        if (shown) display->DisplayPolygon(closed);
        if (m_selectMoving) ev.SetCaptionOffset();
    }

    if (tool->IsDiv() && editable && down && m_button == ButtonPrimary && !m_selectMoving && keys && shown)
        display->DisplayLine();
    if (tool->IsGrad() && editable && down && keys && !m_spaceAtPress &&
        (raster || (layer && layer->OpMask()))) {
        if (shown) display->DisplayLine();
        ev.SetCaptionRuler();
    }

    if (!down) return 0;
    if (tool->IsSelectLasso() && selectable && keys && !m_selectMoving && shown)
        display->DisplayPolygon(false);
    if (!editable) return 0;
    if (tool->IsFillLasso() && shown) display->DisplayPolygon(false);
    if (tool->IsViewRuler() && keys) {
        if (shown) display->DisplayLine();
        ev.SetCaptionRuler();
    }
    return 0;
}

} // namespace zelk
