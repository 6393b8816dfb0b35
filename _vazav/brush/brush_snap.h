// The state that makes a stroke follow a circle or curve guide: the guide's path,
// built at stroke start, and the path point the stroke has reached.
#pragma once

#include "zelk/core/rect.h"

#include <vector>

namespace zelk {

class CVazavBrushSnap {
public:
    void Clear()
    {
        m_path.clear();
        m_index = -1;
    }

    std::vector<CVector2<double>> m_path;
    // -1 while the stroke is not on the path yet.
    int m_index = -1;
};

} // namespace zelk
