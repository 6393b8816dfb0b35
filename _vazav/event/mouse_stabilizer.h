// The two-sample history from which dense stylus samples are smoothed: the last
// pushed sample and the one before it (position and pressure only).
#pragma once

#include "_vazav/brush/stroke_point.h"

#include <cmath>

namespace zelk {

class CMouseStabilizer {
public:
    void Init(double x, double y, double pressure)
    {
        m_last = CStrokePoint(x, y, pressure);
        m_prev = m_last;
    }
    void Push(double x, double y, double pressure)
    {
        m_prev = m_last;
        m_last = CStrokePoint(x, y, pressure);
    }
    // 0 when the squared distance is not positive.
    double LastDistance(double x, double y) const
    {
        const double dx = x - m_last.x, dy = y - m_last.y, d2 = dx * dx + dy * dy;
        return d2 > 0 ? std::sqrt(d2) : 0.0;
    }
    void ApplyAve2(double& x, double& y, double& pressure) const
    {
        x = (x + m_last.x) / 2;
        y = (y + m_last.y) / 2;
        pressure = (pressure + m_last.pressure) / 2;
    }
    void ApplyAve3(double& x, double& y, double& pressure) const
    {
        x = (x + m_last.x + m_prev.x) / 3;
        y = (y + m_last.y + m_prev.y) / 3;
        pressure = (pressure + m_last.pressure + m_prev.pressure) / 3;
    }
    const CStrokePoint& Last() const { return m_last; }
    const CStrokePoint& Prev() const { return m_prev; }

private:
    CStrokePoint m_last;
    CStrokePoint m_prev;
};

} // namespace zelk
