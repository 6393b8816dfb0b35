#include "zelk/core/image.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace zelk;
using zelk::test::Argb;

TEST(ImageFilter, EightBitTypes)
{
    struct Case {
        TFilterType type;
        uint8_t in, c, out;
    };
    const Case cases[] = {
        {TFilterType::And, 0xF5, 0x3C, 0x34}, {TFilterType::Or, 0xA0, 0x0A, 0xAA},
        {TFilterType::Xor, 0xFF, 0x0F, 0xF0}, {TFilterType::Not, 0x12, 0x00, 0xED},
        {TFilterType::Threshold, 200, 0, 255},
    };
    for (const Case& k : cases) {
        CImage8 img(3, 2);
        img.Fill(TBpp8{k.in});
        ASSERT_TRUE(img.Filter(k.type, TBpp8{k.c}));
        EXPECT_TRUE(img.IsFlat(TBpp8{k.out})) << int(k.type);
    }
    // The colour operations are not defined on 8 bits: nothing changes.
    const TFilterType none[] = {TFilterType::OverColor, TFilterType::DarkToAlpha, TFilterType::Grey,
                                TFilterType::MeanToAlpha, TFilterType(9), TFilterType(-1)};
    for (TFilterType t : none) {
        CImage8 img(2, 2);
        img.Fill(TBpp8{77});
        EXPECT_FALSE(img.Filter(t, TBpp8{1}));
        EXPECT_TRUE(img.IsFlat(TBpp8{77}));
    }
    CImage8 img(4, 4);
    img.Fill(TBpp8{0x0F});
    EXPECT_TRUE(img.Filter(1, 1, 2, 2, TFilterType::Not));
    EXPECT_EQ(img.PixelGet(1, 1).v, 0xF0);
    EXPECT_EQ(img.PixelGet(2, 2).v, 0xF0);
    EXPECT_EQ(img.PixelGet(0, 0).v, 0x0F);
    EXPECT_EQ(img.PixelGet(3, 2).v, 0x0F);
    EXPECT_FALSE(img.Filter(-2, 0, 2, 4, TFilterType::Not));
}

TEST(ImagePremultipliedAlpha, BothDirectionsSkipEmptyAndOpaquePixels)
{
    struct Case {
        TBpp32 in;
    };
    const TBpp32 inputs[] = {Argb(0, 200, 100, 50),  Argb(255, 200, 100, 50), Argb(1, 255, 128, 1),
                             Argb(128, 200, 100, 50), Argb(254, 255, 0, 17),  Argb(51, 40, 30, 20)};
    CImage32 img(int(std::size(inputs)), 1);
    for (size_t i = 0; i < std::size(inputs); ++i) img.PixelSet(int(i), 0, inputs[i]);

    img.DoPremultipliedAlpha();
    for (size_t i = 0; i < std::size(inputs); ++i) {
        const TBpp32 p = inputs[i];
        TBpp32 e = p;
        if (p.a != 0 && p.a != 255) {
            e.r = uint8_t(p.r * unsigned(p.a) / 255);
            e.g = uint8_t(p.g * unsigned(p.a) / 255);
            e.b = uint8_t(p.b * unsigned(p.a) / 255);
        }
        EXPECT_EQ(img.PixelGet(int(i), 0).argb, e.argb) << std::hex << p.argb;
    }

    for (size_t i = 0; i < std::size(inputs); ++i) img.PixelSet(int(i), 0, inputs[i]);
    img.RevertPremultipliedAlpha();
    for (size_t i = 0; i < std::size(inputs); ++i) {
        const TBpp32 p = inputs[i];
        TBpp32 e = p;
        if (p.a != 0 && p.a != 255) {
            const float k = float(p.a) / 255.0f;
            e.r = uint8_t(std::min(255, int(float(p.r) / k)));
            e.g = uint8_t(std::min(255, int(float(p.g) / k)));
            e.b = uint8_t(std::min(255, int(float(p.b) / k)));
        }
        EXPECT_EQ(img.PixelGet(int(i), 0).argb, e.argb) << std::hex << p.argb;
    }
    // Hand-worked: 100 at alpha 51 (a fifth) becomes 20, and 20 comes back as 100.
    CImage32 one(1, 1);
    one.PixelSet(0, 0, Argb(51, 100, 255, 0));
    one.DoPremultipliedAlpha();
    EXPECT_EQ(one.PixelGet(0, 0), Argb(51, 20, 51, 0));
    one.RevertPremultipliedAlpha();
    EXPECT_EQ(one.PixelGet(0, 0), Argb(51, 100, 255, 0));
    one.PixelSet(0, 0, Argb(51, 100, 200, 0)); // 200 / 0.2 is capped
    one.RevertPremultipliedAlpha();
    EXPECT_EQ(one.PixelGet(0, 0), Argb(51, 255, 255, 0));
}

