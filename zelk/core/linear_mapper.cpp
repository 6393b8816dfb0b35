#include "zelk/core/linear_mapper.h"

#include <cstddef>

namespace zelk {

namespace {

// The piecewise-linear function through (from[k], to[k]) at p: the ends beyond the
// first and last point, else the segment of the last k with from[k - 1] <= p. Its
// width from[k] - from[k - 1] is never 0, as p lies inside it.
double Lookup(const std::vector<double>& from, const std::vector<double>& to, double p)
{
    const size_t n = from.size();
    if (p >= from[n - 1]) return to[n - 1];
    if (p < from[0]) return to[0];
    for (size_t k = n - 1; k > 0; --k) {
        if (from[k - 1] <= p)
            return to[k - 1] + (p - from[k - 1]) * (to[k] - to[k - 1]) / (from[k] - from[k - 1]);
    }
    // Only reached for a p that is not a number.
    return to[0];
}

} // namespace

void CLinearMapper::Clear()
{
    m_positions.clear();
    m_values.clear();
}

void CLinearMapper::Add(double position, double value)
{
    m_positions.push_back(position);
    m_values.push_back(value);
}

double CLinearMapper::GetValue(double x, int n) const
{
    if (m_positions.empty()) return x;
    const double p = n > 0 ? x / n : 0.0;
    return Lookup(m_positions, m_values, p);
}

double CLinearMapper::GetPos(double value, int n) const
{
    if (m_values.empty()) return value;
    return Lookup(m_values, m_positions, value) * n;
}

} // namespace zelk
