#include "zelk/core/pixel.h"

#include "zelk/core/random.h"

namespace zelk {

TBpp32 Bpp32Random()
{
    TBpp32 c;
    c.r = uint8_t(NRand());
    c.g = uint8_t(NRand());
    c.b = uint8_t(NRand());
    c.a = 255;
    return c;
}

TBpp64 Bpp64Random()
{
    TBpp64 c;
    c.r = uint16_t(NRand());
    c.g = uint16_t(NRand());
    c.b = uint16_t(NRand());
    c.a = 65535;
    return c;
}

} // namespace zelk
