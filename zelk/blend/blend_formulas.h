// Per-pixel formulas of the layer blend modes, for 32-bit pixels (8-bit channels,
// 8-bit opacity, full 255) and 64-bit pixels (16-bit channels, 16-bit opacity, full
// 65535). Colours are straight ARGB, never premultiplied. Every function changes
// *dst in place from *src at the given opacity; stored documents are composited with
// them, so results are exact bit for bit and the arithmetic below is as it must be.
//
// The source coverage is a = D(op * sa). Keep-alpha functions lerp each colour
// channel towards the mode's value F(d, s) by a and never touch the destination
// alpha. The DA twins also composite into a partly transparent destination: the
// alpha becomes source-over, and the colour mixes the mode's result with the plain
// source-over colour by how much of the result lies over the destination.
//
// Each mode is written once over NTraits (channel width, full scale, divisions);
// only soft light, hard light, the DA frames and Normal DA differ between depths.
#pragma once

#include "zelk/blend/colour_space.h"
#include "zelk/blend/blend_math.h"
#include "zelk/blend/blend_table.h"
#include "zelk/core/pixel.h"

#include <cmath>
#include <cstdint>

namespace zelk {

// Chooses the additive formula of the Add mode: false (the default) lerps
// min(d + s, full) by the coverage, true adds the source scaled by the coverage.
// Set once at start-up, before any rendering; read unsynchronised by workers.
extern bool g_useOldPixelAdd;
void SetUseOldPixelAdd(bool old);
inline bool UseOldPixelAdd() { return g_useOldPixelAdd; }


namespace blend {

template <typename TPixel>
struct NTraits;

template <>
struct NTraits<TBpp32> {
    using TChannel = uint8_t;
    using TOpacity = uint8_t;
    using TWide = uint32_t; // every product of the 8-bit formulas stays below 2^32
    using TSigned = int32_t;
    static constexpr TWide kFull = 255;
    static constexpr TWide kHalf = 128;
    static TWide D(TWide x) { return D8(x); }
    static TWide E(TWide x) { return D8R(x); }
    // D8 with arithmetic shifts: the floor for negative values too.
    static TSigned DSigned(TSigned x) { return (x + 1 + ((x + 1) >> 8)) >> 8; }
};

template <>
struct NTraits<TBpp64> {
    using TChannel = uint16_t;
    using TOpacity = uint16_t;
    using TWide = uint64_t;
    using TSigned = int64_t;
    static constexpr TWide kFull = 65535;
    static constexpr TWide kHalf = 32768;
    static TWide D(TWide x) { return D16(x); }
    static TWide E(TWide x) { return D16R(x); }
    static TSigned DSigned(TSigned x) { return (x + 1 + ((x + 1) >> 16)) >> 16; }
};

template <class Tr>
inline typename Tr::TWide Lerp(typename Tr::TWide d, typename Tr::TWide f, typename Tr::TWide a)
{
    return Tr::D(d * (Tr::kFull - a) + f * a);
}

template <class W>
inline W Min(W a, W b)
{
    return a < b ? a : b;
}

// A mode whose value is a function F(d, s) of one channel, lerped by the coverage.
// Mix gives the blended value f' of blue, green and red; false would leave the
// pixel as it is (only the hue mode ever says so).
template <class Tr, class Formula>
struct NChannelMode {
    using W = typename Tr::TWide;
    template <class TPixel>
    static bool Mix(const TPixel& d, const TPixel& s, W a, W* f)
    {
        f[0] = Lerp<Tr>(d.b, Formula::F(d.b, s.b), a);
        f[1] = Lerp<Tr>(d.g, Formula::F(d.g, s.g), a);
        f[2] = Lerp<Tr>(d.r, Formula::F(d.r, s.r), a);
        return true;
    }
};

#define ZELK_CHANNEL_MODE(Name, expr)                                    \
    template <class Tr>                                                  \
    struct Name : NChannelMode<Tr, Name<Tr>> {                           \
        using W = typename Tr::TWide;                                    \
        static W F([[maybe_unused]] W d, W s)                            \
        {                                                                \
            [[maybe_unused]] constexpr W full = Tr::kFull;               \
            return expr;                                                 \
        }                                                                \
    }

ZELK_CHANNEL_MODE(NNormal, s);
ZELK_CHANNEL_MODE(NAdd, Min(d + s, full));
ZELK_CHANNEL_MODE(NSub, d > s ? d - s : 0);
ZELK_CHANNEL_MODE(NMul, Tr::D(d * s));
// The divisors of div, dodge and burn are at least 1 for every channel value.
ZELK_CHANNEL_MODE(NDiv, Min((full + 1) * d / (s + 1), full));
// 2 * full + 1, not 2 * full: white under black gives full - 1. The lower half is
// below 2^32 at 16 bits, where D16 and the rounding form agree; both are floors.
ZELK_CHANNEL_MODE(NOverlay, d >= Tr::kHalf ? full - Tr::D((2 * full + 1 - 2 * d) * (full - s))
                                           : Tr::D(2 * d * s));
ZELK_CHANNEL_MODE(NScreen, full - Tr::D((full - s) * (full - d)));
ZELK_CHANNEL_MODE(NLight, d > s ? d : s);
ZELK_CHANNEL_MODE(NDark, d < s ? d : s);
ZELK_CHANNEL_MODE(NDiff, d > s ? d - s : s - d);
ZELK_CHANNEL_MODE(NExclusion, d + s - Tr::E(2 * d * s));
ZELK_CHANNEL_MODE(NDodge, Min((full + 1) * d / (full + 1 - s), full));
ZELK_CHANNEL_MODE(NBurn, full - Min((full + 1) * (full - d) / (s + 1), full));
ZELK_CHANNEL_MODE(NDodgeLinear, Min(d + s, full));
ZELK_CHANNEL_MODE(NBurnLinear, d + s > full ? d + s - full : 0);

#undef ZELK_CHANNEL_MODE

// The old additive rule: the source scaled by the coverage is added, no lerp.
template <class Tr>
struct NAddOld {
    using W = typename Tr::TWide;
    static W Add(W d, W s, W a)
    {
        const W v = d + Tr::D(s * a);
        return v < Tr::kFull ? v : Tr::kFull;
    }
    template <class TPixel>
    static bool Mix(const TPixel& d, const TPixel& s, W a, W* f)
    {
        f[0] = Add(d.b, s.b, a);
        f[1] = Add(d.g, s.g, a);
        f[2] = Add(d.r, s.r, a);
        return true;
    }
};

// Soft light: integer at 8 bits through the square-root table, single-precision
// float at 16 bits (with the square root for every d when s >= 0.5).
template <class Tr>
struct NSoftLight;

template <>
struct NSoftLight<NTraits<TBpp32>> : NChannelMode<NTraits<TBpp32>, NSoftLight<NTraits<TBpp32>>> {
    static uint32_t F(uint32_t d, uint32_t s)
    {
        if (s >= 128) return D8(2 * d * (255 - s)) + D8((2 * s - 255) * BlendTable().sqrtTable[d]);
        // The inner D8 sees up to 255^3, beyond its exact range: white under black gives 254.
        return D8(D8((255 - 2 * s) * d * d)) + D8(2 * d * s);
    }
};

template <>
struct NSoftLight<NTraits<TBpp64>> : NChannelMode<NTraits<TBpp64>, NSoftLight<NTraits<TBpp64>>> {
    static uint64_t F(uint64_t dc, uint64_t sc)
    {
        const float d = float(dc) / 65535.0f;
        const float s = float(sc) / 65535.0f;
        float r;
        if (s < 0.5f) {
            const float t1 = (d + d) * s;
            const float t2 = d * d;
            const float t3 = (s * -2.0f + 1.0f) * t2;
            r = t3 + t1;
        } else {
            const float u = ((s + s) - 1.0f) * std::sqrt(d);
            const double v = (1.0 - s) * (2.0 * d);
            r = float(u + v);
        }
        return uint64_t(r * 65535.0f);
    }
};

template <class Tr>
struct NHardLight;

template <>
struct NHardLight<NTraits<TBpp32>> : NChannelMode<NTraits<TBpp32>, NHardLight<NTraits<TBpp32>>> {
    static uint32_t F(uint32_t d, uint32_t s)
    {
        return s >= 128 ? 255 - D8R(2 * (255 - s) * (255 - d)) : D8R(2 * s * d);
    }
};

template <>
struct NHardLight<NTraits<TBpp64>> : NChannelMode<NTraits<TBpp64>, NHardLight<NTraits<TBpp64>>> {
    static uint64_t F(uint64_t dc, uint64_t sc)
    {
        const float d = float(dc) / 65535.0f;
        const float s = float(sc) / 65535.0f;
        const float r = s < 0.5f ? s * (d * 2.0f) : float((1.0 - s) * ((1.0 - d) * -2.0) + 1.0);
        return uint64_t(r * 65535.0f);
    }
};

// The four hue modes take hue, chroma and luminance from source or destination and
// go back to RGB at the pixel's full scale.
enum THclKind { HclHue, HclSaturation, HclColor, HclLuminosity };

template <class Tr, THclKind kKind>
struct NHclMode {
    using W = typename Tr::TWide;
    template <class TPixel>
    static bool Mix(const TPixel& d, const TPixel& s, W a, W* f)
    {
        float dh, dc, dl, sh, sc, sl;
        RGB2HCL(d, &dh, &dc, &dl);
        RGB2HCL(s, &sh, &sc, &sl);
        uint64_t r = 0, g = 0, b = 0;
        switch (kKind) {
        case HclHue: HCL2RGB(sh, dc, dl, &r, &g, &b, Tr::kFull); break;
        case HclSaturation: HCL2RGB(dh, sc, dl, &r, &g, &b, Tr::kFull); break;
        case HclColor: HCL2RGB(sh, sc, dl, &r, &g, &b, Tr::kFull); break;
        case HclLuminosity: HCL2RGB(dh, dc, sl, &r, &g, &b, Tr::kFull); break;
        }
        // Lerped as 64-bit values; the low bits of the channel width are stored.
        const uint64_t na = Tr::kFull - a;
        f[0] = Tr::D(W(d.b * na + b * a));
        f[1] = Tr::D(W(d.g * na + g * a));
        f[2] = Tr::D(W(d.r * na + r * a));
        // A grey destination has no hue to keep; the hue mode leaves it alone.
        return kKind != HclHue || dh != -1.0f;
    }
};

template <class Tr> struct NHslHue : NHclMode<Tr, HclHue> {};
template <class Tr> struct NHslSaturation : NHclMode<Tr, HclSaturation> {};
template <class Tr> struct NHslColor : NHclMode<Tr, HclColor> {};
template <class Tr> struct NHslLuminosity : NHclMode<Tr, HclLuminosity> {};

template <class TPixel>
inline void StoreColour(TPixel* dst, const typename NTraits<TPixel>::TWide* f)
{
    using C = typename NTraits<TPixel>::TChannel;
    dst->b = C(f[0]);
    dst->g = C(f[1]);
    dst->r = C(f[2]);
}

// Keep-alpha frame: nothing changes at zero coverage; the alpha never does.
template <template <class> class Mode, class TPixel>
inline void BlendKeepAlpha(TPixel* dst, const TPixel* src, typename NTraits<TPixel>::TOpacity op)
{
    using Tr = NTraits<TPixel>;
    using W = typename Tr::TWide;
    const W a = Tr::D(W(op) * src->a);
    if (a == 0) return;
    W f[3];
    if (!Mode<Tr>::Mix(*dst, *src, a, f)) return;
    StoreColour(dst, f);
}

// DA frame, 16-bit channels: the result alpha ra is reduced first and weighs the
// blend against the source-over colour.
template <template <class> class Mode>
inline void BlendDA(TBpp64* dst, const TBpp64* src, uint16_t op)
{
    using Tr = NTraits<TBpp64>;
    const uint64_t p = uint64_t(op) * src->a;
    const uint64_t a = D16(p);
    const uint64_t da = dst->a;
    const uint64_t ra = D16(p + 65535 * da - a * da);
    if (ra == 0) return;
    uint64_t f[3];
    // The hue mode keeps a grey destination, alpha included.
    if (!Mode<Tr>::Mix(*dst, *src, a, f)) return;
    const uint64_t w = da == 65535 ? ra : D16(da * ra);
    if (w != 65535) {
        const uint64_t k = D16((65535 - a) * da);
        const uint64_t d[3] = {dst->b, dst->g, dst->r};
        const uint64_t s[3] = {src->b, src->g, src->r};
        for (int i = 0; i < 3; ++i) {
            const uint64_t n = (d[i] * k + a * s[i]) / ra;
            f[i] = D16(f[i] * w + n * (65535 - w));
        }
    }
    StoreColour(dst, f);
    dst->a = uint16_t(ra);
}

// DA frame, 8-bit channels: the unreduced alpha l drives the weights.
template <template <class> class Mode>
inline void BlendDA(TBpp32* dst, const TBpp32* src, uint8_t op)
{
    using Tr = NTraits<TBpp32>;
    const uint32_t p = uint32_t(op) * src->a;
    const uint32_t a = D8(p);
    const uint32_t da = dst->a;
    const uint32_t l = 255 * da + p - a * da;
    if (l == 0) return;
    uint32_t f[3];
    // Unlike 16 bits, the hue mode blends a grey destination here like any other.
    (void)Mode<Tr>::Mix(*dst, *src, a, f);
    uint32_t w = (l + 510) >> 8;
    if (da != 255) w = D8(da * w);
    if (w < 255) {
        const uint32_t k = (255 - a) * da;
        const uint32_t d[3] = {dst->b, dst->g, dst->r};
        const uint32_t s[3] = {src->b, src->g, src->r};
        for (int i = 0; i < 3; ++i) {
            const uint32_t n = (d[i] * k + p * s[i]) / l;
            f[i] = D8(f[i] * w + (255 - w) * n);
        }
    }
    StoreColour(dst, f);
    dst->a = uint8_t(D8(l));
}

template <class TPixel>
inline void BlendNormal(TPixel* dst, const TPixel* src, typename NTraits<TPixel>::TOpacity op)
{
    constexpr auto full = NTraits<TPixel>::kFull;
    if (op == full && src->a == full) {
        dst->b = src->b;
        dst->g = src->g;
        dst->r = src->r;
        return;
    }
    BlendKeepAlpha<NNormal>(dst, src, op);
}

// Source-over at 16 bits with both weights reduced first; a channel equal to the
// source's stays, since the reduced weights need not add up to ra.
inline void BlendNormalDA(TBpp64* dst, const TBpp64* src, uint16_t op)
{
    const uint64_t p = uint64_t(op) * src->a;
    const uint64_t a = D16(p);
    const uint64_t da = dst->a;
    const uint64_t ra = D16(p + 65535 * da - a * da);
    if (ra == 0) return;
    const uint64_t h = D16(da * (65535 - a));
    if (dst->b != src->b) dst->b = uint16_t((h * dst->b + a * src->b) / ra);
    if (dst->g != src->g) dst->g = uint16_t((h * dst->g + a * src->g) / ra);
    if (dst->r != src->r) dst->r = uint16_t((h * dst->r + a * src->r) / ra);
    dst->a = uint16_t(ra);
}

// Source-over at 8 bits with the unreduced weights p and h, which add up to g
// exactly, so a channel equal to the source's stays without a test. SkipEqual skips
// the division of such a channel (same result): worth it where one colour is laid
// over itself again and again, as a brush's dabs are.
template <bool SkipEqual = false>
inline void BlendNormalDA(TBpp32* dst, const TBpp32* src, uint8_t op)
{
    const uint32_t p = uint32_t(op) * src->a;
    const uint32_t a = D8(p);
    const uint32_t da = dst->a;
    const uint32_t g = 255 * da + p - a * da;
    if (g == 0) return;
    const uint32_t h = (255 - a) * da;
    if (!SkipEqual || dst->b != src->b) dst->b = uint8_t((p * src->b + h * dst->b) / g);
    if (!SkipEqual || dst->g != src->g) dst->g = uint8_t((p * src->g + h * dst->g) / g);
    if (!SkipEqual || dst->r != src->r) dst->r = uint8_t((p * src->r + h * dst->r) / g);
    dst->a = uint8_t(D8(g));
}

// Inverse: the darker the source, the more the channel turns towards full - d.
// t is the channel's share, v = (full - 2d) * t is signed; the result stays in range.
template <class Tr>
inline typename Tr::TWide Invert(typename Tr::TWide d, typename Tr::TWide s, typename Tr::TWide a)
{
    using S = typename Tr::TSigned;
    const S t = S(Tr::D((Tr::kFull - s) * a));
    const S v = (S(Tr::kFull) - 2 * S(d)) * t;
    return typename Tr::TWide(S(d) + Tr::DSigned(v));
}

template <class TPixel>
inline void BlendInv(TPixel* dst, const TPixel* src, typename NTraits<TPixel>::TOpacity op)
{
    using Tr = NTraits<TPixel>;
    using W = typename Tr::TWide;
    using C = typename Tr::TChannel;
    const W a = Tr::D(W(op) * src->a);
    dst->b = C(Invert<Tr>(dst->b, src->b, a));
    dst->g = C(Invert<Tr>(dst->g, src->g, a));
    dst->r = C(Invert<Tr>(dst->r, src->r, a));
}

// The inverse mode's own destination-alpha frame, in plain floor divisions.
template <class TPixel>
inline void BlendInvDA(TPixel* dst, const TPixel* src, typename NTraits<TPixel>::TOpacity op)
{
    using Tr = NTraits<TPixel>;
    using W = typename Tr::TWide;
    using C = typename Tr::TChannel;
    constexpr W full = Tr::kFull;
    const W p = W(op) * src->a;
    const W da = dst->a;
    const W r = (full - p / full) * da + p;
    if (r == 0) return;
    const W e = r / full;
    const W g = da * e / full;
    const W k = (full * full - p) / full * da;
    const W a = Tr::D(p);
    const W d[3] = {dst->b, dst->g, dst->r};
    const W s[3] = {src->b, src->g, src->r};
    W f[3];
    for (int i = 0; i < 3; ++i) {
        const W inv = Invert<Tr>(d[i], s[i], a);
        const W n = (d[i] * k + p * s[i]) / r;
        f[i] = (n * (full - g) + inv * g) / full;
    }
    StoreColour(dst, f);
    dst->a = C(e);
}

} // namespace blend

// Normal (source over destination); the through and normal modes.
inline void PixelSet(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendNormal(d, s, op); }
inline void PixelSet(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendNormal(d, s, op); }
inline void PixelSetDA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendNormalDA(d, s, op); }
inline void PixelSetDA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendNormalDA(d, s, op); }

// A 64-bit source over a 32-bit destination through its high bytes; alpha kept.
inline void PixelSet(TBpp32* d, const TBpp64* s, uint8_t op)
{
    const uint32_t a = D8((uint32_t(op) * s->a) >> 8);
    d->b = uint8_t(D8(d->b * (255 - a) + a * (s->b >> 8u)));
    d->g = uint8_t(D8(d->g * (255 - a) + a * (s->g >> 8u)));
    d->r = uint8_t(D8(d->r * (255 - a) + a * (s->r >> 8u)));
}

// Add follows the additive switch; Add2 always uses the old rule.
inline void PixelSetAdd(TBpp32* d, const TBpp32* s, uint8_t op)
{
    if (g_useOldPixelAdd) blend::BlendKeepAlpha<blend::NAddOld>(d, s, op);
    else blend::BlendKeepAlpha<blend::NAdd>(d, s, op);
}
inline void PixelSetAdd(TBpp64* d, const TBpp64* s, uint16_t op)
{
    if (g_useOldPixelAdd) blend::BlendKeepAlpha<blend::NAddOld>(d, s, op);
    else blend::BlendKeepAlpha<blend::NAdd>(d, s, op);
}
inline void PixelSetAddDA(TBpp32* d, const TBpp32* s, uint8_t op)
{
    if (g_useOldPixelAdd) blend::BlendDA<blend::NAddOld>(d, s, op);
    else blend::BlendDA<blend::NAdd>(d, s, op);
}
inline void PixelSetAddDA(TBpp64* d, const TBpp64* s, uint16_t op)
{
    if (g_useOldPixelAdd) blend::BlendDA<blend::NAddOld>(d, s, op);
    else blend::BlendDA<blend::NAdd>(d, s, op);
}
inline void PixelSetAdd2(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendKeepAlpha<blend::NAddOld>(d, s, op); }
inline void PixelSetAdd2(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendKeepAlpha<blend::NAddOld>(d, s, op); }
inline void PixelSetAdd2DA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendDA<blend::NAddOld>(d, s, op); }
inline void PixelSetAdd2DA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendDA<blend::NAddOld>(d, s, op); }

inline void PixelSetMul(TBpp32* d, const TBpp32* s, uint8_t op)
{
    if ((s->argb & 0xFFFFFFu) == 0xFFFFFFu) return; // white changes nothing
    blend::BlendKeepAlpha<blend::NMul>(d, s, op);
}
inline void PixelSetMul(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendKeepAlpha<blend::NMul>(d, s, op); }
inline void PixelSetMulDA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendDA<blend::NMul>(d, s, op); }
inline void PixelSetMulDA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendDA<blend::NMul>(d, s, op); }

inline void PixelSetSub(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendKeepAlpha<blend::NSub>(d, s, op); }
inline void PixelSetSub(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendKeepAlpha<blend::NSub>(d, s, op); }
inline void PixelSetSubDA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendDA<blend::NSub>(d, s, op); }
inline void PixelSetSubDA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendDA<blend::NSub>(d, s, op); }

inline void PixelSetDiv(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendKeepAlpha<blend::NDiv>(d, s, op); }
inline void PixelSetDiv(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendKeepAlpha<blend::NDiv>(d, s, op); }
inline void PixelSetDivDA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendDA<blend::NDiv>(d, s, op); }
inline void PixelSetDivDA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendDA<blend::NDiv>(d, s, op); }

inline void PixelSetOverlay(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendKeepAlpha<blend::NOverlay>(d, s, op); }
inline void PixelSetOverlay(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendKeepAlpha<blend::NOverlay>(d, s, op); }
inline void PixelSetOverlayDA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendDA<blend::NOverlay>(d, s, op); }
inline void PixelSetOverlayDA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendDA<blend::NOverlay>(d, s, op); }

inline void PixelSetScreen(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendKeepAlpha<blend::NScreen>(d, s, op); }
inline void PixelSetScreen(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendKeepAlpha<blend::NScreen>(d, s, op); }
inline void PixelSetScreenDA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendDA<blend::NScreen>(d, s, op); }
inline void PixelSetScreenDA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendDA<blend::NScreen>(d, s, op); }

inline void PixelSetLight(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendKeepAlpha<blend::NLight>(d, s, op); }
inline void PixelSetLight(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendKeepAlpha<blend::NLight>(d, s, op); }
inline void PixelSetLightDA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendDA<blend::NLight>(d, s, op); }
inline void PixelSetLightDA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendDA<blend::NLight>(d, s, op); }

inline void PixelSetDark(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendKeepAlpha<blend::NDark>(d, s, op); }
inline void PixelSetDark(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendKeepAlpha<blend::NDark>(d, s, op); }
inline void PixelSetDarkDA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendDA<blend::NDark>(d, s, op); }
inline void PixelSetDarkDA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendDA<blend::NDark>(d, s, op); }

inline void PixelSetDiff(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendKeepAlpha<blend::NDiff>(d, s, op); }
inline void PixelSetDiff(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendKeepAlpha<blend::NDiff>(d, s, op); }
inline void PixelSetDiffDA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendDA<blend::NDiff>(d, s, op); }
inline void PixelSetDiffDA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendDA<blend::NDiff>(d, s, op); }

inline void PixelSetExclusion(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendKeepAlpha<blend::NExclusion>(d, s, op); }
inline void PixelSetExclusion(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendKeepAlpha<blend::NExclusion>(d, s, op); }
inline void PixelSetExclusionDA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendDA<blend::NExclusion>(d, s, op); }
inline void PixelSetExclusionDA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendDA<blend::NExclusion>(d, s, op); }

inline void PixelSetDodge(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendKeepAlpha<blend::NDodge>(d, s, op); }
inline void PixelSetDodge(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendKeepAlpha<blend::NDodge>(d, s, op); }
inline void PixelSetDodgeDA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendDA<blend::NDodge>(d, s, op); }
inline void PixelSetDodgeDA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendDA<blend::NDodge>(d, s, op); }

inline void PixelSetBurn(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendKeepAlpha<blend::NBurn>(d, s, op); }
inline void PixelSetBurn(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendKeepAlpha<blend::NBurn>(d, s, op); }
inline void PixelSetBurnDA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendDA<blend::NBurn>(d, s, op); }
inline void PixelSetBurnDA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendDA<blend::NBurn>(d, s, op); }

inline void PixelSetDodgeLinear(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendKeepAlpha<blend::NDodgeLinear>(d, s, op); }
inline void PixelSetDodgeLinear(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendKeepAlpha<blend::NDodgeLinear>(d, s, op); }
inline void PixelSetDodgeLinearDA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendDA<blend::NDodgeLinear>(d, s, op); }
inline void PixelSetDodgeLinearDA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendDA<blend::NDodgeLinear>(d, s, op); }

inline void PixelSetBurnLinear(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendKeepAlpha<blend::NBurnLinear>(d, s, op); }
inline void PixelSetBurnLinear(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendKeepAlpha<blend::NBurnLinear>(d, s, op); }
inline void PixelSetBurnLinearDA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendDA<blend::NBurnLinear>(d, s, op); }
inline void PixelSetBurnLinearDA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendDA<blend::NBurnLinear>(d, s, op); }

inline void PixelSetSoftLight(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendKeepAlpha<blend::NSoftLight>(d, s, op); }
inline void PixelSetSoftLight(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendKeepAlpha<blend::NSoftLight>(d, s, op); }
inline void PixelSetSoftLightDA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendDA<blend::NSoftLight>(d, s, op); }
inline void PixelSetSoftLightDA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendDA<blend::NSoftLight>(d, s, op); }

inline void PixelSetHardLight(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendKeepAlpha<blend::NHardLight>(d, s, op); }
inline void PixelSetHardLight(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendKeepAlpha<blend::NHardLight>(d, s, op); }
inline void PixelSetHardLightDA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendDA<blend::NHardLight>(d, s, op); }
inline void PixelSetHardLightDA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendDA<blend::NHardLight>(d, s, op); }

inline void PixelSetHslHue(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendKeepAlpha<blend::NHslHue>(d, s, op); }
inline void PixelSetHslHue(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendKeepAlpha<blend::NHslHue>(d, s, op); }
inline void PixelSetHslHueDA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendDA<blend::NHslHue>(d, s, op); }
inline void PixelSetHslHueDA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendDA<blend::NHslHue>(d, s, op); }

inline void PixelSetHslSaturation(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendKeepAlpha<blend::NHslSaturation>(d, s, op); }
inline void PixelSetHslSaturation(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendKeepAlpha<blend::NHslSaturation>(d, s, op); }
inline void PixelSetHslSaturationDA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendDA<blend::NHslSaturation>(d, s, op); }
inline void PixelSetHslSaturationDA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendDA<blend::NHslSaturation>(d, s, op); }

inline void PixelSetHslColor(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendKeepAlpha<blend::NHslColor>(d, s, op); }
inline void PixelSetHslColor(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendKeepAlpha<blend::NHslColor>(d, s, op); }
inline void PixelSetHslColorDA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendDA<blend::NHslColor>(d, s, op); }
inline void PixelSetHslColorDA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendDA<blend::NHslColor>(d, s, op); }

inline void PixelSetHslLuminosity(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendKeepAlpha<blend::NHslLuminosity>(d, s, op); }
inline void PixelSetHslLuminosity(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendKeepAlpha<blend::NHslLuminosity>(d, s, op); }
inline void PixelSetHslLuminosityDA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendDA<blend::NHslLuminosity>(d, s, op); }
inline void PixelSetHslLuminosityDA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendDA<blend::NHslLuminosity>(d, s, op); }

// Inverse; at 16 bits the same rule as at 8 bits.
inline void PixelSetInv(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendInv(d, s, op); }
inline void PixelSetInv(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendInv(d, s, op); }
inline void PixelSetInvDA(TBpp32* d, const TBpp32* s, uint8_t op) { blend::BlendInvDA(d, s, op); }
inline void PixelSetInvDA(TBpp64* d, const TBpp64* s, uint16_t op) { blend::BlendInvDA(d, s, op); }

} // namespace zelk
