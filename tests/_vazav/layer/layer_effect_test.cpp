#include "_vazav/layer/layer.h"

#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

namespace layer_effect_test {

using namespace zelk;
using zelk::test::Argb;

namespace {

using Effect = CVazavLayerEffect;

template <class T>
void Put(CImageTile<T>& img, int x, int y, typename CImageTile<T>::PixelType c)
{
    T* tile = img.TileAlloc(x / 128, y / 128);
    ASSERT_NE(tile, nullptr);
    tile->PixelSetNC(x % 128, y % 128, c);
}

template <class T>
typename CImageTile<T>::PixelType At(const CImageTile<T>& img, int x, int y)
{
    return img.PixelGetAverage(x, y, 0);
}

// A grey 128 opaque square of side `side` at (x0, y0).
void PaintSquare(CImageTile<CImage32>& img, int x0, int y0, int side)
{
    for (int y = y0; y < y0 + side; ++y)
        for (int x = x0; x < x0 + side; ++x) Put(img, x, y, Argb(255, 128, 128, 128));
}

class LayerEffectTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(layer.Initialize(Layer32Bpp, 300, 100, nullptr)); }
    Effect& fx() { return layer.Effect(); }
    const CImageTile<CImage32>& result() { return layer.Effect().Result(); }

    CVazavLayer layer;
};

TEST(LayerEffectProperty, DefaultsClampsAndCopy)
{
    Effect e;
    EXPECT_EQ(e.Type(), Effect::EffectNone);
    EXPECT_EQ(e.WcPixel(), 3);
    EXPECT_EQ(e.WcAlpha(), 255);
    EXPECT_FALSE(e.TypeWc());
    const int widths[][2] = {{-3, 1}, {0, 1}, {1, 1}, {5, 5}, {10, 10}, {11, 10}, {1000, 10}};
    for (const auto& w : widths) {
        e.SetWcPixel(w[0]);
        EXPECT_EQ(e.WcPixel(), w[1]) << w[0];
    }
    e.SetType(Effect::EffectWcEdge2);
    EXPECT_TRUE(e.TypeWc());
    e.SetWcAlpha(77);
    Effect copy;
    copy.CopyProp(&e);
    EXPECT_EQ(copy.Type(), Effect::EffectWcEdge2);
    EXPECT_EQ(copy.WcPixel(), 10);
    EXPECT_EQ(copy.WcAlpha(), 77);
}

// Width 1: only the rim (strength 255) is darkened, by black at 25: 128 -> 115.
TEST_F(LayerEffectTest, RimOfASquareHandWorked)
{
    PaintSquare(layer.Img32(), 10, 10, 20);
    fx().SetType(Effect::EffectWcEdge);
    fx().SetWcPixel(1);
    layer.UpdateEffect(nullptr);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool in = x >= 10 && x < 30 && y >= 10 && y < 30;
            const bool rim = in && (x == 10 || x == 29 || y == 10 || y == 29);
            const TBpp32 p = At(result(), x, y);
            ASSERT_EQ(p.a, in ? 255 : 0) << x << ", " << y;
            if (in) {
                ASSERT_EQ(p.r, rim ? 115 : 128) << x << ", " << y;
                ASSERT_EQ(p.b, p.r);
            }
        }
    // The layer itself is untouched, and the pyramid follows the result: level 1
    // (5, 10) is the mean of 115, 128, 115, 128.
    EXPECT_EQ(At(layer.Img32(), 10, 10).r, 128);
    EXPECT_EQ(At(*fx().ResultMipmap().Level(1), 5, 10).r, 121);
    EXPECT_EQ(At(*fx().ResultMipmap().Level(1), 10, 10).r, 128);
}

// Width 3 spreads by 2 with weights 255, 255, 127; mode 1 darkens by e / 3.
TEST_F(LayerEffectTest, SpreadAndStrongKind)
{
    PaintSquare(layer.Img32(), 10, 10, 20);
    struct Case {
        Effect::TEffectType type;
        int x10, x11, x12, x13;
    };
    // 128 under black at 25 -> 115, at 12 -> 121; at 85 -> 85, at 42 -> 106.
    const Case cases[] = {{Effect::EffectWcEdge, 115, 115, 121, 128},
                          {Effect::EffectWcEdge2, 85, 85, 106, 128}};
    for (const Case& c : cases) {
        fx().SetType(c.type);
        fx().SetWcPixel(3);
        layer.UpdateEffect(nullptr);
        EXPECT_EQ(At(result(), 10, 20).r, c.x10);
        EXPECT_EQ(At(result(), 11, 20).r, c.x11);
        EXPECT_EQ(At(result(), 12, 20).r, c.x12);
        EXPECT_EQ(At(result(), 13, 20).r, c.x13);
        EXPECT_EQ(At(fx().EdgeMap(), 12, 20).v, 127);
        // Spread into the transparent outside: the map marks it, the pixel stays clear.
        EXPECT_EQ(At(fx().EdgeMap(), 9, 20).v, 255);
        EXPECT_EQ(At(result(), 9, 20).a, 0);
    }
}

TEST_F(LayerEffectTest, OpacityScalesTheStrength)
{
    PaintSquare(layer.Img32(), 10, 10, 20);
    fx().SetType(Effect::EffectWcEdge);
    fx().SetWcPixel(1);
    const int cases[][2] = {{255, 115}, {128, 121}, {0, 128}};
    for (const auto& c : cases) {
        fx().SetWcAlpha(c[0]);
        layer.UpdateEffect(nullptr);
        EXPECT_EQ(At(result(), 10, 20).r, c[1]) << c[0];
    }
}

// A fully opaque layer without any tile: only the image border is rim.
TEST_F(LayerEffectTest, OpaqueFlatLayer)
{
    layer.Img32().Fill(Argb(255, 128, 128, 128));
    fx().SetType(Effect::EffectWcEdge);
    fx().SetWcPixel(1);
    layer.UpdateEffect(nullptr);
    EXPECT_EQ(At(result(), 0, 50).r, 115);
    EXPECT_EQ(At(result(), 299, 50).r, 115);
    EXPECT_EQ(At(result(), 150, 99).r, 115);
    EXPECT_EQ(At(result(), 1, 50).r, 128);
    EXPECT_EQ(At(result(), 150, 50).r, 128);
}

// A second area drawn and updated by rectangle: the first keeps its edge, the
// second gets one, and only the second's part of the pyramid is recomputed.
TEST_F(LayerEffectTest, PartialUpdateKeepsEarlierEdges)
{
    PaintSquare(layer.Img32(), 10, 10, 20);
    fx().SetType(Effect::EffectWcEdge);
    fx().SetWcPixel(1);
    layer.UpdateEffect(nullptr);
    PaintSquare(layer.Img32(), 200, 20, 30);
    const NRECT r(200, 20, 30, 30);
    layer.UpdateEffect(&r);
    EXPECT_EQ(At(result(), 10, 20).r, 115);
    EXPECT_EQ(At(fx().EdgeMap(), 10, 20).v, 255);
    EXPECT_EQ(At(result(), 200, 30).r, 115);
    EXPECT_EQ(At(result(), 229, 49).r, 115);
    EXPECT_EQ(At(result(), 215, 35).r, 128);
    EXPECT_EQ(At(result(), 215, 35).a, 255);
    EXPECT_EQ(At(*fx().ResultMipmap().Level(1), 107, 17).r, 128);
    EXPECT_EQ(At(*fx().ResultMipmap().Level(1), 100, 15).r, 121);

    // Painting on beside the first square and updating that rectangle alone: the
    // new part gets its own rim, the old rim just outside the rectangle keeps its
    // strength.
    PaintSquare(layer.Img32(), 30, 10, 20);
    const NRECT beside(30, 10, 20, 20);
    layer.UpdateEffect(&beside);
    EXPECT_EQ(At(result(), 30, 20).r, 128);
    EXPECT_EQ(At(result(), 49, 20).r, 115);
    EXPECT_EQ(At(result(), 29, 20).r, 115);
    EXPECT_EQ(At(result(), 10, 20).r, 115);
}

TEST_F(LayerEffectTest, KindZeroEmptiesEverything)
{
    PaintSquare(layer.Img32(), 10, 10, 20);
    fx().SetType(Effect::EffectWcEdge);
    layer.UpdateEffect(nullptr);
    ASSERT_FALSE(result().ColoredTilePos().empty());
    fx().SetType(Effect::EffectNone);
    EXPECT_FALSE(layer.UseEffect());
    fx().Update(layer.Img32(), nullptr);
    EXPECT_TRUE(result().ColoredTilePos().empty());
    EXPECT_TRUE(fx().EdgeMap().ColoredTilePos().empty());
    for (int n = 1; n <= 10; ++n) EXPECT_TRUE(fx().ResultMipmap().Level(n)->ColoredTilePos().empty()) << n;
}

// Kinds other than the two edges render a plain copy.
TEST_F(LayerEffectTest, UnknownKindCopies)
{
    PaintSquare(layer.Img32(), 10, 10, 20);
    fx().SetType(Effect::TEffectType(5));
    layer.UpdateEffect(nullptr);
    EXPECT_EQ(At(result(), 10, 10).r, 128);
    const NRECT r(0, 0, 40, 40);
    layer.UpdateEffect(&r);
    EXPECT_EQ(At(result(), 10, 10).r, 128);
}

// 8- and 1-bit layers: no edge, the pixels in the layer's colour.
TEST(LayerEffectColoured, DensityAndBitsInTheLayerColour)
{
    const TBpp32 colour = Argb(255, 0x33, 0x66, 0xCC);
    CVazavLayer grey;
    ASSERT_TRUE(grey.Initialize(Layer8Bpp, 300, 140, nullptr));
    grey.SetColor(colour);
    Put(grey.Img8(), 5, 5, TBpp8{100});
    Put(grey.Img8(), 6, 5, TBpp8{255});
    grey.Effect().SetType(Effect::EffectWcEdge);
    grey.UpdateEffect(nullptr);
    const CImageTile<CImage32>& out = grey.Effect().Result();
    EXPECT_EQ(At(out, 5, 5).argb, 0x643366CCu);
    EXPECT_EQ(At(out, 6, 5).argb, 0xFF3366CCu);
    EXPECT_EQ(At(out, 7, 5).a, 0);
    EXPECT_EQ(out.Tile(1, 0), nullptr);
    // By rectangle.
    Put(grey.Img8(), 250, 130, TBpp8{200});
    const NRECT r(250, 130, 1, 1);
    grey.UpdateEffect(&r);
    EXPECT_EQ(At(out, 250, 130).argb, 0xC83366CCu);
    // A flat source tile is rendered whole.
    grey.Img8().Fill(TBpp8{50});
    grey.UpdateEffect(nullptr);
    EXPECT_EQ(At(out, 299, 139).argb, 0x323366CCu);
    EXPECT_EQ(At(*grey.Effect().ResultMipmap().Level(1), 20, 20).argb, 0x323366CCu);

    CVazavLayer bits;
    ASSERT_TRUE(bits.Initialize(Layer1Bpp, 64, 32, nullptr));
    bits.SetColor(colour);
    Put(bits.Img1(), 3, 3, TBpp1{1});
    bits.Effect().SetType(Effect::EffectWcEdge);
    bits.UpdateEffect(nullptr);
    EXPECT_EQ(At(bits.Effect().Result(), 3, 3).argb, colour.argb);
    EXPECT_EQ(At(bits.Effect().Result(), 4, 3).a, 0);
}

TEST(LayerEffectColoured, TiledCopyRefusesAnotherSize)
{
    CImageTile<CImage32> dst;
    CImageTile<CImage8> src;
    ASSERT_TRUE(dst.Resize(10, 10));
    ASSERT_TRUE(src.Resize(10, 11));
    dst.Fill(Argb(255, 1, 2, 3));
    EXPECT_FALSE(BltCopyTiled(dst, src, Argb(255, 0, 0, 0)));
    EXPECT_EQ(At(dst, 5, 5).argb, Argb(255, 1, 2, 3).argb);
}

} // namespace

} // namespace layer_effect_test
