// The drag of floating content: move, turn and reshape by the handle the press took.
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/event/event_anchor.h"
#include "_vazav/event/key_state.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "zelk/core/angle.h"
#include "zelk/core/libzelk_sys.h"

#include <cmath>
#include <vector>

namespace zelk {

namespace {

using P = CVector2<double>;

// Radians, by the usual rotation matrix: (1, 0) turned by pi / 2 becomes (0, 1). Passing the
// negated frame angle takes a canvas vector into the frame's own axes, and the plain angle brings
// it back.
P Turned(double x, double y, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return P(x * c - y * s, x * s + y * c);
}

// The client movement as canvas movement: zoom, mirror and view turn undone.
P ViewDelta(const CVazavViewInfo& g, double dx, double dy)
{
    // Zoom and mirror are undone along the client axes first and the turn last; another order
    // would mix the axes of a turned view. At zoom 2 without mirror or turn, 10 client pixels give
    // 5 canvas pixels.
    return Turned(dx / g.Zoom() * g.MirrorX(), dy / g.Zoom() * g.MirrorY(), g.Rot());
}

// The turn of the pointer about canvas point (cx, cy) since the last hover, as the
// user sees it: a mirrored view turns the other way.
double Sweep(const CVazavView& view, double cx, double cy, double x, double y, double dx, double dy)
{
    // The centre is taken to client coordinates, where the pointer already is; (x - dx, y - dy) is
    // the pointer's previous position.
    double ccx = 0, ccy = 0;
    view.ImageToClient(cx, cy, ccx, ccy);
    const double sweep = Atan3(y - ccy, x - ccx) - Atan3(y - dy - ccy, x - dx - ccx);
    return view.Info()->UseMirror() ? -sweep : sweep;
}

// The centre of the untransformed source, from which the transform offsets are measured. Dividing
// by 2.0 keeps the half pixel of an odd side: x 10 and width 5 give 12.5.
P SourceCentre(const CVazavViewFloating& fl)
{
    const NRECT& r = fl.SourceRect();
    return P(r.x + r.width / 2.0, r.y + r.height / 2.0);
}

// Takes an absolute canvas centre and keeps only its distance from the source centre: with the
// source centred on 50, a centre of 60 is stored as 10.
void StoreCentre(CVazavViewFloating& fl, const P& centre)
{
    const P base = SourceCentre(fl);
    fl.SetTransformOfsX(centre.x - base.x);
    fl.SetTransformOfsY(centre.y - base.y);
}

// Scaling about the centre: the pointer's distance from it along the frame's axes.
void ScaleAboutCentre(CVazavViewFloating& fl, int handle, const P& p)
{
    const NRECT& r = fl.SourceRect();
    const double w = r.width, h = r.height;
    const P c = SourceCentre(fl);
    const P v = Turned(p.x - c.x - fl.TransformOfsX(), p.y - c.y - fl.TransformOfsY(), -fl.TransformRot());
    // An empty side has no scale to measure.
    const double sx = w > 0 ? std::fabs(v.x) / (w / 2) : 0.0, sy = h > 0 ? std::fabs(v.y) / (h / 2) : 0.0;
    // Handles run round the frame from the top left: even numbers are corners, 1 is the top edge,
    // 3 the right, 5 the bottom and 7 the left.
    switch (handle) {
    case 0:
    case 2:
    case 4:
    case 6:
        // Both axes get the mean, so a corner drag drops any earlier difference between them, and
        // any flip, as sx and sy are not negative. For a 100 by 50 source and v = (75, 25), 1.5
        // and 1.0 give 1.25.
        if (w > 0 && h > 0) fl.SetTransformZoom((sx + sy) / 2, (sx + sy) / 2);
        break;
    case 3:
        // Past the centre the scale turns negative and flips the content: width 100 and v.x = -25
        // give -0.5. The left and top handles rest on the negative side, so their tests are
        // reversed.
        if (w > 0) fl.SetTransformZoomX(v.x < 0 ? -sx : sx);
        break;
    case 7:
        if (w > 0) fl.SetTransformZoomX(v.x > 0 ? -sx : sx);
        break;
    case 5:
        if (h > 0) fl.SetTransformZoomY(v.y < 0 ? -sy : sy);
        break;
    case 1:
        if (h > 0) fl.SetTransformZoomY(v.y > 0 ? -sy : sy);
        break;
    default: break;
    }
}

// Scaling against the opposite corner or edge, which stays where the press saw it.
// False when nothing changed.
bool ScaleAgainstOpposite(CVazavViewFloating& fl, int handle, const P& p)
{
    const std::vector<P>& pt = fl.AnchorSnapshot();
    if (pt.size() != 8 || handle < 0 || handle > 7) return false;
    const NRECT& r = fl.SourceRect();
    const double w = r.width, h = r.height, rot = fl.TransformRot();
    if (handle % 2 == 0) {
        const P& q = pt[size_t((handle + 4) % 8)];
        // A zero diagonal must be refused here, since it divides the distance below.
        const double diagonal = std::trunc(std::sqrt(w * w + h * h));
        if (diagonal == 0) return false;
        // One scale for both sides, from distance alone: a 30 by 40 source with the pointer 100
        // from the fixed corner gets 2. The dragged corner therefore stays on the frame's
        // diagonal, even when the pointer leaves it.
        const double s = std::hypot(p.x - q.x, p.y - q.y) / diagonal;
        const double sx = handle == 0 || handle == 6 ? -1 : 1, sy = handle == 0 || handle == 2 ? -1 : 1;
        // The vector from the fixed corner to the dragged one; the new centre lies halfway along
        // it. For handle 4, q = (0, 0), a 30 by 40 source, s = 2 and no turn, it is (60, 80) and
        // the centre (30, 40).
        const P corner = Turned(sx * w * s, sy * h * s, rot);
        fl.SetTransformZoom(s, s);
        StoreCentre(fl, P(q.x + corner.x / 2, q.y + corner.y / 2));
        return true;
    }
    // The opposite edge's midpoint, from the handles at its ends.
    static const int ends[8][2] = {{0, 0}, {4, 6}, {0, 0}, {0, 6}, {0, 0}, {0, 2}, {0, 0}, {2, 4}};
    // Only the odd rows of the table are reached here; the top handle 1, for example, takes
    // corners 4 and 6 of the bottom edge.
    const P& a = pt[size_t(ends[handle][0])];
    const P& b = pt[size_t(ends[handle][1])];
    const P m((a.x + b.x) / 2, (a.y + b.y) / 2);
    // Along the frame's own axes, so a turned frame's edge follows the pointer.
    const P d = Turned(p.x - m.x, p.y - m.y, -rot);
    P used;
    if (handle == 1 || handle == 5) {
        if (h <= 0) return false;
        // The whole height is measured from the fixed edge, not half of it as in scaling about the
        // centre. With h = 50, d.y = 75 on handle 5 and d.y = -75 on handle 1 both give 1.5;
        // crossing the fixed edge makes the scale negative.
        fl.SetTransformZoomY(handle == 5 ? d.y / h : -d.y / h);
        // Only the part across the edge counts, so sliding the pointer along the edge does not
        // shift the frame.
        used = Turned(0, d.y, rot);
    } else {
        if (w <= 0) return false;
        fl.SetTransformZoomX(handle == 3 ? d.x / w : -d.x / w);
        used = Turned(d.x, 0, rot);
    }
    StoreCentre(fl, P(m.x + used.x / 2, m.y + used.y / 2));
    return true;
}

// A free corner dragged; with one symmetry switch its partner mirrors it about the
// centre the corners had before the step, so a symmetric pair stays symmetric.
void MoveFreeCorner(CVazavViewFloating& fl, int k, const P& delta)
{
    double cx = 0, cy = 0;
    // Read before the corner is written: v is a reference into the corners, and a later reading
    // would include this step.
    fl.FreeCenter(&cx, &cy);
    P& v = fl.FreeV(k);
    v = P(v.x + delta.x, v.y + delta.y);
    const P moved = v;
    // With both switches on, or neither, the corner moves alone. For X symmetry, a centre at 50
    // and a corner moved to x = 20 put the partner at x = 80, at the same height.
    if (fl.TransformSymmX() && !fl.TransformSymmY())
        fl.FreeV(CVazavViewFloating::FreeIndexSymmX(k)) = P(2 * cx - moved.x, moved.y);
    else if (fl.TransformSymmY() && !fl.TransformSymmX())
        fl.FreeV(CVazavViewFloating::FreeIndexSymmY(k)) = P(moved.x, 2 * cy - moved.y);
}

// A mesh point dragged, with its mirror partners about the mesh's centre before
// the step.
void MoveMeshPoint(CVazavViewFloating& fl, int handle, const P& delta)
{
    const int cols = fl.MeshColumns(), rows = fl.MeshRows();
    // Points are numbered row by row: with 4 columns, handle 6 is column 2 of row 1. The caller
    // has checked the handle against the grid, so cols is not zero.
    const int i = handle % cols, j = handle / cols;
    double cx = 0, cy = 0;
    fl.MeshCenter(&cx, &cy);
    P& point = fl.Mesh(i, j);
    point = P(point.x + delta.x, point.y + delta.y);
    const P moved = point;
    const P v(moved.x - cx, moved.y - cy);
    // With 5 columns, column 1 pairs with 3 and column 2 with itself. The tests below skip such a
    // self-pair, which would otherwise overwrite the point just dragged with its own mirror image.
    const int i2 = cols - i - 1, j2 = rows - j - 1;
    const bool sx = fl.MeshSymmX(), sy = fl.MeshSymmY();
    if (sx && i2 != i) fl.Mesh(i2, j) = P(cx - v.x, moved.y);
    if (sy && j2 != j) fl.Mesh(i, j2) = P(moved.x, cy - v.y);
    if (sx && sy && i2 != i && j2 != j) fl.Mesh(i2, j2) = P(cx - v.x, cy - v.y);
}

} // namespace

int32_t CVazavEventMouse::TransformPress(double x, double y)
{
    CVazavViewFloating* fl = m_owner->Floating();
    if (!fl || !fl->TransformMode()) return 0;
    CTransformInfo& state = m_owner->TransformState();
    // The hit decides which one flag is set, and TransformOp follows that flag on the drags after
    // it.
    switch (CVazavEventAnchor::OnTransform(m_owner, int(x), int(y), state, true)) {
    case 2: state.rotate = true; break;
    case 1: state.move = true; break;
    case 0:
        state.handleMoving = true;
        if (IsKeydown(key::Control) && fl->TypeRotZoom()) {
            fl->SetMode(1);
            m_owner->View()->UpdateView();
        }
        break;
    default: break;
    }
    return 0;
}

void CVazavEventMouse::TransformOp(double x, double y, double dx, double dy)
{
    CVazavViewFloating* fl = m_owner->Floating();
    CVazavView* view = m_owner->View();
    if (!fl || !view || !fl->TransformMode()) return;
    const CTransformInfo& state = m_owner->TransformState();
    const CVazavViewInfo& g = *view->Info();
    const bool live = m_owner->System().LiveTransform();
    // Without live transform the new values are still stored on each step; only the drawing is
    // left out.
    auto redraw = [view, live] {
        if (live) view->UpdateViewTransforming();
    };
    const P delta = ViewDelta(g, dx, dy);

    if (state.move) {
        if (fl->TypeRotZoom()) {
            if (fl->MoveOnly() && IsKeydown(key::Shift)) {
                double tx = (x - PressClientX()) / g.Zoom() * g.MirrorX();
                double ty = (y - PressClientY()) / g.Zoom() * g.MirrorY();
                // The larger movement since the press wins, and a tie keeps the vertical one: (12,
                // -5) becomes (12, 0). Counting from the press offsets, not the last step, lets
                // the axis change during the drag without leaving a remainder.
                if (std::fabs(tx) > std::fabs(ty)) ty = 0;
                else tx = 0;
                fl->SetTransformOfs(fl->TransformBaseOfsX() + tx, fl->TransformBaseOfsY() + ty);
            } else {
                fl->SetTransformOfs(fl->TransformOfsX() + delta.x, fl->TransformOfsY() + delta.y);
            }
        } else if (fl->TypeFree()) {
            for (int k = 0; k < 4; ++k) fl->FreeV(k) = P(fl->FreeV(k).x + delta.x, fl->FreeV(k).y + delta.y);
        } else if (fl->TypeMesh() && !fl->MeshLock()) {
            // The lock stops moving and turning the mesh as a whole; the drag of a single point
            // further down does not ask for it.
            fl->MeshMove(delta.x, delta.y);
        }
        redraw();
    }

    if (state.rotate) {
        if (fl->TypeRotZoom()) {
            const P c = SourceCentre(*fl);
            const double sweep = Sweep(*view, c.x + fl->TransformOfsX(), c.y + fl->TransformOfsY(), x, y, dx, dy);
            if (sweep != 0) {
                fl->SetTransformRot(fl->TransformRot() + sweep);
                redraw();
            }
        } else if (fl->TypeFree() || (fl->TypeMesh() && !fl->MeshLock())) {
            // These types keep no angle: their points themselves are turned about their present
            // centre.
            double cx = 0, cy = 0;
            if (fl->TypeFree()) fl->FreeCenter(&cx, &cy);
            else fl->MeshCenter(&cx, &cy);
            const double sweep = Sweep(*view, cx, cy, x, y, dx, dy);
            if (sweep != 0) {
                if (fl->TypeFree()) fl->FreeRotate(cx, cy, sweep);
                else fl->MeshRotate(cx, cy, sweep);
                redraw();
            }
        }
    }

    if (state.handleMoving && state.handle != -1) {
        P p;
        // Scaling works from the pointer's absolute canvas position, while free corners and mesh
        // points add up the steps in delta.
        view->ClientToImage(x, y, p.x, p.y);
        const int handle = state.handle;
        if (fl->TypeRotZoom()) {
            if (fl->TransformCenter()) {
                ScaleAboutCentre(*fl, handle, p);
                redraw();
            } else if (ScaleAgainstOpposite(*fl, handle, p)) {
                redraw();
            }
        } else if (fl->TypeFree()) {
            if (handle >= 0 && handle < 4) {
                MoveFreeCorner(*fl, handle, delta);
            } else if (handle >= 4 && handle < 8) {
                // Handles 4 to 7 are the edges between corners and move both ends: 4 takes corners
                // 0 and 1, and 7 wraps round to 3 and 0.
                for (int k : {handle - 4, (handle - 3) % 4})
                    fl->FreeV(k) = P(fl->FreeV(k).x + delta.x, fl->FreeV(k).y + delta.y);
            }
            redraw();
        } else if (fl->TypeMesh() && handle >= 0 && handle < fl->MeshColumns() * fl->MeshRows()) {
            MoveMeshPoint(*fl, handle, delta);
            redraw();
        }
    }
}

} // namespace zelk
