// The screen-tone rules of the conversions, and the tone operations that rewrite
// the current layer in place: flattening onto white, brightness to transparency and
// baking the screen tone.
#include "_vazav/document/document_engine.h"
#include "tests/_vazav/document/composite_model.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace convert_tone_test {

using namespace zelk;
using namespace zelk::test;

namespace {

constexpr int W = 70;
constexpr int H = 40;

uint8_t Ramp(int x, int y) { return uint8_t((x * 7 + y * 13) % 256); }

// An 8-bit layer with a circle screen over a ramp of every ink level, made current.
CVazavLayer* ScreenedRamp(NDoc& d, int ofsX, int ofsY)
{
    CVazavLayer* layer = AddKind(d.e, Layer8Bpp, L"Tone");
    layer->SetOffset(ofsX, ofsY);
    layer->SetHalftone(HalftoneCircle, 30, true);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) Poke(layer->Img8(), x, y, TBpp8{Ramp(x, y)});
    layer->OnUpdate(true);
    d.e.SetActive(d.e.LayerNum() - 1);
    return layer;
}


// Where the screen inks level Ramp at each pixel of the image, the pattern read at
// (x + dx, y + dy).
std::vector<uint8_t> Dots(const CHalftoneData& screen, int dx, int dy)
{
    std::vector<uint8_t> dots;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int v = Ramp(x, y);
            dots.push_back(uint8_t(v && (screen.DitherPixel(x + dx, y + dy, v) & 1)));
        }
    return dots;
}

// The screen of an offset not on its period, for the rule that keeps the pattern
// fixed to the canvas: period - (-offset mod period).
int Shift(int ofs, int period)
{
    const int m = (-ofs) % period;
    return ofs < 0 && m != 0 ? period - m : 0;
}

// 8 -> 1 with a screen: the pattern at the image's own pixel positions, whatever the
// layer offset; without a screen half ink or more.
TEST(ConvertScreen, EightToOneBitUsesThePatternAtImagePositions)
{
    NDoc d(W, H);
    CVazavLayer* layer = ScreenedRamp(d, -5, -3);
    const std::vector<uint8_t> want = Dots(layer->Halftone(), 0, 0);
    ASSERT_TRUE(d.e.ConvertLayerTo1bpp(layer, nullptr));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_EQ(Peek(layer->Img1(), x, y).v, want[y * W + x]) << x << ", " << y;

    NDoc plain(W, H);
    CVazavLayer* flat = AddKind(plain.e, Layer8Bpp, L"Ink");
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) Poke(flat->Img8(), x, y, TBpp8{Ramp(x, y)});
    ASSERT_TRUE(plain.e.ConvertLayerTo1bpp(flat, nullptr));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ASSERT_EQ(Peek(flat->Img1(), x, y).v, Ramp(x, y) >= 128) << x << ", " << y;
}

// Baking keeps the dots where the layer showed them (its screen image), shifted with
// the offset, as full ink; the screen is switched off with its ruling kept.
TEST(ConvertScreen, BakingShowsTheSameDotsAsPureInk)
{
    for (int ofs : {0, -5, -64}) {
        SCOPED_TRACE(ofs);
        NDoc d(W, H);
        CVazavLayer* layer = ScreenedRamp(d, ofs, ofs / 2);
        CImageTile<CImage1> shown;
        ASSERT_TRUE(shown.Copy(layer->Img1()));
        const int dx = Shift(ofs, layer->Halftone().PeriodX());
        const int dy = Shift(ofs / 2, layer->Halftone().PeriodY());
        const std::vector<uint8_t> dots = Dots(layer->Halftone(), dx, dy);

        ASSERT_TRUE(d.e.ConvertFixHalftone(nullptr));
        EXPECT_EQ(layer->HalftoneType(), HalftoneNone);
        EXPECT_EQ(layer->HalftoneLine(), 30);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint8_t dot = dots[y * W + x];
                ASSERT_EQ(Peek(layer->Img8(), x, y).v, dot ? 255 : 0) << x << ", " << y;
                ASSERT_EQ(Peek(shown, x, y).v, dot) << "shown at " << x << ", " << y;
            }
    }
}

// Baking needs a screen: without one it would turn the greys into a threshold.
TEST(ConvertScreen, BakingWithoutAScreenIsRefused)
{
    NDoc d(W, H);
    CVazavLayer* layer = AddKind(d.e, Layer8Bpp, L"Ink");
    Poke(layer->Img8(), 3, 3, TBpp8{90});
    d.e.SetActive(0);
    EXPECT_FALSE(d.e.ConvertFixHalftone(nullptr));
    EXPECT_EQ(Peek(layer->Img8(), 3, 3).v, 90);
    EXPECT_FALSE(layer->IsEdited());
}

// The grey document: screens off at 60 lines, 1-bit layers to full 8-bit ink in
// their colour, other kinds unchanged.
TEST(ConvertScreen, ForceGrayLayer)
{
    NDoc d(W, H);
    CVazavLayer* tone = ScreenedRamp(d, 0, 0);
    CVazavLayer* bits = AddKind(d.e, Layer1Bpp, L"Bits");
    bits->SetColor(Argb(255, 255, 0, 0));
    Poke(bits->Img1(), 4, 5, TBpp1{1});
    CVazavLayer* colour = AddKind(d.e, Layer32Bpp, L"Colour");
    d.e.ForceGrayLayer();
    EXPECT_EQ(tone->HalftoneType(), HalftoneNone);
    EXPECT_EQ(tone->HalftoneLine(), 60);
    ASSERT_EQ(bits->Type(), Layer8Bpp);
    EXPECT_EQ(Peek(bits->Img8(), 4, 5).v, 255);
    EXPECT_EQ(bits->Color(), Argb(255, 255, 0, 0));
    EXPECT_EQ(colour->Type(), Layer32Bpp);
}

// Flattening: each pixel laid over opaque white by the keep-alpha normal blend, so
// every pixel becomes opaque; the empty rest of the layer becomes white without a
// single tile.
TEST(ConvertTone, DisableAlphaLaysTheLayerOverWhite)
{
    NDoc d(300, 40);
    CVazavLayer* layer = AddKind(d.e, Layer32Bpp, L"L");
    for (int x = 0; x < 100; ++x) Poke(layer->Img32(), x, 3, Pix32(9, x, 3));
    d.e.SetActive(0);
    ASSERT_TRUE(d.e.ConvertLayerDisableAlpha(nullptr));
    for (int x = 0; x < 100; ++x) {
        TBpp32 want = Argb(255, 255, 255, 255);
        KeepAlpha(FormulaNormal, want, Pix32(9, x, 3), 255);
        ASSERT_EQ(Peek(layer->Img32(), x, 3).argb, want.argb) << x;
    }
    EXPECT_EQ(Peek(layer->Img32(), 250, 30).argb, 0xFFFFFFFFu);
    EXPECT_EQ(layer->Img32().Tile(2, 0), nullptr);
    EXPECT_EQ(layer->Img32().AllocatedTiles(), 1);
    EXPECT_FALSE(layer->Img32().HasTransparentPixel());
    EXPECT_FALSE(d.e.Working());
}

// Brightness to transparency: the colour given, alpha (255 - Y) (A + 1) >> 8.
TEST(ConvertTone, BrightTurnsLightIntoTransparency)
{
    NDoc d(64, 8);
    CVazavLayer* layer = AddKind(d.e, Layer32Bpp, L"L");
    for (int x = 0; x < 64; ++x) Poke(layer->Img32(), x, 1, Pix32(4, x, 1));
    d.e.SetActive(0);
    const TBpp32 blue = Argb(255, 0, 0, 200);
    ASSERT_TRUE(d.e.ConvertLayerBright(blue, nullptr));
    for (int x = 0; x < 64; ++x) {
        const TBpp32 p = Pix32(4, x, 1);
        const uint64_t s = 19595u * p.r + 38469u * p.g + 7471u * p.b;
        const unsigned y = unsigned(std::min<uint64_t>((s + ((s + 1) >> 16) + 1) >> 16, 255));
        TBpp32 want = blue;
        want.a = uint8_t(((255 - y) * (p.a + 1u)) >> 8);
        ASSERT_EQ(Clean(Peek(layer->Img32(), x, 1)).argb, Clean(want).argb) << x;
    }
    // An empty pixel has no alpha to keep.
    EXPECT_EQ(Peek(layer->Img32(), 10, 5).a, 0);
}

TEST(ConvertTone, OnlyThe32BitLayerIsFlattened)
{
    NDoc d(16, 16);
    CVazavLayer* ink = AddKind(d.e, Layer8Bpp, L"L");
    Poke(ink->Img8(), 1, 1, TBpp8{7});
    d.e.SetActive(0);
    EXPECT_FALSE(d.e.ConvertLayerDisableAlpha(nullptr));
    EXPECT_FALSE(d.e.ConvertLayerBright(Argb(255, 0, 0, 0), nullptr));
    EXPECT_EQ(Peek(ink->Img8(), 1, 1).v, 7);
}

} // namespace

} // namespace convert_tone_test
