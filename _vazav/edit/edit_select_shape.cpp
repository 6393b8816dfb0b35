// Shape selections (see edit_select_shape.h).
#include "_vazav/edit/edit_select_shape.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/edit/edit_select.h"
#include "_vazav/edit/edit_select_common.h"
#include "zelk/blend/polygon_fill.h"
#include "zelk/core/bezier_path.h"
#include "zelk/core/catmull_rom.h"
#include "zelk/core/outline_shape.h"
#include "zelk/core/vazav.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace zelk {

using namespace edit_detail;

namespace {

using TPoints = std::vector<CVector2<double>>;

// An angle that is not finite counts as no turn. NaN compares unequal to 0, so without this
// SelectDrag would take its turned-view path with an unusable angle.
double ViewRotation(CVazavEditContext& event)
{
    const double a = event.ViewRotation();
    return std::isfinite(a) ? a : 0.0;
}

// The options a shape is drawn with.
struct NShapeSettings {
    CPolygonInfo fill{true};
    bool round = false;
    double roundness = 1.0;
};

NShapeSettings Settings(CVazavEditContext& event)
{
    NShapeSettings s;
    s.fill.SetNonZero();
    if (const CVazavControl* control = event.Control()) {
        s.fill.hardEdge = !control->selection.antiAlias;
        s.round = control->selection.roundCorners;
        s.roundness = control->selection.roundness;
    }
    return s;
}

// Doubles taken to ints without overflow: a drag far off the canvas stays far off.
int ClampInt(double v)
{
    // NaN and both infinities give 0. The clamp comes before the cast because casting a double
    // outside the int range is undefined: 5e9 becomes 1073741824, while 12.9 simply truncates to
    // 12.
    if (!std::isfinite(v)) return 0;
    constexpr double lim = 1 << 30;
    return int(std::clamp(v, -lim, lim));
}

// The smallest integer rectangle holding [x0, x1) x [y0, y1), cut to the mask.
NRECT Enclose(const CVazavSelect& select, double x0, double y0, double x1, double y1)
{
    // Low edges round down and high edges up, so a partly covered pixel is kept: x from 2.3 to 5.1
    // gives 2 to 6, width 4.
    const int ix0 = ClampInt(std::floor(x0)), iy0 = ClampInt(std::floor(y0));
    const int ix1 = ClampInt(std::ceil(x1)), iy1 = ClampInt(std::ceil(y1));
    const NRECT r(ix0, iy0, ix1 - ix0, iy1 - iy0), whole = WholeMask(select);
    NRECT cut = NRECT::And(&r, &whole);
    // An empty intersection is brought to one form, so callers can pass it on to JoinRect as a
    // rectangle that adds nothing.
    if (RectEmpty(cut)) cut = NRECT(0, 0, 0, 0);
    return cut;
}

// One shape selection in progress: the mask before, the target the shape is drawn
// into and the combination at the end.
class NShapeRun {
public:
    // The coloured rectangle is taken here because Begin may clear the mask. The callers need the
    // old extent afterwards to refresh the place where the former selection was.
    NShapeRun(CVazavEditContext& event, CVazavSelect& select, TSelectOp op)
        : m_event(event), m_select(select), m_op(op), m_before(select.Mask().ColoredRect())
    {
    }

    // The step recorded: the whole mask for new, else the shape's rectangle (with
    // the coloured part of the mask for intersect, which clears what lies outside).
    void Begin(const NRECT& shapeRect, const char* shape, int kindForNew)
    {
        CImageTile<CImage8>& mask = m_select.Mask();
        NRECT undoRect = shapeRect;
        // New clears the whole mask, so undo has to hold all of it, however small the shape is.
        if (m_op == SelectOpNew) undoRect = WholeMask(m_select);
        else if (m_op == SelectOpIntersect) undoRect = JoinRect(shapeRect, m_before);
        // This must come before Clear and SetKind, since the step takes the mask's contents and
        // the selection's kind as they are at this moment.
        PushSelectStep(m_event, m_select, undoRect, SelectStepName(m_op, shape));
        m_undoRect = undoRect;
        if (m_op == SelectOpNew) {
            mask.Clear();
            m_select.SetKind(kindForNew);
        } else {
            // A combined result counts as a free shape even when a plain rectangle was added,
            // because the union or difference need not be a rectangle.
            m_select.SetKind(CVazavSelect::TypeShape);
            // The fresh image needs the mask's size, as Combine blends the two from origin to
            // origin. On failure Target gives null and Combine leaves the mask's pixels alone.
            if (!m_fresh.Resize(mask.Width(), mask.Height())) m_failed = true;
        }
    }
    // What the shape is drawn into; null when the fresh image could not be had.
    CImageTile<CImage8>* Target()
    {
        if (m_failed) return nullptr;
        return m_op == SelectOpNew ? &m_select.Mask() : &m_fresh;
    }
    // The fresh image blended into the mask (not for new).
    void Combine()
    {
        if (m_op == SelectOpNew || m_failed) return;
        // Indexed by the op, so the order must follow TSelectOp: intersect is 3 and picks Mul. The
        // Copy entry just holds the place of new, which has already returned.
        static const TBltType types[] = {TBltType::Copy, TBltType::Normal, TBltType::Sub, TBltType::Mul};
        CBltInfo<TBpp8> info;
        info.cacheIndex = 0;
        info.type = types[int(m_op) & 3];
        info.opacity = 255;
        CImageTile<CImage8>& mask = m_select.Mask();
        // The blend spans the whole mask rather than the shape's rectangle, because intersect also
        // has to clear old selection far away from the shape.
        mask.Blt(&info, 0, 0, m_fresh, 0, 0, m_fresh.Width(), m_fresh.Height());
    }
    const NRECT& Before() const { return m_before; }
    const NRECT& UndoRect() const { return m_undoRect; }
    bool IsNew() const { return m_op == SelectOpNew; }

private:
    CVazavEditContext& m_event;
    CVazavSelect& m_select;
    TSelectOp m_op;
    NRECT m_before;
    NRECT m_undoRect;
    CImageTile<CImage8> m_fresh;
    bool m_failed = false;
};

// The op later indexes tables through a mask of 3, which would quietly turn 4 into 0. Values out
// of range are therefore refused before anything changes.
bool ValidOp(TSelectOp op) { return int(op) >= SelectOpNew && int(op) <= SelectOpIntersect; }

void Fill(NShapeSettings& s, CImageTile<CImage8>* target, const TPoints& points)
{
    if (target && points.size() >= 3) FillPolygon(&s.fill, target, points, TBpp8{255}, 255);
}

// The square around (cx, cy) that holds a shape of radius r turned any way, with
// a margin for the anti-aliased edge.
NRECT TurnedBox(const CVazavSelect& select, double cx, double cy, double r)
{
    // r is half the diagonal, so the shape reaches at most r from its centre at any angle. With rw
    // 60 and rh 80, r is 50 and side 151.4; around centre 100 the box runs from 24 to 175, well
    // beyond the 50 to 150 needed.
    const double side = r * 2.8284271247461903 + 10;
    const double x0 = std::trunc(cx - side / 2), y0 = std::trunc(cy - side / 2);
    return Enclose(select, x0, y0, x0 + std::trunc(side), y0 + std::trunc(side));
}

enum TDragShape { DragRect, DragEllipse };

void SelectDrag(CVazavEditContext& event, double x, double y, double w, double h, double rw, double rh,
                TSelectOp op, TDragShape kind)
{
    NEditLock lock(event);
    // Both refusals come before BeginSelectCommand, so a refused call does not even close a
    // pending liquify edit.
    if (!lock || !ValidOp(op)) return;
    CVazavSelect* select = BeginSelectCommand(event);
    if (!select) return;
    NShapeSettings s = Settings(event);
    CVazav::AlignDrag(x, y, w, h);
    const double a = ViewRotation(event);
    const double r = std::hypot(rw / 2, rh / 2);
    // An upright rectangle with square corners is filled as whole pixels, without the polygon
    // fill, and is the one case that can leave the kind TypeRect.
    const bool pixels = kind == DragRect && a == 0 && !s.round;
    NRECT cut;
    // Both sizes must span no area. In a view turned by 45 degrees a level drag of 100 has h = 0
    // on the canvas but about 70.7 by 70.7 in the view, which is a real shape.
    bool empty = w * h == 0 && rw * rh == 0;
    if (pixels) {
        // Position and size are truncated separately: x 10.6 with w 5.7 selects pixels 10 to 14. A
        // width below 1, or a rectangle wholly off the canvas, leaves cut empty and so deselects.
        const NRECT dragged(ClampInt(x), ClampInt(y), ClampInt(w), ClampInt(h)), whole = WholeMask(*select);
        cut = NRECT::And(&dragged, &whole);
        empty = empty || RectEmpty(cut);
    }
    // One sum tests four values, since a NaN or an infinity in any of them makes the total not
    // finite.
    if (empty || !std::isfinite(x + y + w + h)) {
        // The lock flag is already set by this function, so EventSelectDeselect would refuse; the
        // Held variant is meant for this situation.
        if (SelectionPresent(select)) SelectDeselectHeld(event);
        return;
    }
    const double cx = x + w / 2, cy = y + h / 2;
    NRECT shapeRect;
    // This rectangle limits the undo step for add and subtract, so it must hold every pixel drawn.
    // For the ellipse the margin of 2 makes up for the truncation: x 10.7 with w 20.5 ends at
    // 31.2, and the box at 10 + 20 + 2 = 32.
    if (a != 0) shapeRect = TurnedBox(*select, cx, cy, r);
    else if (pixels) shapeRect = cut;
    else if (kind == DragEllipse)
        shapeRect = Enclose(*select, std::trunc(x) - 2, std::trunc(y) - 2, std::trunc(x) + std::trunc(w) + 2,
                            std::trunc(y) + std::trunc(h) + 2);
    else shapeRect = Enclose(*select, x, y, x + w, y + h);

    NShapeRun run(event, *select, op);
    run.Begin(shapeRect, kind == DragRect ? "Rect" : "Ellipse",
              pixels ? CVazavSelect::TypeRect : CVazavSelect::TypeShape);
    CImageTile<CImage8>* target = run.Target();
    // The size seen in a turned view; on an upright one the canvas drag itself.
    const double sw = a != 0 ? rw : w, sh = a != 0 ? rh : h;
    if (pixels) {
        if (target) FillSelectRect(*target, cut);
    } else {
        CShape shape;
        if (kind == DragEllipse) shape.Ellipse(cx, cy, sw, sh, a);
        else if (s.round) shape.RoundRect(cx, cy, sw, sh, a, s.roundness);
        else shape.Rect(cx, cy, sw, sh, a);
        Fill(s, target, shape.m_vertex);
    }
    run.Combine();
    CImageTile<CImage8>& mask = select->Mask();
    // The ants are traced last, from the finished mask. A new pixel rectangle can name its region
    // directly; a combined one may also contain parts of the older selection.
    if (run.IsNew()) {
        CVazavAct::SelectEditNew(event.View(), select, shapeRect);
        if (pixels) select->Ants().GetRegionRect(&mask, cut.x, cut.y, cut.width, cut.height);
        else select->Ants().GetRegion(&mask);
    } else {
        CVazavAct::SelectEdit(event.View(), select, JoinRect(shapeRect, run.Before()));
        select->Ants().GetRegion(&mask);
    }
}

void SelectPolygon(CVazavEditContext& event, const TPoints& input, TSelectOp op, bool roundable)
{
    NEditLock lock(event);
    if (!lock || !ValidOp(op)) return;
    CVazavSelect* select = BeginSelectCommand(event);
    if (!select) return;
    NShapeSettings s = Settings(event);
    TPoints points;
    // Rounding replaces the corner points by the exported curve, so the box below is measured on
    // the curve that is really filled.
    if (s.round && roundable && input.size() >= 3) {
        CBezierPath path;
        path.CreateShape(input, s.roundness);
        path.ExportVertex(points);
    } else {
        points = input;
    }
    // Points that are not numbers are left out of the box; the fill refuses them.
    double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    // The bounds start inverted, so if no point is finite x0 stays above x1 and the shape's
    // rectangle below becomes empty.
    for (const CVector2<double>& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    const NRECT shapeRect = x0 <= x1 ? Enclose(*select, x0 - 1, y0 - 1, x1 + 1, y1 + 1) : NRECT(0, 0, 0, 0);

    NShapeRun run(event, *select, op);
    run.Begin(shapeRect, "Polygon", CVazavSelect::TypeShape);
    Fill(s, run.Target(), points);
    run.Combine();
    // New wiped the old selection, so its extent has to be refreshed too: an old one at 0 to 50
    // and a new one at 100 to 120 refresh 0 to 120. For the other ops the undo rectangle already
    // covers all that changed.
    CVazavAct::SelectEdit(event.View(), select,
                          run.IsNew() ? JoinRect(shapeRect, run.Before()) : run.UndoRect());
    select->Ants().GetRegion(&select->Mask());
}

} // namespace

void EventSelectRect(CVazavEditContext& event, double x, double y, double w, double h, double rw, double rh,
                     TSelectOp op)
{
    SelectDrag(event, x, y, w, h, rw, rh, op, DragRect);
}

void EventSelectEllipse(CVazavEditContext& event, double x, double y, double w, double h, double rw, double rh,
                        TSelectOp op)
{
    SelectDrag(event, x, y, w, h, rw, rh, op, DragEllipse);
}

void EventSelectPolygon(CVazavEditContext& event, const std::vector<CVector2<double>>& points, TSelectOp op,
                        bool roundable)
{
    SelectPolygon(event, points, op, roundable);
}

void EventSelectLasso(CVazavEditContext& event, const std::vector<CVector2<double>>& points, TSelectOp op)
{
    TPoints smooth;
    // Smoothing comes first because a Catmull-Rom curve can swing outside its input points, and
    // SelectPolygon must measure the curve. Corner rounding is turned off, as the result is
    // already a curve.
    CCatmullRom::CreateStroke(points, smooth);
    SelectPolygon(event, smooth, op, false);
}


} // namespace zelk
