// The plain images' blended single-pixel stores, against the formulas by hand.
#include "zelk/blend/image_pixel_blend.h"
#include "zelk/core/image.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace zelk;
using test::Argb;
using test::Argb64;

namespace {

// Stores a known pixel in a plain 8, 16, 32 or 64-bit image, blends a colour over it and reads the
// result back. The 8 and 16-bit loops restore the old value before each variant, since a blend
// overwrites the pixel it reads. Div255 divides by 255 with shifts and rounds down, exact up to
// the largest sum here, 255 x 255 = 65025: for 38300, (38301 + 149) >> 8 = 150.
unsigned Div255(unsigned t) { return (t + 1 + ((t + 1) >> 8)) >> 8; }

} // namespace

TEST(PlainImage8, BlendedWriteDividesBy255)
{
    struct Case {
        uint8_t old, c, op;
    };
    const Case cases[] = {{100, 200, 128}, {0, 255, 1}, {255, 0, 254}, {37, 91, 0}, {37, 91, 255}, {254, 3, 77}};
    CImage8 img(2, 2);
    for (const Case& k : cases) {
        img.PixelSet(1, 1, TBpp8{k.old});
        img.PixelSet(1, 1, TBpp8{k.c}, k.op);
        const unsigned expected = k.op == 255 ? k.c : (unsigned(k.c) * k.op + unsigned(k.old) * (255 - k.op)) / 255;
        EXPECT_EQ(img.PixelGet(1, 1).v, expected) << int(k.old) << " " << int(k.c) << " " << int(k.op);

        // The destination-alpha and preserve-alpha forms are the D8 blend.
        img.PixelSet(1, 1, TBpp8{k.old});
        img.PixelSetDA(1, 1, TBpp8{k.c}, k.op);
        // The two weights add up to 255, so the sum needs no clamp, and rounding down gives the
        // same value as the plain write above.
        const unsigned mix = unsigned(k.op) * k.c + (255u - k.op) * k.old;
        EXPECT_EQ(img.PixelGet(1, 1).v, Div255(mix));
        img.PixelSet(1, 1, TBpp8{k.old});
        img.PixelSetPA(1, 1, TBpp8{k.c}, k.op);
        EXPECT_EQ(img.PixelGet(1, 1).v, Div255(mix));
    }
    img.PixelSet(5, 5, TBpp8{1}, 128); // outside: nothing
}

TEST(PlainImage16, BlendedWriteShiftsBy16)
{
    struct Case {
        uint16_t old, c, op;
    };
    const Case cases[] = {{1000, 60000, 32768}, {65535, 0, 1}, {5, 9, 0}, {5, 9, 65535}, {40000, 40000, 12345}};
    CImage16 img(2, 2);
    for (const Case& k : cases) {
        uint32_t expected = k.old;
        // The shift divides by 65536, not 65535, so 40000 over 40000 at 12345 ends at 39999. Both
        // end opacities are therefore chosen apart: at 0 the shift would turn 5 into 4. The
        // largest sum, 65535 x 65535, still fits 32 bits.
        if (k.op == 65535) expected = k.c;
        else if (k.op != 0) expected = (uint32_t(k.op) * k.c + (65535u - k.op) * uint32_t(k.old)) >> 16;
        img.PixelSet(0, 1, TBpp16{k.old});
        img.PixelSet(0, 1, TBpp16{k.c}, k.op);
        EXPECT_EQ(img.PixelGet(0, 1).v, expected);
        img.PixelSet(0, 1, TBpp16{k.old});
        img.PixelSetDA(0, 1, TBpp16{k.c}, k.op);
        EXPECT_EQ(img.PixelGet(0, 1).v, expected);
        img.PixelSet(0, 1, TBpp16{k.old});
        img.PixelSetPA(0, 1, TBpp16{k.c}, k.op);
        EXPECT_EQ(img.PixelGet(0, 1).v, expected);
    }
}

TEST(PlainImage32, ColourBlendsKeepThePixelAlpha)
{
    CImage32 img(2, 1);
    // Normal blend at opacity 128 of an opaque colour: weight 128.
    img.PixelSet(0, 0, Argb(77, 0, 100, 255));
    // Red becomes 128, green 12700 / 255 = 49 and blue 39425 / 255 = 154, while alpha stays 77.
    img.PixelSet(0, 0, Argb(255, 255, 0, 55), 128);
    EXPECT_EQ(img.PixelGet(0, 0),
              Argb(77, uint8_t(Div255(255 * 128)), uint8_t(Div255(100 * 127)),
                   uint8_t(Div255(255 * 127 + 55 * 128))));

    // Preserve alpha: nothing on an empty pixel.
    img.PixelSet(1, 0, Argb(0, 1, 2, 3));
    img.PixelSetPA(1, 0, Argb(255, 200, 200, 200), 255);
    EXPECT_EQ(img.PixelGet(1, 0), Argb(0, 1, 2, 3));
    img.PixelSet(1, 0, Argb(9, 1, 2, 3));
    img.PixelSetPA(1, 0, Argb(255, 200, 200, 200), 255);
    EXPECT_EQ(img.PixelGet(1, 0), Argb(9, 200, 200, 200));

    // Add at full weight is the capped sum.
    img.PixelSet(1, 0, Argb(30, 100, 200, 10));
    img.PixelSetAdd(1, 0, Argb(255, 100, 100, 5), 255);
    EXPECT_EQ(img.PixelGet(1, 0), Argb(30, 200, 255, 15));

    // Any blend function sees the pixel, the colour and the opacity.
    static TBpp32* seen;
    // Being static, these can be set by a lambda that captures nothing.
    static uint8_t seenOp;
    seen = nullptr;
    img.PixelSetBlend(
        [](TBpp32* d, const TBpp32* s, uint8_t op) {
            seen = d;
            seenOp = op;
            // Flips the low byte only, so blue 4 reads back as 0xFB.
            d->argb = s->argb ^ 0xFFu;
        },
        1, 0, Argb(1, 2, 3, 4), 42);
    EXPECT_EQ(seen, img.PixelAddress(1, 0));
    EXPECT_EQ(seenOp, 42);
    EXPECT_EQ(img.PixelGet(1, 0), Argb(1, 2, 3, 0xFB));
    seen = nullptr;
    // Column 2 is just past the two-pixel row, so the function must not run and the pointer reset
    // above stays null.
    img.PixelSetBlend([](TBpp32* d, const TBpp32*, uint8_t) { seen = d; }, 2, 0, Argb(1, 2, 3, 4), 42);
    EXPECT_EQ(seen, nullptr);
}

TEST(PlainImage64, WritesUseTheSixteenBitBlends)
{
    CImage64 img(2, 1);
    img.PixelSet(0, 0, Argb64(0, 1, 2, 3));
    // Unlike the normal write below, which keeps alpha 1234, this one also takes the colour's
    // alpha.
    img.PixelSetDA(0, 0, Argb64(40000, 100, 200, 300), 65535);
    EXPECT_EQ(img.PixelGet(0, 0), Argb64(40000, 100, 200, 300));
    img.PixelSet(1, 0, Argb64(1234, 0, 0, 65535));
    img.PixelSet(1, 0, Argb64(65535, 65535, 65535, 0), 65535);
    EXPECT_EQ(img.PixelGet(1, 0), Argb64(1234, 65535, 65535, 0));
    // 777 does not fit in 8 bits, so reading it back from alpha shows the opacity arrives at full
    // width.
    img.PixelSetBlend([](TBpp64* d, const TBpp64*, uint16_t op) { d->a = op; }, 1, 0, TBpp64{}, 777);
    EXPECT_EQ(img.PixelGet(1, 0).a, 777);
}
