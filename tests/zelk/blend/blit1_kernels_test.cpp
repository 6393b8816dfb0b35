/*
 * Checks the blits whose source is a line of bits, for 64-, 32-, 8- and 1-bit destinations. The
 * Ref functions give what one pixel becomes under a set or a clear bit, relying on the PixelSet
 * formulas for the blend modes, and the type sweeps compare whole lines with them. Hand-worked
 * tests pin single results, CheckUnaligned and the 1-bit walk vary start positions and lengths,
 * and the last group checks which kernel a type selects and how the line driver hands on its
 * indices. Kernels take the destination line and index first, then the source line and bit index,
 * then the count.
 */
#include "zelk/blend/blt1.h"
#include "zelk/blend/blt_dispatch.h"

#include "zelk/blend/colour_space.h"
#include "zelk/blend/pixel_blend.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace blit1_kernels_test {

using namespace zelk;

namespace {

using test::Argb;
using test::Argb64;

using K64 = BltFunc<TBpp64, TBpp1>;
using K32 = BltFunc<TBpp32, TBpp1>;
using K8 = BltFunc<TBpp8, TBpp1>;
using K1 = BltFunc<TBpp1, TBpp1>;
using F32 = void (*)(TBpp32*, const TBpp32*, uint8_t);
using F64 = void (*)(TBpp64*, const TBpp64*, uint16_t);

// The blend modes Add .. Inv in blit-type order with their per-pixel formulas and
// the kernels that must carry them.
struct NMode {
    TBltType plain, da;
    F32 f32, f32da;
    F64 f64, f64da;
    K32 k32, k32da;
    K64 k64, k64da;
};

// The same names appear twice in the initialiser, and the type of the member at that position
// picks the 32-bit or the 64-bit overload. The order therefore has to follow the members of NMode.
#define MODE(Name)                                                                         \
    NMode { TBltType::Name, TBltType::Name##DA, PixelSet##Name, PixelSet##Name##DA,        \
            PixelSet##Name, PixelSet##Name##DA, &CBlt1::Name, &CBlt1::Name##DA,            \
            &CBlt1::Name, &CBlt1::Name##DA }

const std::vector<NMode>& Modes()
{
    // The list is built on the first call and lives until the program ends, so the pointers that
    // FindMode hands out stay valid.
    static const std::vector<NMode> modes = {
        MODE(Add), MODE(Add2), MODE(Sub), MODE(Mul), MODE(Div), MODE(Overlay), MODE(Screen),
        MODE(Light), MODE(Dark), MODE(Diff), MODE(Exclusion), MODE(Dodge), MODE(Burn),
        MODE(DodgeLinear), MODE(BurnLinear), MODE(SoftLight), MODE(HardLight), MODE(HslHue),
        MODE(HslSaturation), MODE(HslColor), MODE(HslLuminosity), MODE(Inv),
    };
    return modes;
}

#undef MODE

// Matches either the plain or the DA type of a mode and returns null for a type in neither column.
// Ref64 tests for null; Ref32 sorts out such types before it asks.
const NMode* FindMode(int t)
{
    for (const NMode& m : Modes())
        if (BltIndex(m.plain) == t || BltIndex(m.da) == t) return &m;
    return nullptr;
}

// --- Reference: what one pixel becomes under a set or clear bit ---

// Colour mixed by e = ((o + 1) * alpha) >> 8, or copied when both are full.
TBpp32 MixE(TBpp32 p, TBpp32 c, uint32_t o)
{
    // The full case needs its own copy because e reaches only 255 out of 256: ((255 + 1) * 255) >>
    // 8 = 255, and mixing 255 onto 0 would give (255 * 255) >> 8 = 254. The destination alpha
    // stays as it is on both paths.
    if (o == 255 && c.a == 255) {
        p.r = c.r; p.g = c.g; p.b = c.b;
        return p;
    }
    const uint32_t e = ((o + 1) * c.a) >> 8;
    p.r = uint8_t((p.r * (256 - e) + c.r * e) >> 8);
    p.g = uint8_t((p.g * (256 - e) + c.g * e) >> 8);
    p.b = uint8_t((p.b * (256 - e) + c.b * e) >> 8);
    return p;
}

TBpp32 Ref32(int t, bool bit, TBpp32 p, TBpp32 c, uint8_t o)
{
    const TBltType type = BltType(t);
    // This must come before the early return for clear bits, because a clear bit is where the
    // inverse erase acts.
    if (type == TBltType::SubAlpha_I) {
        if (!bit) p.a = uint8_t(o == 255 ? 0 : (p.a > o ? p.a - o : 0));
        return p;
    }
    // Also tested before the early return: under Copy a clear bit writes a zero pixel instead of
    // leaving the destination. Types 0 and 1 and whatever lies outside 2 to 51 take this path.
    if (t < 2 || t > 51) return bit ? c : MakeBpp32(0); // Copy, also for And
    if (!bit) return p;
    switch (type) {
    case TBltType::Or: return c;
    case TBltType::Xor: {
        // The complement covers the alpha byte too, so an opaque pixel becomes transparent at full
        // opacity. At lower opacity the complement is mixed in by PixelSet instead.
        const TBpp32 inv = MakeBpp32(~p.argb);
        if (o == 255) return inv;
        PixelSet(&p, &inv, o);
        return p;
    }
    case TBltType::Normal: return p.a == 0 ? p : MixE(p, c, o);
    case TBltType::Inv: {
        const int ch[3] = {c.b, c.g, c.r};
        uint8_t* pc[3] = {&p.b, &p.g, &p.r};
        for (int i = 0; i < 3; ++i) {
            // k says how strongly the channel is inverted: 255 for a black colour at full opacity,
            // 0 for white. The result moves from x towards 255 - x, so x = 200 with k = 255 gives
            // 200 + (255 - 400) = 55. The values are signed because 255 - 2 * x goes negative
            // above 127.
            const int k = (255 - ch[i]) * o / 255;
            const int x = *pc[i];
            *pc[i] = uint8_t(x + (255 - 2 * x) * k / 255);
        }
        return p;
    }
    // The order of the tests matters. A transparent pixel takes the colour at any opacity; full
    // opacity with a full colour alpha replaces the pixel, alpha included; another opaque pixel is
    // mixed and keeps its alpha; and the remaining ones go through the DA formula.
    case TBltType::NormalDA:
        if (p.a == 0) {
            // The factor o + 1 pairs with the shift by 8: alpha 128 at opacity 127 gives (128 *
            // 128) >> 8 = 64. Full opacity skips this and keeps the colour's alpha.
            if (o != 255) c.a = uint8_t((c.a * (o + 1)) >> 8);
            return c;
        }
        if (o == 255 && c.a == 255) return c;
        if (p.a == 255) return MixE(p, c, o);
        PixelSetDA(&p, &c, o);
        return p;
    // Just the alpha is cut; the colour channels survive even when it reaches 0.
    case TBltType::SubAlpha: p.a = uint8_t(o == 255 ? 0 : (p.a > o ? p.a - o : 0)); return p;
    default: break;
    }
    // What gets this far is a blend mode, 5 to 25 or 28 to 49, so the search finds an entry and
    // the pointer can be used without a test.
    const NMode* m = FindMode(t);
    if (t == BltIndex(m->plain)) {
        m->f32(&p, &c, o);
    } else if (p.a == 255) {
        m->f32(&p, &c, o);
    } else if (p.a != 0) {
        m->f32da(&p, &c, o);
    } else {
        // A transparent pixel takes the colour, and the opacity replaces the colour's alpha
        // instead of scaling it: a colour with alpha 200 at opacity 180 leaves alpha 180.
        p = c;
        p.a = o;
    }
    return p;
}

TBpp64 Ref64(int t, bool bit, TBpp64 p, TBpp64 c, uint16_t o)
{
    // The alpha erases: by the 16-bit opacity, under set bits or (inverse) clear ones.
    if (t == BltIndex(TBltType::SubAlpha) || t == BltIndex(TBltType::SubAlpha_I)) {
        if (bit == (t == BltIndex(TBltType::SubAlpha))) p.a = uint16_t(p.a > o ? p.a - o : 0);
        return p;
    }
    // Apart from the inverse erase, a clear bit leaves 64-bit pixels alone for every type. Type 0
    // is no exception, unlike in Ref32, where it writes a zero pixel.
    if (!bit) return p;
    if (t == BltIndex(TBltType::Normal)) {
        PixelSet(&p, &c, o);
        return p;
    }
    // The range includes 27, which is no entry of Modes, so FindMode returns null for it and it
    // joins the types that PixelSetDA handles.
    const NMode* m = (t >= 5 && t <= 49) ? FindMode(t) : nullptr;
    if (!m) { // NormalDA, and every type outside the table
        PixelSetDA(&p, &c, o);
        return p;
    }
    if (t == BltIndex(m->plain)) {
        m->f64(&p, &c, o);
    } else if (p.a == 65535) {
        m->f64(&p, &c, o);
    } else if (p.a != 0) {
        m->f64da(&p, &c, o);
    } else {
        p = c;
        p.a = o;
    }
    return p;
}

// The result depends on the bit and the type alone: a set bit gives 255, and a clear one gives 0
// except under Or, which keeps the old value.
uint8_t Ref8(int t, bool bit, uint8_t p) { return bit ? 255 : (t == BltIndex(TBltType::Or) ? p : 0); }

// The truth table for a 1-bit destination, with s as the source bit and d as the destination bit.
// Types that are not listed copy s.
bool Ref1(int t, bool s, bool d)
{
    switch (BltType(t)) {
    case TBltType::And: return d && s;
    case TBltType::Or:
    case TBltType::Above: return d || s;
    case TBltType::Xor: return d != s;
    case TBltType::Sub: return d && !s;
    default: return s;
    }
}

// Pixel 0 is the least significant bit of byte 0, so pixel 11 is bit 3 of byte 1. PutBit uses the
// same order, and both expect x to be 0 or more.
bool BitAt(const uint8_t* v, int x) { return (v[x >> 3] >> (x & 7)) & 1; }
void PutBit(uint8_t* v, int x, bool b)
{
    if (b) v[x >> 3] = uint8_t(v[x >> 3] | (1u << (x & 7)));
    else v[x >> 3] = uint8_t(v[x >> 3] & ~(1u << (x & 7)));
}

// Lines are kept as plain bytes, so that they can be filled, compared and printed as vectors, and
// are viewed as TBpp1 just for the kernel calls.
const TBpp1* Bits(const std::vector<uint8_t>& v) { return reinterpret_cast<const TBpp1*>(v.data()); }
TBpp1* Bits(std::vector<uint8_t>& v) { return reinterpret_cast<TBpp1*>(v.data()); }

// Destinations: transparent (with and without colour), barely visible, half,
// nearly opaque and opaque.
const std::vector<TBpp32>& Dst32()
{
    static const std::vector<TBpp32> d = {
        Argb(0, 0, 0, 0), Argb(0, 90, 20, 200), Argb(1, 255, 0, 9), Argb(0x80, 10, 200, 30),
        Argb(254, 0, 0, 0), Argb(255, 12, 34, 56), Argb(255, 255, 255, 255), Argb(255, 200, 100, 0)};
    return d;
}
const std::vector<TBpp64>& Dst64()
{
    static const std::vector<TBpp64> d = {
        Argb64(0, 0, 0, 0), Argb64(0, 9000, 200, 60000), Argb64(1, 65535, 0, 9),
        Argb64(0x8000, 1000, 50000, 30000), Argb64(65534, 0, 0, 0),
        Argb64(65535, 1234, 34567, 65535), Argb64(65535, 51400, 25700, 0)};
    return d;
}

// Every destination twice: under a set bit, then under a clear one.
template <typename D>
std::vector<D> Doubled(const std::vector<D>& d)
{
    std::vector<D> line;
    for (const D& p : d) {
        line.push_back(p);
        line.push_back(p);
    }
    return line;
}
// 0x55 has its even bits set, so the first pixel of each pair made by Doubled lies under a set bit
// and the second under a clear one. The sweeps depend on this when they pass i % 2 == 0 as the
// bit.
std::vector<uint8_t> AlternateBits(size_t pixels) { return std::vector<uint8_t>((pixels + 7) / 8, 0x55); }

} // namespace

// --- Every type into every destination, against the formulas ---

TEST(Blit1Types, Into32)
{
    const std::vector<TBpp32> line0 = Doubled(Dst32());
    const std::vector<uint8_t> src = AlternateBits(line0.size());
    const TBpp32 colours[] = {Argb(255, 0, 0, 0), Argb(255, 255, 255, 255), Argb(128, 255, 0, 0),
                              Argb(255, 30, 190, 220), Argb(0, 128, 128, 128)};
    // Starts below the first type and ends past the last, so values that name no type are checked
    // against the fallback as well.
    for (int t = -1; t <= BLT_TYPE_COUNT; ++t) {
        for (const TBpp32 c : colours) {
            for (uint32_t o : {0u, 1u, 127u, 128u, 255u}) {
                CBltInfo<TBpp32> info;
                info.type = BltType(t);
                info.color = c;
                info.opacity = uint8_t(o);
                // The kernels write in place, so each combination starts from a new copy, and
                // line0 stays intact as input for the reference.
                std::vector<TBpp32> line = line0;
                CBlt1::GetFunc32(&info)(&info, line.data(), 0, Bits(src), 0, int(line.size()));
                for (size_t i = 0; i < line.size(); ++i)
                    ASSERT_EQ(line[i].argb, Ref32(t, i % 2 == 0, line0[i], c, uint8_t(o)).argb)
                        << "type " << t << " colour " << std::hex << c.argb << std::dec
                        << " opacity " << o << " pixel " << i;
            }
        }
    }
}

TEST(Blit1Types, Into64)
{
    const std::vector<TBpp64> line0 = Doubled(Dst64());
    const std::vector<uint8_t> src = AlternateBits(line0.size());
    const TBpp64 colours[] = {Argb64(65535, 0, 0, 0), Argb64(65535, 65535, 65535, 65535),
                              Argb64(32768, 65535, 0, 0), Argb64(65535, 7710, 48830, 56540),
                              Argb64(0, 32768, 32768, 32768)};
    for (int t = -1; t <= BLT_TYPE_COUNT; ++t) {
        for (const TBpp64 c : colours) {
            for (uint32_t o : {0u, 1u, 32768u, 65535u}) {
                CBltInfo<TBpp64> info;
                info.type = BltType(t);
                info.color = c;
                info.opacity = uint16_t(o);
                std::vector<TBpp64> line = line0;
                CBlt1::GetFunc64(&info)(&info, line.data(), 0, Bits(src), 0, int(line.size()));
                for (size_t i = 0; i < line.size(); ++i)
                    ASSERT_EQ(line[i].argb, Ref64(t, i % 2 == 0, line0[i], c, uint16_t(o)).argb)
                        << "type " << t << " colour " << std::hex << c.argb << std::dec
                        << " opacity " << o << " pixel " << i;
            }
        }
    }
}

TEST(Blit1Types, Into8And1)
{
    for (int t = -1; t <= BLT_TYPE_COUNT; ++t) {
        CBltInfo<TBpp8> info8;
        info8.type = BltType(t);
        info8.color = TBpp8{9};   // plays no part
        info8.opacity = 3;        // nor does this
        // Each value stands twice, for a set and then a clear bit. The 77 tells keeping the old
        // value from writing 0 or 255.
        const std::vector<TBpp8> line0 = {{0}, {0}, {77}, {77}, {255}, {255}};
        const std::vector<uint8_t> src = AlternateBits(line0.size());
        std::vector<TBpp8> line = line0;
        CBlt1::GetFunc8(&info8)(&info8, line.data(), 0, Bits(src), 0, int(line.size()));
        for (size_t i = 0; i < line.size(); ++i)
            EXPECT_EQ(line[i].v, Ref8(t, i % 2 == 0, line0[i].v)) << "type " << t << " pixel " << i;

        CBltInfo<TBpp1> info1;
        info1.type = BltType(t);
        // Four pairs of (source, destination) bits: 00, 01, 10, 11.
        const std::vector<uint8_t> s1 = {0x0C}, d0 = {0x0A};
        std::vector<uint8_t> d1 = d0;
        CBlt1::GetFunc1(&info1)(&info1, Bits(d1), 0, Bits(s1), 0, 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(BitAt(d1.data(), i), Ref1(t, BitAt(s1.data(), i), BitAt(d0.data(), i)))
                << "type " << t << " bit " << i;
        // The run covers four bits, and the upper half of the destination byte starts as zero, so
        // a kernel that writes a whole byte shows up here for the types that would set one of
        // those bits.
        EXPECT_EQ(d1[0] & 0xF0, 0) << "bits past the run stay";
    }
}

// --- The behaviours worth naming, worked by hand ---

TEST(Blit1Kernels, HandWorked32)
{
    const std::vector<uint8_t> set = {0xFF};
    // Runs a kernel on one pixel under a set bit and returns the result. The pixel is passed by
    // value, so the caller's copy does not change, and the K32 parameter selects the 32-bit
    // overload of the kernel named in the call.
    auto run = [&](K32 k, TBpp32 p, TBpp32 c, uint8_t o) {
        CBltInfo<TBpp32> info;
        info.color = c;
        info.opacity = o;
        k(&info, &p, 0, Bits(set), 0, 1);
        return p.argb;
    };
    // Normal leaves transparent pixels alone; NormalDA paints them.
    EXPECT_EQ(run(&CBlt1::Normal, Argb(0, 1, 2, 3), Argb(255, 9, 9, 9), 255), Argb(0, 1, 2, 3).argb);
    EXPECT_EQ(run(&CBlt1::NormalDA, Argb(0, 1, 2, 3), Argb(255, 9, 9, 9), 255), Argb(255, 9, 9, 9).argb);
    // NormalDA onto transparent: red of alpha 128 unchanged at full, alpha 64 at 127.
    EXPECT_EQ(run(&CBlt1::NormalDA, Argb(0, 0, 0, 0), Argb(128, 255, 0, 0), 255), Argb(128, 255, 0, 0).argb);
    EXPECT_EQ(run(&CBlt1::NormalDA, Argb(0, 0, 0, 0), Argb(128, 255, 0, 0), 127), Argb(64, 255, 0, 0).argb);
    // Normal at half: e = (129 * 255) >> 8 = 128, (100 * 128 + 200 * 128) >> 8 = 150.
    EXPECT_EQ(run(&CBlt1::Normal, Argb(77, 100, 100, 100), Argb(255, 200, 200, 200), 128),
              Argb(77, 150, 150, 150).argb);
    // Xor at full: transparent, colour inverted.
    EXPECT_EQ(run(&CBlt1::Xor, Argb(255, 0x12, 0x34, 0x56), Argb(255, 0, 0, 0), 255),
              Argb(0, 0xED, 0xCB, 0xA9).argb);
    // Inv: black at full turns 0 into 255 and 200 into 55; white changes nothing.
    EXPECT_EQ(run(&CBlt1::Inv, Argb(255, 0, 200, 0), Argb(255, 0, 0, 0), 255), Argb(255, 255, 55, 255).argb);
    EXPECT_EQ(run(&CBlt1::Inv, Argb(99, 0, 200, 7), Argb(255, 255, 255, 255), 255), Argb(99, 0, 200, 7).argb);
    // SubAlpha at 100: 60 -> 0, 200 -> 100.
    EXPECT_EQ(run(&CBlt1::SubAlpha, Argb(60, 1, 2, 3), Argb(255, 0, 0, 0), 100), Argb(0, 1, 2, 3).argb);
    EXPECT_EQ(run(&CBlt1::SubAlpha, Argb(200, 1, 2, 3), Argb(255, 0, 0, 0), 100), Argb(100, 1, 2, 3).argb);
    // AddDA: opaque like Add, alpha 0x80 through the DA formula, transparent -> colour at alpha o.
    TBpp32 p = Argb(255, 100, 50, 0), c = Argb(200, 100, 100, 100);
    // Keeps the pixel as it was before the formula changes p, so that formula and kernel start
    // from the same value.
    const TBpp32 opaque = p;
    PixelSetAdd(&p, &c, 180);
    EXPECT_EQ(run(&CBlt1::AddDA, opaque, c, 180), p.argb);
    p = Argb(0x80, 100, 50, 0);
    const TBpp32 half = p;
    PixelSetAddDA(&p, &c, 180);
    EXPECT_EQ(run(&CBlt1::AddDA, half, c, 180), p.argb);
    EXPECT_EQ(run(&CBlt1::AddDA, Argb(0, 5, 5, 5), c, 180), Argb(180, 100, 100, 100).argb);
}

TEST(Blit1Kernels, HandWorked64)
{
    const std::vector<uint8_t> set = {0x01};
    CBltInfo<TBpp64> info;
    info.color = Argb64(1000, 40000, 20000, 10000);
    info.opacity = 32768;
    TBpp64 p = Argb64(0, 1, 2, 3);
    CBlt1::AddDA(&info, &p, 0, Bits(set), 0, 1);
    EXPECT_EQ(p.argb, Argb64(32768, 40000, 20000, 10000).argb) << "whatever the colour's alpha";
    // SubAlpha at 32768: 50000 -> 17232 where set, 20000 -> 0; SubAlpha_I where clear.
    TBpp64 cut[2] = {Argb64(50000, 1, 2, 3), Argb64(20000, 1, 2, 3)};
    CBlt1::SubAlpha(&info, cut, 0, Bits(set), 0, 1);
    // The source byte is 0x01: bit 0 is set, for SubAlpha on the first pixel, and bit 1 is clear,
    // for SubAlpha_I on the second. Each call blits one pixel, so neither touches the other's
    // result.
    CBlt1::SubAlpha_I(&info, cut, 1, Bits(set), 1, 1);
    EXPECT_EQ(cut[0].argb, Argb64(17232, 1, 2, 3).argb);
    EXPECT_EQ(cut[1].argb, Argb64(0, 1, 2, 3).argb);
    // At full opacity every alpha goes.
    info.opacity = 65535;
    TBpp64 full = Argb64(65535, 1, 2, 3);
    CBlt1::SubAlpha(&info, &full, 0, Bits(set), 0, 1);
    EXPECT_EQ(full.argb, Argb64(0, 1, 2, 3).argb);
}

TEST(Blit1Kernels, ClearSourceChangesNothingButCopyAndSubAlphaI)
{
    const std::vector<uint8_t> clear(4, 0);
    for (int t = -1; t <= BLT_TYPE_COUNT; ++t) {
        CBltInfo<TBpp32> i32;
        i32.type = BltType(t);
        i32.opacity = 77;
        std::vector<TBpp32> l32 = Dst32();
        const K32 k32 = CBlt1::GetFunc32(&i32);
        k32(&i32, l32.data(), 0, Bits(clear), 0, int(l32.size()));
        for (size_t i = 0; i < l32.size(); ++i) {
            TBpp32 want = Dst32()[i];
            // The expected change goes by the kernel that was chosen and not by the type number,
            // since several types fall back to Copy.
            if (k32 == K32(&CBlt1::Copy)) want = MakeBpp32(0);
            if (k32 == K32(&CBlt1::SubAlpha_I)) want.a = uint8_t(want.a > 77 ? want.a - 77 : 0);
            EXPECT_EQ(l32[i].argb, want.argb) << "type " << t << " pixel " << i;
        }
        CBltInfo<TBpp64> i64;
        i64.type = BltType(t);
        i64.opacity = 20000;
        std::vector<TBpp64> l64 = Dst64();
        const K64 k64 = CBlt1::GetFunc64(&i64);
        k64(&i64, l64.data(), 0, Bits(clear), 0, int(l64.size()));
        for (size_t i = 0; i < l64.size(); ++i) {
            // The 64-bit side has a single exception, because its fallback is NormalDA, which
            // leaves pixels under clear bits alone.
            TBpp64 want = Dst64()[i];
            if (k64 == K64(&CBlt1::SubAlpha_I))
                want.a = uint16_t(want.a > 20000 ? want.a - 20000 : 0);
            EXPECT_EQ(l64[i].argb, want.argb) << "type " << t << " pixel " << i;
        }
    }
}

TEST(Blit1Kernels, EmptyRunsAndRunsLeftOfTheLine)
{
    const std::vector<uint8_t> set(2, 0xFF);
    CBltInfo<TBpp32> info;
    info.color = Argb(255, 1, 1, 1);
    std::vector<TBpp32> line(4, Argb(255, 9, 9, 9));
    CBlt1::Copy(&info, line.data(), 1, Bits(set), 0, 0);
    CBlt1::Copy(&info, line.data(), 1, Bits(set), 0, -5);
    // The line pointer is moved two pixels into the vector, so indices -2 and -1 are line[0] and
    // line[1]. A kernel that wrote them would change pixels that the loop below compares, not
    // memory outside the vector.
    CBlt1::Copy(&info, line.data() + 2, -2, Bits(set), 0, 2);
    for (const TBpp32& p : line) EXPECT_EQ(p.argb, Argb(255, 9, 9, 9).argb);
    // Only the part of the run at index 0 and beyond of both lines is blitted.
    CBlt1::Copy(&info, line.data() + 2, -1, Bits(set), 3, 3);
    EXPECT_EQ(line[1].argb, Argb(255, 9, 9, 9).argb);
    EXPECT_EQ(line[2].argb, Argb(255, 1, 1, 1).argb);
    EXPECT_EQ(line[3].argb, Argb(255, 1, 1, 1).argb);
    std::vector<uint8_t> dst = {0x00};
    // Source bits -4 to -1 lie before the given source pointer, so destination pixels 0 to 3 are
    // skipped with them. Bits 0 and 1 land on pixels 4 and 5, which is 0x30. The call passes no
    // info, so this kernel has to work without one.
    CBlt1::Or(nullptr, Bits(dst), 0, Bits(set) + 1, -4, 6);
    EXPECT_EQ(dst[0], 0x30); // the first four pixels fall before the source line
}

// --- Unaligned starts and odd lengths, against a bit-by-bit walk ---

namespace {

// Runs kernel over count pixels from source bit sb into destination index di and
// compares the whole line with ref(type, bit, pixel), pixels outside the run unchanged.
// The source holds exactly the bytes the run covers, so any read past them shows.
template <typename D, typename Kernel, typename Ref, typename Raw>
void CheckUnaligned(const CBltInfo<D>& info, Kernel kernel, const std::vector<D>& palette, Ref ref,
                    Raw raw)
{
    std::mt19937 rng(11);
    // Sixteen starts on each side give every bit offset within a byte, with and without a whole
    // byte ahead of it. The counts lie on and around multiples of eight, where the handling of
    // partial and whole bytes changes.
    for (int sb = 0; sb < 16; ++sb) {
        for (int di = 0; di < 16; ++di) {
            for (int count : {1, 3, 7, 8, 9, 15, 16, 17, 31, 64, 71}) {
                std::vector<uint8_t> bytes(size_t((sb + count + 7) / 8));
                for (uint8_t& b : bytes) b = uint8_t(rng());
                // The line has di pixels before the run and three after it, so a write past either
                // end changes a pixel that is compared.
                std::vector<D> line(size_t(di + count + 3));
                for (D& p : line) p = palette[rng() % palette.size()];
                const std::vector<D> before = line;
                kernel(&info, line.data(), di, Bits(bytes), sb, count);
                for (size_t i = 0; i < line.size(); ++i) {
                    // k is the position within the run; a pixel outside it has to equal its
                    // earlier value. The reference reads from before, because line already holds
                    // the results.
                    const int k = int(i) - di;
                    const D want = (k < 0 || k >= count) ? before[i]
                                                         : ref(BitAt(bytes.data(), sb + k), before[i]);
                    ASSERT_EQ(raw(line[i]), raw(want))
                        << "source bit " << sb << " index " << di << " count " << count << " pixel " << i;
                }
            }
        }
    }
}

} // namespace

TEST(Blit1Unaligned, Into32)
{
    // 10 and 33 are the plain and DA types of one blend mode, and the others have their own rules
    // in Ref32. The remaining modes are checked in Blit1Types, with runs that start at bit 0.
    const int types[] = {0, 3, 4, 10, 27, 33, 50, 51};
    for (int t : types) {
        CBltInfo<TBpp32> info;
        info.type = BltType(t);
        info.color = Argb(200, 40, 140, 240);
        // Neither the opacity nor the colour's alpha is full, so the shortcuts for full values are
        // not taken and the mixing itself is compared.
        info.opacity = 150;
        CheckUnaligned(info, CBlt1::GetFunc32(&info), Dst32(),
                       [&](bool bit, TBpp32 p) { return Ref32(t, bit, p, info.color, info.opacity); },
                       [](TBpp32 p) { return p.argb; });
    }
}

TEST(Blit1Unaligned, Into64)
{
    for (int t : {4, 8, 27, 31, 50, 51}) {
        CBltInfo<TBpp64> info;
        info.type = BltType(t);
        info.color = Argb64(50000, 4000, 14000, 64000);
        info.opacity = 40000;
        CheckUnaligned(info, CBlt1::GetFunc64(&info), Dst64(),
                       [&](bool bit, TBpp64 p) { return Ref64(t, bit, p, info.color, info.opacity); },
                       [](TBpp64 p) { return p.argb; });
    }
}

TEST(Blit1Unaligned, Into8)
{
    const std::vector<TBpp8> palette = {{0}, {1}, {128}, {254}, {255}};
    // These two differ under a clear bit: type 0 writes 0, and type 2, Or, keeps the old value.
    for (int t : {0, 2}) {
        CBltInfo<TBpp8> info;
        info.type = BltType(t);
        CheckUnaligned(info, CBlt1::GetFunc8(&info), palette,
                       [&](bool bit, TBpp8 p) { return TBpp8{Ref8(t, bit, p.v)}; },
                       [](TBpp8 p) { return p.v; });
    }
}

TEST(Blit1Unaligned, Into1)
{
    std::mt19937 rng(5);
    // Each operation in Ref1 appears once, and type 69 stands for a value that falls back to Copy.
    for (int t : {0, 1, 2, 3, 7, 56, 69}) {
        CBltInfo<TBpp1> info;
        info.type = BltType(t);
        const K1 kernel = CBlt1::GetFunc1(&info);
        for (int sb = 0; sb < 16; ++sb) {
            for (int db = 0; db < 16; ++db) {
                // Source and destination offsets vary independently, so most runs need bits
                // shifted between bytes. The lengths run from less than a byte to more than two
                // 64-bit words.
                for (int count : {1, 2, 5, 8, 9, 23, 64, 65, 131}) {
                    // Exactly the bytes the runs cover.
                    std::vector<uint8_t> src(size_t((sb + count + 7) / 8));
                    std::vector<uint8_t> dst(size_t((db + count + 7) / 8));
                    for (uint8_t& b : src) b = uint8_t(rng());
                    for (uint8_t& b : dst) b = uint8_t(rng());
                    // Built from the untouched destination before the kernel runs. Comparing whole
                    // vectors then also covers the bits that share the first and last byte with
                    // the run.
                    std::vector<uint8_t> want = dst;
                    for (int i = 0; i < count; ++i)
                        PutBit(want.data(), db + i,
                               Ref1(t, BitAt(src.data(), sb + i), BitAt(dst.data(), db + i)));
                    kernel(&info, Bits(dst), db, Bits(src), sb, count);
                    ASSERT_EQ(dst, want) << "type " << t << " source bit " << sb << " destination bit "
                                         << db << " count " << count;
                }
            }
        }
    }
}

// --- Kernel choice ---

TEST(Blit1Choice, TablesNameTheirKernels)
{
    for (const NMode& m : Modes()) {
        CBltInfo<TBpp64> i64;
        CBltInfo<TBpp32> i32;
        i64.type = i32.type = m.plain;
        EXPECT_EQ(CBlt1::GetFunc64(&i64), m.k64) << BltIndex(m.plain);
        EXPECT_EQ(CBlt1::GetFunc32(&i32), m.k32) << BltIndex(m.plain);
        i64.type = i32.type = m.da;
        EXPECT_EQ(CBlt1::GetFunc64(&i64), m.k64da) << BltIndex(m.da);
        EXPECT_EQ(CBlt1::GetFunc32(&i32), m.k32da) << BltIndex(m.da);
    }
    struct C64 { int t; K64 k; };
    // Type numbers without a kernel of their own go to NormalDA here. That includes 0 and 3, for
    // which the 32-bit table below names Copy and Xor.
    const C64 c64[] = {{4, &CBlt1::Normal}, {27, &CBlt1::NormalDA}, {0, &CBlt1::NormalDA},
                       {3, &CBlt1::NormalDA}, {50, &CBlt1::SubAlpha}, {51, &CBlt1::SubAlpha_I},
                       {52, &CBlt1::NormalDA}, {60, &CBlt1::NormalDA}, {69, &CBlt1::NormalDA},
                       {-1, &CBlt1::NormalDA}};
    for (const C64& k : c64) {
        CBltInfo<TBpp64> info;
        info.type = BltType(k.t);
        EXPECT_EQ(CBlt1::GetFunc64(&info), k.k) << k.t;
        // The general lookup must agree with the class's own choice; the typed null pointer
        // selects its overload for 1-bit sources.
        EXPECT_EQ(GetBltFunc(&info, static_cast<const TBpp1*>(nullptr)), k.k) << k.t;
    }
    struct C32 { int t; K32 k; };
    const C32 c32[] = {{0, &CBlt1::Copy}, {1, &CBlt1::Copy}, {2, &CBlt1::Or}, {3, &CBlt1::Xor},
                       {4, &CBlt1::Normal}, {26, &CBlt1::Inv}, {27, &CBlt1::NormalDA},
                       {50, &CBlt1::SubAlpha}, {51, &CBlt1::SubAlpha_I}, {52, &CBlt1::Copy},
                       {60, &CBlt1::Copy}, {69, &CBlt1::Copy}, {-1, &CBlt1::Copy}};
    for (const C32& k : c32) {
        CBltInfo<TBpp32> info;
        info.type = BltType(k.t);
        EXPECT_EQ(CBlt1::GetFunc32(&info), k.k) << k.t;
        EXPECT_EQ(GetBltFunc(&info, static_cast<const TBpp1*>(nullptr)), k.k) << k.t;
    }
}

TEST(Blit1Choice, SwitchesNameTheirKernels)
{
    for (int t = -1; t <= BLT_TYPE_COUNT; ++t) {
        CBltInfo<TBpp8> i8;
        i8.type = BltType(t);
        // The casts choose the 8-bit overloads; without them the conditional expression would have
        // no type to resolve the names against.
        const K8 want8 = t == 2 ? K8(&CBlt1::Or) : K8(&CBlt1::Copy);
        EXPECT_EQ(CBlt1::GetFunc8(&i8), want8) << t;
        EXPECT_EQ(GetBltFunc(&i8, static_cast<const TBpp1*>(nullptr)), want8) << t;

        CBltInfo<TBpp1> i1;
        i1.type = BltType(t);
        K1 want1 = &CBlt1::Copy;
        if (t == 1) want1 = &CBlt1::And;
        if (t == 2) want1 = &CBlt1::Or;
        if (t == 3) want1 = &CBlt1::Xor;
        if (t == 7) want1 = &CBlt1::Sub;
        if (t == 56) want1 = &CBlt1::Above;
        EXPECT_EQ(CBlt1::GetFunc1(&i1), want1) << t;
        EXPECT_EQ(GetBltFunc(&i1, static_cast<const TBpp1*>(nullptr)), want1) << t;
    }
}

TEST(Blit1Choice, LineDriverPassesBitIndices)
{
    // Source bits 3..7 of 0xA8 are 1, 0, 1, 0, 1.
    const std::vector<uint8_t> src = {0xA8};
    CBltInfo<TBpp32> i32;
    i32.type = TBltType::Or;
    i32.color = Argb(255, 1, 2, 3);
    std::vector<TBpp32> l32(8, MakeBpp32(0));
    // Source bits 3 to 7 go to pixels 2 to 6, so the colour appears at 2, 4 and 6. The line starts
    // at zero and Or skips clear bits, so the pixels in between remain zero.
    Blt(&i32, Bits(src), 3, l32.data(), 2, 5);
    const uint32_t c = i32.color.argb;
    const uint32_t want32[] = {0, 0, c, 0, c, 0, c, 0};
    for (size_t i = 0; i < l32.size(); ++i) EXPECT_EQ(l32[i].argb, want32[i]) << i;

    CBltInfo<TBpp1> i1;
    i1.type = TBltType::Sub;
    std::vector<uint8_t> d1 = {0xFF, 0xFF};
    // The destination run covers bits 6 to 10 and crosses into the second byte. Sub clears where
    // the source bit is set, at positions 0, 2 and 4 of the run.
    Blt(&i1, Bits(src), 3, Bits(d1), 6, 5);
    EXPECT_EQ(d1[0], 0xBF); // bit 6 cleared
    EXPECT_EQ(d1[1], 0xFA); // bits 8 and 10 cleared
    // A single bit through BlendTest: only bit 0 of the byte may change.
    const TBpp1 one{1}, byte{0xF0};
    i1.type = TBltType::Or;
    EXPECT_EQ(BlendTest(&i1, &byte, &one).v, 0xF1);
}

} // namespace blit1_kernels_test
