// Lane arithmetic of the vector coverage kernels and one-colour fills: blocks of a
// 32- or 64-bit colour line at one instruction level, their channels widened, the
// divisions of the scalar kernels and the blends kernels and fills share. For files
// that compile one entry per level: everything here is forced inline into them.
//
// Data contract: a block is P = register bytes / 4 pixels (4 at SSE4.1, 8 at AVX2)
// of either depth, so a block's coverage is one small word. Channels sit four lanes
// to a pixel in memory order b, g, r, a; 8-bit channels are widened to 16-bit lanes.
// Wider lanes than a register holds are kept as several registers (NRegs): the
// compiler takes plain vectors wider than a register apart one lane at a time for
// comparisons and conversions, and keeps registers it loops over in memory unless
// the loop is unrolled. LaneD8 / LaneD16 are the scalar D8 / D16 formulas as they
// are, so every result matches the scalar kernels bit for bit, also where those
// formulas run beyond exact division. Each blend names its scalar twin and the
// bounds that keep its lanes from overflowing.
#pragma once

#include "zelk/core/pixel.h"
#include "zelk/core/simd.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

// Lambdas inside a level's entry are compiled for the level only when inlined.
#define ZELK_SIMD_LAMBDA __attribute__((always_inline))

// Loops over the registers of a value: unrolled, so that the registers stay in
// registers (left as loops, the compiler keeps them in memory).
#define ZELK_UNROLL _Pragma("GCC unroll 16")

// A kernel body Body<L> compiled into an entry Name##Level, or into one entry per
// level (Name##Sse41, Name##Avx2), with the signature R Name PARAMS and the call
// Body<L> ARGS.
#define ZELK_LEVEL_ENTRY(Name, Level, Target, Body, R, PARAMS, ARGS)                         \
    __attribute__((flatten)) Target R Name##Level PARAMS                                     \
    {                                                                                        \
        return Body<simd::N##Level> ARGS;                                                    \
    }
#define ZELK_LEVEL_ENTRIES(Name, Body, R, PARAMS, ARGS)                                      \
    ZELK_LEVEL_ENTRY(Name, Sse41, ZELK_TARGET_SSE41, Body, R, PARAMS, ARGS)                  \
    ZELK_LEVEL_ENTRY(Name, Avx2, ZELK_TARGET_AVX2, Body, R, PARAMS, ARGS)

namespace zelk {
namespace vec_lanes {

template <typename V>
using LaneOf = std::remove_cv_t<std::remove_reference_t<decltype(std::declval<V&>()[0])>>;

// K registers of V as one value; the operators work register by register.
template <typename V, int K>
struct NRegs {
    using Reg = V;
    using Lane = LaneOf<V>;
    static constexpr int REGS = K;
    static constexpr int LANES = int(sizeof(V) / sizeof(Lane)); // per register
    V r[K];
};

template <typename T>
struct NIsRegs : std::false_type {};
template <typename V, int K>
struct NIsRegs<NRegs<V, K>> : std::true_type {};

#define ZELK_REGS_EACH(expr)                                                                 \
    NRegs<V, K> x;                                                                           \
    ZELK_UNROLL for (int k = 0; k < K; ++k) x.r[k] = (expr);                                 \
    return x

#define ZELK_REGS_BINARY(op)                                                                 \
    template <typename V, int K>                                                             \
    ZELK_SIMD_INLINE NRegs<V, K> operator op(const NRegs<V, K>& a, const NRegs<V, K>& b)     \
    {                                                                                        \
        ZELK_REGS_EACH(a.r[k] op b.r[k]);                                                    \
    }                                                                                        \
    template <typename V, int K, typename S, typename = std::enable_if_t<std::is_arithmetic<S>::value>> \
    ZELK_SIMD_INLINE NRegs<V, K> operator op(const NRegs<V, K>& a, S s)                      \
    {                                                                                        \
        ZELK_REGS_EACH(a.r[k] op LaneOf<V>(s));                                              \
    }                                                                                        \
    template <typename V, int K, typename S, typename = std::enable_if_t<std::is_arithmetic<S>::value>> \
    ZELK_SIMD_INLINE NRegs<V, K> operator op(S s, const NRegs<V, K>& a)                      \
    {                                                                                        \
        ZELK_REGS_EACH(LaneOf<V>(s) op a.r[k]);                                              \
    }

ZELK_REGS_BINARY(+)
ZELK_REGS_BINARY(-)
ZELK_REGS_BINARY(*)
ZELK_REGS_BINARY(/)
ZELK_REGS_BINARY(&)
ZELK_REGS_BINARY(|)

#define ZELK_REGS_SHIFT(op)                                                                  \
    template <typename V, int K>                                                             \
    ZELK_SIMD_INLINE NRegs<V, K> operator op(const NRegs<V, K>& a, int s)                    \
    {                                                                                        \
        ZELK_REGS_EACH(a.r[k] op s);                                                         \
    }

ZELK_REGS_SHIFT(<<)
ZELK_REGS_SHIFT(>>)

// Comparisons give masks of the operands' own type.
#define ZELK_REGS_COMPARE(op)                                                                \
    template <typename V, int K>                                                             \
    ZELK_SIMD_INLINE NRegs<V, K> operator op(const NRegs<V, K>& a, const NRegs<V, K>& b)     \
    {                                                                                        \
        ZELK_REGS_EACH((V)(a.r[k] op b.r[k]));                                               \
    }                                                                                        \
    template <typename V, int K, typename S, typename = std::enable_if_t<std::is_arithmetic<S>::value>> \
    ZELK_SIMD_INLINE NRegs<V, K> operator op(const NRegs<V, K>& a, S s)                      \
    {                                                                                        \
        ZELK_REGS_EACH((V)(a.r[k] op LaneOf<V>(s)));                                         \
    }

ZELK_REGS_COMPARE(==)
ZELK_REGS_COMPARE(!=)
ZELK_REGS_COMPARE(>=)

template <typename V, int K>
ZELK_SIMD_INLINE NRegs<V, K> operator~(const NRegs<V, K>& a)
{
    ZELK_REGS_EACH(~a.r[k]);
}

#undef ZELK_REGS_BINARY
#undef ZELK_REGS_SHIFT
#undef ZELK_REGS_COMPARE
#undef ZELK_REGS_EACH

template <typename To, typename From>
ZELK_SIMD_INLINE To Bits(const From& v)
{
    static_assert(sizeof(To) == sizeof(From), "same size");
    To t;
    std::memcpy(&t, &v, sizeof t);
    return t;
}

// The same bits as another lane type, register by register (a copy of the whole
// set through memory would go lane by lane).
template <typename To, typename From>
ZELK_SIMD_INLINE To Cast(const From& f)
{
    static_assert(To::REGS == From::REGS && sizeof(To) == sizeof(From), "same registers");
    To t;
    ZELK_UNROLL for (int k = 0; k < To::REGS; ++k) t.r[k] = (typename To::Reg)f.r[k];
    return t;
}

// x in every lane.
template <typename R>
ZELK_SIMD_INLINE R Splat(uint64_t x)
{
    if constexpr (NIsRegs<R>::value) {
        R v;
        ZELK_UNROLL for (int k = 0; k < R::REGS; ++k) v.r[k] = typename R::Reg{} + typename R::Lane(x);
        return v;
    } else {
        return R{} + LaneOf<R>(x);
    }
}

// A 64-bit pattern in every 64 bits of R.
template <typename R>
ZELK_SIMD_INLINE R Repeat64(uint64_t pattern)
{
    return Bits<R>(Splat<simd::Vec<uint64_t, sizeof(R) / 8>>(pattern));
}

// Whether every bit of a register is zero: the level's one test instruction where
// the compiler would otherwise take the register apart into general registers.
template <typename V>
ZELK_SIMD_INLINE bool NoBits(const V& v)
{
#if !defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
    // Spelt with the register's type, so that the builtin is looked up where the
    // level has been declared.
    using Q = simd::Vec<std::conditional_t<sizeof(V) != 0, long long, void>, int(sizeof(V) / 8)>;
    if constexpr (sizeof(V) == 32) return __builtin_ia32_ptestz256(Bits<Q>(v), Bits<Q>(v)) != 0;
    if constexpr (sizeof(V) == 16) return __builtin_ia32_ptestz128(Bits<Q>(v), Bits<Q>(v)) != 0;
#endif
    return simd::AllZero(v);
}

template <typename V, int K>
ZELK_SIMD_INLINE bool AnyLane(const NRegs<V, K>& m)
{
    V any = m.r[0];
    ZELK_UNROLL for (int k = 1; k < K; ++k) any |= m.r[k];
    return !NoBits(any);
}

// The lanes First .. First + N - 1 of v, and two registers joined.
template <int First, typename V, size_t... I>
ZELK_SIMD_INLINE auto Part(const V& v, std::index_sequence<I...>)
{
    return __builtin_shufflevector(v, v, (First + int(I))...);
}
template <typename V>
ZELK_SIMD_INLINE auto Join(const V& a, const V& b)
{
    // Through memory on paper: the compiler keeps it in registers, where a shuffle
    // of two registers into one wide vector would be taken apart lane by lane.
    simd::Vec<LaneOf<V>, 2 * int(sizeof(V) / sizeof(LaneOf<V>))> j;
    std::memcpy(&j, &a, sizeof a);
    std::memcpy(reinterpret_cast<char*>(&j) + sizeof a, &b, sizeof b);
    return j;
}

// Unsigned lanes widen by interleaving with zero and narrow by taking every other
// lane, within each 16-byte chunk as the unpack and pack instructions do: one or
// two instructions a register, where a lane-order-keeping conversion takes four. The
// lanes come out in another order (whole pixels stay together, channels in order),
// which narrowing puts back; lane-wise arithmetic does not care.
constexpr int WidenIndex(int half, int lanes, int chunk, int i)
{
    return i % 2 ? lanes : i / chunk * chunk + half * (chunk / 2) + i % chunk / 2;
}
constexpr int NarrowIndex(int lanes, int chunk, int i)
{
    return i / chunk * chunk + (i % chunk < chunk / 2 ? 2 * (i % chunk) : lanes + 2 * (i % chunk - chunk / 2));
}
template <int Half, typename V, size_t... I>
ZELK_SIMD_INLINE V InterleaveZero(const V& v, std::index_sequence<I...>)
{
    constexpr int N = int(sizeof...(I)), E = 16 / int(sizeof(LaneOf<V>));
    return __builtin_shufflevector(v, V{}, WidenIndex(Half, N, E, int(I))...);
}
template <typename V, size_t... I>
ZELK_SIMD_INLINE V EveryOther(const V& a, const V& b, std::index_sequence<I...>)
{
    constexpr int N = int(sizeof...(I)), E = 16 / int(sizeof(LaneOf<V>));
    return __builtin_shufflevector(a, b, NarrowIndex(N, E, int(I))...);
}

// Lane-wise type change between register sets of equal lane count: unsigned lanes
// as above, others a register or half a register at a time in lane order.
template <typename To, typename From>
ZELK_SIMD_INLINE To Convert(const From& f)
{
    using VT = typename To::Reg;
    using LT = typename To::Lane;
    using LF = typename From::Lane;
    constexpr int NT = To::LANES, NF = From::LANES;
    constexpr bool UNSIGNED = std::is_unsigned<LT>::value && std::is_unsigned<LF>::value;
    static_assert(To::REGS * NT == From::REGS * NF, "equal lane counts");
    To t;
    if constexpr (NT == NF) {
        ZELK_UNROLL for (int k = 0; k < To::REGS; ++k) t.r[k] = __builtin_convertvector(f.r[k], VT);
    } else if constexpr (NT * 2 == NF && UNSIGNED) {
        ZELK_UNROLL for (int k = 0; k < From::REGS; ++k) {
            t.r[2 * k] = (VT)InterleaveZero<0>(f.r[k], std::make_index_sequence<NF>());
            t.r[2 * k + 1] = (VT)InterleaveZero<1>(f.r[k], std::make_index_sequence<NF>());
        }
    } else if constexpr (NT == NF * 2 && UNSIGNED) {
        ZELK_UNROLL for (int k = 0; k < To::REGS; ++k)
            t.r[k] = EveryOther((VT)f.r[2 * k], (VT)f.r[2 * k + 1], std::make_index_sequence<NT>());
    } else if constexpr (NT * 2 == NF) {
        ZELK_UNROLL for (int k = 0; k < From::REGS; ++k) {
            t.r[2 * k] = __builtin_convertvector(Part<0>(f.r[k], std::make_index_sequence<NT>()), VT);
            t.r[2 * k + 1] = __builtin_convertvector(Part<NT>(f.r[k], std::make_index_sequence<NT>()), VT);
        }
    } else {
        static_assert(NT == NF * 2, "registers split in two or joined in pairs");
        // Narrowed as one wide vector, the pair is packed together in registers.
        ZELK_UNROLL for (int k = 0; k < To::REGS; ++k)
            t.r[k] = __builtin_convertvector(Join(f.r[2 * k], f.r[2 * k + 1]), VT);
    }
    return t;
}

template <class L>
struct NBlock {
    static constexpr int P = L::BYTES / 4;
    using Word = std::conditional_t<P == 8, uint64_t, uint32_t>; // a block's coverage bytes
    using Cov = simd::Vec<uint8_t, P>;
    using Px = simd::Vec<uint32_t, P>; // one 32-bit pixel a lane
    using U8 = simd::Vec<uint8_t, L::BYTES>;
    using U8s = NRegs<simd::Vec<uint8_t, L::BYTES>, 1>;
    using U16 = NRegs<simd::Vec<uint16_t, L::BYTES / 2>, 2>;
    using U32 = NRegs<simd::Vec<uint32_t, L::BYTES / 4>, 4>;
    using I32 = NRegs<simd::Vec<int32_t, L::BYTES / 4>, 4>;
    using F64 = NRegs<simd::Vec<double, L::BYTES / 8>, 8>;
};

template <typename V>
ZELK_SIMD_INLINE V LaneD8(const V& x)
{
    const V y = x + 1;
    return (y + (y >> 8)) >> 8;
}

template <typename V>
ZELK_SIMD_INLINE V LaneD16(const V& x)
{
    const V y = x + 1;
    return (y + (y >> 16)) >> 16;
}

// A block's coverage word: the coverage of each pixel in one lane. The word goes
// into the low lanes of a byte register first, so that the widening is the level's
// one zero-extending instruction instead of a lane-by-lane build from the word's bits.
template <class B, size_t... I>
ZELK_SIMD_INLINE typename B::Px PerPixel(typename B::Word m, std::index_sequence<I...>)
{
    using Px = typename B::Px;
    simd::Vec<typename B::Word, 16 / sizeof m> w{};
    w[0] = m;
#if !defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
    // Spelt with the block's type, so that the builtin is looked up where the level
    // has been declared.
    using Q = simd::Vec<std::conditional_t<sizeof(Px) != 0, char, void>, 16>;
    if constexpr (sizeof(Px) == 32) return Px(__builtin_ia32_pmovzxbd256(Bits<Q>(w)));
    if constexpr (sizeof(Px) == 16) return Px(__builtin_ia32_pmovzxbd128(Bits<Q>(w)));
#endif
    using Bytes = simd::Vec<uint8_t, 16>;
    const Bytes v = Bits<Bytes>(w);
    return __builtin_convertvector(__builtin_shufflevector(v, v, int(I)...), Px);
}
template <class B>
ZELK_SIMD_INLINE typename B::Px PerPixel(typename B::Word m)
{
    return PerPixel<B>(m, std::make_index_sequence<sizeof m>());
}

// The pixel whose coverage byte p of the spread register holds: pixel p / 4 for
// 32-bit pixels, widened from bytes like their colour; for 64-bit pixels, whose
// 16-bit lanes are loaded in order, the pixel of the lane that byte widens into.
constexpr int SpreadFrom(bool wide, int lanes16, int p)
{
    return wide ? ((p % 16) / 8 * lanes16 + p / 16 * 8 + p % 8) / 4 : p / 4;
}

template <class B, bool Wide, size_t... I>
ZELK_SIMD_INLINE typename B::U16 PerChannel(typename B::Word m, std::index_sequence<I...>)
{
    using U8 = typename B::U8;
    simd::Vec<typename B::Word, sizeof(U8) / sizeof m> w{};
    w[0] = m;
    const U8 v = Bits<U8>(w);
    const U8 spread = __builtin_shufflevector(v, v, SpreadFrom(Wide, B::U16::LANES, int(I))...);
    return Convert<typename B::U16>(typename B::U8s{{spread}});
}

// Each pixel's coverage in all four of its channel lanes, for 64-bit pixels (Wide)
// or 32-bit ones.
template <class B, bool Wide>
ZELK_SIMD_INLINE typename B::U16 PerChannel(typename B::Word m)
{
    return PerChannel<B, Wide>(m, std::make_index_sequence<sizeof(typename B::U8)>());
}

// Each pixel's alpha in all four of its lanes; a register holds whole pixels.
template <typename R, size_t... I>
ZELK_SIMD_INLINE R AlphaEverywhere(const R& v, std::index_sequence<I...>)
{
    return __builtin_shufflevector(v, v, int(I / 4 * 4 + 3)...);
}
template <class B>
ZELK_SIMD_INLINE typename B::U16 AlphaPerChannel(const typename B::U16& d)
{
    typename B::U16 a;
    ZELK_UNROLL for (int k = 0; k < B::U16::REGS; ++k)
        a.r[k] = AlphaEverywhere(d.r[k], std::make_index_sequence<B::U16::LANES>());
    return a;
}

// All ones in the alpha lanes.
template <class B>
ZELK_SIMD_INLINE typename B::U16 AlphaLanes()
{
    return Repeat64<typename B::U16>(0xFFFF000000000000ull);
}

// The colour in every pixel's lanes.
template <class B, typename C>
ZELK_SIMD_INLINE typename B::U16 Colour(const C& c)
{
    return Repeat64<typename B::U16>(uint64_t(c.b) | uint64_t(c.g) << 16 | uint64_t(c.r) << 32 |
                                     uint64_t(c.a) << 48);
}

// A colour in the lanes kernels blend with: itself, its alpha in every lane and a
// mask of the colour lanes, at 16 and (for 16-bit channels) 32 bits a lane.
template <class B>
struct NColourLanes {
    using U16 = typename B::U16;
    using U32 = typename B::U32;
    U16 c, ca, rgb;
    U32 c32, ca32, rgb32;

    template <typename C>
    ZELK_SIMD_INLINE explicit NColourLanes(const C& colour)
        : c(Colour<B>(colour)), ca(Splat<U16>(colour.a)), rgb(~AlphaLanes<B>()), c32(Convert<U32>(c)),
          ca32(Convert<U32>(ca)), rgb32(Convert<U32>(rgb))
    {
    }
};

template <class B>
ZELK_SIMD_INLINE typename B::U16 Load(const TBpp32* p)
{
    return Convert<typename B::U16>(typename B::U8s{{simd::Load<typename B::U8>(p)}});
}
template <class B>
ZELK_SIMD_INLINE void Store(TBpp32* p, const typename B::U16& v)
{
    simd::Store(p, Convert<typename B::U8s>(v).r[0]);
}
template <class B>
ZELK_SIMD_INLINE typename B::U16 Load(const TBpp64* p)
{
    using U16 = typename B::U16;
    U16 v;
    ZELK_UNROLL for (int k = 0; k < U16::REGS; ++k)
        v.r[k] = simd::Load<typename U16::Reg>(reinterpret_cast<const char*>(p) + k * sizeof(v.r[k]));
    return v;
}
template <class B>
ZELK_SIMD_INLINE void Store(TBpp64* p, const typename B::U16& v)
{
    ZELK_UNROLL for (int k = 0; k < B::U16::REGS; ++k)
        simd::Store(reinterpret_cast<char*>(p) + k * sizeof(v.r[k]), v.r[k]);
}

template <class B>
ZELK_SIMD_INLINE typename B::I32 DivFloor(const typename B::I32& n, const typename B::I32& d)
{
    typename B::I32 q;
    ZELK_UNROLL for (int k = 0; k < B::I32::REGS; ++k) q.r[k] = simd::DivFloor(n.r[k], d.r[k]);
    return q;
}

template <class B>
ZELK_SIMD_INLINE typename B::F64 ToF64(const typename B::U32& v)
{
    return Convert<typename B::F64>(Cast<typename B::I32>(v));
}

// d moved towards c by w at 8 bits: D8(d (255 - w) + c w), as MixChannel of 32-bit
// lines; a lane of weight 0 keeps d. Every term is at most 255 x 255.
template <typename V>
ZELK_SIMD_INLINE V Lerp8(const V& d, const V& c, const V& w)
{
    return LaneD8(d * (255 - w) + c * w);
}

// The same at 16 bits, D16(d (65535 - w) + c w), in 32-bit lanes.
template <typename V>
ZELK_SIMD_INLINE V Lerp16(const V& d, const V& c, const V& w)
{
    return LaneD16(d * (65535 - w) + c * w);
}

// Source over a partly transparent 32-bit pixel, blend::BlendNormalDA of 32-bit
// lines: p = e ca, a = D8(p), h = (255 - a) da, g = h + p; the channels become
// (p c + h d) / g, the alpha D8(g). g stays below 65280 and the numerators below
// 255 g < 2^24, where the single-precision division is exact. Lanes where g is 0
// are never kept.
template <class B>
ZELK_SIMD_INLINE typename B::U16 OverPartial8(const typename B::U16& d, const typename B::U16& c,
                                              const typename B::U16& ca, const typename B::U16& e,
                                              const typename B::U16& da)
{
    using U16 = typename B::U16;
    using U32 = typename B::U32;
    using I32 = typename B::I32;
    const U16 p = e * ca;
    const U16 a = LaneD8(p);
    const U16 h = (255 - a) * da;
    const U16 g = h + p;
    const U32 n = Convert<U32>(p) * Convert<U32>(c) + Convert<U32>(h) * Convert<U32>(d);
    const U32 g32 = Convert<U32>(g | ((g == 0) & 1));
    const U32 q = Cast<U32>(DivFloor<B>(Cast<I32>(n), Cast<I32>(g32)));
    return simd::Select(AlphaLanes<B>(), LaneD8(g), Convert<U16>(q));
}

// What a Normal DA blend of 32-bit lines makes of each pixel: transparent pixels
// take the colour with alpha alpha0, opaque ones are moved towards it by weight w
// (zero in the alpha lanes), partly transparent ones take OverPartial8 at opacity e.
// Only pixels in active are taken as partly transparent.
template <class B>
ZELK_SIMD_INLINE typename B::U16 OverDA8(const typename B::U16& d, const typename B::U16& c,
                                         const typename B::U16& ca, const typename B::U16& alpha0,
                                         const typename B::U16& w, const typename B::U16& e,
                                         const typename B::U16& active)
{
    using U16 = typename B::U16;
    const U16 da = AlphaPerChannel<B>(d);
    const U16 empty = da == 0;
    const U16 onto0 = simd::Select(AlphaLanes<B>(), alpha0, c);
    // Layers are mostly empty or opaque under a stroke: each blend only when needed.
    if (!AnyLane(~empty & active)) return onto0;
    const U16 r = simd::Select(empty, onto0, Lerp8(d, c, w));
    const U16 partial = ~(empty | (da == 255)) & active;
    return AnyLane(partial) ? simd::Select(partial, OverPartial8<B>(d, c, ca, e, da), r) : r;
}

// Source over a 64-bit pixel of any alpha, blend::BlendNormalDA of 64-bit lines at
// opacity op (16-bit values in 32-bit lanes): p = op ca, a = D16(p),
// ra = D16(p + (65535 - a) da), h = D16(da (65535 - a)); a channel equal to the
// colour's stays, the others become (h d + a c) / ra; the alpha becomes ra, and
// nothing changes where ra is 0. Every argument of D16 is below 2^32 - 65535. The
// numerators reach 2^33 and are formed and divided in double precision, where the
// products and sums are exact and the truncated quotient is the integer one: below
// 2^17 a quotient that falls short of an integer does so by at least 1 / 65535,
// far more than half a unit of its last place.
template <class B>
ZELK_SIMD_INLINE typename B::U16 OverDA16(const typename B::U16& d16, const typename B::U16& c16,
                                          const typename B::U32& op, const typename B::U32& ca)
{
    using U32 = typename B::U32;
    using I32 = typename B::I32;
    using F64 = typename B::F64;
    const U32 d = Convert<U32>(d16), c = Convert<U32>(c16);
    const U32 da = Convert<U32>(AlphaPerChannel<B>(d16));
    const U32 p = op * ca;
    const U32 a = LaneD16(p);
    const U32 ra = LaneD16(p + (65535 - a) * da);
    const U32 h = LaneD16(da * (65535 - a));
    const U32 ra1 = ra | ((ra == 0) & 1);
    const F64 q = (ToF64<B>(h) * ToF64<B>(d) + ToF64<B>(a) * ToF64<B>(c)) / ToF64<B>(ra1);
    const U32 mixed = simd::Select(d == c, d, Cast<U32>(Convert<I32>(q)));
    const U32 alpha = Convert<U32>(AlphaLanes<B>()) != 0;
    const U32 r = simd::Select(alpha, ra, mixed);
    return Convert<typename B::U16>(simd::Select(ra == 0, d, r));
}

} // namespace vec_lanes
} // namespace zelk
