#include "_vazav/layer/layer_mask.h"

#include "_vazav/layer/layer_prop.h"

namespace zelk {

CVazavLayerMask::CVazavLayerMask()
{
    m_mipmap.Bind(&m_image);
    m_mipmap.ResizeLevels();
}

void CVazavLayerMask::SetOffset(int x, int y)
{
    m_ofsX = ClampLayerOffset(x);
    m_ofsY = ClampLayerOffset(y);
}

bool CVazavLayerMask::OfsAligned() const
{
    return LayerOffsetAligned(m_ofsX) && LayerOffsetAligned(m_ofsY);
}

bool CVazavLayerMask::Resize(int w, int h)
{
    const bool ok = m_image.Resize(w, h);
    m_mipmap.Bind(&m_image);
    return m_mipmap.ResizeLevels() && ok;
}

bool CVazavLayerMask::Copy(const CVazavLayerMask* src)
{
    if (!src || src == this) return src != nullptr;
    bool ok = m_image.Copy(src->m_image);
    ok = m_mipmap.ResizeLevels() && ok;
    m_mipmap.Update();
    m_mipmap.Optimize();
    m_thumb.Copy(src->m_thumb);
    m_enabled = src->m_enabled;
    m_ofsX = src->m_ofsX;
    m_ofsY = src->m_ofsY;
    return ok;
}

void CVazavLayerMask::Clear()
{
    m_image.Clear();
    m_mipmap.Clear();
}

} // namespace zelk
