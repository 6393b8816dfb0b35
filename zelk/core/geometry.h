// Lines, point-list queries, polygon predicates, gradient noise and the end-point
// rules of spline fitting, shared by the curve, path, shape, clipping and editing
// code. Coordinates are doubles in screen orientation (y points down); angles are
// radians. Everything here is pure apart from its output arguments.
#pragma once

#include "zelk/core/rect.h"
#include "zelk/core/vector3.h"

#include <cmath>
#include <vector>

namespace zelk {

using CPoints = std::vector<CVector2<double>>;

// Length of (dx, dy). The stroke walk asks for it at every sample, and the plain square
// root is several times faster than std::hypot; hypot's care against overflow and
// underflow is taken only where the squares would lose it.
inline double Distance(double dx, double dy)
{
    const double d = std::sqrt(dx * dx + dy * dy);
    return d > 1e-150 && d < 1e150 ? d : std::hypot(dx, dy);
}

// The line through P0 = (x0, y0) and P1 = (x1, y1). Constructors and setters only
// store the points. A line whose two points coincide counts as horizontal.
class CLine {
public:
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;

    CLine() = default;
    explicit CLine(const CLine* line) { Set(line); }
    CLine(const CVector2<double>* p0, const CVector2<double>* p1) { Set(p0, p1); }
    CLine(double ax, double ay, double bx, double by) { Set(ax, ay, bx, by); }

    void Set(const CLine* line) { *this = *line; }
    void Set(const CVector2<double>* p0, const CVector2<double>* p1)
    {
        Set(p0->x, p0->y, p1->x, p1->y);
    }
    void Set(double ax, double ay, double bx, double by)
    {
        x0 = ax; y0 = ay; x1 = bx; y1 = by;
    }

    // Where the line through p0 and p1 meets the vertical line at x, resp. the
    // horizontal line at y.
    static void CrossX(const CVector2<double>& p0, const CVector2<double>& p1, double x,
                       CVector2<double>& out);
    static void CrossY(const CVector2<double>& p0, const CVector2<double>& p1, double y,
                       CVector2<double>& out);

    // True when the foot of p on the line lies on the segment, end points included.
    bool Between(const CVector2<double>* p) const;
    // Crossing of the two infinite lines; false for two horizontal or two vertical
    // lines. Two sloped lines of equal slope still report a point.
    bool GetCrossPoint(const CLine* other, CVector2<double>* out) const;
    // The same, but false for any two lines of equal slope.
    bool GetCrossPointNew(const CLine* other, CVector2<double>* out) const;
    // Distance from p to the infinite line and the foot (fx, fy); the largest double
    // when the two points of the line coincide.
    double VirticalDistance(const CVector2<double>* p, double& fx, double& fy) const;
    // Moves both points by d along the normal (-uy, ux) of the unit direction P0 -> P1.
    void MoveParallel(double d);

private:
    bool CrossPoint(const CLine* other, CVector2<double>* out, bool sameSlopeCrosses) const;
};

// Index of the nearest point (the first on ties) and its distance; 0 and 0 for an
// empty list. index may be null.
double NearestVertex(const CPoints& points, double x, double y, int* index);

// The nearest foot of perpendicular on the polyline's segments P(i) -> P(i+1), plus
// P(n-1) -> P0 when closed. Only segments whose span contains the foot count;
// index is the segment's start. Index -1 and result 0 when none counts (fx, fy then
// untouched). Pointers may be null.
double NearestPos(const CPoints& points, bool closed, double x, double y, int* index, double* fx,
                  double* fy);

// Writes the edge p -> q into values[x] for every integer x it spans, as the edge's
// linearly interpolated y; with keepMax only where that is larger than the entry.
// Edges that do not run rightward inside [0, size) are skipped.
void MappingEdgeY(const CVector2<double>& p, const CVector2<double>& q, double* values, int size,
                  bool keepMax);
// Every edge of an open polyline.
void MappingEdgeY(const CPoints& points, double* values, int size, bool keepMax);

// The permutation of 0..255 of improved gradient noise, stored twice in a row.
extern const int PerlinsPermuration[512];

// Improved gradient noise, nominally in 0..1 and 0.5 at every lattice point. With
// repeat > 0 the noise repeats with that period. permutation must have the form of
// PerlinsPermuration (512 entries, values 0..255, second half repeating the first);
// null uses PerlinsPermuration. A coordinate that is not finite gives 0.5.
double Perlin(double x, double y, double z, int repeat = 0, const int* permutation = nullptr);
// Octaves of doubling frequency weighted by persistence^k, normalised by the sum of
// the weights; 0 for no octave.
double OctavePerlin(double x, double y, double z, int octaves, double persistence, int repeat = 0,
                    const int* permutation = nullptr);

// P(i) with the ends repeated beyond the list; (0, 0) for an empty list.
CVector2<double> ClampPoint(const CPoints& points, int i);
// P(i) inside the list; beyond an end a point a quarter of the last chord further
// on, turning once more by the last turn. (0, 0) for an empty list.
CVector2<double> PredictPoint(const CPoints& points, int i);

// Turn sign of a polygon in screen orientation: -1 when most turns are positive
// (clockwise on screen), 1 when most are negative, 0 when undecided or below 3 points.
int ClockWise(const CPoints& points);
// 1 convex, -1 turning both ways, 0 when every turn is zero or below 3 points.
int Convex(const CPoints& points);
// 1 when (x, y) is on the same side of every edge (points on an edge count as
// inside), -1 when not, 0 below 3 points. Exact for convex polygons.
int InsideOutside(const CPoints& points, double x, double y);

// The polygon with every edge pushed away from the centre, by dy for mostly
// horizontal edges and dx for mostly vertical ones. out[i] is the new position of
// vertex P(i+1). False at the first pair of neighbouring moved edges that do not
// cross; out then holds the points found so far. in and out may be one list.
bool ExtendPoints(const CPoints& in, CPoints& out, int dx, int dy);

} // namespace zelk
