// The vector forms of the colour line kernels, written once over the instruction level
// L (zelk/core/simd.h): Normal, NormalDA and the separable blend modes, plain and DA,
// for 32- and 64-bit sources into 32- and 64-bit lines. Each gives, bit for bit, the
// pixels of its scalar loop (blt_colour_lines.h, blt_family.h over blend_formulas.h).
//
// Data contract: as the scalar kernels. Straight B, G, R, A pixels; 8-bit channels
// with full 255 and D8 (Div255), 16-bit ones with full 65535 and D16 (Div65535); the
// opacity on the destination's scale. A unit is one register of 32-bit pixels (4 at
// SSE4.1, 8 at AVX2), held as two registers of 16-bit lanes, one lane per channel on
// the destination's scale; a 32-bit source into a 64-bit line is widened as its scalar
// loop widens it. 8-bit channels blend in 16-bit lanes, where every product of two
// channels fits; 16-bit channels, and the divisions of the DA forms, in 32-bit lanes.
// Each scalar branch becomes a lane selection; a unit whose source is transparent is
// left alone, and one that the source covers at full opacity is copied where the
// scalar loop copies. The scalar loop runs the tail of a line and the lines a vector
// form does not take (the gamma path, a textured or airbrushed coverage).
#pragma once

#include "zelk/blend/blend_formulas.h"
#include "zelk/blend/blt_colour_lines.h"
#include "zelk/blend/blt_family.h"
#include "zelk/core/cpu_features.h"
#include "zelk/core/simd.h"

#include <cstdint>

namespace zelk {
namespace detail {
namespace vec {

using simd::Select;
using simd::SpreadTop4;
using simd::TopOf4;

template <class L>
struct NRegs {
    using U8 = simd::Vec<uint8_t, L::BYTES>;
    using U16 = simd::Vec<uint16_t, L::BYTES / 2>;
    using U32 = simd::Vec<uint32_t, L::BYTES / 4>;
    using I32 = simd::Vec<int32_t, L::BYTES / 4>;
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

// Whether some alpha of the unit is not 0, and whether every alpha is full.
template <class L>
ZELK_SIMD_INLINE bool AnyAlpha(const NUnit<L>& u)
{
    using U16 = typename NRegs<L>::U16;
    return !simd::AllZero((u.lo | u.hi) & TopOf4<U16>());
}

template <class L>
ZELK_SIMD_INLINE bool AllAlpha(const NUnit<L>& u, uint32_t full)
{
    using U16 = typename NRegs<L>::U16;
    return simd::AllZero(((u.lo & u.hi) ^ Lane<U16>(full)) & TopOf4<U16>());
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
        if constexpr (SHIFT == 8) return simd::Div255(x);
        else return simd::Div65535(x);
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

template <class Sc, typename V>
ZELK_SIMD_INLINE V Lerp(const V& d, const V& f, const V& a)
{
    return Sc::Div(d * (Lane<V>(Sc::FULL) - a) + f * a);
}

// --- The modes: F(d, s) of one channel as blend_formulas.h has it, lerped by a ---

template <class Formula>
struct NLerped {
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
// Lanes of the other half compute garbage that the selection drops.
ZELK_VEC_CHANNEL_MODE(NVOverlay,
                      Select(V(d >= Lane<V>(Sc::HALF)),
                             full - Sc::Div((Lane<V>(2 * Sc::FULL + 1) - 2 * d) * (full - s)),
                             Sc::Div(2 * d * s)));
ZELK_VEC_CHANNEL_MODE(NVScreen, full - Sc::Div((full - s) * (full - d)));
ZELK_VEC_CHANNEL_MODE(NVLight, Max(d, s));
ZELK_VEC_CHANNEL_MODE(NVDark, Min(d, s));
ZELK_VEC_CHANNEL_MODE(NVDiff, Max(d, s) - Min(d, s));
ZELK_VEC_CHANNEL_MODE(NVExclusion, d + s - DivRoundTwice<Sc>(d * s));
ZELK_VEC_CHANNEL_MODE(NVBurnLinear, Max(d + s, full) - full);
// 8-bit hard light; the rounding division D8R has the expression of Div255, and both
// products stay below 2^16.
ZELK_VEC_CHANNEL_MODE(NVHardLight8,
                      Select(V(s >= Lane<V>(128)),
                             full - simd::Div255(2 * (full - s) * (full - d)),
                             simd::Div255(2 * s * d)));

#undef ZELK_VEC_CHANNEL_MODE

// The old additive rule: the source scaled by the coverage is added, no lerp.
struct NVAddOld {
    template <class Sc, typename V>
    ZELK_SIMD_INLINE static V Mix(const V& d, const V& s, const V& a)
    {
        return Min(d + Sc::Div(s * a), Constant<V>(Sc::FULL));
    }
};

// --- Per-pixel frames on one register of lanes V, as the scalar loops' pixel code ---

// The plain loop: colour lerped towards the mode's value by a = sa o / F, alpha
// kept; KeepEmpty leaves pixels of alpha 0 alone too (Normal).
template <class Sc, class Mode, bool KeepEmpty, typename V>
ZELK_SIMD_INLINE V PlainPixels(const V& d, const V& s, uint32_t o)
{
    const V a = Sc::Div(SpreadTop4(s) * Lane<V>(o));
    V keep = TopOf4<V>();
    if constexpr (KeepEmpty) keep |= V(SpreadTop4(d) == 0);
    return Select(keep, d, Mode::template Mix<Sc>(d, s, a));
}

// An empty destination takes the source with alpha sa o / F.
template <class Sc, typename V>
ZELK_SIMD_INLINE V EmptyPixels(const V& d, const V& s, uint32_t o)
{
    const V sa = SpreadTop4(s);
    const V a = Sc::Div(sa * Lane<V>(o));
    return Select(V(sa == 0), d, Select(TopOf4<V>(), a, s));
}

// Source over a pixel of partial alpha as the DA frames weigh it (32-bit lanes): n
// the source-over colour, w the weight of the mode's result against n, alpha the new
// alpha; p = sa o, a = p / F. The combined alpha the scalar frames test for 0 is at
// least 1 wherever da is; the divisor of the other lanes is kept off 0.
template <typename V>
struct NOver {
    V n, w, alpha;
};

template <typename D>
struct NOverOf;

template <>
struct NOverOf<TBpp32> {
    // The unreduced weights: l = 255 da + p - a da, n = (d k + p s) / l with
    // k = (255 - a) da, so that n stays exact; w = da ((l + 510) >> 8) / 255.
    template <typename V>
    ZELK_SIMD_INLINE static NOver<V> Of(const V& d, const V& s, const V& da, const V& p,
                                        const V& a)
    {
        using VI = simd::Vec<int32_t, simd::NVecInfo<V>::N>;
        const V l = 255 * da + p - a * da;
        const V k = (255 - a) * da;
        const V n = V(simd::DivFloor(VI(d * k + p * s), VI(l - V(l == 0))));
        return {n, simd::Div255(da * ((l + 510) >> 8)), simd::Div255(l)};
    }
};

template <>
struct NOverOf<TBpp64> {
    // Both weights reduced first: ra = (p + 65535 da - a da) / 65535,
    // k = (65535 - a) da / 65535, n = (d k + a s) / ra, w = da ra / 65535. Every sum
    // stays below 2^32 for da up to full.
    template <typename V>
    ZELK_SIMD_INLINE static NOver<V> Of(const V& d, const V& s, const V& da, const V& p,
                                        const V& a)
    {
        const V ra = simd::Div65535(p + 65535 * da - a * da);
        const V k = simd::Div65535((65535 - a) * da);
        const V n = simd::DivFloorWide(d * k + a * s, ra - V(ra == 0));
        return {n, simd::Div65535(da * ra), ra};
    }
};

// What a partly covered pixel's colour becomes: the mode's result f against the
// source-over colour by w (the blend modes), or the source-over colour, where a
// channel equal to the source's stays (NormalDA).
struct NBlendPart {
    template <class Sc, typename V>
    ZELK_SIMD_INLINE static V Colour(const V& f, const NOver<V>& over, const V&, const V&)
    {
        return Sc::Div(f * over.w + (Lane<V>(Sc::FULL) - over.w) * over.n);
    }
};

struct NOverPart {
    template <class Sc, typename V>
    ZELK_SIMD_INLINE static V Colour(const V&, const NOver<V>& over, const V& d, const V& s)
    {
        return Select(V(d == s), d, over.n);
    }
};

// The DA loop's pixel (32-bit lanes): a transparent source leaves it, an empty
// destination takes the source at alpha a, an opaque one the plain result, a partly
// covered one the mode's DA frame.
template <typename D, class Mode, class Part, typename V>
ZELK_SIMD_INLINE V DAPixels(const V& d, const V& s, uint32_t o)
{
    using Sc = NScale<D>;
    const V top = TopOf4<V>();
    const V da = SpreadTop4(d), sa = SpreadTop4(s);
    const V p = sa * Lane<V>(o);
    const V a = Sc::Div(p);
    const V f = Mode::template Mix<Sc>(d, s, a);
    const NOver<V> over = NOverOf<D>::Of(d, s, da, p, a);
    V r = Select(top, over.alpha, Part::template Colour<Sc>(f, over, d, s));
    r = Select(V(da == Lane<V>(Sc::FULL)), Select(top, d, f), r);
    r = Select(V(da == 0), Select(top, a, s), r);
    return Select(V(sa == 0), d, r);
}

// f(d, s) on each register of the unit in 16-bit lanes, or in 32-bit lanes (Wide).
template <class L, class F>
ZELK_SIMD_INLINE void InLanes16(NUnit<L>& d, const NUnit<L>& s, F f)
{
    d.lo = f(d.lo, s.lo);
    d.hi = f(d.hi, s.hi);
}

template <class L, class F>
ZELK_SIMD_INLINE void InLanes32(NUnit<L>& d, const NUnit<L>& s, F f)
{
    using U16 = typename NRegs<L>::U16;
    const auto half = [&](const U16& dv, const U16& sv) ZELK_SIMD_LAMBDA {
        return simd::Narrow<U16>(f(simd::WidenLo(dv), simd::WidenLo(sv)),
                                 f(simd::WidenHi(dv), simd::WidenHi(sv)));
    };
    d.lo = half(d.lo, s.lo);
    d.hi = half(d.hi, s.hi);
}

// The lanes the plain arithmetic of D runs in.
template <typename D, class L, class F>
ZELK_SIMD_INLINE void InPlainLanes(NUnit<L>& d, const NUnit<L>& s, F f)
{
    if constexpr (sizeof(D) == 4) InLanes16(d, s, f);
    else InLanes32(d, s, f);
}

// --- The kernels: one op per scalar loop ---
//
// An op names its pair (D, S) and scalar loop, says whether a line may take the
// vector form (Vectorised), gives the unit of source pixels the loop blends (Source),
// and blends one unit whose source alpha is not all 0 (Unit).

template <class Op, class L>
ZELK_SIMD_INLINE void RunLine(const CBltInfo<typename Op::D>& info, typename Op::D* dst,
                              const typename Op::S* src, int count)
{
    using D = typename Op::D;
    if (!Op::Vectorised(info)) {
        Op::Scalar(&info, dst, src, count);
        return;
    }
    constexpr int P = NRegs<L>::PIXELS;
    const uint32_t o = info.opacity;
    int i = 0;
    for (; i + P <= count; i += P) {
        const NUnit<L> s = Op::template Source<L>(src + i);
        if (!AnyAlpha(s)) continue;
        NUnit<L> d = NUnitIO<D>::template Load<L, false>(dst + i);
        Op::template Unit<L>(d, s, o);
        NUnitIO<D>::Store(dst + i, d);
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

    // The source on the line's scale: 32-bit pixels into 64-bit lines widen by x 257.
    template <class L>
    ZELK_SIMD_INLINE static NUnit<L> Source(const S* p)
    {
        constexpr bool widens = sizeof(S) < sizeof(D);
        NUnit<L> u = NUnitIO<S>::template Load<L, widens>(p);
        if constexpr (widens) {
            u.lo *= 257;
            u.hi *= 257;
        }
        return u;
    }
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
    ZELK_SIMD_INLINE static void Unit(NUnit<L>& d, const NUnit<L>& s, uint32_t o)
    {
        if (o == Sc::FULL && AllAlpha(s, Sc::FULL)) {
            InLanes16(d, s, [](const auto& dv, const auto& sv) ZELK_SIMD_LAMBDA {
                using V = std::decay_t<decltype(dv)>;
                return Select(TopOf4<V>() | V(SpreadTop4(dv) == 0), dv, sv);
            });
            return;
        }
        InPlainLanes<D>(d, s, [o](const auto& dv, const auto& sv) ZELK_SIMD_LAMBDA {
            return PlainPixels<Sc, NVNormal, true>(dv, sv, o);
        });
    }
};

// A blend mode's plain loop.
template <typename D, typename S, class Mode, BltFunc<D, S> SCALAR>
struct NModeOp : NOpBase<D, S, SCALAR> {
    using Sc = NScale<D>;

    template <class L>
    ZELK_SIMD_INLINE static void Unit(NUnit<L>& d, const NUnit<L>& s, uint32_t o)
    {
        InPlainLanes<D>(d, s, [o](const auto& dv, const auto& sv) ZELK_SIMD_LAMBDA {
            return PlainPixels<Sc, Mode, false>(dv, sv, o);
        });
    }
};

// A DA loop: the blend modes' (Part NBlendPart) and NormalDA's (NOverPart, which also
// copies an opaque source at full opacity). Units of opaque or of empty destination
// pixels take the plain arithmetic.
template <typename D, typename S, class Mode, class Part, BltFunc<D, S> SCALAR>
struct NDAOp : NOpBase<D, S, SCALAR> {
    using Sc = NScale<D>;
    static constexpr bool NORMAL = std::is_same_v<Part, NOverPart>;

    static bool Vectorised(const CBltInfo<D>& info) { return !NORMAL || !info.gamma; }

    template <class L>
    ZELK_SIMD_INLINE static void Unit(NUnit<L>& d, const NUnit<L>& s, uint32_t o)
    {
        if (NORMAL && o == Sc::FULL && AllAlpha(s, Sc::FULL)) {
            d = s;
        } else if (AllAlpha(d, Sc::FULL)) {
            InPlainLanes<D>(d, s, [o](const auto& dv, const auto& sv) ZELK_SIMD_LAMBDA {
                return PlainPixels<Sc, Mode, false>(dv, sv, o);
            });
        } else if (!AnyAlpha(d)) {
            InPlainLanes<D>(d, s, [o](const auto& dv, const auto& sv) ZELK_SIMD_LAMBDA {
                return EmptyPixels<Sc>(dv, sv, o);
            });
        } else {
            InLanes32(d, s, [o](const auto& dv, const auto& sv) ZELK_SIMD_LAMBDA {
                return DAPixels<D, Mode, Part>(dv, sv, o);
            });
        }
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
    ZELK_SIMD_INLINE static NUnit<L> Source(const TBpp32* p)
    {
        return NUnitIO<TBpp32>::template Load<L, true>(p);
    }

    template <class L>
    ZELK_SIMD_INLINE static void Unit(NUnit<L>& d, const NUnit<L>& s8, uint32_t o)
    {
        InLanes32(d, s8, [o](const auto& dv, const auto& sv8) ZELK_SIMD_LAMBDA {
            using V = std::decay_t<decltype(dv)>;
            const V top = TopOf4<V>();
            const V s = sv8 << 8;
            const V sa8 = SpreadTop4(sv8), da = SpreadTop4(dv);
            const V p = (sa8 << 8) * Lane<V>(o);
            const NOver<V> over = NOverOf<TBpp64>::Of(dv, s, da, p, simd::Div65535(p));
            V r = Select(top, over.alpha, NOverPart::Colour<NScale<TBpp64>>(s, over, dv, s));
            r = Select(V(da == 0), Select(top, (sa8 * Lane<V>(o)) >> 8, s), r);
            return Select(V(sa8 == 0), dv, r);
        });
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

template <typename F>
constexpr NCpuChoice<F> ScalarForms(F scalar)
{
    return {{scalar, scalar, scalar}};
}

template <class Op>
constexpr NCpuChoice<BltFunc<typename Op::D, typename Op::S>> VectorForms()
{
    return {{Op::Scalar, &LineSse41<Op>, &LineAvx2<Op>}};
}

// The forms of every colour kernel of the pair (D, S), K the kernel class of S with
// its Blend / BlendDA loops: vector forms for Normal, NormalDA and the modes below,
// the scalar loop alone for the others. HardLight has its vector form at 8 bits only
// (at 16 bits it is a float formula).
template <typename D, typename S, class K>
constexpr NBltTable<NCpuChoice<BltFunc<D, S>>> ColourForms()
{
    using F = BltFunc<D, S>;
    NBltTable<NCpuChoice<F>> t{NCpuChoice<F>{}};
    t.Set(TBltType::Normal, VectorForms<NNormalOp<D, S>>());
    t.Set(TBltType::NormalDA, VectorForms<NDAOp<D, S, NVNormal, NOverPart, &ScalarNormalDA<D, S>>>());
#define ZELK_VEC_SCALAR_MODE(Name)                                                             \
    t.Set(TBltType::Name, ScalarForms<F>(&K::template Blend<D, PixelSet##Name>));               \
    t.Set(TBltType::Name##DA,                                                                  \
          ScalarForms<F>(&K::template BlendDA<D, PixelSet##Name##DA, PixelSet##Name>));
    ZELK_BLT_MODES(ZELK_VEC_SCALAR_MODE)
#undef ZELK_VEC_SCALAR_MODE
#define ZELK_VEC_PLAIN(Name, Mode)                                                             \
    NModeOp<D, S, Mode, &K::template Blend<D, PixelSet##Name>>
#define ZELK_VEC_DA(Name, Mode)                                                                \
    NDAOp<D, S, Mode, NBlendPart, &K::template BlendDA<D, PixelSet##Name##DA, PixelSet##Name>>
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
