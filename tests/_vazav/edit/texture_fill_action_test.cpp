// The texture fill action: the whole layer without a selection, only selected pixels
// with one, a layer offset moving the rectangle and setting the mask offset, the
// order of the three textures, depths it leaves alone, and refusals.
#include "_vazav/edit/edit_texture_fill.h"
#include "tests/_vazav/edit/edit_test_canvas.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

const TBpp32 kRed = MakeBpp32(0xFFFF0000u);

struct NTextures {
    CImageTile<CImage32> t32;
    CImageTile<CImage8> t8;
    NTextures()
    {
        t32.Resize(2, 2);
        t32.Fill(kRed);
        t8.Resize(2, 2);
        t8.Fill(TBpp8{255});
    }
};

TEST(TextureFillAction, WholeLayerWithoutSelection)
{
    NEditCanvas c(Layer32Bpp);
    NTextures t;
    CFilterTextureInfo info;
    EventFillTexture(*c.ev, &t.t32, nullptr, nullptr, info);
    EXPECT_EQ(Peek(c.layer->Img32(), 0, 0).argb, kRed.argb);
    EXPECT_EQ(Peek(c.layer->Img32(), NEditCanvas::W - 1, NEditCanvas::H - 1).argb, kRed.argb);
    EXPECT_EQ(c.LastName(), "Fill (Texture)");
}

TEST(TextureFillAction, SelectionAndLayerOffset)
{
    NEditCanvas c(Layer32Bpp);
    c.layer->SetOffset(10, 20);
    c.doc.UpdateCopy();
    c.Select(NRECT(30, 40, 10, 10), 255);
    NTextures t;
    CFilterTextureInfo info;
    EventFillTexture(*c.ev, &t.t32, nullptr, nullptr, info);
    EXPECT_EQ(info.maskOffsetX, 10);
    EXPECT_EQ(info.maskOffsetY, 20);
    // Canvas (35, 45) is layer (25, 25); canvas (45, 45) lies outside the selection.
    EXPECT_EQ(Peek(c.layer->Img32(), 25, 25).argb, kRed.argb);
    EXPECT_EQ(Peek(c.layer->Img32(), 35, 25).argb, 0u);
    EXPECT_EQ(Peek(c.layer->Img32(), 15, 15).argb, 0u);
}

TEST(TextureFillAction, TexturesApplyInOrderThirtyTwoThenEight)
{
    NEditCanvas c(Layer32Bpp);
    NTextures t;
    CFilterTextureInfo info;
    // The 8-bit texture of full coverage paints opaque black over the red.
    EventFillTexture(*c.ev, &t.t32, &t.t8, nullptr, info);
    EXPECT_EQ(Peek(c.layer->Img32(), 50, 50).argb, 0xFF000000u);
}

TEST(TextureFillAction, DepthsAndRefusals)
{
    {
        NEditCanvas c(Layer64Bpp);
        NTextures t;
        CFilterTextureInfo info;
        EventFillTexture(*c.ev, &t.t32, nullptr, nullptr, info);
        EXPECT_FALSE(c.undo.CanUndo());
        EXPECT_EQ(Peek(c.layer->Img64(), 5, 5).argb, 0u);
    }
    {
        NEditCanvas c(Layer8Bpp);
        NTextures t;
        CFilterTextureInfo info;
        EventFillTexture(*c.ev, &t.t32, nullptr, nullptr, info);
        // Red's darkness: 255 - luminance.
        EXPECT_EQ(Peek(c.layer->Img8(), 5, 5).v, 255 - ARGB2Y(kRed));
    }
    {
        // No texture: the step is still recorded, the pixels stay.
        NEditCanvas c(Layer32Bpp);
        CFilterTextureInfo info;
        EventFillTexture(*c.ev, nullptr, nullptr, nullptr, info);
        EXPECT_EQ(c.LastName(), "Fill (Texture)");
        EXPECT_EQ(Peek(c.layer->Img32(), 5, 5).argb, 0u);
    }
    {
        NEditCanvas c(Layer32Bpp);
        c.layer->SetLocked(true);
        NTextures t;
        CFilterTextureInfo info;
        EventFillTexture(*c.ev, &t.t32, nullptr, nullptr, info);
        EXPECT_FALSE(c.undo.CanUndo());
        EXPECT_EQ(Peek(c.layer->Img32(), 5, 5).argb, 0u);
    }
}

} // namespace
} // namespace zelk::test
