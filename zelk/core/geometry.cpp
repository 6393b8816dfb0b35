/*
 * Computes line crossings, nearest points, y-by-x tables, gradient noise, spline end points and
 * polygon predicates on plain doubles. The only data kept between calls is the constant
 * permutation table; results go to return values and output arguments. NearestPos and ExtendPoints
 * build temporary CLine objects from neighbouring vertices, and the closed-polygon functions reach
 * the closing edge through wrapped indices. The sloped, horizontal and vertical cases of a line
 * are told apart by exact comparison, which keeps zero divisors out of the slope formulas of
 * CrossPoint and VirticalDistance.
 */
#include "zelk/core/geometry.h"

#include <cfloat>
#include <cmath>

namespace zelk {

namespace {

double Length(double x, double y) { return std::sqrt(x * x + y * y); }

// A zero vector stays zero instead of becoming NaN. Between and MoveParallel rely on that when
// points coincide.
void Normalise(double& x, double& y)
{
    const double len = Length(x, y);
    if (len != 0.0) {
        x /= len;
        y /= len;
    }
}

// The list must not be empty, because the index is taken modulo its size; callers check the size
// or loop over it.
const CVector2<double>& Wrapped(const CPoints& points, size_t i)
{
    return points[i % points.size()];
}

// z of the turn P(i) -> P(i+1) -> P(i+2), indices wrapped.
double TurnAt(const CPoints& points, size_t i)
{
    // For (0, 0), (1, 0), (1, 1) the result is 1 * 1 - 0 * 0 = 1: a right turn on screen, where y
    // points down, is positive.
    const CVector2<double>& a = Wrapped(points, i);
    const CVector2<double>& b = Wrapped(points, i + 1);
    const CVector2<double>& c = Wrapped(points, i + 2);
    return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
}

} // namespace

// ---------------------------------------------------------------------------
// CLine

void CLine::CrossX(const CVector2<double>& p0, const CVector2<double>& p1, double x,
                   CVector2<double>& out)
{
    // Divides by the x span, so p0 and p1 must differ in x.
    out.x = x;
    out.y = p0.y + (x - p0.x) * (p1.y - p0.y) / (p1.x - p0.x);
}

void CLine::CrossY(const CVector2<double>& p0, const CVector2<double>& p1, double y,
                   CVector2<double>& out)
{
    // Dividing by the slope also serves a vertical line: the slope is infinite, the quotient 0,
    // and x stays p0.x. The line must not be horizontal.
    out.x = p0.x + (y - p0.y) / ((p1.y - p0.y) / (p1.x - p0.x));
    out.y = y;
}

bool CLine::Between(const CVector2<double>* p) const
{
    // The foot lies on the segment when the angles towards p at both ends are at most 90 degrees,
    // so only the signs of the two dot products matter. For (0, 0) -> (10, 0) and p = (12, 5) the
    // one at P1 is negative, hence false. A p on an end point gives a zero vector and a product of
    // 0, which passes.
    double ax = x1 - x0, ay = y1 - y0, bx = p->x - x0, by = p->y - y0;
    double rax = x0 - x1, ray = y0 - y1, rbx = p->x - x1, rby = p->y - y1;
    Normalise(ax, ay);
    Normalise(bx, by);
    Normalise(rax, ray);
    Normalise(rbx, rby);
    return ax * bx + ay * by >= 0.0 && rax * rbx + ray * rby >= 0.0;
}

bool CLine::CrossPoint(const CLine* other, CVector2<double>* out, bool sameSlopeCrosses) const
{
    const double x2 = other->x0, y2 = other->y0, x3 = other->x1, y3 = other->y1;
    const bool otherVertical = x2 == x3;
    const bool otherHorizontal = y2 == y3;

    // Both slopes are finite and m1 is not zero from here on, so the divisions by m1 below are
    // defined.
    if (y0 != y1 && x0 != x1) {
        const double m1 = (y1 - y0) / (x1 - x0);
        const double c1 = y0 - m1 * x0;
        if (!otherHorizontal && !otherVertical) {
            const double m2 = (y3 - y2) / (x3 - x2);
            double x = 0.0;
            // Equal slopes would divide by zero. When they count as crossing, x stays 0 and the
            // reported point is where this line meets x = 0.
            if (m1 == m2) {
                if (!sameSlopeCrosses) return false;
            } else {
                // Solves c1 + m1 * x = y2 + m2 * (x - x2). With this line through (0, 0), (1, 1)
                // and the other through (0, 4), (1, 3), x = (4 - 0 - 0) / (1 + 1) = 2, and y = 2.
                x = (y2 - m2 * x2 - c1) / (m1 - m2);
            }
            out->x = x;
            out->y = c1 + m1 * x;
        } else if (otherHorizontal) {
            // Also a line whose two points coincide.
            out->x = (y2 - y0) / m1 + x0;
            out->y = y2;
        } else {
            out->x = x2;
            out->y = y0 + m1 * (x2 - x0);
        }
        return true;
    }

    if (x0 == x1 && y0 != y1) {
        // Tested before otherVertical, because a line whose points coincide sets both flags and is
        // to be taken as horizontal.
        if (otherHorizontal) {
            out->x = x0;
            out->y = y2;
        } else if (otherVertical) {
            return false;
        } else {
            out->x = x0;
            out->y = y2 + (y3 - y2) / (x3 - x2) * (x0 - x2);
        }
        return true;
    }

    // This line is horizontal, or its two points coincide.
    if (otherVertical) {
        out->x = x2;
        out->y = y0;
    } else if (otherHorizontal) {
        return false;
    } else {
        out->x = (y0 - y2) / ((y3 - y2) / (x3 - x2)) + x2;
        out->y = y0;
    }
    return true;
}

bool CLine::GetCrossPoint(const CLine* other, CVector2<double>* out) const
{
    return CrossPoint(other, out, true);
}

bool CLine::GetCrossPointNew(const CLine* other, CVector2<double>* out) const
{
    return CrossPoint(other, out, false);
}

double CLine::VirticalDistance(const CVector2<double>* p, double& fx, double& fy) const
{
    // Horizontal lines are handled first, since the perpendicular slope -1 / m below needs a
    // non-zero m.
    if (x0 != x1 && y0 == y1) {
        fx = p->x;
        fy = y0;
        return std::fabs(y0 - p->y);
    }
    if (x0 != x1) {
        const double m = (y1 - y0) / (x1 - x0);
        const double mp = -1.0 / m;
        const double c = y0 - m * x0;
        // Intersects the line with its perpendicular through p. For the line (0, 0) -> (2, 2) and
        // p = (2, 0), m = 1, mp = -1 and c = 0 give fx = (0 + 2 - 0) / 2 = 1, fy = 1 and a
        // distance of sqrt(2).
        fx = (p->y - mp * p->x - c) / (m - mp);
        fy = c + m * fx;
        return Length(p->x - fx, p->y - fy);
    }
    if (y0 != y1) {
        fx = x0;
        fy = p->y;
        return std::fabs(x0 - p->x);
    }
    // Both points coincide, so there is no direction to measure against; the huge distance loses
    // to any ordinary one in a search for the minimum.
    fx = x0;
    fy = y0;
    return DBL_MAX;
}

void CLine::MoveParallel(double d)
{
    double ux = x1 - x0, uy = y1 - y0;
    // Coinciding points leave a zero direction, and the line then does not move.
    Normalise(ux, uy);
    // A quarter turn as a rotation, with the double cosine of pi/2, so offsets match
    // those of the shape outlines to the last bit.
    const double c = std::cos(1.57079632679489661923), s = 1.0;
    // For (0, 0) -> (10, 0) and d = 2 the normal is (about 6e-17, 1): both points move down on
    // screen by 2, and x picks up a tiny residue because c is not exactly 0.
    const double nx = ux * c - uy * s;
    const double ny = ux * s + uy * c;
    x0 += nx * d;
    y0 += ny * d;
    x1 += nx * d;
    y1 += ny * d;
}

// ---------------------------------------------------------------------------
// Nearest points

double NearestVertex(const CPoints& points, double x, double y, int* index)
{
    int best = 0;
    double bestDist = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        const double d = Length(points[i].x - x, points[i].y - y);
        // The first point seeds the minimum, as bestDist starts at 0 and nothing could be smaller.
        if (i == 0 || d < bestDist) {
            best = int(i);
            bestDist = d;
        }
    }
    if (index) *index = best;
    return bestDist;
}

double NearestPos(const CPoints& points, bool closed, double x, double y, int* index, double* fx,
                  double* fy)
{
    const size_t n = points.size();
    // The empty list is singled out because n - 1 is unsigned and would wrap to a huge count.
    const size_t segments = n == 0 ? 0 : (closed ? n : n - 1);
    const CVector2<double> p(x, y);
    int best = -1;
    double bestDist = 0.0, bestX = 0.0, bestY = 0.0;
    for (size_t i = 0; i < segments; ++i) {
        const CLine line(&points[i], &Wrapped(points, i + 1));
        // VirticalDistance measures to the infinite line, so segments whose span misses the foot
        // have to be dropped first. For the open list (0, 0), (10, 0), (10, 10) and the point (12,
        // -3), both segments are dropped and the answer is index -1.
        if (!line.Between(&p)) continue;
        double footX, footY;
        const double d = line.VirticalDistance(&p, footX, footY);
        if (best < 0 || d < bestDist) {
            best = int(i);
            bestDist = d;
            bestX = footX;
            bestY = footY;
        }
    }
    if (index) *index = best;
    // Distance 0 is also what a point on the line gives, so callers tell the two apart by the
    // index.
    if (best < 0) return 0.0;
    if (fx) *fx = bestX;
    if (fy) *fy = bestY;
    return bestDist;
}

// ---------------------------------------------------------------------------
// Table of y by x

void MappingEdgeY(const CVector2<double>& p, const CVector2<double>& q, double* values, int size,
                  bool keepMax)
{
    // Positive tests, so that coordinates that are not numbers skip the edge too.
    if (!(p.x >= 0.0) || !(q.x >= 0.0) || !(q.x > p.x) || !(p.x < size) || !(q.x < size)) return;

    const double slope = (q.y - p.y) / (q.x - p.x);
    double x = p.x, y = p.y;
    // Entries exist for integer x only, so a fractional start moves on to the next integer. For
    // (1.5, 10) -> (4, 15) the slope is 2, the walk starts at x = 2 with y = 11, and entries 2, 3
    // and 4 become 11, 13 and 15.
    const double f = p.x - std::trunc(p.x);
    if (f != 0.0) {
        x = p.x + (1.0 - f);
        y = p.y + (1.0 - f) * slope;
        if (q.x <= x) return;
    }
    // q.x < size was checked above, so the last index stays inside values.
    const int last = int(q.x);
    for (int i = int(x); i <= last; ++i) {
        if (!keepMax || y > values[i]) values[i] = y;
        y += slope;
    }
}

void MappingEdgeY(const CPoints& points, double* values, int size, bool keepMax)
{
    // Written as i + 1 < size() because size() - 1 would wrap on an empty list.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        MappingEdgeY(points[i], points[i + 1], values, size, keepMax);
}

// ---------------------------------------------------------------------------
// Gradient noise

// The published table, written once and stored twice so that lookups of an index
// plus a lattice step never wrap.
#define ZELK_PERLIN_TABLE                                                                         \
    151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69,  \
        142, 8, 99, 37, 240, 21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252, \
        219, 203, 117, 35, 11, 32, 57, 177, 33, 88, 237, 149, 56, 87, 174, 20, 125, 136, 171,     \
        168, 68, 175, 74, 165, 71, 134, 139, 48, 27, 166, 77, 146, 158, 231, 83, 111, 229, 122,   \
        60, 211, 133, 230, 220, 105, 92, 41, 55, 46, 245, 40, 244, 102, 143, 54, 65, 25, 63, 161, \
        1, 216, 80, 73, 209, 76, 132, 187, 208, 89, 18, 169, 200, 196, 135, 130, 116, 188, 159,   \
        86, 164, 100, 109, 198, 173, 186, 3, 64, 52, 217, 226, 250, 124, 123, 5, 202, 38, 147,    \
        118, 126, 255, 82, 85, 212, 207, 206, 59, 227, 47, 16, 58, 17, 182, 189, 28, 42, 223,     \
        183, 170, 213, 119, 248, 152, 2, 44, 154, 163, 70, 221, 153, 101, 155, 167, 43, 172, 9,   \
        129, 22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  \
        228, 251, 34, 242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81, 51, 145, 235, 249, 14, \
        239, 107, 49, 192, 214, 31, 181, 199, 106, 157, 184, 84, 204, 176, 115, 121, 50, 45, 127, \
        4, 150, 254, 138, 236, 205, 93, 222, 114, 67, 29, 24, 72, 243, 141, 128, 195, 78, 66,     \
        215, 61, 156, 180

const int PerlinsPermuration[512] = {ZELK_PERLIN_TABLE, ZELK_PERLIN_TABLE};
#undef ZELK_PERLIN_TABLE

namespace {

// Rises from 0 to 1 with zero first and second derivatives at both ends, so neighbouring cells
// join smoothly. At t = 0.5 it is 0.125 * (0.5 * -12 + 10) = 0.5.
double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

double Lerp(double a, double b, double t) { return a + t * (b - a); }

// Dot product of the offset (a, b, c) with one of twelve directions towards the edges of a cube.
// The low four bits choose among sixteen cases, so the last four repeat earlier directions.
double Gradient(int hash, double a, double b, double c)
{
    switch (hash & 15) {
    case 0: return a + b;
    case 1: return -a + b;
    case 2: return a - b;
    case 3: return -a - b;
    case 4: return a + c;
    case 5: return -a + c;
    case 6: return a - c;
    case 7: return -a - c;
    case 8: return b + c;
    case 9: return -b + c;
    case 10: return b - c;
    case 11: return -b - c;
    case 12: return b + a;
    case 13: return -b + c;
    case 14: return b - a;
    default: return -b - c;
    }
}

// trunc(t) & 255 without converting t to an int, so any finite value is safe.
int LatticeIndex(double t)
{
    // fmod keeps the sign of t, so a negative remainder is shifted up: -3 gives 253.
    int i = int(std::fmod(t, 256.0));
    return i < 0 ? i + 256 : i;
}

} // namespace

double Perlin(double x, double y, double z, int repeat, const int* permutation)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return 0.5;
    const int* p = permutation ? permutation : PerlinsPermuration;

    if (repeat > 0) {
        auto wrap = [repeat](double c) {
            // Takes whole periods off the integer part and leaves the fraction alone: with repeat
            // 4, 9.25 becomes 9.25 - (9 - 1) = 1.25.
            const double t = std::trunc(c);
            return c - (t - std::fmod(t, double(repeat)));
        };
        x = wrap(x);
        y = wrap(y);
        z = wrap(z);
    }
    // Closes the period at its last cell: with repeat 4, the neighbour of lattice index 3 is 0.
    auto next = [repeat](int i) { return repeat > 0 ? (i + 1) % repeat : i + 1; };

    const double tx = std::trunc(x), ty = std::trunc(y), tz = std::trunc(z);
    const int xa = LatticeIndex(tx), ya = LatticeIndex(ty), za = LatticeIndex(tz);
    const int xb = next(xa), yb = next(ya), zb = next(za);

    // The indices are at most 256 and the entries at most 255, so a sum reaches 511 at most, the
    // last entry of the doubled table. A caller's permutation with larger values would be read out
    // of bounds.
    auto hash = [p](int i, int j, int k) { return p[p[p[i] + j] + k]; };
    const int aaa = hash(xa, ya, za), aba = hash(xa, yb, za);
    const int aab = hash(xa, ya, zb), abb = hash(xa, yb, zb);
    const int baa = hash(xb, ya, za), bba = hash(xb, yb, za);
    const int bab = hash(xb, ya, zb), bbb = hash(xb, yb, zb);

    const double xf = x - tx, yf = y - ty, zf = z - tz;
    const double u = Fade(xf), v = Fade(yf), w = Fade(zf);

    // Along x, then y, then z; the near face has offset zf, the far one zf - 1.
    const double nearY0 = Lerp(Gradient(aaa, xf, yf, zf), Gradient(baa, xf - 1, yf, zf), u);
    const double nearY1 = Lerp(Gradient(aba, xf, yf - 1, zf), Gradient(bba, xf - 1, yf - 1, zf), u);
    const double farY0 = Lerp(Gradient(aab, xf, yf, zf - 1), Gradient(bab, xf - 1, yf, zf - 1), u);
    const double farY1 =
        Lerp(Gradient(abb, xf, yf - 1, zf - 1), Gradient(bbb, xf - 1, yf - 1, zf - 1), u);
    const double near = Lerp(nearY0, nearY1, v);
    const double far = Lerp(farY0, farY1, v);
    // Moves the nominal range -1..1 to 0..1. On a lattice point the offset there is zero, which
    // gives 0 and so 0.5.
    return (Lerp(near, far, w) + 1) / 2;
}

double OctavePerlin(double x, double y, double z, int octaves, double persistence, int repeat,
                    const int* permutation)
{
    // No octave sums nothing; answer 0 rather than 0 / 0.
    if (octaves <= 0) return 0.0;
    double total = 0.0, amplitude = 1.0, frequency = 1.0, amplitudes = 0.0;
    for (int i = 0; i < octaves; ++i) {
        // repeat is the same for every octave: doubling the frequency halves the period in x,
        // which still fits a whole number of times into repeat.
        const double n = Perlin(x * frequency, y * frequency, z * frequency, repeat, permutation);
        total += n * amplitude;
        amplitudes += amplitude;
        amplitude *= persistence;
        frequency *= 2;
    }
    // With three octaves and persistence 0.5 the weights are 1, 0.5 and 0.25, so the sum is
    // divided by 1.75 and keeps the range of a single octave.
    return total / amplitudes;
}

// ---------------------------------------------------------------------------
// End points of spline fitting

CVector2<double> ClampPoint(const CPoints& points, int i)
{
    if (points.empty()) return CVector2<double>();
    // Negative indices are caught before the cast to size_t, which would turn them into huge ones
    // and select the last point.
    if (i < 0) return points.front();
    if (size_t(i) >= points.size()) return points.back();
    return points[size_t(i)];
}

CVector2<double> PredictPoint(const CPoints& points, int i)
{
    const size_t n = points.size();
    if (n == 0) return CVector2<double>();
    if (i >= 0 && size_t(i) < n) return points[size_t(i)];
    const bool after = i >= 0;
    // A turn needs three points; with fewer, the end point is repeated as in ClampPoint.
    if (n <= 2) return after ? points.back() : points.front();

    // e is the end point, m its neighbour and f the one after, counted inwards from whichever end
    // i lies beyond. How far beyond does not matter: i = n and i = n + 5 give the same point.
    CVector2<double> e = after ? points[n - 1] : points[0];
    CVector2<double> m = after ? points[n - 2] : points[1];
    CVector2<double> f = after ? points[n - 3] : points[2];
    const double a1 = Angle(&m, &f);
    const double a2 = Angle(&e, &m);
    // a2 - a1 is the last turn, applied once more. A jump of a full circle between the two angles
    // is harmless, since only the cosine and sine of dir are used.
    const double dir = a2 + (a2 - a1);
    const double dist = Length(m.x - e.x, m.y - e.y) / 4;
    return CVector2<double>(e.x + dist * std::cos(dir), e.y + dist * std::sin(dir));
}

// ---------------------------------------------------------------------------
// Polygon predicates

int ClockWise(const CPoints& points)
{
    if (points.size() < 3) return 0;
    int count = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const double z = TurnAt(points, i);
        if (z > 0) ++count;
        else if (z < 0) --count;
    }
    // The unit square (0, 0), (1, 0), (1, 1), (0, 1) has four positive turns and gives -1. One
    // notch does not change the answer: four positive turns and one negative still leave a count
    // of 3.
    return count > 0 ? -1 : (count < 0 ? 1 : 0);
}

int Convex(const CPoints& points)
{
    if (points.size() < 3) return 0;
    bool negative = false, positive = false;
    for (size_t i = 0; i < points.size(); ++i) {
        // Zero turns set neither flag, so extra vertices along a straight edge do not affect the
        // result.
        const double z = TurnAt(points, i);
        if (z < 0) negative = true;
        else if (z > 0) positive = true;
        if (negative && positive) return -1;
    }
    return positive || negative ? 1 : 0;
}

int InsideOutside(const CPoints& points, double x, double y)
{
    if (points.size() < 3) return 0;
    // Each side is compared with the last non-zero one: a point on the line of one
    // edge must not hide a change of side between its neighbours.
    double last = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        const CVector2<double>& a = points[i];
        const CVector2<double>& b = Wrapped(points, i + 1);
        // The sign tells the side of the edge a -> b. In the square from (0, 0) to (10, 10), (5,
        // 5) gives 50 on the top edge and stays positive all round, while (15, 5) gives -50 on the
        // right edge, so the signs differ and the result is -1. Either direction of the polygon
        // works, as only a change of sign counts.
        const double e = (y - b.y) * (b.x - a.x) - (b.y - a.y) * (x - b.x);
        if (e == 0.0) continue;
        if (e * last < 0.0) return -1;
        last = e;
    }
    return 1;
}

bool ExtendPoints(const CPoints& in, CPoints& out, int dx, int dy)
{
    const size_t n = in.size();
    double cx = 0.0, cy = 0.0;
    for (const CVector2<double>& p : in) {
        cx += p.x;
        cy += p.y;
    }
    // An empty list skips the division by zero and ends in true with out empty.
    if (n > 0) {
        cx /= double(n);
        cy /= double(n);
    }

    // All moved edges first: in and out may be the same list.
    std::vector<CLine> moved(n);
    for (size_t i = 0; i < n; ++i) {
        const CVector2<double>& a = in[i];
        const CVector2<double>& b = Wrapped(in, i + 1);
        CLine& line = moved[i];
        line.Set(&a, &b);
        // Edges at exactly 45 degrees count as horizontal and move by dy. The shift keeps the
        // slope, since both ends move alike.
        if (std::fabs(b.y - a.y) <= std::fabs(b.x - a.x)) {
            // A centre below the edge's midpoint means the edge is an upper one and moves up. For
            // the square from (0, 0) to (10, 10) with dx = dy = 2, the top edge moves to y = -2
            // and the right one to x = 12; their crossing (12, -2) replaces vertex (10, 0) and is
            // stored in out[0].
            const double d = cy > (a.y + b.y) / 2 ? -double(dy) : double(dy);
            line.y0 += d;
            line.y1 += d;
        } else {
            const double d = cx > (a.x + b.x) / 2 ? -double(dx) : double(dx);
            line.x0 += d;
            line.x1 += d;
        }
    }

    // From here on only moved is read, because this overwrites in when both are one list.
    out.assign(n, CVector2<double>());
    for (size_t i = 0; i < n; ++i) {
        // GetCrossPoint would report an arbitrary point for neighbours of equal slope; this
        // variant fails instead.
        if (!moved[i].GetCrossPointNew(&moved[(i + 1) % n], &out[i])) {
            out.resize(i);
            return false;
        }
    }
    return true;
}

} // namespace zelk
