// The hit test of floating content: its handles, inside or outside.
#include "_vazav/event/event_anchor.h"

#include "_vazav/document/floating_content.h"
#include "_vazav/event/key_state.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/view/vazav_view.h"
#include "zelk/core/geometry.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/outline_shape.h"

#include <cmath>

namespace zelk {

namespace {

// The rotate-and-zoom frame: its eight handles, then inside (1) or outside (2).
int OnRotZoom(CVazavEvent* context, int x, int y, CTransformInfo& info, bool collect, CVazavViewFloating& fl)
{
    // The centre is the source's middle plus the drag offset, and the zoom scales around it. A
    // source at x 10, 100 wide, with offset 5 gives cx 65; a zoom of 2 makes the frame 200 wide
    // about that point.
    const NRECT& src = fl.SourceRect();
    const double w = src.width, h = src.height;
    const double cx = src.x + w / 2 + fl.TransformOfsX(), cy = src.y + h / 2 + fl.TransformOfsY();
    CShape frame;
    frame.Rect8(cx, cy, w * fl.TransformZoomX(), h * fl.TransformZoomY(), fl.TransformRot());

    int result = -1;
    info.handle = -1;
    // Move-only content has no handles to hit: the handle stays -1 and the answer is 1 wherever
    // the pointer is.
    if (!fl.MoveOnly()) {
        for (int k = 0; k < int(frame.m_vertex.size()); ++k) {
            double d = 0;
            if (!CVazavEventAnchor::NearToAnchor(context, x, y, frame.m_vertex[k].x, frame.m_vertex[k].y, d))
                continue;
            // The loop runs on after a hit, so where handles of a small frame overlap the highest
            // index in reach wins.
            info.handle = k;
            info.hitX = x;
            info.hitY = y;
            result = 0;
        }
    }
    // Stored ahead of the return below, so the snapshot is also current when a handle was hit.
    if (collect) fl.AnchorSnapshot() = frame.m_vertex;
    if (result == 0) return 0;
    if (fl.MoveOnly()) return 1;

    // Measured in canvas pixels through the view's own inverse, so a mirrored view
    // tests the same rectangle it shows; mirrored zooms span the same extent.
    double px = 0, py = 0;
    context->View()->ClientToImage(x, y, px, py);
    // Turns the pointer's offset back by the frame's angle, so the test can use the unrotated half
    // sizes. At a quarter turn, dx 0 and dy 10 give u 10 and v 0: the distance now runs along the
    // frame's width.
    const double c = std::cos(fl.TransformRot()), s = std::sin(fl.TransformRot());
    const double dx = px - cx, dy = py - cy;
    const double u = dx * c + dy * s, v = -dx * s + dy * c;
    const bool inside = std::fabs(u) <= w / 2 * std::fabs(fl.TransformZoomX()) &&
                        std::fabs(v) <= h / 2 * std::fabs(fl.TransformZoomY());
    return inside ? 1 : 2;
}

// The free corners, then the edge midpoints: the last in reach wins.
int OnFreeHandles(CVazavEvent* context, int x, int y, CTransformInfo& info, const CVazavViewFloating& fl)
{
    // Answers 0 or -1; telling inside from outside is left to OnTransform.
    int result = -1;
    info.handle = -1;
    double d = 0;
    for (int k = 0; k < 4; ++k)
        if (CVazavEventAnchor::NearToAnchor(context, x, y, fl.FreeV(k).x, fl.FreeV(k).y, d)) {
            info.handle = k;
            result = 0;
        }
    for (int k = 0; k < 4; ++k) {
        const CVector2<double>& a = fl.FreeV(k);
        const CVector2<double>& b = fl.FreeV((k + 1) % 4);
        if (CVazavEventAnchor::NearToAnchor(context, x, y, (a.x + b.x) / 2, (a.y + b.y) / 2, d)) {
            // Midpoint k lies between corners k and k + 1, wrapping at the end: the edge from
            // corner 3 back to corner 0 is handle 7.
            info.handle = k + 4;
            result = 0;
        }
    }
    return result;
}

// The caller owns quad and must have sized it to four points; the mesh loop reuses one for its
// cells.
bool InsideQuad(const CVector2<double>& a, const CVector2<double>& b, const CVector2<double>& c,
                const CVector2<double>& d, double x, double y, CPoints& quad)
{
    quad[0] = a;
    quad[1] = b;
    quad[2] = c;
    quad[3] = d;
    return InsideOutside(quad, x, y) == 1;
}

int OnMesh(CVazavEvent* context, int x, int y, CTransformInfo& info, const CVazavViewFloating& fl)
{
    const int cols = fl.MeshColumns(), rows = fl.MeshRows();
    int result = -1;
    info.handle = -1;
    double d = 0;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            if (CVazavEventAnchor::NearToAnchor(context, x, y, fl.Mesh(j, i).x, fl.Mesh(j, i).y, d)) {
                // Nodes are numbered row by row: with 4 columns, column 1 of row 2 is handle 9.
                info.handle = j + i * cols;
                result = 0;
            }
    if (result == 0) return 0;
    // With fewer than two rows or columns there is no cell to be inside of.
    if (rows < 2 || cols < 2) return 2;
    double px = 0, py = 0;
    context->View()->ClientToImage(x, y, px, py);
    CPoints quad(4);
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = 0; j + 1 < cols; ++j)
            if (InsideQuad(fl.Mesh(j, i), fl.Mesh(j + 1, i), fl.Mesh(j + 1, i + 1), fl.Mesh(j, i + 1), px, py, quad))
                return 1;
    return 2;
}

} // namespace

int CVazavEventAnchor::OnTransform(CVazavEvent* context, int x, int y, CTransformInfo& info, bool collect)
{
    info.handleMoving = info.move = info.rotate = false;
    info.lastResult = -1;
    CVazavViewFloating* fl = context ? context->Floating() : nullptr;
    if (!fl || !context->View()) return -1;

    int result = -1;
    if (fl->TypeRotZoom()) result = OnRotZoom(context, x, y, info, collect, *fl);
    // Control offers the free handles on a rotate-and-zoom frame too. OnRotZoom has then already
    // answered 0, 1 or 2, so the quad test below runs for purely free content.
    if (fl->TypeFree() || (fl->TypeRotZoom() && IsKeydown(key::Control))) {
        const int hit = OnFreeHandles(context, x, y, info, *fl);
        if (hit == 0) {
            result = 0;
        } else if (result == -1) {
            double px = 0, py = 0;
            context->View()->ClientToImage(x, y, px, py);
            CPoints quad(4);
            result = InsideQuad(fl->FreeV(0), fl->FreeV(1), fl->FreeV(2), fl->FreeV(3), px, py, quad) ? 1 : 2;
        }
    }
    if (fl->TypeMesh()) result = OnMesh(context, x, y, info, *fl);
    info.lastResult = result;
    return result;
}

} // namespace zelk
