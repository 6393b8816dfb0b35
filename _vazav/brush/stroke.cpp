/*
 * Collects the points of a stroke, smoothing them on the way in, then measures the stroke and
 * interpolates between neighbouring points. Add keeps recent raw samples in m_history and puts the
 * resulting point in m_points, which the measuring and interpolating methods read. The linear and
 * Catmull-Rom forms share a CStrokeSegment built for points i and i + 1, while the Bezier form
 * fits its own curve. Lengths are sums of straight lines between stored points, even where the
 * path drawn is curved.
 */
#include "_vazav/brush/stroke.h"

#include "zelk/core/bezier_path.h"
#include "zelk/core/catmull_rom.h"
#include "zelk/core/geometry.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

double Dist(const CStrokePoint& a, const CStrokePoint& b) { return Distance(b.x - a.x, b.y - a.y); }

// Tick at t between a and b, truncated toward zero. Ticks of one stroke never run
// backwards, but stored strokes come from files: a falling pair interpolates
// downwards instead of wrapping round.
uint64_t LerpTick(uint64_t a, uint64_t b, double t)
{
    const uint64_t diff = b >= a ? b - a : a - b;
    const double step = double(diff) * t;
    // The negated test also catches a NaN step; a t below 0 stays at a.
    if (!(step > 0.0)) return a;
    // The cap covers t above 1 and keeps the conversion in range. For a = 100, b = 90 and t = 0.25
    // the step 2.5 becomes 2, giving 98.
    const uint64_t s = step >= double(diff) ? diff : uint64_t(step);
    return b >= a ? a + s : a - s;
}

// Speed, altitude and tick straight from a to b; x, y and pressure too when position.
void Lerp(const CStrokePoint& a, const CStrokePoint& b, double t, bool position,
          CStrokePoint* out)
{
    if (position) {
        out->x = a.x + (b.x - a.x) * t;
        out->y = a.y + (b.y - a.y) * t;
        out->pressure = a.pressure + (b.pressure - a.pressure) * t;
    }
    out->speed = a.speed + (b.speed - a.speed) * t;
    out->altitude = a.altitude + (b.altitude - a.altitude) * t;
    out->tick = LerpTick(a.tick, b.tick, t);
}

} // namespace

bool CStroke::Add(CStrokePoint p, CStrokePoint& out)
{
    const int n = std::min(m_window, MAX_WINDOW);
    if (n > 0) {
        // The first point fills the window with copies of itself, so the average starts on that
        // point. Later points add one sample each and the history settles at n + 1: with n = 3, an
        // x of 0 and then 8 averages 0, 0, 0, 8 to 2. Samples go in before p is changed, so
        // averages are not averaged again.
        do {
            m_history.push_back(p);
        } while (int(m_history.size()) < n);
        // A lowered window shrinks the history by one sample per point only.
        if (int(m_history.size()) > n + 1) m_history.erase(m_history.begin());

        double sx = 0.0, sy = 0.0, sp = 0.0;
        for (const CStrokePoint& h : m_history) {
            sx += h.x;
            sy += h.y;
            sp += h.pressure;
        }
        const double count = double(m_history.size());
        if (m_smoothCoord) {
            p.x = sx / count;
            p.y = sy / count;
        }
        if (m_smoothPressure) p.pressure = sp / count;
    }
    m_points.push_back(p);
    out = p;
    return true;
}

bool CStroke::Add(const CStrokePoint& p)
{
    CStrokePoint dropped;
    return Add(p, dropped);
}

void CStroke::Clear()
{
    m_points.clear();
    // Left in place, old samples would pull the first points of the next stroke towards the end of
    // this one.
    m_history.clear();
}

void CStroke::Copy(const CStroke* other)
{
    if (!other || other == this) return;
    m_points = other->m_points;
    m_curve = other->m_curve;
    m_window = other->m_window;
}

double CStroke::Length() const
{
    double len = 0.0;
    for (size_t i = 1; i < m_points.size(); ++i) len += Dist(m_points[i - 1], m_points[i]);
    return len;
}

double CStroke::AvePressure() const
{
    if (m_points.empty()) return 0.0;
    double sum = 0.0;
    for (const CStrokePoint& p : m_points) sum += p.pressure;
    return sum / double(m_points.size());
}

double CStroke::MaxPressure() const
{
    double m = 0.0;
    for (const CStrokePoint& p : m_points) m = std::max(m, p.pressure);
    return m;
}

CStrokePoint CStroke::LastPoint() const
{
    return m_points.empty() ? CStrokePoint() : m_points.back();
}

int CStroke::NearestIndex(const CVector2<double>& p) const
{
    int best = -1;
    double bestD = 0.0;
    for (int i = 0; i < Num(); ++i) {
        const double dx = m_points[size_t(i)].x - p.x;
        const double dy = m_points[size_t(i)].y - p.y;
        const double d = dx * dx + dy * dy;
        // The strict comparison keeps the lowest index on a tie, and squared distances give the
        // same order without a root. An empty stroke returns -1.
        if (best < 0 || d < bestD) {
            best = i;
            bestD = d;
        }
    }
    return best;
}

// Holds pointers to the end points, not copies, so the stroke's points must stay unchanged while
// the segment is in use. Callers here rule out an empty stroke first. m_a and m_b must be declared
// before the members computed from them, since members initialise in declaration order.
CStrokeSegment::CStrokeSegment(const CStroke& stroke, int i, bool curve)
    : m_a(stroke.GetClampPosP(i)), m_b(stroke.GetClampPosP(i + 1)), m_curve(curve), m_fixed(m_a == m_b),
      m_speed(m_b->speed - m_a->speed), m_altitude(m_b->altitude - m_a->altitude)
{
    if (!curve) {
        m_dx = m_b->x - m_a->x;
        m_dy = m_b->y - m_a->y;
        m_dp = m_b->pressure - m_a->pressure;
    } else if (!m_fixed) {
        // The outer neighbours shape the curve between the two ends. With both ends on the same
        // point no curve is built.
        const CStrokePoint& p0 = *stroke.GetClampPosP(i - 1);
        const CStrokePoint& p3 = *stroke.GetClampPosP(i + 2);
        m_x = CCatmullRom::CSegment(p0.x, m_a->x, m_b->x, p3.x);
        m_y = CCatmullRom::CSegment(p0.y, m_a->y, m_b->y, p3.y);
        m_p = CCatmullRom::CSegment(p0.pressure, m_a->pressure, m_b->pressure, p3.pressure);
    }
}

bool CStroke::GetInterpolateLinear(int i, double t, CStrokePoint* out, double* dist) const
{
    return Interpolate(i, t, false, out, dist);
}

bool CStroke::GetInterpolateCatmullRom(int i, double t, CStrokePoint* out, double* dist) const
{
    return Interpolate(i, t, true, out, dist);
}

bool CStroke::Interpolate(int i, double t, bool curve, CStrokePoint* out, double* dist) const
{
    // On an empty stroke out and dist are left untouched.
    if (m_points.empty()) return false;
    const CStrokeSegment segment(*this, i, curve);
    segment.At(t, out);
    out->tick = LerpTick(segment.Start().tick, segment.End().tick, t);
    if (dist)
        *dist = curve && &segment.Start() == &segment.End() ? 0.0 : Dist(segment.Start(), segment.End());
    return true;
}

bool CStroke::GetInterpolateBezier(int i, double t, CStrokePoint* out, double* dist) const
{
    if (m_points.empty()) return false;
    const CStrokePoint* p[4] = {GetClampPosP(i - 1), GetClampPosP(i), GetClampPosP(i + 1),
                                GetClampPosP(i + 2)};
    CVector2<double> v[4];
    for (int k = 0; k < 4; ++k) v[k] = CVector2<double>(p[k]->x, p[k]->y);
    CBezier bx, by;
    PointsToBezier(&v[0], &v[1], &v[2], &v[3], &bx, &by, 0.2);
    // Fills out along the straight line first; the curve then replaces only x and y, so pressure,
    // speed, altitude and tick stay linear.
    Lerp(*p[1], *p[2], t, true, out);
    if (p[1] != p[2]) { // a point interpolated with itself stays put
        out->x = bx.GetPos(t);
        out->y = by.GetPos(t);
    }
    if (dist) *dist = Dist(*p[1], *p[2]);
    return true;
}

bool CStroke::GetInterpolate(int i, double t, CStrokePoint* out, double* dist) const
{
    return m_curve ? GetInterpolateCatmullRom(i, t, out, dist)
                   : GetInterpolateLinear(i, t, out, dist);
}

double CStroke::SegmentLength(int i) const
{
    if (m_points.empty()) return 0.0;
    const CStrokePoint& a = *GetClampPosP(i);
    const CStrokePoint& b = *GetClampPosP(i + 1);
    // A curve point interpolated with itself has no length; the straight line still
    // measures it, which keeps a broken coordinate visible.
    if (m_curve && &a == &b) return 0.0;
    return Dist(a, b);
}

std::vector<double> CStroke::Distances() const
{
    std::vector<double> d(m_points.size(), 0.0);
    // Running totals: points (0,0), (3,4), (3,10) give 0, 5, 11. The last entry equals Length().
    for (size_t i = 1; i < m_points.size(); ++i) d[i] = d[i - 1] + Dist(m_points[i - 1], m_points[i]);
    return d;
}

} // namespace zelk
