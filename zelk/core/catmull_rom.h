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

    // One coordinate of the curve between p1 and p2 with its coefficients worked out
    // once, for callers that read many points of one segment. At(t) is Interp's
    // value bit for bit: Interp is this, and no term is regrouped.
    class CSegment {
    public:
        CSegment() = default;
        CSegment(double p0, double p1, double p2, double p3) : m_p1(p1), m_m1((p2 - p0) / 2)
        {
            const double m2 = (p3 - p1) / 2;
            m_b = 3 * p2 - 3 * p1 - 2 * m_m1 - m2;
            m_c = 2 * p1 - 2 * p2 + m_m1 + m2;
        }
        double At(double t) const
        {
            const double t2 = t * t;
            return m_p1 + m_m1 * t + m_b * t2 + m_c * t2 * t;
        }

    private:
        double m_p1 = 0.0;
        double m_m1 = 0.0;
        double m_b = 0.0;
        double m_c = 0.0;
    };

    // The curve between p1 (t = 0) and p2 (t = 1), tangents (p2 - p0) / 2 and (p3 - p1) / 2.
    static double Interp(double p0, double p1, double p2, double p3, double t)
    {
        return CSegment(p0, p1, p2, p3).At(t);
    }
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
