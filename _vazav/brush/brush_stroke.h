// A stroke together with the brush settings it is drawn with. Here is the pairing
// the brush and colour control needs; the stroke's points, smoothing and
// interpolation belong to the stroke model's own code.
#pragma once

#include "_vazav/brush/brush_info.h"

namespace zelk {

class CBrushStroke {
public:
    // The settings the stroke is drawn with; null until set. Not owned.
    CBrushInfo* Info() { return m_info; }
    const CBrushInfo* Info() const { return m_info; }
    void SetInfo(CBrushInfo* info) { m_info = info; }

private:
    CBrushInfo* m_info = nullptr;
};

} // namespace zelk
