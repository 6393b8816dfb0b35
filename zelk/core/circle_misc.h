// Integer discs: the row extents of a filled circle of integer radius. A disc of
// radius r holds, on row dy (|dy| <= r), the offsets -w .. w with
// w = floor(sqrt(r^2 - dy^2)), i.e. exactly the offsets with dx^2 + dy^2 <= r^2.
#pragma once

#include "zelk/core/npos.h"
#include "zelk/core/rect.h"

#include <vector>

namespace zelk {

class CCircleMisc {
public:
    // Largest radius the edge lists are built for; larger radii are treated as this
    // one (such a disc already covers any canvas around its centre), so a caller's
    // radius cannot make the lists grow without bound.
    static constexpr int MAX_EDGE_RADIUS = 65535;

    // Whether (x, y) lies in the disc of radius r around (cx, cy). The rows at
    // distance r and beyond are empty, so (cx, cy + r) is outside while (cx + r, cy)
    // is inside.
    static bool IsInsideCircle(int cx, int cy, int r, int x, int y);

    // Appends (-w, i) and (w, i) for every row i from -r to r (nothing for r < 0);
    // out is not emptied first.
    static void GetCircleEdge(std::vector<NPOS>& out, int r);
    // The same with the exact half-width sqrt(r^2 - i^2).
    static void GetCircleEdgeAA(std::vector<CVector2<double>>& out, int r);
};

} // namespace zelk
