/*
 * Resets a layer's property record or forces its values into range; each field is checked alone,
 * so the order of the checks does not matter.
 */
#include "_vazav/layer/layer_prop.h"

#include <algorithm>

namespace zelk {

void CVazavLayerProp::Init()
{
    std::wstring name;
    // Set aside by swap, without copying the text, because the whole-record assignment below
    // empties m_name.
    name.swap(m_name);
    *this = CVazavLayerProp();
    m_name.swap(name);
}

void CVazavLayerProp::Clamp()
{
    if (m_id < 0 || m_id > LAYER_ID_MAX) m_id = 0;
    if (m_parentId < LAYER_PARENT_NONE || m_parentId > LAYER_ID_MAX) m_parentId = LAYER_PARENT_NONE;
    if (!ValidLayerType(m_type)) m_type = Layer32Bpp;
    // Offsets saturate at the nearer limit, so 20000000 becomes 16777216, while a bad id or kind
    // above falls back to a fixed value.
    m_ofsX = ClampLayerOffset(m_ofsX);
    m_ofsY = ClampLayerOffset(m_ofsY);
    m_frameNum = std::clamp(m_frameNum, 1, LAYER_FRAME_NUM_MAX);
    if (!ValidHalftoneType(m_halftoneType)) m_halftoneType = HalftoneNone;
    m_halftoneLine = std::max(m_halftoneLine, LAYER_HALFTONE_LINE_MIN);
    if (m_op != OpLayer && m_op != OpMask) m_op = OpLayer;
    if (m_aa < LayerAAEach || m_aa > LayerAAOff) m_aa = LayerAAEach;
}

} // namespace zelk
