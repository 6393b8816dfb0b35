#include "zelk/core/pixel.h"

#include "zelk/core/random.h"

namespace zelk {

namespace {
// Three draws in the order red, green, blue; the channel keeps the low bits.
template <typename TPixel, typename TChannel, TChannel FULL>
TPixel RandomOpaque()
{
    TPixel c;
    c.r = TChannel(NRand());
    c.g = TChannel(NRand());
    c.b = TChannel(NRand());
    c.a = FULL;
    return c;
}
} // namespace

TBpp32 Bpp32Random() { return RandomOpaque<TBpp32, uint8_t, 255>(); }
TBpp64 Bpp64Random() { return RandomOpaque<TBpp64, uint16_t, 65535>(); }

} // namespace zelk
