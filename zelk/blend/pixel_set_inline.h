// Normal blend of one 64-bit pixel over another that honours both alphas, inlined
// into the dab kernels, the 64-bit image's pixel writes and the dab fills.
//
// Data contract: straight (not premultiplied) 16-bit channels; the weight a runs
// 0..65535 and scales the source alpha. Products are formed in 64 bits; D16 is the
// exact /65535 of the blend arithmetic, so stored pixels match bit for bit.
#pragma once

#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/blend_math.h"
#include "zelk/core/pixel.h"

#include <cstdint>

namespace zelk {

namespace detail {

// Source over destination with the source weight f = D16(a x source alpha): the part
// shared by every caller once the empty-destination and full-cover shortcuts are out
// of the way. An opaque destination stays opaque and skips the division; any other
// takes the layer blend's Normal DA.
inline void BlendOver64(TBpp64* dst, const TBpp64& src, uint64_t a)
{
    if (dst->a != 65535) {
        PixelSetDA(dst, &src, uint16_t(a));
        return;
    }
    const uint64_t f = D16(a * src.a);
    const uint64_t keep = 65535 - f;
    dst->b = uint16_t(D16(dst->b * keep + src.b * f));
    dst->g = uint16_t(D16(dst->g * keep + src.g * f));
    dst->r = uint16_t(D16(dst->r * keep + src.r * f));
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
