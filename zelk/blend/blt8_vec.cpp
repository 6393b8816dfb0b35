// The vector heads of blt8_vec.h: each kernel's block written once over the level,
// compiled into one entry per level.
#include "zelk/blend/blt8_vec.h"

#include "zelk/blend/blt8_vec_lanes.h"

#include <cstring>

namespace zelk {
namespace detail {

namespace {

using namespace vec_lanes;

// Calls block(i, coverage word) for the whole blocks of a line and returns how many
// pixels they cover. Blocks without coverage are skipped, four at a time where a
// register of coverage is empty; with fullOn, blocks of full coverage go to
// full(i) instead.
template <class B, class Block, class Full>
ZELK_SIMD_INLINE int ForCoverage(const TBpp8* src, int n, bool fullOn, Block&& block, Full&& full)
{
    using Word = typename B::Word;
    constexpr int P = B::P;
    auto one = [&](int i) ZELK_SIMD_LAMBDA {
        Word w;
        std::memcpy(&w, src + i, sizeof w);
        if (w == 0) return;
        if (fullOn && w == Word(~Word(0)))
            full(i);
        else
            block(i, w);
    };
    int i = 0;
    while (i + P <= n) {
        if (i + 4 * P <= n && NoBits(simd::Load<typename B::U8>(src + i))) {
            i += 4 * P;
            continue;
        }
        one(i);
        i += P;
    }
    return i;
}

// --- 32-bit lines ---

// Normal32 of blt8.cpp: m' = D8(m o); full cover copies the colour channels, any
// other moves them by D8(m' ca); the alpha stays.
template <class L>
ZELK_SIMD_INLINE int Normal32(const CBltInfo<TBpp32>& info, TBpp32* dst, const TBpp8* src, int n)
{
    using B = NBlock<L>;
    using U16 = typename B::U16;
    using Px = typename B::Px;
    const uint16_t o = info.opacity;
    const NColourLanes<B> k(info.color);
    const Px crgb = Splat<Px>(info.color.argb & 0xFFFFFFu);
    return ForCoverage<B>(
        src, n, o == 255,
        [&](int i, typename B::Word cov) ZELK_SIMD_LAMBDA {
            const U16 m = LaneD8(PerChannel<B, false>(cov) * o);
            const U16 w = simd::Select(m == 255, Splat<U16>(255), LaneD8(m * k.ca)) & k.rgb;
            Store<B>(dst + i, Lerp8(Load<B>(dst + i), k.c, w));
        },
        [&](int i) ZELK_SIMD_LAMBDA {
            const Px d = simd::Load<Px>(dst + i);
            simd::Store(dst + i, (d & 0xFF000000u) | crgb);
        });
}

// NormalDA32 of blt8.cpp at e = D8(m o): empty pixels take the colour with alpha e,
// opaque ones move towards it by e, partly transparent ones take the DA blend.
template <class L>
ZELK_SIMD_INLINE int NormalDA32(const CBltInfo<TBpp32>& info, TBpp32* dst, const TBpp8* src, int n)
{
    using B = NBlock<L>;
    using U16 = typename B::U16;
    using Px = typename B::Px;
    const uint16_t o = info.opacity;
    const NColourLanes<B> k(info.color);
    const Px whole = Splat<Px>(info.color.argb);
    const Px crgb = Splat<Px>(info.color.argb & 0xFFFFFFu);
    return ForCoverage<B>(
        src, n, o == 255 && info.color.a == 255,
        [&](int i, typename B::Word cov) ZELK_SIMD_LAMBDA {
            // Covered pixels all empty (a new layer): colour and alpha, a pixel a lane.
            const Px dp = simd::Load<Px>(dst + i);
            const Px mp = PerPixel<B>(cov);
            const Px covered = Bits<Px>(mp != 0);
            if (NoBits(covered & (dp >> 24))) {
                const Px onto0 = crgb | (LaneD8(mp * uint32_t(o)) << 24);
                simd::Store(dst + i, simd::Select(covered, onto0, dp));
                return;
            }
            const U16 m = PerChannel<B, false>(cov);
            const U16 e = LaneD8(m * o);
            const U16 d = Load<B>(dst + i);
            const U16 none = m == 0;
            const U16 r = OverDA8<B>(d, k.c, k.ca, e, e & k.rgb, e, ~none);
            Store<B>(dst + i, simd::Select(none, d, r));
        },
        [&](int i) ZELK_SIMD_LAMBDA { simd::Store(dst + i, whole); });
}

// CBlt8::Copy: the colour with the coverage as its alpha, everywhere.
template <class L>
ZELK_SIMD_INLINE int Copy32(const CBltInfo<TBpp32>& info, TBpp32* dst, const TBpp8* src, int n)
{
    using B = NBlock<L>;
    using Px = typename B::Px;
    const Px crgb = Splat<Px>(info.color.argb & 0xFFFFFFu);
    int i = 0;
    for (; i + B::P <= n; i += B::P) {
        typename B::Word w;
        std::memcpy(&w, src + i, sizeof w);
        const Px m = PerPixel<B>(w);
        simd::Store(dst + i, (m << 24) | crgb);
    }
    return i;
}

// The alpha erases of EraseLine at k = D8(m o): Subtract lowers the alpha by k and
// empties the pixel once k reaches it, Multiply lowers it by D8(k a) and empties
// the pixel at k = 255. Full cover at full opacity empties every pixel.
template <bool Multiply, class L>
ZELK_SIMD_INLINE int EraseAlpha32(const CBltInfo<TBpp32>& info, TBpp32* dst, const TBpp8* src, int n)
{
    using B = NBlock<L>;
    using Px = typename B::Px;
    const uint32_t o = info.opacity;
    return ForCoverage<B>(
        src, n, o == 255,
        [&](int i, typename B::Word cov) ZELK_SIMD_LAMBDA {
            const Px m = PerPixel<B>(cov);
            const Px d = simd::Load<Px>(dst + i);
            const Px k = LaneD8(m * o);
            const Px a = d >> 24;
            const Px cleared = Multiply ? Bits<Px>(k == 255) : Bits<Px>(k >= a);
            const Px left = Multiply ? a - LaneD8(k * a) : a - k;
            const Px r = ((d & 0xFFFFFFu) | (left << 24)) & ~cleared;
            simd::Store(dst + i, simd::Select(Bits<Px>(m == 0), d, r));
        },
        [&](int i) ZELK_SIMD_LAMBDA { simd::Store(dst + i, Px{}); });
}

template <class L>
ZELK_SIMD_INLINE int SubAlpha32(const CBltInfo<TBpp32>& info, TBpp32* dst, const TBpp8* src, int n)
{
    return EraseAlpha32<false, L>(info, dst, src, n);
}

template <class L>
ZELK_SIMD_INLINE int SubAlpha2_32(const CBltInfo<TBpp32>& info, TBpp32* dst, const TBpp8* src, int n)
{
    return EraseAlpha32<true, L>(info, dst, src, n);
}

// --- 64-bit lines ---

// Normal64 of blt8.cpp: pixels of alpha 0 stay; the others move towards the colour
// by D16(257 m o), which is full at full cover and opacity; the alpha stays.
template <class L>
ZELK_SIMD_INLINE int Normal64(const CBltInfo<TBpp64>& info, TBpp64* dst, const TBpp8* src, int n)
{
    using B = NBlock<L>;
    using U16 = typename B::U16;
    using U32 = typename B::U32;
    const uint32_t o = info.opacity;
    const NColourLanes<B> k(info.color);
    return ForCoverage<B>(
        src, n, o == 65535,
        [&](int i, typename B::Word cov) ZELK_SIMD_LAMBDA {
            const U16 d = Load<B>(dst + i);
            if (!AnyLane(d & ~k.rgb)) return;
            const U16 moved = k.rgb & ~(AlphaPerChannel<B>(d) == 0);
            const U32 m = Convert<U32>(PerChannel<B, true>(cov));
            const U32 w = LaneD16(m * (257 * o)) & Convert<U32>(moved);
            Store<B>(dst + i, Convert<U16>(Lerp16(Convert<U32>(d), k.c32, w)));
        },
        [&](int i) ZELK_SIMD_LAMBDA {
            const U16 d = Load<B>(dst + i);
            const U16 empty = AlphaPerChannel<B>(d) == 0;
            Store<B>(dst + i, simd::Select(empty, d, (d & ~k.rgb) | (k.c & k.rgb)));
        });
}

} // namespace

#define ZELK_COVER8_ENTRIES(Name, Body, D)                                                   \
    ZELK_LEVEL_ENTRIES(Name, Body, int, (const CBltInfo<D>& info, D* dst, const TBpp8* src, int n), \
                       (info, dst, src, n))

ZELK_COVER8_ENTRIES(Cover8Normal32, Normal32, TBpp32)
ZELK_COVER8_ENTRIES(Cover8NormalDA32, NormalDA32, TBpp32)
ZELK_COVER8_ENTRIES(Cover8Copy32, Copy32, TBpp32)
ZELK_COVER8_ENTRIES(Cover8SubAlpha32, SubAlpha32, TBpp32)
ZELK_COVER8_ENTRIES(Cover8SubAlpha2_32, SubAlpha2_32, TBpp32)
ZELK_COVER8_ENTRIES(Cover8Normal64, Normal64, TBpp64)

#undef ZELK_COVER8_ENTRIES

} // namespace detail
} // namespace zelk
