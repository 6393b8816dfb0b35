// One placed material of a layer's overlay: an image or a comic frame border.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"

namespace zelk {

class CVazavLayerOverlayData {
public:
    enum TKind : int {
        KindImage = 0,
        KindFrameRect = 1,
        KindFramePoly = 2
    };

    CVazavLayerOverlayData() = default;
    CVazavLayerOverlayData(const CVazavLayerOverlayData&) = delete;
    CVazavLayerOverlayData& operator=(const CVazavLayerOverlayData&) = delete;

    TKind Kind() const { return m_kind; }
    CImageTile<CImage32>& Img() { return m_image; }
    const CImageTile<CImage32>& Img() const { return m_image; }

private:
    CImageTile<CImage32> m_image;
    TKind m_kind = KindImage;
};

} // namespace zelk
