// Pixels of any raster layer kind read and written at canvas positions, for the
// tests of operations that must treat every kind alike.
#pragma once

#include "_vazav/layer/layer.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <cstdint>

namespace zelk::test {

// A pixel value of a raster kind's image read as one number, 0 outside.
inline uint64_t Raw(const CVazavLayer& l, int cx, int cy)
{
    const int x = cx - l.OfsX(), y = cy - l.OfsY();
    const auto in = [&](const auto& img) { return x >= 0 && y >= 0 && x < img.Width() && y < img.Height(); };
    switch (l.Type()) {
    case Layer1Bpp: return in(l.Img1()) ? Peek(l.Img1(), x, y).v & 1 : 0;
    case Layer8Bpp: return in(l.Img8()) ? Peek(l.Img8(), x, y).v : 0;
    case Layer16Bpp: return in(l.Img16()) ? Peek(l.Img16(), x, y).v : 0;
    case Layer32Bpp: return in(l.Img32()) ? Peek(l.Img32(), x, y).argb : 0;
    case Layer64Bpp: return in(l.Img64()) ? Peek(l.Img64(), x, y).argb : 0;
    default: return 0;
    }
}

// Paints canvas pixel (cx, cy) of the layer with a value derived from k (never 0).
inline void Paint(CVazavLayer& l, int cx, int cy, unsigned k)
{
    const int x = cx - l.OfsX(), y = cy - l.OfsY();
    switch (l.Type()) {
    case Layer1Bpp: Poke(l.Img1(), x, y, TBpp1{1}); break;
    case Layer8Bpp: Poke(l.Img8(), x, y, TBpp8{uint8_t(1 + k % 255)}); break;
    case Layer16Bpp: Poke(l.Img16(), x, y, TBpp16{uint16_t(1 + k % 65535)}); break;
    case Layer32Bpp: Poke(l.Img32(), x, y, Argb(255, uint8_t(k), uint8_t(k >> 8), 7)); break;
    case Layer64Bpp: Poke(l.Img64(), x, y, Argb64(65535, uint16_t(k), 3, uint16_t(k * 5))); break;
    default: break;
    }
}

inline const TLayerType kRasterKinds[] = {Layer1Bpp, Layer8Bpp, Layer16Bpp, Layer32Bpp, Layer64Bpp};

} // namespace zelk::test
