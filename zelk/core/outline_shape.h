// Polygon outlines of shapes, in double coordinates for the polygon fills:
// rectangles, ellipses, regular polygons, stars, thick lines with several end
// shapes, thick polylines and frames. y points down; angles are radians. The
// normal of a unit direction u is u turned a quarter turn, (-uy, ux), computed as
// the rotation by pi/2 with the double cosine of pi/2 so that it agrees to the
// bit with CLine::MoveParallel.
#pragma once

#include "zelk/core/geometry.h"
#include "zelk/core/rect.h"

#include <vector>

namespace zelk {

class CShape {
public:
    // Corner counts asked of NAngle and Gear above this produce nothing: counts
    // may come from documents and must not allocate without bound.
    static constexpr int MAX_CORNERS = 1 << 16;

    // The outline of the last builder, an implicitly closed polygon.
    std::vector<CVector2<double>> m_vertex;
    // Null after construction; no builder reads or writes it.
    NRECT m_rect;

    // Every builder but NAngle and CloseVertex empties the vertices first. (cx, cy)
    // is a centre and a a rotation about it.

    // Corners from the top left, clockwise on screen.
    void Rect(double cx, double cy, double w, double h, double a);
    // Corners and edge midpoints from the top left, clockwise on screen.
    void Rect8(double cx, double cy, double w, double h, double a);
    // Straight edges joined by quarter arcs of radius min(w, h) / 2 x ratio,
    // 16 to 256 steps each, clockwise on screen from the top edge; unrotated.
    static void SetRoundRect(std::vector<CVector2<double>>& v, double cx, double cy, double w,
                             double h, double ratio);
    void RoundRect(double cx, double cy, double w, double h, double a, double ratio);
    // 32 to 512 vertices, about one per 8 units of the larger circumference.
    void Ellipse(double cx, double cy, double w, double h, double a);
    void Ellipse(double cx, double cy, double r);
    // Appends the n corners of a regular polygon, the first straight above the
    // centre before rotation; nothing for n < 3.
    void NAngle(double cx, double cy, int n, double r, double a);
    // 2n corners of a star, outer radius r, inner r x ratio, first point on top.
    void Gear(double cx, double cy, double r, double ratio, int n);

    // Tapered band along (x0, y0) -> (x1, y1), half-widths r0 and r1 at the ends.
    void NLine(double x0, double y0, double r0, double x1, double y1, double r1);
    // The same band lengthened by r0 and r1 (square ends).
    void NLineCap(double x0, double y0, double r0, double x1, double y1, double r1);
    // Base of half-width r across the start, apex at the end.
    void NLineTri(double x0, double y0, double x1, double y1, double r);
    // Diamond widest (half-width r) at the fraction t of the way.
    void NLineDia(double x0, double y0, double x1, double y1, double r, double t);
    // Bar of half-width r of length len (a fraction) centred at the fraction c,
    // kept inside the segment, with pointed ends at both end points.
    void NLineHexa(double x0, double y0, double x1, double y1, double r, double c, double len);
    // Outline of the polyline drawn width wide: out along one side, back along the
    // other, mitred joins, flat ends; nothing for fewer than 2 points.
    void NLine(const std::vector<CVector2<double>>& points, double width);
    // Band width wide centred on a closed polyline whose last point repeats the
    // first; every point is a join. Nothing for fewer than 4 entries.
    void NFrame(const std::vector<CVector2<double>>& points, double width);

    // Repeats the first vertex at the end; nothing when empty.
    void CloseVertex();
};

// The outer and inner outline of a frame around a polygon.
class CShape2 {
public:
    std::vector<std::vector<CVector2<double>>> m_polylines;

    // Two outlines around the closed polygon: offset +width/2 and -width/2, or
    // with oneSide a band width wide lying inside the polygon whichever way its
    // points run, the second outline retracing the polygon.
    void Frame(const std::vector<CVector2<double>>& points, double width, bool oneSide);
};

} // namespace zelk
