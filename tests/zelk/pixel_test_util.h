// Small builders and random draws of pixel values for tests.
#pragma once

#include "zelk/core/pixel.h"

#include <cstdint>
#include <random>
#include <type_traits>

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

// A value of any pixel type over its whole range, fixed by seed and position.
inline uint32_t PatternHash(int seed, int x, int y)
{
    return uint32_t(seed * 977 + x * 2654435761u + y * 40503u) * 2246822519u;
}
template <class P>
P PatternPixel(int seed, int x, int y)
{
    const uint32_t h = PatternHash(seed, x, y);
    P p{};
    if constexpr (sizeof(P) == 8) p.argb = (uint64_t(h) << 32) | PatternHash(seed + 5, x, y);
    else if constexpr (sizeof(P) == 4) p.argb = h;
    else if constexpr (sizeof(P) == 2) p.v = uint16_t(h >> 7);
    else if constexpr (std::is_same<P, TBpp1>::value) p.v = uint8_t((h >> 9) & 1);
    else p.v = uint8_t(h >> 9);
    return p;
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
