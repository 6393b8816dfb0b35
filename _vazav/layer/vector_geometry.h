// Snapping a vector object to the shape guides. The guides' class lives with the
// brush code; the object reaches it only through its SnapShape call, so this
// header carries the one template that makes that call.
#pragma once

#include "_vazav/layer/vector_object.h"

#include <vector>

namespace zelk {

template <class TAlign, class TGrid>
void CVazavVector::SnapOffset(TAlign* align, TGrid* grid, double factor, int dpi)
{
    if (!align) return;
    int w = 0, h = 0;
    CanvasSize(w, h);
    SnapWith([&](double x, double y, double& outX, double& outY) {
        // SnapShape leaves the outputs alone when there is no grid.
        outX = x;
        outY = y;
        align->SnapShape(grid, factor, w, h, dpi, x, y, outX, outY);
    });
}

// The handle points followed by the midpoint of each neighbouring pair, the last
// paired with the first; empty for no handles.
std::vector<CVector2<double>> VectorAnchors(const std::vector<CVector2<double>>& handles);

} // namespace zelk
