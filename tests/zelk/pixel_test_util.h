// Small builders and random draws of pixel values for tests.
#pragma once

#include "zelk/core/pixel.h"

#include <cstdint>
#include <random>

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


// Alphas that exercise every branch: empty, the tiny sums, opaque and in between.
template <typename T>
T DrawAlpha(std::mt19937& rng, T full)
{
    switch (rng() % 6) {
    case 0: return 0;
    case 1: return T(1 + rng() % 3);
    case 2: return full;
    case 3: return T(full - rng() % 3);
    default: return T(rng() % (uint32_t(full) + 1));
    }
}

} // namespace zelk::test
