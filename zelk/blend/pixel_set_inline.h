// Normal blend of one 64-bit pixel over another that honours both alphas, inlined
// into the dab kernels, the 64-bit image's pixel writes and the dab fills.
//
// Data contract: straight (not premultiplied) 16-bit channels; the weight a runs
// 0..65535 and scales the source alpha. Products are formed in 64 bits; D16 is the
// exact /65535 of the blend arithmetic, so stored pixels match bit for bit.
#pragma once

#include "zelk/blend/blend_math.h"
#include "zelk/core/pixel.h"

#include <cstdint>

namespace zelk {

namespace detail {

// Source over destination with the source weight f = D16(a x source alpha) already
// folded: the part shared by every caller once the empty-destination and full-cover
// shortcuts are out of the way. An opaque destination stays opaque and skips the
// division; a channel equal to the source's skips it as well.
inline void BlendOver64(TBpp64* dst, const TBpp64& src, uint64_t a)
{
    const uint64_t p = a * src.a;
    const uint64_t f = D16(p);
    if (dst->a == 65535) {
        const uint64_t keep = 65535 - f;
        dst->b = uint16_t(D16(dst->b * keep + src.b * f));
        dst->g = uint16_t(D16(dst->g * keep + src.g * f));
        dst->r = uint16_t(D16(dst->r * keep + src.r * f));
        return;
    }
    const uint64_t da = dst->a;
    const uint64_t t = D16(p + 65535 * da - f * da);
    if (t == 0) return;
    const uint64_t h = D16((65535 - f) * da);
    if (dst->b != src.b) dst->b = uint16_t((dst->b * h + src.b * f) / t);
    if (dst->g != src.g) dst->g = uint16_t((dst->g * h + src.g * f) / t);
    if (dst->r != src.r) dst->r = uint16_t((dst->r * h + src.r * f) / t);
    dst->a = uint16_t(t);
}

} // namespace detail

// An empty destination takes the source whole (its alpha scaled by a unless a is
// full); a full weight of an opaque source replaces the pixel; otherwise the source
// is laid over with weight D16(a x source alpha) and the union alpha.
inline void PixelSet_Inline(TBpp64* dst, const TBpp64& src, unsigned long a)
{
    if (dst->a == 0) {
        *dst = src;
        if (a != 65535) dst->a = uint16_t(D16(uint64_t(a) * src.a));
        return;
    }
    if (a == 65535 && src.a == 65535) {
        *dst = src;
        return;
    }
    detail::BlendOver64(dst, src, a);
}

} // namespace zelk
