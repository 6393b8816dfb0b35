// The frame and handles of an open transform, drawn where the hit test looks for them.
#include "_vazav/document/floating_content.h"
#include "_vazav/view/view_overlay.h"

#include <vector>

namespace zelk {

using P = CVector2<double>;

void CVazavViewAux::DrawTransformFrame(COverlayList& out, const CVazavViewFloating& fl) const
{
    if (!fl.TransformMode()) return;
    std::vector<P> points;
    if (fl.TypeRotZoom()) {
        // A plain move has no handles to show.
        if (fl.MoveOnly()) return;
        fl.GetTransformAnchor8(points);
    } else if (fl.TypeFree()) {
        fl.GetTransformAnchor4(points);
    }
    if (!points.empty()) {
        const size_t n = points.size();
        for (size_t k = 0; k < n; ++k) {
            const P& a = points[k];
            const P& b = points[(k + 1) % n];
            DrawAnchorLine(out, a.x, a.y, b.x, b.y);
        }
        for (size_t k = 0; k < n; ++k) {
            DrawAnchorRect(out, points[k].x, points[k].y, false);
            // The free corners' edges take handles at their middles too.
            if (fl.TypeFree()) {
                const P& b = points[(k + 1) % n];
                DrawAnchorRect(out, (points[k].x + b.x) / 2, (points[k].y + b.y) / 2, false);
            }
        }
        return;
    }
    if (!fl.TypeMesh()) return;
    const int cols = fl.MeshColumns(), rows = fl.MeshRows();
    if (cols < 1 || rows < 1) return;
    std::vector<P> line;
    for (int j = 0; j < rows; ++j) {
        line.clear();
        for (int i = 0; i < cols; ++i) line.push_back(fl.Mesh(i, j));
        DrawAnchorLineCatA(out, line);
    }
    for (int i = 0; i < cols; ++i) {
        line.clear();
        for (int j = 0; j < rows; ++j) line.push_back(fl.Mesh(i, j));
        DrawAnchorLineCatA(out, line);
    }
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) DrawAnchorRect(out, fl.Mesh(i, j).x, fl.Mesh(i, j).y, false);
}

} // namespace zelk
