/*
 * Turns pen positions into points on a circle or curve guide. Init samples the guide into m_path,
 * and m_index remembers where the stroke stands on it. The first Next searches the whole path,
 * later ones move to a neighbour, and Gets repeats such steps until the pen gets no nearer. Init
 * has to run at each stroke start, as it also resets m_index.
 */
#include "_vazav/brush/brush_snap.h"

#include "_vazav/brush/brush_align.h"
#include "zelk/core/catmull_rom.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

constexpr double PI = 3.14159265358979323846;

double Dist2(const CVector2<double>& a, double x, double y)
{
    const double dx = a.x - x, dy = a.y - y;
    return dx * dx + dy * dy;
}

} // namespace

void CVazavBrushSnap::Init(const CVazavAlign* align, double x, double y, double layerX, double layerY)
{
    Clear();
    if (!align) return;
    if (align->BrushCircle()) {
        // Moves the guide's centre into layer coordinates, where the pen position already is; the
        // circle passes through the first pen point.
        const double cx = align->m_originX - layerX, cy = align->m_originY - layerY;
        const double r = std::hypot(x - cx, y - cy);
        if (!std::isfinite(r)) return;
        // Twice the circumference in points keeps neighbours under a pixel apart.
        const double count = std::min(4.0 * PI * r, double(MAX_PATH));
        // The count was capped as a double, so the conversion fits an int. Tiny circles get more
        // points: radius 0.5 gives 6, raised to 70, and radius 0 gives 10 equal points.
        int n = int(count);
        if (n < 10) n = 10 * n + 10;
        m_path.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            const double t = 2.0 * PI * i / n;
            m_path.emplace_back(cx + r * std::cos(t), cy + r * std::sin(t));
        }
    } else if (align->BrushCurve() && align->m_curve.size() >= 2) {
        CCatmullRom::CreateStroke(align->m_curve, m_path, 0.5);
    }
}

CVector2<double> CVazavBrushSnap::Next(double x, double y, bool loop)
{
    if (m_path.empty()) return CVector2<double>(x, y);
    const int last = int(m_path.size()) - 1;
    if (m_index < 0 || m_index > last) {
        int best = 0;
        double bestD = Dist2(m_path[0], x, y);
        for (int i = 1; i <= last; ++i) {
            const double d = Dist2(m_path[size_t(i)], x, y);
            if (d < bestD) {
                bestD = d;
                best = i;
            }
        }
        m_index = best;
        return m_path[size_t(best)];
    }
    // On an open path the end point serves as its own neighbour, so the stroke can stay at the
    // end.
    const int prev = m_index > 0 ? m_index - 1 : (loop ? last : 0);
    const int next = m_index < last ? m_index + 1 : (loop ? 0 : last);
    // Compares the two neighbours only, not the current point, so a step may lead away from the
    // pen; Gets detects that and takes it back. A tie goes to next.
    m_index = Dist2(m_path[size_t(prev)], x, y) < Dist2(m_path[size_t(next)], x, y) ? prev : next;
    return m_path[size_t(m_index)];
}

bool CVazavBrushSnap::DoLoop(const CVazavAlign* align) const
{
    if (!align) return false;
    if (align->BrushCircle()) return true;
    if (align->BrushCurve() && m_path.size() >= 2) {
        const CVector2<double>& a = m_path.front();
        // A curve counts as closed when its ends lie less than one pixel apart.
        return Dist2(m_path.back(), a.x, a.y) < 1.0;
    }
    return false;
}

bool CVazavBrushSnap::Follows(const CVazavAlign* align) const
{
    return align && (align->BrushCircle() || align->BrushCurve()) && !m_path.empty();
}

CVector2<double> CVazavBrushSnap::Get(const CVazavAlign* align, double x, double y)
{
    if (!Follows(align) || !std::isfinite(x) || !std::isfinite(y)) return CVector2<double>(x, y);
    return Next(x, y, DoLoop(align));
}

std::vector<CStrokePoint> CVazavBrushSnap::Gets(const CVazavAlign* align, const CStrokePoint& p,
                                                const CStrokePoint& previous)
{
    // A pen position that is not a number has no nearest path point.
    if (!Follows(align) || !std::isfinite(p.x) || !std::isfinite(p.y)) return {p};
    const bool loop = DoLoop(align);
    std::vector<CStrokePoint> out;
    auto place = [&out, &p](const CVector2<double>& q) {
        CStrokePoint s = p;
        s.x = q.x;
        s.y = q.y;
        out.push_back(s);
        return std::hypot(q.x - p.x, q.y - p.y);
    };
    // The first point is added unconditionally, so every input point yields at least one output.
    double d = place(Next(p.x, p.y, loop));
    // Each step comes strictly nearer to the pen, so the walk ends within one pass
    // over the path.
    for (size_t steps = 0; steps < m_path.size(); ++steps) {
        const int kept = m_index;
        const CVector2<double> q = Next(p.x, p.y, loop);
        if (std::hypot(q.x - p.x, q.y - p.y) >= d) {
            // Next has already moved the index; restoring it keeps m_index on the last point that
            // was added.
            m_index = kept;
            break;
        }
        d = place(q);
    }
    const size_t n = out.size();
    if (n >= 2) {
        for (size_t k = 1; k <= n; ++k) {
            // Spreads the change of pen values evenly over the outputs: with four points t is
            // 0.25, 0.5, 0.75 and 1.
            const double t = double(k) / double(n);
            CStrokePoint& s = out[k - 1];
            s.pressure = previous.pressure + (p.pressure - previous.pressure) * t;
            s.altitude = previous.altitude + (p.altitude - previous.altitude) * t;
            s.fourth = previous.fourth + (p.fourth - previous.fourth) * t;
            s.speed = previous.speed + (p.speed - previous.speed) * t;
        }
        // The last one is the input point's own values exactly.
        CStrokePoint& s = out.back();
        s.pressure = p.pressure;
        s.altitude = p.altitude;
        s.fourth = p.fourth;
        s.speed = p.speed;
    }
    return out;
}

} // namespace zelk
