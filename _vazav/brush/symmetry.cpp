#include "_vazav/brush/symmetry.h"

#include "zelk/core/angle.h"
#include "zelk/core/libzelk.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// The tile index of a coordinate: the integer part of v / size, 0 where that is
// not a number (a zero-sized tile) and kept well inside int so that a far-off
// start point cannot overflow the conversion.
int TileIndex(double v, double size)
{
    const double t = std::trunc(v / size);
    if (!std::isfinite(t)) return 0;
    return int(std::clamp(t, -1.0e9, 1.0e9));
}

// a moved by whole turns towards the wedge (-pi/2, wedge - pi/2] of the first
// copy. Whole turns do not move a point, so this only keeps the copies' angles
// small and their rounding alike.
double NormaliseAngle(double a, double wedge)
{
    const double lo = -kPi / 2.0;
    const double hi = wedge - kPi / 2.0;
    if (a < lo) a += (std::floor((lo - a) / kTwoPi) + 1.0) * kTwoPi;
    if (a > hi) a -= (std::floor((a - hi) / kTwoPi) + 1.0) * kTwoPi;
    return a;
}

} // namespace

void CVazavBrushSymmetry::SetTileNum(int across, int down)
{
    m_tileX = std::clamp(across, 1, TILE_NUM_MAX);
    m_tileY = std::clamp(down, 1, TILE_NUM_MAX);
}

int CVazavBrushSymmetry::StrokeNum() const
{
    switch (m_type) {
    case KIND_LINE: return 2;
    case KIND_ROTATE: {
        // A count from a damaged preset must not give a negative copy count.
        const int count = std::max(m_rotateNum, 0);
        return m_rotateMirror ? 2 * count : count;
    }
    case KIND_TILE: return (m_tileX + 2) * (m_tileY + 2);
    default: return 1;
    }
}

void CVazavBrushSymmetry::Apply(double& x, double& y, int n, int width, int height,
                                const CVector2<double>& origin) const
{
    if (n < 0 || n >= StrokeNum()) return;
    switch (m_type) {
    case KIND_LINE:
        if (n == 1) ApplyLine(x, y, width, height);
        break;
    case KIND_ROTATE:
        if (n > 0) ApplyRotate(x, y, n, width / 2.0, height / 2.0);
        break;
    case KIND_TILE: ApplyTile(x, y, n, width, height, origin); break;
    default: break;
    }
}

void CVazavBrushSymmetry::Apply(std::vector<CVector2<double>>& points, int n, int width, int height,
                                const CVector2<double>& origin) const
{
    for (CVector2<double>& p : points) Apply(p.x, p.y, n, width, height, origin);
}

void CVazavBrushSymmetry::Apply(std::vector<std::vector<CVector2<double>>>& lists, int n, int width,
                                int height, const CVector2<double>& origin) const
{
    for (std::vector<CVector2<double>>& points : lists) Apply(points, n, width, height, origin);
}

void CVazavBrushSymmetry::ApplyLine(double& x, double& y, int width, int height) const
{
    if (m_lineType == LINE_VERTICAL_AXIS) x = width - x;
    else if (m_lineType == LINE_HORIZONTAL_AXIS) y = height - y;
}

// Called for 0 < n < StrokeNum(), so the rotate count is at least 1.
void CVazavBrushSymmetry::ApplyRotate(double& x, double& y, int n, double cx, double cy) const
{
    const int count = m_rotateNum;
    const double dx = x - cx;
    const double dy = y - cy;
    if (!m_rotateMirror) {
        const double angle = n * kTwoPi / count;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        x = dx * c - dy * s + cx;
        y = dy * c + dx * s + cy;
        return;
    }
    // The mirrored set reflects the point about axes half a step apart, so the
    // copies together form the full set of rotations and reflections.
    const double step = kTwoPi / count;
    const double a = NormaliseAngle(Atan3(dy, dx), step);
    const double r = std::sqrt(dx * dx + dy * dy);
    const double angle = n < count ? n * step + a : (n - count) * step + step - kPi - a;
    x = cx + r * std::cos(angle);
    y = cy + r * std::sin(angle);
}

void CVazavBrushSymmetry::ApplyTile(double& x, double& y, int n, int width, int height,
                                    const CVector2<double>& origin) const
{
    const double tw = double(width) / m_tileX;
    const double th = double(height) / m_tileY;
    // One extra ring of tiles around the canvas: columns and rows -1 .. count.
    const int i = n % (m_tileX + 2) - 1;
    const int j = n / (m_tileX + 2) - 1;
    const int ox = TileIndex(origin.x, tw);
    const int oy = TileIndex(origin.y, th);
    x += (i - ox) * tw;
    y += (j - oy) * th;
    if (m_halfDrop && IMod32(ox, 2) != IMod32(i, 2)) y -= th / 2.0;
}

} // namespace zelk
