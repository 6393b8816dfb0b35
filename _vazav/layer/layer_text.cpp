#include "_vazav/layer/layer_text.h"

#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_host.h"
#include "_vazav/layer/layer_prop.h"

#include <algorithm>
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
    if (&other == this) return;
    m_balloon.Copy(other.m_balloon);
    m_ofsX = other.m_ofsX;
    m_ofsY = other.m_ofsY;
}

bool CVazavLayer::UpdateText(bool canvasOnly, TProgressCallback progress)
{
    if (!IsText()) return false;
    const int dpi = m_core ? m_core->Dpi() : CVazavLayerHost::DEFAULT_DPI;
    int cw = 0, ch = 0;
    CanvasSize(cw, ch);
    // The canvas in the text image's coordinates.
    const NRECT canvas(-m_text.OfsX(), -m_text.OfsY(), cw, ch);
    CImage32 rendered;
    if (!m_text.TB().UpdateImage(&rendered, dpi, canvasOnly ? &canvas : nullptr, progress)) return false;
    if (!m_img32.Copy(&rendered)) return false;
    m_mipmap32.Bind(&m_img32);
    m_mipmap32.ResizeLevels();
    m_mipmap32.Update();
    m_mipmap32.Optimize();
    // An effect shows its result instead of the image: it must follow the new text.
    UpdateEffect(nullptr);
    UpdateBoundRect();
    UpdateThumb();
    Edit();
    return true;
}

} // namespace zelk
