// Overlay images of a document: up to eight 32-bit images that belong to no layer
// and are laid over the composite in index order at their canvas offsets.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/mipmap.h"

#include <memory>

namespace zelk {

class CVazavEngine;

class COverlayImage {
public:
    COverlayImage();
    COverlayImage(const COverlayImage&) = delete;
    COverlayImage& operator=(const COverlayImage&) = delete;

    CImageTile<CImage32>& Img() { return m_image; }
    const CImageTile<CImage32>& Img() const { return m_image; }
    CMipmapTile32& Mipmap() { return m_mipmap; }
    const CMipmapTile32& Mipmap() const { return m_mipmap; }
    int OfsX() const { return m_ofsX; }
    int OfsY() const { return m_ofsY; }
    void SetOfs(int x, int y)
    {
        m_ofsX = x;
        m_ofsY = y;
    }
    // Pixels and offsets of other, the pyramid rebuilt over them. False when memory
    // ran out.
    bool Copy(const COverlayImage* other);

private:
    CImageTile<CImage32> m_image;
    CMipmapTile32 m_mipmap;
    int m_ofsX = 0;
    int m_ofsY = 0;
};

class CVazavEngineOverlay {
public:
    static constexpr int OVERLAY_MAX = 8;

    explicit CVazavEngineOverlay(CVazavEngine* engine) : m_engine(engine) {}
    CVazavEngineOverlay(const CVazavEngineOverlay&) = delete;
    CVazavEngineOverlay& operator=(const CVazavEngineOverlay&) = delete;

    CVazavEngine* Engine() const { return m_engine; }
    // A new empty overlay on top; null when eight exist.
    COverlayImage* AddOverlay();
    // Slot i; null outside 0 .. OverlayNum() - 1.
    COverlayImage* Overlay(int i) const;
    int OverlayNum() const { return m_count; }
    void ClearOverlay();

private:
    CVazavEngine* m_engine;
    std::unique_ptr<COverlayImage> m_items[OVERLAY_MAX];
    int m_count = 0;
};

} // namespace zelk
