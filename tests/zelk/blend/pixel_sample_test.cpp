#include "zelk/blend/pixel_sample.h"

#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace zelk;

namespace {

using test::Argb;
using test::Argb64;

constexpr int kHalf = 32768; // half a pixel in 16.16

// --- bilinear ---

TEST(PixelGetAA, HandWorkedMixes)
{
    // f = 128, g = 0: w00 = 255 * 128 >> 8 = 127, w10 = 255 * 129 >> 8 = 128.
    CImage8 grey(2, 1);
    grey.PixelSet(0, 0, TBpp8{0});
    grey.PixelSet(1, 0, TBpp8{255});
    TBpp8 g8;
    ASSERT_TRUE(PixelGetAA(&grey, kHalf, 0, g8));
    EXPECT_EQ(g8.v, 128); // 128 * 255 / 255

    // A transparent neighbour lends no colour; alpha (127 * 255) / 255.
    CImage32 colour(2, 1);
    colour.PixelSet(0, 0, Argb(255, 200, 10, 20));
    colour.PixelSet(1, 0, Argb(0, 0, 255, 0));
    TBpp32 c;
    ASSERT_TRUE(PixelGetAA(&colour, kHalf, 0, c));
    EXPECT_EQ(c.argb, Argb(127, 200, 10, 20).argb);

    // Alpha-weighted: 100 red at alpha 255 and 0 red at alpha 51, equal weights
    // 127 and 128: red = 127 * 255 * 100 / (127 * 255 + 128 * 51).
    colour.PixelSet(1, 0, Argb(51, 0, 0, 0));
    colour.PixelSet(0, 0, Argb(255, 100, 0, 0));
    ASSERT_TRUE(PixelGetAA(&colour, kHalf, 0, c));
    EXPECT_EQ(c.r, 127 * 255 * 100 / (127 * 255 + 128 * 51));
    EXPECT_EQ(c.a, (127 * 255 + 128 * 51) / 255);
}

TEST(PixelGetAA, UniformAreasKeepTheirValueAtEveryDepth)
{
    // No depth may lose its full scale: 65535 stays 65535 at 16 bits per channel.
    CImage8 i8(3, 3);
    CImage16 i16(3, 3);
    CImage32 i32(3, 3);
    CImage64 i64(3, 3);
    i8.Fill(TBpp8{255});
    i16.Fill(TBpp16{65535});
    i32.Fill(MakeBpp32(0x00ABCDEFu)); // transparent: its colour bits are kept too
    i64.Fill(Argb64(65535, 65535, 1, 40000));
    for (int px : {0, 1000, kHalf, 65535, 70000})
        for (int py : {0, 255 * 256, kHalf + 99}) {
            TBpp8 a;
            TBpp16 b;
            TBpp32 c;
            TBpp64 d;
            ASSERT_TRUE(PixelGetAA(&i8, px, py, a));
            ASSERT_TRUE(PixelGetAA(&i16, px, py, b));
            ASSERT_TRUE(PixelGetAA(&i32, px, py, c));
            ASSERT_TRUE(PixelGetAA(&i64, px, py, d));
            EXPECT_EQ(a.v, 255);
            EXPECT_EQ(b.v, 65535);
            EXPECT_EQ(c.argb, 0x00ABCDEFu);
            EXPECT_EQ(d.argb, Argb64(65535, 65535, 1, 40000).argb);
        }
}

TEST(PixelGetAA, RangeAndBorders)
{
    CImage8 img(4, 3);
    img.Fill(TBpp8{200});
    struct Case {
        int px, py;
        bool inside;
        int value; // with the border taps reading 0
    };
    const Case cases[] = {
        {-65536, 0, true, 0},       // column -1 whole: weight on the outside tap
        {-65537, 0, false, 0},      // left of -1 pixel
        {0, -65537, false, 0},
        {3 << 16, 0, true, 200},    // last column, fraction 0: w10 = 0
        {4 << 16, 0, false, 0},     // at the width
        {0, 3 << 16, false, 0},     // at the height
        {(3 << 16) + kHalf, 0, true, 200 * 127 / 255},
    };
    for (const Case& c : cases) {
        TBpp8 out{77};
        EXPECT_EQ(PixelGetAA(&img, c.px, c.py, out), c.inside) << c.px << "," << c.py;
        EXPECT_EQ(out.v, c.value) << c.px << "," << c.py;
    }
}

TEST(PixelGetAA, TiledSourceReadsAbsentTilesAsTheirFlatColour)
{
    CImageTile<CImage8> tiled;
    tiled.Resize(300, 10);
    tiled.Fill(TBpp8{90});
    CImage8* tile = tiled.TileAlloc(1, 0);
    ASSERT_NE(tile, nullptr);
    tile->PixelSet(0, 0, TBpp8{10}); // pixel (128, 0)
    TBpp8 out;
    // Between (127, 0) of the absent first tile and (128, 0): (90 * 127 + 10 * 128) / 255.
    ASSERT_TRUE(PixelGetAA(&tiled, (127 << 16) + kHalf, 0, out));
    EXPECT_EQ(out.v, (90 * 127 + 10 * 128) / 255);
}

TEST(PixelGetAALoop, TapsWrapAroundBothEdges)
{
    CImage8 img(4, 2);
    img.Fill(TBpp8{0});
    img.PixelSet(3, 1, TBpp8{255});
    TBpp8 out;
    // Half a pixel left of and above (0, 0): the taps are (3, 1), (0, 1), (3, 0), (0, 0)
    // with the weight w00 = (255 - 128) * 128 >> 8 = 63 on (3, 1).
    PixelGetAALoop(&img, -kHalf, -kHalf, out);
    EXPECT_EQ(out.v, 63);
    // Whole periods away it reads the same.
    TBpp8 far;
    PixelGetAALoop(&img, -kHalf + 40 * (4 << 16), -kHalf - 7 * (2 << 16), far);
    EXPECT_EQ(far.v, 63);

    // A 1-bit source gives its nearest bit, wrapped.
    CImageTile<CImage1> bits;
    bits.Resize(5, 5);
    CImage1* t = bits.TileAlloc(0, 0);
    ASSERT_NE(t, nullptr);
    t->PixelSet(4, 2, TBpp1{1});
    TBpp1 b;
    PixelGetAALoop(&bits, -65536, (7 << 16) + 65535, b);
    EXPECT_EQ(b.v, 1);
    PixelGetAALoop(&bits, 0, 2 << 16, b);
    EXPECT_EQ(b.v, 0);
}

// --- bicubic ---

TEST(PixelGetBC, WholePixelsAreExactAndMixesStayInRange)
{
    CImage8 ramp(4, 1);
    for (int x = 0; x < 4; ++x) ramp.PixelSet(x, 0, TBpp8{uint8_t(x * 10)});
    TBpp8 out;
    // At fraction 0 the kernel weights are 0, 1, 0, 0.
    for (int x = 0; x < 4; ++x) {
        ASSERT_TRUE(PixelGetBC(&ramp, x << 16, 0, out, false));
        EXPECT_EQ(out.v, x * 10);
    }
    // Half way between 10 and 20 on a ramp: weights -0.094, 0.594, 0.594, -0.094
    // (fraction 128 / 255), 15.06 + 0.45 truncated.
    ASSERT_TRUE(PixelGetBC(&ramp, (1 << 16) + kHalf, 0, out, false));
    EXPECT_EQ(out.v, 15);

    // The overshoot of 0, 255, 255, 0 is clamped to the inputs' range.
    CImage8 bump(4, 1);
    bump.PixelSet(1, 0, TBpp8{255});
    bump.PixelSet(2, 0, TBpp8{255});
    ASSERT_TRUE(PixelGetBC(&bump, (1 << 16) + kHalf, 0, out, false));
    EXPECT_EQ(out.v, 255);
}

TEST(PixelGetBC, ColourWeightsByAlphaAndWrapBringsTapsIn)
{
    // Opaque pixels: plain channels, alpha full.
    CImage32 img(4, 4);
    img.Fill(Argb(255, 40, 80, 120));
    img.PixelSet(2, 1, Argb(255, 60, 80, 120));
    TBpp32 c;
    ASSERT_TRUE(PixelGetBC(&img, 1 << 16, 1 << 16, c, false));
    EXPECT_EQ(c.argb, Argb(255, 40, 80, 120).argb);
    // A transparent pixel lends no colour: the other channels keep their value.
    img.Fill(Argb(255, 40, 80, 120));
    img.PixelSet(2, 1, Argb(0, 255, 255, 255));
    ASSERT_TRUE(PixelGetBC(&img, (1 << 16) + kHalf, 1 << 16, c, false));
    EXPECT_EQ(c.r, 40);
    EXPECT_EQ(c.g, 80);
    EXPECT_EQ(c.b, 120);
    EXPECT_LT(c.a, 255);
    EXPECT_GT(c.a, 0);

    // Without wrap the taps left of the image read 0; with wrap they come from the
    // right edge, so a uniform image stays uniform.
    CImage16 flat(4, 4);
    flat.Fill(TBpp16{1000});
    TBpp16 a, b;
    ASSERT_TRUE(PixelGetBC(&flat, -kHalf, kHalf, a, false));
    ASSERT_TRUE(PixelGetBC(&flat, -kHalf, kHalf, b, true));
    EXPECT_LT(a.v, 1000);
    EXPECT_EQ(b.v, 1000);
}

TEST(CBicubicFloat, Get4ByHand)
{
    // t = 0.5: k = (-0.09375, 0.59375, 0.59375, -0.09375).
    EXPECT_EQ(CBicubicFloat::Get4(TBpp16{0}, TBpp16{1000}, TBpp16{3000}, TBpp16{4000}, 0.5f).v,
              2000); // 593.75 + 1781.25 - 375 + 0.45
    EXPECT_EQ(CBicubicFloat::Get4(TBpp8{9}, TBpp8{9}, TBpp8{9}, TBpp8{9}, 0.3f).v, 9);
    const TBpp64 p = Argb64(65535, 1, 2, 3);
    EXPECT_EQ(CBicubicFloat::Get4(p, p, p, p, 0.7f).argb, p.argb);
    // Opaque: each channel alone, alpha full.
    const TBpp32 q = CBicubicFloat::Get4(Argb(255, 0, 0, 0), Argb(255, 100, 0, 0),
                                         Argb(255, 200, 0, 0), Argb(255, 255, 0, 0), 0.5f);
    EXPECT_EQ(q.a, 255);
    EXPECT_EQ(q.r, 154); // 0 + 59.375 + 118.75 - 23.906 + 0.45
}

// The lattice cases of the noise generators: four equal inputs stay at any t, and a
// step 0, 0, 255, 255 at its middle is 0.59375 * 255 - 0.09375 * 255 + 0.45 = 127.95.
TEST(CBicubicFloat, Get4LatticeCases)
{
    for (float t : {0.0f, 0.13f, 0.5f, 0.99f, 1.0f})
        EXPECT_EQ(CBicubicFloat::Get4(TBpp8{100}, TBpp8{100}, TBpp8{100}, TBpp8{100}, t).v, 100) << t;
    EXPECT_EQ(CBicubicFloat::Get4(TBpp8{0}, TBpp8{0}, TBpp8{255}, TBpp8{255}, 0.5f).v, 127);
    // Overshoot is clamped to the inputs' range.
    EXPECT_EQ(CBicubicFloat::Get4(TBpp8{0}, TBpp8{255}, TBpp8{255}, TBpp8{0}, 0.5f).v, 255);
}

// --- bilinear between lattice values (PixelGetBL) ---

// A 3 x 3 lattice with distinct values: v(x, y) = 10 + 30 x + 90 y.
CImage8 Lattice3()
{
    CImage8 l(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) l.PixelSet(x, y, TBpp8{uint8_t(10 + 30 * x + 90 * y)});
    return l;
}

TEST(PixelGetBL, FractionZeroGivesTheUpperLeftTap)
{
    const CImage8 l = Lattice3();
    const CEaseFunction line, cosine = CEaseFunction::Cosine();
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x)
            for (const CEaseFunction* e : {static_cast<const CEaseFunction*>(nullptr), &line, &cosine}) {
                TBpp8 out{0};
                PixelGetBL(&l, x << 16, y << 16, out, e, false);
                EXPECT_EQ(out.v, 10 + 30 * (x - 1) + 90 * (y - 1)) << x << "," << y;
            }
}

TEST(PixelGetBL, HandWorkedMixesWrapAndEase)
{
    const CImage8 l = Lattice3();
    struct Case {
        int px, py;
        bool wrap, cosine;
        int expected;
    } cases[] = {
        // f = 128 between 10 and 40: (10 * 127 + 40 * 128) / 255 = 25.
        {(1 << 16) + (128 << 8), 1 << 16, false, false, 25},
        // Both fractions 64 over 10, 40, 100, 130: rows 17 and 107, then 39.
        {(1 << 16) + (64 << 8), (1 << 16) + (64 << 8), false, false, 39},
        // Column -1 without wrap reads 0: (0 * 127 + 10 * 128) / 255 = 5.
        {128 << 8, 1 << 16, false, false, 5},
        // With wrap column -1 is column 2 (70): (70 * 127 + 10 * 128) / 255 = 39.
        {128 << 8, 1 << 16, true, false, 39},
        // Row -1 wraps to row 2 too: (190 * 127 + 10 * 128) / 255 = 99 at x = 1.
        {1 << 16, 128 << 8, true, false, 99},
        // Cosine ease of 64 is trunc((1 - cos(pi 64 / 255)) * 127.5 + 0.5) = 38:
        // (10 * 217 + 40 * 38) / 255 = 14.
        {(1 << 16) + (64 << 8), 1 << 16, false, true, 14},
    };
    const CEaseFunction cosine = CEaseFunction::Cosine();
    for (const Case& c : cases) {
        TBpp8 out{0};
        PixelGetBL(&l, c.px, c.py, out, c.cosine ? &cosine : nullptr, c.wrap);
        EXPECT_EQ(out.v, c.expected) << c.px << "," << c.py;
    }
}

TEST(PixelGetBL, CosineTableEndsAndMiddle)
{
    const CEaseFunction e = CEaseFunction::Cosine();
    EXPECT_EQ(e[0], 0);
    EXPECT_EQ(e[255], 255);
    EXPECT_EQ(e[64], 38);
    for (int i = 1; i < 256; ++i) EXPECT_GE(e[i], e[i - 1]) << i;
    // Symmetric about the middle up to the rounding: e[i] + e[255 - i] is 255.
    for (int i = 0; i < 256; ++i) EXPECT_NEAR(e[i] + e[255 - i], 255, 1) << i;
}

} // namespace
