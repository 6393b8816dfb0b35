// The placed materials of a layer (images and comic frame borders) and the
// canvas-sized 32-bit image, with its pyramid, into which they are rendered. Here is
// the record the layer owns and the members the layer calls; placing, drawing and
// editing materials belong to the materials' own code.
#pragma once

#include "_vazav/layer/layer_mipmap.h"
#include "_vazav/layer/layer_overlay_data.h"
#include "zelk/core/class_array.h"
#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

namespace zelk {

class CVazavLayerOverlay {
public:
    using TMaterialList = class_array_sel<CVazavLayerOverlayData, 1024>;

    CVazavLayerOverlay();
    CVazavLayerOverlay(const CVazavLayerOverlay&) = delete;
    CVazavLayerOverlay& operator=(const CVazavLayerOverlay&) = delete;

    // At least one material.
    bool Exists() const;
    TMaterialList& Materials() { return m_list; }
    const TMaterialList& Materials() const { return m_list; }

    // The overlay image resized (dropping its tiles) and its pyramid levels; no redraw.
    bool Resize(int w, int h);
    // Redraws every material into the overlay image and rebuilds its pyramid.
    void Update();
    // The materials of other in order, sized like other's overlay, then redrawn.
    bool Copy(const CVazavLayerOverlay& other);

    CImageTile<CImage32>& Img() { return m_image; }
    const CImageTile<CImage32>& Img() const { return m_image; }
    CLayerMipmap32& Mipmap() { return m_mipmap; }
    const CLayerMipmap32& Mipmap() const { return m_mipmap; }

private:
    CImageTile<CImage32> m_image;
    CLayerMipmap32 m_mipmap;
    TMaterialList m_list;
};

} // namespace zelk
