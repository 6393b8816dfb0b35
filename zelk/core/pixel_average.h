// The 2 x 2 averages of the four pixel types that have them: what a mipmap level
// and the plain images' 2 x 2 reads make of a block of four pixels.
//
// Pixels are straight (not premultiplied). Integer arithmetic only: the mipmap
// pyramid depends on the exact values.
#pragma once

#include "zelk/core/pixel.h"

#include <cstdint>

namespace zelk {

namespace detail {

template <typename TPixel>
struct NMixTraits;
template <>
struct NMixTraits<TBpp32> {
    using Channel = uint8_t;
    using Wide = uint32_t; // four 8-bit products fit
    static constexpr Wide full = 255;
};
template <>
struct NMixTraits<TBpp64> {
    using Channel = uint16_t;
    using Wide = uint64_t;
    static constexpr Wide full = 65535;
};

// Sum of the four values of a single-channel block, shifted down by two.
template <typename TPixel>
inline TPixel ChannelAverage2x2(const TPixel* p, int stride)
{
    const uint32_t sum = uint32_t(p[0].v) + p[1].v + p[stride].v + p[stride + 1].v;
    TPixel r;
    r.v = decltype(r.v)(sum >> 2);
    return r;
}

// Unweighted mean of each colour channel with the given alpha.
template <typename TPixel>
inline TPixel PlainAverage2x2(const TPixel* p, int stride,
                              typename NMixTraits<TPixel>::Channel alpha)
{
    using Channel = typename NMixTraits<TPixel>::Channel;
    using Wide = typename NMixTraits<TPixel>::Wide;
    const TPixel& p0 = p[0];
    const TPixel& p1 = p[1];
    const TPixel& p2 = p[stride];
    const TPixel& p3 = p[stride + 1];
    TPixel r;
    r.b = Channel((Wide(p0.b) + p1.b + p2.b + p3.b) >> 2);
    r.g = Channel((Wide(p0.g) + p1.g + p2.g + p3.g) >> 2);
    r.r = Channel((Wide(p0.r) + p1.r + p2.r + p3.r) >> 2);
    r.a = alpha;
    return r;
}

} // namespace detail

// --- 2x2 averages: p is the top-left pixel, stride the row length in pixels ---

// Colour is weighted by alpha / 4 and divided by the alpha sum / 4, so that the
// products of 16-bit channels stay well inside 64 bits. A block whose alphas sum to
// less than 4 is transparent black; four opaque pixels take the plain mean.
inline TBpp64 PixelGetAverage2x2(const TBpp64* p, int stride)
{
    const TBpp64& p0 = p[0];
    const TBpp64& p1 = p[1];
    const TBpp64& p2 = p[stride];
    const TBpp64& p3 = p[stride + 1];
    const uint64_t s = uint64_t(p0.a) + p1.a + p2.a + p3.a;
    if (s == 4u * 65535u) return detail::PlainAverage2x2(p, stride, uint16_t(65535));
    TBpp64 r;
    r.argb = 0;
    const uint64_t m = s >> 2;
    if (m == 0) return r;
    const uint64_t w0 = p0.a >> 2, w1 = p1.a >> 2, w2 = p2.a >> 2, w3 = p3.a >> 2;
    r.b = uint16_t((p0.b * w0 + p1.b * w1 + p2.b * w2 + p3.b * w3) / m);
    r.g = uint16_t((p0.g * w0 + p1.g * w1 + p2.g * w2 + p3.g * w3) / m);
    r.r = uint16_t((p0.r * w0 + p1.r * w1 + p2.r * w2 + p3.r * w3) / m);
    r.a = uint16_t(m);
    return r;
}

// Colour weighted by the full alphas. A block of alpha sum 1 to 3 keeps its colour
// at alpha 0; only a sum of 0 gives transparent black.
inline TBpp32 PixelGetAverage2x2(const TBpp32* p, int stride)
{
    const TBpp32& p0 = p[0];
    const TBpp32& p1 = p[1];
    const TBpp32& p2 = p[stride];
    const TBpp32& p3 = p[stride + 1];
    const uint32_t s = uint32_t(p0.a) + p1.a + p2.a + p3.a;
    if (s == 4u * 255u) return detail::PlainAverage2x2(p, stride, uint8_t(255));
    TBpp32 r;
    r.argb = 0;
    if (s == 0) return r;
    const uint32_t a0 = p0.a, a1 = p1.a, a2 = p2.a, a3 = p3.a;
    r.b = uint8_t((p0.b * a0 + p1.b * a1 + p2.b * a2 + p3.b * a3) / s);
    r.g = uint8_t((p0.g * a0 + p1.g * a1 + p2.g * a2 + p3.g * a3) / s);
    r.r = uint8_t((p0.r * a0 + p1.r * a1 + p2.r * a2 + p3.r * a3) / s);
    r.a = uint8_t(s >> 2);
    return r;
}

inline TBpp16 PixelGetAverage2x2(const TBpp16* p, int stride)
{
    return detail::ChannelAverage2x2(p, stride);
}
inline TBpp8 PixelGetAverage2x2(const TBpp8* p, int stride)
{
    return detail::ChannelAverage2x2(p, stride);
}

// For images known to be opaque: plain colour mean, alpha forced to full.
inline TBpp64 PixelGetAverage2x2Fast(const TBpp64* p, int stride)
{
    return detail::PlainAverage2x2(p, stride, uint16_t(65535));
}
inline TBpp32 PixelGetAverage2x2Fast(const TBpp32* p, int stride)
{
    return detail::PlainAverage2x2(p, stride, uint8_t(255));
}

} // namespace zelk
