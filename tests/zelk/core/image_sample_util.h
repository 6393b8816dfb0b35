// Per-class sample values for image tests: a few distinct pixels, a deterministic
// pattern pixel for any position, and a zero-cleared image.
#pragma once

#include "zelk/core/image.h"
#include "tests/zelk/pixel_test_util.h"

#include <cstdint>

namespace zelk::test {

template <class T>
struct ImageSample;

template <>
struct ImageSample<CImage1> {
    using P = TBpp1;
    static P Zero() { return P{0}; }
    static P A() { return P{1}; }
    static P B() { return P{0}; }
    static P At(int x, int y) { return P{uint8_t(((x * 7 + y * 3) % 5) < 2)}; }
    static uint8_t Full() { return 255; }
};
template <>
struct ImageSample<CImage8> {
    using P = TBpp8;
    static P Zero() { return P{0}; }
    static P A() { return P{200}; }
    static P B() { return P{7}; }
    static P At(int x, int y) { return P{uint8_t((x * 7 + y * 13) % 256)}; }
    static uint8_t Full() { return 255; }
};
template <>
struct ImageSample<CImage16> {
    using P = TBpp16;
    static P Zero() { return P{0}; }
    static P A() { return P{40000}; }
    static P B() { return P{3}; }
    static P At(int x, int y) { return P{uint16_t((x * 977 + y * 331) % 65536)}; }
    static uint16_t Full() { return 65535; }
};
template <>
struct ImageSample<CImage32> {
    using P = TBpp32;
    static P Zero() { return MakeBpp32(0); }
    static P A() { return Argb(255, 10, 20, 30); }
    static P B() { return Argb(128, 200, 0, 1); }
    // Alpha 0, partial and full all occur.
    static P At(int x, int y)
    {
        static const uint8_t alphas[] = {0, 255, 90, 255, 1};
        return Argb(alphas[(x + 2 * y) % 5], uint8_t(x * 5 + y), uint8_t(x ^ y), uint8_t(y * 3));
    }
    static uint8_t Full() { return 255; }
};
template <>
struct ImageSample<CImage64> {
    using P = TBpp64;
    static P Zero() { return MakeBpp64(0); }
    static P A() { return Argb64(65535, 1000, 2000, 3000); }
    static P B() { return Argb64(30000, 9, 8, 7); }
    static P At(int x, int y)
    {
        static const uint16_t alphas[] = {0, 65535, 23000, 65535, 300};
        return Argb64(alphas[(x + 2 * y) % 5], uint16_t(x * 1234 + y), uint16_t((x ^ y) * 77),
                      uint16_t(y * 999));
    }
    static uint16_t Full() { return 65535; }
};

// A w x h image holding the pattern of ImageSample::At, shifted by seed.
template <class T>
void FillPattern(T& img, int w, int h, int seed = 0)
{
    img.Resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.PixelSet(x, y, ImageSample<T>::At(x + seed, y + 2 * seed));
}

template <class T>
void FillZero(T& img, int w, int h)
{
    img.Resize(w, h);
    img.Fill(ImageSample<T>::Zero());
}

} // namespace zelk::test
