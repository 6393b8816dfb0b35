/*
 * Tests points against a circle and lists its left and right edge row by row, both from the
 * half-width sqrt(r * r - dy * dy).
 */
#include "zelk/core/circle_misc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zelk {

namespace {

// floor(sqrt(v)) for 0 <= v < 2^62, exact where a double square root would round up.
int64_t FloorSqrt(int64_t v)
{
    // The rounded double root may miss by one; the loops correct it in either direction.
    int64_t w = int64_t(std::sqrt(double(v)));
    while (w > 0 && w * w > v) --w;
    while ((w + 1) * (w + 1) <= v) ++w;
    return w;
}

} // namespace

bool CCircleMisc::IsInsideCircle(int cx, int cy, int r, int x, int y)
{
    const int64_t dy = int64_t(y) - cy;
    if (r < 0 || dy < -int64_t(r) || dy > r) return false;
    const int64_t rest = int64_t(r) * r - dy * dy;
    // Rows at dy = r and -r hold no points, nor does radius 0. For r = 5, dy = 3, rest is 16 and x
    // may differ from cx by up to 4.
    if (rest <= 0) return false;
    const int64_t w = FloorSqrt(rest);
    return int64_t(cx) - w <= x && x <= int64_t(cx) + w;
}

void CCircleMisc::GetCircleEdge(std::vector<NPOS>& out, int r)
{
    if (r < 0) return;
    r = std::min(r, MAX_EDGE_RADIUS);
    if (out.empty()) out.reserve(2 * (2 * size_t(r) + 1));
    const int64_t r2 = int64_t(r) * r;
    // Each row appends left, then right; the first and last rows give the same point twice.
    for (int i = -r; i <= r; ++i) {
        const int w = int(FloorSqrt(r2 - int64_t(i) * i));
        out.emplace_back(-w, i);
        out.emplace_back(w, i);
    }
}

void CCircleMisc::GetCircleEdgeAA(std::vector<CVector2<double>>& out, int r)
{
    if (r < 0) return;
    r = std::min(r, MAX_EDGE_RADIUS);
    if (out.empty()) out.reserve(2 * (2 * size_t(r) + 1));
    const double r2 = double(r) * r;
    for (int i = -r; i <= r; ++i) {
        // Unrounded: r = 2, i = 1 gives about 1.732, not 1.
        const double w = std::sqrt(r2 - double(i) * i);
        out.emplace_back(-w, double(i));
        out.emplace_back(w, double(i));
    }
}

} // namespace zelk
