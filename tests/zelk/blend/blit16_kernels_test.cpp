/*
 * Checks the blits that take 16-bit coverage as source and apply it to 64-, 32-, 16-, 8- and 1-bit
 * destinations. Reference formulas for one pixel are written out in plain arithmetic; the Expected
 * functions map a blit type number to a kernel and its reference, and CheckEveryType receives them
 * together with the function that chooses the kernel. The 1-bit destination has its own loop, as
 * its kernels take a start bit as well. Hand-worked cases then pin single values without using the
 * references, and the last test goes through the line drivers.
 */
#include "zelk/blend/blt16.h"

#include "tests/zelk/blend/blit_kernel_check.h"
#include "zelk/blend/blend_table.h"
#include "zelk/blend/blt_dispatch.h"
#include "zelk/blend/pixel_blend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace blit16_kernels_test {

using namespace zelk;
using namespace blit_check;

namespace {

using Info64 = CBltInfo<TBpp64>;
using Info32 = CBltInfo<TBpp32>;
using Info16 = CBltInfo<TBpp16>;
using Info8 = CBltInfo<TBpp8>;
using Info1 = CBltInfo<TBpp1>;
using K64 = BltFunc<TBpp64, TBpp16>;
using K32 = BltFunc<TBpp32, TBpp16>;
using K16 = BltFunc<TBpp16, TBpp16>;
using K8 = BltFunc<TBpp8, TBpp16>;
using K1 = BltFunc<TBpp1, TBpp16>;

// --- 64-bit destination, written out from the definitions ---

void Copy64(TBpp64& d, const TBpp16& s, const Info64& i)
{
    d = i.color;
    // The coverage replaces the alpha just copied from the colour, and the opacity plays no part:
    // coverage 1000 gives alpha 1000 at any opacity.
    d.a = s.v;
}

void Normal64(TBpp64& d, const TBpp16& s, const Info64& i)
{
    if (s.v == 0) return;
    // The widening cast is needed because two 16-bit operands promote to int, and 65535 * 65535
    // does not fit in one.
    PixelSet(&d, &i.color, uint16_t(uint64_t(s.v) * i.opacity / 65535));
}

// The destination alpha decides the path. An empty pixel takes the colour with w as its alpha, so
// the colour's own alpha is dropped: full coverage at opacity 40000 gives alpha 40000 even if the
// colour has 50000. Full coverage at full opacity copies the colour with its alpha. Otherwise an
// opaque pixel uses the plain mix and a partly transparent one the mix that also works on alpha.
void NormalDA64(TBpp64& d, const TBpp16& s, const Info64& i)
{
    const uint64_t v = s.v, o = i.opacity;
    if (v == 0) return;
    const uint16_t w = uint16_t(v == 65535 ? o : o * v / 65535);
    if (d.a == 0) {
        d = i.color;
        d.a = w;
    } else if (v == 65535 && o == 65535) {
        d = i.color;
    } else if (d.a == 65535) {
        PixelSet(&d, &i.color, w);
    } else {
        PixelSetDA(&d, &i.color, w);
    }
}

// The cut v, scaled by the opacity below full.
void SubAlpha64(TBpp64& d, const TBpp16& s, const Info64& i)
{
    if (s.v == 0) return;
    const uint64_t k = i.opacity == 65535 ? s.v : uint64_t(s.v) * i.opacity / 65535;
    // The comparison comes first because the operands are unsigned: alpha 1000 cut by 70 becomes
    // 930, but alpha 50 would wrap around instead of stopping at 0.
    d.a = uint16_t(d.a > k ? d.a - k : 0);
}

// Where v is below full: k = 65535 - v, scaled by the opacity; a k that reaches the
// alpha (or full) empties the pixel, a smaller one is taken away.
void SubAlphaI_64(TBpp64& d, const TBpp16& s, const Info64& i)
{
    if (s.v == 65535) return;
    uint64_t k = 65535u - s.v;
    if (i.opacity != 65535) k = k * i.opacity / 65535;
    // Using >= means that a cut equal to the alpha also clears the colour channels. SubAlpha64
    // differs here: it leaves the colour in place when the alpha reaches 0.
    if (k == 65535 || k >= d.a)
        d.argb = 0;
    else
        d.a = uint16_t(d.a - k);
}

// Takes away a share of the alpha that is there, so the result cannot fall below 0 and needs no
// clamp. At full opacity, coverage 32768 on alpha 40000 removes 32768 * 40000 / 65535 = 20000.
// Full coverage at full opacity clears the colour too, which the other paths never do.
void SubAlpha2_64(TBpp64& d, const TBpp16& s, const Info64& i)
{
    const uint64_t v = s.v, o = i.opacity;
    if (v == 0) return;
    if (o != 65535)
        d.a = uint16_t(d.a - (o * v / 65535) * d.a / 65535);
    else if (v == 65535)
        d.argb = 0;
    else
        d.a = uint16_t(d.a - v * d.a / 65535);
}

// --- 32-bit destination ---

void Copy32(TBpp32& d, const TBpp16& s, const Info32& i)
{
    d = i.color;
    // Just the high byte counts, so coverage 1 to 255 gives alpha 0 although the colour channels
    // are still written.
    d.a = uint8_t(s.v >> 8);
}

// Changes the three colour channels and leaves the destination alpha alone; the colour's alpha is
// not used. Coverage counts by its high byte, so 65280 already gives e = 255 at full opacity, and
// that case copies the channels without Mix8 and without regard to gamma.
void Normal32(TBpp32& d, const TBpp16& s, const Info32& i)
{
    if (s.v == 0) return;
    const TBpp32 c = i.color;
    uint32_t e = s.v >> 8;
    if (i.opacity != 255) e = e * i.opacity / 255;
    if (e == 255) {
        d.r = c.r; d.g = c.g; d.b = c.b;
        return;
    }
    const bool g = i.gamma != 0;
    d.r = Mix8(d.r, c.r, e, g);
    d.g = Mix8(d.g, c.g, e, g);
    d.b = Mix8(d.b, c.b, e, g);
}

void NormalDA32(TBpp32& d, const TBpp16& s, const Info32& i)
{
    const uint32_t v = s.v, o = i.opacity, c = v >> 8, da = d.a;
    const TBpp32 k = i.color;
    if (v == 0) return;
    if (da == 0) {
        d = k;
        // At full opacity the alpha is the high byte of the coverage. Below that, all 16 bits of
        // the coverage enter the product: (128 * 0x8000) >> 16 = 64.
        d.a = uint8_t(o == 255 ? c : (o * v) >> 16);
        return;
    }
    if (o == 255 && v == 65535) {
        d = k;
        d.a = 255;
        return;
    }
    const uint32_t f = c * o, g = f / 255;
    const bool gamma = i.gamma != 0;
    if (da == 255) {
        d.r = Mix8(d.r, k.r, g, gamma);
        d.g = Mix8(d.g, k.g, g, gamma);
        d.b = Mix8(d.b, k.b, g, gamma);
        return;
    }
    // t is the resulting alpha times 255, and it equals h + f, so the channel weights below add up
    // to the divisor and a channel stays within 255. For da = 128, c = 128 and o = 255: f = 32640,
    // g = 128, t = 32640 + 32640 - 16384 = 48896, and the new alpha is 48896 / 255 = 191. The
    // alpha is stored last, after the channels have been mixed.
    const uint32_t t = 255 * da + f - da * g;
    if (t == 0) return;
    const uint32_t h = da * (255 - g);
    auto ch = [&](uint8_t& dc, uint8_t kc) {
        if (dc == kc) return;
        dc = gamma ? Gam8((h * Lin8(dc) + f * Lin8(kc)) / t) : uint8_t((h * dc + f * kc) / t);
    };
    ch(d.r, k.r);
    ch(d.g, k.g);
    ch(d.b, k.b);
    d.a = uint8_t(t / 255);
}

// One reference for four erase kernels. The direct form cuts by the high byte, so coverage below
// 256 does nothing; the inverse form cuts by 255 minus the high byte, which is 0 from 65280 on.
// The subtracting form clears the whole pixel once the cut reaches the alpha. The multiplying form
// removes a share: a = 128 takes 128 * 200 / 255 = 100 from alpha 200, and a = 255 clears the
// pixel.
void SubAlpha32(TBpp32& d, const TBpp16& s, const Info32& i, bool inverse, bool multiply)
{
    uint32_t a;
    if (inverse) {
        if (s.v >= 65280) return;
        a = 255 - (s.v >> 8);
    } else {
        if (s.v < 256) return;
        a = s.v >> 8;
    }
    if (i.opacity != 255) a = a * i.opacity / 255;
    if (a == 255 || (!multiply && a >= d.a))
        d.argb = 0;
    else if (multiply)
        d.a = uint8_t(d.a - a * d.a / 255);
    else
        d.a = uint8_t(d.a - a);
}

// --- Masks ---

void Copy16(TBpp16& d, const TBpp16& s, const Info16&) { d = s; }
void Or16(TBpp16& d, const TBpp16& s, const Info16&) { d.v = uint16_t(d.v | s.v); }
void Normal16(TBpp16& d, const TBpp16& s, const Info16& i)
{
    const uint64_t v = s.v, c = i.color.v;
    if (v == 0) return;
    // The opacity merely decides whether this shortcut is taken and never changes the result,
    // since the mix below also gives exactly c at v = 65535.
    if (v == 65535 && i.opacity == 65535)
        d.v = uint16_t(c);
    else
        d.v = uint16_t((v * c + (65535 - v) * d.v) / 65535);
}
// Subtracts a fixed amount and stops at 0, whereas Sub2_16 removes a share of the current value.
void Sub16(TBpp16& d, const TBpp16& s, const Info16& i)
{
    const uint64_t u = i.opacity != 65535 ? uint64_t(i.opacity) * s.v / 65535 : s.v;
    d.v = uint16_t(d.v > u ? d.v - u : 0);
}
void Sub2_16(TBpp16& d, const TBpp16& s, const Info16& i)
{
    uint64_t a = s.v;
    if (a == 0) return;
    if (i.opacity != 65535) a = a * i.opacity / 65535;
    d.v = uint16_t(a == 65535 ? 0 : d.v - a * d.v / 65535);
}

void Copy8(TBpp8& d, const TBpp16& s, const Info8&) { d.v = uint8_t(s.v >> 8); }
// Turns 16-bit coverage into a byte weight. The shift by 16 rounds down, so full coverage at
// opacity 128 gives (128 * 65535) >> 16 = 127, and Sub8 takes 200 down to 73.
uint32_t Coverage8(uint32_t v, uint32_t o) { return o != 255 ? (o * v) >> 16 : v >> 8; }
void Normal8(TBpp8& d, const TBpp16& s, const Info8& i)
{
    const uint32_t v = s.v, o = i.opacity, c = i.color.v;
    if (v == 0) return;
    if (o == 255 && v == 65535) {
        d.v = uint8_t(c);
        return;
    }
    const uint32_t e = Coverage8(v, o);
    d.v = uint8_t((e * c + (255 - e) * d.v) / 255);
}
void Sub8(TBpp8& d, const TBpp16& s, const Info8& i)
{
    const uint32_t u = Coverage8(s.v, i.opacity);
    d.v = uint8_t(d.v > u ? d.v - u : 0);
}
// Scales the high byte by o / 255 instead of calling Coverage8, so the weights can differ by one:
// full coverage at opacity 128 counts as 128 here and as 127 in Sub8.
void Sub2_8(TBpp8& d, const TBpp16& s, const Info8& i)
{
    if (s.v < 256) return;
    uint32_t a = s.v >> 8;
    if (i.opacity != 255) a = a * i.opacity / 255;
    d.v = uint8_t(a == 255 ? 0 : d.v - a * d.v / 255);
}

// --- What each blit type runs, per destination ---

template <typename D>
using Expect = blit_check::Expect<D, TBpp16>;

// The blend family: the colour with its alpha scaled by the opacity (D16 onto 64-bit,
// /255 onto 32-bit), the coverage (64-bit) or its high byte (32-bit) as opacity.
template <typename D>
PixelModel<D, TBpp16> PlainModel(Formula<D> f)
{
    return [f](D& d, const TBpp16& s, const CBltInfo<D>& i) {
        if (s.v == 0) return;
        const uint64_t full = TBltOpacity<D>::FULL;
        D src = i.color;
        // The opacity goes into the colour's alpha and the coverage is handed over as the
        // formula's opacity, so each of the two is applied once.
        src.a = decltype(src.a)(uint64_t(src.a) * i.opacity / full);
        // On a 32-bit destination, coverage 1 to 255 passes the zero test above and still reaches
        // the formula, as opacity 0.
        f(&d, &src, typename CBltInfo<D>::TOpacity(full == 255 ? s.v >> 8 : s.v));
    };
}

// Chooses by the destination alpha: empty pixels take the scaled colour, opaque ones go through
// the plain formula and the rest through the DA formula. Both parameters have the same type, so
// swapping them at a call would compile and compare against the wrong formulas.
template <typename D>
PixelModel<D, TBpp16> DAModel(Formula<D> fda, Formula<D> f)
{
    return [f, fda](D& d, const TBpp16& s, const CBltInfo<D>& i) {
        if (s.v == 0) return;
        const uint64_t full = TBltOpacity<D>::FULL;
        D src = i.color;
        src.a = decltype(src.a)(uint64_t(src.a) * i.opacity / full);
        const auto op = typename CBltInfo<D>::TOpacity(full == 255 ? s.v >> 8 : s.v);
        if (d.a == 0) {
            d = src;
            // The full 16-bit coverage is used here even for 32-bit pixels, unlike op, which holds
            // the high byte there. Coverage 32768 on a source alpha of 100 gives 50.
            if (s.v != 65535) d.a = decltype(d.a)(uint64_t(s.v) * src.a / 65535);
        } else if (d.a == full) {
            f(&d, &src, op);
        } else {
            fda(&d, &src, op);
        }
    };
}

// The kernels share one name across destinations, and the cast picks the overload. The trailing
// comma lets the mode list expand straight into an array initialiser; the resulting order has to
// match the formula lists, as one index reads both.
#define NAMED_PLAIN64(Name) static_cast<K64>(&CBlt16::Name),
#define NAMED_DA64(Name) static_cast<K64>(&CBlt16::Name##DA),
const K64 kPlain64[] = {BLIT_CHECK_MODES_IN_TYPE_ORDER(NAMED_PLAIN64)};
const K64 kDA64[] = {BLIT_CHECK_MODES_IN_TYPE_ORDER(NAMED_DA64)};

#define NAMED_PLAIN32(Name) static_cast<K32>(&CBlt16::Name),
#define NAMED_DA32(Name) static_cast<K32>(&CBlt16::Name##DA),
const K32 kPlain32[] = {BLIT_CHECK_MODES_IN_TYPE_ORDER(NAMED_PLAIN32)};
const K32 kDA32[] = {BLIT_CHECK_MODES_IN_TYPE_ORDER(NAMED_DA32)};
#undef NAMED_PLAIN64
#undef NAMED_DA64
#undef NAMED_PLAIN32
#undef NAMED_DA32

// The two blend families are tried first, so the switch sees just the types that neither claims.
// Whatever it does not name is expected to run Copy.
Expect<TBpp64> Expected64(int type)
{
    if (int m = PlainMode(type); m >= 0)
        return {kPlain64[m], PlainModel<TBpp64>(PlainFormulas<TBpp64>()[size_t(m)])};
    if (int m = DAMode(type); m >= 0)
        return {kDA64[m], DAModel<TBpp64>(DAFormulas<TBpp64>()[size_t(m)],
                                          PlainFormulas<TBpp64>()[size_t(m)])};
    // There is no case for 53, so 64-bit pixels fall back to Copy for it, while Expected32 maps
    // the same type to SubAlpha2_I.
    switch (type) {
    case 4: return {&CBlt16::Normal, Normal64};
    case 27: return {&CBlt16::NormalDA, NormalDA64};
    case 50: return {&CBlt16::SubAlpha, SubAlpha64};
    case 51: return {&CBlt16::SubAlpha_I, SubAlphaI_64};
    case 52: return {&CBlt16::SubAlpha2, SubAlpha2_64};
    default: return {&CBlt16::Copy, Copy64};
    }
}

Expect<TBpp32> Expected32(int type)
{
    if (int m = PlainMode(type); m >= 0)
        return {kPlain32[m], PlainModel<TBpp32>(PlainFormulas<TBpp32>()[size_t(m)])};
    if (int m = DAMode(type); m >= 0)
        return {kDA32[m], DAModel<TBpp32>(DAFormulas<TBpp32>()[size_t(m)],
                                          PlainFormulas<TBpp32>()[size_t(m)])};
    // The flags are captured by value because the returned lambda outlives the parameters of sub.
    auto sub = [](bool inverse, bool multiply) {
        return [inverse, multiply](TBpp32& d, const TBpp16& s, const Info32& i) {
            SubAlpha32(d, s, i, inverse, multiply);
        };
    };
    switch (type) {
    case 4: return {&CBlt16::Normal, Normal32};
    case 27: return {&CBlt16::NormalDA, NormalDA32};
    case 50: return {&CBlt16::SubAlpha, sub(false, false)};
    case 51: return {&CBlt16::SubAlpha_I, sub(true, false)};
    case 52: return {&CBlt16::SubAlpha2, sub(false, true)};
    case 53: return {&CBlt16::SubAlpha2_I, sub(true, true)};
    default: return {&CBlt16::Copy, Copy32};
    }
}

// A mask has no alpha of its own, so plain and DA Normal share a kernel, and so do Sub and
// SubAlpha. Type 2 is Or for this destination, while Expected8 leaves it to Copy.
Expect<TBpp16> Expected16(int type)
{
    switch (type) {
    case 2: return {&CBlt16::Or, Or16};
    case 4: case 27: return {&CBlt16::Normal, Normal16};
    case 7: case 50: return {&CBlt16::Sub, Sub16};
    case 52: case 58: return {&CBlt16::Sub2, Sub2_16};
    default: return {&CBlt16::Copy, Copy16};
    }
}

Expect<TBpp8> Expected8(int type)
{
    switch (type) {
    case 4: case 27: return {&CBlt16::Normal, Normal8};
    case 7: case 50: return {&CBlt16::Sub, Sub8};
    case 52: case 58: return {&CBlt16::Sub2, Sub2_8};
    default: return {&CBlt16::Copy, Copy8};
    }
}

template <typename D>
std::vector<D> Colours();
template <>
std::vector<TBpp64> Colours()
{
    return {Argb64(65535, 40000, 256, 65535), Argb64(20000, 65280, 1, 32768), Argb64(0, 1234, 0, 65535)};
}
template <>
std::vector<TBpp32> Colours()
{
    return {Argb(255, 200, 1, 128), Argb(100, 255, 0, 127), Argb(0, 17, 255, 2)};
}
template <>
std::vector<TBpp16> Colours()
{
    return {TBpp16{65535}, TBpp16{40000}, TBpp16{0}};
}
template <>
std::vector<TBpp8> Colours()
{
    return {TBpp8{255}, TBpp8{100}, TBpp8{0}};
}

// Pixels run from the least significant bit of each byte: pixel 13 is bit 5 of byte 1.
bool Bit(const std::vector<TBpp1>& line, int x) { return (line[size_t(x >> 3)].v >> (x & 7)) & 1; }

} // namespace

// --- Kernel choice and per-pixel results for every type ---

TEST(Blit16Kernels, Into64EveryTypeRunsItsKernel)
{
    CheckEveryType<TBpp64, TBpp16>(&CBlt16::GetFunc64, Expected64, "16->64", 16,
                                   Colours<TBpp64>());
}

TEST(Blit16Kernels, Into32EveryTypeRunsItsKernel)
{
    CheckEveryType<TBpp32, TBpp16>(&CBlt16::GetFunc32, Expected32, "16->32", 16,
                                   Colours<TBpp32>());
}

TEST(Blit16Kernels, Into16EveryTypeRunsItsKernel)
{
    CheckEveryType<TBpp16, TBpp16>(&CBlt16::GetFunc16, Expected16, "16->16", 16,
                                   Colours<TBpp16>());
}

TEST(Blit16Kernels, Into8EveryTypeRunsItsKernel)
{
    CheckEveryType<TBpp8, TBpp16>(&CBlt16::GetFunc8, Expected8, "16->8", 16,
                                   Colours<TBpp8>());
}

// Bits outside the run keep their value; inside, the thresholded coverage sets or clears.
TEST(Blit16Kernels, Into1EveryTypeRunsItsKernel)
{
    // High means coverage of 32768 or more. SET_HIGH sets and CLEAR_HIGH clears the bits under
    // high coverage; CLEAR_LOW clears the others. A bit that the effect does not select keeps its
    // value.
    enum Effect { SET_HIGH, CLEAR_HIGH, CLEAR_LOW };
    struct Case { int type; K1 kernel; Effect effect; };
    std::vector<Case> cases;
    // The range runs one step past each end of the types, so the default branch also covers values
    // that name no type.
    for (int type = -1; type <= BLT_TYPE_COUNT; ++type) {
        switch (type) {
        case 66: cases.push_back({type, &CBlt16::Dot, SET_HIGH}); break;
        case 7: case 50: cases.push_back({type, &CBlt16::Sub, CLEAR_HIGH}); break;
        case 68: cases.push_back({type, &CBlt16::DotErase, CLEAR_HIGH}); break;
        case 57: cases.push_back({type, &CBlt16::Sub_I, CLEAR_LOW}); break;
        default: cases.push_back({type, &CBlt16::Or, SET_HIGH}); break;
        }
    }
    // The fixed seed makes a failing case come back on the next run.
    std::mt19937 rng(1);
    for (const Case& c : cases) {
        Info1 info;
        info.type = BltType(c.type);
        const K1 k = CBlt16::GetFunc1(&info);
        ASSERT_EQ(k, c.kernel) << c.type;
        // The null pointer carries the source type and thereby picks the overload for 16-bit
        // coverage.
        ASSERT_EQ(GetBltFunc(&info, static_cast<const TBpp16*>(nullptr)), c.kernel);
        for (int start : {0, 5, 13}) {
            const int n = 21;
            std::vector<TBpp16> src(n);
            for (TBpp16& v : src) {
                // About half of the sources come from this list, since uniform random values would
                // rarely land on either side of the threshold.
                static const uint16_t edges[] = {0, 1, 32767, 32768, 65535};
                v.v = rng() % 2 ? edges[rng() % 5] : uint16_t(rng());
            }
            // Six bytes hold 48 pixels, while the furthest run ends before pixel 13 + 21 = 34, so
            // there are untouched bits after each run to compare. Starts 5 and 13 also leave
            // untouched bits ahead of it inside a shared byte.
            std::vector<TBpp1> line(6);
            for (TBpp1& b : line) b.v = uint8_t(rng());
            const std::vector<TBpp1> before = line;
            k(&info, line.data(), start, src.data(), n);
            for (int x = 0; x < 48; ++x) {
                bool want = Bit(before, x);
                if (x >= start && x < start + n) {
                    const bool high = src[size_t(x - start)].v >= 32768;
                    if (c.effect == SET_HIGH && high) want = true;
                    if (c.effect == CLEAR_HIGH && high) want = false;
                    if (c.effect == CLEAR_LOW && !high) want = false;
                }
                ASSERT_EQ(Bit(line, x), want) << "type " << c.type << " start " << start
                                              << " bit " << x;
            }
            // Zero and negative lengths have to be accepted; the line is not compared after these
            // two calls.
            k(&info, line.data(), start, src.data(), 0);
            k(&info, line.data(), start, src.data(), -1);
        }
    }
}

TEST(Blit16Kernels, FallBacksAndDefaults)
{
    Info64 i64;
    for (int type : {1, 2, 3, 53, 54, 56, 69, -1}) {
        i64.type = BltType(type);
        EXPECT_EQ(CBlt16::GetFunc64(&i64), static_cast<K64>(&CBlt16::Copy)) << type;
    }
    i64.type = TBltType::SubAlpha_I;
    EXPECT_EQ(CBlt16::GetFunc64(&i64), static_cast<K64>(&CBlt16::SubAlpha_I));
    Info32 i32;
    for (int type : {1, 2, 54, 69, -1}) {
        i32.type = BltType(type);
        EXPECT_EQ(CBlt16::GetFunc32(&i32), static_cast<K32>(&CBlt16::Copy)) << type;
    }
    i32.type = TBltType::BurnLinearDA;
    EXPECT_EQ(CBlt16::GetFunc32(&i32), static_cast<K32>(&CBlt16::BurnLinearDA));
    i32.type = TBltType::Inv;
    EXPECT_EQ(CBlt16::GetFunc32(&i32), static_cast<K32>(&CBlt16::Inv));
    Info16 i16;
    for (int type : {0, 1, 5, 57, 69, -1}) {
        i16.type = BltType(type);
        EXPECT_EQ(CBlt16::GetFunc16(&i16), static_cast<K16>(&CBlt16::Copy)) << type;
    }
    i16.type = TBltType::NormalDA;
    EXPECT_EQ(CBlt16::GetFunc16(&i16), static_cast<K16>(&CBlt16::Normal));
    Info8 i8;
    for (int type : {0, 2, 5, 57, 69, -1}) {
        i8.type = BltType(type);
        EXPECT_EQ(CBlt16::GetFunc8(&i8), static_cast<K8>(&CBlt16::Copy)) << type;
    }
    i8.type = TBltType::SubAlpha;
    EXPECT_EQ(CBlt16::GetFunc8(&i8), static_cast<K8>(&CBlt16::Sub));
    Info1 i1;
    for (int type : {0, 69, -1}) {
        i1.type = BltType(type);
        EXPECT_EQ(CBlt16::GetFunc1(&i1), static_cast<K1>(&CBlt16::Or)) << type;
    }
}

// --- Hand-worked cases ---

TEST(Blit16Kernels, Into64HandWorked)
{
    Info64 info;
    info.color = Argb64(50000, 1, 2, 3);
    info.opacity = 40000;
    const TBpp16 full{65535}, half{32768}, small{1000}, seventy{70};
    TBpp64 d;
    d.argb = 0;
    CBlt16::NormalDA(&info, &d, &full, 1);
    EXPECT_EQ(d.argb, Argb64(40000, 1, 2, 3).argb);
    info.opacity = 65535;
    d.argb = 0;
    // On an empty pixel the alpha becomes opacity times coverage: 65535 * 32768 / 65535 = 32768.
    CBlt16::NormalDA(&info, &d, &half, 1);
    EXPECT_EQ(d.a, 32768);

    d = Argb64(9, 9, 9, 9);
    CBlt16::Copy(&info, &d, &small, 1);
    EXPECT_EQ(d.argb, Argb64(1000, 1, 2, 3).argb);

    TBpp64 line[2] = {Argb64(50, 7, 7, 7), Argb64(1000, 7, 7, 7)};
    const TBpp16 vs[2] = {seventy, seventy};
    CBlt16::SubAlpha(&info, line, vs, 2);
    EXPECT_EQ(line[0].argb, Argb64(0, 7, 7, 7).argb);
    EXPECT_EQ(line[1].argb, Argb64(930, 7, 7, 7).argb);

    // The inverse erase cuts by 65535 - v at the opacity: full coverage leaves the
    // pixel, none at full opacity empties it, 65535 - 50000 at half takes 7767.
    const TBpp16 inv[3] = {{65535}, {0}, {50000}};
    TBpp64 cut[3] = {Argb64(40000, 7, 7, 7), Argb64(40000, 7, 7, 7), Argb64(40000, 7, 7, 7)};
    // Covers the first two pixels at full opacity; the third needs its own call because the
    // opacity changes in between. There 65535 - 50000 = 15535, and 15535 * 32768 / 65535 = 7767.
    CBlt16::SubAlpha_I(&info, cut, inv, 2);
    info.opacity = 32768;
    CBlt16::SubAlpha_I(&info, cut + 2, inv + 2, 1);
    EXPECT_EQ(cut[0].argb, Argb64(40000, 7, 7, 7).argb);
    EXPECT_EQ(cut[1].argb, 0u);
    EXPECT_EQ(cut[2].argb, Argb64(40000 - 7767, 7, 7, 7).argb);
}

TEST(Blit16Kernels, Into32HandWorked)
{
    Info32 info;
    info.color = Argb(100, 10, 20, 30);
    info.opacity = 255;
    // 255 is the largest coverage with a high byte of 0, so Normal must leave the pixel alone.
    // 65280 is the smallest with a high byte of 255, so the inverse erase must do the same.
    const TBpp16 v255{255}, full{65535}, half{0x8000}, zero{0}, high{65280};

    TBpp32 d = Argb(77, 1, 2, 3);
    CBlt16::Normal(&info, &d, &v255, 1);
    EXPECT_EQ(d.argb, Argb(77, 1, 2, 3).argb);
    CBlt16::Normal(&info, &d, &full, 1);
    EXPECT_EQ(d.argb, Argb(77, 10, 20, 30).argb);

    d = Argb(40, 1, 2, 3);
    CBlt16::NormalDA(&info, &d, &full, 1);
    EXPECT_EQ(d.argb, Argb(255, 10, 20, 30).argb);
    info.opacity = 128;
    d.argb = 0;
    CBlt16::NormalDA(&info, &d, &half, 1);
    EXPECT_EQ(d.argb, Argb(64, 10, 20, 30).argb);

    info.opacity = 255;
    d = Argb(200, 1, 2, 3);
    CBlt16::SubAlpha_I(&info, &d, &high, 1);
    EXPECT_EQ(d.argb, Argb(200, 1, 2, 3).argb);
    CBlt16::SubAlpha_I(&info, &d, &zero, 1);
    EXPECT_EQ(d.argb, 0u);

    // Full coverage of an opaque colour gives the linear dodge min(d + s, 255) and
    // burn max(d + s - 255, 0) outright, through the dispatch.
    info.color = Argb(255, 100, 100, 100);
    const TBpp32 under = Argb(255, 100, 200, 50);
    info.type = TBltType::DodgeLinear;
    // Channel by channel over 100, 200 and 50: the dodge gives 200, 300 held to 255, and 150. The
    // burn below gives -55 held to 0, then 45, then -105 held to 0.
    EXPECT_EQ(BlendTest(&info, &under, &full).argb, Argb(255, 200, 255, 150).argb);
    info.type = TBltType::BurnLinearDA;
    EXPECT_EQ(BlendTest(&info, &under, &full).argb, Argb(255, 0, 45, 0).argb);
}

TEST(Blit16Kernels, MasksHandWorked)
{
    // The 16-bit Normal weighs by the coverage alone.
    for (uint16_t o : {uint16_t(1), uint16_t(30000), uint16_t(65535)}) {
        Info16 info;
        info.color.v = 65535;
        info.opacity = o;
        // With the mask at 0 and the colour at 65535 the mix returns the coverage itself, so an
        // opacity that entered the weight would show at once.
        TBpp16 d{0};
        const TBpp16 v{32768};
        CBlt16::Normal(&info, &d, &v, 1);
        EXPECT_EQ(d.v, 32768) << o;
    }
    // The multiplicative erase onto 16-bit masks works like the one onto 8-bit masks.
    Info16 i16;
    TBpp16 d16[3] = {{40000}, {40000}, {40000}};
    const TBpp16 s16[3] = {{32768}, {65535}, {0}};
    // The opacity is left at its default, which has to be full for the second entry to reach 0.
    CBlt16::Sub2(&i16, d16, s16, 3);
    EXPECT_EQ(d16[0].v, 40000 - 20000);
    EXPECT_EQ(d16[1].v, 0);
    EXPECT_EQ(d16[2].v, 40000);
    i16.opacity = 32768;
    d16[1].v = 40000;
    // Full coverage at opacity 32768 makes the same cut as coverage 32768 at full opacity: a =
    // 32768 in both cases, and 20000 is removed.
    CBlt16::Sub2(&i16, &d16[1], &s16[1], 1);
    EXPECT_EQ(d16[1].v, 40000 - 20000);
    // The 8-bit erase scales by the opacity once.
    Info8 i8;
    i8.opacity = 128;
    TBpp8 d8{200};
    const TBpp16 full{65535};
    CBlt16::Sub(&i8, &d8, &full, 1);
    EXPECT_EQ(d8.v, 200 - 127);
    i8.opacity = 255;
    d8.v = 200;
    CBlt16::Sub(&i8, &d8, &full, 1);
    EXPECT_EQ(d8.v, 0);
}

TEST(Blit16Kernels, DotThresholdsAtHalf)
{
    Info1 info;
    std::vector<TBpp1> line(2, TBpp1{0});
    const TBpp16 src[2] = {{32768}, {32767}};
    // The run covers pixels 13 and 14, bits 5 and 6 of the second byte. 32768 sets the first, and
    // 32767 falls just short and leaves the second clear.
    CBlt16::Dot(&info, line.data(), 13, src, 2);
    EXPECT_EQ(line[1].v, 1u << 5);
    EXPECT_EQ(line[0].v, 0);
}

// --- Through the line drivers ---

TEST(Blit16Kernels, DriversReachTheKernels)
{
    Info64 info;
    info.type = TBltType::Copy;
    info.color = Argb64(65535, 1, 2, 3);
    const TBpp16 src[3] = {{11}, {22}, {33}};
    TBpp64 dst[3] = {Argb64(9, 9, 9, 9), Argb64(9, 9, 9, 9), Argb64(9, 9, 9, 9)};
    // The driver takes the source and its index before the destination and its index, the reverse
    // of the kernels. This call reads src[1], which is 22, and writes dst[2] alone.
    Blt(&info, src, 1, dst, 2, 1);
    EXPECT_EQ(dst[1].argb, Argb64(9, 9, 9, 9).argb);
    EXPECT_EQ(dst[2].argb, Argb64(22, 1, 2, 3).argb);

    // A 1-bit destination: the kernel runs on bit 0, the other seven bits come back.
    Info1 i1;
    i1.type = TBltType::Sub_I;
    const TBpp1 bits{0xFF};
    const TBpp16 low{100};
    // Sub_I clears where the coverage is below 32768, so 100 clears bit 0 and 0xFF becomes 0xFE.
    // The result is returned, and the input byte must not change.
    EXPECT_EQ(BlendTest(&i1, &bits, &low).v, 0xFE);
    EXPECT_EQ(bits.v, 0xFF);

    Info16 i16;
    i16.type = TBltType::SubAlpha;
    const TBpp16 d16{50000};
    EXPECT_EQ(BlendTest(&i16, &d16, &src[2]).v, 50000 - 33);
}

} // namespace blit16_kernels_test
