// A stroke together with the brush settings it is drawn with.
#pragma once

#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/stroke.h"

namespace zelk {

class CBrushStroke : public CStroke {
public:
    // The settings the stroke is drawn with; null until set. Not owned.
    CBrushInfo* Info() { return m_info; }
    const CBrushInfo* Info() const { return m_info; }
    void SetInfo(CBrushInfo* info) { m_info = info; }

private:
    CBrushInfo* m_info = nullptr;
};

} // namespace zelk
