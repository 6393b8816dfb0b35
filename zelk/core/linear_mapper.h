// The piecewise-linear map between a slider's position and the value it stands for
// (non-linear slider scales). Point k is (position k in 0..1, value k); both are
// expected to increase with k, and the lookups search them as sorted.
#pragma once

#include <vector>

namespace zelk {

class CLinearMapper {
public:
    void Clear();
    void Add(double position, double value);

    // The value at position x of a slider whose range is 0..n. Without points x
    // itself; a slider without range (n <= 0) stands at its start.
    double GetValue(double x, int n) const;
    // The inverse: the slider position (0..n) at which the map reaches value.
    // Without points the value itself.
    double GetPos(double value, int n) const;

    int Count() const { return int(m_positions.size()); }

private:
    std::vector<double> m_positions;
    std::vector<double> m_values;
};

} // namespace zelk
