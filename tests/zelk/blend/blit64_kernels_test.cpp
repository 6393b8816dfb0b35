/*
 * Checks the kernels that blit 64-bit source pixels into 64, 32, 16 and 8-bit destinations. Each
 * operation is restated as a small per-pixel function, and the Expected functions pair a blit type
 * with the kernel pointer it should select and the function that gives its result. CheckEveryType
 * receives those pairs together with the matching selector, one test per destination. The
 * hand-worked tests then call kernels directly on pixels chosen for their edge cases, and the last
 * test goes through Blt and BlendTest. Each test builds its own info record, whose type must be
 * set before a selector or driver reads it.
 */
#include "zelk/blend/blt64.h"

#include "tests/zelk/blend/blit_kernel_check.h"
#include "zelk/blend/blend_table.h"
#include "zelk/blend/blt_dispatch.h"
#include "zelk/blend/pixel_blend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace blit64_kernels_test {

using namespace zelk;
using namespace blit_check;

namespace {

using Info64 = CBltInfo<TBpp64>;
using Info32 = CBltInfo<TBpp32>;
using Info16 = CBltInfo<TBpp16>;
using Info8 = CBltInfo<TBpp8>;
using K64 = BltFunc<TBpp64, TBpp64>;
using K32 = BltFunc<TBpp32, TBpp64>;
using K16 = BltFunc<TBpp16, TBpp64>;
using K8 = BltFunc<TBpp8, TBpp64>;

// --- The operations written out from their definitions (plain integer division) ---

TBpp32 Narrow(const TBpp64& s) { return Argb(s.a >> 8, s.r >> 8, s.g >> 8, s.b >> 8); }

void Copy64(TBpp64& d, const TBpp64& s, const Info64&) { d = s; }
void Or64(TBpp64& d, const TBpp64& s, const Info64&) { d.argb |= s.argb; }

void Normal64(TBpp64& d, const TBpp64& s, const Info64& info)
{
    // An empty destination keeps even its colour here, unlike in Normal32, which paints it.
    if (s.a == 0 || d.a == 0) return;
    const uint64_t o = info.opacity;
    if (s.a == 65535 && o == 65535) {
        d.r = s.r; d.g = s.g; d.b = s.b;
        return;
    }
    // o is 64-bit, which keeps the product out of int, where 65535 x 65535 would overflow.
    const uint64_t w = s.a * o / 65535;
    const bool g = info.gamma != 0;
    d.r = Mix16(d.r, s.r, w, g);
    d.g = Mix16(d.g, s.g, w, g);
    d.b = Mix16(d.b, s.b, w, g);
}

void NormalDA64(TBpp64& d, const TBpp64& s, const Info64& info)
{
    const uint64_t sa = s.a, da = d.a, o = info.opacity;
    if (sa == 0) return;
    if (da == 0) {
        // With nothing underneath, the source colour is taken whole and opacity goes into the
        // alpha alone.
        d = s;
        if (o != 65535) d.a = uint16_t(sa * o / 65535);
        return;
    }
    if (sa == 65535 && o == 65535) {
        d = s;
        return;
    }
    // Over an opaque destination the alpha stays 65535, so the plain blend is enough.
    if (da == 65535) {
        Normal64(d, s, info);
        return;
    }
    const uint64_t w = sa * o / 65535;
    // t is the resulting alpha. With da 20000, sa 30000 and full opacity, w is 30000, t is 40844
    // and wD is 10844, so a channel going from 0 to 65535 becomes 30000 x 65535 / 40844 = 48135.
    const uint64_t t = (da * 65535 + sa * o - da * w) / 65535;
    if (t == 0) return;
    const uint64_t wD = da * (65535 - w) / 65535;
    const bool g = info.gamma != 0;
    auto ch = [&](uint16_t& dc, uint16_t sc) {
        // wD and w are floored separately and can add up to one less than t, so an equal channel
        // has to be skipped or it could drop by one.
        if (dc == sc) return;
        dc = g ? Gam16((wD * Lin16(dc) + w * Lin16(sc)) / t) : uint16_t((wD * dc + w * sc) / t);
    };
    ch(d.r, s.r);
    ch(d.g, s.g);
    ch(d.b, s.b);
    d.a = uint16_t(t);
}

// Erase by the source alpha (inverse: by its complement, where it is not full):
// subtracting, or multiplying by (1 - a).
void SubAlpha64(TBpp64& d, const TBpp64& s, const Info64& info, bool inverse, bool multiply)
{
    // The zero test follows the inversion, so the inverse erase leaves the destination alone under
    // an opaque source and cuts deepest under a transparent one.
    uint64_t a = inverse ? 65535 - s.a : s.a;
    if (a == 0) return;
    if (info.opacity != 65535) a = a * info.opacity / 65535;
    if (a == 65535)
        d.a = 0;
    else if (multiply)
        d.a = uint16_t(d.a - a * d.a / 65535);
    else
        d.a = uint16_t(d.a > a ? d.a - a : 0);
}

// Unlike NormalDA64 it has no early exit for a transparent source, because such a source must
// still pull the destination alpha down.
void Mix64(TBpp64& d, const TBpp64& s, const Info64& info)
{
    const uint64_t sa = s.a, da = d.a, o = info.opacity;
    if (da == 0) {
        d = s;
        if (o != 65535) d.a = uint16_t(sa * o / 65535);
        return;
    }
    const uint64_t w = sa * o / 65535;
    const uint64_t t = (da * 65535 + sa * o - da * w) / 65535;
    if (t == 0) return;
    // The colour weights are those of source-over, so a source with zero alpha has w = 0 and
    // leaves the colour as it was.
    const uint64_t wD = da * (65535 - w) / 65535;
    auto ch = [&](uint16_t& dc, uint16_t sc) {
        if (dc != sc) dc = uint16_t((wD * dc + w * sc) / t);
    };
    ch(d.r, s.r);
    ch(d.g, s.g);
    ch(d.b, s.b);
    // Alpha moves in a straight line from da to sa by opacity instead of taking t: da 50000 and sa
    // 0 at 32768 give 24999.
    d.a = uint16_t((da * (65535 - o) + sa * o) / 65535);
}

void Copy32(TBpp32& d, const TBpp64& s, const Info32&) { d = Narrow(s); }

// Alpha is tested at 16 bits but weighted at 8. Alpha 1..255 passes the zero test and ends with
// weight 0, and the exact copy needs 65535, not just a high byte of 255.
void Normal32(TBpp32& d, const TBpp64& s, const Info32& info)
{
    if (s.a == 0) return;
    const TBpp32 n = Narrow(s);
    const uint32_t o = info.opacity;
    if (o == 255 && s.a == 65535) {
        d.r = n.r; d.g = n.g; d.b = n.b;
        return;
    }
    const uint32_t w = n.a * o / 255;
    const bool g = info.gamma != 0;
    d.r = Mix8(d.r, n.r, w, g);
    d.g = Mix8(d.g, n.g, w, g);
    d.b = Mix8(d.b, n.b, w, g);
}

void NormalDA32(TBpp32& d, const TBpp64& s, const Info32& info)
{
    const uint32_t sa = s.a, da = d.a, o = info.opacity;
    if (sa == 0) return;
    const TBpp32 n = Narrow(s);
    if (da == 0) {
        d = n;
        // Full opacity needs its own case: 65535 x 255 >> 16 would give 254, while the plain shift
        // gives 255. At opacity 128 the product gives 127.
        d.a = uint8_t(o == 255 ? sa >> 8 : (sa * o) >> 16);
        return;
    }
    if (o == 255 && sa == 65535) {
        d = n;
        return;
    }
    const uint32_t a = sa >> 8;
    const bool g = info.gamma != 0;
    if (da == 255) {
        const uint32_t w = a * o / 255;
        d.r = Mix8(d.r, n.r, w, g);
        d.g = Mix8(d.g, n.g, w, g);
        d.b = Mix8(d.b, n.b, w, g);
        return;
    }
    const uint32_t e = a * o, w = e / 255;
    // t is 255 times the resulting alpha. With da 128, a 64 and o 255, e is 16320, w is 64 and t
    // is 40768: a channel going from 200 to 100 becomes 159, and the alpha also becomes 159.
    const uint32_t t = da * 255 + e - da * w;
    if (t == 0) return;
    auto ch = [&](uint8_t& dc, uint8_t sc) {
        if (dc == sc) return;
        dc = g ? Gam8((da * (255 - w) * Lin8(dc) + e * Lin8(sc)) / t)
               : uint8_t((da * (255 - w) * dc + e * sc) / t);
    };
    ch(d.r, n.r);
    ch(d.g, n.g);
    ch(d.b, n.b);
    d.a = uint8_t(t / 255);
}

void SubAlpha32(TBpp32& d, const TBpp64& s, const Info32& info, bool inverse, bool multiply)
{
    // The erase works on the high byte, so a source alpha below 256 counts as zero for the direct
    // erase.
    uint32_t a = s.a >> 8;
    if (inverse) {
        // From 65280 up the high byte is 255 and its complement 0, so there is nothing to erase.
        // Alpha 0xC000 has high byte 192 and gives 63.
        if (s.a >= 65280) return;
        a = 255 - a;
    } else if (a == 0) {
        return;
    }
    if (info.opacity != 255) a = a * info.opacity / 255;
    if (a == 255)
        d.a = 0;
    else if (multiply)
        d.a = uint8_t(d.a - a * d.a / 255);
    else
        d.a = uint8_t(d.a > a ? d.a - a : 0);
}

uint32_t Luma(const TBpp64& s)
{
    // Rec. 601 weights on the 65536 scale.
    const uint64_t y = (19595ull * s.r + 38469ull * s.g + 7471ull * s.b) / 65535;
    // The weights add up to 65535, the same as the divisor, so white comes out as exactly 65535
    // and its density as 0.
    return uint32_t(y > 65535 ? 65535 : y);
}
uint64_t DensityByAlpha(const TBpp64& s)
{
    // Density is the complement of luma scaled by alpha: opaque black gives 65535, and black at
    // alpha 32768 gives 32768.
    const uint64_t v = 65535 - Luma(s);
    return s.a == 65535 ? v : v * s.a / 65535;
}

void Copy16(TBpp16& d, const TBpp64& s, const Info16&) { d.v = uint16_t(DensityByAlpha(s)); }
void NormalDA16(TBpp16& d, const TBpp64& s, const Info16& info)
{
    const uint64_t v = 65535 - Luma(s), o = info.opacity;
    // k joins opacity and source alpha into one weight, and the old mask value keeps the rest.
    // Opaque black at 32768 over 1234 gives 33384.
    const uint64_t k = s.a == 65535 ? o : o * s.a / 65535;
    d.v = uint16_t((v * k + (65535 - k) * d.v) / 65535);
}
void Copy8(TBpp8& d, const TBpp64& s, const Info8&) { d.v = uint8_t(DensityByAlpha(s) >> 8); }
void Sub8(TBpp8& d, const TBpp64& s, const Info8& info)
{
    // A 16-bit density times an 8-bit opacity over 65535 lands on the 8-bit scale: opaque black at
    // 128 takes away 128, so 200 becomes 72.
    const uint64_t amount = DensityByAlpha(s) * info.opacity / 65535;
    d.v = uint8_t(d.v > amount ? d.v - amount : 0);
}

// --- What each blit type runs, per destination ---

template <typename D>
using Expect = blit_check::Expect<D, TBpp64>;

// The cast picks the overload by destination type, since CBlt64 uses the same name for several
// widths. The trailing comma turns each expansion into an array element.
#define NAMED_PLAIN64(Name) static_cast<K64>(&CBlt64::Name),
#define NAMED_DA64(Name) static_cast<K64>(&CBlt64::Name##DA),
#define NAMED_PLAIN32(Name) static_cast<K32>(&CBlt64::Name),
#define NAMED_DA32(Name) static_cast<K32>(&CBlt64::Name##DA),
// These arrays are indexed by the mode number from PlainMode or DAMode, as the formula arrays are,
// so both must keep the same mode order.
const K64 kPlain64[] = {BLIT_CHECK_MODES_IN_TYPE_ORDER(NAMED_PLAIN64)};
const K64 kDA64[] = {BLIT_CHECK_MODES_IN_TYPE_ORDER(NAMED_DA64)};
const K32 kPlain32[] = {BLIT_CHECK_MODES_IN_TYPE_ORDER(NAMED_PLAIN32)};
const K32 kDA32[] = {BLIT_CHECK_MODES_IN_TYPE_ORDER(NAMED_DA32)};
#undef NAMED_PLAIN64
#undef NAMED_DA64
#undef NAMED_PLAIN32
#undef NAMED_DA32

Expect<TBpp64> Expected64(int type)
{
    using F = Formula<TBpp64>;
    if (int m = PlainMode(type); m >= 0) {
        const F f = PlainFormulas<TBpp64>()[size_t(m)];
        return {kPlain64[m], [f](TBpp64& d, const TBpp64& s, const Info64& i) {
                    // Only a pixel that is zero in all 64 bits is skipped; zero alpha with some
                    // colour still runs the formula.
                    if (s.argb != 0) f(&d, &s, i.opacity);
                }};
    }
    if (int m = DAMode(type); m >= 0) {
        // The DA kernels need both formulas: the plain one over an opaque destination and the DA
        // one over partial alpha. An empty destination uses neither and takes the source with
        // scaled alpha.
        const F f = PlainFormulas<TBpp64>()[size_t(m)], fda = DAFormulas<TBpp64>()[size_t(m)];
        return {kDA64[m], [f, fda](TBpp64& d, const TBpp64& s, const Info64& i) {
                    if (s.a == 0) return;
                    if (d.a == 65535) {
                        f(&d, &s, i.opacity);
                    } else if (d.a != 0) {
                        fda(&d, &s, i.opacity);
                    } else {
                        d = s;
                        if (i.opacity != 65535) d.a = uint16_t(uint64_t(s.a) * i.opacity / 65535);
                    }
                }};
    }
    // Wraps the two flags in a function of the common signature, so the four erase types share
    // SubAlpha64.
    auto sub = [](bool inverse, bool multiply) {
        return [inverse, multiply](TBpp64& d, const TBpp64& s, const Info64& i) {
            SubAlpha64(d, s, i, inverse, multiply);
        };
    };
    switch (type) {
    case 2: return {&CBlt64::Or, Or64};
    case 4: return {&CBlt64::Normal, Normal64};
    case 27: return {&CBlt64::NormalDA, NormalDA64};
    case 50: return {&CBlt64::SubAlpha, sub(false, false)};
    case 51: return {&CBlt64::SubAlpha_I, sub(true, false)};
    case 52: return {&CBlt64::SubAlpha2, sub(false, true)};
    case 53: return {&CBlt64::SubAlpha2_I, sub(true, true)};
    case 54: return {&CBlt64::Mix, Mix64};
    default: return {&CBlt64::Copy, Copy64};
    }
}

Expect<TBpp32> Expected32(int type)
{
    using F = Formula<TBpp32>;
    if (int m = PlainMode(type); m >= 0) {
        const F f = PlainFormulas<TBpp32>()[size_t(m)];
        return {kPlain32[m], [f](TBpp32& d, const TBpp64& s, const Info32& i) {
                    const TBpp32 n = Narrow(s);
                    // Into 32 bits the formula runs for every pixel, with no skip for an all-zero
                    // source as there is into 64.
                    f(&d, &n, i.opacity);
                }};
    }
    if (int m = DAMode(type); m >= 0) {
        const F f = PlainFormulas<TBpp32>()[size_t(m)], fda = DAFormulas<TBpp32>()[size_t(m)];
        return {kDA32[m], [f, fda](TBpp32& d, const TBpp64& s, const Info32& i) {
                    if (s.a == 0) return;
                    const TBpp32 n = Narrow(s);
                    if (d.a == 255) {
                        f(&d, &n, i.opacity);
                    } else if (d.a != 0) {
                        fda(&d, &n, i.opacity);
                    } else {
                        d = n;
                        // The same alpha rule as in NormalDA32: the 16-bit source alpha is used
                        // here, not the narrowed one.
                        d.a = uint8_t(i.opacity == 255 ? s.a >> 8 : (s.a * i.opacity) >> 16);
                    }
                }};
    }
    auto sub = [](bool inverse, bool multiply) {
        return [inverse, multiply](TBpp32& d, const TBpp64& s, const Info32& i) {
            SubAlpha32(d, s, i, inverse, multiply);
        };
    };
    // Types 2 and 54 have kernels into 64 bits but none here, so they reach the copy.
    switch (type) {
    case 4: return {&CBlt64::Normal, Normal32};
    case 27: return {&CBlt64::NormalDA, NormalDA32};
    case 50: return {&CBlt64::SubAlpha, sub(false, false)};
    case 51: return {&CBlt64::SubAlpha_I, sub(true, false)};
    case 52: return {&CBlt64::SubAlpha2, sub(false, true)};
    case 53: return {&CBlt64::SubAlpha2_I, sub(true, true)};
    default: return {&CBlt64::Copy, Copy32};
    }
}

Expect<TBpp16> Expected16(int type)
{
    // The blend modes and erases have no 16-bit kernel and fall to the copy along with the unknown
    // types.
    if (type == 27) return {&CBlt64::NormalDA, NormalDA16};
    return {&CBlt64::Copy, Copy16};
}

Expect<TBpp8> Expected8(int type)
{
    if (type == 7) return {&CBlt64::Sub, Sub8};
    return {&CBlt64::Copy, Copy8};
}

// The 64-bit source kernels run with the record's default colour.
template <typename D>
std::vector<D> DefaultColour()
{
    return {CBltInfo<D>().color};
}

} // namespace

// --- Kernel choice and per-pixel results for every type ---

TEST(Blit64Kernels, Into64EveryTypeRunsItsKernel)
{
    CheckEveryType<TBpp64, TBpp64>(&CBlt64::GetFunc64, Expected64, "64->64", 64,
                                   DefaultColour<TBpp64>());
}

TEST(Blit64Kernels, Into32EveryTypeRunsItsKernel)
{
    CheckEveryType<TBpp32, TBpp64>(&CBlt64::GetFunc32, Expected32, "64->32", 64,
                                   DefaultColour<TBpp32>());
}

TEST(Blit64Kernels, Into16EveryTypeRunsItsKernel)
{
    CheckEveryType<TBpp16, TBpp64>(&CBlt64::GetFunc16, Expected16, "64->16", 64,
                                   DefaultColour<TBpp16>());
}

TEST(Blit64Kernels, Into8EveryTypeRunsItsKernel)
{
    CheckEveryType<TBpp8, TBpp64>(&CBlt64::GetFunc8, Expected8, "64->8", 64,
                                   DefaultColour<TBpp8>());
}

TEST(Blit64Kernels, FallBacksAndDefaults)
{
    // The pairs are spelled out by hand, so this test does not depend on the Expected functions or
    // the mode arrays.
    struct Case { int type; K64 want; };
    const Case into64[] = {
        {0, &CBlt64::Copy}, {1, &CBlt64::Copy}, {3, &CBlt64::Copy}, {55, &CBlt64::Copy},
        {56, &CBlt64::Copy}, {68, &CBlt64::Copy}, {69, &CBlt64::Copy}, {-1, &CBlt64::Copy},
        {2, &CBlt64::Or}, {54, &CBlt64::Mix}, {26, &CBlt64::Inv}, {49, &CBlt64::InvDA},
        {50, &CBlt64::SubAlpha}, {51, &CBlt64::SubAlpha_I}, {52, &CBlt64::SubAlpha2},
        {53, &CBlt64::SubAlpha2_I},
    };
    for (const Case& c : into64) {
        Info64 info;
        // The cast lets numbers such as -1 and 69 reach the selector, which must answer them with
        // Copy.
        info.type = BltType(c.type);
        EXPECT_EQ(CBlt64::GetFunc64(&info), c.want) << c.type;
    }
    Info32 i32;
    for (int type : {0, 1, 2, 3, 54, 56, 61, 69, -1}) {
        i32.type = BltType(type);
        EXPECT_EQ(CBlt64::GetFunc32(&i32), static_cast<K32>(&CBlt64::Copy)) << type;
    }
    i32.type = TBltType::Inv;
    EXPECT_EQ(CBlt64::GetFunc32(&i32), static_cast<K32>(&CBlt64::Inv));
    i32.type = TBltType::SubAlpha2_I;
    EXPECT_EQ(CBlt64::GetFunc32(&i32), static_cast<K32>(&CBlt64::SubAlpha2_I));
    Info16 i16;
    for (int type : {0, 4, 7, 50, 69, -1}) {
        i16.type = BltType(type);
        EXPECT_EQ(CBlt64::GetFunc16(&i16), static_cast<K16>(&CBlt64::Copy)) << type;
    }
    Info8 i8;
    // 27 is in this list because NormalDA has a kernel into 16 bits but not into 8; 7 is absent
    // because it selects Sub.
    for (int type : {0, 4, 27, 50, 57, 58, 69, -1}) {
        i8.type = BltType(type);
        EXPECT_EQ(CBlt64::GetFunc8(&i8), static_cast<K8>(&CBlt64::Copy)) << type;
    }
}

// --- Hand-worked cases ---

TEST(Blit64Kernels, NormalInto32CopiesHighBytesAndKeepsAlpha)
{
    Info32 info;
    info.opacity = 255;
    const TBpp64 src[2] = {Argb64(65535, 0x1234, 0xABCD, 0xFF01), Argb64(65535, 0x1234, 0xABCD, 0xFF01)};
    // Destination alphas 0 and 77 show that Normal into 32 bits paints an empty pixel too and
    // leaves both alphas unchanged.
    TBpp32 dst[2] = {Argb(0, 9, 9, 9), Argb(77, 9, 9, 9)};
    CBlt64::Normal(&info, dst, src, 2);
    // Channels are cut, not rounded: 0xABCD becomes 0xAB.
    EXPECT_EQ(dst[0].argb, Argb(0, 0x12, 0xAB, 0xFF).argb);
    EXPECT_EQ(dst[1].argb, Argb(77, 0x12, 0xAB, 0xFF).argb);
}

TEST(Blit64Kernels, AlphaBelow256NarrowsToZero)
{
    Info32 info;
    // Alpha 255 is not zero at 16 bits, so it passes a plain zero test, but its high byte is 0 and
    // neither kernel may change the pixel.
    const TBpp64 src = Argb64(255, 65535, 65535, 65535);
    TBpp32 erased = Argb(200, 1, 2, 3);
    CBlt64::SubAlpha(&info, &erased, &src, 1);
    EXPECT_EQ(erased.argb, Argb(200, 1, 2, 3).argb);
    TBpp32 painted = Argb(200, 1, 2, 3);
    CBlt64::Normal(&info, &painted, &src, 1);
    EXPECT_EQ(painted.argb, Argb(200, 1, 2, 3).argb);
}

// The inverse erases cut where the source is transparent: 65535 - 49151 = 16384 at
// half opacity is 8192.
TEST(Blit64Kernels, InverseErasesInto64CutWhereTheSourceIsTransparent)
{
    Info64 info;
    const TBpp64 src[3] = {Argb64(65535, 1, 2, 3), Argb64(0, 1, 2, 3), Argb64(49151, 1, 2, 3)};
    TBpp64 sub[3] = {Argb64(50000, 7, 8, 9), Argb64(50000, 7, 8, 9), Argb64(50000, 7, 8, 9)};
    TBpp64 mul[3] = {sub[0], sub[1], sub[2]};
    // The count of 2 leaves the third pixel untouched for the half-opacity calls below.
    CBlt64::SubAlpha_I(&info, sub, src, 2);
    CBlt64::SubAlpha2_I(&info, mul, src, 2);
    for (const TBpp64* d : {sub, mul}) {
        // The opaque source leaves the alpha at 50000; the transparent one erases it fully. The
        // colour stays in both.
        EXPECT_EQ(d[0].argb, Argb64(50000, 7, 8, 9).argb);
        EXPECT_EQ(d[1].argb, Argb64(0, 7, 8, 9).argb);
    }
    info.opacity = 32768;
    CBlt64::SubAlpha_I(&info, sub + 2, src + 2, 1);
    CBlt64::SubAlpha2_I(&info, mul + 2, src + 2, 1);
    EXPECT_EQ(sub[2].argb, Argb64(50000 - 8192, 7, 8, 9).argb);
    // The multiplying erase removes 8192 x 50000 / 65535 = 6250 and leaves 43750, where the
    // subtracting one leaves 41808.
    EXPECT_EQ(mul[2].argb, Argb64(50000 - 8192u * 50000 / 65535, 7, 8, 9).argb);
}

TEST(Blit64Kernels, Into32OntoEmptyPixelScalesAlphaBy16BitProduct)
{
    const TBpp64 src = Argb64(65535, 0x8000, 0x4000, 0x2000);
    struct Case { uint8_t opacity; uint8_t alpha; };
    // Opacity 128 tells the two roundings apart: 65535 x 128 >> 16 is 127, while 255 x 128 / 255
    // on the narrowed alpha would be 128.
    for (const Case& c : {Case{255, 255}, Case{128, 127}}) {
        Info32 info;
        info.opacity = c.opacity;
        TBpp32 normal = Argb(0, 5, 5, 5), add = Argb(0, 5, 5, 5);
        CBlt64::NormalDA(&info, &normal, &src, 1);
        CBlt64::AddDA(&info, &add, &src, 1);
        EXPECT_EQ(normal.argb, Argb(c.alpha, 0x80, 0x40, 0x20).argb) << int(c.opacity);
        EXPECT_EQ(add.argb, Argb(c.alpha, 0x80, 0x40, 0x20).argb) << int(c.opacity);
    }
}

TEST(Blit64Kernels, NormalDAInto64)
{
    Info64 info;
    // Full source at full opacity copies even onto partial alpha.
    const TBpp64 opaque = Argb64(65535, 100, 200, 300);
    TBpp64 d = Argb64(32768, 9, 9, 9);
    CBlt64::NormalDA(&info, &d, &opaque, 1);
    EXPECT_EQ(d.argb, opaque.argb);
    // Partial: w = 32768, t = 49151, wD = 16383.
    const TBpp64 half = Argb64(32768, 65535, 0, 0);
    d = Argb64(32768, 0, 0, 0);
    CBlt64::NormalDA(&info, &d, &half, 1);
    // 32768 x 65535 / 49151, rounded down; the black destination adds nothing to red.
    EXPECT_EQ(d.r, 43690);
    EXPECT_EQ(d.g, 0);
    EXPECT_EQ(d.a, 49151);
    // Onto an empty pixel the alpha is scaled by the opacity.
    info.opacity = 40000;
    d.argb = 0;
    CBlt64::NormalDA(&info, &d, &opaque, 1);
    EXPECT_EQ(d.argb, Argb64(65535u * 40000 / 65535, 100, 200, 300).argb);
}

TEST(Blit64Kernels, MixMovesAlphaTowardsSource)
{
    Info64 info;
    const TBpp64 clear = Argb64(0, 1000, 2000, 3000);
    TBpp64 d = Argb64(50000, 10, 20, 30);
    CBlt64::Mix(&info, &d, &clear, 1);
    // At full opacity the alpha reaches the source's 0, yet the colour holds because w is 0.
    EXPECT_EQ(d.argb, Argb64(0, 10, 20, 30).argb);
    info.opacity = 32768;
    d = Argb64(50000, 10, 20, 30);
    CBlt64::Mix(&info, &d, &clear, 1);
    // Half opacity goes about half way: 50000 x 32767 / 65535 = 24999.
    EXPECT_EQ(d.argb, Argb64(50000u * 32767 / 65535, 10, 20, 30).argb);
    info.opacity = 65535;
    const TBpp64 src = Argb64(12345, 1, 2, 3);
    // An empty destination takes the source whole, colour included.
    d.argb = 0;
    CBlt64::Mix(&info, &d, &src, 1);
    EXPECT_EQ(d.argb, src.argb);
}

TEST(Blit64Kernels, MasksFromInkDensity)
{
    const TBpp64 black = Argb64(65535, 0, 0, 0), white = Argb64(65535, 65535, 65535, 65535),
                 halfBlack = Argb64(32768, 0, 0, 0);
    Info8 i8;
    TBpp8 m[3] = {{7}, {7}, {7}};
    const TBpp64 line[3] = {black, white, halfBlack};
    CBlt64::Copy(&i8, m, line, 3);
    EXPECT_EQ(m[0].v, 255);
    EXPECT_EQ(m[1].v, 0);
    // Density 32768 shifted down by 8 gives 128.
    EXPECT_EQ(m[2].v, 128);

    // The cases cover a subtraction stopped at 0 (17 - 255), a partial one (200 - 128 = 72) and
    // white, whose density of 0 removes nothing.
    struct SubCase { uint8_t opacity; TBpp64 src; uint8_t from, to; };
    const SubCase subs[] = {
        {255, black, 200, 0}, {255, black, 17, 0}, {128, black, 200, 72}, {255, white, 200, 200},
    };
    for (const SubCase& c : subs) {
        i8.opacity = c.opacity;
        TBpp8 v{c.from};
        CBlt64::Sub(&i8, &v, &c.src, 1);
        EXPECT_EQ(v.v, c.to) << int(c.opacity) << " " << int(c.from);
    }

    Info16 i16;
    TBpp16 v{1234};
    CBlt64::NormalDA(&i16, &v, &black, 1);
    // Opaque black has full weight and replaces the old 1234; the transparent source below has
    // weight 0 and must leave it.
    EXPECT_EQ(v.v, 65535);
    const TBpp64 clear = Argb64(0, 0, 0, 0);
    v.v = 1234;
    CBlt64::NormalDA(&i16, &v, &clear, 1);
    EXPECT_EQ(v.v, 1234);
}

TEST(Blit64Kernels, GammaSwitchesOnlyNormalInto64)
{
    // Half weight on a dark channel: linear-light mixing gives a different value than
    // mixing gamma-encoded values, so the flag is seen.
    Info64 info;
    info.opacity = 32768;
    const TBpp64 src = Argb64(65535, 65535, 0, 0);
    TBpp64 plain = Argb64(65535, 0, 0, 0), gamma = plain;
    CBlt64::Normal(&info, &plain, &src, 1);
    info.gamma = 1;
    CBlt64::Normal(&info, &gamma, &src, 1);
    EXPECT_EQ(plain.r, Mix16(0, 65535, 32768, false));
    EXPECT_EQ(gamma.r, Mix16(0, 65535, 32768, true));
    // The two checks above compare with Mix16, so this one makes sure that the flag changes the
    // value at all.
    EXPECT_NE(plain.r, gamma.r);
    // The blend-mode kernels never read the flag.
    TBpp64 a = Argb64(65535, 100, 100, 100), b = a;
    info.gamma = 0;
    // Both calls start from equal pixels and differ in the flag alone, so a Screen that read it
    // would show up as a difference.
    CBlt64::Screen(&info, &a, &src, 1);
    info.gamma = 1;
    CBlt64::Screen(&info, &b, &src, 1);
    EXPECT_EQ(a.argb, b.argb);
}

// --- Through the line drivers ---

TEST(Blit64Kernels, DriversReachTheKernels)
{
    Info32 info;
    // Blt and BlendTest receive no kernel, just this record, so the type has to be set before the
    // calls.
    info.type = TBltType::NormalDA;
    info.opacity = 128;
    const TBpp64 src[4] = {Argb64(1, 1, 1, 1), Argb64(65535, 0x8000, 0x4000, 0x2000),
                           Argb64(65535, 0x1000, 0x1000, 0x1000), Argb64(2, 2, 2, 2)};
    // The outer pixels on both sides are markers: a wrong offset or count would read or overwrite
    // one of them.
    TBpp32 dst[4] = {Argb(9, 9, 9, 9), Argb(0, 0, 0, 0), Argb(0, 0, 0, 0), Argb(9, 9, 9, 9)};
    // Two pixels from source pixel 1 onto destination pixel 1.
    Blt(&info, src, 1, dst, 1, 2);
    EXPECT_EQ(dst[0].argb, Argb(9, 9, 9, 9).argb);
    EXPECT_EQ(dst[1].argb, Argb(127, 0x80, 0x40, 0x20).argb);
    EXPECT_EQ(dst[2].argb, Argb(127, 0x10, 0x10, 0x10).argb);
    EXPECT_EQ(dst[3].argb, Argb(9, 9, 9, 9).argb);

    // BlendTest returns the blended pixel, and the check after it confirms that the destination
    // passed in stays unchanged.
    const TBpp32 before = Argb(0, 0, 0, 0);
    EXPECT_EQ(BlendTest(&info, &before, &src[1]).argb, Argb(127, 0x80, 0x40, 0x20).argb);
    EXPECT_EQ(before.argb, 0u);

    Info8 i8;
    i8.type = TBltType::Sub;
    const TBpp8 mask{200};
    // At opacity 255 the amount is density x 255 / 65535, which is density / 257. By Luma's
    // weights this pixel has luma 20348 and density 45187, so 175 is taken from 200 and 25
    // remains.
    EXPECT_EQ(BlendTest(&i8, &mask, &src[1]).v, 200 - (65535u - ARGB2Y(src[1])) / 257);
}

} // namespace blit64_kernels_test
