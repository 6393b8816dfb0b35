// The line loops that 32- and 64-bit colour sources share into colour destinations,
// one loop each for the four pairs: Normal and NormalDA, with the gamma flag chosen
// once per line, and the alpha erases.
//
// With F the destination's full scale, w = sa * o / F on the destination's scale:
//   Normal   colour only, alpha kept: d' = (d (F - w) + s w) / F, or the same mix of
//            L[d] and L[s] read back through G in linear light; an opaque source at
//            full opacity copies the colour.
//   NormalDA an empty destination takes the source at the alpha NColourSource gives,
//            an opaque source at full opacity replaces the pixel, an opaque
//            destination mixes as Normal does, a partly transparent one goes
//            source-over (SetPartialAlpha).
//   SubAlpha the destination alpha lowered by a = sa * o / F (Inverse: by the
//            complement of sa), by subtraction to at least 0 or, Multiply, to
//            da - a da / F; a full a empties the alpha. Colour never changes.
//   ShiftedNormalDA  a 32-bit source into a 64-bit line widened by << 8, its alpha
//            (the coverage m) through the texture and airbrush steps first: 64-bit
//            source-over of the pixel at alpha m << 8 onto any non-empty pixel, and an
//            empty one takes the colour with alpha (m * o) >> 8.
#pragma once

#include "zelk/blend/blt_family.h"
#include "zelk/blend/blt_partial.h"
#include "zelk/blend/coverage_steps.h"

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

template <typename D, typename S, bool Inverse, bool Multiply>
void SubAlphaLine(const CBltInfo<D>& info, D* dst, const S* src, int count)
{
    using C = NBltColour<D>;
    const uint32_t o = info.opacity;
    for (int i = 0; i < count; ++i) {
        uint32_t a = NColourSource<D, S>::Pixel(src[i]).a;
        if (Inverse) {
            if (a == C::FULL) continue;
            a = C::FULL - a;
        } else if (a == 0) {
            continue;
        }
        if (o != C::FULL) a = C::Div(uint64_t(a) * o);
        const uint32_t da = dst[i].a;
        uint32_t na;
        if (a == C::FULL)
            na = 0;
        else if (Multiply)
            na = da - C::Div(uint64_t(a) * da);
        else
            na = da > a ? da - a : 0;
        dst[i].a = typename C::Channel(na);
    }
}

inline TBpp64 Shift8(const TBpp32& s, uint16_t a)
{
    TBpp64 r;
    r.b = uint16_t(s.b << 8);
    r.g = uint16_t(s.g << 8);
    r.r = uint16_t(s.r << 8);
    r.a = a;
    return r;
}

// The coverage sa goes through step (texture, then airbrush) before it is used.
template <typename Step>
void ShiftedNormalDALine(const CBltInfo<TBpp64>& info, TBpp64* dst, const TBpp32* src, int count,
                         Step step)
{
    const uint16_t o = info.opacity;
    for (int i = 0; i < count; ++i) {
        unsigned m = src[i].a;
        if (m == 0) continue;
        m = step(m, i);
        TBpp64& d = dst[i];
        if (d.a != 0) {
            const TBpp64 s = Shift8(src[i], uint16_t(m << 8));
            PixelSetDA(&d, &s, o);
        } else {
            // Also for a coverage that fell to 0: the colour arrives with alpha 0.
            d = Shift8(src[i], uint16_t((m * o) >> 8));
        }
    }
}

ZELK_KERNEL_FLATTEN inline void ShiftedNormalDA(const CBltInfo<TBpp64>& info, TBpp64* dst,
                                                const TBpp32* src, int count)
{
    WithTextureAirBrush(info, [&](auto step) { ShiftedNormalDALine(info, dst, src, count, step); });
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

// Kernel definitions of class Class for colour source S onto destination D: Normal
// and NormalDA, and the alpha erases (Inverse: the source's missing alpha erases;
// Multiply: the destination alpha is scaled down instead of reduced).
#define ZELK_BLT_DEFINE_COLOUR_NORMAL(Class, D, S)                                              \
    void Class::Normal(const CBltInfo<D>* info, D* dst, const S* src, int count)                \
    {                                                                                           \
        detail::ColourNormal(*info, dst, src, count);                                           \
    }                                                                                           \
    void Class::NormalDA(const CBltInfo<D>* info, D* dst, const S* src, int count)              \
    {                                                                                           \
        detail::ColourNormalDA(*info, dst, src, count);                                         \
    }
#define ZELK_BLT_DEFINE_ALPHA_ERASE(Class, D, S, Name, Inverse, Multiply)                       \
    void Class::Name(const CBltInfo<D>* info, D* dst, const S* src, int count)                  \
    {                                                                                           \
        detail::SubAlphaLine<D, S, Inverse, Multiply>(*info, dst, src, count);                  \
    }
#define ZELK_BLT_DEFINE_ALPHA_ERASES(Class, D, S)                                               \
    ZELK_BLT_DEFINE_ALPHA_ERASE(Class, D, S, SubAlpha, false, false)                            \
    ZELK_BLT_DEFINE_ALPHA_ERASE(Class, D, S, SubAlpha_I, true, false)                           \
    ZELK_BLT_DEFINE_ALPHA_ERASE(Class, D, S, SubAlpha2, false, true)                            \
    ZELK_BLT_DEFINE_ALPHA_ERASE(Class, D, S, SubAlpha2_I, true, true)
