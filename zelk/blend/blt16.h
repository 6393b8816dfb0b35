// Line kernels for 16-bit sources: one channel of 16-bit coverage v (a 16-bit mask or
// a stroke buffer) that lays the record's colour C, or erases, into 64-, 32-, 16-, 8-
// and 1-bit destinations.
//
// Use of v by destination: 64-bit, a 16-bit weight combined with the opacity by D16;
// 32-bit, its high byte c = v >> 8 as 8-bit coverage; 16-bit, directly; 8-bit, v >> 8,
// or (O v) >> 16 when the opacity O is not full; 1-bit, set where v >= 32768.
// No kernel here reads the texture, airbrush, key colour or line position.
#pragma once

#include "zelk/blend/blt_family.h"

namespace zelk {

namespace detail {

// How the record's colour and a coverage value reach a colour destination D.
template <typename D>
struct NFrom16;

template <>
struct NFrom16<TBpp64> {
    static uint16_t SourceAlpha(uint32_t ca, uint32_t o) { return uint16_t(D16(uint64_t(ca) * o)); }
    static uint16_t Weight(uint32_t v) { return uint16_t(v); }
};

template <>
struct NFrom16<TBpp32> {
    static uint8_t SourceAlpha(uint32_t ca, uint32_t o) { return uint8_t(D8(o * ca)); }
    static uint8_t Weight(uint32_t v) { return uint8_t(v >> 8); }
};

// The masks weigh their erases by v and by its high byte.
template <>
struct NFrom16<TBpp16> {
    static uint16_t Weight(uint32_t v) { return uint16_t(v); }
};

template <>
struct NFrom16<TBpp8> {
    static uint8_t Weight(uint32_t v) { return uint8_t(v >> 8); }
};

// The blend-mode source (see NModeSource in blt_family.h): the colour with its alpha
// scaled by the opacity; each non-zero coverage value is the formula's opacity, and
// an empty pixel takes the source at alpha D16(v Sa).
template <typename D>
struct NModeSource<D, TBpp16> {
    D pixel;

    explicit NModeSource(const CBltInfo<D>& info) : pixel(info.color)
    {
        pixel.a = NFrom16<D>::SourceAlpha(pixel.a, info.opacity);
    }
    bool Skip(const TBpp16& s) const { return s.v == 0; }
    bool SkipDA(const TBpp16& s) const { return s.v == 0; }
    D Pixel(const TBpp16&) const { return pixel; }
    auto Opacity(const TBpp16& s) const { return NFrom16<D>::Weight(s.v); }
    D Empty(const TBpp16& s) const
    {
        D p = pixel;
        if (s.v != 65535) p.a = typename NBltColour<D>::Channel(D16(uint64_t(s.v) * pixel.a));
        return p;
    }
};

} // namespace detail

class CBlt16 : public detail::NBltInfos {
public:
    ZELK_BLT_DECLARE_COLOUR_MODES(TBpp16)
    ZELK_BLT_DECLARE_COLOUR_MODE(TBpp16, Normal)

    // Into 64-bit.
    static void Copy(const Info64* info, TBpp64* dst, const TBpp16* src, int count);
    static void SubAlpha(const Info64* info, TBpp64* dst, const TBpp16* src, int count);
    // The 32-bit SubAlpha_I on the 16-bit scale: 65535 - v at the opacity.
    static void SubAlpha_I(const Info64* info, TBpp64* dst, const TBpp16* src, int count);
    static void SubAlpha2(const Info64* info, TBpp64* dst, const TBpp16* src, int count);

    // Into 32-bit.
    static void Copy(const Info32* info, TBpp32* dst, const TBpp16* src, int count);
    static void SubAlpha(const Info32* info, TBpp32* dst, const TBpp16* src, int count);
    static void SubAlpha_I(const Info32* info, TBpp32* dst, const TBpp16* src, int count);
    static void SubAlpha2(const Info32* info, TBpp32* dst, const TBpp16* src, int count);
    static void SubAlpha2_I(const Info32* info, TBpp32* dst, const TBpp16* src, int count);

    // Into 16-bit masks.
    static void Copy(const Info16* info, TBpp16* dst, const TBpp16* src, int count);
    static void Or(const Info16* info, TBpp16* dst, const TBpp16* src, int count);
    static void Normal(const Info16* info, TBpp16* dst, const TBpp16* src, int count);
    static void Sub(const Info16* info, TBpp16* dst, const TBpp16* src, int count);
    static void Sub2(const Info16* info, TBpp16* dst, const TBpp16* src, int count);

    // Into 8-bit masks.
    static void Copy(const Info8* info, TBpp8* dst, const TBpp16* src, int count);
    static void Normal(const Info8* info, TBpp8* dst, const TBpp16* src, int count);
    static void Sub(const Info8* info, TBpp8* dst, const TBpp16* src, int count);
    static void Sub2(const Info8* info, TBpp8* dst, const TBpp16* src, int count);

    // Into 1-bit masks: bit x of the line is bit x & 7 of byte x >> 3.
    static void Or(const Info1* info, TBpp1* dstLine, int dstBit, const TBpp16* src, int count);
    static void Sub(const Info1* info, TBpp1* dstLine, int dstBit, const TBpp16* src, int count);
    static void Sub_I(const Info1* info, TBpp1* dstLine, int dstBit, const TBpp16* src,
                      int count);
    static void Dot(const Info1* info, TBpp1* dstLine, int dstBit, const TBpp16* src, int count);
    static void DotErase(const Info1* info, TBpp1* dstLine, int dstBit, const TBpp16* src,
                         int count);

    static BltFunc<TBpp64, TBpp16> GetFunc64(const Info64* info);
    static BltFunc<TBpp32, TBpp16> GetFunc32(const Info32* info);
    static BltFunc<TBpp16, TBpp16> GetFunc16(const Info16* info);
    static BltFunc<TBpp8, TBpp16> GetFunc8(const Info8* info);
    static BltFunc<TBpp1, TBpp16> GetFunc1(const Info1* info);

    // The blend-mode loops: the source is C with its alpha scaled by the opacity, and
    // each non-zero coverage value is the formula's opacity (see NModeSource above).
    ZELK_BLT_MODE_LOOPS(TBpp16)
};

// The dispatch overloads of the source type; see blt_dispatch.h.
ZELK_BLT_DISPATCH(CBlt16, TBpp16, 64)
ZELK_BLT_DISPATCH(CBlt16, TBpp16, 32)
ZELK_BLT_DISPATCH(CBlt16, TBpp16, 16)
ZELK_BLT_DISPATCH(CBlt16, TBpp16, 8)
ZELK_BLT_DISPATCH(CBlt16, TBpp16, 1)

} // namespace zelk
