#include "_vazav/brush/brush_info.h"

namespace zelk {

void CBrushInfo::SetStatus(double size, bool pressureToSize, bool pressureToOpacity, double minRatio)
{
    m_size = size;
    m_savedSize = size;
    m_pressureToSize = pressureToSize;
    m_pressureToOpacity = pressureToOpacity;
    m_sizeMin = minRatio;
}

} // namespace zelk
