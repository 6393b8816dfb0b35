/*
 * Does the integer rectangle arithmetic, plus a few helpers for fitting, angles and mapping points
 * into a quadrilateral. A rectangle covers x up to but not including x + width, and the same
 * downwards, so neighbours share an edge value without sharing a pixel. Edges are formed in 64
 * bits and results are clamped to int, so large coordinates saturate instead of wrapping. NRECTS
 * keeps a list together with its bound, which lets Rects visit just the grid cells that can be
 * hit. DifRect works apart from these and splits one rectangle around another.
 */
#include "zelk/core/rect.h"

#include "zelk/core/angle.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace zelk {

namespace {

int ClampInt(int64_t v)
{
    return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : int(v);
}

// The remainder takes the sign of n, unlike %: -3 with n 8 gives 5. Aligning therefore goes down
// to -8 for negative positions instead of up to 0.
int64_t FloorMod(int64_t v, int64_t n)
{
    const int64_t m = v % n;
    return (m != 0 && ((m < 0) != (n < 0))) ? m + n : m;
}

int64_t PosAlign64(int64_t v, int64_t n) { return v - FloorMod(v, n); }

// Rounds up to a multiple of n: 13 with n 8 has remainder 5 and becomes 16, while 16 stays.
int64_t SizeAlign64(int64_t v, int64_t n)
{
    const int64_t m = FloorMod(v, n);
    return m == 0 ? v : v + n - m;
}

int64_t RightOf(const NRECT& r) { return int64_t(r.x) + r.width; }
int64_t BottomOf(const NRECT& r) { return int64_t(r.y) + r.height; }

// Truncation toward zero that cannot leave the int range (NaN gives 0).
int TruncInt(double v)
{
    if (!(v == v))
        return 0;
    // Converting a double outside the int range is undefined, so both limits are tested before the
    // cast.
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return int(v);
}

// One span along an edge, its ends ordered.
struct Span {
    int64_t lo, hi;
};

// A negative extent runs backwards from start: start 10 with extent -4 gives 6 to 10.
Span MakeSpan(int start, int extent)
{
    const int64_t end = int64_t(start) + extent;
    return extent < 0 ? Span{end, start} : Span{start, end};
}

// r's span touches this span when they are identical or one of r's ends lies
// strictly inside this one.
bool SpansTouch(Span self, Span r)
{
    // Identical spans need their own test, since neither has an end strictly inside the other.
    // Spans that meet in one point, such as 0 to 10 and 10 to 20, do not touch, so contact at a
    // corner is not enough for Adjacent.
    if (self.lo == r.lo && self.hi == r.hi)
        return true;
    return (self.lo < r.lo && r.lo < self.hi) || (self.lo < r.hi && r.hi < self.hi);
}

} // namespace

void NRECT::Move(int dx, int dy)
{
    x = ClampInt(int64_t(x) + dx);
    y = ClampInt(int64_t(y) + dy);
}

// The right and bottom edges are outside, so a rectangle of zero width or height holds no point.
bool NRECT::Inside(int px, int py) const
{
    return x <= px && px < RightOf(*this) && y <= py && py < BottomOf(*this);
}

bool NRECT::Inside(const NRECT* r) const
{
    // Both far edges are exclusive, so equal ones still count as inside and a rectangle is inside
    // itself.
    return r->x >= x && r->y >= y && RightOf(*r) <= RightOf(*this) &&
           BottomOf(*r) <= BottomOf(*this);
}

int NRECT::Right() const { return ClampInt(RightOf(*this)); }
int NRECT::Bottom() const { return ClampInt(BottomOf(*this)); }
// The area stops at INT_MAX: 50000 by 50000 gives 2147483647.
int NRECT::Size() const { return ClampInt(int64_t(width) * height); }

bool NRECT::Adjacent(const NRECT* r) const
{
    const Span selfH = MakeSpan(x, width), rH = MakeSpan(r->x, r->width);
    const Span selfV = MakeSpan(y, height), rV = MakeSpan(r->y, r->height);
    if (y == BottomOf(*r) && SpansTouch(selfH, rH))
        return true;
    if (BottomOf(*this) == r->y && SpansTouch(selfH, rH))
        return true;
    if (x == RightOf(*r) && SpansTouch(selfV, rV))
        return true;
    if (RightOf(*this) == r->x && SpansTouch(selfV, rV))
        return true;
    return false;
}

// Same rule as SpansTouch, for ends given in either order.
bool NRECT::OverwrapEdge(int a0, int a1, int b0, int b1)
{
    const int amin = std::min(a0, a1), amax = std::max(a0, a1);
    const int bmin = std::min(b0, b1), bmax = std::max(b0, b1);
    if (amin == bmin && amax == bmax)
        return true;
    return (amin < bmin && bmin < amax) || (amin < bmax && bmax < amax);
}

void NRECT::GetAnd(const NRECT* a, const NRECT* b)
{
    // All edges are read before this rectangle is written, so a or b may be this very object.
    // Rectangles that merely share an edge have an overlap of 0 and give the null rectangle.
    const int64_t left = std::max<int64_t>(a->x, b->x);
    const int64_t top = std::max<int64_t>(a->y, b->y);
    const int64_t right = std::min(RightOf(*a), RightOf(*b));
    const int64_t bottom = std::min(BottomOf(*a), BottomOf(*b));
    if (right - left <= 0 || bottom - top <= 0) {
        SetNull();
        return;
    }
    // The overlap lies inside both rectangles, so every field fits an int.
    Set(int(left), int(top), int(right - left), int(bottom - top));
}

NRECT NRECT::And(const NRECT* a, const NRECT* b)
{
    NRECT r;
    r.GetAnd(a, b);
    return r;
}

void NRECT::Add(int px, int py)
{
    // The point goes in as a 1 by 1 rectangle, because with an exclusive far edge a zero-sized one
    // would not contain it.
    const NRECT pixel(px, py, 1, 1);
    Add(&pixel);
}

void NRECT::Extend(int dx, int dy)
{
    if (IsNull())
        return;
    x = ClampInt(int64_t(x) - dx);
    y = ClampInt(int64_t(y) - dy);
    // Both sides move by dx, so the width changes by twice that: x 10, width 10 and dx 3 give x 7,
    // width 16.
    width = ClampInt(int64_t(width) + 2 * int64_t(dx));
    height = ClampInt(int64_t(height) + 2 * int64_t(dy));
}

void NRECT::Align(int nx, int ny)
{
    // A grid step of 0 or less has no cells to snap to.
    if (IsNull() || nx <= 0 || ny <= 0)
        return;
    const int64_t newX = PosAlign64(x, nx);
    const int64_t newY = PosAlign64(y, ny);
    // The distance the origin moved back is added before rounding, or the far edge could be cut
    // off. With x 5, width 10 and nx 8, x becomes 0 and 15 rounds up to 16, which still covers 5
    // to 15.
    const int64_t newW = SizeAlign64(x - newX + width, nx);
    const int64_t newH = SizeAlign64(y - newY + height, ny);
    Set(ClampInt(newX), ClampInt(newY), ClampInt(newW), ClampInt(newH));
}

void NRECT::Div(int n)
{
    if (n == 0)
        return;
    // INT_MIN / -1 is the one quotient an int cannot hold.
    x = ClampInt(int64_t(x) / n);
    // Division truncates toward zero, so -3 by 2 gives -1, not the floor; AlignDiv aligns first
    // for that reason.
    y = ClampInt(int64_t(y) / n);
    width = ClampInt(int64_t(width) / n);
    height = ClampInt(int64_t(height) / n);
}

void NRECT::Mul(int n)
{
    x = ClampInt(int64_t(x) * n);
    y = ClampInt(int64_t(y) * n);
    width = ClampInt(int64_t(width) * n);
    height = ClampInt(int64_t(height) * n);
}

void NRECT::AlignDiv(int n)
{
    if (n <= 0)
        return;
    // Aligning first makes the fields multiples of n, short of clamping, so the division is exact
    // and the result counts whole cells. With n 4, x -3 and width 5 become -4 and 8, then -1 and
    // 2.
    Align(n, n);
    Div(n);
}

int NRECT::PosAlign(int v, int n)
{
    if (n <= 0)
        return v;
    return ClampInt(PosAlign64(v, n));
}

int NRECT::SizeAlign(int v, int n)
{
    if (n <= 0)
        return v;
    return ClampInt(SizeAlign64(v, n));
}

void NRECT::Adjust(int& x, int& y, int& w, int& h)
{
    if (w < 0) {
        // x must move while w is still negative: x 10 with w -5 becomes x 5 with w 5.
        x = ClampInt(int64_t(x) + w);
        w = ClampInt(-int64_t(w));
    }
    if (h < 0) {
        y = ClampInt(int64_t(y) + h);
        h = ClampInt(-int64_t(h));
    }
}

void FRECT::Add(double px, double py)
{
    if (IsNull()) {
        Set(px, py, 0.0, 0.0);
        return;
    }
    if (px < x) {
        // Growing to the left keeps the right edge: x 2, width 3 and px 0 give width 5 and x 0,
        // the edge staying at 5. The width must change before x, as it needs the old x.
        width += x - px;
        x = px;
    }
    if (py < y) {
        height += y - py;
        y = py;
    }
    if (px > x + width)
        width = px - x;
    if (py > y + height)
        height = py - y;
}

void NRECTS::Add(const NRECT* r)
{
    if (r->IsNull())
        return;
    list.push_back(*r);
    bound.Add(r);
}

void NRECTS::Add(const NRECTS& other)
{
    if (&other == this) {
        // Adding to the list while walking it would invalidate the iterators when the vector
        // grows, so adding to itself walks a copy.
        const std::vector<NRECT> copy = other.list;
        for (const NRECT& r : copy)
            Add(&r);
        return;
    }
    for (const NRECT& r : other.list)
        Add(&r);
}

NRECT NRECTS::Rect(int w, int h) const
{
    const NRECT area(w, h);
    return NRECT::And(&bound, &area);
}

// Gives at most one rectangle for each cw by ch cell, row by row: the bound of the listed parts
// within that cell. It may therefore cover pixels that no listed rectangle does.
std::vector<NRECT> NRECTS::Rects(int w, int h, int cw, int ch) const
{
    std::vector<NRECT> out;
    if (cw <= 0 || ch <= 0 || w <= 0 || h <= 0)
        return out;
    // Rounded up, so a partial last cell counts: w 10 with cw 4 gives 3 columns, the last one 2
    // wide.
    const int64_t rows = (int64_t(h) + ch - 1) / ch;
    const int64_t cols = (int64_t(w) + cw - 1) / cw;
    // Only cells under the bound can receive anything; visiting just those keeps
    // the work bounded for tiny cells over a large area.
    const NRECT area(w, h);
    const NRECT used = NRECT::And(&bound, &area);
    if (used.IsNull())
        return out;
    // The far edge is exclusive, hence the - 1: a used area ending at 8 with cells of 4 stops at
    // index 1. Clipping to the area has made used.x and used.y non-negative, so plain division
    // finds the right cell.
    const int64_t row0 = used.y / ch, row1 = std::min(rows - 1, (BottomOf(used) - 1) / ch);
    const int64_t col0 = used.x / cw, col1 = std::min(cols - 1, (RightOf(used) - 1) / cw);
    for (int64_t row = row0; row <= row1; ++row) {
        for (int64_t col = col0; col <= col1; ++col) {
            const int64_t cx = col * cw, cy = row * ch;
            const NRECT cell(int(cx), int(cy), int(std::min<int64_t>(cw, w - cx)),
                             int(std::min<int64_t>(ch, h - cy)));
            NRECT merged;
            for (const NRECT& r : list) {
                if (RightOf(r) >= cell.x && r.x < RightOf(cell) && BottomOf(r) >= cell.y &&
                    r.y < BottomOf(cell)) {
                    const NRECT part = NRECT::And(&r, &cell);
                    merged.Add(&part);
                }
            }
            if (!merged.IsNull())
                out.push_back(merged);
        }
    }
    return out;
}

// Finds the largest rectangle of the ratio w2 to h2 that fits in w1 by h1, placed at 0, 0. For 400
// by 200 and a square ratio, r is 2 and k is 1, so the height limits and the result is 200 by 200.
// A zero height counts as ratio 1.
void FitRect(int w1, int h1, int w2, int h2, NRECT* out)
{
    const double k = h2 == 0 ? 1.0 : double(w2) / h2;
    const double r = h1 == 0 ? 1.0 : double(w1) / h1;
    if (r > k)
        out->Set(0, 0, TruncInt(h1 * k), h1);
    else
        out->Set(0, 0, w1, TruncInt(w1 / k));
}

NRECT FitRect(int w1, int h1, int w2, int h2)
{
    NRECT r;
    FitRect(w1, h1, w2, h2, &r);
    return r;
}

// Size of the upright box around r turned about its own centre; r's position plays no part. The
// corners lie symmetrically about that centre, so twice the farthest reach on an axis is the full
// extent. A 4 by 2 rectangle turned a quarter gives about 2 by 4.
void MinRotRect(NRECT* r, double angle, double* w, double* h)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double hw = r->width * 0.5, hh = r->height * 0.5;
    const double corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    double maxX = 0.0, maxY = 0.0;
    for (const auto& p : corners) {
        maxX = std::max(maxX, 2.0 * std::fabs(p[0] * c - p[1] * s));
        maxY = std::max(maxY, 2.0 * std::fabs(p[0] * s + p[1] * c));
    }
    *w = maxX;
    *h = maxY;
}

// Appends pieces of a to out without clearing it, and returns whether it appended anything. *code
// tells which kind of case applied and is set on every path, so code must not be null.
bool DifRect(NRECT* a, NRECT* b, std::vector<NRECT>& out, int* code)
{
    // All edges are formed in 64 bits; every piece lies inside a, so it fits an int.
    const int64_t ax = a->x, ay = a->y, aR = RightOf(*a), aB = BottomOf(*a);
    const int64_t bx = b->x, by = b->y, bR = RightOf(*b), bB = BottomOf(*b);
    auto piece = [&out](int64_t x, int64_t y, int64_t w, int64_t h) {
        out.push_back(NRECT(ClampInt(x), ClampInt(y), ClampInt(w), ClampInt(h)));
    };
    auto topBand = [&] { piece(ax, ay, a->width, by - ay); };
    auto bottomBand = [&] { piece(ax, bB, a->width, aB - bB); };
    auto leftBand = [&] { piece(ax, ay, bx - ax, a->height); };
    auto rightBand = [&] { piece(bR, ay, aR - bR, a->height); };
    auto done = [code](int c, bool result) {
        *code = c;
        return result;
    };

    if (b->IsNull()) {
        out.push_back(*a);
        return done(0, true);
    }
    if (a->Same(b))
        return done(1, false);
    // The tests are strict, so a b that just touches a goes on to the cases below.
    if (bB < ay || bR < ax || aR < bx || aB < by) {
        out.push_back(*a);
        return done(2, true);
    }
    // T and L accept a shared edge while R and B do not. With by equal to ay the top band has
    // height 0 and is still appended, so readers of out must accept empty pieces.
    const bool T = ay <= by && by < aB;
    const bool L = ax <= bx && bx < aR;
    const bool R = bR < aR;
    const bool B = bB < aB;
    if (T && L && R && B) {
        out.push_back(*a);
        return done(3, true);
    }
    // b cuts in from below. The band takes a's full width and the side pieces start under it, so
    // none overlap. With a 0, 0, 10, 10 and b 2, 4, 5, 10 the pieces are 0, 0, 10, 4, then 0, 4,
    // 2, 6 and 7, 4, 3, 6.
    if (T && L && R) {
        topBand();
        piece(ax, by, bx - ax, aB - by);
        piece(bR, by, aR - bR, aB - by);
        return done(4, true);
    }
    if (B && L && R) {
        bottomBand();
        piece(ax, ay, bx - ax, bB - ay);
        piece(bR, ay, aR - bR, bB - ay);
        return done(4, true);
    }
    if (T && L && B) {
        leftBand();
        piece(bx, ay, aR - bx, by - ay);
        piece(bx, bB, aR - bx, aB - bB);
        return done(4, true);
    }
    if (T && R && B) {
        rightBand();
        piece(ax, ay, bR - ax, by - ay);
        piece(ax, bB, bR - ax, aB - bB);
        return done(4, true);
    }
    // b covers a's lower right corner, leaving an L of one band and one side piece; the next three
    // cases do the same for the other corners.
    if (T && L && !R && !B) {
        topBand();
        piece(ax, by, bx - ax, aB - by);
        return done(5, true);
    }
    if (L && B && !T && !R) {
        bottomBand();
        piece(ax, ay, bx - ax, bB - ay);
        return done(5, true);
    }
    if (T && R && !L && !B) {
        topBand();
        piece(bR, by, aR - bR, aB - by);
        return done(5, true);
    }
    if (R && B && !T && !L) {
        bottomBand();
        piece(bR, ay, aR - bR, bB - ay);
        return done(5, true);
    }

    // These flags are strict on all four sides, so each one set means that a really sticks out
    // there.
    const bool top = ay < by, bottom = bB < aB, left = ax < bx, right = bR < aR;
    if (int(top) + int(bottom) + int(left) + int(right) == 1) {
        if (top)
            topBand();
        else if (bottom)
            bottomBand();
        else if (left)
            leftBand();
        else
            rightBand();
        return done(6, true);
    }
    // What is left: b only touches a's right or bottom edge, crosses a from side
    // to side, or covers it. Answer with the true remainder in each case.
    if (bx >= aR || by >= aB) {
        out.push_back(*a);
        return done(2, true);
    }
    if (top && bottom) {
        topBand();
        bottomBand();
        return done(6, true);
    }
    if (left && right) {
        leftBand();
        rightBand();
        return done(6, true);
    }
    return done(7, false);
}

// Direction from q to p in radians; coincident points have none and give 0.
double Angle(CVector2<double>* p, CVector2<double>* q)
{
    if (p->x == q->x && p->y == q->y)
        return 0.0;
    return std::atan2(p->y - q->y, p->x - q->x);
}

double AngleDif(const CVector2<double>* a, const CVector2<double>* b, const CVector2<double>* c)
{
    const double twoPi = 2.0 * 3.14159265358979323846;
    const double d = std::fabs(Atan3(b->y - c->y, b->x - c->x) - Atan3(a->y - b->y, a->x - b->x));
    // Takes the shorter way round: a difference of 1.5 pi becomes 0.5 pi. Points a, b and c in a
    // straight run give about 0.
    return d < 3.14159265358979323846 ? d : twoPi - d;
}

// p comes in as a fraction across and down and leaves as a point in the quadrilateral: 0, 0 goes
// to quad[0], 1, 0 to quad[1], 1, 1 to quad[2] and 0, 1 to quad[3]. It interpolates along the top
// and bottom edges by u, then between those two points by v. With other than four corners p stays
// as it was.
void FreeTransform(CVector2<double>& p, const std::vector<CVector2<double>>& quad)
{
    if (quad.size() != 4)
        return;
    const double u = p.x, v = p.y;
    const CVector2<double>& q0 = quad[0];
    const CVector2<double>& q1 = quad[1];
    const CVector2<double>& q2 = quad[2];
    const CVector2<double>& q3 = quad[3];
    const double topX = q0.x + (q1.x - q0.x) * u, topY = q0.y + (q1.y - q0.y) * u;
    const double botX = q3.x + (q2.x - q3.x) * u, botY = q3.y + (q2.y - q3.y) * u;
    p.x = topX + (botX - topX) * v;
    p.y = topY + (botY - topY) * v;
}

void FreeTransformPersp(CVector2<double>&, const std::vector<CVector2<double>>&) {}

} // namespace zelk
