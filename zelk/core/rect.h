// Integer and floating rectangles, the rectangle list with a running bound, the
// 2-D point, and the planar helpers built on them.
//
// NRECT is (x, y, width, height); the right and bottom edges x + width and
// y + height are exclusive. It is "null" exactly when all four fields are 0, so
// (5, 5, 0, 0) is a real, if empty, rectangle. Edge arithmetic is done in 64 bits
// and results saturate to the int range, so huge rectangles never overflow.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

namespace zelk {

struct NRECT {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    NRECT() = default;
    NRECT(int x_, int y_, int w, int h) : x(x_), y(y_), width(w), height(h) {}
    NRECT(int w, int h) : width(w), height(h) {}
    explicit NRECT(const NRECT* r) { Set(r); }
    NRECT(const NRECT* r, int dx, int dy) { Set(r); Move(dx, dy); }

    void SetNull() { x = y = width = height = 0; }
    void Set(int x_, int y_, int w, int h) { x = x_; y = y_; width = w; height = h; }
    void Set(int w, int h) { Set(0, 0, w, h); }
    void Set(const NRECT* r) { *this = *r; }
    void Move(int dx, int dy);

    bool IsNull() const { return x == 0 && y == 0 && width == 0 && height == 0; }
    bool Same(int w, int h) const { return x == 0 && y == 0 && width == w && height == h; }
    bool Same(const NRECT* r) const
    {
        return x == r->x && y == r->y && width == r->width && height == r->height;
    }
    bool Inside(int px, int py) const;
    bool Inside(const NRECT* r) const;

    int Left() const { return x; }
    int Top() const { return y; }
    int Right() const;
    int Bottom() const;
    double CenterX() const { return x + width * 0.5; }
    double CenterY() const { return y + height * 0.5; }
    // width * height, saturated at the int maximum.
    int Size() const;

    // True when the two rectangles share a stretch of an edge.
    bool Adjacent(const NRECT* r) const;
    static bool OverwrapEdge(int a0, int a1, int b0, int b1);

    void GetAnd(const NRECT* a, const NRECT* b);
    static NRECT And(const NRECT* a, const NRECT* b);
    void Add(const NRECT* r);
    void Add(int px, int py);
    void Extend(int dx, int dy);

    void Align(int n) { Align(n, n); }
    void Align(int nx, int ny);
    void Div(int n);
    void Mul(int n);
    void AlignDiv(int n);
    static int PosAlign(int v, int n);
    static int SizeAlign(int v, int n);
    static void Adjust(int& x, int& y, int& w, int& h);
};

// Inline: a stroke grows its rectangles by every dab it draws.
inline void NRECT::Add(const NRECT* r)
{
    if (r->IsNull()) return;
    if (IsNull()) {
        *this = *r;
        return;
    }
    const auto clamp = [](int64_t v) { return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : int(v); };
    const int left = x < r->x ? x : r->x, top = y < r->y ? y : r->y;
    const int64_t right = int64_t(x) + width, otherRight = int64_t(r->x) + r->width;
    const int64_t bottom = int64_t(y) + height, otherBottom = int64_t(r->y) + r->height;
    Set(left, top, clamp((right > otherRight ? right : otherRight) - left),
        clamp((bottom > otherBottom ? bottom : otherBottom) - top));
}

struct FRECT {
    double x = 0.0;
    double y = 0.0;
    double width = -1.0;
    double height = -1.0;

    FRECT() = default;
    FRECT(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}

    void SetNull() { x = 0.0; y = 0.0; width = -1.0; height = -1.0; }
    void Set(double x_, double y_, double w, double h) { x = x_; y = y_; width = w; height = h; }
    bool IsNull() const { return width < 0.0 || height < 0.0; }
    void Add(double px, double py);
};

// A list of rectangles in insertion order with their union kept alongside.
// Null rectangles are never stored.
struct NRECTS {
    NRECT bound;
    std::vector<NRECT> list;

    void SetNull() { bound.SetNull(); list.clear(); }
    bool IsNull() const { return bound.IsNull(); }
    void Add(const NRECT* r);
    void Add(const NRECT& r) { Add(&r); }
    void Add(const NRECTS& other);
    std::vector<NRECT> Rects() const { return list; }
    // The bound clipped to (0, 0, w, h).
    NRECT Rect(int w, int h) const;
    // The stored area merged per cw x ch cell of (0, 0, w, h): at most one
    // bounding rectangle per cell, cells row by row.
    std::vector<NRECT> Rects(int w, int h, int cw, int ch) const;
};

template <typename T>
struct CVector2 {
    T x = T();
    T y = T();

    CVector2() = default;
    CVector2(T x_, T y_) : x(x_), y(y_) {}
};

// The largest rectangle of aspect w2 : h2 that fits into a w1 x h1 box, at the origin.
void FitRect(int w1, int h1, int w2, int h2, NRECT* out);
NRECT FitRect(int w1, int h1, int w2, int h2);

// Width and height of the axis-aligned box around r turned by angle (radians)
// about its centre.
void MinRotRect(NRECT* r, double angle, double* w, double* h);

// The part of a not covered by b, as up to three rectangles appended to out.
// code: 0 b null, 1 equal, 2 apart, 3 b inside a (a returned whole), 4 notch,
// 5 corner, 6 one or two opposite bands, 7 a covered. False when nothing remains.
bool DifRect(NRECT* a, NRECT* b, std::vector<NRECT>& out, int* code);

// Direction from q to p; 0 when they coincide.
double Angle(CVector2<double>* p, CVector2<double>* q);
// Turning angle at b between a-b and b-c, in [0, pi].
double AngleDif(const CVector2<double>* a, const CVector2<double>* b, const CVector2<double>* c);

// Maps the unit-square point p bilinearly onto the quad (top-left, top-right,
// bottom-right, bottom-left); p is unchanged unless quad has four corners.
void FreeTransform(CVector2<double>& p, const std::vector<CVector2<double>>& quad);
// Perspective mapping is not provided; p is left unchanged.
void FreeTransformPersp(CVector2<double>& p, const std::vector<CVector2<double>>& quad);

} // namespace zelk
