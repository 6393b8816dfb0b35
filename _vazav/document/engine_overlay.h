// Overlay images of a document: up to eight 32-bit images (0xAARRGGBB, straight
// alpha) that belong to no layer. The compositor lays them over the composite of the
// layers, index 0 first so that a higher index lies on top, each at its canvas
// offset with its own alpha, before colour management; the canvas view draws them
// from their pyramids.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/mipmap.h"

#include <memory>

namespace zelk {

class CVazavEngine;

class COverlayImage {
public:
    // An empty 0 x 0 image with its pyramid bound to it, offsets 0.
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
    // The pixels of a plain image, the pyramid sized and rebuilt over them; the
    // offsets stay. False for a null source, for a size the tiled image refuses and
    // when memory runs out.
    bool Set(const CImage32* src);
    // Pixels and offsets of other, the pyramid sized and rebuilt over them. False
    // when memory ran out.
    bool Copy(const COverlayImage* other);

    // This image over out32 and/or out64 (either may be null) with NormalDA at full
    // opacity, no masks, through line-cache slot slot (-1 meaning 0). Output pixel
    // (ox, oy) shows canvas pixel (ox - xoff, oy - yoff).
    void BltOver(CImage32* out32, CImage64* out64, int xoff, int yoff, int slot);

private:
    // Resizing the image empties the pyramid's levels; both follow the image.
    bool RebuildMipmap();

    // Declared before the pyramid, so that destruction frees the levels first.
    CImageTile<CImage32> m_image;
    CMipmapTile32 m_mipmap;
    int m_ofsX = 0;
    int m_ofsY = 0;
};

class CVazavEngineOverlay {
public:
    static constexpr int OVERLAY_MAX = 8;

    explicit CVazavEngineOverlay(CVazavEngine* engine) : m_engine(engine) {}
    ~CVazavEngineOverlay() { ClearOverlay(); }
    CVazavEngineOverlay(const CVazavEngineOverlay&) = delete;
    CVazavEngineOverlay& operator=(const CVazavEngineOverlay&) = delete;

    CVazavEngine* Engine() const { return m_engine; }
    // A new empty overlay on top; null when eight exist. The pointer stays valid
    // until the next ClearOverlay.
    COverlayImage* AddOverlay();
    // A new overlay on top holding src's pixels; null, and nothing added, when eight
    // exist or src cannot be taken (see COverlayImage::Set).
    COverlayImage* AddOverlay(const CImage32* src);
    // Slot i; null outside 0 .. OverlayNum() - 1.
    COverlayImage* Overlay(int i) const;
    int OverlayNum() const { return m_count; }
    // Destroys every overlay.
    void ClearOverlay();

    // The compositor's last step before colour management: every overlay, index 0
    // first, over the rendered piece of the canvas (see COverlayImage::BltOver).
    // Parallel renderings of one document call it at once with different slots.
    void BltOverlay(CImage32* out32, CImage64* out64, int xoff, int yoff, int slot);

private:
    CVazavEngine* m_engine;
    std::unique_ptr<COverlayImage> m_items[OVERLAY_MAX];
    int m_count = 0;
};

} // namespace zelk
