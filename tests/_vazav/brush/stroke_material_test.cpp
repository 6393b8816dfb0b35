/*
 * Tests what a brush tip is built from: a material that turns an image into ink density, a set
 * that picks materials by index and scales them, and an outline path fitted to the unit square.
 * The material and path objects are reused from one call to the next, so the checks also show that
 * a later Set replaces what an earlier one left.
 */
#include "_vazav/brush/stroke_material.h"

#include <gtest/gtest.h>

using namespace zelk;

namespace {

CImage32 Square(int side, uint32_t argb)
{
    CImage32 img(side, side);
    img.Fill(MakeBpp32(argb));
    return img;
}

} // namespace

TEST(StrokeMaterial, DensityIsInkOverWhite)
{
    // Density = 255 - Y of the pixel laid over opaque white.
    CImage32 img(4, 1);
    img.PixelSet(0, 0, MakeBpp32(0xFF000000u)); // opaque black: full ink
    img.PixelSet(1, 0, MakeBpp32(0xFFFFFFFFu)); // white: none
    img.PixelSet(2, 0, MakeBpp32(0x00000000u)); // transparent: none
    img.PixelSet(3, 0, MakeBpp32(0xFF808080u)); // grey
    CStrokeMaterial m;
    ASSERT_TRUE(m.Set(&img, L"tip.png", 7));
    EXPECT_EQ(m.FileName(), L"tip.png");
    EXPECT_EQ(m.Index(), 7);
    EXPECT_TRUE(m.Translucent());
    EXPECT_EQ(m.Density().PixelGet(0, 0).v, 255);
    EXPECT_EQ(m.Density().PixelGet(1, 0).v, 0);
    EXPECT_EQ(m.Density().PixelGet(2, 0).v, 0);
    // Equal channels have a luma of their own value, so grey 0x80 gives 255 - 128 = 127.
    EXPECT_EQ(m.Density().PixelGet(3, 0).v, 255 - 128);
    ASSERT_NE(m.DensityMipmap().Level(1), nullptr);
    EXPECT_EQ(m.DensityMipmap().Level(1)->Width(), 2);
    EXPECT_EQ(m.ImageMipmap().Level(0), &m.Image());

    CImage32 opaque = Square(3, 0xFF102030u);
    ASSERT_TRUE(m.Set(&opaque, 0));
    EXPECT_FALSE(m.Translucent());
    // Alpha 0xFE in one of nine pixels is enough to make the whole material translucent.
    opaque.PixelSet(1, 1, MakeBpp32(0xFE102030u));
    ASSERT_TRUE(m.Set(&opaque, 0));
    EXPECT_TRUE(m.Translucent());

    // A fresh material, and one given nothing, is a 1 x 1 image of 0 with ten levels.
    EXPECT_FALSE(m.Set(nullptr, 0));
    // The failed Set drops the earlier 3 x 3 image instead of keeping it.
    EXPECT_EQ(m.Image().Width(), 1);
    EXPECT_EQ(m.Image().PixelGet(0, 0).argb, 0u);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(m.ImageMipmap().Level(k)->Width(), 1);
}

TEST(StrokeMaterial, SetPicksSlotsAndScales)
{
    CStrokeMaterialMulti set;
    // Slot 0 counts before anything is loaded; it is the fallback for the lookups below.
    EXPECT_EQ(set.Num(), 1);
    const CImage32 small = Square(64, 0xFF000000u), large = Square(256, 0xFF000000u);
    ASSERT_TRUE(set.Set(&small, 1, 0));
    ASSERT_TRUE(set.Set(&large, 2, 0));
    EXPECT_FALSE(set.Set(&large, 64, 0));
    EXPECT_FALSE(set.Set(&large, -1, 0));
    EXPECT_EQ(set.Num(), 3);
    // The scale is 64 / 256 = 0.25 for the small tip. The empty slot 5 and the out-of-range index
    // 99 give 1 instead of failing.
    EXPECT_DOUBLE_EQ(set.GetZ(1), 0.25);
    EXPECT_DOUBLE_EQ(set.GetZ(2), 1.0);
    EXPECT_DOUBLE_EQ(set.GetZ(5), 1.0);
    EXPECT_DOUBLE_EQ(set.GetZ(99), 1.0);

    double scale = 0;
    // SafeSM does not wrap: an index that is out of range or names an empty slot gives slot 0. The
    // scale pointer may be null.
    EXPECT_EQ(set.SafeSM(70, &scale), set.Slot(0));
    EXPECT_EQ(set.SafeSM(5, &scale), set.Slot(0));
    EXPECT_EQ(set.SafeSM(-3, nullptr), set.Slot(0));
    EXPECT_EQ(set.SafeSM(1, &scale), set.Slot(1));
    EXPECT_DOUBLE_EQ(scale, 0.25);
    // Modulo the loaded count (3), resp. the tip count; negative indexes wrap.
    EXPECT_EQ(set.SM_Old(4, nullptr), set.Slot(1));
    // 5 modulo 2 gives slot 1, and -1 wraps to slot 2 of 3. A tip count of 0 must give slot 0,
    // since a modulo by it would be undefined.
    EXPECT_EQ(set.SM_Unified(5, nullptr, 2), set.Slot(1));
    EXPECT_EQ(set.SM_Unified(-1, nullptr, 3), set.Slot(2));
    EXPECT_EQ(set.SM_Unified(3, nullptr, 0), set.Slot(0));

    set.Clear();
    EXPECT_EQ(set.Num(), 1);
    EXPECT_NE(set.Slot(0), nullptr);
}

TEST(StrokePath, ParsesAndFitsTheUnitSquare)
{
    const char* shapes[] = {CStrokePath::PathDefault(), CStrokePath::PathRect(), CStrokePath::PathDiamond(),
                            CStrokePath::PathHeart()};
    for (const char* text : shapes) {
        CStrokePath p;
        EXPECT_FALSE(p.Enabled());
        p.Set(text);
        ASSERT_TRUE(p.Enabled()) << text;
        const FRECT r = p.BezierPath().Rect();
        // Scaled uniformly into the unit square and centred on (0.5, 0.5); curves
        // are measured on their flattened outline, hence the tolerance.
        EXPECT_NEAR(std::max(r.width, r.height), 1.0, 1e-4) << text;
        EXPECT_NEAR(r.x + r.width / 2, 0.5, 1e-4) << text;
        EXPECT_NEAR(r.y + r.height / 2, 0.5, 1e-4) << text;
        EXPECT_GE(r.x, -1e-4);
        EXPECT_GE(r.y, -1e-4);
    }
    CStrokePath p;
    // An empty text, a command without its numbers, a text that is no path and a lone move all
    // leave the path disabled with no elements.
    for (const char* bad : {"", "M 0 0 L", "hello", "M 0 0"}) {
        p.Set(bad);
        EXPECT_FALSE(p.Enabled()) << bad;
        EXPECT_EQ(p.BezierPath().Num(), 0) << bad;
    }
    // Passing false stores the default text but leaves the path disabled; Set without an argument
    // then enables it.
    p.SetDefault(false);
    EXPECT_FALSE(p.Enabled());
    EXPECT_EQ(p.SVGPath(), CStrokePath::PathDefault());
    p.Set();
    EXPECT_TRUE(p.Enabled());
    p.SetRule("nonZero");
    EXPECT_EQ(p.Rule(), CPolygonInfo::NON_ZERO);
    p.SetRule("NonZero");
    EXPECT_EQ(p.Rule(), CPolygonInfo::NON_ZERO);
    p.SetRule("evenOdd");
    EXPECT_STREQ(p.RuleString(), "evenOdd");
}
