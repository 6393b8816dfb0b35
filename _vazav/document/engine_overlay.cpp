#include "_vazav/document/engine_overlay.h"

namespace zelk {

COverlayImage::COverlayImage()
{
    m_mipmap.SetSource(&m_image);
    m_mipmap.Resize();
}

bool COverlayImage::Copy(const COverlayImage* other)
{
    if (!other || other == this) return other != nullptr;
    bool ok = m_image.Copy(other->m_image);
    m_mipmap.SetSource(&m_image);
    ok = m_mipmap.Resize() && ok;
    m_mipmap.Update();
    m_ofsX = other->m_ofsX;
    m_ofsY = other->m_ofsY;
    return ok;
}

COverlayImage* CVazavEngineOverlay::AddOverlay()
{
    if (m_count >= OVERLAY_MAX) return nullptr;
    m_items[m_count] = std::make_unique<COverlayImage>();
    return m_items[m_count++].get();
}

COverlayImage* CVazavEngineOverlay::Overlay(int i) const
{
    return i >= 0 && i < m_count ? m_items[i].get() : nullptr;
}

void CVazavEngineOverlay::ClearOverlay()
{
    for (int i = 0; i < m_count; ++i) m_items[i].reset();
    m_count = 0;
}

} // namespace zelk
