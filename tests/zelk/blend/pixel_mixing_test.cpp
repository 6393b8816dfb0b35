/*
 * Checks in-place blends of 8- and 16-bit single-channel pixels, the alpha-weighted mix of two
 * colour pixels and the storing of black. Results must match exactly, either hand-worked numbers
 * or the same integer formula worked out again inside the test. The blends overwrite their first
 * argument, so each check starts from a new destination pixel, while PixelMix returns its result
 * and reads both inputs through pointers.
 */
#include "zelk/blend/pixel_mix.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace zelk;

namespace {

using test::Argb;
using test::Argb64;
using test::DrawAlpha;

} // namespace

// --- Single-channel blends ---

TEST(SingleChannelBlend, Mask16HandWorked)
{
    struct Case { uint16_t d, s, op, want; };
    const Case cases[] = {
        {0, 65535, 32768, 32767},      // divides by 65536, not 65535
        {1234, 60000, 0, 1234},        // opacity 0 leaves the destination
        {1234, 60000, 65535, 60000},   // full opacity stores the source
        {65535, 65535, 65534, 65534},  // just below full loses one
        {0, 65535, 1, 0},
        {40000, 20000, 16384, (16384u * 20000 + 49151u * 40000) >> 16},
    };
    for (const Case& k : cases) {
        TBpp16 d{k.d};
        const TBpp16 s{k.s};
        PixelSet(&d, &s, k.op);
        EXPECT_EQ(d.v, k.want) << k.d << " " << k.s << " " << k.op;
    }
}

// The weights add up to 65535 but the divisor is 65536, so the formula alone falls short at both
// ends: opacity 65535 over s = 65535 would give 65534, and opacity 0 over d = 1234 would give
// 1233. That is why want takes s or d directly there.
TEST(SingleChannelBlend, Mask16MatchesFormulaOnRandomValues)
{
    std::mt19937 rng(7);
    for (int i = 0; i < 200000; ++i) {
        const uint32_t d = rng() & 0xFFFF, s = rng() & 0xFFFF;
        // One draw in eight lands in 65532..65535, which hits full opacity about 6250 times; a
        // plain 16-bit draw would hit it about three times in the whole run.
        const uint32_t op = (i & 7) == 0 ? 65535 - (rng() & 3) : rng() & 0xFFFF;
        uint64_t want = d;
        if (op == 65535) want = s;
        else if (op != 0) want = (uint64_t(op) * s + uint64_t(65535 - op) * d) / 65536;
        TBpp16 dd{uint16_t(d)};
        const TBpp16 ss{uint16_t(s)};
        PixelSet(&dd, &ss, uint16_t(op));
        ASSERT_EQ(dd.v, want) << d << " " << s << " " << op;
    }
}

TEST(SingleChannelBlend, Mask8SetAddSubMatchFloorDivision)
{
    const unsigned ops[] = {0, 1, 2, 127, 128, 200, 254, 255};
    for (unsigned op : ops) {
        for (unsigned d = 0; d < 256; ++d) {
            for (unsigned s = 0; s < 256; ++s) {
                const TBpp8 src{uint8_t(s)};
                TBpp8 set{uint8_t(d)}, add{uint8_t(d)}, sub{uint8_t(d)};
                PixelSet(&set, &src, uint8_t(op));
                PixelSetAdd(&add, &src, uint8_t(op));
                PixelSetSub(&sub, &src, uint8_t(op));
                // Dividing by 255 makes both ends exact without a special case: opacity 255 gives
                // 255 * s / 255 = s.
                const unsigned mixed = (op * s + (255 - op) * d) / 255;
                // The scaled source is floored before it is added or subtracted. With d = 10, s =
                // 200, op = 128 it is 25600 / 255 = 100, so add gives 110 and subtract stops at 0.
                const unsigned part = s * op / 255;
                const unsigned added = d + part > 255 ? 255 : d + part;
                // The comparison comes first because the values are unsigned: 10 - 100 would wrap
                // to a huge number.
                const unsigned subbed = d > part ? d - part : 0;
                ASSERT_EQ(set.v, mixed) << d << " " << s << " " << op;
                ASSERT_EQ(add.v, added) << d << " " << s << " " << op;
                ASSERT_EQ(sub.v, subbed) << d << " " << s << " " << op;
            }
        }
    }
}

TEST(SingleChannelBlend, Mask8HandWorked)
{
    struct Case { uint8_t d, s, op, set, add, sub; };
    const Case cases[] = {
        {10, 200, 255, 200, 210, 0},
        {10, 200, 0, 10, 10, 10},
        {250, 100, 128, 174, 255, 200}, // 50 = 100*128/255; (128*100+127*250)/255 = 174
        {0, 255, 255, 255, 255, 0},
    };
    for (const Case& k : cases) {
        const TBpp8 s{k.s};
        TBpp8 a{k.d}, b{k.d}, c{k.d};
        PixelSet(&a, &s, k.op);
        PixelSetAdd(&b, &s, k.op);
        PixelSetSub(&c, &s, k.op);
        EXPECT_EQ(a.v, k.set);
        EXPECT_EQ(b.v, k.add);
        EXPECT_EQ(c.v, k.sub);
    }
}

// --- Mixing ---

TEST(PixelMixing, HandWorked)
{
    const TBpp32 clear = Argb(0, 10, 20, 30);
    const TBpp32 red = Argb(255, 255, 0, 0);
    // With both alphas 0 there is no weight to divide by, and the result is all zero, dropping the
    // colour 10, 20, 30.
    EXPECT_EQ(PixelMix(&clear, &clear).argb, 0u);
    // Alpha is the plain average, 255 / 2 = 127, while the clear pixel has no weight in the
    // colour, so red stays 255.
    EXPECT_EQ(PixelMix(&red, &clear), Argb(127, 255, 0, 0));
    EXPECT_EQ(PixelMix(&clear, &red), Argb(127, 255, 0, 0));
    const TBpp32 a = Argb(200, 100, 0, 50), b = Argb(100, 10, 255, 50);
    EXPECT_EQ(PixelMix(&a, &b), Argb(150, 70, 85, 50)); // (100*200+10*100)/300 = 70

    const TBpp64 clear64 = Argb64(0, 1, 2, 3);
    const TBpp64 blue = Argb64(65535, 0, 0, 65535);
    EXPECT_EQ(PixelMix(&clear64, &clear64).argb, 0u);
    EXPECT_EQ(PixelMix(&blue, &clear64), Argb64(32767, 0, 0, 65535));
    // Each weighted channel sum is 2 * 65535 * 65535 = 8589672450, which no longer fits in 32
    // bits.
    const TBpp64 white = Argb64(65535, 65535, 65535, 65535);
    EXPECT_EQ(PixelMix(&white, &white), white) << "no overflow at full scale";
}

TEST(PixelMixing, MatchesDefinitionOnRandomPixels)
{
    std::mt19937 rng(5);
    for (int i = 0; i < 50000; ++i) {
        // C++ leaves the evaluation order of arguments open, so the same seed may build other
        // pixels under another compiler; the check still holds because want is computed from x and
        // y.
        const TBpp64 x = Argb64(DrawAlpha<uint16_t>(rng, 65535), uint16_t(rng()), uint16_t(rng()), uint16_t(rng()));
        const TBpp64 y = Argb64(DrawAlpha<uint16_t>(rng, 65535), uint16_t(rng()), uint16_t(rng()), uint16_t(rng()));
        const uint64_t s = uint64_t(x.a) + y.a;
        TBpp64 want = MakeBpp64(0);
        if (s) {
            want = Argb64(uint16_t(s / 2), uint16_t((uint64_t(x.r) * x.a + uint64_t(y.r) * y.a) / s),
                          uint16_t((uint64_t(x.g) * x.a + uint64_t(y.g) * y.a) / s),
                          uint16_t((uint64_t(x.b) * x.a + uint64_t(y.b) * y.a) / s));
        }
        ASSERT_EQ(PixelMix(&x, &y), want) << i;
    }
}

// Black is the full value in the single-channel types (65535, 255, 1) but full alpha over zero
// colour in the others. The starting values all differ from black, so a store that did nothing
// would fail.
TEST(PixelBlack, EachTypeStoresItsBlack)
{
    TBpp64 c64 = MakeBpp64(0x123456789ABCDEF0ull);
    TBpp32 c32 = MakeBpp32(0x12345678u);
    TBpp16 c16{7};
    TBpp8 c8{7};
    TBpp1 c1{0};
    PixelSetBlack(&c64); PixelSetBlack(&c32); PixelSetBlack(&c16); PixelSetBlack(&c8); PixelSetBlack(&c1);
    EXPECT_EQ(c64.argb, 0xFFFF000000000000ull);
    EXPECT_EQ(c32.argb, 0xFF000000u);
    EXPECT_EQ(c16.v, 65535);
    EXPECT_EQ(c8.v, 255);
    EXPECT_EQ(c1.v, 1);
}
