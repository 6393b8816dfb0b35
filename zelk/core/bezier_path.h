// Cubic Bezier paths: the one path type of brush scripts, path tips, polygon tools
// and vector polygons. Every segment is stored as two one-dimensional cubics, one
// for x and one for y; straight and quadratic input become cubics too. Paths are
// flattened into polylines for the polygon fills.
//
// SVG path data comes from outside files, so the reader bounds everything: the
// text length, the segment count and every coordinate, and flattening caps the
// steps per segment and the vertices per export.
#pragma once

#include "zelk/core/geometry.h"
#include "zelk/core/rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelk {

// One coordinate of a cubic segment: P0 at t = 0, control values P1 and P2, P3 at t = 1.
class CBezier {
public:
    double P0 = 0.0;
    double P1 = 0.0;
    double P2 = 0.0;
    double P3 = 0.0;

    void SetParams(double p0, double p1, double p2, double p3)
    {
        P0 = p0; P1 = p1; P2 = p2; P3 = p3;
    }
    // Bernstein form; t is not clamped.
    double GetPos(double t) const
    {
        const double u = 1.0 - t;
        return u * u * u * P0 + 3.0 * t * u * u * P1 + 3.0 * t * t * u * P2 + t * t * t * P3;
    }
    // The stored form of a straight segment, (a, a, b, b), compared exactly.
    bool IsLinear() const { return P0 == P1 && P2 == P3; }
    void Move(double d)
    {
        P0 += d; P1 += d; P2 += d; P3 += d;
    }
};

// Length of the 2-D segment (x, y) along n chords of equal parameter step; 0 for n <= 0.
double BezierLength(const CBezier* x, const CBezier* y, int n);

// The segment p1 -> p2 of a smooth curve through p0, p1, p2, p3, handles k times the
// chords p0 -> p2 and p1 -> p3.
void PointsToBezier(const CVector2<double>* p0, const CVector2<double>* p1,
                    const CVector2<double>* p2, const CVector2<double>* p3, CBezier* x,
                    CBezier* y, double k);

class CBezierPath {
public:
    enum TSVGCommand : int {
        SVG_NONE = 0,
        SVG_MOVE = 1,
        SVG_LINE = 2,
        SVG_HLINE = 3,
        SVG_VLINE = 4,
        SVG_CUBIC = 5,
        SVG_SMOOTH_CUBIC = 6,
        SVG_QUAD = 7,
        SVG_SMOOTH_QUAD = 8,
        SVG_CLOSE = 9,
    };

    // Limits of the reader and of flattening, far above any real path.
    static constexpr size_t MAX_SVG_TEXT = size_t(1) << 20;   // bytes of path data
    static constexpr int MAX_SVG_SEGMENTS = 1 << 16;          // segments one text may build
    static constexpr double MAX_SVG_COORDINATE = 1e9;         // absolute value of any coordinate
    static constexpr int MAX_SUBDIV = 1 << 16;                // flattening steps per segment
    static constexpr size_t MAX_EXPORT_VERTICES = size_t(1) << 22; // vertices per export

    CBezierPath() = default;

    // Queries ----------------------------------------------------------------

    int Num() const { return int(m_x.size()); }
    CBezier* X(int i) { return InRange(i) ? &m_x[size_t(i)] : nullptr; }
    CBezier* Y(int i) { return InRange(i) ? &m_y[size_t(i)] : nullptr; }
    const CBezier* X(int i) const { return InRange(i) ? &m_x[size_t(i)] : nullptr; }
    const CBezier* Y(int i) const { return InRange(i) ? &m_y[size_t(i)] : nullptr; }
    // BezierLength of segment i with n chords; 0 out of range.
    double Length(int i, int n) const;
    // Segment i at t; false out of range.
    bool GetPos(int i, double t, double* x, double* y) const;
    // Flattening steps of segment i: max(10, its 5-chord length), at most MAX_SUBDIV.
    int SubdivNum(int i) const;
    // More than one sub-path.
    bool ManyPath() const;
    // Bounds of the flattened vertices; the null rectangle for an empty path or when
    // flattening would pass MAX_EXPORT_VERTICES.
    FRECT Rect() const;

    // One polyline per sub-path; the list is emptied first. False, with the
    // polylines made so far, when the vertices would pass MAX_EXPORT_VERTICES.
    bool ExportVertex(std::vector<std::vector<CVector2<double>>>& polylines) const;
    // All segments into one polyline, appended to what it holds; false as above.
    bool ExportVertex(std::vector<CVector2<double>>& polyline) const;
    // Segment i onto the end of the polyline: its start only when the polyline is
    // empty, then its end (straight) or its sampled points (curved). False, with
    // nothing appended, when the polyline would pass MAX_EXPORT_VERTICES.
    bool PushVertex(int i, std::vector<CVector2<double>>& polyline) const;

    // Building -----------------------------------------------------------------

    void Clear();
    // Appends a zero segment and its sub-path mark.
    void AddSide();
    void SetM(double x, double y);
    void AddL(double x, double y);
    void AddC(double x1, double y1, double x2, double y2, double x, double y);
    // Cubic whose first control point is the current point.
    void AddV(double x2, double y2, double x, double y);
    // Cubic whose second control point is the end point.
    void AddY(double x1, double y1, double x, double y);
    // Sets the segment count; new segments are zero, marks and points untouched.
    void Resize(int n);

    void SVG_M(double x, double y) { SetM(x, y); }
    void SVG_m(double dx, double dy) { SVG_M(m_cx + dx, m_cy + dy); }
    void SVG_L(double x, double y) { AddL(x, y); }
    void SVG_l(double dx, double dy) { SVG_L(m_cx + dx, m_cy + dy); }
    void SVG_H(double x) { SVG_L(x, m_cy); }
    void SVG_h(double dx) { SVG_L(m_cx + dx, m_cy); }
    void SVG_V(double y) { SVG_L(m_cx, y); }
    void SVG_v(double dy) { SVG_L(m_cx, m_cy + dy); }
    void SVG_C(double x1, double y1, double x2, double y2, double x, double y)
    {
        AddC(x1, y1, x2, y2, x, y);
    }
    void SVG_c(double x1, double y1, double x2, double y2, double x, double y);
    // The first control point reflects the previous cubic's second one; after any
    // other kind of segment, a move or a close it is the current point.
    void SVG_S(double x2, double y2, double x, double y);
    void SVG_s(double x2, double y2, double x, double y);
    // Quadratics are raised exactly to cubics: controls P0 + 2/3 (Q - P0) and
    // P3 + 2/3 (Q - P3).
    void SVG_Q(double qx, double qy, double x, double y);
    void SVG_q(double qx, double qy, double x, double y);
    // The control point reflects the previous quadratic's; after any other kind of
    // segment, a move or a close it is the current point.
    void SVG_T(double x, double y);
    void SVG_t(double dx, double dy) { SVG_T(m_cx + dx, m_cy + dy); }
    // Line back to the sub-path start.
    void SVG_Z();

    // SVG path data ------------------------------------------------------------

    // Resets the path and reads the text. False for no token, a letter that names
    // no supported command (arcs included), a malformed or out-of-range number,
    // numbers before any command or after a close, a command without its numbers
    // or with an incomplete group, a text longer than MAX_SVG_TEXT or more than
    // MAX_SVG_SEGMENTS segments. On false the segments before the fault stay.
    bool SVG_Path(const std::string& text);
    // Letters become one-letter tokens, numbers follow the path-data grammar
    // (sign, digits, one decimal point, exponent); anything else separates.
    static void SVG_Parse(const std::string& text, std::vector<std::string>& tokens);
    // The command of a letter token; relative for the lower-case drawing letters.
    static TSVGCommand SVG_Command(const std::string& token, bool& relative);
    // Numbers one group of cmd takes; 0 for none and close.
    static int SVG_GroupSize(TSVGCommand cmd);
    // Builds one group when enough numbers are pending and empties the list.
    // False when too few are pending, or when the group is refused (a coordinate
    // that is not finite or beyond MAX_SVG_COORDINATE, or MAX_SVG_SEGMENTS reached);
    // a refused group stays pending.
    bool SVG_CheckNum(TSVGCommand cmd, bool relative, std::vector<double>& numbers);
    static bool IsAlphabet(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    static bool IsNumber(char c, bool first)
    {
        return (c >= '0' && c <= '9') || c == '.' || (first && c == '-');
    }

    // Smooth curves through points ---------------------------------------------

    // Closed curve, one segment per point; nothing for fewer than 3 points.
    void CreateShape(const std::vector<CVector2<double>>& points, double k);
    // Open curve, one segment per pair; nothing for fewer than 2 points.
    void CreateStroke(const std::vector<CVector2<double>>& points, double k);

    // Whole-path transforms (control values only; current and start points stay) ---

    void Move(double dx, double dy);
    void Mul(double sx, double sy);
    // About the origin, a in radians.
    void Rotate(double a);
    // Moves the mean of all control values to the origin.
    void MoveCenter();
    // Centres the flattened bounds on (cx, cy), scaled uniformly into w x h.
    void Fit(double cx, double cy, double w, double h);

    // Distance to the nearest sampled point and its segment and parameter; 0, 0 and 0
    // for an empty path. segment and t may be null.
    static double NearestPos(const CBezierPath* path, double x, double y, int* segment, double* t);

private:
    enum TLastKind { kOther, kCubic, kQuadratic };

    bool InRange(int i) const { return i >= 0 && size_t(i) < m_x.size(); }
    // Upper bound of the vertices PushVertex(i) adds to a polyline.
    size_t PushCount(int i, bool emptyPolyline) const;
    void SetKind(TLastKind kind, double ctrlX, double ctrlY);
    bool Mark(size_t i) const { return i < m_start.size() && m_start[i] == 1; }

    bool m_pending = true;
    double m_sx = 0.0, m_sy = 0.0; // sub-path start
    double m_cx = 0.0, m_cy = 0.0; // current point
    std::vector<CBezier> m_x;
    std::vector<CBezier> m_y;
    std::vector<int32_t> m_start;
    // What S and T reflect: the last segment's kind and its cubic second control
    // point or quadratic control point.
    TLastKind m_lastKind = kOther;
    double m_rx = 0.0, m_ry = 0.0;
};

} // namespace zelk
