// Converting a layer between kinds: every pair's pixel rule checked by value against
// the rule worked out here, and what a conversion leaves behind (kind, buffers,
// tiles, pyramid, working copy, properties).
#include "_vazav/document/document_engine.h"
#include "tests/_vazav/document/composite_model.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

using namespace zelk;
using namespace zelk::test;

namespace {

// Rec. 601 luma on the 8- or 16-bit scale, as the conversions weigh colour.
unsigned Luma(uint64_t r, uint64_t g, uint64_t b, unsigned full)
{
    const uint64_t s = 19595 * r + 38469 * g + 7471 * b;
    const uint64_t y = (s + ((s + 1) >> 16) + 1) >> 16;
    return unsigned(y < full ? y : full);
}
unsigned Luma(TBpp32 c) { return Luma(c.r, c.g, c.b, 255); }

// A 256 x 4 gradient of 32-bit pixels: opaque greys, black at every alpha, a colour
// ramp, and transparent white.
TBpp32 Gradient(int x, int y)
{
    const uint8_t k = uint8_t(x);
    switch (y) {
    case 0: return Argb(255, k, k, k);
    case 1: return Argb(k, 0, 0, 0);
    case 2: return Argb(uint8_t(255 - k / 3), k, uint8_t(255 - k), uint8_t(k / 2));
    default: return Argb(0, 255, 255, 255);
    }
}

class Convert : public ::testing::Test {
protected:
    static constexpr int W = 256;
    static constexpr int H = 4;

    CVazavLayer* Layer(TLayerType kind)
    {
        CVazavLayer* layer = AddKind(e, kind, L"L");
        EXPECT_NE(layer, nullptr);
        e.SetActive(e.LayerNum() - 1);
        return layer;
    }
    CVazavLayer* GradientLayer()
    {
        CVazavLayer* layer = Layer(Layer32Bpp);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) Poke(layer->Img32(), x, y, Gradient(x, y));
        return layer;
    }
    template <class Img, class Want>
    void ExpectImage(const CImageTile<Img>& img, Want want, const std::string& what)
    {
        ASSERT_EQ(img.Width(), W);
        ASSERT_EQ(img.Height(), H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(Peek(img, x, y), want(x, y)) << what << " at " << x << ", " << y;
    }

    NDoc doc{W, H};
    CVazavEngine& e = doc.e;
};

// 32 -> 8 -> 32 on the gradient: the darkness 255 - Y weighted by alpha (v A / 255,
// v itself when opaque) becomes the ink; back in 32 bits every inked pixel is the
// layer colour, unchanged by the first step, with its alpha scaled by the ink.
TEST_F(Convert, ColourToInkAndBackFollowsTheDarknessRule)
{
    CVazavLayer* layer = GradientLayer();
    const TBpp32 colour = Argb(200, 10, 20, 30);
    layer->SetColor(colour);
    auto ink = [](int x, int y) {
        const TBpp32 c = Gradient(x, y);
        const unsigned v = 255 - Luma(c);
        return TBpp8{uint8_t(c.a == 0 ? 0 : c.a == 255 ? v : v * c.a / 255)};
    };
    ASSERT_TRUE(e.ConvertLayerTo8bpp(layer, false, nullptr));
    EXPECT_EQ(layer->Type(), Layer8Bpp);
    EXPECT_EQ(layer->Color(), colour);
    ExpectImage(layer->Img8(), ink, "ink");
    // The hand-worked points: opaque black full ink, opaque white none, black at
    // alpha 128 half ink.
    EXPECT_EQ(Peek(layer->Img8(), 0, 0).v, 255);
    EXPECT_EQ(Peek(layer->Img8(), 255, 0).v, 0);
    EXPECT_EQ(Peek(layer->Img8(), 128, 1).v, 128);

    ASSERT_TRUE(e.ConvertLayerTo32bpp(layer, nullptr));
    EXPECT_EQ(layer->Type(), Layer32Bpp);
    ExpectImage(layer->Img32(),
                [&](int x, int y) {
                    const unsigned v = ink(x, y).v;
                    if (v == 0) return MakeBpp32(0);
                    const unsigned p = 200 * v;
                    TBpp32 c = colour;
                    c.a = uint8_t(v == 255 ? 200 : (p + ((p + 1) >> 8) + 1) >> 8);
                    return c;
                },
                "back to colour");
}

// 32 -> 1: each pixel laid over opaque white inks where the luma of the result is at
// most 127; transparent pixels never ink.
TEST_F(Convert, ColourToBitsByTheThresholdOverWhite)
{
    CVazavLayer* layer = GradientLayer();
    ASSERT_TRUE(e.ConvertLayerTo1bpp(layer, nullptr));
    EXPECT_EQ(layer->Type(), Layer1Bpp);
    ExpectImage(layer->Img1(),
                [](int x, int y) {
                    const TBpp32 c = Gradient(x, y);
                    if (c.a == 0) return TBpp1{0};
                    auto over = [&](unsigned ch) { return (c.a * ch + (255u - c.a) * 255u) / 255u; };
                    return TBpp1{uint8_t(Luma(over(c.r), over(c.g), over(c.b), 255) <= 127)};
                },
                "bits");
    // Mid grey 128 gives no ink, 127 ink; black inks from alpha 128 on.
    EXPECT_EQ(Peek(layer->Img1(), 127, 0).v, 1);
    EXPECT_EQ(Peek(layer->Img1(), 128, 0).v, 0);
    EXPECT_EQ(Peek(layer->Img1(), 127, 1).v, 0);
    EXPECT_EQ(Peek(layer->Img1(), 128, 1).v, 1);
}

// Single pixels of each pair without a gradient of its own, in a table: source kind,
// pixel, layer colour, target, the value expected.
TEST_F(Convert, PixelRulesOfTheOtherPairs)
{
    const TBpp32 red = Argb(255, 255, 0, 0);
    const TBpp32 halfBlue = Argb(128, 0, 0, 255);
    struct NCase {
        const char* what;
        TLayerType from;
        uint64_t pixel;
        TBpp32 colour;
        TLayerType to;
        uint64_t want;
    };
    const NCase cases[] = {
        {"1 -> 32 takes the colour", Layer1Bpp, 1, halfBlue, Layer32Bpp, halfBlue.argb},
        {"1 -> 64 widens the colour", Layer1Bpp, 1, halfBlue, Layer64Bpp, Bpp64(halfBlue).argb},
        {"8 255 -> 32 keeps the colour's alpha", Layer8Bpp, 255, halfBlue, Layer32Bpp, halfBlue.argb},
        {"8 255 -> 64 covers 65280", Layer8Bpp, 255, red, Layer64Bpp, Argb64(65280, 65535, 0, 0).argb},
        {"8 0 -> 64 stays empty", Layer8Bpp, 0, red, Layer64Bpp, 0},
        {"32 transparent white -> 64 is 0", Layer32Bpp, 0x00FFFFFFu, red, Layer64Bpp, 0},
        {"32 -> 64 widens", Layer32Bpp, 0x80102030u, red, Layer64Bpp, Bpp64(MakeBpp32(0x80102030u)).argb},
        {"64 -> 32 keeps the high bytes", Layer64Bpp, Argb64(40000, 1000, 513, 65535).argb, red, Layer32Bpp,
         0x9C0302FFu},
        {"64 transparent -> 32 keeps its colour bytes", Layer64Bpp, Argb64(0, 512, 0, 0).argb, red,
         Layer32Bpp, 0x00020000u},
        {"64 opaque grey 32766 inks", Layer64Bpp, Argb64(65535, 32766, 32766, 32766).argb, red, Layer1Bpp, 1},
        {"64 opaque grey 32767 does not", Layer64Bpp, Argb64(65535, 32767, 32767, 32767).argb, red, Layer1Bpp, 0},
        // 16-bit darkness 65535 - 16384 = 49151, high byte 191, at coverage 32768 >> 8.
        {"64 -> 8 by high bytes", Layer64Bpp, Argb64(32768, 16384, 16384, 16384).argb, red, Layer8Bpp,
         191u * 128 / 255},
        {"8 127 -> 1 no ink", Layer8Bpp, 127, red, Layer1Bpp, 0},
        {"8 128 -> 1 ink", Layer8Bpp, 128, red, Layer1Bpp, 1},
        {"1 -> 8 is full ink", Layer1Bpp, 1, red, Layer8Bpp, 255},
        // 16-bit ink follows the 8-bit rules at 16 bits.
        {"16 -> 8 keeps the high byte", Layer16Bpp, 0x80FF, red, Layer8Bpp, 0x80},
        {"16 32767 -> 1 no ink", Layer16Bpp, 32767, red, Layer1Bpp, 0},
        {"16 32768 -> 1 ink", Layer16Bpp, 32768, red, Layer1Bpp, 1},
        {"16 -> 32 scales the alpha", Layer16Bpp, 32768, halfBlue, Layer32Bpp, 0x400000FFu},
        {"16 -> 64 covers by the value", Layer16Bpp, 65535, red, Layer64Bpp, Bpp64(red).argb},
        {"8 -> 16 widens", Layer8Bpp, 0x81, red, Layer16Bpp, 0x8181},
        {"1 -> 16 is full ink", Layer1Bpp, 1, red, Layer16Bpp, 65535},
        // Darkness of opaque red: 65535 - 19595, coverage full.
        {"32 -> 16 by the 16-bit darkness", Layer32Bpp, red.argb, red, Layer16Bpp, 65535u - 19595u},
        {"64 -> 16 at half alpha", Layer64Bpp, Argb64(32768, 0, 0, 0).argb, red, Layer16Bpp,
         65535ull * 32768 / 65535},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.what);
        NDoc d(3, 2);
        CVazavLayer* layer = AddKind(d.e, c.from, L"L");
        ASSERT_NE(layer, nullptr);
        layer->SetColor(c.colour);
        switch (c.from) {
        case Layer1Bpp: Poke(layer->Img1(), 1, 1, TBpp1{uint8_t(c.pixel)}); break;
        case Layer8Bpp: Poke(layer->Img8(), 1, 1, TBpp8{uint8_t(c.pixel)}); break;
        case Layer16Bpp: Poke(layer->Img16(), 1, 1, TBpp16{uint16_t(c.pixel)}); break;
        case Layer32Bpp: Poke(layer->Img32(), 1, 1, MakeBpp32(uint32_t(c.pixel))); break;
        default: Poke(layer->Img64(), 1, 1, MakeBpp64(c.pixel)); break;
        }
        bool ok = false;
        switch (c.to) {
        case Layer1Bpp: ok = d.e.ConvertLayerTo1bpp(layer, nullptr); break;
        case Layer8Bpp: ok = d.e.ConvertLayerTo8bpp(layer, false, nullptr); break;
        case Layer16Bpp: ok = d.e.ConvertLayerTo16bpp(layer, false, nullptr); break;
        case Layer32Bpp: ok = d.e.ConvertLayerTo32bpp(layer, nullptr); break;
        default: ok = d.e.ConvertLayerTo64bpp(layer, nullptr); break;
        }
        ASSERT_TRUE(ok);
        ASSERT_EQ(layer->Type(), c.to);
        uint64_t got = 0;
        switch (c.to) {
        case Layer1Bpp: got = Peek(layer->Img1(), 1, 1).v; break;
        case Layer8Bpp: got = Peek(layer->Img8(), 1, 1).v; break;
        case Layer16Bpp: got = Peek(layer->Img16(), 1, 1).v; break;
        case Layer32Bpp: got = Peek(layer->Img32(), 1, 1).argb; break;
        default: got = Peek(layer->Img64(), 1, 1).argb; break;
        }
        EXPECT_EQ(got, c.want) << std::hex << got << " want " << c.want;
        EXPECT_EQ(layer->Color(), c.colour) << "only keepTone changes the colour";
    }
}

// keepTone: a 1-bit layer's ink takes the darkness of its colour (255 - 76 for pure
// red), and the colour becomes opaque black; at 16 bits the darkness widened.
TEST_F(Convert, KeepToneMovesTheColourIntoTheInk)
{
    const TBpp32 red = Argb(255, 255, 0, 0);
    for (TLayerType to : {Layer8Bpp, Layer16Bpp}) {
        NDoc d(4, 4);
        CVazavLayer* layer = AddKind(d.e, Layer1Bpp, L"L");
        layer->SetColor(red);
        Poke(layer->Img1(), 2, 3, TBpp1{1});
        const bool ok = to == Layer8Bpp ? d.e.ConvertLayerTo8bpp(layer, true, nullptr)
                                        : d.e.ConvertLayerTo16bpp(layer, true, nullptr);
        ASSERT_TRUE(ok);
        EXPECT_EQ(layer->Color(), MakeBpp32(0xFF000000u));
        if (to == Layer8Bpp) {
            EXPECT_EQ(Peek(layer->Img8(), 2, 3).v, 179);
            EXPECT_EQ(Peek(layer->Img8(), 1, 3).v, 0);
        } else {
            EXPECT_EQ(Peek(layer->Img16(), 2, 3).v, 179 * 257);
        }
    }
}

// What a conversion leaves: only the new kind's image holds pixels, whole tiles of one
// value are flat cells and empty tiles stay unallocated, the pyramid fits the image,
// the working copy of the current layer mirrors it, and the properties stay.
TEST_F(Convert, TheLayerKeepsOnlyItsNewImageAndItsProperties)
{
    NDoc d(300, 200);
    CVazavLayer* layer = AddKind(d.e, Layer32Bpp, L"Ink");
    ASSERT_TRUE(layer->SetID(7));
    layer->SetAlpha(99);
    layer->SetMode(BlendMul);
    layer->SetOffset(-128, 0);
    layer->CreateMask(CVazavLayerProp::OpLayer);
    // Tile (0, 0) all opaque black, one pixel in tile (1, 1), the rest empty.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) Poke(layer->Img32(), x, y, Argb(255, 0, 0, 0));
    Poke(layer->Img32(), 140, 130, Argb(255, 0, 0, 0));
    d.e.SetActive(0);

    ASSERT_TRUE(d.e.ConvertLayerTo8bpp(layer, false, nullptr));
    const CImageTile<CImage8>& img = layer->Img8();
    EXPECT_EQ(img.Tile(0, 0), nullptr);
    EXPECT_EQ(img.TileColor(0, 0).v, 255);
    EXPECT_NE(img.Tile(1, 1), nullptr);
    EXPECT_EQ(img.AllocatedTiles(), 1);
    EXPECT_TRUE(layer->Img32().ColoredRect().IsNull());
    EXPECT_EQ(layer->Img32().AllocatedTiles(), 0);
    // Level 1 of 300 x 200: 150 x 100, each side made even.
    ASSERT_NE(layer->Mipmap8().Level(1), nullptr);
    EXPECT_EQ(layer->Mipmap8().Level(1)->Width(), 150);
    EXPECT_EQ(layer->Mipmap8().Level(1)->Height(), 100);
    EXPECT_EQ(d.e.CopyLayerID(), 7);
    EXPECT_EQ(Peek(d.e.CopyImg8(), 140, 130).v, 255);
    EXPECT_EQ(Peek(d.e.CopyImg8(), 10, 10).v, 255);
    EXPECT_EQ(layer->Name(), L"Ink");
    EXPECT_EQ(layer->Alpha(), 99);
    EXPECT_EQ(layer->Mode(), BlendMul);
    EXPECT_EQ(layer->OfsX(), -128);
    EXPECT_TRUE(layer->HasMask());
    EXPECT_TRUE(layer->IsEdited());
    EXPECT_FALSE(d.e.Working());
}

// Nothing happens to a layer already of the kind, and kinds without pixels of their
// own are refused rather than emptied: a pen layer keeps its strokes' image.
TEST_F(Convert, KindsWithoutARuleAreLeftAlone)
{
    CVazavLayer* pen = Layer(LayerPen);
    Poke(pen->Img32(), 3, 2, Argb(255, 1, 2, 3));
    CVazavLayer* adjust = Layer(LayerAdjust);
    CVazavLayer* folder = Layer(LayerFolder);
    CVazavLayer* colour = Layer(Layer32Bpp);
    Poke(colour->Img32(), 3, 2, Argb(255, 1, 2, 3));
    for (CVazavLayer* layer : {pen, adjust, folder}) {
        EXPECT_FALSE(e.ConvertLayerTo32bpp(layer, nullptr));
        EXPECT_FALSE(e.ConvertLayerTo64bpp(layer, nullptr));
        EXPECT_FALSE(e.ConvertLayerTo16bpp(layer, false, nullptr));
        EXPECT_FALSE(e.ConvertLayerTo8bpp(layer, false, nullptr));
        EXPECT_FALSE(e.ConvertLayerTo1bpp(layer, nullptr));
    }
    EXPECT_EQ(pen->Type(), LayerPen);
    EXPECT_EQ(Peek(pen->Img32(), 3, 2).argb, Argb(255, 1, 2, 3).argb);
    EXPECT_EQ(adjust->Type(), LayerAdjust);
    EXPECT_FALSE(e.ConvertLayerTo32bpp(colour, nullptr));
    EXPECT_FALSE(colour->IsEdited());
    EXPECT_FALSE(e.ConvertLayerTo32bpp(nullptr, nullptr));
    // The whole-document conversion passes over them too.
    e.ForceColorLayer64();
    EXPECT_EQ(pen->Type(), LayerPen);
    EXPECT_EQ(adjust->Type(), LayerAdjust);
    EXPECT_EQ(folder->Type(), LayerFolder);
    EXPECT_EQ(colour->Type(), Layer64Bpp);
    EXPECT_EQ(Peek(colour->Img64(), 3, 2).argb, Bpp64(Argb(255, 1, 2, 3)).argb);
}

// A text layer becomes a canvas-sized 32-bit layer with its text where it was; one
// converted to another kind goes the same way first.
TEST_F(Convert, TextKeepsItsPlaceOnTheCanvas)
{
    for (TLayerType to : {Layer32Bpp, Layer64Bpp}) {
        NStack s(40, 30);
        CVazavLayer* text = s.Add(LayerText);
        ASSERT_TRUE(text->Img32().Resize(12, 7));
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 12; ++x) Poke(text->Img32(), x, y, Pix32(5, x, y));
        text->Text().SetOffset(20, 9);
        text->SetOffset(3, 2);
        text->OnUpdate(true);
        const CImage32 before = s.Render32(Background(MakeBpp32(0)));

        ASSERT_TRUE(to == Layer32Bpp ? s.e.ConvertLayerTo32bpp(text, nullptr) : s.e.ConvertLayerTo64bpp(text, nullptr));
        EXPECT_EQ(text->Type(), to);
        EXPECT_EQ(text->Width(), 40);
        EXPECT_EQ(text->Height(), 30);
        const CImage32 after = s.Render32(Background(MakeBpp32(0)));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(Clean(after.PixelGet(x, y)).argb, Clean(before.PixelGet(x, y)).argb) << x << ", " << y;
        if (to == Layer32Bpp) {
            EXPECT_EQ(Peek(text->Img32(), 21, 10).argb, Clean(Pix32(5, 1, 1)).argb);
        }
    }
}

} // namespace
