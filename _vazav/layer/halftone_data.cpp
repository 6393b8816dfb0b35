#include "_vazav/layer/halftone_data.h"

namespace zelk {

void CHalftoneData::Clear()
{
    m_type = HalftoneNone;
    m_cellWidth = 0;
    m_cellHeight = 0;
}

void CHalftoneData::Create(THalftoneType kind, double lines, int dpi)
{
    Clear();
    // The cell images come with the screen-tone service; until then the record only
    // remembers which screen was asked for.
    (void)lines;
    (void)dpi;
    if (ValidHalftoneType(kind)) m_type = kind;
}

} // namespace zelk
