// Kernel dispatch: which types may skip empty sources, the blend-mode to blit-type
// mapping, the kernel each (destination, 32-bit source, type) triple runs, the line
// drivers Blt and BlendTest, and the stretched lines of BltStr.
#include "zelk/blend/blt32.h"
#include "zelk/blend/blt_dispatch.h"
#include "zelk/blend/pixel_blend.h"

#include "../pixel_test_util.h"

#include <gtest/gtest.h>

#include <vector>

#include "zelk/blend/blt1.h"
#include "zelk/blend/blt16.h"

using namespace zelk;
using namespace zelk::test;

namespace {

// A type outside the enumerated range counts as skipable too: the loop starts below 0 and runs
// past the last type, and 1000 is far beyond it.
TEST(SkipableOp, FalseExactlyForTheTypesThatWriteWhereTheSourceIsEmpty)
{
    // Raw numbers rather than enumerator names, so renumbering the types fails here even when
    // every name still compiles.
    const int notSkipable[] = {0, 1, 8, 51, 53, 57, 59, 64};
    for (int t = -3; t <= 72; ++t) {
        bool want = true;
        for (int n : notSkipable) want = want && t != n;
        EXPECT_EQ(SkipableOp(BltType(t)), want) << t;
    }
    EXPECT_TRUE(SkipableOp(BltType(1000)));
}

// The second argument of GetBltType selects the column: true gives the plain type, false the
// destination-alpha one.
TEST(GetBltType, MapsEveryBlendModeToItsPlainAndDestinationAlphaType)
{
    struct NRow {
        int mode, plain, da;
    };
    // In each row the destination-alpha type is the plain type plus 23, for example 8 and 31 or 26
    // and 49. The order is not the identity, so the table cannot become a formula: modes 0 and 1
    // share type 4, mode 2 gives 8 while mode 3 gives 5, and mode 5 gives 26. The last four rows
    // are modes outside 0..22, which fall back to the pair of mode 0.
    const NRow rows[] = {
        {0, 4, 27},   {1, 4, 27},   {2, 8, 31},   {3, 5, 28},   {4, 7, 30},   {5, 26, 49},
        {6, 9, 32},   {7, 10, 33},  {8, 11, 34},  {9, 12, 35},  {10, 13, 36}, {11, 14, 37},
        {12, 15, 38}, {13, 16, 39}, {14, 17, 40}, {15, 18, 41}, {16, 19, 42}, {17, 20, 43},
        {18, 21, 44}, {19, 22, 45}, {20, 23, 46}, {21, 24, 47}, {22, 25, 48},
        {23, 4, 27},  {100, 4, 27}, {-1, 4, 27},  {-100, 4, 27},
    };
    for (const NRow& r : rows) {
        EXPECT_EQ(BltIndex(GetBltType(TBlendMode(r.mode), true)), r.plain) << r.mode;
        EXPECT_EQ(BltIndex(GetBltType(TBlendMode(r.mode), false)), r.da) << r.mode;
    }
}

// ---- the kernel chosen for a 32-bit source ----

using F64 = BltFunc<TBpp64, TBpp32>;
using F32 = BltFunc<TBpp32, TBpp32>;
using F8 = BltFunc<TBpp8, TBpp32>;
using F1 = BltFunc<TBpp1, TBpp32>;

// Pairs a blit type with the kernel expected for it. F is a function pointer type with a fixed
// destination and source, and casting &CBlt32::Name to it picks one overload out of those sharing
// the name.
template <typename F>
struct NNamed {
    TBltType type;
    F kernel;
};

// Kernels by name, so the expectation does not depend on any table's order.
#define K(F, Name) NNamed<F>{TBltType::Name, static_cast<F>(&CBlt32::Name)}
// Expands to a comma-separated list with no trailing comma, to be used inside a braced
// initialiser. Taking F as a parameter lets the same names resolve to the 64-bit or the 32-bit
// overloads.
#define MODES(F)                                                                                 \
    K(F, Normal), K(F, Add), K(F, Add2), K(F, Sub), K(F, Mul), K(F, Div), K(F, Overlay),         \
        K(F, Screen), K(F, Light), K(F, Dark), K(F, Diff), K(F, Exclusion), K(F, Dodge),         \
        K(F, Burn), K(F, DodgeLinear), K(F, BurnLinear), K(F, SoftLight), K(F, HardLight),       \
        K(F, HslHue), K(F, HslSaturation), K(F, HslColor), K(F, HslLuminosity), K(F, Inv),       \
        K(F, NormalDA), K(F, AddDA), K(F, Add2DA), K(F, SubDA), K(F, MulDA), K(F, DivDA),        \
        K(F, OverlayDA), K(F, ScreenDA), K(F, LightDA), K(F, DarkDA), K(F, DiffDA),              \
        K(F, ExclusionDA), K(F, DodgeDA), K(F, BurnDA), K(F, DodgeLinearDA), K(F, BurnLinearDA), \
        K(F, SoftLightDA), K(F, HardLightDA), K(F, HslHueDA), K(F, HslSaturationDA),             \
        K(F, HslColorDA), K(F, HslLuminosityDA), K(F, InvDA)

// A type missing from one of these lists is an expectation too: CheckChoice then wants the
// fallback. And, Or, Key and A_Color are left out here, so into 64-bit they must run Copy.
const std::vector<NNamed<F64>> kOwn64 = {
    MODES(F64),          K(F64, SubAlpha), K(F64, SubAlpha_I), K(F64, SubAlpha2),
    K(F64, SubAlpha2_I), K(F64, Above),
};
// SubAlpha2_I and Above are in the 64-bit list but not in this one, so into 32-bit they must run
// Copy.
const std::vector<NNamed<F32>> kOwn32 = {
    MODES(F32),      K(F32, And),   K(F32, Or),      K(F32, SubAlpha), K(F32, SubAlpha_I),
    K(F32, SubAlpha2), K(F32, Key), K(F32, A_Color),
};
// NormalDA is written out by hand because K would pair the type with the kernel of the same name,
// while here the type must run Normal.
const std::vector<NNamed<F8>> kOwn8 = {
    K(F8, Normal), K(F8, Sub), K(F8, Bucket), K(F8, CopyA),
    NNamed<F8>{TBltType::NormalDA, static_cast<F8>(&CBlt32::Normal)},
};
const std::vector<NNamed<F1>> kOwn1 = {K(F1, Sub)};
#undef MODES
#undef K

// Compares two routes to a kernel, the getter passed in and the GetBltFunc overload, with the same
// expectation, so the two cannot drift apart. A type absent from own expects fallback.
template <typename D, typename F>
void CheckChoice(const std::vector<NNamed<F>>& own, F fallback, F (*getFunc)(const CBltInfo<D>*))
{
    CBltInfo<D> info;
    // Two values below the range and two from BLT_TYPE_COUNT up are included, so a table lookup
    // without a bounds check on either side would show.
    for (int t = -2; t <= BLT_TYPE_COUNT + 1; ++t) {
        info.type = BltType(t);
        F want = fallback;
        for (const auto& n : own)
            if (BltIndex(n.type) == t) want = n.kernel;
        EXPECT_EQ(getFunc(&info), want) << "type " << t;
        // The null pointer is never a line to read; its static type alone selects the overload for
        // a 32-bit source.
        EXPECT_EQ(GetBltFunc(&info, static_cast<const TBpp32*>(nullptr)), want) << "type " << t;
    }
}

TEST(CBlt32Choice, Into64TypesWithoutAKernelRunCopy)
{
    // The template arguments are spelled out because &CBlt32::Copy names an overload set: with F
    // fixed, the compiler can choose the member that fits.
    CheckChoice<TBpp64, F64>(kOwn64, &CBlt32::Copy, &CBlt32::GetFunc64);
}

TEST(CBlt32Choice, Into32TypesWithoutAKernelRunCopy)
{
    CheckChoice<TBpp32, F32>(kOwn32, &CBlt32::Copy, &CBlt32::GetFunc32);
}

TEST(CBlt32Choice, Into8NormalDARunsNormalAndTheRestCopy)
{
    CheckChoice<TBpp8, F8>(kOwn8, &CBlt32::Copy, &CBlt32::GetFunc8);
}

TEST(CBlt32Choice, Into1EveryTypeButSubRunsNormal)
{
    // The fallback differs from the other destinations: a type without a kernel of its own runs
    // Normal here, not Copy.
    CheckChoice<TBpp1, F1>(kOwn1, &CBlt32::Normal, &CBlt32::GetFunc1);
}

TEST(OtherSourcesChoice, OneBitIntoSixtyFourDefaultsToNormalDA)
{
    CBltInfo<TBpp64> info;
    const auto want = (static_cast<BltFunc<TBpp64, TBpp1>>(&CBlt1::NormalDA));
    // -1 and 69 lie just outside the type range, 0 and 52 inside it; all four must end at the same
    // default.
    for (int t : {-1, 0, 52, 69}) {
        info.type = BltType(t);
        EXPECT_EQ(GetBltFunc(&info, static_cast<const TBpp1*>(nullptr)), want) << t;
    }
}

TEST(OtherSourcesChoice, SixteenBitMapsAndDefaults)
{
    CBltInfo<TBpp1> i1;
    // Into a 1-bit line the default for a 16-bit source is Or, where a 32-bit source defaults to
    // Normal.
    for (int t : {-1, 0, 69}) {
        i1.type = BltType(t);
        EXPECT_EQ(GetBltFunc(&i1, static_cast<const TBpp16*>(nullptr)),
                  (static_cast<BltFunc<TBpp1, TBpp16>>(&CBlt16::Or)))
            << t;
    }
    CBltInfo<TBpp16> i16;
    CBltInfo<TBpp8> i8;
    // Neither 16-bit nor 8-bit destinations get a separate destination-alpha kernel from a 16-bit
    // source: NormalDA shares Normal, and further down SubAlpha shares Sub.
    i16.type = i8.type = TBltType::NormalDA;
    EXPECT_EQ(GetBltFunc(&i16, static_cast<const TBpp16*>(nullptr)),
              (static_cast<BltFunc<TBpp16, TBpp16>>(&CBlt16::Normal)));
    EXPECT_EQ(GetBltFunc(&i8, static_cast<const TBpp16*>(nullptr)),
              (static_cast<BltFunc<TBpp8, TBpp16>>(&CBlt16::Normal)));
    i16.type = i8.type = TBltType::SubAlpha;
    EXPECT_EQ(GetBltFunc(&i16, static_cast<const TBpp16*>(nullptr)),
              (static_cast<BltFunc<TBpp16, TBpp16>>(&CBlt16::Sub)));
    EXPECT_EQ(GetBltFunc(&i8, static_cast<const TBpp16*>(nullptr)),
              (static_cast<BltFunc<TBpp8, TBpp16>>(&CBlt16::Sub)));
    // The linear dodge and burn into 32-bit run their own kernels, as into 64-bit.
    using F32From16 = BltFunc<TBpp32, TBpp16>;
    // No casts are needed in this table, since the type of the kernel member already selects the
    // 32-bit destination overload.
    const NNamed<F32From16> linear[] = {
        {TBltType::DodgeLinear, &CBlt16::DodgeLinear},
        {TBltType::BurnLinear, &CBlt16::BurnLinear},
        {TBltType::DodgeLinearDA, &CBlt16::DodgeLinearDA},
        {TBltType::BurnLinearDA, &CBlt16::BurnLinearDA},
    };
    CBltInfo<TBpp32> i32;
    for (const NNamed<F32From16>& n : linear) {
        i32.type = n.type;
        EXPECT_EQ(GetBltFunc(&i32, static_cast<const TBpp16*>(nullptr)), n.kernel)
            << BltIndex(n.type);
    }
}

// ---- the line drivers ----

TEST(Blt, NullLinesLeaveEverythingUnchanged)
{
    CBltInfo<TBpp32> info;
    const TBpp32 src[2] = {MakeBpp32(0xFF112233), MakeBpp32(0xFF445566)};
    TBpp32 dst[2] = {MakeBpp32(1), MakeBpp32(2)};
    // Typed null variables rather than a bare nullptr, because the pixel types are deduced from
    // the pointer arguments.
    const TBpp32* noSrc = nullptr;
    TBpp32* noDst = nullptr;
    Blt(&info, noSrc, 0, dst, 0, 2);
    Blt(&info, src, 0, noDst, 0, 2);
    Blt(&info, GetBltFunc(&info, noSrc), noSrc, 0, dst, 0, 2);
    // Here the kernel itself is null while both lines are valid. The pixel types are given
    // explicitly, as a nullptr literal offers nothing to deduce them from.
    Blt<TBpp32, TBpp32>(&info, nullptr, src, 0, dst, 0, 2);
    EXPECT_EQ(dst[0].argb, 1u);
    EXPECT_EQ(dst[1].argb, 2u);
    EXPECT_EQ(src[0].argb, 0xFF112233u);

    CBltInfo<TBpp1> info1;
    TBpp1* noLine = nullptr;
    // There is no value to compare: the check is that a bit index of 3 into a null line returns
    // without touching memory.
    Blt(&info1, src, 0, noLine, 3, 2);
}

TEST(Blt, OffsetsMoveBothLinesAndOneBitSidesTakeABitIndex)
{
    CBltInfo<TBpp32> info; // Copy
    std::vector<TBpp32> src(6), dst(6, MakeBpp32(0xEEEEEEEE));
    // Each source pixel carries its index plus one in the alpha byte, so a result tells which
    // pixel was read. With source offset 2 and destination offset 1, src[2] (0x03000000) lands in
    // dst[1], and three pixels later dst[4] must still hold the filler.
    for (int i = 0; i < 6; ++i) src[size_t(i)] = MakeBpp32(0x01000000u * uint32_t(i + 1));
    Blt(&info, src.data(), 2, dst.data(), 1, 3);
    const uint32_t want[6] = {0xEEEEEEEE, 0x03000000, 0x04000000, 0x05000000, 0xEEEEEEEE,
                              0xEEEEEEEE};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dst[size_t(i)].argb, want[i]) << i;

    // The same through a kernel chosen beforehand.
    std::vector<TBpp32> dst2(6, MakeBpp32(0xEEEEEEEE));
    Blt(&info, GetBltFunc(&info, static_cast<const TBpp32*>(nullptr)), src.data(), 2,
        dst2.data(), 1, 3);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dst2[size_t(i)].argb, want[i]) << i;

    // Into a 1-bit line the destination index is a bit: bits 10, 11 of a 3-byte line.
    CBltInfo<TBpp1> info1;
    info1.type = TBltType::Normal;
    // The white first pixel is there to be skipped by source offset 1. The two black ones set bits
    // 10 and 11, which are bits 2 and 3 of byte 1 counted from the lowest: 0x04 + 0x08 = 0x0C.
    const TBpp32 dark[3] = {MakeBpp32(0xFFFFFFFF), MakeBpp32(0xFF000000), MakeBpp32(0xFF000000)};
    TBpp1 line[3] = {{0}, {0}, {0}};
    Blt(&info1, dark, 1, line, 10, 2);
    EXPECT_EQ(line[0].v, 0);
    EXPECT_EQ(line[1].v, 0x0C);
    EXPECT_EQ(line[2].v, 0);
}

TEST(BlendTest, ReturnsTheBlendAndLeavesItsInputs)
{
    CBltInfo<TBpp32> info;
    info.type = TBltType::NormalDA;
    info.opacity = 128;
    const TBpp32 dst = MakeBpp32(0x00FFFFFF), src = MakeBpp32(0xFF102030);
    const TBpp32 r = BlendTest(&info, &dst, &src);
    // The destination is empty, so the colour comes whole from the source and only the alpha is
    // scaled: 255 at opacity 128 gives 0x80.
    EXPECT_EQ(r.argb, 0x80102030u);
    EXPECT_EQ(dst.argb, 0x00FFFFFFu);
    EXPECT_EQ(src.argb, 0xFF102030u);

    CBltInfo<TBpp64> info64;
    info64.type = TBltType::Copy;
    const TBpp64 d64 = MakeBpp64(7);
    // Copy widens a channel by shifting it left 8 bits, so 0xFF becomes 0xFF00 and not 0xFFFF, and
    // 0x10 becomes 0x1000.
    EXPECT_EQ(BlendTest(&info64, &d64, &src).argb, 0xFF00100020003000ull);
    EXPECT_EQ(d64.argb, 7u);
}

// A dark source sets the bit and a light one clears it. The pattern 0xA4 has bit 0 clear and other
// bits mixed, so 0xA5 shows that the seven neighbours come back unchanged.
TEST(BlendTest, OneBitDestinationChangesOnlyBitZero)
{
    CBltInfo<TBpp1> info;
    info.type = TBltType::Normal;
    const TBpp32 dark = MakeBpp32(0xFF000000), light = MakeBpp32(0xFFFFFFFF);
    const TBpp1 allSet{0xFF}, noneSet{0x00}, pattern{0xA4};
    EXPECT_EQ(BlendTest(&info, &noneSet, &dark).v, 0x01);
    EXPECT_EQ(BlendTest(&info, &allSet, &light).v, 0xFE);
    EXPECT_EQ(BlendTest(&info, &pattern, &dark).v, 0xA5);
    EXPECT_EQ(pattern.v, 0xA4);
}

// ---- stretched lines ----

std::vector<TBpp32> Ramp(int n)
{
    // Pixel i is an opaque grey of level i, so a colour identifies the source index it was read
    // from. That holds up to n = 256; beyond it the product would carry into the alpha byte.
    std::vector<TBpp32> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[size_t(i)] = MakeBpp32(0xFF000000u | uint32_t(i * 0x010101));
    return v;
}

TEST(BltStr, StepsInSixteenDotSixteen)
{
    const std::vector<TBpp32> src = Ramp(8);
    CBltInfo<TBpp32> info;
    struct NCase {
        int pos, step, count;
        std::vector<int> reads;
    };
    // The upper 16 bits of the position are the source index. Starting at 0x18000 (1.5) with step
    // 0x8000 (0.5), the positions are 1.5, 2.0 and 2.5, which read 1, 2, 2. A negative step walks
    // backwards and mirrors the line.
    const NCase cases[] = {
        {0, 0x10000, 5, {0, 1, 2, 3, 4}},
        {0, 0x8000, 6, {0, 0, 1, 1, 2, 2}},
        {0x18000, 0x8000, 3, {1, 2, 2}},
        {0x70000, -0x10000, 4, {7, 6, 5, 4}},
        {0x20000, 0x20000, 3, {2, 4, 6}},
    };
    for (const NCase& c : cases) {
        // One filler pixel on each side of the run catches a write before the first or after the
        // last pixel.
        std::vector<TBpp32> dst(size_t(c.count + 2), MakeBpp32(0xEEEEEEEE));
        BltStr(&info, src.data(), dst.data(), 1, c.count, c.pos, 8, c.step);
        EXPECT_EQ(dst[0].argb, 0xEEEEEEEEu);
        EXPECT_EQ(dst[size_t(c.count + 1)].argb, 0xEEEEEEEEu);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(dst[size_t(i + 1)].argb, src[size_t(c.reads[size_t(i)])].argb)
                << c.pos << " " << c.step << " " << i;
    }
}

// A whole number of destination pixels per source pixel repeats each one; every start
// within a run, every length around the repeated blocks, and steps that are not whole
// ones read as the lookup of each index does.
TEST(BltStr, CopyRepeatsReadAsTheLookup)
{
    const std::vector<TBpp32> src = Ramp(64);
    CBltInfo<TBpp32> info;
    // The first four steps repeat a source pixel 1, 2, 4 and 8 times. 0x5555 is just short of a
    // third: after three steps the position is 0xFFFF, still index 0, so treating it as a run of
    // exactly three would go wrong at the fourth pixel. The furthest read is index 41, within the
    // 64 pixels of the ramp.
    for (const int step : {0x10000, 0x8000, 0x4000, 0x2000, 0x5555, 0xC000})
        for (int pos = 0; pos < 0x30000; pos += 0x1000)
            for (int count = 0; count <= 40; ++count) {
                std::vector<TBpp32> dst(size_t(count + 2), MakeBpp32(0xEEEEEEEE));
                BltStr(&info, src.data(), dst.data(), 1, count, pos, 64, step);
                ASSERT_EQ(dst[0].argb, 0xEEEEEEEEu);
                ASSERT_EQ(dst[size_t(count + 1)].argb, 0xEEEEEEEEu) << step << " " << pos << " " << count;
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ(dst[size_t(i + 1)].argb, src[size_t((pos + int64_t(i) * step) >> 16)].argb)
                        << step << " " << pos << " " << count << " " << i;
            }
}

TEST(BltStr, ThirtyTwoBitNormalAndNormalDA)
{
    CBltInfo<TBpp32> info;
    const TBpp32 src[1] = {Argb(255, 10, 20, 30)};
    // Normal recolours a transparent pixel and keeps its alpha.
    info.type = TBltType::Normal;
    TBpp32 d = MakeBpp32(0x00FFFFFF);
    BltStr(&info, src, &d, 0, 1, 0, 1, 0x10000);
    EXPECT_EQ(d.argb, 0x000A141Eu);
    // NormalDA onto alpha 0: (sa * (o + 1)) >> 8.
    info.type = TBltType::NormalDA;
    for (unsigned o : {128u, 254u, 255u}) {
        info.opacity = uint8_t(o);
        d = MakeBpp32(0);
        BltStr(&info, src, &d, 0, 1, 0, 1, 0x10000);
        // Both arms agree at opacity 255, as (255 * 256) >> 8 is 255. At 128 the result is 32895
        // >> 8 = 128, and at 254 it is 65025 >> 8 = 254.
        EXPECT_EQ(d.a, o == 255 ? 255u : (255u * (o + 1)) >> 8) << o;
        EXPECT_EQ(d.argb & 0xFFFFFFu, 0x0A141Eu);
    }
    // Onto partial alpha it is the 32-bit source over.
    info.opacity = 200;
    const TBpp32 half = Argb(128, 200, 100, 50);
    d = Argb(100, 0, 50, 250);
    // The expectation must be copied before BltStr runs, since the call overwrites d in place.
    TBpp32 want = d;
    PixelSetDA(&want, &half, 200);
    BltStr(&info, &half, &d, 0, 1, 0, 1, 0x10000);
    EXPECT_EQ(d.argb, want.argb);
    // Onto opaque pixels, the colour blend.
    d = Argb(255, 0, 50, 250);
    want = d;
    // The type is still NormalDA, yet the model is the plain PixelSet: over an opaque destination
    // the two must agree.
    PixelSet(&want, &half, 200);
    BltStr(&info, &half, &d, 0, 1, 0, 1, 0x10000);
    EXPECT_EQ(d.argb, want.argb);
}

TEST(BltStr, NormalDAOntoEmptyScalesAlphaByOpacityPlusOne)
{
    CBltInfo<TBpp32> info;
    info.type = TBltType::NormalDA;
    std::vector<TBpp32> src(256);
    for (unsigned a = 0; a < 256; ++a) src[a] = Argb(uint8_t(a), 1, 2, 3);
    for (unsigned o : {2u, 127u, 128u, 254u, 255u}) {
        info.opacity = uint8_t(o);
        std::vector<TBpp32> dst(256, MakeBpp32(0x00FFFFFF));
        BltStr(&info, src.data(), dst.data(), 0, 256, 0, 256, 0x10000);
        // A source of alpha 0 leaves the pixel alone, white colour included, which is why the loop
        // below starts at 1.
        EXPECT_EQ(dst[0].argb, 0x00FFFFFFu);
        for (unsigned a = 1; a < 256; ++a) {
            // The shift is not the same as dividing by 255: alpha 2 at opacity 127 gives 256 >> 8
            // = 1, where 2 * 127 / 255 would give 0.
            const unsigned want = o == 255 ? a : (a * (o + 1)) >> 8;
            ASSERT_EQ(dst[a].a, want) << "alpha " << a << " opacity " << o;
            // The colour is written even when the scaled alpha rounds down to 0, as with alpha 1
            // at opacity 2, where 3 >> 8 is 0.
            ASSERT_EQ(dst[a].argb & 0xFFFFFFu, 0x010203u);
        }
    }
}

TEST(BltStr, OtherTypesAndNullLinesDoNothing)
{
    const std::vector<TBpp32> src = Ramp(4);
    // The 8-bit and 1-bit sources are fully set, so if one of these types painted anything it
    // would show in the destination.
    const TBpp8 src8[4] = {{255}, {255}, {255}, {255}};
    const TBpp1 src1[1] = {{0xFF}};
    CBltInfo<TBpp32> info;
    for (TBltType t : {TBltType::Add, TBltType::Mul, TBltType::Key, BltType(69), BltType(-1)}) {
        info.type = t;
        std::vector<TBpp32> dst(4, MakeBpp32(0x12345678));
        BltStr(&info, src.data(), dst.data(), 0, 4, 0, 4, 0x10000);
        BltStr(&info, src8, dst.data(), 0, 4, 0, 4, 0x10000);
        BltStr(&info, src1, dst.data(), 0, 4, 0, 4, 0x10000);
        for (const TBpp32& p : dst) EXPECT_EQ(p.argb, 0x12345678u) << BltIndex(t);
    }
    // Copy is a type that BltStr does carry out, so the unchanged pixel below is owed to the null
    // lines and not to the type.
    info.type = TBltType::Copy;
    TBpp32 d = MakeBpp32(0x12345678);
    BltStr(&info, static_cast<const TBpp32*>(nullptr), &d, 0, 1, 0, 1, 0x10000);
    BltStr(&info, static_cast<const TBpp8*>(nullptr), &d, 0, 1, 0, 1, 0x10000);
    BltStr(&info, static_cast<const TBpp1*>(nullptr), &d, 0, 1, 0, 1, 0x10000);
    BltStr(&info, src.data(), nullptr, 0, 1, 0, 1, 0x10000);
    EXPECT_EQ(d.argb, 0x12345678u);
}

TEST(BltStr, EightBitSourcePaintsTheRecordColour)
{
    CBltInfo<TBpp32> info;
    info.color = Argb(200, 10, 20, 30);
    const TBpp8 src[4] = {{0}, {77}, {255}, {128}};
    const TBpp32 under = Argb(255, 250, 150, 50);

    info.type = TBltType::Copy;
    std::vector<TBpp32> dst(4, under);
    BltStr(&info, src, dst.data(), 0, 4, 0, 4, 0x10000);
    // Copy puts the mask value in the alpha byte and drops the record colour's own alpha of 200:
    // mask 77 gives 0x4D0A141E. A mask of 0 is written as well, replacing the opaque pixel with
    // 0x000A141E.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dst[size_t(i)].argb, (uint32_t(src[i].v) << 24) | 0x0A141Eu) << i;

    for (unsigned o : {255u, 128u}) {
        info.opacity = uint8_t(o);
        for (TBltType t : {TBltType::Normal, TBltType::NormalDA}) {
            info.type = t;
            std::vector<TBpp32> got(4, under);
            BltStr(&info, src, got.data(), 0, 4, 0, 4, 0x10000);
            for (int i = 0; i < 4; ++i) {
                TBpp32 want = under;
                // Mask and opacity merge into one weight, rounded down: at opacity 128, mask 77
                // gives 9856 / 255 = 38 and mask 255 gives 128.
                const unsigned w = src[i].v * o / 255;
                // The empty branch is intended: unlike Copy, Normal and NormalDA leave the pixel
                // as it was where the mask is 0.
                if (src[i].v == 0) {
                } else if (t == TBltType::NormalDA) {
                    PixelSetDA(&want, &info.color, uint8_t(w));
                } else if (w == 255) {
                    // Reached only by Normal with mask and opacity both 255. The pixel then takes
                    // the record colour whole, its alpha of 200 included, instead of a blend that
                    // keeps the destination's alpha.
                    want = info.color;
                } else {
                    PixelSet(&want, &info.color, uint8_t(w));
                }
                EXPECT_EQ(got[size_t(i)].argb, want.argb) << BltIndex(t) << " o " << o << " " << i;
            }
        }
    }
}

TEST(BltStr, OneBitSourceReadsBitsAndCopyIgnoresTheColour)
{
    CBltInfo<TBpp32> info;
    // The red, half-transparent colour would be easy to spot in the Copy checks, which expect
    // opaque black for a set bit and opaque white for a clear one.
    info.color = Argb(128, 255, 0, 0);
    // Bits 0..15: 0b0000'0101, 0b1000'0000.
    const TBpp1 src[2] = {{0x05}, {0x80}};
    const bool bits[16] = {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

    info.type = TBltType::Copy;
    std::vector<TBpp32> dst(16);
    BltStr(&info, src, dst.data(), 0, 16, 0, 16, 0x10000);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(dst[size_t(i)].argb, bits[i] ? 0xFF000000u : 0xFFFFFFFFu) << i;

    // Every second bit from bit 1 at half steps: 1, 1, 2, 2, ... crossing into byte 1.
    std::vector<TBpp32> dst2(14);
    // Output pixel i reads bit 1 + i / 2, so only i = 2 and 3, which both read bit 2, come out
    // black.
    BltStr(&info, src, dst2.data(), 0, 14, 0x10000, 16, 0x8000);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(dst2[size_t(i)].argb, bits[1 + i / 2] ? 0xFF000000u : 0xFFFFFFFFu) << i;

    // The partial alpha of 100 sends NormalDA through its source-over blend, neither the empty nor
    // the opaque case.
    const TBpp32 under = Argb(100, 0, 0, 255);
    for (TBltType t : {TBltType::Normal, TBltType::NormalDA}) {
        info.type = t;
        info.opacity = 200;
        std::vector<TBpp32> got(16, under);
        BltStr(&info, src, got.data(), 0, 16, 0, 16, 0x10000);
        for (int i = 0; i < 16; ++i) {
            TBpp32 want = under;
            // Clear bits leave the destination as it was, where Copy painted them white. Set bits
            // blend the record colour at the opacity of 200.
            if (bits[i]) {
                if (t == TBltType::Normal) PixelSet(&want, &info.color, 200);
                else PixelSetDA(&want, &info.color, 200);
            }
            EXPECT_EQ(got[size_t(i)].argb, want.argb) << BltIndex(t) << " " << i;
        }
    }
}

} // namespace
