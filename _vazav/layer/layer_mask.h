// A layer's mask: a 16-bit tiled image with its own offset, pyramid and thumbnail.
// A value is the amount hidden: 0 leaves the layer's pixel as it is, 65535 hides it.
// The image sits at the mask's own offset in the canvas; the layer's operand says
// whether edits reach the layer's pixels or this image. Applying the mask to the
// pixels is the layer's (CVazavLayer::ApplyMask).
#pragma once

#include "_vazav/layer/layer_mipmap.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/rect.h"

#include <cstdint>

namespace zelk {

class CVazavLayerHost;

class CVazavLayerMask {
public:
    // The thumbnail fits a square of this side with the mask's aspect: the default
    // layer-thumbnail box side of the settings.
    static constexpr int THUMB_SIDE = 36;

    CVazavLayerMask();
    CVazavLayerMask(const CVazavLayerMask&) = delete;
    CVazavLayerMask& operator=(const CVazavLayerMask&) = delete;

    CVazavLayerHost* Core() const { return m_core; }
    void SetCore(CVazavLayerHost* core) { m_core = core; }

    // A disabled mask stays with the layer but is neither edited nor merged.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    int OfsX() const { return m_ofsX; }
    int OfsY() const { return m_ofsY; }
    // Offsets are limited as the layer's are.
    void SetOffset(int x, int y);
    bool OfsOrigin() const { return m_ofsX == 0 && m_ofsY == 0; }
    bool OfsAligned() const;

    int Width() const { return m_image.Width(); }
    int Height() const { return m_image.Height(); }
    CImageTile<CImage16>& Img() { return m_image; }
    const CImageTile<CImage16>& Img() const { return m_image; }
    CLayerMipmap16& Mipmap() { return m_mipmap; }
    const CLayerMipmap16& Mipmap() const { return m_mipmap; }
    CImage16& Thumb() { return m_thumb; }
    const CImage16& Thumb() const { return m_thumb; }

    // The image resized (its tiles dropped), the pyramid bound to it with its levels
    // sized, and the thumbnail refitted to the new, empty mask.
    bool Resize(int w, int h);
    // Only the pyramid levels sized to the image again; nothing without a source.
    bool ResizeMipmap();
    // Image, enabled flag and offsets of src, the pyramid rebuilt and the thumbnail
    // redrawn from them; not the core, not the stream id.
    bool Copy(const CVazavLayerMask* src);
    // Drops every tile of the image and of every pyramid level; the thumbnail stays.
    void Clear();

    // The whole pyramid rebuilt and its uniform tiles stored flat, then the
    // thumbnail.
    void OnUpdate();
    // The same within a rectangle of the image: each level n only where the
    // rectangle, aligned to 2^n, reaches it.
    void OnUpdate(int x, int y, int w, int h);
    void OnUpdate(const NRECT* r);

    // The thumbnail sized to fit THUMB_SIDE with the mask's aspect, then drawn into
    // it from the image or the pyramid level nearest above its size by area
    // coverage (all 0 for an empty mask).
    void UpdateThumb() { UpdateThumb(&m_thumb); }
    // The same, drawing into t at t's size (the own thumbnail is still refitted).
    void UpdateThumb(CImage16* t);
    void ClearThumb() { m_thumb.Fill(TBpp16{0}); }

    // Storage stream of an incremental store; -1 = none.
    int64_t GetVidx() const { return m_vidx; }
    void SetVidx(int64_t id) { m_vidx = id; }

private:
    CVazavLayerHost* m_core = nullptr;
    bool m_enabled = true;
    int m_ofsX = 0;
    int m_ofsY = 0;
    CImageTile<CImage16> m_image;
    CLayerMipmap16 m_mipmap;
    CImage16 m_thumb;
    int64_t m_vidx = -1;
};

} // namespace zelk
