// Small builders for pixel values in tests.
#pragma once

#include "zelk/core/pixel.h"

#include <cstdint>

namespace zelk::test {

inline TBpp32 Argb(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    TBpp32 c;
    c.a = a; c.r = r; c.g = g; c.b = b;
    return c;
}

inline TBpp64 Argb64(uint16_t a, uint16_t r, uint16_t g, uint16_t b)
{
    TBpp64 c;
    c.a = a; c.r = r; c.g = g; c.b = b;
    return c;
}

} // namespace zelk::test
