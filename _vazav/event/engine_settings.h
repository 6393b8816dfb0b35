// The application-wide engine settings record. Here are the fields the document
// engine reads; the full record and its defaults belong to the settings' own code.
#pragma once

#include "_vazav/layer/layer_type.h"

namespace zelk {

class CVazavSystem {
public:
    // A stroke drawn through several layers leaves clipping layers out.
    bool ClippingExclusion() const { return m_clippingExclusion; }
    void SetClippingExclusion(bool on) { m_clippingExclusion = on; }

    // 1: new colour layers are 64-bit and new density layers 16-bit.
    int HighDepthLayers() const { return m_highDepthLayers; }
    void SetHighDepthLayers(int v) { m_highDepthLayers = v; }
    TLayerType LayerARGB() const { return m_highDepthLayers == 1 ? Layer64Bpp : Layer32Bpp; }
    TLayerType LayerDensity() const { return m_highDepthLayers == 1 ? Layer16Bpp : Layer8Bpp; }

private:
    bool m_clippingExclusion = false;
    int m_highDepthLayers = 0;
};

} // namespace zelk
