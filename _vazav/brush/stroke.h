// The points of one brush stroke. Incoming samples are smoothed by a moving average
// over the last raw samples, and the brush engine reads positions between points
// through the interpolators, so dabs can be placed at any spacing along the stroke.
// The same record holds the strokes kept by pen-layer stroke objects.
#pragma once

#include "_vazav/brush/stroke_point.h"
#include "zelk/core/catmull_rom.h"
#include "zelk/core/rect.h"

#include <vector>

namespace zelk {

class CStrokePP;

class CStroke {
public:
    // Largest smoothing window honoured; the window comes from brush files and
    // settings, so a hostile value must not grow the history without bound.
    static constexpr int MAX_WINDOW = 256;

    // Smooths the point into the stroke and appends it; out receives the point as
    // stored. Always true.
    bool Add(CStrokePoint p, CStrokePoint& out);
    bool Add(const CStrokePoint& p);

    // Empties points and history; window, curve flag and the switches stay.
    void Clear();
    // Points, curve flag and window of the other stroke; history and switches stay.
    void Copy(const CStroke* other);

    int Num() const { return int(m_points.size()); }
    std::vector<CStrokePoint>& Data() { return m_points; }
    const std::vector<CStrokePoint>& Data() const { return m_points; }
    // No bounds check.
    CStrokePoint* Data(int i) { return m_points.data() + i; }
    const CStrokePoint* Data(int i) const { return m_points.data() + i; }

    double Length() const;
    double AvePressure() const;
    double MaxPressure() const;

    // The point at i clamped into the stroke; an all-zero point (or null) when empty.
    // Inline: the dab walk reads several points for every sample it takes.
    CStrokePoint GetClampPos(int i) const
    {
        const CStrokePoint* p = GetClampPosP(i);
        return p ? *p : CStrokePoint();
    }
    const CStrokePoint* GetClampPosP(int i) const
    {
        if (m_points.empty()) return nullptr;
        const int last = int(m_points.size()) - 1;
        return &m_points[size_t(i < 0 ? 0 : (i > last ? last : i))];
    }
    CStrokePoint* GetClampPosP(int i)
    {
        return const_cast<CStrokePoint*>(static_cast<const CStroke*>(this)->GetClampPosP(i));
    }
    CStrokePoint LastPoint() const;
    // Lowest index of the points nearest to p; -1 when empty.
    int NearestIndex(const CVector2<double>& p) const;

    void SetSmoothCoord(bool on) { m_smoothCoord = on; }
    void SetSmoothPressure(bool on) { m_smoothPressure = on; }

    // The stroke between points i and i + 1 (indices clamped into the stroke) at t in
    // 0..1. Fourth pen value and azimuth of out are left as the caller set them.
    // dist, when not null, receives the distance between the two points. False only
    // for an empty stroke.
    bool GetInterpolateLinear(int i, double t, CStrokePoint* out, double* dist) const;
    bool GetInterpolateBezier(int i, double t, CStrokePoint* out, double* dist) const;
    bool GetInterpolateCatmullRom(int i, double t, CStrokePoint* out, double* dist) const;
    // Catmull-Rom when the curve flag is set, linear otherwise.
    bool GetInterpolate(int i, double t, CStrokePoint* out, double* dist) const;
    // The distance GetInterpolate gives for segment i, the same for every t: a walk
    // along one segment reads it once.
    double SegmentLength(int i) const;

    // Rewrites the pressures of the finished stroke by the settings (multipliers,
    // fades, ink pool). Positions and the other pen values stay.
    void ApplyPostProcess(const CStrokePP* pp);

private:
    // Raw samples of the smoothing window.
    std::vector<CStrokePoint> m_history;

public:
    // Smoothing window; 0 switches smoothing off. Set by the owner before a stroke.
    int m_window = 0;

private:
    std::vector<CStrokePoint> m_points;

public:
    // Catmull-Rom between points when set, straight lines otherwise.
    bool m_curve = true;

private:
    bool m_smoothCoord = true;
    bool m_smoothPressure = true;

    // Distances from the first point to each point, first entry 0.
    std::vector<double> Distances() const;
    // GetInterpolateCatmullRom (curve) or GetInterpolateLinear.
    bool Interpolate(int i, double t, bool curve, CStrokePoint* out, double* dist) const;
};

// Segment i of a stroke (indices clamped into it) with the interpolation's set-up
// done once, for a walk that reads many points of one segment: At(t, out) sets x, y,
// pressure, speed and altitude as GetInterpolateLinear or GetInterpolateCatmullRom
// (curve) set them, bit for bit, since both are built on it; the tick and the other
// fields are left alone. The stroke must not be empty and must not change while the
// segment is read.
class CStrokeSegment {
public:
    CStrokeSegment(const CStroke& stroke, int i, bool curve);

    const CStrokePoint& Start() const { return *m_a; }
    const CStrokePoint& End() const { return *m_b; }
    void At(double t, CStrokePoint* out) const
    {
        out->speed = m_a->speed + m_speed * t;
        out->altitude = m_a->altitude + m_altitude * t;
        if (!m_curve) {
            out->x = m_a->x + m_dx * t;
            out->y = m_a->y + m_dy * t;
            out->pressure = m_a->pressure + m_dp * t;
        } else if (m_fixed) {
            // Past either end the point is interpolated with itself; the curve through
            // the neighbour would carry it off the stroke.
            out->x = m_a->x;
            out->y = m_a->y;
            out->pressure = m_a->pressure;
        } else {
            out->x = m_x.At(t);
            out->y = m_y.At(t);
            // Not clamped: the curve may overshoot near sharp pressure changes.
            out->pressure = m_p.At(t);
        }
    }

private:
    const CStrokePoint* m_a;
    const CStrokePoint* m_b;
    bool m_curve;
    bool m_fixed;
    double m_speed;
    double m_altitude;
    double m_dx = 0.0;
    double m_dy = 0.0;
    double m_dp = 0.0;
    CCatmullRom::CSegment m_x;
    CCatmullRom::CSegment m_y;
    CCatmullRom::CSegment m_p;
};

} // namespace zelk
