/*
 * Computes which pixels a dab may touch, as rectangles that only grow by union until they are
 * cleared. Point lists and whole fragment lists are reduced to boxes with a margin of two pixels.
 */
#include "_vazav/brush/brush_fragment.h"

#include "_vazav/brush/brush_info.h"

#include <algorithm>
#include <cstdint>

namespace zelk {

// A null brush leaves the defaults, size 1 and opacity 1.
CVazavBrushUpdateInfo::CVazavBrushUpdateInfo(const CBrushInfo* brush)
{
    if (!brush) return;
    m_size = brush->Size();
    m_opacity = brush->m_opacity;
}

void CVazavBrushFragment::Update(int x, int y, int w, int h)
{
    const NRECT add(x, y, w, h);
    m_rect.Add(&add);
}

void CVazavBrushFragment::UpdatePoints(const std::vector<CVector2<double>>& points, int ox, int oy)
{
    if (points.empty()) return;
    // The sums are 64-bit so that offset plus coordinate cannot overflow an int.
    int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
    for (const CVector2<double>& p : points) {
        const int64_t px = int64_t(ox) + int64_t(p.x);
        const int64_t py = int64_t(oy) + int64_t(p.y);
        x0 = std::min(x0, px);
        y0 = std::min(y0, py);
        x1 = std::max(x1, px);
        y1 = std::max(y1, py);
    }
    // For x from 10 to 14 this gives left 8 and width 9, so pixels 8 to 16.
    const NRECT add(int(x0 - 2), int(y0 - 2), int(x1 - x0 + 5), int(y1 - y0 + 5));
    m_rect.Add(&add);
}

void CVazavBrushFragment::UpdatePoints(const std::vector<std::vector<CVector2<double>>>& polygons, int ox, int oy)
{
    for (const std::vector<CVector2<double>>& points : polygons) UpdatePoints(points, ox, oy);
}

void CVazavBrushFragment::GetRect(const std::vector<CVazavBrushFragment>& list, CDirtyRect* dirty, NRECT* rect)
{
    dirty->Clear();
    rect->SetNull();
    for (const CVazavBrushFragment& f : list) {
        // Radius 3.7 gives reach 5 and side 11; around x 20.4 that covers 15 to 25.
        const int reach = int(f.m_radius) + 2;
        const NRECT square(int(f.m_x) - reach, int(f.m_y) - reach, 2 * reach + 1, 2 * reach + 1);
        dirty->Add(&square);
        rect->Add(&square);
    }
}

} // namespace zelk
