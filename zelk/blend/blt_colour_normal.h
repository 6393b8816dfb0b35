// Normal and NormalDA of colour sources (32- and 64-bit) into colour destinations,
// one loop each for the four pairs; the gamma flag is chosen once per line.
//
// With F the destination's full scale, w = sa * o / F on the destination's scale:
//   Normal   colour only, alpha kept: d' = (d (F - w) + s w) / F, or the same mix of
//            L[d] and L[s] read back through G in linear light; an opaque source at
//            full opacity copies the colour.
//   NormalDA an empty destination takes the source at the alpha NColourSource gives,
//            an opaque source at full opacity replaces the pixel, an opaque
//            destination mixes as Normal does, a partly transparent one goes
//            source-over (SetPartialAlpha).
#pragma once

#include "zelk/blend/blt_family.h"
#include "zelk/blend/blt_partial.h"

namespace zelk {
namespace detail {

template <typename D, typename S, bool Gamma>
void ColourNormalLine(const CBltInfo<D>& info, D* dst, const S* src, int count)
{
    using C = NBltColour<D>;
    using From = NColourSource<D, S>;
    const uint32_t o = info.opacity;
    const NBltGamma<D> g = Gamma ? NBltGamma<D>::Fetch() : NBltGamma<D>{};
    for (int i = 0; i < count; ++i) {
        if (src[i].a == 0) continue;
        if (From::NORMAL_SKIPS_EMPTY && dst[i].a == 0) continue;
        const D s = From::Pixel(src[i]);
        if (From::Covers(src[i], o))
            CopyColour(dst + i, s);
        else
            MixColour<D, Gamma>(dst + i, s, C::Div(uint64_t(s.a) * o), g);
    }
}

template <typename D, typename S, bool Gamma>
void ColourNormalDALine(const CBltInfo<D>& info, D* dst, const S* src, int count)
{
    using C = NBltColour<D>;
    using From = NColourSource<D, S>;
    const uint32_t o = info.opacity;
    const NBltGamma<D> g = Gamma ? NBltGamma<D>::Fetch() : NBltGamma<D>{};
    for (int i = 0; i < count; ++i) {
        if (src[i].a == 0) continue;
        const D s = From::Pixel(src[i]);
        const uint32_t da = dst[i].a;
        if (da == 0) {
            dst[i] = s;
            dst[i].a = From::AlphaOntoEmpty(src[i], o);
        } else if (From::Covers(src[i], o)) {
            dst[i] = s;
        } else if (da == C::FULL) {
            MixColour<D, Gamma>(dst + i, s, C::Div(uint64_t(s.a) * o), g);
        } else {
            SetPartialAlpha<Gamma>(dst + i, s, o, g);
        }
    }
}

template <typename D, typename S>
ZELK_KERNEL_FLATTEN void ColourNormal(const CBltInfo<D>& info, D* dst, const S* src, int count)
{
    if (info.gamma)
        ColourNormalLine<D, S, true>(info, dst, src, count);
    else
        ColourNormalLine<D, S, false>(info, dst, src, count);
}

template <typename D, typename S>
ZELK_KERNEL_FLATTEN void ColourNormalDA(const CBltInfo<D>& info, D* dst, const S* src, int count)
{
    if (info.gamma)
        ColourNormalDALine<D, S, true>(info, dst, src, count);
    else
        ColourNormalDALine<D, S, false>(info, dst, src, count);
}

} // namespace detail
} // namespace zelk
