// What the line-kernel families of deep (64-bit) and coverage (16-bit) sources share:
// the shape of a per-pixel formula, the channel arithmetic of the two colour
// destinations and the per-type choice tables.
//
// Colour destinations are straight ARGB: TBpp32 with 8-bit channels (full 255, D8),
// TBpp64 with 16-bit channels (full 65535, D16).
#pragma once

#include "zelk/blend/blend_math.h"
#include "zelk/blend/blend_table.h"
#include "zelk/blend/blt_info.h"
#include "zelk/core/pixel.h"

#include <cstdint>

namespace zelk {

// A per-pixel blend formula: blends src into dst with the destination's opacity width.
template <typename D>
using TPixelFormula = void (*)(D* dst, const D* src, typename TBltOpacity<D>::Type opacity);

namespace detail {

// Channel arithmetic of a colour destination, with the gamma tables of its depth.
template <typename D>
struct NBltColour;

template <>
struct NBltColour<TBpp32> {
    using Channel = uint8_t;
    using Entry = uint8_t;
    static constexpr uint32_t FULL = 255;
    static uint32_t Div(uint64_t x) { return D8(uint32_t(x)); }
    static const Entry* ToLinear() { return BlendTable().gamma8.data(); }
    static const Entry* FromLinear() { return BlendTable().gammaInverse8.data(); }
};

template <>
struct NBltColour<TBpp64> {
    using Channel = uint16_t;
    using Entry = uint64_t;
    static constexpr uint32_t FULL = 65535;
    static uint32_t Div(uint64_t x) { return uint32_t(D16(x)); }
    static const Entry* ToLinear() { return BlendTable().gamma16.data(); }
    static const Entry* FromLinear() { return BlendTable().gammaInverse16.data(); }
};

// The two gamma tables of a depth, fetched once per line. Only the low 16 bits of a
// 16-bit table entry are significant.
template <typename D>
struct NBltGamma {
    using Entry = typename NBltColour<D>::Entry;
    const Entry* toLinear = nullptr;
    const Entry* fromLinear = nullptr;

    static NBltGamma Fetch()
    {
        return NBltGamma{NBltColour<D>::ToLinear(), NBltColour<D>::FromLinear()};
    }
};

// One colour channel moved towards s by weight w: (d (F - w) + s w) / F, or the same in
// linear light through the tables.
template <typename D, bool Gamma>
inline typename NBltColour<D>::Channel MixChannel(uint32_t d, uint32_t s, uint32_t w,
                                                  const NBltGamma<D>& g)
{
    using C = NBltColour<D>;
    using Channel = typename C::Channel;
    const uint64_t iw = C::FULL - w;
    if (Gamma) {
        const uint64_t ld = Channel(g.toLinear[d]), ls = Channel(g.toLinear[s]);
        return Channel(g.fromLinear[C::Div(ld * iw + ls * w)]);
    }
    return Channel(C::Div(d * iw + uint64_t(s) * w));
}

// Red, green and blue of dst moved towards those of s by weight w; alpha untouched.
template <typename D, bool Gamma>
inline void MixColour(D* dst, const D& s, uint32_t w, const NBltGamma<D>& g)
{
    dst->b = MixChannel<D, Gamma>(dst->b, s.b, w, g);
    dst->g = MixChannel<D, Gamma>(dst->g, s.g, w, g);
    dst->r = MixChannel<D, Gamma>(dst->r, s.r, w, g);
}

template <typename D>
inline void CopyColour(D* dst, const D& s)
{
    dst->b = s.b;
    dst->g = s.g;
    dst->r = s.r;
}

// The kernel for every blit type of one (destination, source) pair: a slot per type
// 0..68 and the pair's default for every value outside.
template <typename F>
struct NBltTable {
    F slot[BLT_TYPE_COUNT] = {};
    F fallback = nullptr;

    constexpr explicit NBltTable(F def) : fallback(def)
    {
        for (F& s : slot) s = def;
    }
    constexpr void Set(TBltType t, F f) { slot[BltIndex(t)] = f; }
    constexpr F Get(TBltType t) const
    {
        const unsigned i = unsigned(BltIndex(t));
        return i < unsigned(BLT_TYPE_COUNT) ? slot[i] : fallback;
    }
};

} // namespace detail
} // namespace zelk
