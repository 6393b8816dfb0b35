// The texture strip a roller dab lays along the stroke, for one unified stroke and
// one symmetric copy: the last dab centres and the running position along the
// texture. The stroke engine resets every roller at stroke start.
#pragma once

#include "zelk/core/rect.h"

#include <vector>

namespace zelk {

class CVazavBrushRoller {
public:
    void Init()
    {
        m_pos.clear();
        m_texturePos = 0.0;
    }

    // The last (at most three) dab centres, oldest first.
    std::vector<CVector2<double>> m_pos;
    double m_texturePos = 0.0;
};

} // namespace zelk
