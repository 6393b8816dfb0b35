#include "_vazav/document/engine_overlay.h"

namespace zelk {

COverlayImage::COverlayImage()
{
    m_mipmap.Bind(&m_image);
    m_mipmap.ResizeLevels();
}

bool COverlayImage::Copy(const COverlayImage* other)
{
    if (!other || other == this) return other != nullptr;
    bool ok = m_image.Copy(other->m_image);
    // The source's levels are those of the same pixels.
    ok = m_mipmap.Copy(other->m_mipmap) && ok;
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
