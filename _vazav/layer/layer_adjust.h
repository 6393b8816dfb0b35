// The record of an adjustment layer: it holds one word and does nothing.
#pragma once

#include <cstdint>

namespace zelk {

class CVazavLayerAdjust {
public:
    CVazavLayerAdjust() = default;
    uint64_t Value() const { return m_value; }

private:
    uint64_t m_value = 0;
};

} // namespace zelk
