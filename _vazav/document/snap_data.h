// One saved snap guide of a document's guide list: a plain record, copied by value.
// A new entry is all zero.
#pragma once

#include "zelk/core/rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelk {

class CVazavAlign;

struct CSnapData {
    enum TKind : int { KindPara = 0, KindRadial = 1, KindCircle = 2, KindCurve = 3, KindFour = 4 };

    // Stores the current guide; a guide that cannot be saved (none, XY, 3D, grid)
    // leaves the entry as it was.
    void Get(const CVazavAlign* align);
    // Makes this guide the current one; an unknown kind changes only the ellipse drag.
    void Set(CVazavAlign* align) const;
    void Move(double dx, double dy);
    void Mul(double sx, double sy);

    int m_kind = KindPara;
    double m_angle = 0.0;
    int m_originX = 0;
    int m_originY = 0;
    std::vector<CVector2<double>> m_points;
    bool m_closed = false;
    CVector2<double> m_four[4];
    // The guide's two vanishing words, the first in the low half.
    uint64_t m_vanishing = 0;
    std::wstring m_name;
};

} // namespace zelk
