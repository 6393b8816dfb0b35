/*
 * Paints the bits of a 1-bit line into pixel or bit lines. A GetFunc chooser maps the record's
 * type to a kernel, and the macro-made kernels all go through Run, which clips the run, builds a
 * small operation object from the record and lets WalkBits call its Set or Clear for the pixels.
 * What a kernel does thus lies in its operation type, while the walking and clipping are shared.
 * The 1-bit destinations take another path: BitRun clips in the same way and hands the whole run
 * to CBitOp::Copy.
 */
#include "zelk/blend/blt1.h"

#include "zelk/blend/blt_family.h"
#include "zelk/blend/colour_space.h" // the hue modes' conversions are defined inline there
#include "zelk/blend/pixel_blend.h"
#include "zelk/core/libzelk_bit.h"

#include <cstdint>

namespace zelk {

namespace {

template <typename D>
using TOpacity = typename TBltOpacity<D>::Type;
// Used as a template parameter type, so that an overloaded name such as PixelSet resolves to the
// overload for D and is bound at compile time, not through a pointer held at run time.
template <typename D>
using TFormula = void (*)(D*, const D*, TOpacity<D>);

// Drops the part of a run before index 0 of either line; false when nothing is left.
inline bool ClipLead(int& dstIndex, int& srcBit, int& count)
{
    // The smaller of the two starts decides, so that both move by the same amount and pixels stay
    // paired with their bits. For dstIndex -3, srcBit 5, count 10 the lead is 3, leaving 0, 8 and
    // 7. Negating in 64 bits keeps the lowest int value from overflowing.
    const int64_t lead = -int64_t(dstIndex < srcBit ? dstIndex : srcBit);
    if (lead > 0) {
        // Tested before the subtraction, so the narrowed count below is at least 1. A zero or
        // negative count also ends here or at the last return.
        if (lead >= count) return false;
        dstIndex = int(dstIndex + lead);
        srcBit = int(srcBit + lead);
        count = int(count - lead);
    }
    return count > 0;
}

// kClears is a compile-time constant of the operation, so the clear branch costs nothing where
// Clear is empty.
template <class Op, typename D>
inline void Visit(const Op& op, D* p, unsigned bit)
{
    if (bit)
        op.Set(p);
    else if (Op::kClears)
        op.Clear(p);
}

// Runs op over the destination pixels, Set where the source bit is set and Clear
// where it is clear. Source bits are tested through the mask table a byte at a
// time; zero bytes are skipped whole by operations that do nothing on clear bits.
// Only the source bytes that hold bits of the run are read.
template <class Op, typename D>
void WalkBits(const Op& op, D* dst, const unsigned char* src, int srcBit, int count)
{
    src += srcBit >> 3;
    // Three phases: the rest of a first byte entered midway, whole bytes, then a tail. For srcBit
    // 5 and count 20 they take 3, 16 and 1 pixels. A short run can end inside the first phase,
    // hence the count test in its loop.
    int b = srcBit & 7;
    if (b) {
        const unsigned v = *src++;
        for (; b < 8 && count > 0; ++b, --count, ++dst) Visit(op, dst, v & _bf[b]);
    }
    for (; count >= 8; count -= 8, dst += 8) {
        const unsigned v = *src++;
        // The loop header still moves dst and count on, so skipping a byte keeps the pixels
        // aligned. An operation whose Clear has work to do must set kClears, or its pixels under
        // zero bytes would be missed.
        if (v == 0 && !Op::kClears) continue;
        for (int k = 0; k < 8; ++k) Visit(op, dst + k, v & _bf[k]);
    }
    // The test keeps a run that ends on a byte boundary from reading the byte after it.
    if (count > 0) {
        const unsigned v = *src;
        for (int k = 0; k < count; ++k) Visit(op, dst + k, v & _bf[k]);
    }
}

template <class Op, typename D>
void Run(const CBltInfo<D>* info, D* dst, int dstIndex, const TBpp1* src, int srcBit, int count)
{
    if (!ClipLead(dstIndex, srcBit, count)) return;
    // Built once per run and after clipping, so the record is not read when nothing is left to
    // draw. Otherwise info must not be null.
    const Op op(*info);
    WalkBits(op, dst + dstIndex, reinterpret_cast<const unsigned char*>(src), srcBit, count);
}

// --- Operations: Set acts on a pixel under a set bit, Clear under a clear one ---

template <typename D>
struct NColourOp {
    static constexpr bool kClears = false;
    explicit NColourOp(const CBltInfo<D>& info) : c(info.color), o(info.opacity) {}
    void Clear(D*) const {}
    D c;
    TOpacity<D> o;
};

// The per-pixel formula of a plain type.
template <typename D, TFormula<D> F>
struct NFormula : NColourOp<D> {
    using NColourOp<D>::NColourOp;
    void Set(D* p) const { F(p, &this->c, this->o); }
};

// AddDA .. InvDA: split on the destination alpha.
template <typename D, TFormula<D> Plain, TFormula<D> Partial>
struct NSplitDA : NColourOp<D> {
    using NColourOp<D>::NColourOp;
    void Set(D* p) const
    {
        if (p->a == TBltOpacity<D>::FULL) {
            Plain(p, &this->c, this->o);
        } else if (p->a != 0) {
            Partial(p, &this->c, this->o);
        } else {
            *p = this->c;
            // The opacity replaces the colour's own alpha rather than scaling it: colour alpha 100
            // with opacity 200 stores 200.
            p->a = this->o;
        }
    }
};

// Stores one value where set and, for Copy, another where clear.
template <typename D, bool kCopy>
struct NStore {
    // Copy must visit clear bits, so it never skips zero bytes; Or can.
    static constexpr bool kClears = kCopy;
    NStore(D set, D clear) : s(set), z(clear) {}
    void Set(D* p) const { *p = s; }
    void Clear(D* p) const { *p = z; }
    D s, z;
};

// Neither form uses the opacity: the colour is stored with its own alpha.
template <bool kCopy>
struct NStore32 : NStore<TBpp32, kCopy> {
    explicit NStore32(const CBltInfo<TBpp32>& info) : NStore<TBpp32, kCopy>(info.color, MakeBpp32(0)) {}
};

template <bool kCopy>
struct NStore8 : NStore<TBpp8, kCopy> {
    explicit NStore8(const CBltInfo<TBpp8>&) : NStore<TBpp8, kCopy>(TBpp8{255}, TBpp8{0}) {}
};

struct NXor32 : NColourOp<TBpp32> {
    using NColourOp::NColourOp;
    void Set(TBpp32* p) const
    {
        // Alpha is inverted along with the colour, so 0xFF102030 becomes 0x00EFDFCF. The inverse
        // is taken before p is written, since PixelSet needs both values.
        const TBpp32 inv = MakeBpp32(~p->argb);
        if (o == 255)
            *p = inv;
        else
            PixelSet(p, &inv, o);
    }
};

// Colour mix by e = ((o + 1) * alpha) >> 8 in steps of 1/256, computed once per line.
struct NMix32 {
    explicit NMix32(const CBltInfo<TBpp32>& info)
        : c(info.color), o(info.opacity), solid((info.opacity & info.color.a) == 255),
          e((uint32_t(info.opacity) + 1) * info.color.a >> 8)
    {
    }
    void MixColour(TBpp32* p) const
    {
        // Needed for an exact result: e would be 255, not 256, and the mix would turn 0 into (255
        // * 255) >> 8 = 254 for a colour channel of 255.
        if (solid) {
            p->r = c.r;
            p->g = c.g;
            p->b = c.b;
            return;
        }
        // The weights add up to 256, so no channel can exceed 255. Opacity 127 and colour alpha
        // 200 give e = 100; a channel of 10 under a colour of 210 becomes (10 * 156 + 210 * 100)
        // >> 8 = 88.
        const uint32_t k = 256 - e;
        p->r = uint8_t((p->r * k + c.r * e) >> 8);
        p->g = uint8_t((p->g * k + c.g * e) >> 8);
        p->b = uint8_t((p->b * k + c.b * e) >> 8);
    }
    TBpp32 c;
    uint8_t o;
    bool solid;
    uint32_t e;
};

// Colour only, and only over pixels that are not transparent; alpha kept.
struct NNormal32 : NMix32 {
    static constexpr bool kClears = false;
    using NMix32::NMix32;
    void Clear(TBpp32*) const {}
    void Set(TBpp32* p) const
    {
        if (p->a != 0) MixColour(p);
    }
};

// Unlike NNormal32, this one also fills empty pixels and can raise alpha. The order of the cases
// matters: an empty pixel has no colour worth mixing, and only an opaque one can take the cheaper
// colour mix with its alpha unchanged.
struct NNormalDA32 : NMix32 {
    static constexpr bool kClears = false;
    using NMix32::NMix32;
    void Clear(TBpp32*) const {}
    void Set(TBpp32* p) const
    {
        if (p->a == 0) {
            *p = c;
            // Gives the same value as e. At full opacity the product is c.a * 256, so the alpha
            // already stored is right.
            if (o != 255) p->a = uint8_t(uint32_t(c.a) * (uint32_t(o) + 1) >> 8);
        } else if (solid) {
            *p = c;
        } else if (p->a == 255) {
            MixColour(p);
        } else {
            PixelSetDA(p, &c, o);
        }
    }
};

// Each channel turns towards its inverse by k = (255 - colour channel) * o / 255, so
// black at full opacity inverts and white changes nothing; alpha kept.
struct NInv32 {
    static constexpr bool kClears = false;
    explicit NInv32(const CBltInfo<TBpp32>& info)
        : kb(int(D8((255u - info.color.b) * info.opacity))),
          kg(int(D8((255u - info.color.g) * info.opacity))),
          kr(int(D8((255u - info.color.r) * info.opacity)))
    {
    }
    // Signed arithmetic is required, as 255 - 2 * x is negative above 127. The result lies between
    // x and 255 - x: x = 200 with k = 100 gives 200 - 56 = 144, the division truncating towards
    // zero.
    static uint8_t Turn(int x, int k) { return uint8_t(x + (255 - 2 * x) * k / 255); }
    void Clear(TBpp32*) const {}
    void Set(TBpp32* p) const
    {
        p->b = Turn(p->b, kb);
        p->g = Turn(p->g, kg);
        p->r = Turn(p->r, kr);
    }
    int kb, kg, kr;
};

// Alpha lowered by the opacity where set (kInverse: where clear), to 0 at full.
template <typename D, bool kInverse>
struct NSubAlpha {
    // Tying kClears to kInverse makes WalkBits visit zero bytes for the inverse form, where those
    // are the pixels to lower.
    static constexpr bool kClears = kInverse;
    explicit NSubAlpha(const CBltInfo<D>& info) : o(info.opacity) {}
    // Stops at 0 instead of wrapping: alpha 50 lowered by 80 gives 0. Colour channels stay as they
    // are.
    void Lower(D* p) const { p->a = TOpacity<D>(p->a > o ? p->a - o : 0); }
    void Set(D* p) const
    {
        if (!kInverse) Lower(p);
    }
    void Clear(D* p) const
    {
        if (kInverse) Lower(p);
    }
    TOpacity<D> o;
};

// Both positions are bit indices here. CBitOp::Copy takes the source first, the reverse of this
// parameter order.
void BitRun(TBpp1* dst, int dstBit, const TBpp1* src, int srcBit, int count, TRop rop)
{
    if (!ClipLead(dstBit, srcBit, count)) return;
    CBitOp::Copy(reinterpret_cast<const unsigned char*>(src), srcBit, count,
                 reinterpret_cast<unsigned char*>(dst), dstBit, rop);
}

} // namespace

// --- Kernels ---

#define ZELK_BLT1_DEFINE(Name, D, ...)                                                     \
    void CBlt1::Name(const CBltInfo<D>* info, D* dst, int dstIndex, const TBpp1* src,       \
                     int srcBit, int count)                                                \
    {                                                                                      \
        Run<__VA_ARGS__>(info, dst, dstIndex, src, srcBit, count);                         \
    }

#define ZELK_BLT1_DEFINE_MODE(Mode)                                                        \
    ZELK_BLT1_DEFINE(Mode, TBpp64, NFormula<TBpp64, PixelSet##Mode>)                       \
    ZELK_BLT1_DEFINE(Mode, TBpp32, NFormula<TBpp32, PixelSet##Mode>)                       \
    ZELK_BLT1_DEFINE(Mode##DA, TBpp64, NSplitDA<TBpp64, PixelSet##Mode, PixelSet##Mode##DA>) \
    ZELK_BLT1_DEFINE(Mode##DA, TBpp32, NSplitDA<TBpp32, PixelSet##Mode, PixelSet##Mode##DA>)

// Expands the header's mode list into four kernels for each of its 21 modes, so a mode added there
// also needs the PixelSet formulas, plain and DA, for both depths.
ZELK_BLT1_BLEND_MODES(ZELK_BLT1_DEFINE_MODE)

ZELK_BLT1_DEFINE(Normal, TBpp64, NFormula<TBpp64, PixelSet>)
ZELK_BLT1_DEFINE(NormalDA, TBpp64, NFormula<TBpp64, PixelSetDA>)
ZELK_BLT1_DEFINE(Inv, TBpp64, NFormula<TBpp64, PixelSetInv>)
ZELK_BLT1_DEFINE(InvDA, TBpp64, NSplitDA<TBpp64, PixelSetInv, PixelSetInvDA>)
ZELK_BLT1_DEFINE(SubAlpha, TBpp64, NSubAlpha<TBpp64, false>)
ZELK_BLT1_DEFINE(SubAlpha_I, TBpp64, NSubAlpha<TBpp64, true>)

ZELK_BLT1_DEFINE(Copy, TBpp32, NStore32<true>)
ZELK_BLT1_DEFINE(Or, TBpp32, NStore32<false>)
ZELK_BLT1_DEFINE(Xor, TBpp32, NXor32)
ZELK_BLT1_DEFINE(Normal, TBpp32, NNormal32)
ZELK_BLT1_DEFINE(NormalDA, TBpp32, NNormalDA32)
ZELK_BLT1_DEFINE(Inv, TBpp32, NInv32)
ZELK_BLT1_DEFINE(InvDA, TBpp32, NSplitDA<TBpp32, PixelSetInv, PixelSetInvDA>)
ZELK_BLT1_DEFINE(SubAlpha, TBpp32, NSubAlpha<TBpp32, false>)
ZELK_BLT1_DEFINE(SubAlpha_I, TBpp32, NSubAlpha<TBpp32, true>)

ZELK_BLT1_DEFINE(Copy, TBpp8, NStore8<true>)
ZELK_BLT1_DEFINE(Or, TBpp8, NStore8<false>)

#undef ZELK_BLT1_DEFINE_MODE
#undef ZELK_BLT1_DEFINE

void CBlt1::Copy(const CBltInfo<TBpp1>*, TBpp1* dst, int dstBit, const TBpp1* src, int srcBit, int count)
{
    // The 1-bit kernels ignore the record, so it may be null for them.
    BitRun(dst, dstBit, src, srcBit, count, ROP_COPY);
}
void CBlt1::And(const CBltInfo<TBpp1>*, TBpp1* dst, int dstBit, const TBpp1* src, int srcBit, int count)
{
    BitRun(dst, dstBit, src, srcBit, count, ROP_AND);
}
void CBlt1::Or(const CBltInfo<TBpp1>*, TBpp1* dst, int dstBit, const TBpp1* src, int srcBit, int count)
{
    BitRun(dst, dstBit, src, srcBit, count, ROP_OR);
}
void CBlt1::Xor(const CBltInfo<TBpp1>*, TBpp1* dst, int dstBit, const TBpp1* src, int srcBit, int count)
{
    BitRun(dst, dstBit, src, srcBit, count, ROP_XOR);
}
void CBlt1::Sub(const CBltInfo<TBpp1>*, TBpp1* dst, int dstBit, const TBpp1* src, int srcBit, int count)
{
    BitRun(dst, dstBit, src, srcBit, count, ROP_SUB);
}
void CBlt1::Above(const CBltInfo<TBpp1>*, TBpp1* dst, int dstBit, const TBpp1* src, int srcBit, int count)
{
    BitRun(dst, dstBit, src, srcBit, count, ROP_OR);
}

// --- Choice ---

namespace {

using K = CBlt1;
using F64 = BltFunc<TBpp64, TBpp1>;
using F32 = BltFunc<TBpp32, TBpp1>;

// F64 picks the 64-bit overload of each name. Copy, Or and Xor have no 64-bit kernel here and end
// up at NormalDA.
constexpr auto kTable64 = detail::ColourModeTable<K, F64>(
    &K::NormalDA, {{TBltType::SubAlpha, &K::SubAlpha}, {TBltType::SubAlpha_I, &K::SubAlpha_I}});

constexpr auto kTable32 = detail::ColourModeTable<K, F32>(
    &K::Copy, {{TBltType::Or, &K::Or},
               {TBltType::Xor, &K::Xor},
               {TBltType::SubAlpha, &K::SubAlpha},
               {TBltType::SubAlpha_I, &K::SubAlpha_I}});

} // namespace

// A null record is accepted for the choice only; the 64-, 32- and 8-bit kernels read it when they
// run.
BltFunc<TBpp64, TBpp1> CBlt1::GetFunc64(const CBltInfo<TBpp64>* info)
{
    return info ? kTable64.Get(info->type) : kTable64.fallback;
}

BltFunc<TBpp32, TBpp1> CBlt1::GetFunc32(const CBltInfo<TBpp32>* info)
{
    return info ? kTable32.Get(info->type) : kTable32.fallback;
}

BltFunc<TBpp8, TBpp1> CBlt1::GetFunc8(const CBltInfo<TBpp8>* info)
{
    if (info && info->type == TBltType::Or) return &CBlt1::Or;
    return &CBlt1::Copy;
}

BltFunc<TBpp1, TBpp1> CBlt1::GetFunc1(const CBltInfo<TBpp1>* info)
{
    // Null is mapped to Copy first, so it shares the default case.
    switch (info ? info->type : TBltType::Copy) {
    case TBltType::And: return &CBlt1::And;
    case TBltType::Or: return &CBlt1::Or;
    case TBltType::Xor: return &CBlt1::Xor;
    case TBltType::Sub: return &CBlt1::Sub;
    case TBltType::Above: return &CBlt1::Above;
    default: return &CBlt1::Copy;
    }
}

} // namespace zelk
