// A layer's mask: a 16-bit tiled image with its own offset, pyramid and thumbnail.
// A value is the amount hidden: 0 leaves the layer's pixel as it is, 65535 hides it.
// Here is the record the layer owns and the members the layer calls; applying,
// editing and drawing the mask belong to the mask's own code.
#pragma once

#include "_vazav/layer/layer_mipmap.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

#include <cstdint>

namespace zelk {

class CVazavCore;

class CVazavLayerMask {
public:
    CVazavLayerMask();
    CVazavLayerMask(const CVazavLayerMask&) = delete;
    CVazavLayerMask& operator=(const CVazavLayerMask&) = delete;

    CVazavCore* Core() const { return m_core; }
    void SetCore(CVazavCore* core) { m_core = core; }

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

    // The image resized (its tiles dropped) and the pyramid levels sized to it.
    bool Resize(int w, int h);
    // Image, pyramid, enabled flag and offsets of src; not the core, not the stream id.
    bool Copy(const CVazavLayerMask* src);
    // Drops every tile of the image and of every pyramid level.
    void Clear();

    // Storage stream of an incremental store; -1 = none.
    int64_t GetVidx() const { return m_vidx; }
    void SetVidx(int64_t id) { m_vidx = id; }

private:
    CVazavCore* m_core = nullptr;
    bool m_enabled = true;
    int m_ofsX = 0;
    int m_ofsY = 0;
    CImageTile<CImage16> m_image;
    CLayerMipmap16 m_mipmap;
    CImage16 m_thumb;
    int64_t m_vidx = -1;
};

} // namespace zelk
