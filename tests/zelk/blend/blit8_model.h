// A per-pixel model of the 8-bit-source kernels, written straight from their
// formulas with plain integer division, and the fixtures that feed it: a texture, an
// airbrush table and rows of coverage / destination cases. The kernels are checked
// pixel by pixel against it for every blit type.
#pragma once

#include "zelk/blend/pixel_blend.h"
#include "zelk/core/airbrush_table.h"
#include "zelk/core/blt_info.h"
#include "zelk/core/image.h"
#include "zelk/core/pixel.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zelk::test8 {

// Exact floors on products that fit the exact range of the shift divisions.
inline uint64_t F255(uint64_t x) { return x / 255; }
// The argument has to be 64 bits wide: in SetInline64 the sum can approach twice 65535 * 65535
// before f * da is taken off, which 32 bits cannot hold.
inline uint64_t F65535(uint64_t x) { return x / 65535; }
// The 8-bit shift division applied to an 8 x 16-bit product, where it runs low.
inline uint64_t D8Wide(uint64_t x) { return ((x + 1) + ((x + 1) >> 8)) >> 8; }

// What modulates the coverage of one run: the record's texture and airbrush fields.
struct NModulation {
    const CImage8* texture = nullptr;
    int mode = 1;
    int strength = 255;
    NBltPoint offset;
    const CAirBrushTable* air = nullptr;
    NBltPoint cur;

    template <typename D>
    explicit NModulation(const CBltInfo<D>& info)
        : texture(info.texture), mode(info.textureMode), strength(info.textureStrength),
          offset(info.textureOffset), air(info.airBrush), cur(info.cur)
    {
    }

    // The texture value for pixel i, wrapped by the mathematical remainder.
    uint32_t TextureAt(int i) const
    {
        const int w = texture->Width(), h = texture->Height();
        int x = (offset.x + cur.x + i) % w, y = (offset.y + cur.y) % h;
        // In C++ the remainder takes the sign of the left operand. With offset -7, cur 3 and width
        // 5, pixel 0 gives -4, which becomes column 1.
        if (x < 0) x += w;
        if (y < 0) y += h;
        return texture->PixelGet(x, y).v;
    }

    // Each mode can only lower the coverage or keep it. strength must lie in 0 to 255, because 255
    // - s is unsigned and would wrap above that. Every division floors at its own step, so merging
    // two steps can change the result.
    uint32_t Texture(uint32_t m, int i) const
    {
        if (!texture) return m;
        const uint64_t t = TextureAt(i), s = uint64_t(strength);
        switch (mode) {
        case 0: return uint32_t(F255(s * F255(t * m) + (255 - s) * m));
        case 1: {
            // Subtracts what the texture lacks to 255. t = 77 and s = 200 give u = 139, so m = 200
            // falls to 61 and m = 128 to 0; the comparison keeps the unsigned difference from
            // wrapping.
            uint64_t u = 255 - t;
            if (s != 255) u = F255(u * s);
            return m > u ? uint32_t(m - u) : 0;
        }
        case 2: {
            uint64_t r = F255(t * m);
            if (s != 255) r = F255(r * s);
            return uint32_t(r);
        }
        default: return m;
        }
    }

    uint32_t Air(uint32_t m, int i) const
    {
        if (!air) return m;
        const int dx = cur.x + i - air->IntCenterX(), dy = cur.y - air->IntCenterY();
        const int d2 = dx * dx + dy * dy;
        // The cut comes before the lookup because it bounds the index: only squared distances
        // below IntRadius2 reach the table. The index grows with the squared distance, so no root
        // is taken; an integer radius of 6 and d2 = 8 would read entry 32 / 6 = 5.
        if (d2 >= air->IntRadius2()) return 0;
        return uint32_t(F255(uint64_t(m) * air->Table()[(4 * d2) / air->IntRadius()]));
    }
};

// A repeating 5 x 3 texture (not a power of two) of distinct values.
struct NTexture {
    CImage8 image{5, 3};
    NTexture()
    {
        // The sum reaches 340 at x = 4, y = 2 and the cast wraps it to 84. The fifteen values
        // still all differ, so reading a wrong texel can show up.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) image.PixelSet(x, y, TBpp8{uint8_t(30 + 47 * x + 61 * y)});
    }
};

// Coverage values that reach every branch: empty, the thresholds, full.
inline const std::vector<uint8_t>& Coverages()
{
    static const std::vector<uint8_t> v = {0, 1, 77, 127, 128, 200, 254, 255};
    return v;
}

// The 8-bit formulas of the 32-bit blend modes in blit-type order (Add = 5 ... Inv =
// 26), and their DA forms; the same for 64-bit.
using Formula32 = void (*)(TBpp32*, const TBpp32*, uint8_t);
using Formula64 = void (*)(TBpp64*, const TBpp64*, uint16_t);

// Both arrays share one index: entry k is blit type 5 + k in plain and 28 + k in da, so the two
// lists must keep the same order and length.
template <typename F>
struct NModeFormulas {
    F plain[22];
    F da[22];
};

// The PixelSet names are overloaded by pixel depth, and the function pointer type of the array
// being filled selects the overload, so one list serves both tables. Type 8 reads plain[3],
// PixelSetMul, and type 31 reads da[3], PixelSetMulDA.
#define ZELK_TEST8_FORMULAS(T, O)                                                            \
    {{PixelSetAdd, PixelSetAdd2, PixelSetSub, PixelSetMul, PixelSetDiv, PixelSetOverlay,    \
      PixelSetScreen, PixelSetLight, PixelSetDark, PixelSetDiff, PixelSetExclusion,          \
      PixelSetDodge, PixelSetBurn, PixelSetDodgeLinear, PixelSetBurnLinear,                  \
      PixelSetSoftLight, PixelSetHardLight, PixelSetHslHue, PixelSetHslSaturation,           \
      PixelSetHslColor, PixelSetHslLuminosity, PixelSetInv},                                 \
     {PixelSetAddDA, PixelSetAdd2DA, PixelSetSubDA, PixelSetMulDA, PixelSetDivDA,            \
      PixelSetOverlayDA, PixelSetScreenDA, PixelSetLightDA, PixelSetDarkDA, PixelSetDiffDA,  \
      PixelSetExclusionDA, PixelSetDodgeDA, PixelSetBurnDA, PixelSetDodgeLinearDA,           \
      PixelSetBurnLinearDA, PixelSetSoftLightDA, PixelSetHardLightDA, PixelSetHslHueDA,      \
      PixelSetHslSaturationDA, PixelSetHslColorDA, PixelSetHslLuminosityDA, PixelSetInvDA}}

inline const NModeFormulas<Formula32>& Formulas32()
{
    static const NModeFormulas<Formula32> f = ZELK_TEST8_FORMULAS(TBpp32, uint8_t);
    return f;
}
inline const NModeFormulas<Formula64>& Formulas64()
{
    static const NModeFormulas<Formula64> f = ZELK_TEST8_FORMULAS(TBpp64, uint16_t);
    return f;
}
#undef ZELK_TEST8_FORMULAS

// Type 27 lies between the two ranges and has to stay out of both: it would index past the end of
// plain, and the switches deal with it instead.
inline bool IsMode(int type) { return type >= 5 && type <= 26; }
inline bool IsModeDA(int type) { return type >= 28 && type <= 49; }

// ---- 32-bit destination ----

inline void Mix32(TBpp32& d, const TBpp32& c, uint32_t w, bool gamma)
{
    // Moves the three colour channels and leaves alpha alone; w must not exceed 255. 100 towards
    // 200 with w = 64 gives (100 * 191 + 200 * 64) / 255 = 125. With gamma the same mix runs on
    // table values and the result is mapped back.
    const auto& bt = BlendTable();
    auto mix = [&](uint8_t& x, uint8_t y) {
        if (gamma)
            x = bt.gammaInverse8[F255(uint64_t(bt.gamma8[x]) * (255 - w) + uint64_t(bt.gamma8[y]) * w)];
        else
            x = uint8_t(F255(uint64_t(x) * (255 - w) + uint64_t(y) * w));
    };
    mix(d.b, c.b);
    mix(d.g, c.g);
    mix(d.r, c.r);
}

// The expected pixel after blitting coverage m at run index i with type.
inline TBpp32 Model32(int type, const CBltInfo<TBpp32>& info, TBpp32 d, uint32_t m, int i)
{
    const NModulation mod(info);
    const TBpp32 c = info.color;
    const uint32_t o = info.opacity;
    const bool gamma = info.gamma != 0;
    TBpp32 src = c;
    // Here opacity goes into the source alpha and coverage is the third argument of the mode
    // formula. Model64 does it the other way round: coverage becomes the alpha and opacity the
    // argument.
    src.a = uint8_t(F255(o * c.a));
    if (IsMode(type)) {
        if (m) Formulas32().plain[type - 5](&d, &src, uint8_t(m));
        return d;
    }
    if (IsModeDA(type)) {
        if (m == 0) return d;
        // An empty destination has no colour to blend with, so it takes the source; an opaque one
        // uses the plain formula, and only partial alpha needs the DA form.
        if (d.a == 0) {
            d = src;
            if (m != 255) d.a = uint8_t(F255(m * src.a));
        } else if (d.a == 255) {
            Formulas32().plain[type - 28](&d, &src, uint8_t(m));
        } else {
            Formulas32().da[type - 28](&d, &src, uint8_t(m));
        }
        return d;
    }
    switch (type) {
    case 0: d = c; d.a = uint8_t(m); return d;
    case 27: {
        if (m == 0) return d;
        // The zero test ran on the raw coverage, so the texture can still bring m to 0 here. An
        // empty pixel then takes the colour's channels with alpha 0.
        m = mod.Texture(m, i);
        if (d.a == 0) {
            d = c;
            d.a = uint8_t(o == 255 ? m : F255(m * o));
            return d;
        }
        if (c.a == 255 && o == 255 && m == 255) return c;
        const uint32_t e = uint32_t(F255(m * o));
        if (d.a == 255) {
            Mix32(d, c, e, gamma);
            return d;
        }
        const uint64_t s = uint64_t(c.a) * e, a = F255(s), da = d.a;
        const uint64_t t = s + 255 * da - a * da;
        if (t == 0) return d;
        // h and s are the shares of destination and colour, and h + s equals t, the new alpha
        // times 255. With c.a = 255, e = 128 and da = 128: s = 32640, h = 16256, t = 48896 and the
        // new alpha is 191.
        const uint64_t h = (255 - a) * da;
        const auto& bt = BlendTable();
        auto ch = [&](uint8_t& x, uint8_t y) {
            // Matters for gamma, where the trip through the two tables need not return the same
            // value; the plain mix would give x back because h + s = t.
            if (x == y) return;
            if (gamma)
                x = bt.gammaInverse8[(bt.gamma8[x] * h + s * bt.gamma8[y]) / t];
            else
                x = uint8_t((x * h + y * s) / t);
        };
        ch(d.b, c.b);
        ch(d.g, c.g);
        ch(d.r, c.r);
        d.a = uint8_t(F255(t));
        return d;
    }
    case 50:
    case 51: {
        uint32_t k;
        if (type == 50) {
            if (m == 0) return d;
            k = mod.Texture(m, i);
        } else {
            if (m == 255) return d;
            k = 255 - m;
        }
        if (o != 255) k = uint32_t(F255(k * o));
        if (k == 255 || k >= d.a)
            d.argb = 0;
        else
            d.a = uint8_t(d.a - k);
        return d;
    }
    case 52:
        if (m == 0) return d;
        if (o != 255) m = uint32_t(F255(m * o));
        if (m == 255)
            d.argb = 0;
        else
            d.a = uint8_t(d.a - F255(m * d.a));
        // Removes a share of the alpha, where types 50 and 51 subtract an amount that does not
        // depend on it: m = 128 takes 100 from d.a = 200.
        return d;
    case 59: {
        if (m == 255) return d;
        uint32_t k = mod.Texture(255 - m, i);
        if (o != 255) k = uint32_t(F255(k * o));
        // A full k replaces the pixel with the colour, alpha included; any smaller k mixes the
        // channels and keeps the destination alpha.
        if (k == 255) return c;
        Mix32(d, c, uint32_t(F255(c.a * k)), false);
        return d;
    }
    case 60: {
        if (m == 0) return d;
        // v is at most 127, so a channel below 128 cannot pass 254 and one from 128 up cannot fall
        // below 1. m = 128 at full opacity gives v = 63: 200 becomes 137 and 50 becomes 113.
        const uint32_t v = uint32_t(F255(127 * F255(m * o)));
        for (uint8_t* x : {&d.b, &d.g, &d.r, &d.a}) *x = uint8_t(*x >= 128 ? *x - v : *x + v);
        return d;
    }
    case 66: if (m >= 128) PixelSet(&d, &c, uint8_t(o)); return d;
    case 67: if (m >= 128) PixelSetDA(&d, &c, uint8_t(o)); return d;
    case 68: if (m >= 128) d.a = uint8_t(d.a > o ? d.a - o : 0); return d;
    default: {
        // Normal, and every type without a kernel of its own.
        if (m == 0) return d;
        m = mod.Texture(m, i);
        if (o != 255) m = uint32_t(F255(m * o));
        // At full weight the colour's alpha is not consulted; it scales the weight only below
        // that. Destination alpha is kept in both cases.
        if (m == 255) {
            d.b = c.b; d.g = c.g; d.r = c.r;
            return d;
        }
        Mix32(d, c, uint32_t(F255(m * c.a)), gamma);
        return d;
    }
    }
}

// ---- 64-bit destination ----

inline void Mix64(TBpp64& d, const TBpp64& c, uint64_t w, bool gamma)
{
    const auto& bt = BlendTable();
    auto lo = [](uint64_t v) { return v & 0xFFFF; };
    auto mix = [&](uint16_t& x, uint16_t y) {
        if (gamma)
            x = uint16_t(lo(bt.gammaInverse16[F65535(lo(bt.gamma16[x]) * (65535 - w) + lo(bt.gamma16[y]) * w)]));
        else
            x = uint16_t(F65535(uint64_t(x) * (65535 - w) + uint64_t(y) * w));
    };
    mix(d.b, c.b);
    mix(d.g, c.g);
    mix(d.r, c.r);
}

// Source over destination with weight a; the inline normal blend of 64-bit pixels.
inline void SetInline64(TBpp64& d, const TBpp64& s, uint64_t a)
{
    if (d.a == 0) {
        d = s;
        if (a != 65535) d.a = uint16_t(F65535(a * s.a));
        return;
    }
    if (a == 65535 && s.a == 65535) {
        d = s;
        return;
    }
    const uint64_t f = F65535(a * s.a), da = d.a;
    if (da == 65535) {
        for (auto [x, y] : {std::pair{&d.b, s.b}, std::pair{&d.g, s.g}, std::pair{&d.r, s.r}})
            *x = uint16_t(F65535(*x * (65535 - f) + y * f));
        return;
    }
    const uint64_t t = F65535(a * s.a + 65535 * da - f * da);
    if (t == 0) return;
    const uint64_t h = F65535((65535 - f) * da);
    // h and t are floored separately, so h + f can be one less than t and would pull an equal
    // channel down; the comparison prevents that.
    for (auto [x, y] : {std::pair{&d.b, s.b}, std::pair{&d.g, s.g}, std::pair{&d.r, s.r}})
        if (*x != y) *x = uint16_t((*x * h + y * f) / t);
    d.a = uint16_t(t);
}

// The Mix blend: colour source-over, alpha moving linearly towards the source's.
inline void MixInline64(TBpp64& d, const TBpp64& s, uint64_t o)
{
    const uint64_t sa = s.a, da = d.a;
    if (da == 0) {
        d = s;
        if (o != 65535) d.a = uint16_t(F65535(sa * o));
        return;
    }
    const uint64_t w = F65535(sa * o);
    // t is the source-over alpha and serves only as the divisor for the channels; the alpha stored
    // at the end is linear in o instead. An opaque pixel mixed with a colour of alpha 0 at o =
    // 32768 keeps its channels and ends at alpha 32767.
    const uint64_t t = F65535(da * 65535 + sa * o - da * w);
    if (t == 0) return;
    const uint64_t wd = F65535(da * (65535 - w));
    for (auto [x, y] : {std::pair{&d.b, s.b}, std::pair{&d.g, s.g}, std::pair{&d.r, s.r}})
        if (*x != y) *x = uint16_t((wd * *x + w * y) / t);
    d.a = uint16_t(F65535(da * (65535 - o) + sa * o));
}

inline TBpp64 Model64(int type, const CBltInfo<TBpp64>& info, TBpp64 d, uint32_t m, int i)
{
    const NModulation mod(info);
    const TBpp64 c = info.color;
    const uint64_t o = info.opacity;
    TBpp64 src = c;
    src.a = uint16_t(m * 257);
    if (IsMode(type)) {
        if (m) Formulas64().plain[type - 5](&d, &src, uint16_t(o));
        return d;
    }
    if (IsModeDA(type)) {
        if (m == 0) return d;
        if (d.a == 65535)
            Formulas64().plain[type - 28](&d, &src, uint16_t(o));
        else if (d.a != 0)
            Formulas64().da[type - 28](&d, &src, uint16_t(o));
        else {
            d = src;
            if (o != 65535) d.a = uint16_t(F65535(uint64_t(m) * 257 * o));
        }
        return d;
    }
    switch (type) {
    case 4:
        if (m == 0 || d.a == 0) return d;
        if (m == 255 && o == 65535) {
            d.b = c.b; d.g = c.g; d.r = c.r;
            return d;
        }
        Mix64(d, c, F65535(uint64_t(m) * 257 * o), info.gamma != 0);
        return d;
    case 50:
    case 51: {
        // The cut is 256 m (m the coverage, its complement for 51), scaled by the
        // opacity below full; a full cut at full opacity empties the pixel.
        const int64_t cover = type == 50 ? m : 255 - m;
        if (cover == 0) return d;
        // 256 * 255 is only 65280, which is why the full cut has its own test in the next step. At
        // opacity 65534 full coverage cuts 65279 and leaves 256 of an opaque alpha.
        const int64_t cut = o == 65535 ? 256 * cover : 256 * cover * o / 65535;
        d.a = uint16_t(o == 65535 && cover == 255 ? 0 : std::max<int64_t>(0, int64_t(d.a) - cut));
        return d;
    }
    case 64:
        if (m == 255) return d;
        d.a = uint16_t(std::min<uint32_t>(d.a, 256 * m));
        return d;
    case 54:
    case 55: {
        if (d.argb == c.argb || m == 0) return d;
        m = mod.Air(mod.Texture(m, i), i);
        const uint64_t w = o == 65535 ? uint64_t(m) * 257 : F65535(uint64_t(m) * 257 * o);
        const uint16_t a = d.a;
        MixInline64(d, c, w);
        if (type == 55) d.a = a;
        return d;
    }
    case 56: {
        if (m == 0) return d;
        m = mod.Air(mod.Texture(m, i), i);
        const uint64_t e = D8Wide(uint64_t(m) * o);
        // The pixel ends with the larger of d.a and e as its alpha. Below e it is replaced by the
        // colour; otherwise it is blended and its old alpha put back.
        if (d.a < e) {
            d = c;
            d.a = uint16_t(e);
            return d;
        }
        const uint16_t a = d.a;
        SetInline64(d, c, e);
        d.a = a;
        return d;
    }
    default: {
        // NormalDA, and every type without a kernel of its own.
        if (m == 0) return d;
        m = mod.Air(mod.Texture(m, i), i);
        if (d.a == 0) {
            d = c;
            // D8Wide(255 * 65535) gives 65534, so full coverage takes o directly; otherwise an
            // empty pixel could not become fully opaque. The colour's own alpha plays no part
            // here, unlike in SetInline64.
            d.a = uint16_t(m == 255 ? o : D8Wide(uint64_t(m) * o));
            return d;
        }
        if (o == 65535 && m == 255) return c;
        const uint64_t e = D8Wide(uint64_t(m) * o), f = F65535(e * c.a), da = d.a;
        if (da == 65535) {
            for (auto [x, y] : {std::pair{&d.b, c.b}, std::pair{&d.g, c.g}, std::pair{&d.r, c.r}})
                *x = uint16_t(F65535(*x * (65535 - f) + y * f));
            return d;
        }
        const uint64_t t = F65535(e * c.a + 65535 * da - f * da);
        if (t == 0) return d;
        const uint64_t h = F65535((65535 - f) * da);
        for (auto [x, y] : {std::pair{&d.b, c.b}, std::pair{&d.g, c.g}, std::pair{&d.r, c.r}})
            if (*x != y) *x = uint16_t((*x * h + y * f) / t);
        d.a = uint16_t(t);
        return d;
    }
    }
}

// ---- 16-bit destination ----

inline uint16_t Model16(int type, const CBltInfo<TBpp16>& info, uint16_t d, uint32_t m, int i)
{
    const NModulation mod(info);
    const uint64_t c = info.color.v, o = info.opacity;
    auto weight = [&](uint64_t k) { return o == 65535 ? k * 257 : F65535(k * 257 * o); };
    switch (type) {
    case 4:
    case 27:
    case 54: {
        if (type == 54 && d == c) return d;
        if (m == 0) return d;
        // The order matters, above all for texture mode 1, which subtracts. With u = 178, m = 200
        // and an airbrush factor of 128, texture first gives 22 and then 11, while airbrush first
        // gives 100 and then 0.
        m = type == 54 ? mod.Texture(m, i) : mod.Texture(mod.Air(m, i), i);
        const uint64_t w = weight(m);
        return uint16_t(F65535(c * w + d * (65535 - w)));
    }
    case 56: {
        if (m == 0) return d;
        m = mod.Texture(mod.Air(m, i), i);
        uint64_t v = uint64_t(m) * 257;
        if (c != 65535) v = F65535(v * c);
        const uint64_t g = F65535(v * o + d * (65535 - o));
        // Opacity moves d towards v, and the maximum then keeps the pixel from ever getting lower.
        return uint16_t(std::max<uint64_t>(d, g));
    }
    case 7: {
        if (m == 0) return d;
        const uint32_t k = 257 * mod.Texture(m, i);
        return uint16_t(d > k ? d - k : 0);
    }
    case 57: {
        if (m == 255) return d;
        const uint32_t k = 257 * mod.Texture(255 - m, i);
        return uint16_t(d > k ? d - k : 0);
    }
    case 58:
        if (m == 0) return d;
        m = mod.Texture(m, i);
        if (m == 255) return 0;
        return uint16_t(d - F65535(uint64_t(257) * m * d));
    // 256 * 255 would stop at 65280, so full coverage is set to 65535 by its own case; 254 gives
    // 65024.
    default: return uint16_t(m == 255 ? 65535 : 256 * m); // Copy
    }
}

// ---- 8-bit destination ----

inline uint8_t Model8(int type, const CBltInfo<TBpp8>& info, uint8_t d, uint32_t s, int i)
{
    const NModulation mod(info);
    const uint32_t c = info.color.v, o = info.opacity;
    auto toward = [&](uint32_t v) { return uint8_t(F255(o * v + (255 - o) * d)); };
    switch (type) {
    case 1: return uint8_t(d & s);
    case 2: return uint8_t(d | s);
    case 4:
    case 27: {
        if (s == 0) return d;
        const uint32_t m = mod.Texture(s, i);
        if (o == 255 && m == 255) return uint8_t(c);
        const uint32_t w = o == 255 ? m : uint32_t(F255(m * o));
        return uint8_t(F255(c * w + d * (255 - w)));
    }
    case 5: return uint8_t(std::min<uint64_t>(255, d + F255(s * o)));
    case 7: {
        if (s == 0) return d;
        uint32_t m = mod.Texture(s, i);
        if (o != 255) m = uint32_t(F255(m * o));
        return uint8_t(d > m ? d - m : 0);
    }
    case 8: return uint8_t(F255(d * s));
    case 56: return std::max(d, toward(s));
    case 57: {
        const uint64_t k = F255((255 - s) * o);
        return uint8_t(d > k ? d - k : 0);
    }
    case 58: {
        if (s == 0) return d;
        uint32_t m = s;
        if (o != 255) m = uint32_t(F255(m * o));
        if (m == 255) return 0;
        return uint8_t(d - F255(m * d));
    }
    case 61: return s != info.keyColor.v ? toward(s) : d;
    case 66: return s >= 128 ? toward(c) : d;
    case 68: return s >= 128 ? uint8_t(d > o ? d - o : 0) : d;
    default: return uint8_t(s); // Copy
    }
}

// ---- 1-bit destination: the new bit for coverage m over bit b ----

inline bool Model1(int type, bool b, uint32_t m)
{
    // Only the threshold 128 decides; opacity, colour and texture are not inputs. Type 57 clears
    // where coverage is low, the reverse of types 7 and 68.
    switch (type) {
    case 7:
    case 68: return m >= 128 ? false : b;
    case 57: return m < 128 ? false : b;
    default: return m >= 128 ? true : b; // Or, Dot and every other type
    }
}

} // namespace zelk::test8
