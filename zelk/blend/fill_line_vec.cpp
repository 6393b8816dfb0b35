// The vector heads of fill_line_vec.h: each fill's block written once over the
// level, compiled into one entry per level.
#include "zelk/blend/fill_line_vec.h"

#include "zelk/blend/blend_math.h"
#include "zelk/blend/blt8_vec_lanes.h"

namespace zelk {
namespace detail {

namespace {

using namespace vec_lanes;

template <class B, typename D, class Block>
ZELK_SIMD_INLINE int ForBlocks(D* run, int count, Block&& block)
{
    int i = 0;
    for (; i + B::P <= count; i += B::P) Store<B>(run + i, block(Load<B>(run + i)));
    return i;
}

// PixelSet of 32-bit lines: the colour channels move by D8(o ca), the alpha stays.
template <class L>
ZELK_SIMD_INLINE int Normal32(const CBltInfo<TBpp32>& info, TBpp32* run, int count)
{
    using B = NBlock<L>;
    using U16 = typename B::U16;
    const NColourLanes<B> k(info.color);
    const U16 w = Splat<U16>(D8(uint32_t(info.opacity) * info.color.a)) & k.rgb;
    return ForBlocks<B>(run, count, [&](const U16& d) ZELK_SIMD_LAMBDA { return Lerp8(d, k.c, w); });
}

// The NormalDA split of 32-bit lines below full opacity and alpha (the scalar fill
// stores the colour there): opaque pixels take PixelSet, partly transparent ones
// PixelSetDA, empty ones the colour with alpha D8(o ca).
template <class L>
ZELK_SIMD_INLINE int NormalDA32(const CBltInfo<TBpp32>& info, TBpp32* run, int count)
{
    using B = NBlock<L>;
    using U16 = typename B::U16;
    const uint32_t o = info.opacity;
    if ((o & info.color.a) == 255) return 0;
    const NColourLanes<B> k(info.color);
    const U16 a = Splat<U16>(D8(o * info.color.a));
    const U16 e = Splat<U16>(o);
    const U16 all = Splat<U16>(0xFFFF);
    return ForBlocks<B>(run, count, [&](const U16& d) ZELK_SIMD_LAMBDA {
        return OverDA8<B>(d, k.c, k.ca, a, a & k.rgb, e, all);
    });
}

// PixelSet of 64-bit lines: the colour channels move by D16(o ca), the alpha stays.
template <class L>
ZELK_SIMD_INLINE int Normal64(const CBltInfo<TBpp64>& info, TBpp64* run, int count)
{
    using B = NBlock<L>;
    using U32 = typename B::U32;
    const NColourLanes<B> k(info.color);
    const U32 w = Splat<U32>(uint32_t(D16(uint64_t(info.opacity) * info.color.a))) & k.rgb32;
    return ForBlocks<B>(run, count, [&](const typename B::U16& d) ZELK_SIMD_LAMBDA {
        return Convert<typename B::U16>(Lerp16(Convert<U32>(d), k.c32, w));
    });
}

// PixelSetDA of 64-bit lines on every pixel.
template <class L>
ZELK_SIMD_INLINE int NormalDA64(const CBltInfo<TBpp64>& info, TBpp64* run, int count)
{
    using B = NBlock<L>;
    const NColourLanes<B> k(info.color);
    const typename B::U32 o = Splat<typename B::U32>(info.opacity);
    return ForBlocks<B>(run, count, [&](const typename B::U16& d) ZELK_SIMD_LAMBDA {
        return OverDA16<B>(d, k.c, o, k.ca32);
    });
}

} // namespace

#define ZELK_FILL_ENTRIES(Name, Body, D)                                                     \
    ZELK_LEVEL_ENTRIES(Name, Body, int, (const CBltInfo<D>& info, D* run, int count), (info, run, count))

ZELK_FILL_ENTRIES(FillNormal32, Normal32, TBpp32)
ZELK_FILL_ENTRIES(FillNormalDA32, NormalDA32, TBpp32)
ZELK_FILL_ENTRIES(FillNormal64, Normal64, TBpp64)
// At 128 bits the double-precision divisions cost more than the scalar ones.
ZELK_LEVEL_ENTRY(FillNormalDA64, Avx2, ZELK_TARGET_AVX2, NormalDA64, int,
                 (const CBltInfo<TBpp64>& info, TBpp64* run, int count), (info, run, count))

#undef ZELK_FILL_ENTRIES

} // namespace detail
} // namespace zelk
