#include "_vazav/document/engine_overlay.h"

#include "zelk/blend/blt_rect.h"

#include <cstdint>

namespace zelk {

namespace {

// src placed at (x, y) of out in 64 bits; false when it misses out, so that the
// position given to the blit always fits an int.
template <class Out>
bool Placed(const Out& out, const CImageTile<CImage32>& src, int64_t x, int64_t y)
{
    return x < out.Width() && y < out.Height() && x + src.Width() > 0 && y + src.Height() > 0;
}

template <class Out>
void BltOnto(Out* out, CImageTile<CImage32>& src, int64_t x, int64_t y, int slot)
{
    if (!out || !Placed(*out, src, x, y)) return;
    CBltInfo<typename Out::PixelType> info;
    info.cacheIndex = slot;
    info.type = TBltType::NormalDA;
    BltRect(&info, *out, int(x), int(y), src, 0, 0, src.Width(), src.Height());
}

} // namespace

// ================================================================ one overlay

COverlayImage::COverlayImage()
{
    RebuildMipmap();
}

bool COverlayImage::RebuildMipmap()
{
    m_mipmap.SetSource(&m_image);
    if (!m_mipmap.Resize()) return false;
    return m_mipmap.Update();
}

bool COverlayImage::Set(const CImage32* src)
{
    if (!src) return false;
    const bool ok = m_image.Copy(src);
    // Rebuilt either way: a refused copy may have emptied the image.
    return RebuildMipmap() && ok;
}

bool COverlayImage::Copy(const COverlayImage* other)
{
    if (!other) return false;
    if (other == this) return true;
    const bool ok = m_image.Copy(other->m_image);
    m_ofsX = other->m_ofsX;
    m_ofsY = other->m_ofsY;
    return RebuildMipmap() && ok;
}

void COverlayImage::BltOver(CImage32* out32, CImage64* out64, int xoff, int yoff, int slot)
{
    const int64_t x = int64_t(m_ofsX) + xoff;
    const int64_t y = int64_t(m_ofsY) + yoff;
    BltOnto(out32, m_image, x, y, slot);
    BltOnto(out64, m_image, x, y, slot);
}

// ================================================================ the list

COverlayImage* CVazavEngineOverlay::AddOverlay()
{
    if (m_count >= OVERLAY_MAX) return nullptr;
    m_items[m_count] = std::make_unique<COverlayImage>();
    return m_items[m_count++].get();
}

COverlayImage* CVazavEngineOverlay::AddOverlay(const CImage32* src)
{
    if (!src || m_count >= OVERLAY_MAX) return nullptr;
    COverlayImage* overlay = AddOverlay();
    if (!overlay) return nullptr;
    if (!overlay->Set(src)) {
        // An overlay that lost its pixels would be reported as added.
        m_items[--m_count].reset();
        return nullptr;
    }
    return overlay;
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

void CVazavEngineOverlay::BltOverlay(CImage32* out32, CImage64* out64, int xoff, int yoff,
                                     int slot)
{
    for (int i = 0; i < m_count; ++i) m_items[i]->BltOver(out32, out64, xoff, yoff, slot);
}

} // namespace zelk
