// Inside the layer code only: the pyramid that follows a layer's pixels, by kind.
#pragma once

#include "_vazav/layer/layer.h"

namespace zelk::layer_detail {

// Calls f with the pyramid over the image that holds the layer's pixels: 1-bit,
// 8-, 16-, 64-bit, and 32-bit for colour, text and pen layers. False, without a
// call, for the kinds without pixels of their own (folder, vector, adjustment).
template <class F>
bool WithPyramid(CVazavLayer& layer, F&& f)
{
    switch (layer.Type()) {
    case Layer1Bpp: f(layer.Mipmap1()); return true;
    case Layer8Bpp: f(layer.Mipmap8()); return true;
    case Layer16Bpp: f(layer.Mipmap16()); return true;
    case Layer32Bpp:
    case LayerText:
    case LayerPen: f(layer.Mipmap32()); return true;
    case Layer64Bpp: f(layer.Mipmap64()); return true;
    default: return false;
    }
}

} // namespace zelk::layer_detail
