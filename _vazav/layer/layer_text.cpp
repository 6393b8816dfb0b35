#include "_vazav/layer/layer_text.h"

#include "_vazav/layer/layer_prop.h"

#include <cstdint>

namespace zelk {

void CVazavLayerText::SetOffset(int x, int y)
{
    m_ofsX = ClampLayerOffset(x);
    m_ofsY = ClampLayerOffset(y);
}

void CVazavLayerText::MoveOffset(int dx, int dy)
{
    // In 64 bits: a document may give any distance.
    m_ofsX = ClampLayerOffset(int(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, int64_t(m_ofsX) + dx))));
    m_ofsY = ClampLayerOffset(int(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, int64_t(m_ofsY) + dy))));
}

void CVazavLayerText::Copy(const CVazavLayerText& other)
{
    // The balloon comes with the text layer's code.
    m_ofsX = other.m_ofsX;
    m_ofsY = other.m_ofsY;
}

} // namespace zelk
