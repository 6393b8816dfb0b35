// Uniform Catmull-Rom interpolation through point lists and the resampling of a
// polyline into a smooth one (strokes, lasso outlines, mesh and tone curves).
#pragma once

#include "zelk/core/geometry.h"

namespace zelk {

class CCatmullRom {
public:
    // Upper bound of the samples one segment may add, whatever its length or the
    // spacing asked for: a hostile coordinate cannot make the output unbounded.
    static constexpr int MAX_SEGMENT_SAMPLES = 1 << 16;

    // The curve between p1 (t = 0) and p2 (t = 1), tangents (p2 - p0) / 2 and (p3 - p1) / 2.
    static double Interp(double p0, double p1, double p2, double p3, double t);
    static CVector2<double> Interp(const CVector2<double>& p0, const CVector2<double>& p1,
                                   const CVector2<double>& p2, const CVector2<double>& p3,
                                   double t);

    // The point at t between points i and i + 1; the neighbours beyond the ends are
    // the end points repeated (Clamp) or extrapolated (Predict). Always true.
    static bool GetPosClamp(const CPoints& points, int i, double t, double* x, double* y);
    static bool GetPosPredict(const CPoints& points, int i, double t, double* x, double* y);

    // Samples for a segment of the given length: 1 below 2, 5 up to 15, length / 2
    // up to 30, length / 5 beyond (at most MAX_SEGMENT_SAMPLES).
    static int SubdivNum(double length);

    // Resamples the polyline: every segment adds its start and the curve points
    // after it, SubdivNum(length) of them, or length / spacing + 1 when spacing is
    // not 0; the last input point closes the list. Fewer than 2 points give an
    // empty out. in and out may be one list.
    static void CreateStroke(const CPoints& in, CPoints& out, double spacing);
    static void CreateStroke(const CPoints& in, CPoints& out) { CreateStroke(in, out, 0.0); }
};

} // namespace zelk
