// The layer mask: the edit operand, editing the mask and what the composite shows,
// baking it into the pixels, removing it, its pyramid and thumbnail.
#include "_vazav/layer/layer.h"
#include "tests/_vazav/document/composite_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace layer_mask_test {

using namespace zelk;
using namespace zelk::test;

namespace {

constexpr int W = 9;
constexpr int H = 5;

const TBpp32 kBackground = Argb(255, 120, 60, 200);

// Mask values of every class: none, below one 8-bit step, partial, just below full
// and full.
uint16_t MaskValue(int mx, int my)
{
    static const uint16_t values[] = {0, 255, 256, 9000, 32767, 32768, 50000, 65280, 65534, 65535};
    return values[unsigned(mx * 3 + my * 7) % 10];
}

void PaintMask(CVazavLayerMask& mask)
{
    for (int my = 0; my < mask.Height(); ++my)
        for (int mx = 0; mx < mask.Width(); ++mx) Poke(mask.Img(), mx, my, TBpp16{MaskValue(mx, my)});
}

template <class Img>
int Differences(const Img& a, const Img& b)
{
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) n += a.PixelGet(x, y).argb != b.PixelGet(x, y).argb;
    return n;
}

// ---------------------------------------------------------------- the operand

TEST(LayerMaskOperand, TheMaskIsTheOperandOnlyWhileItExistsAndIsEnabled)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer8Bpp, 300, 200, nullptr));
    layer.SetOp(CVazavLayerProp::OpMask);
    EXPECT_EQ(layer.Op(), CVazavLayerProp::OpLayer);
    EXPECT_FALSE(layer.MergeMask());

    CVazavLayerMask* mask = layer.CreateMask(CVazavLayerProp::OpLayer);
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(layer.OpLayer());
    EXPECT_TRUE(layer.MergeMask());
    // An existing mask comes back unchanged, and so does the operand.
    EXPECT_EQ(layer.CreateMask(CVazavLayerProp::OpMask), mask);
    EXPECT_EQ(layer.Op(), CVazavLayerProp::OpLayer);

    layer.SetOp(CVazavLayerProp::OpMask);
    EXPECT_TRUE(layer.OpMask());
    mask->SetEnabled(false);
    EXPECT_FALSE(layer.MergeMask());
    layer.SetOp(CVazavLayerProp::OpMask);
    EXPECT_EQ(layer.Op(), CVazavLayerProp::OpLayer);

    mask->SetEnabled(true);
    layer.SetOp(CVazavLayerProp::OpMask);
    ASSERT_TRUE(layer.RemoveMask());
    EXPECT_EQ(layer.Op(), CVazavLayerProp::OpLayer);
}

// What fills reach and the size of what is edited, with and without the mask as
// the operand.
TEST(LayerMaskOperand, FillsAndSizesFollowTheOperand)
{
    const struct {
        TLayerType kind;
        bool bitmap, vector;
    } rows[] = {{Layer1Bpp, true, false},   {Layer8Bpp, true, false},    {Layer16Bpp, true, false},
                {Layer32Bpp, true, false},  {Layer64Bpp, true, false},   {LayerFolder, false, false},
                {LayerVector, false, true}, {LayerText, false, false},   {LayerPen, false, false},
                {LayerAdjust, false, false}};
    for (const auto& row : rows) {
        CVazavLayer layer;
        ASSERT_TRUE(layer.Initialize(row.kind, 300, 200, nullptr));
        EXPECT_EQ(layer.ActFillBitmap(), row.bitmap) << row.kind;
        EXPECT_EQ(layer.ActFillVector(), row.vector) << row.kind;
        EXPECT_EQ(layer.OpWidth(), layer.Width()) << row.kind;
        CVazavLayerMask* mask = layer.CreateMask(CVazavLayerProp::OpMask);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->Width(), layer.Width()) << row.kind;
        EXPECT_EQ(mask->Height(), layer.Height()) << row.kind;
        ASSERT_TRUE(mask->Resize(40, 30));
        EXPECT_TRUE(layer.ActFillBitmap()) << row.kind;
        EXPECT_FALSE(layer.ActFillVector()) << row.kind;
        EXPECT_EQ(layer.OpWidth(), 40) << row.kind;
        EXPECT_EQ(layer.OpHeight(), 30) << row.kind;
        layer.SetOp(CVazavLayerProp::OpLayer);
        EXPECT_EQ(layer.ActFillBitmap(), row.bitmap) << row.kind;
        EXPECT_EQ(layer.ActFillVector(), row.vector) << row.kind;
        EXPECT_EQ(layer.OpWidth(), layer.Width()) << row.kind;
        EXPECT_EQ(layer.OpHeight(), layer.Height()) << row.kind;
    }
}

// ---------------------------------------------------------------- composite

template <class P>
class LayerMaskComposite : public ::testing::Test {};
using Depths = ::testing::Types<TBpp32, TBpp64>;
TYPED_TEST_SUITE(LayerMaskComposite, Depths);

// Edit the mask, see it hide the layer by its values, bake it in and see the same
// picture without a mask; a removed mask hides nothing any more.
TYPED_TEST(LayerMaskComposite, EditApplyAndRemove)
{
    using P = TypeParam;
    for (bool apply : {true, false}) {
        NStack s(W, H);
        CVazavLayer* layer = s.template AddPainted<P>(21);
        layer->SetAlpha(230);
        CVazavLayerMask* mask = layer->CreateMask();
        ASSERT_NE(mask, nullptr);
        ASSERT_TRUE(layer->OpMask());
        // The mask sits one pixel right and up of the layer.
        mask->SetOffset(1, -1);
        PaintMask(*mask);
        mask->OnUpdate(0, 0, W, H);

        auto model = [&](bool masked) {
            return [&, masked](P& d, int x, int y) {
                P src = Pix<P>(21, x, y);
                const int mx = x - 1, my = y + 1;
                if (masked && mx >= 0 && my < H) src = Masked(src, MaskValue(mx, my));
                Merge(FormulaNormal, d, src, sizeof(P) == 4 ? 230 : 230 * 257);
            };
        };
        auto expect = [&](bool masked, const char* what) {
            const auto out = s.template Render<P>(Background(kBackground));
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    P want{};
                    if constexpr (sizeof(P) == 4) want = kBackground;
                    else want = Bpp64(kBackground);
                    model(masked)(want, x, y);
                    ASSERT_EQ(out.PixelGet(x, y).argb, want.argb) << what << " at " << x << ", " << y;
                }
        };
        expect(true, "edited mask");
        if (apply) {
            ASSERT_TRUE(layer->ApplyMask());
            EXPECT_FALSE(layer->HasMask());
            EXPECT_TRUE(layer->OpLayer());
            layer->OnUpdate(true);
            expect(true, "applied mask");
        } else {
            ASSERT_TRUE(layer->RemoveMask());
            expect(false, "removed mask");
        }
    }
}

// The ink kinds: applying gives the composite the mask gave, and each pixel loses
// the share of its value the mask hides.
TEST(LayerMaskInk, ApplyingKeepsTheCompositeAndScalesEachValue)
{
    const TLayerType kinds[] = {Layer8Bpp, Layer16Bpp, Layer1Bpp};
    for (TLayerType kind : kinds) {
        NStack s(W, H);
        CVazavLayer* layer = s.Add(kind);
        layer->SetColor(Argb(255, 10, 200, 90));
        auto value = [](int x, int y) { return unsigned(x * 29 + y * 71 + 3) % 256; };
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const unsigned v = value(x, y);
                if (kind == Layer8Bpp) Poke(layer->Img8(), x, y, TBpp8{uint8_t(v)});
                if (kind == Layer16Bpp) Poke(layer->Img16(), x, y, TBpp16{uint16_t(v * 257 + 11)});
                if (kind == Layer1Bpp) Poke(layer->Img1(), x, y, TBpp1{uint8_t(v & 1)});
            }
        CVazavLayerMask* mask = layer->CreateMask();
        ASSERT_NE(mask, nullptr);
        PaintMask(*mask);
        layer->OnUpdate(true);
        const CImage32 before = s.Render32(Background(kBackground));

        ASSERT_TRUE(layer->ApplyMask()) << kind;
        layer->OnUpdate(true);
        EXPECT_EQ(Differences(before, s.Render32(Background(kBackground))), 0) << kind;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint64_t m = MaskValue(x, y), v = value(x, y);
                if (kind == Layer8Bpp) {
                    ASSERT_EQ(Peek(layer->Img8(), x, y).v, v - (m >> 8) * v / 255) << x << ", " << y;
                }
                if (kind == Layer16Bpp) {
                    const uint64_t u = v * 257 + 11;
                    ASSERT_EQ(Peek(layer->Img16(), x, y).v, u - m * u / 65535) << x << ", " << y;
                }
                if (kind == Layer1Bpp) {
                    ASSERT_EQ(Peek(layer->Img1(), x, y).v, m >= 32768 ? 0u : (v & 1)) << x << ", " << y;
                }
            }
    }
}

// The colour kinds pixel by pixel: alpha loses the share the mask hides; a value
// below one 8-bit step hides nothing on a 32-bit layer, a full value clears the
// pixel, colour included.
TEST(LayerMaskColour, ApplyingLowersAlphaByTheHiddenShare)
{
    for (TLayerType kind : {Layer32Bpp, Layer64Bpp}) {
        CVazavLayer layer;
        ASSERT_TRUE(layer.Initialize(kind, W, H, nullptr));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (kind == Layer32Bpp) Poke(layer.Img32(), x, y, Argb(200, 11, 22, 33));
                else Poke(layer.Img64(), x, y, Argb64(50000, 1100, 2200, 3300));
            }
        PaintMask(*layer.CreateMask());
        ASSERT_TRUE(layer.ApplyMask());
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint64_t m = MaskValue(x, y);
                if (kind == Layer32Bpp) {
                    const TBpp32 p = Peek(layer.Img32(), x, y);
                    const uint64_t c = m >> 8;
                    if (c == 255) {
                        ASSERT_EQ(p.argb, 0u) << x << ", " << y;
                        continue;
                    }
                    ASSERT_EQ(p.a, 200 - c * 200 / 255) << x << ", " << y;
                    ASSERT_EQ(p.r, 11);
                } else {
                    const TBpp64 p = Peek(layer.Img64(), x, y);
                    if (m == 65535) {
                        ASSERT_EQ(p.argb, 0u) << x << ", " << y;
                        continue;
                    }
                    ASSERT_EQ(p.a, 50000 - m * 50000 / 65535) << x << ", " << y;
                    ASSERT_EQ(p.b, 3300);
                }
            }
    }
}

// The mask's offset and the layer's together place it: a mask at (-128, 0) on a
// layer at the origin hides the layer 128 pixels to the left of its own pixels.
TEST(LayerMaskPlacement, TheOffsetShiftsWhatIsHidden)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer8Bpp, 300, 10, nullptr));
    layer.Img8().Fill(TBpp8{200});
    CVazavLayerMask* mask = layer.CreateMask();
    ASSERT_NE(mask, nullptr);
    mask->SetOffset(-128, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 140; x < 150; ++x) Poke(mask->Img(), x, y, TBpp16{65535});
    ASSERT_TRUE(layer.ApplyMask());
    for (int x = 0; x < 300; ++x) {
        const bool hidden = x >= 12 && x < 22;
        ASSERT_EQ(Peek(layer.Img8(), x, 5).v, hidden ? 0 : 200) << x;
    }
}

TEST(LayerMaskApply, WhatIsRefusedAndWhatAnEmptyMaskDoes)
{
    CVazavLayer plain;
    ASSERT_TRUE(plain.Initialize(Layer32Bpp, 50, 50, nullptr));
    EXPECT_FALSE(plain.ApplyMask());

    CVazavLayer vector;
    ASSERT_TRUE(vector.Initialize(LayerVector, 50, 50, nullptr));
    vector.CreateMask()->Img().Fill(TBpp16{65535});
    EXPECT_FALSE(vector.ApplyMask());
    EXPECT_TRUE(vector.HasMask());

    // An empty mask changes no pixel and still goes; its stream id waits for release.
    plain.Img32().Fill(Argb(77, 1, 2, 3));
    plain.CreateMask()->SetVidx(7);
    EXPECT_TRUE(plain.ApplyMask());
    EXPECT_FALSE(plain.HasMask());
    EXPECT_EQ(plain.FinalizedStream(), 7);
    EXPECT_EQ(Peek(plain.Img32(), 49, 49).argb, Argb(77, 1, 2, 3).argb);
    EXPECT_EQ(plain.Img32().Tile(0, 0), nullptr);

    // A folder has no pixels to bake into: the mask goes all the same.
    CVazavLayer folder;
    ASSERT_TRUE(folder.Initialize(LayerFolder, 50, 50, nullptr));
    folder.CreateMask()->Img().Fill(TBpp16{65535});
    EXPECT_TRUE(folder.ApplyMask());
    EXPECT_FALSE(folder.HasMask());
}

// ---------------------------------------------------------------- pyramid, thumbnail

TEST(LayerMaskDerived, PyramidAndThumbnailFollowTheEditedMask)
{
    CVazavLayer layer;
    ASSERT_TRUE(layer.Initialize(Layer32Bpp, 256, 256, nullptr));
    CVazavLayerMask* mask = layer.CreateMask();
    ASSERT_NE(mask, nullptr);
    // A new mask: an empty thumbnail of the box's size.
    ASSERT_EQ(mask->Thumb().Width(), 36);
    ASSERT_EQ(mask->Thumb().Height(), 36);
    EXPECT_TRUE(mask->Thumb().IsFlat(TBpp16{0}));

    // The left half hidden: every level and the thumbnail show the left half full.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 128; ++x) Poke(mask->Img(), x, y, TBpp16{65535});
    mask->OnUpdate();
    for (int n = 1; n <= 7; ++n) {
        const auto* level = mask->Mipmap().Level(n);
        ASSERT_NE(level, nullptr);
        const int half = 128 >> n;
        EXPECT_EQ(level->PixelGetAverage(half - 1, 0, 0).v, 65535) << n;
        EXPECT_EQ(level->PixelGetAverage(half, 0, 0).v, 0) << n;
    }
    for (int x = 0; x < 36; ++x) EXPECT_EQ(mask->Thumb().PixelGet(x, 20).v, x < 18 ? 65535 : 0) << x;

    // A rectangle edit: a quarter value in the right half's first tile column rows.
    for (int y = 0; y < 64; ++y)
        for (int x = 128; x < 192; ++x) Poke(mask->Img(), x, y, TBpp16{16384});
    mask->OnUpdate(128, 0, 64, 64);
    EXPECT_EQ(mask->Mipmap().Level(1)->PixelGetAverage(70, 10, 0).v, 16384);
    EXPECT_EQ(mask->Mipmap().Level(6)->PixelGetAverage(2, 0, 0).v, 16384);
    // Thumbnail columns 18 .. 26 cover source columns 128 .. 192 of rows 0 .. 64.
    EXPECT_EQ(mask->Thumb().PixelGet(20, 3).v, 16384);
    EXPECT_EQ(mask->Thumb().PixelGet(20, 30).v, 0);

    // The thumbnail fits the box with the mask's aspect.
    CVazavLayer wide;
    ASSERT_TRUE(wide.Initialize(Layer8Bpp, 1000, 250, nullptr));
    CVazavLayerMask* wideMask = wide.CreateMask();
    EXPECT_EQ(wideMask->Thumb().Width(), 36);
    EXPECT_EQ(wideMask->Thumb().Height(), 9);

    // A copy takes the values and draws its own pyramid and thumbnail.
    CVazavLayerMask copy;
    ASSERT_TRUE(copy.Copy(mask));
    EXPECT_EQ(copy.Mipmap().Level(2)->PixelGetAverage(10, 10, 0).v, 65535);
    EXPECT_EQ(copy.Thumb().PixelGet(20, 3).v, 16384);
}

// ---------------------------------------------------------------- the document

TEST(ApplyLayerLM, BakesTheCurrentLayersMaskAndUpdatesIt)
{
    NStack s(W, H);
    CVazavLayer* layer = s.Add(Layer8Bpp);
    s.e.SetActive(0);
    EXPECT_FALSE(s.e.ApplyLayerLM());

    layer->Img8().Fill(TBpp8{255});
    layer->OnUpdate(true);
    CVazavLayerMask* mask = s.e.AddLayerLM();
    ASSERT_NE(mask, nullptr);
    mask->Img().Fill(TBpp16{32768});
    EXPECT_TRUE(s.e.ApplyLayerLM());
    EXPECT_FALSE(layer->HasMask());
    EXPECT_TRUE(layer->OpLayer());
    EXPECT_EQ(Peek(layer->Img8(), 3, 3).v, 255 - 128 * 255 / 255);
    // The layer's pyramid was rebuilt from the baked pixels.
    EXPECT_EQ(layer->Mipmap8().Level(1)->PixelGetAverage(0, 0, 0).v, 127);
    EXPECT_FALSE(s.e.ApplyLayerLM());
}

} // namespace

} // namespace layer_mask_test
