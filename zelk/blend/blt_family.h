// What the line-kernel families share: the shape of a per-pixel formula, the channel
// arithmetic of the two colour destinations, the one pair of blend-mode loops every
// source depth runs, how a colour source reaches a colour destination, and the
// per-type choice tables.
//
// Colour destinations are straight ARGB: TBpp32 with 8-bit channels (full 255, D8),
// TBpp64 with 16-bit channels (full 65535, D16).
#pragma once

#include "zelk/blend/blend_math.h"
#include "zelk/blend/blend_table.h"
#include "zelk/blend/blt_func.h"
#include "zelk/core/pixel.h"

#include <cstddef>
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

// The source pixel and opacity a blend-mode formula sees for each pixel of a run of S,
// one specialisation per source depth, made once per line from the record:
//   Skip(s) / SkipDA(s)  the plain / the destination-alpha loop leaves the pixel alone;
//   Pixel(s), Opacity(s) the formula's source pixel and opacity;
//   Empty(s)             what a destination pixel of alpha 0 becomes in the DA loop.
template <typename D, typename S>
struct NModeSource;

// The plain blend-mode loop: formula F for every pixel the source does not skip.
template <typename D, TPixelFormula<D> F, typename S>
ZELK_KERNEL_FLATTEN inline void BlendLine(const CBltInfo<D>& info, D* dst, const S* src,
                                          int count)
{
    const NModeSource<D, S> source(info);
    for (int i = 0; i < count; ++i) {
        if (source.Skip(src[i])) continue;
        const D s = source.Pixel(src[i]);
        F(dst + i, &s, source.Opacity(src[i]));
    }
}

// The destination-alpha loop: F onto opaque pixels, FDA onto partly transparent ones,
// the source's empty-pixel value into pixels of alpha 0.
template <typename D, TPixelFormula<D> FDA, TPixelFormula<D> F, typename S>
ZELK_KERNEL_FLATTEN inline void BlendDALine(const CBltInfo<D>& info, D* dst, const S* src,
                                            int count)
{
    const NModeSource<D, S> source(info);
    for (int i = 0; i < count; ++i) {
        if (source.SkipDA(src[i])) continue;
        D& d = dst[i];
        if (d.a == 0) {
            d = source.Empty(src[i]);
            continue;
        }
        const D s = source.Pixel(src[i]);
        if (d.a == NBltColour<D>::FULL)
            F(&d, &s, source.Opacity(src[i]));
        else
            FDA(&d, &s, source.Opacity(src[i]));
    }
}

// A colour source pixel S in a colour destination D: 32-bit pixels widen by x 257
// into 64-bit lines, 64-bit pixels narrow to their high bytes into 32-bit lines.
template <typename D, typename S>
struct NColourSource {
    using TOpacity = typename TBltOpacity<D>::Type;
    using Channel = typename NBltColour<D>::Channel;
    // A 64-bit source into a 32-bit line.
    static constexpr bool NARROWS = sizeof(S) > sizeof(D);

    static D Pixel(const S& s)
    {
        if constexpr (sizeof(S) == sizeof(D)) return s;
        else if constexpr (NARROWS) return Bpp32(s);
        else return Bpp64(s);
    }
    // Full alpha at the source's own depth and full opacity: the source replaces the
    // colour. One test on both where the widened alpha shows it.
    static bool Covers(const S& s, uint32_t o)
    {
        if constexpr (NARROWS) return s.a == NBltColour<S>::FULL && o == NBltColour<D>::FULL;
        else return (uint32_t(Pixel(s).a) & o) == NBltColour<D>::FULL;
    }
    // Normal keeps the alpha of empty pixels and paints nothing into them, except
    // into 32-bit lines from 64-bit sources, where colour is written into them too.
    static constexpr bool NORMAL_SKIPS_EMPTY = !NARROWS;
    // The alpha of an empty destination pixel that takes the source: the source alpha
    // scaled by the opacity below full; from 64-bit sources into 32-bit lines the
    // 16-bit alpha times the 8-bit opacity, shifted down by 16.
    static Channel AlphaOntoEmpty(const S& s, uint32_t o)
    {
        if constexpr (NARROWS) {
            return o == 255 ? Channel(s.a >> 8) : Channel((uint32_t(s.a) * o) >> 16);
        } else {
            const uint32_t a = Pixel(s).a;
            if (o == NBltColour<D>::FULL) return Channel(a);
            return Channel(NBltColour<D>::Div(uint64_t(a) * o));
        }
    }

    // As the blend-mode source: the pixel itself at the record's opacity. The plain
    // loop skips the all-zero word only (nothing, when narrowing), the DA loop every
    // pixel of alpha 0.
    TOpacity o;
    explicit NColourSource(const CBltInfo<D>& info) : o(info.opacity) {}
    bool Skip(const S& s) const { return !NARROWS && s.argb == 0; }
    bool SkipDA(const S& s) const { return s.a == 0; }
    TOpacity Opacity(const S&) const { return o; }
    D Empty(const S& s) const
    {
        D p = Pixel(s);
        p.a = AlphaOntoEmpty(s, o);
        return p;
    }
};

template <typename D>
struct NModeSource<D, TBpp32> : NColourSource<D, TBpp32> {
    using NColourSource<D, TBpp32>::NColourSource;
};
template <typename D>
struct NModeSource<D, TBpp64> : NColourSource<D, TBpp64> {
    using NColourSource<D, TBpp64>::NColourSource;
};

// --- Erases by a weight on the destination's scale ---

// What an erase lowers: the alpha of colour pixels, the value of masks; Clear empties
// the whole pixel (transparent black, or 0).
template <typename D>
struct NErased;
template <>
struct NErased<TBpp64> {
    using Channel = uint16_t;
    using Wide = uint64_t;
    static constexpr uint32_t FULL = 65535;
    static uint32_t Div(Wide x) { return uint32_t(D16(x)); }
    static uint16_t& Of(TBpp64& d) { return d.a; }
    static void Clear(TBpp64& d) { d.argb = 0; }
};
template <>
struct NErased<TBpp32> {
    using Channel = uint8_t;
    using Wide = uint32_t;
    static constexpr uint32_t FULL = 255;
    static uint32_t Div(Wide x) { return D8(x); }
    static uint8_t& Of(TBpp32& d) { return d.a; }
    static void Clear(TBpp32& d) { d.argb = 0; }
};
template <>
struct NErased<TBpp16> {
    using Channel = uint16_t;
    using Wide = uint64_t;
    static constexpr uint32_t FULL = 65535;
    static uint32_t Div(Wide x) { return uint32_t(D16(x)); }
    static uint16_t& Of(TBpp16& d) { return d.v; }
    static void Clear(TBpp16& d) { d.v = 0; }
};
template <>
struct NErased<TBpp8> {
    using Channel = uint8_t;
    using Wide = uint32_t;
    static constexpr uint32_t FULL = 255;
    static uint32_t Div(Wide x) { return D8(x); }
    static uint8_t& Of(TBpp8& d) { return d.v; }
    static void Clear(TBpp8& d) { d.v = 0; }
};

// How an erase lowers the value e by k: Subtract empties the pixel once k reaches e
// (or full), Multiply leaves e - k e / F and empties it at a full k.
enum class TErase { Subtract, Multiply };

// The erase loop: weight(s) is a source pixel's weight on D's scale (Inverse: its
// complement is used); a pixel of weight 0 is left alone. The weight goes through
// step(k, i) (texture or airbrush, NNoStep for none), then the record's opacity.
template <typename D, TErase Mode, bool Inverse, typename S, typename Weight, typename Step>
inline void EraseLine(const CBltInfo<D>& info, D* dst, const S* src, int count, Weight weight,
                      Step step)
{
    using E = NErased<D>;
    const uint32_t o = info.opacity;
    const uint32_t skip = Inverse ? E::FULL : 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t w = weight(src[i]);
        if (w == skip) continue;
        uint32_t k = step(Inverse ? E::FULL - w : w, i);
        if (o != E::FULL) k = E::Div(typename E::Wide(k) * o);
        auto& e = E::Of(dst[i]);
        if (Mode == TErase::Subtract) {
            if (k == E::FULL || k >= e)
                E::Clear(dst[i]);
            else
                e = typename E::Channel(e - k);
        } else if (k == E::FULL) {
            E::Clear(dst[i]);
        } else {
            e = typename E::Channel(e - E::Div(typename E::Wide(k) * e));
        }
    }
}

// The blend-mode loops as static members Blend<D, F> and BlendDA<D, FDA, F> of the
// kernel class of source S.
#define ZELK_BLT_MODE_LOOPS(S)                                                               \
    template <typename D, TPixelFormula<D> F>                                                \
    static void Blend(const CBltInfo<D>* info, D* dst, const S* src, int count)              \
    {                                                                                        \
        detail::BlendLine<D, F>(*info, dst, src, count);                                     \
    }                                                                                        \
    template <typename D, TPixelFormula<D> FDA, TPixelFormula<D> F>                          \
    static void BlendDA(const CBltInfo<D>* info, D* dst, const S* src, int count)            \
    {                                                                                        \
        detail::BlendDALine<D, FDA, F>(*info, dst, src, count);                              \
    }

// The kernels of one blend mode and its DA twin for the pair (D, S): declared in the
// family's class, defined once for every family in blt_modes.cpp, and set in a table
// builder that names its table t and the kernel class K.
#define ZELK_BLT_DECLARE_MODE(D, S, Name)                                                    \
    static void Name(const CBltInfo<D>* info, D* dst, const S* src, int count);              \
    static void Name##DA(const CBltInfo<D>* info, D* dst, const S* src, int count);
#define ZELK_BLT_DEFINE_MODE(Class, D, S, Name)                                              \
    void Class::Name(const CBltInfo<D>* info, D* dst, const S* src, int count)                \
    {                                                                                         \
        Blend<D, PixelSet##Name>(info, dst, src, count);                                      \
    }                                                                                         \
    void Class::Name##DA(const CBltInfo<D>* info, D* dst, const S* src, int count)            \
    {                                                                                         \
        BlendDA<D, PixelSet##Name##DA, PixelSet##Name>(info, dst, src, count);                \
    }
// Inside the kernel class of source S: the mode's kernels into 64- and 32-bit, and
// those of every mode after Normal.
#define ZELK_BLT_DECLARE_COLOUR_MODE(S, Name)                                                 \
    ZELK_BLT_DECLARE_MODE(TBpp64, S, Name) ZELK_BLT_DECLARE_MODE(TBpp32, S, Name)
#define ZELK_BLT_DECLARE_COLOUR_MODES(S) ZELK_BLT_MODES_WITH(ZELK_BLT_DECLARE_COLOUR_MODE, S)
#define ZELK_BLT_SET_MODE(Name)                                                              \
    t.Set(TBltType::Name, &K::Name);                                                         \
    t.Set(TBltType::Name##DA, &K::Name##DA);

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

// The record of each destination type by the names the kernel classes use.
struct NBltInfos {
    using Info64 = CBltInfo<TBpp64>;
    using Info32 = CBltInfo<TBpp32>;
    using Info16 = CBltInfo<TBpp16>;
    using Info8 = CBltInfo<TBpp8>;
    using Info1 = CBltInfo<TBpp1>;
};

// One slot of a table as its builder lists it.
template <typename F>
struct NBltSlot {
    TBltType type;
    F func;
};

// The table of a colour destination: def for every type, the kernel class K's Normal
// and blend modes with their DA twins, then the listed slots in order.
template <class K, typename F>
constexpr NBltTable<F> ColourModeTable(F def)
{
    NBltTable<F> t(def);
    ZELK_BLT_SET_MODE(Normal)
    ZELK_BLT_MODES(ZELK_BLT_SET_MODE)
    return t;
}
template <class K, typename F, std::size_t N>
constexpr NBltTable<F> ColourModeTable(F def, const NBltSlot<F> (&extra)[N])
{
    NBltTable<F> t = ColourModeTable<K, F>(def);
    for (const NBltSlot<F>& s : extra) t.Set(s.type, s.func);
    return t;
}

// The table with K's four alpha erases set as well.
template <class K, typename F>
constexpr NBltTable<F> WithAlphaErases(NBltTable<F> t)
{
    t.Set(TBltType::SubAlpha, &K::SubAlpha);
    t.Set(TBltType::SubAlpha_I, &K::SubAlpha_I);
    t.Set(TBltType::SubAlpha2, &K::SubAlpha2);
    t.Set(TBltType::SubAlpha2_I, &K::SubAlpha2_I);
    return t;
}

} // namespace detail
} // namespace zelk
