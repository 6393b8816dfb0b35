// The editable tone curve (tone-curve filter, pressure curves, the curve editor):
// control points in the unit square, the smooth sample polyline through them and
// its lookup tables.
//
// Table contract: GetCurve8 fills 256 doubles in 0..255, GetCurve16 65536 doubles
// in 0..65535. The flat parts before the first and after the last control point
// are truncated to integers; the curve part keeps its fractions.
#pragma once

#include "zelk/core/geometry.h"

#include <memory>
#include <vector>

namespace zelk {

class CInputOutputCurve {
public:
    CInputOutputCurve();

    // Back to the identity (0, 0), (1, 1).
    void Clear();
    // Takes the points, each coordinate clamped into 0..1; fewer than 2 points give
    // the identity.
    void Clear(const CPoints& points);
    // After the caller changed points through Points(): identity test and rebuild.
    void Edit();
    // Clamps every coordinate into 0..1 without rebuilding.
    void ForcePoints();
    // y = 1 - y for every point.
    void Invert();

    // Point editing. An index outside the list (0..count-1, for Add 0..count)
    // changes nothing and gives false.
    bool Set(double x, double y, int i);
    bool Add(double x, double y, int i);
    bool CanRemove(int i) const;
    bool Remove(int i);

    // Distance to the nearest control point (the first on ties) and its index.
    double VertexDistance(double x, double y, int* i) const;
    // Distance to the nearest sample segment whose span holds the foot of the
    // perpendicular and that segment's index; -1 and 0 when there is none.
    double LineDistance(double x, double y, int* i) const;

    // Rebuilds the samples from the points.
    void UpdateP2();
    void GetCurve8(std::vector<double>& table) const;
    void GetCurve16(std::vector<double>& table) const;

    bool IsIdentity() const { return m_identity; }
    const CPoints& Samples() const { return *m_samples; }
    const CPoints& Points() const { return m_points; }
    CPoints& Points() { return m_points; }

private:
    void Changed();
    void GetCurve(std::vector<double>& table, int full) const;

    bool m_identity = true;
    // Shared between copies and, for the two straight lines every brush starts with,
    // between all curves: a brush list copies thousands of curves that never change.
    std::shared_ptr<const CPoints> m_samples;
    CPoints m_points;
};

} // namespace zelk
