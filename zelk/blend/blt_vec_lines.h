// The vector forms of the colour line kernels, written once over the instruction level
// L (zelk/core/simd.h): Normal, NormalDA and the separable blend modes, plain and DA,
// for 32- and 64-bit sources into 32- and 64-bit lines. Each gives, bit for bit, the
// pixels of its scalar loop (blt_colour_lines.h, blt_family.h over blend_formulas.h).
//
// Data contract: as the scalar kernels. Straight B, G, R, A pixels; 8-bit channels
// with full 255 and D8 (Div255), 16-bit ones with full 65535 and D16 (Div65535); the
// opacity on the destination's scale. A unit is as many pixels as one register holds
// 32-bit pixels (4 at SSE4.1, 8 at AVX2, 16 at AVX-512); a 32-bit source into a
// 64-bit line is widened as its scalar loop widens it. The plain loops blend 8-bit
// channels in two registers of 16-bit lanes, blue-red and green-alpha, where every
// product of two channels fits; 16-bit channels, and the DA loops with their
// per-pixel weights and divisions, run on planes of 32-bit lanes, one lane per pixel.
// The copies go through a unit of 16-bit lanes, one per channel.
// Each scalar branch becomes a lane selection; a unit whose source is transparent is
// left alone, one of opaque destination pixels takes the plain loop, and one that the
// source covers at full opacity is copied where the scalar loop copies. The scalar loop runs the
// tail of a line and the lines a vector form does not take (the gamma path, a
// textured or airbrushed coverage).
#pragma once

#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/blt_colour_lines.h"
#include "zelk/blend/blt_family.h"
#include "zelk/core/cpu_features.h"
#include "zelk/core/simd.h"

#include <immintrin.h> // declares the test builtins of every level

#include <cstdint>
#include <type_traits>

namespace zelk {
namespace detail {
namespace vec {

using simd::SpreadTop4;
using simd::TopOf4;

template <class L>
struct NRegs {
    using U8 = simd::Vec<uint8_t, L::BYTES>;
    using U16 = simd::Vec<uint16_t, L::BYTES / 2>;
    using U32 = simd::Vec<uint32_t, L::BYTES / 4>;
    using I32 = simd::Vec<int32_t, L::BYTES / 4>;
    using U64 = simd::Vec<uint64_t, L::BYTES / 8>;
    using M16 = simd::Vec<int16_t, L::BYTES / 2>;
    static constexpr int PIXELS = L::BYTES / 4;
};

// One unit, pixels in line order: the first half in lo, the second in hi.
template <class L>
struct NUnit {
    typename NRegs<L>::U16 lo, hi;
};

// x as the lane type of V, for operations of a vector with a scalar (which the
// compiler broadcasts well, unlike a vector built from copies).
template <typename V>
ZELK_SIMD_INLINE typename simd::NVecInfo<V>::T Lane(uint32_t x)
{
    return typename simd::NVecInfo<V>::T(x);
}

template <typename V>
ZELK_SIMD_INLINE V Constant(uint32_t x)
{
    return V{} + Lane<V>(x);
}

// Rule: a comparison of registers is spelt where its selection uses it, never kept as
// a register of lanes. These helpers carry no level of their own, and GCC builds a
// kept comparison of 64-byte registers for the AVX-512 level lane by lane; one that a
// selection consumes becomes a mask compare and a blend.
template <typename V>
ZELK_SIMD_INLINE V Min(const V& a, const V& b)
{
    return a < b ? a : b;
}

template <typename V>
ZELK_SIMD_INLINE V Max(const V& a, const V& b)
{
    return a > b ? a : b;
}

// a in the lanes of the constant mask m, b in the others: at 64 bytes by bits, as
// GCC builds a selection by a constant there lane by lane.
template <typename M, typename V>
ZELK_SIMD_INLINE V Blend(const M& m, const V& a, const V& b)
{
    if constexpr (sizeof(V) == 64)
        return simd::Select(V(m), a, b);
    else
        return m ? a : b;
}

// Loading and storing a unit of pixels P. Ordered: the 32-bit pixels are put in the
// order of a 64-bit line (only a 32-bit source into a 64-bit line needs it).
template <typename P>
struct NUnitIO;

template <>
struct NUnitIO<TBpp32> {
    template <class L, bool Ordered>
    ZELK_SIMD_INLINE static NUnit<L> Load(const TBpp32* p)
    {
        using U8 = typename NRegs<L>::U8;
        U8 v = simd::Load<U8>(p);
        if constexpr (Ordered) v = simd::PairBlockHalves(v);
        return {simd::WidenLo(v), simd::WidenHi(v)};
    }
    template <class L>
    ZELK_SIMD_INLINE static void Store(TBpp32* p, const NUnit<L>& u)
    {
        simd::Store(p, simd::Narrow<typename NRegs<L>::U8>(u.lo, u.hi));
    }
};

template <>
struct NUnitIO<TBpp64> {
    template <class L, bool>
    ZELK_SIMD_INLINE static NUnit<L> Load(const TBpp64* p)
    {
        using U16 = typename NRegs<L>::U16;
        return {simd::Load<U16>(p), simd::Load<U16>(p + NRegs<L>::PIXELS / 2)};
    }
    template <class L>
    ZELK_SIMD_INLINE static void Store(TBpp64* p, const NUnit<L>& u)
    {
        simd::Store(p, u.lo);
        simd::Store(p + NRegs<L>::PIXELS / 2, u.hi);
    }
};

// One unit as planes, one 32-bit lane per pixel: blue, green, red, and alpha.
template <class L>
struct NPlanes {
    typename NRegs<L>::U32 c[3], a;
};

template <typename P>
struct NPlanesIO;

template <>
struct NPlanesIO<TBpp32> {
    template <class L>
    ZELK_SIMD_INLINE static NPlanes<L> Load(const TBpp32* p)
    {
        const auto v = simd::Load<typename NRegs<L>::U32>(p);
        return {{v & 255, (v >> 8) & 255, (v >> 16) & 255}, v >> 24};
    }
    template <class L>
    ZELK_SIMD_INLINE static void Store(TBpp32* p, const NPlanes<L>& u)
    {
        simd::Store(p, u.c[0] | u.c[1] << 8 | u.c[2] << 16 | u.a << 24);
    }
};

template <>
struct NPlanesIO<TBpp64> {
    // A pixel is two 32-bit words, green:blue and alpha:red.
    template <class L>
    ZELK_SIMD_INLINE static NPlanes<L> Load(const TBpp64* p)
    {
        using U32 = typename NRegs<L>::U32;
        const U32 w0 = simd::Load<U32>(p), w1 = simd::Load<U32>(p + NRegs<L>::PIXELS / 2);
        const U32 gb = simd::EvenLanes(w0, w1), ar = simd::OddLanes(w0, w1);
        return {{gb & 0xFFFF, gb >> 16, ar & 0xFFFF}, ar >> 16};
    }
    template <class L>
    ZELK_SIMD_INLINE static void Store(TBpp64* p, const NPlanes<L>& u)
    {
        const auto gb = u.c[0] | u.c[1] << 16, ar = u.c[2] | u.a << 16;
        simd::Store(p, simd::ZipLo(gb, ar));
        simd::Store(p + NRegs<L>::PIXELS / 2, simd::ZipHi(gb, ar));
    }
};

// A unit of 32-bit pixels as two registers of 16-bit lanes, two lanes per pixel: blue
// and red in br, green and alpha in ga. Both registers hold the same pixels, so a
// pixel's weight is found once for its four channels, and the split and the join are
// a mask and a shift.
template <class L>
struct NPairs {
    typename NRegs<L>::U16 br, ga;
};

template <class L>
ZELK_SIMD_INLINE NPairs<L> LoadPairs(const TBpp32* p)
{
    using R = NRegs<L>;
    const typename R::U32 v = simd::Load<typename R::U32>(p);
    return {typename R::U16(v & 0x00FF00FFu), typename R::U16((v >> 8) & 0x00FF00FFu)};
}

template <class L>
ZELK_SIMD_INLINE void StorePairs(TBpp32* p, const NPairs<L>& u)
{
    using U32 = typename NRegs<L>::U32;
    simd::Store(p, U32(u.br) | U32(u.ga) << 8);
}

namespace detail {
template <typename V, std::size_t... I>
ZELK_SIMD_INLINE V OddToPairs(const V& v, std::index_sequence<I...>)
{
    return __builtin_shufflevector(v, v, int(I | 1)...);
}
template <typename V, std::size_t... I>
ZELK_SIMD_INLINE constexpr V OddLanes(std::index_sequence<I...>)
{
    using T = typename simd::NVecInfo<V>::T;
    return V{(I % 2 ? T(~T(0)) : T(0))...};
}
} // namespace detail

// Each pixel's alpha (the odd lanes of ga) over both of its lanes; the alpha lanes
// (forced inline as every helper that returns a register: called from a kernel of a
// wider level, an unoptimised build would return it the base level's way).
template <typename V>
ZELK_SIMD_INLINE V PairAlpha(const V& ga)
{
    return detail::OddToPairs(ga, std::make_index_sequence<simd::NVecInfo<V>::N>());
}

template <typename V>
ZELK_SIMD_INLINE constexpr V AlphaLanesOfPairs()
{
    return detail::OddLanes<V>(std::make_index_sequence<simd::NVecInfo<V>::N>());
}

// --- The arithmetic of a depth, in lanes of any width that holds it ---

// The channel scale 2^SHIFT - 1: full, half and the exact floor division by full.
template <int SHIFT_>
struct NScaleOf {
    static constexpr int SHIFT = SHIFT_;
    static constexpr uint32_t FULL = (1u << SHIFT) - 1, HALF = 1u << (SHIFT - 1);
    template <typename V>
    ZELK_SIMD_INLINE static V Div(const V& x)
    {
        // Every register of these kernels is one of its level's width, so 16-bit lanes
        // in 64 bytes are met only at the AVX-512 level.
        if constexpr (SHIFT == 8 && sizeof(V) == 64 && sizeof(typename simd::NVecInfo<V>::T) == 2)
            return simd::Div255(x, simd::NAvx512{});
        else if constexpr (SHIFT == 8)
            return simd::Div255(x);
        else
            return simd::Div65535(x);
    }
};

template <typename D>
struct NScale;
template <>
struct NScale<TBpp32> : NScaleOf<8> {};
template <>
struct NScale<TBpp64> : NScaleOf<16> {};

// The rounding division (x + (x >> S) + 1) >> S of x = 2y, without forming 2y (which
// does not fit the lanes): with y = h 2^S + l it is 2h + ((2l + 2h + (l >> (S - 1)) + 1) >> S).
template <class Sc, typename V>
ZELK_SIMD_INLINE V DivRoundTwice(const V& y)
{
    constexpr int S = Sc::SHIFT;
    const V h = y >> S, l = y & Lane<V>((1u << S) - 1);
    return 2 * h + ((2 * l + 2 * h + (l >> (S - 1)) + 1) >> S);
}

// d (F - a) + f a; in 32-bit lanes, whose products cost most, spelt d F + (f - d) a:
// one product fewer, and the same sum, as unsigned lanes wrap the negative difference
// back.
template <class Sc, typename V>
ZELK_SIMD_INLINE V Lerp(const V& d, const V& f, const V& a)
{
    if constexpr (sizeof(typename simd::NVecInfo<V>::T) == 4)
        return Sc::Div(d * Lane<V>(Sc::FULL) + (f - d) * a);
    else
        return Sc::Div(d * (Lane<V>(Sc::FULL) - a) + f * a);
}

// --- The modes: F(d, s) of one channel as blend_formulas.h has it, lerped by a ---

template <class Formula>
struct NLerped {
    // Whether the formula needs 32-bit lanes at 8 bits too (its divisions).
    static constexpr bool WIDE = false;

    template <class Sc, typename V>
    ZELK_SIMD_INLINE static V Mix(const V& d, const V& s, const V& a)
    {
        return Lerp<Sc>(d, Formula::template F<Sc>(d, s), a);
    }
};

#define ZELK_VEC_CHANNEL_MODE(Name, expr)                                                      \
    struct Name : NLerped<Name> {                                                              \
        template <class Sc, typename V>                                                        \
        ZELK_SIMD_INLINE static V F([[maybe_unused]] const V& d, [[maybe_unused]] const V& s)  \
        {                                                                                      \
            [[maybe_unused]] const V full = Constant<V>(Sc::FULL);                             \
            return expr;                                                                       \
        }                                                                                      \
    }

ZELK_VEC_CHANNEL_MODE(NVNormal, s);
ZELK_VEC_CHANNEL_MODE(NVAdd, Min(d + s, full));
ZELK_VEC_CHANNEL_MODE(NVSub, d - Min(d, s));
ZELK_VEC_CHANNEL_MODE(NVMul, Sc::Div(d * s));
// All ones in the lanes where v >= HALF, below 64 bytes: a signed v > HALF - 1, which
// the lanes' values (at most FULL) allow and every level has in one instruction. With
// f = its lanes & FULL, FULL - x is x ^ f there for every channel value x, and x
// elsewhere: one exclusive or stands for a selection between the two. (At 64 bytes a
// comparison is kept as a mask only where a selection uses it; see Rule.)
template <class Sc, typename V>
ZELK_SIMD_INLINE V UpperHalf(const V& v)
{
    using T = typename simd::NVecInfo<V>::T;
    static_assert(sizeof(V) < 64, "spelt in its selections at 64 bytes");
    static_assert(int(sizeof(T)) * 8 > Sc::SHIFT, "a channel value must stay below the sign bit");
    using VS = simd::Vec<std::make_signed_t<T>, simd::NVecInfo<V>::N>;
    return V(VS(v) > VS(Constant<V>(Sc::HALF - 1)));
}

// Each lane picks its half's factors first, so that one product and one division
// serve both halves. The upper half's are the lower half's flipped (see UpperHalf):
// 2 FULL + 1 - 2 d is 2 (d ^ f) + 1, the one added by taking away the all-ones lanes.
struct NVOverlay : NLerped<NVOverlay> {
    template <class Sc, typename V>
    ZELK_SIMD_INLINE static V F(const V& d, const V& s)
    {
        const V full = Constant<V>(Sc::FULL);
        if constexpr (sizeof(V) == 64) {
            const V half = Constant<V>(Sc::HALF);
            const V x = d >= half ? Lane<V>(2 * Sc::FULL + 1) - 2 * d : 2 * d;
            const V y = d >= half ? full - s : s;
            const V p = Sc::Div(x * y);
            return d >= half ? full - p : p;
        } else {
            const V m = UpperHalf<Sc>(d), f = m & full;
            const V p = Sc::Div((2 * (d ^ f) - m) * (s ^ f));
            return p ^ f;
        }
    }
};
ZELK_VEC_CHANNEL_MODE(NVScreen, full - Sc::Div((full - s) * (full - d)));
ZELK_VEC_CHANNEL_MODE(NVLight, Max(d, s));
ZELK_VEC_CHANNEL_MODE(NVDark, Min(d, s));
ZELK_VEC_CHANNEL_MODE(NVDiff, Max(d, s) - Min(d, s));
ZELK_VEC_CHANNEL_MODE(NVExclusion, d + s - DivRoundTwice<Sc>(d * s));
ZELK_VEC_CHANNEL_MODE(NVBurnLinear, Max(d + s, full) - full);
// 8-bit hard light; the rounding division D8R has the expression of Div255, and both
// products stay below 2^16. Below 64 bytes the upper half's product is the lower
// half's of the flipped channels (see UpperHalf), so one product serves both.
struct NVHardLight8 : NLerped<NVHardLight8> {
    template <class Sc, typename V>
    ZELK_SIMD_INLINE static V F(const V& d, const V& s)
    {
        const V full = Constant<V>(Sc::FULL);
        if constexpr (sizeof(V) == 64) {
            return s >= Lane<V>(128) ? full - simd::Div255(2 * (full - s) * (full - d))
                                     : simd::Div255(2 * s * d);
        } else {
            const V f = UpperHalf<Sc>(s) & full;
            return simd::Div255(2 * (s ^ f) * (d ^ f)) ^ f;
        }
    }
};

// floor(n / m), or full once the quotient reaches it, for n < 2^32 and 0 < m <= 2^16
// in 32-bit lanes.
template <class Sc, typename V>
ZELK_SIMD_INLINE V DivAtMostFull(const V& n, const V& m)
{
    const V full = Constant<V>(Sc::FULL);
    if constexpr (Sc::SHIFT == 8) {
        using VI = simd::Vec<int32_t, simd::NVecInfo<V>::N>;
        return Min(V(simd::DivFloor(VI(n), VI(m))), full);
    } else {
        return n >= Lane<V>(Sc::FULL) * m ? full : simd::DivFloorWide(n, m);
    }
}

// The modes that divide by a channel.
#define ZELK_VEC_DIVIDING_MODE(Name, expr)                                                     \
    struct Name : NLerped<Name> {                                                              \
        static constexpr bool WIDE = true;                                                     \
        template <class Sc, typename V>                                                        \
        ZELK_SIMD_INLINE static V F(const V& d, const V& s)                                    \
        {                                                                                      \
            [[maybe_unused]] const V full = Constant<V>(Sc::FULL);                             \
            const V above = Constant<V>(Sc::FULL + 1);                                         \
            return expr;                                                                       \
        }                                                                                      \
    }

ZELK_VEC_DIVIDING_MODE(NVDiv, DivAtMostFull<Sc>(above * d, s + 1));
ZELK_VEC_DIVIDING_MODE(NVDodge, DivAtMostFull<Sc>(above * d, above - s));
ZELK_VEC_DIVIDING_MODE(NVBurn, full - DivAtMostFull<Sc>(above * (full - d), s + 1));

#undef ZELK_VEC_DIVIDING_MODE
#undef ZELK_VEC_CHANNEL_MODE

// The old additive rule: the source scaled by the coverage is added, no lerp.
struct NVAddOld {
    static constexpr bool WIDE = false;

    template <class Sc, typename V>
    ZELK_SIMD_INLINE static V Mix(const V& d, const V& s, const V& a)
    {
        return Min(d + Sc::Div(s * a), Constant<V>(Sc::FULL));
    }
};

// Whether v & m is all zero, or with All whether v has every bit of m set, for one
// register of a level: the level's test instruction, one flag in place of folding the
// register's halves into a scalar.
template <bool All = false, typename V>
ZELK_SIMD_INLINE bool Test(const V& v, const V& m)
{
#if defined(__clang__)
    // Clang wants the level on the function that names a test builtin, which this
    // template, inlined into each level's kernels, does not carry: the plain fold.
    return All ? simd::AllZero(V(m & ~v)) : simd::AllZero(V(v & m));
#else
    // Spelt with the vector's type, so that the builtin is looked up where the level
    // has been declared.
    if constexpr (sizeof(V) == 64) {
        // No flag test at this width: the lanes' test mask, all clear.
        using Q = simd::Vec<std::conditional_t<sizeof(V) != 0, long long, void>, 8>;
        return __builtin_ia32_ptestmq512(All ? ~Q(v) : Q(v), Q(m), 0xFF) == 0;
    } else if constexpr (sizeof(V) == 32) {
        using Q = simd::Vec<std::conditional_t<sizeof(V) != 0, long long, void>, 4>;
        return All ? __builtin_ia32_ptestc256(Q(v), Q(m)) : __builtin_ia32_ptestz256(Q(v), Q(m));
    } else {
        static_assert(sizeof(V) == 16);
        using Q = simd::Vec<std::conditional_t<sizeof(V) != 0, long long, void>, 2>;
        return All ? __builtin_ia32_ptestc128(Q(v), Q(m)) : __builtin_ia32_ptestz128(Q(v), Q(m));
    }
#endif
}

template <typename V>
ZELK_SIMD_INLINE bool AllZeroLanes(const V& v)
{
    return Test(v, v);
}

// Whether some 32-bit lane of v is x: at 64 bytes the compare's mask itself (see Rule).
template <typename V>
ZELK_SIMD_INLINE bool AnyEqual(const V& v, uint32_t x)
{
    static_assert(sizeof(typename simd::NVecInfo<V>::T) == 4);
#if !defined(__clang__)
    if constexpr (sizeof(V) == 64) {
        using Q = simd::Vec<std::conditional_t<sizeof(V) != 0, int, void>, 16>;
        return __builtin_ia32_pcmpeqd512_mask(Q(v), Q{} + int(x), 0xFFFF) != 0;
    }
#endif
    return !AllZeroLanes(V(v == Lane<V>(x)));
}

// --- The frames of the DA loops ---

// Source over a pixel of partial alpha as the DA frames weigh it, per pixel: the
// colour n = (d k + s sw) / div, the weight w of the mode's result against n, and the
// new alpha; p = sa o, a = p / F. The divisor the scalar frames test for 0 is at
// least 1 wherever da is; that of the other lanes is kept off 0.
template <typename V>
struct NOver {
    V k, sw, div, w, alpha;
};

template <typename D>
struct NOverOf;

template <>
struct NOverOf<TBpp32> {
    // The unreduced weights, so that n is exact: l = 255 da + p - a da,
    // k = (255 - a) da, n = (d k + p s) / l; w = da ((l + 510) >> 8) / 255.
    template <typename V>
    ZELK_SIMD_INLINE static NOver<V> Of(const V& da, const V& p, const V& a)
    {
        const V k = 255 * da - a * da, l = k + p;
        return {k, p, Max(l, Constant<V>(1)), simd::Div255(da * ((l + 510) >> 8)), simd::Div255(l)};
    }
    template <typename V>
    ZELK_SIMD_INLINE static V Colour(const V& d, const V& s, const NOver<V>& w)
    {
        using VI = simd::Vec<int32_t, simd::NVecInfo<V>::N>;
        return V(simd::DivFloor(VI(d * w.k + w.sw * s), VI(w.div)));
    }
};

template <>
struct NOverOf<TBpp64> {
    // Both weights reduced first: ra = (p + 65535 da - a da) / 65535,
    // k = (65535 - a) da / 65535, n = (d k + a s) / ra, w = da ra / 65535. Every sum
    // stays below 2^32 for da up to full.
    template <typename V>
    ZELK_SIMD_INLINE static NOver<V> Of(const V& da, const V& p, const V& a)
    {
        const V ra = simd::Div65535(p + 65535 * da - a * da);
        return {simd::Div65535((65535 - a) * da), a, ra - V(ra == 0), simd::Div65535(da * ra), ra};
    }
    template <typename V>
    ZELK_SIMD_INLINE static V Colour(const V& d, const V& s, const NOver<V>& w)
    {
        return simd::DivFloorWide(d * w.k + w.sw * s, w.div);
    }
};

// The source's weight a = sa o / F of a DA frame (sa at full opacity).
template <class Sc, typename V>
ZELK_SIMD_INLINE V SourceWeight(const V& sa, uint32_t o)
{
    return o == Sc::FULL ? sa : Sc::Div(sa * o);
}

// The weights of a DA frame: p = sa o, a, the opaque destination lanes and the
// source-over weights of the pixels.
template <typename D, class L>
struct NDAWeights {
    using V = typename NRegs<L>::U32;
    V p, a;
    decltype(V{} == V{}) opaque;
    bool anyOpaque;
    NOver<V> w;

    ZELK_SIMD_INLINE NDAWeights(const V& da, const V& sa, uint32_t o)
        : p(sa * o), a(SourceWeight<NScale<D>>(sa, o)), opaque(da == Lane<V>(NScale<D>::FULL)),
          anyOpaque(!AllZeroLanes(opaque)), w(NOverOf<D>::Of(da, p, a))
    {
    }
};

// The DA loop on planes: a transparent source leaves the pixel, an empty destination
// takes the source at alpha a, an opaque one the plain result f, a partly covered
// one the mode's DA frame: f weighed by w against the source-over colour n (the blend
// modes), or n where a channel equal to the source's stays (NormalDA, Over).
template <typename D, class Mode, bool Over, class L>
ZELK_SIMD_INLINE void DAPlanes(NPlanes<L>& d, const NPlanes<L>& s, uint32_t o)
{
    using Sc = NScale<D>;
    using V = typename NRegs<L>::U32;
    const auto none = s.a == 0, empty = d.a == 0;
    if (AllZeroLanes(d.a)) {
        for (int c = 0; c < 3; ++c) d.c[c] = none ? d.c[c] : s.c[c];
        d.a = none ? d.a : SourceWeight<Sc>(s.a, o);
        return;
    }
    const NDAWeights<D, L> k(d.a, s.a, o);
    // Unrolled, so that the planes stay in registers.
#pragma GCC unroll 3
    for (int c = 0; c < 3; ++c) {
        const V n = NOverOf<D>::Colour(d.c[c], s.c[c], k.w);
        V part;
        if constexpr (Over) {
            part = d.c[c] == s.c[c] ? d.c[c] : n;
            if (k.anyOpaque) part = k.opaque ? Mode::template Mix<Sc>(d.c[c], s.c[c], k.a) : part;
        } else {
            const V f = Mode::template Mix<Sc>(d.c[c], s.c[c], k.a);
            part = k.opaque ? f : Lerp<Sc>(n, f, k.w.w);
        }
        d.c[c] = none ? d.c[c] : empty ? s.c[c] : part;
    }
    d.a = none ? d.a : empty ? k.a : k.opaque ? d.a : k.w.alpha;
}

namespace detail {
// Byte shuffle masks, each 16-byte block on its own: byte C of each 32-bit lane,
// zero-extended; and the 4 x 4 transposition of the block's bytes.
template <typename B, int C, std::size_t... I>
constexpr B ByteOfWordsMask(std::index_sequence<I...>)
{
    return B{char(I % 4 == 0 ? I % 16 + C : -128)...};
}
template <typename B, std::size_t... I>
constexpr B TransposeMask(std::index_sequence<I...>)
{
    return B{char((I % 4) * 4 + (I % 16) / 4)...};
}
template <typename T, typename V>
using Lanes = simd::Vec<std::conditional_t<sizeof(V) != 0, T, void>, int(sizeof(V) / sizeof(T))>;
} // namespace detail

// Byte C of every 32-bit lane of v, zero-extended: byte 0 by a mask, the others by one
// byte shuffle where the level's builtin can be named from a template (see Test), a
// shift and a mask elsewhere. The mask leaves the shuffle unit, which the unpacking
// and packing around it keep busy, to the other work.
template <int C, typename V>
ZELK_SIMD_INLINE V ByteOfWords(const V& v)
{
#if defined(__clang__)
    return (v >> (8 * C)) & 255;
#else
    using B = detail::Lanes<char, V>;
    constexpr B pick = detail::ByteOfWordsMask<B, C>(std::make_index_sequence<sizeof(V)>());
    if constexpr (C == 0)
        return v & 255;
    else if constexpr (sizeof(V) == 64)
        return V(__builtin_ia32_pshufb512_mask(B(v), pick, B{}, ~0ull));
    else if constexpr (sizeof(V) == 32)
        return V(__builtin_ia32_pshufb256(B(v), pick));
    else
        return V(__builtin_ia32_pshufb128(B(v), pick));
#endif
}

// Pixels from four planes of 32-bit lanes holding 0 .. 255, c0 | c1 << 8 | c2 << 16 |
// c3 << 24: two narrowing packs and a transposition of each block's bytes where the
// builtins can be named (see ByteOfWords).
template <typename V>
ZELK_SIMD_INLINE V JoinPlanes(const V& c0, const V& c1, const V& c2, const V& c3)
{
#if defined(__clang__)
    return c0 | c1 << 8 | c2 << 16 | c3 << 24;
#else
    using B = detail::Lanes<char, V>;
    using D = detail::Lanes<int, V>;
    constexpr B transpose = detail::TransposeMask<B>(std::make_index_sequence<sizeof(V)>());
    if constexpr (sizeof(V) == 64) {
        using H = detail::Lanes<short, V>;
        const auto lo = __builtin_ia32_packusdw512_mask(D(c0), D(c1), H{}, ~0u),
                   hi = __builtin_ia32_packusdw512_mask(D(c2), D(c3), H{}, ~0u);
        return V(__builtin_ia32_pshufb512_mask(B(__builtin_ia32_packuswb512_mask(lo, hi, B{}, ~0ull)),
                                               transpose, B{}, ~0ull));
    } else if constexpr (sizeof(V) == 32) {
        const auto lo = __builtin_ia32_packusdw256(D(c0), D(c1)),
                   hi = __builtin_ia32_packusdw256(D(c2), D(c3));
        return V(__builtin_ia32_pshufb256(B(__builtin_ia32_packuswb256(lo, hi)), transpose));
    } else {
        const auto lo = __builtin_ia32_packusdw128(D(c0), D(c1)),
                   hi = __builtin_ia32_packusdw128(D(c2), D(c3));
        return V(__builtin_ia32_pshufb128(B(__builtin_ia32_packuswb128(lo, hi)), transpose));
    }
#endif
}

// NormalDA of a unit of 32-bit pixels of any alphas, DAPlanes<TBpp32, NVNormal, true>
// in single precision. With p = sa o, a = p / 255, k = (255 - a) da and g = k + p, the
// source-over channel (d k + p s) / g is d + t, t = (s - d) p / g: one product of
// magnitude below 2^24, exact in a float. t lies in -255 .. 255 and, unless it is an
// integer, at least 1/g > 2^-16 from one; the rounding of the quotient and that of
// the sum d + t (below 256) each move it by at most 2^-17, so truncating the float sum
// gives the floor of the exact one. No lane needs a selection: where d = s the sum is
// d; an empty pixel (k = 0) takes s at alpha g / 255 = a while p > 0; a transparent
// source (p = 0) gives d at alpha da, and the divisor of a pixel with both alphas 0 is
// kept off 0, its quotient 0; an opaque source at full opacity gives s at alpha 255.
// Opaque destinations mix as the plain loop (their alpha g / 255 is 255, as p - 255 a
// lies in 0 .. 254); at opacity 0 only empty pixels under a source change, taking its
// colour at alpha 0.
// Channel C of the source-over colour d + (s - d) p / g of 32-bit pixels dv, sv (see
// OverUnit32), from p and g (kept off 0) as floats.
template <int C, class L>
ZELK_SIMD_INLINE typename NRegs<L>::U32
OverColour32(const typename NRegs<L>::U32& dv, const typename NRegs<L>::U32& sv,
             const simd::Vec<float, NRegs<L>::PIXELS>& pf, const simd::Vec<float, NRegs<L>::PIXELS>& gf)
{
    using VI = typename NRegs<L>::I32;
    using VF = simd::Vec<float, NRegs<L>::PIXELS>;
    const VI d = VI(ByteOfWords<C>(dv)), s = VI(ByteOfWords<C>(sv));
    const VF t = simd::Convert<VF>(s - d) * pf / gf;
    return typename NRegs<L>::U32(__builtin_convertvector(t + simd::Convert<VF>(d), VI));
}

template <class L>
ZELK_SIMD_INLINE void OverUnit32(TBpp32* dst, const TBpp32* src, uint32_t o)
{
    using Sc = NScale<TBpp32>;
    using V = typename NRegs<L>::U32;
    using VI = typename NRegs<L>::I32;
    using VF = simd::Vec<float, NRegs<L>::PIXELS>;
    const V dv = simd::Load<V>(dst), sv = simd::Load<V>(src);
    const V da = dv >> 24, sa = sv >> 24;
    if (o == 0) {
        // Empty pixels under a source, in one comparison (see Rule).
        simd::Store(dst, Min(sa, Constant<V>(1)) > da ? (sv & 0xFFFFFFu) : dv);
        return;
    }
    const V p = sa * o, a = SourceWeight<Sc>(sa, o);
    const V g = (255 - a) * da + p;
    const VF pf = simd::Convert<VF>(VI(p));
    const VF gf = simd::Convert<VF>(VI(Max(g, Constant<V>(1))));
    // The alpha g / 255 rounded down: the product with 1/255 rounded up (as the float
    // literal is) stays in the same unit interval for every g up to 255 * 255.
    V out =
        JoinPlanes(OverColour32<0, L>(dv, sv, pf, gf), OverColour32<1, L>(dv, sv, pf, gf),
                   OverColour32<2, L>(dv, sv, pf, gf), V(__builtin_convertvector(gf * (1.0f / 255.0f), VI)));
    if (AnyEqual(da, Sc::FULL)) {
        V mixed = dv & 0xFF000000u;
        for (int c = 0; c < 3; ++c) {
            const V d = (dv >> (8 * c)) & 255, s = (sv >> (8 * c)) & 255;
            mixed |= NVNormal::template Mix<Sc>(d, s, a) << (8 * c);
        }
        out = da == Lane<V>(Sc::FULL) ? mixed : out;
    }
    simd::Store(dst, out);
}

// The DA frame of an 8-bit blend mode (DAPlanes<TBpp32, Mode, false>) over a unit of
// 32-bit pixels: the source-over colour n per channel as OverUnit32 finds it, then the
// mode's plain result f and its lerp against n in 16-bit lanes of blue-red and
// green-alpha pairs, as the plain loop mixes (every product of two channels fits). A
// pixel's selections are 32-bit lanes that cover both its pairs' lanes.
template <class Mode, class L>
ZELK_SIMD_INLINE void DAUnit32(TBpp32* dst, const TBpp32* src, uint32_t o)
{
    using Sc = NScale<TBpp32>;
    using V = typename NRegs<L>::U32;
    using VI = typename NRegs<L>::I32;
    using U16 = typename NRegs<L>::U16;
    using VF = simd::Vec<float, NRegs<L>::PIXELS>;
    const V dv = simd::Load<V>(dst), sv = simd::Load<V>(src);
    const V da = dv >> 24, sa = sv >> 24;
    const V a = SourceWeight<Sc>(sa, o);
    if (AllZeroLanes(da)) {
        simd::Store(dst, sa == 0 ? dv : ((sv & 0xFFFFFFu) | a << 24));
        return;
    }
    const V p = sa * o;
    const NOver<V> w = NOverOf<TBpp32>::Of(da, p, a);
    const VF pf = simd::Convert<VF>(VI(p));
    const VF gf = simd::Convert<VF>(VI(Max(w.div, Constant<V>(1))));
    const V n0 = OverColour32<0, L>(dv, sv, pf, gf), n1 = OverColour32<1, L>(dv, sv, pf, gf),
            n2 = OverColour32<2, L>(dv, sv, pf, gf);
    const NPairs<L> d = LoadPairs<L>(dst), s = LoadPairs<L>(src);
    const U16 a16 = U16(a | a << 16), w16 = U16(w.w | w.w << 16);
    const U16 fbr = Mode::template Mix<Sc>(d.br, s.br, a16), fga = Mode::template Mix<Sc>(d.ga, s.ga, a16);
    const V full = Constant<V>(Sc::FULL);
    const V br = V(Lerp<Sc>(U16(n0 | n2 << 16), fbr, w16)), ga = V(Lerp<Sc>(U16(n1), fga, w16));
    const V partBr = da == full ? V(fbr) : br, partGa = da == full ? V(fga) : ga;
    const V alpha = da == full ? da : w.alpha;
    const V outBr = da == 0 ? V(s.br) : partBr;
    const V outGa = da == 0 ? ((sv >> 8) & 0xFFu) | a << 16 : (partGa & 0xFFFFu) | alpha << 16;
    const V out = outBr | outGa << 8;
    simd::Store(dst, sa == 0 ? dv : out);
}

// The alpha of a unit of pixels P as stored: whether all is 0, whether all is full;
// from the OR and the AND of the unit's registers.
struct NAlphaClass {
    bool none, full;
};

template <typename P, class L>
ZELK_SIMD_INLINE NAlphaClass AlphaClass(const P* p)
{
    using W = typename NRegs<L>::U64;
    constexpr uint64_t ALPHA = sizeof(P) == 4 ? 0xFF000000FF000000ull : 0xFFFF000000000000ull;
    constexpr int REGS = int(sizeof(P)) / 4;
    W any = simd::Load<W>(p), all = any;
    for (int r = 1; r < REGS; ++r) {
        const W w = simd::Load<W>(p + r * (NRegs<L>::PIXELS / REGS));
        any |= w;
        all &= w;
    }
    const W alpha = W{} + ALPHA;
    return {Test(any, alpha), Test<true>(all, alpha)};
}

// The source unit on the line's scale, in either layout: 32-bit pixels into 64-bit
// lines widen by x 257, as Bpp64 does.
template <typename D, typename S, class L>
ZELK_SIMD_INLINE NUnit<L> SourceUnit(const S* p)
{
    constexpr bool widens = sizeof(S) < sizeof(D);
    NUnit<L> u = NUnitIO<S>::template Load<L, widens>(p);
    if constexpr (widens) {
        u.lo *= 257;
        u.hi *= 257;
    }
    return u;
}

template <typename D, typename S, class L>
ZELK_SIMD_INLINE NPlanes<L> SourcePlanes(const S* p)
{
    NPlanes<L> u = NPlanesIO<S>::template Load<L>(p);
    if constexpr (sizeof(S) < sizeof(D)) {
        for (auto& c : u.c) c *= 257;
        u.a *= 257;
    }
    return u;
}

// The plain loop over the unit at dst: colour lerped towards the mode's value by
// a = sa o / F, alpha kept; KeepEmpty leaves pixels of alpha 0 alone too (Normal).
// 8-bit channels in 16-bit lanes, 16-bit ones and the dividing modes on planes.
template <typename D, typename S, class Mode, bool KeepEmpty, class L>
ZELK_SIMD_INLINE void PlainUnit(D* dst, const S* src, uint32_t o)
{
    using Sc = NScale<D>;
    if constexpr (sizeof(D) == 4 && !Mode::WIDE) {
        using U16 = typename NRegs<L>::U16;
        using M16 = typename NRegs<L>::M16;
        const NPairs<L> s = LoadPairs<L>(src);
        NPairs<L> d = LoadPairs<L>(dst);
        // sa o / 255 is sa at full opacity.
        const U16 sa = PairAlpha(s.ga);
        const U16 a = o == Sc::FULL ? sa : Sc::Div(sa * Lane<U16>(o));
        const U16 br = Mode::template Mix<Sc>(d.br, s.br, a);
        const U16 ga = Mode::template Mix<Sc>(d.ga, s.ga, a);
        if constexpr (KeepEmpty) {
            // Empty pixels and the alpha lanes keep theirs: one comparison serves both
            // below 64 bytes, each its own at 64 (see Rule).
            const U16 da = PairAlpha(d.ga);
            if constexpr (sizeof(U16) == 64) {
                d.br = da == 0 ? d.br : br;
                d.ga = (da & U16(~AlphaLanesOfPairs<M16>())) == 0 ? d.ga : ga;
            } else {
                const M16 empty = da == 0;
                d.br = empty ? d.br : br;
                d.ga = (empty | AlphaLanesOfPairs<M16>()) ? d.ga : ga;
            }
        } else {
            d.br = br;
            d.ga = Blend(AlphaLanesOfPairs<M16>(), d.ga, ga);
        }
        StorePairs(dst, d);
    } else {
        const NPlanes<L> s = SourcePlanes<D, S, L>(src);
        NPlanes<L> d = NPlanesIO<D>::template Load<L>(dst);
        const auto a = o == Sc::FULL ? s.a : Sc::Div(s.a * o);
        for (int c = 0; c < 3; ++c) {
            const auto f = Mode::template Mix<Sc>(d.c[c], s.c[c], a);
            d.c[c] = KeepEmpty ? (d.a == 0 ? d.c[c] : f) : f;
        }
        NPlanesIO<D>::Store(dst, d);
    }
}

// --- The kernels: one op per scalar loop ---
//
// An op names its pair (D, S) and scalar loop, says whether a line may take the
// vector form (Vectorised), and blends the unit at dst with the one at src whose
// alpha is not all 0 (Unit), told whether it is all full.

// How far ahead of the unit being blended its source is fetched: four rows of a tile of
// 32-bit pixels.
constexpr int SOURCE_PREFETCH_BYTES = 2048;

// The distance at level L: twice as far at AVX-512, whose units take half the time.
template <class L>
constexpr int SourcePrefetchBytes()
{
    return L::BYTES == 64 ? 2 * SOURCE_PREFETCH_BYTES : SOURCE_PREFETCH_BYTES;
}

template <class Op, class L>
ZELK_SIMD_INLINE void RunLine(const CBltInfo<typename Op::D>& info, typename Op::D* dst,
                              const typename Op::S* src, int count)
{
    if (!Op::Vectorised(info)) {
        Op::Scalar(&info, dst, src, count);
        return;
    }
    constexpr int P = NRegs<L>::PIXELS;
    const uint32_t o = info.opacity;
    int i = 0;
#pragma GCC unroll 2
    for (; i + P <= count; i += P) {
        // A layer's rows follow each other in its tile: asking for the source a few rows
        // ahead, a cache line at a time, keeps the loads from waiting on memory.
        constexpr int UNIT_BYTES = P * int(sizeof(typename Op::S));
        if (UNIT_BYTES > 64 || (i * int(sizeof(typename Op::S))) % 64 == 0)
            for (int b = 0; b < UNIT_BYTES; b += 64)
                __builtin_prefetch(reinterpret_cast<const char*>(src + i) + SourcePrefetchBytes<L>() + b);
        const NAlphaClass sa = AlphaClass<typename Op::S, L>(src + i);
        if (!sa.none) Op::template Unit<L>(dst + i, src + i, o, sa.full);
    }
    if (i < count) Op::Scalar(&info, dst + i, src + i, count - i);
}

template <typename D_, typename S_, BltFunc<D_, S_> SCALAR>
struct NOpBase {
    using D = D_;
    using S = S_;
    using Sc = NScale<D>;
    static constexpr BltFunc<D, S> Scalar = SCALAR;

    static bool Vectorised(const CBltInfo<D>&) { return true; }
};

template <typename D, typename S>
void ScalarNormal(const CBltInfo<D>* info, D* dst, const S* src, int count)
{
    ColourNormal(*info, dst, src, count);
}

template <typename D, typename S>
void ScalarNormalDA(const CBltInfo<D>* info, D* dst, const S* src, int count)
{
    ColourNormalDA(*info, dst, src, count);
}

inline void ScalarShiftedNormalDA(const CBltInfo<TBpp64>* info, TBpp64* dst, const TBpp32* src,
                                  int count)
{
    ShiftedNormalDA(*info, dst, src, count);
}

// Normal: colour only, empty destinations kept; an opaque source at full opacity
// copies its colour.
template <typename D, typename S>
struct NNormalOp : NOpBase<D, S, &ScalarNormal<D, S>> {
    using Sc = NScale<D>;

    static bool Vectorised(const CBltInfo<D>& info) { return !info.gamma; }

    template <class L>
    ZELK_SIMD_INLINE static void Unit(D* dst, const S* src, uint32_t o, bool opaqueSource)
    {
        if (o != Sc::FULL || !opaqueSource) {
            PlainUnit<D, S, NVNormal, true, L>(dst, src, o);
            return;
        }
        using U16 = typename NRegs<L>::U16;
        const NUnit<L> s = SourceUnit<D, S, L>(src);
        NUnit<L> d = NUnitIO<D>::template Load<L, false>(dst);
        const auto copy = [](const U16& dv, const U16& sv) ZELK_SIMD_LAMBDA {
            // Alpha lanes, and the channels of empty pixels, keep theirs.
            return (SpreadTop4(dv) & U16(~TopOf4<typename NRegs<L>::M16>())) == 0 ? dv : sv;
        };
        d.lo = copy(d.lo, s.lo);
        d.hi = copy(d.hi, s.hi);
        NUnitIO<D>::Store(dst, d);
    }
};

// A blend mode's plain loop.
template <typename D, typename S, class Mode, BltFunc<D, S> SCALAR>
struct NModeOp : NOpBase<D, S, SCALAR> {
    template <class L>
    ZELK_SIMD_INLINE static void Unit(D* dst, const S* src, uint32_t o, bool)
    {
        PlainUnit<D, S, Mode, false, L>(dst, src, o);
    }
};

// A DA loop: the blend modes', and NormalDA's (Over), which also copies an opaque
// source at full opacity. A unit of opaque destination pixels takes the plain loop.
template <typename D, typename S, class Mode, bool Over, BltFunc<D, S> SCALAR>
struct NDAOp : NOpBase<D, S, SCALAR> {
    using Sc = NScale<D>;

    static bool Vectorised(const CBltInfo<D>& info) { return !Over || !info.gamma; }

    template <class L>
    ZELK_SIMD_INLINE static void Unit(D* dst, const S* src, uint32_t o, bool opaqueSource)
    {
        if (Over && o == Sc::FULL && opaqueSource) {
            NUnitIO<D>::Store(dst, SourceUnit<D, S, L>(src));
        } else if (AlphaClass<D, L>(dst).full) {
            PlainUnit<D, S, Mode, false, L>(dst, src, o);
        } else if constexpr (!Over && sizeof(D) == 4 && sizeof(S) == 4 && !Mode::WIDE) {
            DAUnit32<Mode, L>(dst, src, o);
        } else {
            NPlanes<L> d = NPlanesIO<D>::template Load<L>(dst);
            DAPlanes<D, Mode, Over>(d, SourcePlanes<D, S, L>(src), o);
            NPlanesIO<D>::Store(dst, d);
        }
    }
};

// NormalDA of a unit of 32-bit pixels onto empty ones: the source's colour at its
// alpha a = sa o / 255, where the source is not transparent.
template <class L>
ZELK_SIMD_INLINE void OntoEmpty32(TBpp32* dst, const TBpp32* src, uint32_t o)
{
    using V = typename NRegs<L>::U32;
    const V sv = simd::Load<V>(src), sa = sv >> 24;
    const V a = SourceWeight<NScale<TBpp32>>(sa, o);
    simd::Store(dst, sa == 0 ? simd::Load<V>(dst) : (sv & 0xFFFFFFu) | a << 24);
}

// NormalDA of 32-bit pixels into 32-bit lines, two units at a time: a pair under a
// transparent source is left alone, one under an opaque source at full opacity takes
// it, one over opaque destinations takes the plain loop, one over empty ones the
// source at its alpha, and any other goes through
// OverUnit32, which gets every pixel right and needs no test of its own. Telling the
// pairs apart takes a test of the two units' alphas each, and two independent units
// keep the divider busy.
struct NOver32Op : NOpBase<TBpp32, TBpp32, &ScalarNormalDA<TBpp32, TBpp32>> {
    template <class L>
    ZELK_SIMD_INLINE static void Line(const CBltInfo<TBpp32>& info, TBpp32* dst, const TBpp32* src, int count)
    {
        if (info.gamma) {
            Scalar(&info, dst, src, count);
            return;
        }
        constexpr int P = NRegs<L>::PIXELS;
        using W = typename NRegs<L>::U64;
        const W alpha = W{} + 0xFF000000FF000000ull;
        const uint32_t o = info.opacity;
        // A line is often a whole tile's rows, whose page boundaries the hardware
        // prefetcher stops at: both sides are asked for as far ahead as the other lines'
        // sources. Past the line's end that is harmless, as a prefetch never faults.
        constexpr int AHEAD = SourcePrefetchBytes<L>() / int(sizeof(*src));
        int i = 0;
        for (; i + 2 * P <= count; i += 2 * P) {
            // Every cache line of the pair: one at AVX2, two at AVX-512.
            for (int b = 0; b < 2 * P; b += 16) {
                __builtin_prefetch(src + i + AHEAD + b);
                __builtin_prefetch(dst + i + AHEAD + b, 1);
            }
            const W s0 = simd::Load<W>(src + i), s1 = simd::Load<W>(src + i + P);
            if (Test(W(s0 | s1), alpha)) continue;
            if (o == Sc::FULL && Test<true>(W(s0 & s1), alpha)) {
                simd::Store(dst + i, s0);
                simd::Store(dst + i + P, s1);
                continue;
            }
            const W d0 = simd::Load<W>(dst + i), d1 = simd::Load<W>(dst + i + P);
            if (Test<true>(W(d0 & d1), alpha)) {
                PlainUnit<TBpp32, TBpp32, NVNormal, false, L>(dst + i, src + i, o);
                PlainUnit<TBpp32, TBpp32, NVNormal, false, L>(dst + i + P, src + i + P, o);
                continue;
            }
            if (Test(W(d0 | d1), alpha)) {
                OntoEmpty32<L>(dst + i, src + i, o);
                OntoEmpty32<L>(dst + i + P, src + i + P, o);
                continue;
            }
            OverUnit32<L>(dst + i, src + i, o);
            OverUnit32<L>(dst + i + P, src + i + P, o);
        }
        if (i + P <= count) {
            OverUnit32<L>(dst + i, src + i, o);
            i += P;
        }
        if (i < count) Scalar(&info, dst + i, src + i, count - i);
    }
};

// Add follows the additive switch, read once per line as the formulas read it.
template <class NewRule, class OldRule>
struct NAddOp : NewRule {
    template <class L>
    ZELK_SIMD_INLINE static void Line(const CBltInfo<typename NewRule::D>& info,
                                      typename NewRule::D* dst, const typename NewRule::S* src,
                                      int count)
    {
        if (UseOldPixelAdd()) RunLine<OldRule, L>(info, dst, src, count);
        else RunLine<NewRule, L>(info, dst, src, count);
    }
};

// NormalDA of a 32-bit source into a 64-bit line (ShiftedNormalDA), without texture
// or airbrush: the source widened by << 8, 64-bit source-over onto every non-empty
// pixel, alpha (sa o) >> 8 into empty ones.
struct NShiftedDAOp : NOpBase<TBpp64, TBpp32, &ScalarShiftedNormalDA> {
    static bool Vectorised(const CBltInfo<TBpp64>& info) { return !info.texture && !info.airBrush; }

    template <class L>
    ZELK_SIMD_INLINE static void Unit(TBpp64* dst, const TBpp32* src, uint32_t o, bool)
    {
        using V = typename NRegs<L>::U32;
        const NPlanes<L> s8 = NPlanesIO<TBpp32>::template Load<L>(src);
        NPlanes<L> d = NPlanesIO<TBpp64>::template Load<L>(dst);
        const auto none = s8.a == 0, empty = d.a == 0;
        V alpha = (s8.a * o) >> 8;
        if (AllZeroLanes(d.a)) {
            for (int c = 0; c < 3; ++c) d.c[c] = none ? d.c[c] : s8.c[c] << 8;
        } else {
            const V p = (s8.a << 8) * o;
            const NOver<V> w = NOverOf<TBpp64>::Of(d.a, p, simd::Div65535(p));
            for (int c = 0; c < 3; ++c) {
                const V s = s8.c[c] << 8;
                const V n = NOverOf<TBpp64>::Colour(d.c[c], s, w);
                d.c[c] = none ? d.c[c] : empty ? s : d.c[c] == s ? d.c[c] : n;
            }
            alpha = empty ? alpha : w.alpha;
        }
        d.a = none ? d.a : alpha;
        NPlanesIO<TBpp64>::Store(dst, d);
    }
};

template <class Op>
struct NLine {
    template <class L>
    ZELK_SIMD_INLINE static void Run(const CBltInfo<typename Op::D>& info, typename Op::D* dst,
                                     const typename Op::S* src, int count)
    {
        if constexpr (HasLine<Op>(0)) Op::template Line<L>(info, dst, src, count);
        else RunLine<Op, L>(info, dst, src, count);
    }

private:
    template <class O>
    static constexpr auto HasLine(int) -> decltype(&O::template Line<simd::NSse41>, true)
    {
        return true;
    }
    template <class>
    static constexpr bool HasLine(long)
    {
        return false;
    }
};

// The entry of each level.
template <class Op>
ZELK_TARGET_SSE41 void LineSse41(const CBltInfo<typename Op::D>* info, typename Op::D* dst,
                                 const typename Op::S* src, int count)
{
    NLine<Op>::template Run<simd::NSse41>(*info, dst, src, count);
}

template <class Op>
ZELK_TARGET_AVX2 void LineAvx2(const CBltInfo<typename Op::D>* info, typename Op::D* dst,
                               const typename Op::S* src, int count)
{
    NLine<Op>::template Run<simd::NAvx2>(*info, dst, src, count);
}

template <class Op>
ZELK_TARGET_AVX512 void LineAvx512(const CBltInfo<typename Op::D>* info, typename Op::D* dst,
                                   const typename Op::S* src, int count)
{
    NLine<Op>::template Run<simd::NAvx512>(*info, dst, src, count);
}

template <typename F>
constexpr NCpuChoice<F> ScalarForms(F scalar)
{
    return {{scalar, scalar, scalar, scalar}};
}

template <class Op>
constexpr NCpuChoice<BltFunc<typename Op::D, typename Op::S>> VectorForms()
{
    return {{Op::Scalar, &LineSse41<Op>, &LineAvx2<Op>, &LineAvx512<Op>}};
}

// The forms of every colour kernel of the pair (D, S), K the kernel class of S with
// its Blend / BlendDA loops: vector forms for Normal, NormalDA and the modes below,
// the scalar loop alone for the others (soft light reads a table at 8 bits; soft and
// hard light are float formulas at 16 bits; the hue modes go through another colour
// space; the inverse mode has its own frame). HardLight has its vector form at 8 bits
// only.
template <typename D, typename S, class K>
constexpr NBltTable<NCpuChoice<BltFunc<D, S>>> ColourForms()
{
    using F = BltFunc<D, S>;
    NBltTable<NCpuChoice<F>> t{NCpuChoice<F>{}};
    t.Set(TBltType::Normal, VectorForms<NNormalOp<D, S>>());
    if constexpr (sizeof(D) == 4 && sizeof(S) == 4)
        t.Set(TBltType::NormalDA, VectorForms<NOver32Op>());
    else
        t.Set(TBltType::NormalDA, VectorForms<NDAOp<D, S, NVNormal, true, &ScalarNormalDA<D, S>>>());
#define ZELK_VEC_SCALAR_MODE(Name)                                                             \
    t.Set(TBltType::Name, ScalarForms<F>(&K::template Blend<D, PixelSet##Name>));               \
    t.Set(TBltType::Name##DA,                                                                  \
          ScalarForms<F>(&K::template BlendDA<D, PixelSet##Name##DA, PixelSet##Name>));
    ZELK_BLT_MODES(ZELK_VEC_SCALAR_MODE)
#undef ZELK_VEC_SCALAR_MODE
#define ZELK_VEC_PLAIN(Name, Mode)                                                             \
    NModeOp<D, S, Mode, &K::template Blend<D, PixelSet##Name>>
#define ZELK_VEC_DA(Name, Mode)                                                                \
    NDAOp<D, S, Mode, false, &K::template BlendDA<D, PixelSet##Name##DA, PixelSet##Name>>
#define ZELK_VEC_MODE(Name, Mode)                                                              \
    t.Set(TBltType::Name, VectorForms<ZELK_VEC_PLAIN(Name, Mode)>());                           \
    t.Set(TBltType::Name##DA, VectorForms<ZELK_VEC_DA(Name, Mode)>());
    t.Set(TBltType::Add, VectorForms<NAddOp<ZELK_VEC_PLAIN(Add, NVAdd), ZELK_VEC_PLAIN(Add, NVAddOld)>>());
    t.Set(TBltType::AddDA, VectorForms<NAddOp<ZELK_VEC_DA(Add, NVAdd), ZELK_VEC_DA(Add, NVAddOld)>>());
    ZELK_VEC_MODE(Add2, NVAddOld)
    ZELK_VEC_MODE(Sub, NVSub)
    ZELK_VEC_MODE(Mul, NVMul)
    ZELK_VEC_MODE(Overlay, NVOverlay)
    ZELK_VEC_MODE(Screen, NVScreen)
    ZELK_VEC_MODE(Light, NVLight)
    ZELK_VEC_MODE(Dark, NVDark)
    ZELK_VEC_MODE(Diff, NVDiff)
    ZELK_VEC_MODE(Div, NVDiv)
    ZELK_VEC_MODE(Dodge, NVDodge)
    ZELK_VEC_MODE(Burn, NVBurn)
    ZELK_VEC_MODE(Exclusion, NVExclusion)
    ZELK_VEC_MODE(DodgeLinear, NVAdd)
    ZELK_VEC_MODE(BurnLinear, NVBurnLinear)
    if constexpr (sizeof(D) == 4) {
        ZELK_VEC_MODE(HardLight, NVHardLight8)
    }
#undef ZELK_VEC_MODE
#undef ZELK_VEC_DA
#undef ZELK_VEC_PLAIN
    return t;
}

} // namespace vec
} // namespace detail
} // namespace zelk
