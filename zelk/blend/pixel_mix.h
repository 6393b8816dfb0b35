// Per-pixel helpers beside the blend modes: single-channel blends, alpha-weighted
// mixing and each type's black. The 2x2 averages are in zelk/core/pixel_average.h.
//
// Pixels are straight (not premultiplied). Single-channel blends work in place on
// the destination; everything else returns a new pixel. Integer arithmetic only:
// these run once per pixel of masks and brush mixing.
#pragma once

#include "zelk/blend/blend_math.h"
#include "zelk/core/pixel.h"
#include "zelk/core/pixel_average.h"

#include <cstdint>

namespace zelk {

namespace detail {

template <typename TPixel>
inline TPixel MixByAlpha(const TPixel* x, const TPixel* y)
{
    using Channel = typename NMixTraits<TPixel>::Channel;
    using Wide = typename NMixTraits<TPixel>::Wide;
    const Wide ax = x->a, ay = y->a, s = ax + ay;
    TPixel r;
    r.argb = 0;
    if (s == 0) return r;
    r.b = Channel((x->b * ax + y->b * ay) / s);
    r.g = Channel((x->g * ax + y->g * ay) / s);
    r.r = Channel((x->r * ax + y->r * ay) / s);
    r.a = Channel(s >> 1);
    return r;
}

} // namespace detail

// --- Single-channel blends (masks, selections, density) ---

// The weights sum to 65535 but the product is divided by 65536: the result may sit
// one below the exact mix, which stored masks already carry. 0 and full are exact.
inline void PixelSet(TBpp16* dst, const TBpp16* src, unsigned short opacity)
{
    if (opacity == 0) return;
    if (opacity == 65535) {
        dst->v = src->v;
        return;
    }
    const uint32_t op = opacity;
    dst->v = uint16_t((op * src->v + (65535u - op) * dst->v) >> 16);
}

inline void PixelSet(TBpp8* dst, const TBpp8* src, unsigned char opacity)
{
    const uint32_t op = opacity;
    dst->v = uint8_t(D8(op * src->v + (255u - op) * dst->v));
}

inline void PixelSetAdd(TBpp8* dst, const TBpp8* src, unsigned char opacity)
{
    const uint32_t v = dst->v + D8(uint32_t(src->v) * opacity);
    dst->v = uint8_t(v < 255u ? v : 255u);
}

inline void PixelSetSub(TBpp8* dst, const TBpp8* src, unsigned char opacity)
{
    const uint32_t sub = D8(uint32_t(src->v) * opacity);
    dst->v = uint8_t(dst->v > sub ? dst->v - sub : 0u);
}

// --- Mixing of two colours, weighted by their alphas; the alpha is their mean ---

inline TBpp64 PixelMix(const TBpp64* x, const TBpp64* y) { return detail::MixByAlpha(x, y); }
inline TBpp32 PixelMix(const TBpp32* x, const TBpp32* y) { return detail::MixByAlpha(x, y); }

// --- Black: opaque black for colour, full coverage for single channels ---

inline void PixelSetBlack(TBpp64* p) { SetDefaultFillColor(*p); }
inline void PixelSetBlack(TBpp32* p) { SetDefaultFillColor(*p); }
inline void PixelSetBlack(TBpp16* p) { SetDefaultFillColor(*p); }
inline void PixelSetBlack(TBpp8* p) { SetDefaultFillColor(*p); }
inline void PixelSetBlack(TBpp1* p) { SetDefaultFillColor(*p); }

} // namespace zelk
