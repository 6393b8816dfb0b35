/*
 * Holds the placement and pixels of one material and answers geometric questions about it. The
 * eight handles are the base: the corners are picked from them, and the centre, the bottom corner
 * and the hit test of images and rectangles use the corners. Polygons have no handles, so those
 * methods branch to the point list instead. The image and its pyramid are filled together by
 * TakeImage or CopyImage, and RebuildMipmap must follow any other change of the pixels.
 */
#include "_vazav/layer/layer_overlay_data.h"

#include "zelk/core/geometry.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

using TPoint = CVector2<double>;

// Turns the offset (dx, dy) about (cx, cy), given the cosine c and sine s of the angle. With c 0
// and s 1 the offset (10, 0) lands at (cx, cy + 10), which is below the centre because y grows
// downward.
TPoint Rotated(double cx, double cy, double dx, double dy, double c, double s)
{
    return TPoint(cx + c * dx - s * dy, cy + s * dx + c * dy);
}

// A value of a document truncated to an int; false when it has none.
bool TruncInt(double v, int& out)
{
    // The range is checked before the cast, because converting a value that does not fit is
    // undefined. 2147483647.9 passes and truncates to the largest int.
    if (!std::isfinite(v) || v <= -2147483648.0 || v >= 2147483648.0) return false;
    out = int(v);
    return true;
}

int TruncSaturate(double v)
{
    // NaN is handled first, since clamp would hand it through to the cast. Other values are
    // limited: 3e9 gives 2147483647, and -2.7 gives -2.
    if (std::isnan(v)) return 0;
    return int(std::clamp(v, -2147483648.0, 2147483647.0));
}

} // namespace

// ====================================================================== placement

void CVazavLayerOverlayProp::SetImg(double cx, double cy, double sx, double sy, double angle)
{
    m_cx = cx;
    m_cy = cy;
    m_sx = sx;
    m_sy = sy;
    m_angle = angle;
}

void CVazavLayerOverlayProp::SetFrameRect(double x1, double y1, double x2, double y2, int width)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    m_lineWidth = width;
}

void CVazavLayerOverlayProp::SetFramePoly(const std::vector<CVector2<double>>& points, int width)
{
    m_points = points;
    m_lineWidth = width;
}

NRECT CVazavLayerOverlayProp::Rect() const
{
    const int x = TruncSaturate(m_x1), y = TruncSaturate(m_y1);
    // The sizes are truncated from the differences, not from the truncated corners: from 0.6 to
    // 10.4 gives x 0 and width 9, not 10. Unordered corners give negative sizes.
    return NRECT(x, y, TruncSaturate(m_x2 - m_x1), TruncSaturate(m_y2 - m_y1));
}

// ====================================================================== material

CVazavLayerOverlayData::CVazavLayerOverlayData()
{
    m_mipmap.Bind(&m_image);
    m_mipmap.ResizeLevels();
}

bool CVazavLayerOverlayData::TakeImage(const CImage32& img)
{
    if (!m_image.Copy(&img)) return false;
    RebuildMipmap();
    return true;
}

bool CVazavLayerOverlayData::CopyImage(const CVazavLayerOverlayData& src)
{
    if (!m_image.Copy(src.m_image)) return false;
    // The levels are copied rather than computed again. Kind and placement are not touched; the
    // caller sets them.
    return m_mipmap.Copy(src.m_mipmap);
}

void CVazavLayerOverlayData::RebuildMipmap()
{
    // The levels take the image's present size before they are filled, as TakeImage may have
    // changed it.
    m_mipmap.ResizeLevels();
    m_mipmap.Update();
    m_mipmap.Optimize();
}

void CVazavLayerOverlayData::GetCoordinate(TPoint& p1, TPoint& p2, TPoint& p3, TPoint& p4) const
{
    // The corners are every other handle.
    const std::vector<TPoint> h = GetCoordinate8();
    if (h.size() != 8) {
        p1 = p2 = p3 = p4 = TPoint();
        return;
    }
    p1 = h[0], p2 = h[2], p3 = h[4], p4 = h[6];
}

std::vector<CVector2<double>> CVazavLayerOverlayData::GetCoordinate8() const
{
    std::vector<TPoint> out;
    const CVazavLayerOverlayProp& p = m_prop;
    if (m_kind == KindImage) {
        // Halved as doubles, so an odd side keeps its half pixel: width 5 at scale 2 gives hw 5.
        const double hw = m_image.Width() / 2.0 * p.m_sx, hh = m_image.Height() / 2.0 * p.m_sy;
        const double c = std::cos(p.m_angle), s = std::sin(p.m_angle);
        // GetCoordinate relies on this order, with corners at the even places and edge middles at
        // the odd ones.
        const double offsets[8][2] = {{-hw, -hh}, {0, -hh}, {hw, -hh}, {hw, 0},
                                      {hw, hh},   {0, hh},  {-hw, hh}, {-hw, 0}};
        for (const auto& o : offsets) out.push_back(Rotated(p.m_cx, p.m_cy, o[0], o[1], c, s));
    } else if (m_kind == KindFrameRect) {
        const double mx = (p.m_x1 + p.m_x2) / 2, my = (p.m_y1 + p.m_y2) / 2;
        out = {TPoint(p.m_x1, p.m_y1), TPoint(mx, p.m_y1), TPoint(p.m_x2, p.m_y1), TPoint(p.m_x2, my),
               TPoint(p.m_x2, p.m_y2), TPoint(mx, p.m_y2), TPoint(p.m_x1, p.m_y2), TPoint(p.m_x1, my)};
    }
    return out;
}

CVector2<double> CVazavLayerOverlayData::GetCenterCoordinate() const
{
    if (m_kind == KindFramePoly) {
        TPoint sum;
        for (const TPoint& q : m_prop.m_points) sum.x += q.x, sum.y += q.y;
        // At least 1, so that a polygon without points gives (0, 0) and not a division of zero by
        // zero.
        const double n = double(std::max<size_t>(m_prop.m_points.size(), 1));
        return TPoint(sum.x / n, sum.y / n);
    }
    TPoint c[4];
    GetCoordinate(c[0], c[1], c[2], c[3]);
    return TPoint((c[0].x + c[1].x + c[2].x + c[3].x) / 4, (c[0].y + c[1].y + c[2].y + c[3].y) / 4);
}

CVector2<double> CVazavLayerOverlayData::GetBottomCoordinate() const
{
    std::vector<TPoint> corners;
    if (m_kind == KindFramePoly) {
        // Limited to the points there are, so that the range copied next cannot run past the end.
        const size_t n = std::min<size_t>(m_prop.m_points.size(), 4);
        corners.assign(m_prop.m_points.begin(), m_prop.m_points.begin() + ptrdiff_t(n));
    } else {
        corners.resize(4);
        GetCoordinate(corners[0], corners[1], corners[2], corners[3]);
    }
    TPoint best;
    // The first corner is taken unconditionally, so that corners with negative y do not lose to
    // the initial value of best. For an unrotated image the bottom right one wins, as it comes
    // before the bottom left.
    for (size_t i = 0; i < corners.size(); ++i)
        if (i == 0 || corners[i].y > best.y) best = corners[i];
    return best;
}

void CVazavLayerOverlayData::GetMul(double x, double y, double& mx, double& my) const
{
    const double hw = m_image.Width() / 2.0, hh = m_image.Height() / 2.0;
    // The distance from the centre over the half side: width 200, m_cx 100 and x 250 give 150 /
    // 100 = 1.5. The angle is not considered, and mx needs a value beforehand in case the side is
    // 0.
    if (hw > 0) mx = std::abs(x - m_prop.m_cx) / hw;
    if (hh > 0) my = std::abs(y - m_prop.m_cy) / hh;
}

TBpp32 CVazavLayerOverlayData::GetPixel(double x, double y) const
{
    const CVazavLayerOverlayProp& p = m_prop;
    const double dx = (x - p.m_cx) / p.m_sx, dy = (y - p.m_cy) / p.m_sy;
    const double c = std::cos(p.m_angle), s = std::sin(p.m_angle);
    int du, dv;
    // A zero scale or a far point of a document has no pixel.
    if (!TruncInt(dx * c + dy * s, du) || !TruncInt(dy * c - dx * s, dv)) return MakeBpp32(0);
    // Added in 64 bits, because du may lie close to the int limit and the half side could push the
    // sum over it.
    const int64_t u = int64_t(m_image.Width() / 2) + du, v = int64_t(m_image.Height() / 2) + dv;
    if (u < 0 || v < 0 || u >= m_image.Width() || v >= m_image.Height()) return MakeBpp32(0);
    return m_image.PixelGetAverage(int(u), int(v), 0);
}

bool CVazavLayerOverlayData::IsInside(double x, double y) const
{
    if (m_kind == KindFramePoly) return InsideOutside(m_prop.m_points, x, y) == 1;
    if (m_kind != KindImage && m_kind != KindFrameRect) return false;
    CPoints corners(4);
    GetCoordinate(corners[0], corners[1], corners[2], corners[3]);
    return InsideOutside(corners, x, y) == 1;
}

bool CVazavLayerOverlayData::IsNormal() const
{
    // Compared exactly, so a full turn stored as 2 pi is not normal and DrawImage texture-maps it.
    return m_prop.m_sx == 1.0 && m_prop.m_sy == 1.0 && m_prop.m_angle == 0.0;
}

void CVazavLayerOverlayData::Align()
{
    CVazavLayerOverlayProp& p = m_prop;
    if (m_kind == KindFrameRect) {
        // Corners (10.5, 3.2) and (2.5, 8.7) are ordered to (2.5, 3.2) and (10.5, 8.7), then
        // rounded to (3, 3) and (11, 9). Rect then has no negative size.
        if (p.m_x1 > p.m_x2) std::swap(p.m_x1, p.m_x2);
        if (p.m_y1 > p.m_y2) std::swap(p.m_y1, p.m_y2);
        for (double* v : {&p.m_x1, &p.m_y1, &p.m_x2, &p.m_y2}) *v = std::round(*v);
    } else if (m_kind == KindFramePoly) {
        for (TPoint& q : p.m_points) q = TPoint(std::round(q.x), std::round(q.y));
    }
}

int64_t CVazavLayerOverlayData::Size() const
{
    return m_image.AllocatedBytes() + m_mipmap.AllocatedBytes();
}

} // namespace zelk
