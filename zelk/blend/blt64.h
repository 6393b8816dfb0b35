// Line kernels for 64-bit sources (16-bit straight ARGB) into 64-, 32-, 16- and 8-bit
// destinations, and the two per-pixel formulas that other families share with them.
//
// Into 64-bit every weight is a 16-bit quantity (x / 65535 is D16) and the partly
// transparent case divides by the combined alpha on the 16-bit scale. Into 32-bit each
// source channel is first narrowed to its high byte (Bpp32), then the 8-bit formulas of
// the 32-bit family run with the 8-bit opacity. Into the masks the source gives its
// ink density 65535 - Y (Y the Rec. 601 luminance, ARGB2Y), weighted by its alpha.
// No kernel here reads the texture or airbrush of the record.
#pragma once

#include "zelk/blend/blt_family.h"

namespace zelk {

// Source-over of src at weight opacity (16-bit) onto a pixel of partial alpha, in
// linear light through L16 / G16: w = sa o / 65535, t = (65535 da + sa o - da w) / 65535,
// wD = da (65535 - w) / 65535; each channel that differs from the source's becomes
// G16[(wD L16[d] + w L16[s]) / t]; alpha t. t = 0 leaves the pixel.
inline void PixelSetDA_Inline_Gamma(TBpp64* dst, const TBpp64& src, unsigned long opacity,
                                    const unsigned long* L16, const unsigned long* G16)
{
    const uint64_t sa = src.a, da = dst->a;
    const uint64_t p = sa * opacity;
    const uint64_t w = D16(p);
    const uint64_t t = D16(da * 65535u + p - da * w);
    if (t == 0) return;
    const uint64_t wD = D16(da * (65535u - w));
    const auto channel = [&](uint16_t& d, uint16_t s) {
        if (d == s) return;
        const uint64_t ld = uint16_t(L16[d]), ls = uint16_t(L16[s]);
        d = uint16_t(G16[(wD * ld + w * ls) / t]);
    };
    channel(dst->b, src.b);
    channel(dst->g, src.g);
    channel(dst->r, src.r);
    dst->a = uint16_t(t);
}

// The blend of the colour-mixing brushes: colour goes source-over, while the alpha
// moves linearly towards the source's, so a transparent source thins the destination.
inline void PixelSetMix_Inline(TBpp64* dst, const TBpp64& src, unsigned long opacity)
{
    const uint64_t sa = src.a, da = dst->a, o = opacity;
    if (da == 0) {
        *dst = src;
        if (o != 65535) dst->a = uint16_t(D16(sa * o));
        return;
    }
    const uint64_t p = sa * o;
    const uint64_t w = D16(p);
    const uint64_t t = D16(da * 65535u + p - da * w);
    if (t == 0) return;
    const uint64_t wD = D16(da * (65535u - w));
    const auto channel = [&](uint16_t& d, uint16_t s) {
        if (d != s) d = uint16_t((wD * d + w * s) / t);
    };
    channel(dst->b, src.b);
    channel(dst->g, src.g);
    channel(dst->r, src.r);
    dst->a = uint16_t(D16(da * (65535u - o) + p));
}

class CBlt64 : public detail::NBltInfos {
public:
    ZELK_BLT_DECLARE_COLOUR_MODES(TBpp64)
    ZELK_BLT_DECLARE_COLOUR_MODE(TBpp64, Normal)

    // Into 64-bit.
    static void Copy(const Info64* info, TBpp64* dst, const TBpp64* src, int count);
    static void Or(const Info64* info, TBpp64* dst, const TBpp64* src, int count);
    static void SubAlpha(const Info64* info, TBpp64* dst, const TBpp64* src, int count);
    static void SubAlpha_I(const Info64* info, TBpp64* dst, const TBpp64* src, int count);
    static void SubAlpha2(const Info64* info, TBpp64* dst, const TBpp64* src, int count);
    static void SubAlpha2_I(const Info64* info, TBpp64* dst, const TBpp64* src, int count);
    static void Mix(const Info64* info, TBpp64* dst, const TBpp64* src, int count);

    // Into 32-bit.
    static void Copy(const Info32* info, TBpp32* dst, const TBpp64* src, int count);
    static void SubAlpha(const Info32* info, TBpp32* dst, const TBpp64* src, int count);
    static void SubAlpha_I(const Info32* info, TBpp32* dst, const TBpp64* src, int count);
    static void SubAlpha2(const Info32* info, TBpp32* dst, const TBpp64* src, int count);
    static void SubAlpha2_I(const Info32* info, TBpp32* dst, const TBpp64* src, int count);

    // Into 16-bit masks.
    static void Copy(const Info16* info, TBpp16* dst, const TBpp64* src, int count);
    static void NormalDA(const Info16* info, TBpp16* dst, const TBpp64* src, int count);

    // Into 8-bit masks.
    static void Copy(const Info8* info, TBpp8* dst, const TBpp64* src, int count);
    static void Sub(const Info8* info, TBpp8* dst, const TBpp64* src, int count);

    static BltFunc<TBpp64, TBpp64> GetFunc64(const Info64* info);
    static BltFunc<TBpp32, TBpp64> GetFunc32(const Info32* info);
    static BltFunc<TBpp16, TBpp64> GetFunc16(const Info16* info);
    static BltFunc<TBpp8, TBpp64> GetFunc8(const Info8* info);

    // The blend-mode loops: the mode's formula for every source pixel but the all-zero
    // word (64-bit) or for every narrowed pixel (32-bit), at the record's opacity;
    // the DA loop splits on the destination alpha (see NColourSource).
    ZELK_BLT_MODE_LOOPS(TBpp64)
};

// The dispatch overloads of the source type; see blt_dispatch.h.
ZELK_BLT_DISPATCH(CBlt64, TBpp64, 64)
ZELK_BLT_DISPATCH(CBlt64, TBpp64, 32)
ZELK_BLT_DISPATCH(CBlt64, TBpp64, 16)
ZELK_BLT_DISPATCH(CBlt64, TBpp64, 8)

} // namespace zelk
