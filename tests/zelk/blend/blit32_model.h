// A pixel-at-a-time model of the 32-bit source kernels, written from their rules with
// plain floor divisions. The blend-mode kernels only decide which formula runs with
// which weight, so their model calls the per-pixel formulas of pixel_blend.h; every
// other rule (Normal, NormalDA, Copy, Above, the alpha subtractions, masks, bits) is
// computed here on its own.
#pragma once

#include "zelk/blend/pixel_blend.h"
#include "zelk/core/airbrush_table.h"
#include "zelk/core/blt_info.h"
#include "zelk/core/image.h"
#include "tests/zelk/blend/blit_kernel_check.h"

#include <cstdint>
#include <cstdlib>

namespace zelk::test {

// The kernel each type runs, by destination: the type itself where it has a kernel
// of its own, else the destination's default.
inline int Chosen64(int t)
{
    // Types without a kernel of their own, such as 54 or 61, become 0, the copy.
    return (t >= 4 && t <= 53) || t == 56 ? t : 0;
}
inline int Chosen32(int t)
{
    // The set differs from Chosen64: 53 and 56 fall to the copy here, while 1, 2, 61 and 62 have
    // kernels.
    return t == 1 || t == 2 || (t >= 4 && t <= 52) || t == 61 || t == 62 ? t : 0;
}
// Type 27 shares kernel 4, as a mask has no alpha of its own to build up.
inline int Chosen8(int t)
{
    switch (t) {
    case 4:
    case 27: return 4;
    case 7: return 7;
    case 63: return 63;
    case 65: return 65;
    default: return 0;
    }
}
// There is no copy for bits: a type other than 7 runs 4.
inline int Chosen1(int t) { return t == 7 ? 7 : 4; }

inline uint64_t F8(uint64_t x) { return x / 255; }
inline uint64_t F16(uint64_t x) { return x / 65535; }

// 257 is 65535 / 255, so 0x12 becomes 0x1212 and 255 becomes exactly 65535, which the full-alpha
// tests on 16-bit values rely on.
inline TBpp64 Widen257(TBpp32 s)
{
    TBpp64 r;
    r.b = uint16_t(s.b * 257);
    r.g = uint16_t(s.g * 257);
    r.r = uint16_t(s.r * 257);
    r.a = uint16_t(s.a * 257);
    return r;
}

// Multiplying by 256 leaves the low byte zero, so 255 becomes 65280, not 65535. The caller passes
// an alpha already on the 16-bit scale.
inline TBpp64 Shifted(TBpp32 s, uint16_t a)
{
    TBpp64 r;
    r.b = uint16_t(s.b * 256);
    r.g = uint16_t(s.g * 256);
    r.r = uint16_t(s.r * 256);
    r.a = a;
    return r;
}

// Per-pixel formulas of the blend modes, by blit type 5..26 (plain) and 28..49 (DA).
template <typename P>
using ModeFn = blit_check::Formula<P>;

// Gives null for a type outside the plain modes, so callers must pass 5..26 or subtract 23 from a
// DA type first.
template <typename P>
inline ModeFn<P> PlainFormula(int t)
{
    const int m = blit_check::PlainMode(t);
    return m < 0 ? nullptr : blit_check::PlainFormulas<P>()[size_t(m)];
}

template <typename P>
inline ModeFn<P> DAFormula(int t)
{
    const int m = blit_check::DAMode(t);
    return m < 0 ? nullptr : blit_check::DAFormulas<P>()[size_t(m)];
}

// Normal blend of one 32-bit pixel over an opaque-treated destination (alpha kept).
inline void ModelPixelSet(TBpp32& d, const TBpp32& s, unsigned o)
{
    if (o == 0 || s.a == 0) return;
    if (o == 255 && s.a == 255) {
        d.r = s.r;
        d.g = s.g;
        d.b = s.b;
        return;
    }
    // The weight is floored before the channels use it: alpha 128 at opacity 128 gives 16384 / 255
    // = 64, and a channel going from 0 to 255 then lands on 64.
    const uint64_t w = F8(uint64_t(s.a) * o);
    d.r = uint8_t(F8(d.r * (255 - w) + s.r * w));
    d.g = uint8_t(F8(d.g * (255 - w) + s.g * w));
    d.b = uint8_t(F8(d.b * (255 - w) + s.b * w));
}

// Source over a destination of any alpha, 8-bit channels.
inline void ModelPixelSetDA(TBpp32& d, const TBpp32& s, unsigned o)
{
    const uint64_t p = uint64_t(s.a) * o, w = F8(p), da = d.a;
    // t is 255 times the resulting alpha. With da 128, alpha 128 and opacity 255, p is 32640, w is
    // 128 and t is 48896, so the alpha becomes 191 and a channel going from 0 to 255 becomes 170.
    const uint64_t t = 255 * da + p - w * da;
    // Zero needs both an empty destination and a zero p; the return avoids dividing by it.
    if (t == 0) return;
    uint8_t* dc[3] = {&d.r, &d.g, &d.b};
    const uint8_t sc[3] = {s.r, s.g, s.b};
    for (int k = 0; k < 3; ++k)
        if (*dc[k] != sc[k]) *dc[k] = uint8_t(((255 - w) * da * *dc[k] + p * sc[k]) / t);
    d.a = uint8_t(F8(t));
}

// Source over a destination of any alpha, 16-bit channels.
inline void ModelPixelSetDA64(TBpp64& d, const TBpp64& s, unsigned o)
{
    const uint64_t w = F16(uint64_t(o) * s.a), da = d.a;
    const uint64_t t = F16(65535 * da + uint64_t(o) * s.a - w * da);
    if (t == 0) return;
    // h and w are floored apart from t, so together they can fall one short of it.
    const uint64_t h = F16((65535 - w) * da);
    uint16_t* dc[3] = {&d.r, &d.g, &d.b};
    const uint16_t sc[3] = {s.r, s.g, s.b};
    // Equal channels are skipped because that shortfall could otherwise lower them by one.
    for (int k = 0; k < 3; ++k)
        if (*dc[k] != sc[k]) *dc[k] = uint16_t((h * *dc[k] + w * sc[k]) / t);
    d.a = uint16_t(t);
}

inline unsigned L8(unsigned v) { return blit_check::Lin8(v); }
inline unsigned G8(unsigned v) { return blit_check::Gam8(v); }

// The two overloads let ModelMix serve both pixel widths: the channel type picks Mix8 or Mix16.
inline uint8_t ModelChannel(uint8_t d, uint8_t s, uint64_t w, bool gamma)
{
    return blit_check::Mix8(d, s, uint32_t(w), gamma);
}
inline uint16_t ModelChannel(uint16_t d, uint16_t s, uint64_t w, bool gamma)
{
    return blit_check::Mix16(d, s, w, gamma);
}

// Normal's colour step (destination alpha not 0).
template <typename P>
inline void ModelMix(P& d, const P& s, unsigned o, bool gamma)
{
    const uint64_t full = TBltOpacity<P>::FULL;
    // Full weight copies the colour exactly, with no trip through the gamma conversion. The
    // destination alpha is left alone on both paths.
    if (s.a == full && o == full) {
        d.r = s.r;
        d.g = s.g;
        d.b = s.b;
        return;
    }
    const uint64_t w = uint64_t(s.a) * o / full;
    d.r = ModelChannel(d.r, s.r, w, gamma);
    d.g = ModelChannel(d.g, s.g, w, gamma);
    d.b = ModelChannel(d.b, s.b, w, gamma);
}

// Texture coverage of the dab kernels into 64-bit.
inline unsigned ModelTexture(const CBltInfo<TBpp64>& info, unsigned m, int i)
{
    const CImage8* tex = info.texture;
    if (!tex) return m;
    const int w = tex->Width(), h = tex->Height();
    // The lookup uses the pixel's position plus an offset, not its index in the run, so the
    // pattern continues from one run to the next.
    const int x = info.textureOffset.x + info.cur.x + i, y = info.textureOffset.y + info.cur.y;
    // The remainder of a negative number is negative in C++, hence the second step: x = -3 with
    // width 8 gives -3, then 5.
    const uint64_t t = tex->PixelGet(((x % w) + w) % w, ((y % h) + h) % h).v;
    const uint64_t k = uint64_t(info.textureStrength);
    switch (info.textureMode) {
    case 2: {
        // Coverage times texture, then times strength: m 200, t 128 and k 128 give 100, then 50.
        uint64_t r = F8(t * m);
        if (k != 255) r = F8(r * k);
        return unsigned(r);
    }
    case 1: {
        // Subtracts the texture's complement: t 200 gives 55, strength 128 cuts that to 27, and m
        // 100 ends at 73. A larger u stops at 0.
        uint64_t u = 255 - t;
        if (k != 255) u = F8(k * u);
        return m > u ? unsigned(m - u) : 0;
    }
    // Strength moves between plain and textured coverage: 0 returns m, 255 returns m times
    // texture. With m 200, t 128 and k 128 the result is (127 x 200 + 128 x 100) / 255 = 149.
    case 0: return unsigned(F8((255 - k) * m + k * F8(t * m)));
    default: return m;
    }
}

inline unsigned ModelAirBrush(const CBltInfo<TBpp64>& info, unsigned m, int i)
{
    const CAirBrushTable* ab = info.airBrush;
    if (!ab) return m;
    const int dx = info.cur.x + i - ab->IntCenterX(), dy = info.cur.y - ab->IntCenterY();
    const int r2 = dx * dx + dy * dy;
    if (r2 >= ab->IntRadius2()) return 0;
    // The falloff is looked up by squared distance, so no root is needed: dx 3, dy 4 and radius 10
    // give r2 25 and index 10.
    return unsigned(F8(uint64_t(m) * ab->Table()[(4 * r2) / ab->IntRadius()]));
}

// One pixel of the kernel chosen for type t into a 64-bit destination.
inline void Model64(int t, const CBltInfo<TBpp64>& info, TBpp64& d, TBpp32 s, int i)
{
    const unsigned o = info.opacity;
    const int k = Chosen64(t);
    if (k == 0) {
        d = Shifted(s, uint16_t(s.a * 256));
    } else if (k == 4) {
        // Normal widens by 257 so that an opaque source can reach ModelMix's full-weight copy;
        // Shifted would stop at 65280.
        const TBpp64 w = Widen257(s);
        if (w.a != 0 && d.a != 0) ModelMix(d, w, o, info.gamma != 0);
    } else if (k >= 5 && k <= 26) {
        const TBpp64 w = Widen257(s);
        // The test covers the whole pixel: zero alpha with some colour still goes to the formula.
        if (s.argb != 0) PlainFormula<TBpp64>(k)(&d, &w, uint16_t(o));
    } else if (k == 27) {
        unsigned m = s.a;
        if (m == 0) return;
        // Texture comes before airbrush; each floors its result, so swapping them can change the
        // value.
        m = ModelAirBrush(info, ModelTexture(info, m, i), i);
        // An empty pixel takes the source colour even when texture or airbrush cut m to 0. Its
        // alpha is a shifted product: m 255 at 65535 gives 65279.
        if (d.a != 0) ModelPixelSetDA64(d, Shifted(s, uint16_t(m * 256)), o);
        else d = Shifted(s, uint16_t((uint64_t(m) * o) >> 8));
    } else if (k >= 28 && k <= 49) {
        if (s.a == 0) return;
        const TBpp64 w = Widen257(s);
        if (d.a == 65535) {
            // Over an opaque destination the DA types use the plain formula; subtracting 23 maps
            // 28..49 onto 5..26.
            PlainFormula<TBpp64>(k - 23)(&d, &w, uint16_t(o));
        } else if (d.a != 0) {
            DAFormula<TBpp64>(k)(&d, &w, uint16_t(o));
        } else {
            d = w;
            if (o != 65535) d.a = uint16_t(F16(uint64_t(w.a) * o));
        }
    } else if (k >= 50 && k <= 53) {
        // The alpha erases on the 16-bit scale: sa x 257 (inverse: its complement), at
        // the 16-bit opacity; subtracting (50, 51) or multiplying (52, 53).
        const bool inverse = k == 51 || k == 53;
        // For the inverse, sa 191 gives 65535 - 49087 = 16448, and opacity 32768 halves that to
        // 8224. An opaque source gives 0 and erases nothing.
        uint64_t a = inverse ? 65535u - s.a * 257u : s.a * 257u;
        if (a == 0) return;
        if (o != 65535) a = F16(a * o);
        if (a == 65535) d.a = 0;
        else if (k >= 52) d.a = uint16_t(d.a - F16(a * d.a));
        else d.a = uint16_t(d.a > a ? d.a - a : 0);
    } else if (k == 56) {
        unsigned m = s.a;
        if (m == 0) return;
        m = ModelTexture(info, m, i);
        // The 8-bit shift division on an 8 x 16-bit product, as the kernel states it.
        const uint64_t x = uint64_t(m) * o;
        // Beyond 16-bit products this no longer equals x / 255: m 255 at 65535 gives 65534, where
        // a true division gives 65535.
        const uint16_t a = uint16_t((x + ((x + 1) >> 8) + 1) >> 8);
        // The pixel is replaced when the new alpha is higher, so overlapping dabs keep the
        // strongest one instead of adding up.
        if (d.a < a) d = Shifted(s, a);
    }
}

inline uint8_t SubAlphaResult(unsigned da, unsigned a)
{
    if (a == 255) return 0;
    return uint8_t(da > a ? da - a : 0);
}

// One pixel of the kernel chosen for type t into a 32-bit destination.
inline void Model32(int t, const CBltInfo<TBpp32>& info, TBpp32& d, TBpp32 s)
{
    const unsigned o = info.opacity;
    const bool gamma = info.gamma != 0;
    const int k = Chosen32(t);
    if (k == 0) {
        d = s;
    } else if (k == 1) {
        d.argb &= s.argb;
    } else if (k == 2) {
        d.argb |= s.argb;
    } else if (k == 4) {
        if (s.a != 0 && d.a != 0) ModelMix(d, s, o, gamma);
    } else if (k >= 5 && k <= 26) {
        if (s.argb != 0) PlainFormula<TBpp32>(k)(&d, &s, uint8_t(o));
    } else if (k == 27) {
        if (s.a == 0) return;
        if (d.a == 0) {
            d = s;
            if (o != 255) d.a = uint8_t(F8(uint64_t(s.a) * o));
        } else if (s.a == 255 && o == 255) {
            d = s;
        } else if (d.a == 255) {
            ModelMix(d, s, o, gamma);
        } else {
            const uint64_t e = uint64_t(s.a) * o, w = F8(e), da = d.a;
            // Again 255 times the resulting alpha, hence the division at the end.
            const uint64_t tt = da * 255 + e - da * w;
            if (tt == 0) return;
            uint8_t* dc[3] = {&d.r, &d.g, &d.b};
            const uint8_t sc[3] = {s.r, s.g, s.b};
            for (int c = 0; c < 3; ++c) {
                // Equal channels stay as they are and skip the L8 and G8 round trip under gamma.
                if (*dc[c] == sc[c]) continue;
                *dc[c] = gamma ? uint8_t(G8(unsigned((da * (255 - w) * L8(*dc[c]) + e * L8(sc[c])) / tt)))
                               : uint8_t((da * (255 - w) * *dc[c] + e * sc[c]) / tt);
            }
            d.a = uint8_t(tt / 255);
        }
    } else if (k >= 28 && k <= 49) {
        if (s.a == 0) return;
        if (d.a == 255) {
            PlainFormula<TBpp32>(k - 23)(&d, &s, uint8_t(o));
        } else if (d.a != 0) {
            DAFormula<TBpp32>(k)(&d, &s, uint8_t(o));
        } else {
            d = s;
            if (o != 255) d.a = uint8_t(F8(uint64_t(s.a) * o));
        }
    } else if (k == 50 || k == 52) {
        unsigned a = s.a;
        if (a == 0) return;
        if (o != 255) a = unsigned(F8(uint64_t(a) * o));
        // With d.a 200 and a 100, subtracting leaves 100 and multiplying leaves 200 - 78 = 122.
        d.a = k == 50 ? SubAlphaResult(d.a, a) : uint8_t(d.a - F8(uint64_t(a) * d.a));
    } else if (k == 51) {
        if (s.a == 255) return;
        unsigned a = 255u - s.a;
        if (o != 255) a = unsigned(F8(uint64_t(a) * o));
        d.a = SubAlphaResult(d.a, a);
    } else if (k == 61) {
        // All four bytes are compared, so the key colour with another alpha is still painted.
        if (s.argb != info.keyColor.argb) ModelPixelSet(d, s, o);
    } else if (k == 62) {
        // The source serves as a stencil: its alpha is the opacity for info.color, whose own alpha
        // also counts, and info.opacity is not read.
        if (s.a != 0) ModelPixelSetDA(d, info.color, s.a);
    }
}

inline unsigned Density(TBpp32 s) { return 255u - ARGB2Y(s); }

// Writes 0 for a match with the reference colour and 255 for a mismatch; the old mask value is not
// used.
inline uint8_t ModelBucket(const CBltInfo<TBpp8>& info, TBpp32 s)
{
    const TBpp32 ref = MakeBpp32(uint32_t(info.refColor));
    if (s.argb == ref.argb) return 0;
    if (info.tolerance < 2) return 255;
    if (std::abs(int(s.a) - int(ref.a)) > info.tolerance) return 255;
    // Both colours are laid over white first, so faint pixels compare by how they would look
    // there.
    TBpp32 a = MakeBpp32(0xFFFFFFFFu), b = MakeBpp32(0xFFFFFFFFu);
    ModelPixelSet(a, s, 255);
    ModelPixelSet(b, ref, 255);
    const int sum = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    // The limit applies to the sum: at tolerance 10, differences of 30, 0 and 0 still match.
    return sum <= 3 * info.tolerance ? 0 : 255;
}

inline void Model8(int t, const CBltInfo<TBpp8>& info, TBpp8& d, TBpp32 s)
{
    const unsigned o = info.opacity;
    const unsigned w = o == 255 ? s.a : unsigned(F8(uint64_t(o) * s.a));
    const unsigned v = Density(s);
    switch (Chosen8(t)) {
    // The copy scales density by alpha and ignores both opacity and the old mask value.
    case 0: d.v = uint8_t(F8(uint64_t(s.a) * v)); break;
    case 65: d.v = s.a; break;
    case 4: d.v = uint8_t(F8(uint64_t(w) * v + uint64_t(255 - w) * d.v)); break;
    case 7: {
        const unsigned sub = unsigned(F8(uint64_t(v) * w));
        d.v = uint8_t(d.v > sub ? d.v - sub : 0);
        break;
    }
    case 63: d.v = ModelBucket(info, s); break;
    }
}

// The new value of one destination bit.
inline bool Model1(int t, bool bit, TBpp32 s)
{
    if (s.a < 128) return bit;
    // The channel sum runs to 765, so 383 is its midpoint: 128, 128, 127 is still dark.
    const bool light = s.r + s.g + s.b > 383;
    // Type 7 can clear a bit but not set one; the other kernel sets it for dark pixels and clears
    // it for light ones.
    if (Chosen1(t) == 7) return light ? bit : false;
    return !light;
}

} // namespace zelk::test
