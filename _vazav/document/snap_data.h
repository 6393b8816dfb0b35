// One saved snap guide of a document's guide list: a plain record, copied by value.
// A new entry is all zero. Capturing the current guide into it, applying it and
// moving or scaling it belong to the guide settings.
#pragma once

#include "zelk/core/rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelk {

struct CSnapData {
    // 0 parallel, 1 radial, 2 circle, 3 curve, 4 four-point.
    int m_kind = 0;
    double m_angle = 0.0;
    int m_originX = 0;
    int m_originY = 0;
    std::vector<CVector2<double>> m_points;
    bool m_closed = false;
    CVector2<double> m_four[4];
    uint64_t m_vanishing = 0;
    std::wstring m_name;
};

} // namespace zelk
