/*
 * Turns a polygon's corner points into per-row pixel runs with matching source positions.
 * TexmapRows picks the rows worth scanning, TexmapSides links the vertices into a closed loop, and
 * TexmapSpan then intersects those sides with one row centre at a time. The sides hold pointers
 * into the vertex object, so it must outlive them and keep its place in memory.
 */
#include "zelk/blend/texmap.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zelk {

// ====================================================================== vertices

bool CTexmapVertex::Add(double x, double y, double u, double v)
{
    if (num >= MAX) return false;
    vertex[num++] = TTexmapVertex{x, y, u, v};
    return true;
}

bool CTexmapVertex::GetDest(double& x, double& y, int i) const
{
    const TTexmapVertex* p = Vertex(i);
    if (!p) return false;
    x = p->x;
    y = p->y;
    return true;
}

bool CTexmapVertex::Get(TTexmapVertex& out, int i) const
{
    const TTexmapVertex* p = Vertex(i);
    if (!p) return false;
    out = *p;
    return true;
}

void CTexmapVertex::MulAddDest(double scale, double addX, double addY)
{
    for (int i = 0; i < num; ++i) {
        vertex[i].x = (vertex[i].x + addX) * scale;
        vertex[i].y = (vertex[i].y + addY) * scale;
    }
}

// ====================================================================== sides

bool CTexmapSide::Add(const TTexmapVertex* start, const TTexmapVertex* end)
{
    // Refusing null here lets Intersection dereference both ends unchecked.
    if (num >= MAX || !start || !end) return false;
    side[num][0] = start;
    side[num][1] = end;
    ++num;
    return true;
}

bool CTexmapSide::Get(const TTexmapVertex*& start, const TTexmapVertex*& end, int i) const
{
    if (i < 0 || i >= num) return false;
    start = side[i][0];
    end = side[i][1];
    return true;
}

bool CTexmapSide::Intersection(int i, double y, double& x, double& u, double& v) const
{
    if (i < 0 || i >= num) return false;
    const TTexmapVertex* a = side[i][0];
    const TTexmapVertex* b = side[i][1];
    if (a->y == b->y) return false;
    const TTexmapVertex* top = a->y < b->y ? a : b;
    const TTexmapVertex* bottom = a->y < b->y ? b : a;
    if (y < top->y || y >= bottom->y) return false;
    // Besides being exact, this avoids 0 * infinity = NaN when the difference between two huge
    // coordinates overflows.
    if (y == top->y) {
        x = top->x;
        u = top->u;
        v = top->v;
        return true;
    }
    // A side from (10, 2) to (20, 6) at y = 3.5 gives t = 0.375 and x = 13.75.
    const double t = (y - top->y) / (bottom->y - top->y);
    x = top->x + t * (bottom->x - top->x);
    u = top->u + t * (bottom->u - top->u);
    v = top->v + t * (bottom->v - top->v);
    return true;
}

// ====================================================================== rasteriser

namespace texmap_detail {

namespace {

bool Finite(const TTexmapVertex& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.u) && std::isfinite(p.v);
}

// Clamps while still a double, because casting an out-of-range double to int is undefined. Needs
// height >= 1, which TexmapRows checks first.
int ClampRow(double row, int height)
{
    return int(std::clamp(row, 0.0, double(height - 1)));
}

// 16.16 of a position; far beyond the sampler range it only has to stay far, and
// leave room for a row of steps.
int64_t Fixed(double p)
{
    // Steps are at most 65,536,000 each, so even 2^31 pixels add about 1.4e17, well inside the
    // room left below 2^63.
    constexpr double limit = 4611686018427387904.0; // 2^62
    return int64_t(std::clamp(65536.0 * p, -limit, limit));
}

} // namespace

// With lo = 2.7 and hi = 5.2 the rows are 3 to 4. A polygon wholly above or below the image still
// yields one edge row, which TexmapSpan rejects because no side crosses it.
bool TexmapRows(const CTexmapVertex& vertices, int height, int* first, int* last)
{
    if (height <= 0 || vertices.Num() < 1) return false;
    double lo = vertices.vertex[0].y, hi = lo;
    for (int i = 0; i < vertices.Num(); ++i) {
        const TTexmapVertex& p = vertices.vertex[i];
        if (!Finite(p)) return false;
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    // A row is scanned when its centre lies in [lo, hi], edges included.
    const double tlo = std::trunc(lo), thi = std::trunc(hi);
    *first = ClampRow(lo - tlo > 0.5 ? tlo + 1 : tlo, height);
    *last = ClampRow(hi - thi < 0.5 ? thi - 1 : thi, height);
    return true;
}

void TexmapSides(const CTexmapVertex& vertices, CTexmapSide* sides)
{
    const int n = vertices.Num();
    for (int i = 0; i < n; ++i) sides->Add(&vertices.vertex[i], &vertices.vertex[(i + 1) % n]);
}

bool TexmapSpan(const CTexmapSide& sides, int j, int width, bool shift, NTexmapSpan* span)
{
    const double y = j + 0.5;
    double xs[2], us[2], vs[2];
    int found = 0;
    for (int i = 0; i < sides.Num() && found < 2; ++i) {
        double x, u, v;
        if (!sides.Intersection(i, y, x, u, v)) continue;
        // A second crossing at the first one's x is the vertex both sides start at.
        if (found == 1 && x == xs[0]) continue;
        xs[found] = x;
        us[found] = u;
        vs[found] = v;
        ++found;
    }
    if (found < 2) return false;
    // Sides spanning most of the double range cross at infinities.
    for (int k = 0; k < 2; ++k)
        if (!std::isfinite(xs[k]) || !std::isfinite(us[k]) || !std::isfinite(vs[k])) return false;
    // The crossings differ in x, since an equal second one was skipped above, so the slopes below
    // never divide by zero. They are taken before xl and xr are clipped, while each x still
    // matches its u and v.
    const int l = xs[0] < xs[1] ? 0 : 1, r = 1 - l;
    double xl = xs[l], ul = us[l], vl = vs[l], xr = xs[r];
    if ((xl <= 0 && xr <= 0) || (xl >= width && xr >= width)) return false;
    const double du = (us[r] - ul) / (xr - xl), dv = (vs[r] - vl) / (xr - xl);
    // Also refuses NaN steps.
    if (!(std::fabs(du) <= 1000) || !(std::fabs(dv) <= 1000)) return false;
    // Moves the source along with the clipped edge: xl = -3 with du = 2 adds 6 to ul.
    if (xl < 0) {
        ul += -xl * du;
        vl += -xl * dv;
        xl = 0;
    }
    if (xr > width) xr = width;
    // Pixels whose centres c satisfy xl <= c < xr.
    const double fl = xl - std::trunc(xl), fr = xr - std::trunc(xr);
    // For xl = 2.3 and xr = 5.5 this gives pixels 2 to 4; centre 5.5 is left to the neighbouring
    // cell. Clipping has already brought both values into 0 .. width, so the casts fit.
    span->first = int(xl) + (fl > 0.5 ? 1 : 0);
    span->end = int(xr) + (fr > 0.5 ? 1 : 0);
    if (span->first >= span->end) return false;
    // Distance from xl to the first drawn centre: 0.2 for xl = 2.3, and 0.8 for xl = 2.7, whose
    // first centre is 3.5.
    const double toCentre = (fl <= 0.5 ? 0.5 : 1.5) - fl;
    span->u = Fixed(ul + du * toCentre);
    span->v = Fixed(vl + dv * toCentre);
    if (shift) {
        span->u -= 32768;
        span->v -= 32768;
    }
    // The limit of 1000 on the slopes keeps this int cast in range.
    span->du = int64_t(int(65536.0 * du));
    span->dv = int64_t(int(65536.0 * dv));
    return true;
}

} // namespace texmap_detail

} // namespace zelk
