// Per-pixel pieces the effects share: the selection's value at a pixel and the mix of
// an effect's result with the source under it.
//
// Mix(a, b, m) = (a m + b (255 - m)) / 255 per channel, alpha included, divided
// exactly so that 16-bit values keep 65535 under a partial mask.
#pragma once

#include "zelk/blend/pixel_sample.h"
#include "zelk/core/pixel.h"
#include "zelk/filter/filter_info.h"

#include <cstdint>
#include <type_traits>

namespace zelk::effect_pixel {

template <class P>
constexpr bool IsColour()
{
    return std::is_same<P, TBpp32>::value || std::is_same<P, TBpp64>::value;
}

// The mask value governing image position (x, y); 0 outside the mask.
inline uint32_t MaskAt(const CFilterInfo& info, int64_t x, int64_t y)
{
    const int64_t mx = x + info.maskOfsX, my = y + info.maskOfsY;
    if (mx < 0 || my < 0 || mx >= info.mask->Width() || my >= info.mask->Height()) return 0;
    return SourcePixel(*info.mask, int(mx), int(my)).v;
}

template <class P>
inline P Mix(const P& a, const P& b, uint32_t m)
{
    const auto mix = [m](uint64_t u, uint64_t v) { return (u * m + v * (255u - m)) / 255u; };
    P out;
    if constexpr (IsColour<P>()) {
        using C = decltype(out.a);
        out.b = C(mix(a.b, b.b));
        out.g = C(mix(a.g, b.g));
        out.r = C(mix(a.r, b.r));
        out.a = C(mix(a.a, b.a));
    } else {
        out.v = decltype(out.v)(mix(a.v, b.v));
    }
    return out;
}

// result where the context selects (x, y) fully or has no mask, src where it does
// not select it, their mix between.
template <class P>
inline P Masked(const CFilterInfo& info, int64_t x, int64_t y, const P& result, const P& src)
{
    if (!info.mask) return result;
    const uint32_t m = MaskAt(info, x, y);
    return m == 255 ? result : m == 0 ? src : Mix(result, src, m);
}

} // namespace zelk::effect_pixel
