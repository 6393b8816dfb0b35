/*
 * Computes the corner points of rectangles, ellipses, polygons, stars, thick segments and
 * thickened polylines in double coordinates. The CShape methods leave their result in m_vertex as
 * an open ring, whose last point joins the first by implication until CloseVertex repeats it.
 * Shapes given by centre and angle are laid out upright and then turned, while the segment shapes
 * are built from a unit direction and its normal. Thick polylines and the two-outline frame share
 * Join, which places a corner where the shifted edges meet.
 */
#include "zelk/core/outline_shape.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

constexpr double kPi = 3.14159265358979323846;

using P = CVector2<double>;

P Add(const P& a, const P& b) { return P(a.x + b.x, a.y + b.y); }
P Sub(const P& a, const P& b) { return P(a.x - b.x, a.y - b.y); }
P Scaled(const P& a, double s) { return P(a.x * s, a.y * s); }

// Unit direction from a to b; a zero difference stays zero.
P Unit(const P& a, const P& b)
{
    P u = Sub(b, a);
    const double len = std::sqrt(u.x * u.x + u.y * u.y);
    // Coincident points would divide by zero; left at zero, their direction gives a zero normal,
    // so offsets built on it vanish and the vertex stays on the point.
    if (len != 0.0) {
        u.x /= len;
        u.y /= len;
    }
    return u;
}

// u turned by the angle whose cosine and sine are given.
P Turned(const P& u, double c, double s) { return P(c * u.x - s * u.y, c * u.y + s * u.x); }

// The quarter turn as a rotation, with the double cosine of pi/2.
P Normal(const P& u)
{
    // This cosine is about 6e-17, not 0, so the normal of (1, 0) is (6e-17, 1); a plain swap to
    // (-y, x) would change the last bits of results.
    const double c = std::cos(kPi / 2), s = 1.0;
    return P(u.x * c - u.y * s, u.x * s + u.y * c);
}

// Rotates every vertex by a about (cx, cy).
void RotateAbout(std::vector<P>& v, double cx, double cy, double a)
{
    const double c = std::cos(a), s = std::sin(a);
    for (P& p : v) {
        // Both differences are taken before p is replaced, since each new coordinate needs both
        // old ones.
        const double dx = p.x - cx, dy = p.y - cy;
        p = P(cx + c * dx - s * dy, cy + c * dy + s * dx);
    }
}

// A vertex count from a size that may be huge or not a number.
int ClampedCount(double value, int lowest, int highest)
{
    // Written as a negated test so that NaN, which fails every comparison, also gives the lowest
    // count. Both bounds are checked before the cast because converting an out-of-range double to
    // int is undefined.
    if (!(value >= lowest)) return lowest;
    if (value >= highest) return highest;
    return int(value);
}

// The join at b of the edges a -> b and b -> c, both moved by the offsets wIn and
// wOut: the crossing of the moved edges, or b + wIn when they do not cross.
P Join(const P& a, const P& b, const P& c, const P& wIn, const P& wOut)
{
    const P a1 = Add(a, wIn), b1 = Add(b, wIn), b2 = Add(b, wOut), c2 = Add(c, wOut);
    const CLine in(&a1, &b1), out(&b2, &c2);
    P cross;
    if (in.GetCrossPointNew(&out, &cross)) return cross;
    // Where the path runs straight on, wIn equals wOut and the moved edges lie on one line; b1 is
    // then exactly the offset point.
    return b1;
}

// Both offset sides of a polyline, side +1 into slots 0 .. n-1, side -1 into slots
// 2n-1 down to n. A closed polyline repeats its first point at the end and joins
// every point.
void OffsetSides(const std::vector<P>& points, double width, bool closed, std::vector<P>& out)
{
    const size_t n = points.size();
    // Sized up front because side -1 is written from the back. With n = 3, side +1 fills slots 0,
    // 1, 2 and side -1 fills 5, 4, 3, so the list runs out along one side and returns along the
    // other. Callers must pass at least two points, as points[1] is read untested.
    out.assign(2 * n, P());
    for (int side = 1; side >= -1; side -= 2) {
        const double h = side * width / 2;
        for (size_t i = 0; i < n; ++i) {
            const bool first = i == 0, last = i + 1 == n;
            P v;
            if (!closed && first) {
                v = Add(points[0], Scaled(Normal(Unit(points[0], points[1])), h));
            } else if (!closed && last) {
                v = Add(points[i], Scaled(Normal(Unit(points[i - 1], points[i])), h));
            } else {
                // The last point equals the first, so the neighbour before point 0 is n - 2 and
                // the one after point n - 1 is 1. For a triangle stored as four points, points 0
                // and 3 both use neighbours 2 and 1 and get the same join.
                const P& a = points[first ? n - 2 : i - 1];
                const P& c = points[last ? 1 : i + 1];
                const P wIn = Scaled(Normal(Unit(a, points[i])), h);
                const P wOut = Scaled(Normal(Unit(points[i], c)), h);
                v = Join(a, points[i], c, wIn, wOut);
            }
            out[side > 0 ? i : 2 * n - 1 - i] = v;
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Rectangles

void CShape::Rect(double cx, double cy, double w, double h, double a)
{
    const double l = cx - w / 2, r = cx + w / 2, t = cy - h / 2, b = cy + h / 2;
    m_vertex.assign({P(l, t), P(r, t), P(r, b), P(l, b)});
    RotateAbout(m_vertex, cx, cy, a);
}

void CShape::Rect8(double cx, double cy, double w, double h, double a)
{
    const double l = cx - w / 2, r = cx + w / 2, t = cy - h / 2, b = cy + h / 2;
    // Corners land on even indices and edge midpoints on odd ones, starting at the top left.
    m_vertex.assign({P(l, t), P(cx, t), P(r, t), P(r, cy), P(r, b), P(cx, b), P(l, b), P(l, cy)});
    RotateAbout(m_vertex, cx, cy, a);
}

void CShape::SetRoundRect(std::vector<P>& v, double cx, double cy, double w, double h,
                          double ratio)
{
    v.clear();
    const double R = std::min(w / 2, h / 2) * ratio;
    // One step per 8 units of a quarter arc: R = 200 gives an arc of about 314 and k = 39. The
    // finished outline has 4k + 4 vertices, and still has them when R is 0 and each arc collapses
    // onto its corner.
    const int k = ClampedCount(R * 2 * kPi * 0.25 * 0.125, 16, 256);
    const double l = cx - w / 2, r = cx + w / 2, t = cy - h / 2, b = cy + h / 2;
    // The arc points strictly between a corner's two straight-edge points.
    auto arc = [&v, k, R](double ox, double oy, double cosX, double sinX, double cosY,
                          double sinY) {
        // Steps 0 and k are left out because the straight edges already supply those points. The
        // cos coefficients give the arc's start direction and the sin ones its end: 0, 1, -1, 0
        // goes from (0, -1) to (1, 0).
        for (int i = 1; i < k; ++i) {
            const double th = double(i) / k * (kPi / 2);
            const double c = std::cos(th), s = std::sin(th);
            v.emplace_back(ox + R * (cosX * c + sinX * s), oy + R * (cosY * c + sinY * s));
        }
    };
    v.emplace_back(l + R, t);
    v.emplace_back(r - R, t);
    arc(r - R, t + R, 0, 1, -1, 0);   // (r-R + R sin, t+R - R cos)
    v.emplace_back(r, t + R);
    v.emplace_back(r, b - R);
    arc(r - R, b - R, 1, 0, 0, 1);    // (r-R + R cos, b-R + R sin)
    v.emplace_back(r - R, b);
    v.emplace_back(l + R, b);
    arc(l + R, b - R, 0, -1, 1, 0);   // (l+R - R sin, b-R + R cos)
    v.emplace_back(l, b - R);
    v.emplace_back(l, t + R);
    arc(l + R, t + R, -1, 0, 0, -1);  // (l+R - R cos, t+R - R sin)
}

void CShape::RoundRect(double cx, double cy, double w, double h, double a, double ratio)
{
    SetRoundRect(m_vertex, cx, cy, w, h, ratio);
    RotateAbout(m_vertex, cx, cy, a);
}

// ---------------------------------------------------------------------------
// Ellipses, polygons, stars

void CShape::Ellipse(double cx, double cy, double w, double h, double a)
{
    m_vertex.clear();
    // The count follows a circle on the larger half axis, about one vertex per 8 units: a half
    // axis of 100 gives 78. The bounds keep small ellipses round and huge ones affordable.
    const int k = ClampedCount(std::max(w / 2, h / 2) * 2 * kPi * 0.125, 32, 512);
    const double c = std::cos(a), s = std::sin(a);
    for (int i = 0; i < k; ++i) {
        const double th = 2 * kPi * i / k;
        const double ex = w / 2 * std::cos(th), ey = h / 2 * std::sin(th);
        m_vertex.emplace_back(cx + c * ex - s * ey, cy + c * ey + s * ex);
    }
}

void CShape::Ellipse(double cx, double cy, double r)
{
    m_vertex.clear();
    const int k = ClampedCount(2 * kPi * r * 0.125, 32, 512);
    for (int i = 0; i < k; ++i) {
        const double th = 2 * kPi * i / k;
        m_vertex.emplace_back(cx + r * std::cos(th), cy + r * std::sin(th));
    }
}

void CShape::NAngle(double cx, double cy, int n, double r, double a)
{
    if (n < 3 || n > MAX_CORNERS) return;
    const double c = std::cos(a), s = std::sin(a);
    for (int j = 0; j < n; ++j) {
        // The quarter turn back puts the first corner at (cx, cy - r) before a is applied; n = 4
        // then continues with (cx + r, cy).
        const double th = 2 * kPi * j / n - kPi / 2;
        const double px = r * std::cos(th), py = r * std::sin(th);
        m_vertex.emplace_back(cx + c * px - s * py, cy + c * py + s * px);
    }
}

void CShape::Gear(double cx, double cy, double r, double ratio, int n)
{
    m_vertex.clear();
    // The clear comes first, so a rejected count leaves an empty shape.
    if (n <= 0 || n > MAX_CORNERS) return;
    for (int i = 0; i < 2 * n; ++i) {
        const bool inner = i % 2 == 1;
        // Integer i / 2 gives an outer point and the inner one after it the same base angle, and
        // the inner one adds half a step. With n = 5 the angles run -90, -54, -18 degrees.
        const double phi = (i / 2) * 2 * kPi / n - kPi / 2 + (inner ? kPi / n : 0.0);
        const double rho = inner ? r * ratio : r;
        m_vertex.emplace_back(cx + rho * std::cos(phi), cy + rho * std::sin(phi));
    }
}

// ---------------------------------------------------------------------------
// Thick segments

void CShape::NLine(double x0, double y0, double r0, double x1, double y1, double r1)
{
    const P p0(x0, y0), p1(x1, y1), n = Normal(Unit(p0, p1));
    // The radii are half widths, one for each end. Both points of p0 come before those of p1 in
    // opposite side order, so the ring does not cross itself.
    m_vertex.assign({Add(p0, Scaled(n, r0)), Sub(p0, Scaled(n, r0)), Sub(p1, Scaled(n, r1)),
                     Add(p1, Scaled(n, r1))});
}

void CShape::NLineCap(double x0, double y0, double r0, double x1, double y1, double r1)
{
    const P p0(x0, y0), p1(x1, y1), u = Unit(p0, p1), n = Normal(u);
    // Each end is also pushed outward by its own radius: from (0, 0) to (10, 0) with both radii 2,
    // the box spans x from -2 to 12.
    m_vertex.assign({Sub(Add(p0, Scaled(n, r0)), Scaled(u, r0)),
                     Sub(Sub(p0, Scaled(n, r0)), Scaled(u, r0)),
                     Add(Sub(p1, Scaled(n, r1)), Scaled(u, r1)),
                     Add(Add(p1, Scaled(n, r1)), Scaled(u, r1))});
}

void CShape::NLineTri(double x0, double y0, double x1, double y1, double r)
{
    const P p0(x0, y0), p1(x1, y1), n = Normal(Unit(p0, p1));
    m_vertex.assign({Add(p0, Scaled(n, r)), Sub(p0, Scaled(n, r)), p1});
}

void CShape::NLineDia(double x0, double y0, double x1, double y1, double r, double t)
{
    const P p0(x0, y0), p1(x1, y1), n = Normal(Unit(p0, p1));
    // t is the fraction of the way from p0 to p1 where the width peaks, and it is not clamped.
    const P m = Add(p0, Scaled(Sub(p1, p0), t));
    m_vertex.assign({p0, Add(m, Scaled(n, r)), p1, Sub(m, Scaled(n, r))});
}

void CShape::NLineHexa(double x0, double y0, double x1, double y1, double r, double c,
                       double len)
{
    // c and len are fractions of the segment. For len up to 1, a span sticking out at an end
    // slides back with its length kept: c = 0.1 and len = 0.4 give -0.1 to 0.3, then 0 to 0.4.
    double s = c - len / 2, e = c + len / 2;
    if (s < 0) {
        e -= s;
        s = 0;
    }
    if (e > 1) {
        s -= e - 1;
        e = 1;
    }
    const P p0(x0, y0), p1(x1, y1), d = Sub(p1, p0), n = Normal(Unit(p0, p1));
    const P S = Add(p0, Scaled(d, s)), E = Add(p0, Scaled(d, e));
    m_vertex.assign({p0, Add(S, Scaled(n, r)), Add(E, Scaled(n, r)), p1, Sub(E, Scaled(n, r)),
                     Sub(S, Scaled(n, r))});
}

void CShape::NLine(const std::vector<P>& points, double width)
{
    m_vertex.clear();
    if (points.size() < 2) return;
    OffsetSides(points, width, false, m_vertex);
}

void CShape::NFrame(const std::vector<P>& points, double width)
{
    m_vertex.clear();
    // Four is a triangle plus its repeated first point. The result holds two closed rings in one
    // list, the second in reverse order.
    if (points.size() < 4) return;
    OffsetSides(points, width, true, m_vertex);
}

void CShape::CloseVertex()
{
    // Each call appends another copy, so it should run once, after the shape is built.
    if (!m_vertex.empty()) m_vertex.push_back(m_vertex.front());
}

// ---------------------------------------------------------------------------
// Frame of two outlines

void CShape2::Frame(const std::vector<P>& points, double width, bool oneSide)
{
    m_polylines.clear();
    m_polylines.resize(2);
    const int turn = ClockWise(points);
    if (points.empty()) return;

    // Turning the edge directions towards the inside whichever way the points run.
    const double rho = oneSide && turn == 1 ? -kPi / 2 : kPi / 2;
    const double cr = std::cos(rho), sr = std::sin(rho);
    // Width 10 gives offsets 5 and -5, or 10 and 0 when one-sided, where the second outline
    // follows the points themselves. The sign of rho matters only in the one-sided case; otherwise
    // it would merely swap the outlines.
    const double offset[2] = {oneSide ? width : width / 2, oneSide ? 0.0 : -width / 2};

    const size_t n = points.size();
    for (size_t k = 0; k < n; ++k) {
        // Indices wrap, so the closing edge is implied and, unlike for NFrame, the first point is
        // not repeated. Each outline gets n points and stays open.
        const P& a = points[(k + n - 1) % n];
        const P& b = points[k];
        const P& c = points[(k + 1) % n];
        const P t1 = Turned(Unit(a, b), cr, sr), t2 = Turned(Unit(b, c), cr, sr);
        for (int i = 0; i < 2; ++i)
            m_polylines[size_t(i)].push_back(
                Join(a, b, c, Scaled(t1, offset[i]), Scaled(t2, offset[i])));
    }
}

} // namespace zelk
