/*
 * Builds paths of cubic curves and measures, flattens, transforms and searches them. Segment i is
 * a pair of one-dimensional cubics, m_x[i] and m_y[i], and m_start marks the segments that open a
 * sub-path. The drawing calls append at the current point m_cx, m_cy and leave it at the new end;
 * SetM only moves it and sets m_pending, which the next AddSide turns into a mark. SetKind records
 * the last control point for the reflecting calls SVG_S and SVG_T.
 */
#include "zelk/core/bezier_path.h"

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

double Distance(double ax, double ay, double bx, double by)
{
    return std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
}

// v rescaled to length r; a zero vector stays zero.
CVector2<double> Rescaled(double x, double y, double r)
{
    const double len = std::sqrt(x * x + y * y);
    if (len == 0.0) return CVector2<double>();
    return CVector2<double>(x / len * r, y / len * r);
}

// One segment B -> C of a smooth curve, handles along A -> C and B -> D.
void SmoothSegment(const CVector2<double>& a, const CVector2<double>& b,
                   const CVector2<double>& c, const CVector2<double>& d, double f, CBezier* x,
                   CBezier* y)
{
    // A handle with a direction is f times half the chord long: a chord of 10 and f = 0.7 give
    // 3.5. When B and C coincide both handles stay zero and the segment is a point.
    const double r = Distance(b.x, b.y, c.x, c.y) / 2;
    CVector2<double> t1, t2;
    if (r != 0.0) {
        t1 = Rescaled(c.x - a.x, c.y - a.y, r);
        t2 = Rescaled(d.x - b.x, d.y - b.y, r);
    }
    x->SetParams(b.x, b.x + f * t1.x, c.x - f * t2.x, c.x);
    y->SetParams(b.y, b.y + f * t1.y, c.y - f * t2.y, c.y);
}

// A step count from a length that may be huge or not a number.
int ClampedSteps(double value, int lowest, int highest)
{
    if (!(value >= lowest)) return lowest;
    if (value >= highest) return highest;
    return int(value);
}

} // namespace

double BezierLength(const CBezier* x, const CBezier* y, int n)
{
    if (n <= 0) return 0.0;
    const double s = 1.0 / n;
    double t = 0.0;
    double px = x->GetPos(0.0), py = y->GetPos(0.0);
    double sum = 0.0;
    for (int k = 1; k <= n; ++k) {
        t += s;
        const double qx = x->GetPos(t), qy = y->GetPos(t);
        sum += Distance(px, py, qx, qy);
        px = qx;
        py = qy;
    }
    return sum;
}

// The handles follow p0 -> p2 and p1 -> p3 scaled by k alone, not by the chord as in
// SmoothSegment. Coordinates 0, 6, 12, 18 with k = 1/6 give the cubic 6, 8, 10, 12.
void PointsToBezier(const CVector2<double>* p0, const CVector2<double>* p1,
                    const CVector2<double>* p2, const CVector2<double>* p3, CBezier* x,
                    CBezier* y, double k)
{
    x->SetParams(p1->x, p1->x + k * (p2->x - p0->x), p2->x - k * (p3->x - p1->x), p2->x);
    y->SetParams(p1->y, p1->y + k * (p2->y - p0->y), p2->y - k * (p3->y - p1->y), p2->y);
}

// ---------------------------------------------------------------------------
// Queries

double CBezierPath::Length(int i, int n) const
{
    if (!InRange(i)) return 0.0;
    return BezierLength(X(i), Y(i), n);
}

bool CBezierPath::GetPos(int i, double t, double* x, double* y) const
{
    if (!InRange(i)) return false;
    *x = X(i)->GetPos(t);
    *y = Y(i)->GetPos(t);
    return true;
}

int CBezierPath::SubdivNum(int i) const
{
    return ClampedSteps(Length(i, 5), 10, MAX_SUBDIV);
}

bool CBezierPath::ManyPath() const
{
    return std::count(m_start.begin(), m_start.end(), 1) >= 2;
}

// Bounds the flattened curve, not the control points, which may lie outside it. If the export
// fails the rectangle stays as constructed.
FRECT CBezierPath::Rect() const
{
    FRECT r;
    std::vector<std::vector<CVector2<double>>> polylines;
    if (!ExportVertex(polylines)) return r;
    for (const auto& polyline : polylines)
        for (const auto& p : polyline) r.Add(p.x, p.y);
    return r;
}

// An upper bound on what PushVertex adds, asked before it runs: a line adds its end, and its start
// too when the polyline is empty, so 2.
size_t CBezierPath::PushCount(int i, bool emptyPolyline) const
{
    const size_t start = emptyPolyline ? 1 : 0;
    if (X(i)->IsLinear() && Y(i)->IsLinear()) return start + 1;
    // The accumulated parameter may fall just short of 1 once more than n - 1 times.
    return start + size_t(SubdivNum(i));
}

bool CBezierPath::PushVertex(int i, std::vector<CVector2<double>>& polyline) const
{
    if (!InRange(i)) return false;
    if (polyline.size() + PushCount(i, polyline.empty()) > MAX_EXPORT_VERTICES) return false;

    const CBezier& x = m_x[size_t(i)];
    const CBezier& y = m_y[size_t(i)];
    if (polyline.empty()) polyline.emplace_back(x.P0, y.P0);
    if (x.IsLinear() && y.IsLinear()) {
        polyline.emplace_back(x.P3, y.P3);
        return true;
    }
    const double s = 1.0 / SubdivNum(i);
    for (double t = s; t < 1.0; t += s) polyline.emplace_back(x.GetPos(t), y.GetPos(t));
    return true;
}

bool CBezierPath::ExportVertex(std::vector<std::vector<CVector2<double>>>& polylines) const
{
    polylines.clear();
    size_t total = 0;
    for (int i = 0; i < Num(); ++i) {
        // A path whose marks are missing (built by Resize) still starts a polyline.
        if (Mark(size_t(i)) || polylines.empty()) polylines.emplace_back();
        auto& polyline = polylines.back();
        const size_t before = polyline.size();
        // total counts the vertices of all polylines, this one included, so PushVertex's own limit
        // cannot fail once this passes. On false the polylines already made stay in the output.
        if (total + PushCount(i, polyline.empty()) > MAX_EXPORT_VERTICES) return false;
        PushVertex(i, polyline);
        total += polyline.size() - before;
    }
    return true;
}

bool CBezierPath::ExportVertex(std::vector<CVector2<double>>& polyline) const
{
    for (int i = 0; i < Num(); ++i)
        if (!PushVertex(i, polyline)) return false;
    return true;
}

// ---------------------------------------------------------------------------
// Building

void CBezierPath::Clear()
{
    m_x.clear();
    m_y.clear();
    m_start.clear();
    m_pending = true;
    m_sx = m_sy = m_cx = m_cy = 0.0;
    SetKind(kOther, 0.0, 0.0);
}

void CBezierPath::SetKind(TLastKind kind, double ctrlX, double ctrlY)
{
    m_lastKind = kind;
    m_rx = ctrlX;
    m_ry = ctrlY;
}

// Keeps the three vectors in step and uses up the pending mark; the caller must then set the new
// pair of cubics, which is still default.
void CBezierPath::AddSide()
{
    m_x.emplace_back();
    m_y.emplace_back();
    m_start.push_back(m_pending ? 1 : 0);
    m_pending = false;
}

void CBezierPath::SetM(double x, double y)
{
    m_pending = true;
    m_sx = m_cx = x;
    m_sy = m_cy = y;
    SetKind(kOther, x, y);
}

void CBezierPath::AddL(double x, double y)
{
    AddSide();
    m_x.back().SetParams(m_cx, m_cx, x, x);
    m_y.back().SetParams(m_cy, m_cy, y, y);
    m_cx = x;
    m_cy = y;
    SetKind(kOther, x, y);
}

void CBezierPath::AddC(double x1, double y1, double x2, double y2, double x, double y)
{
    AddSide();
    m_x.back().SetParams(m_cx, x1, x2, x);
    m_y.back().SetParams(m_cy, y1, y2, y);
    m_cx = x;
    m_cy = y;
    SetKind(kCubic, x2, y2);
}

void CBezierPath::AddV(double x2, double y2, double x, double y)
{
    AddC(m_cx, m_cy, x2, y2, x, y);
}

// The second control point sits on the end, so a following SVG_S reflects it onto that same point:
// 2x - x = x.
void CBezierPath::AddY(double x1, double y1, double x, double y)
{
    AddC(x1, y1, x, y, x, y);
}

// Sizes the curves but not the marks, which CreateShape and CreateStroke assign afterwards.
void CBezierPath::Resize(int n)
{
    const size_t size = size_t(std::max(n, 0));
    m_x.resize(size);
    m_y.resize(size);
}

void CBezierPath::SVG_c(double x1, double y1, double x2, double y2, double x, double y)
{
    SVG_C(m_cx + x1, m_cy + y1, m_cx + x2, m_cy + y2, m_cx + x, m_cy + y);
}

// Mirrors the last cubic's second control point through the current point: (8, 3) about (10, 0)
// gives (12, -3). After anything but a cubic the current point itself serves.
void CBezierPath::SVG_S(double x2, double y2, double x, double y)
{
    const bool reflect = m_lastKind == kCubic;
    const double x1 = reflect ? 2 * m_cx - m_rx : m_cx;
    const double y1 = reflect ? 2 * m_cy - m_ry : m_cy;
    AddC(x1, y1, x2, y2, x, y);
}

void CBezierPath::SVG_s(double x2, double y2, double x, double y)
{
    SVG_S(m_cx + x2, m_cy + y2, m_cx + x, m_cy + y);
}

// Raises the quadratic to a cubic by putting each control point two thirds of the way from its end
// to q: 0, 3, 6 becomes 0, 2, 4, 6. It does not go through AddC because q itself must be recorded,
// under kQuadratic, for SVG_T.
void CBezierPath::SVG_Q(double qx, double qy, double x, double y)
{
    const double x0 = m_cx, y0 = m_cy;
    AddSide();
    m_x.back().SetParams(x0, x0 + 2.0 / 3.0 * (qx - x0), x + 2.0 / 3.0 * (qx - x), x);
    m_y.back().SetParams(y0, y0 + 2.0 / 3.0 * (qy - y0), y + 2.0 / 3.0 * (qy - y), y);
    m_cx = x;
    m_cy = y;
    SetKind(kQuadratic, qx, qy);
}

void CBezierPath::SVG_q(double qx, double qy, double x, double y)
{
    SVG_Q(m_cx + qx, m_cy + qy, m_cx + x, m_cy + y);
}

void CBezierPath::SVG_T(double x, double y)
{
    const bool reflect = m_lastKind == kQuadratic;
    SVG_Q(reflect ? 2 * m_cx - m_rx : m_cx, reflect ? 2 * m_cy - m_ry : m_cy, x, y);
}

void CBezierPath::SVG_Z()
{
    AddL(m_sx, m_sy);
}

// ---------------------------------------------------------------------------
// Smooth curves through points

void CBezierPath::CreateShape(const std::vector<CVector2<double>>& points, double k)
{
    const size_t n = points.size();
    if (n < 3) return;
    Resize(int(n));
    // One closed sub-path, so the path can also be exported per sub-path.
    m_start.assign(n, 0);
    m_start[0] = 1;
    const double f = 0.7 * k;
    // Indices wrap round the closed shape; adding n - 1 in place of subtracting 1 keeps the
    // unsigned index from wrapping below zero. With n = 3, segment 0 uses points 2, 0, 1, 2.
    for (size_t i = 0; i < n; ++i)
        SmoothSegment(points[(i + n - 1) % n], points[i], points[(i + 1) % n],
                      points[(i + 2) % n], f, &m_x[i], &m_y[i]);
}

void CBezierPath::CreateStroke(const std::vector<CVector2<double>>& points, double k)
{
    const size_t n = points.size();
    if (n < 2) return;
    Resize(int(n - 1));
    m_start.assign(n - 1, 0);
    m_start[0] = 1;
    const double f = n == 2 ? 0.0 : 0.6 * k;
    // PredictPoint is asked for index -1 at the first segment and n at the last, so j is signed
    // and PredictPoint has to answer beyond both ends.
    for (int j = 0; j + 1 < int(n); ++j)
        SmoothSegment(PredictPoint(points, j - 1), PredictPoint(points, j),
                      PredictPoint(points, j + 1), PredictPoint(points, j + 2), f,
                      &m_x[size_t(j)], &m_y[size_t(j)]);
}

// ---------------------------------------------------------------------------
// Transforms

void CBezierPath::Move(double dx, double dy)
{
    for (auto& b : m_x) b.Move(dx);
    for (auto& b : m_y) b.Move(dy);
}

void CBezierPath::Mul(double sx, double sy)
{
    for (auto& b : m_x) b.SetParams(b.P0 * sx, b.P1 * sx, b.P2 * sx, b.P3 * sx);
    for (auto& b : m_y) b.SetParams(b.P0 * sy, b.P1 * sy, b.P2 * sy, b.P3 * sy);
}

void CBezierPath::Rotate(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    auto turn = [c, s](double& x, double& y) {
        // Both results need the old x and y, so neither is stored before both are known.
        const double nx = x * c - y * s;
        const double ny = y * c + x * s;
        x = nx;
        y = ny;
    };
    for (size_t i = 0; i < m_x.size(); ++i) {
        CBezier& x = m_x[i];
        CBezier& y = m_y[i];
        turn(x.P0, y.P0);
        turn(x.P1, y.P1);
        turn(x.P2, y.P2);
        turn(x.P3, y.P3);
    }
}

// Brings the mean of all control points to the origin; a joint counts twice, once for each segment
// it belongs to.
void CBezierPath::MoveCenter()
{
    if (m_x.empty()) return;
    double sx = 0.0, sy = 0.0;
    for (size_t i = 0; i < m_x.size(); ++i) {
        sx += m_x[i].P0 + m_x[i].P1 + m_x[i].P2 + m_x[i].P3;
        sy += m_y[i].P0 + m_y[i].P1 + m_y[i].P2 + m_y[i].P3;
    }
    const double count = 4.0 * double(m_x.size());
    Move(-sx / count, -sy / count);
}

// Centres the path on the origin first, since Mul scales about it, then scales and moves to (cx,
// cy). The smaller ratio keeps the proportions: a 100 x 50 path in a 50 x 50 box is scaled by
// min(0.5, 1) = 0.5. A path with no area is left alone.
void CBezierPath::Fit(double cx, double cy, double w, double h)
{
    const FRECT r = Rect();
    if (r.IsNull() || r.width * r.height == 0.0) return;
    Move(-(r.x + r.width / 2), -(r.y + r.height / 2));
    const double s = std::min(w / r.width, h / r.height);
    Mul(s, s);
    Move(cx, cy);
}

// Searches in two passes: six samples on each segment choose the segment, then that one is sampled
// about every half unit of its length, within the step limit. A null or empty path gives segment
// 0, t 0 and distance 0.
double CBezierPath::NearestPos(const CBezierPath* path, double x, double y, int* segment,
                               double* t)
{
    int bestSegment = 0;
    double bestT = 0.0, best = 0.0;
    bool found = false;
    auto sample = [&](int i, double u) {
        double px = 0.0, py = 0.0;
        path->GetPos(i, u, &px, &py);
        const double d = (px - x) * (px - x) + (py - y) * (py - y);
        if (!found || d < best) {
            found = true;
            best = d;
            bestSegment = i;
            bestT = u;
        }
    };

    const int n = path ? path->Num() : 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < 6; ++j) sample(i, j / 6.0);

    if (n > 0) {
        // Bounded like flattening, so a huge segment cannot stall the search.
        const double length2 = 2 * path->Length(bestSegment, 16);
        const int m = length2 >= 1.0 ? ClampedSteps(length2, 1, MAX_SUBDIV) : 0;
        if (m > 0) {
            const int i = bestSegment;
            // Forgets the coarse best, so the result comes from the fine pass alone.
            found = false;
            for (int k = 0; k < m; ++k) sample(i, double(k) / m);
        }
    }

    if (segment) *segment = bestSegment;
    if (t) *t = bestT;
    return best > 0.0 ? std::sqrt(best) : 0.0;
}

} // namespace zelk
