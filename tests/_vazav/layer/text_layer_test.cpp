/*
 * Renders text layers and checks the image they produce, alone and inside a document. The fixture
 * gives its tests a text layer with one line of text. A test changes the text object, calls
 * UpdateText to bring the layer's image up to date, and then reads that image. The text offset is
 * kept apart from the pixels: it moves the painted rectangle without a new rendering.
 */
#include "_vazav/layer/layer.h"

#include "tests/_vazav/document/composite_model.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/document/pyramid_expect.h"
#include "tests/zelk/core/qt_test_app.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

using namespace zelk;
using namespace zelk::test;

namespace {

class TextLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt can only work with fonts once a GUI application object exists, so this comes before
        // any rendering.
        ASSERT_NE(QtTestGuiApplication(), nullptr);
        ASSERT_TRUE(layer.Initialize(LayerText, 64, 48, nullptr));
        CTextBalloon& tb = layer.Text().TB();
        tb.m_unit = 1;
        tb.m_charSize = 20;
        tb.m_color = Argb(255, 30, 60, 90);
        tb.AddLine(L"Hello");
    }
    CVazavLayer layer;
};

TEST(TextLayerRecord, OffsetRectAndCopy)
{
    CVazavLayerText t;
    CImageTile<CImage32> image;
    ASSERT_TRUE(image.Resize(300, 40));
    t.SetOffset(-20, 15);
    const NRECT r = t.Rect(image);
    EXPECT_EQ(r.x, -20);
    EXPECT_EQ(r.y, 15);
    EXPECT_EQ(r.width, 300);
    EXPECT_EQ(r.height, 40);
    // MoveOffset adds to the offset in place of setting it: a zero move leaves (-20, 15), and (25,
    // -8) then gives -20 + 25 = 5 and 15 - 8 = 7.
    t.MoveOffset(0, 0);
    EXPECT_EQ(t.OfsX(), -20);
    EXPECT_EQ(t.OfsY(), 15);
    t.MoveOffset(25, -8);
    EXPECT_EQ(t.OfsX(), 5);
    EXPECT_EQ(t.OfsY(), 7);
    t.TB().AddLine(L"copied");
    CVazavLayerText u;
    u.Copy(t);
    EXPECT_EQ(u.OfsX(), 5);
    EXPECT_EQ(u.OfsY(), 7);
    EXPECT_EQ(u.TB().FirstLine(), L"copied");
}

// The rendered text fills the layer's image, which is exactly as large as the text:
// ink in the text colour, inside the image, the same on every rendering.
TEST_F(TextLayer, RendersIntoItsOwnImage)
{
    // Set by hand so that the IsNew check further down shows UpdateText clearing the mark.
    layer.SetNew(true);
    ASSERT_TRUE(layer.UpdateText());
    const CImageTile<CImage32>& img = layer.Img32();
    ASSERT_GT(img.Width(), 20);
    ASSERT_GT(img.Height(), 10);
    EXPECT_LT(img.Width(), 200);
    EXPECT_LT(img.Height(), 60);
    int inked = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const TBpp32 p = Peek(img, x, y);
            // Fully transparent pixels are passed over, but a pixel with even a little alpha must
            // hold the plain text colour, so soft edges may show in alpha only.
            if (!p.a) continue;
            ++inked;
            ASSERT_EQ(p.r, 30);
            ASSERT_EQ(p.b, 90);
        }
    EXPECT_GT(inked, 30);
    const NRECT detail = img.ColoredRectDetail();
    EXPECT_GE(detail.x, 0);
    EXPECT_GE(detail.y, 0);
    EXPECT_LE(detail.x + detail.width, img.Width());
    EXPECT_LE(detail.y + detail.height, img.Height());

    CImage32 first;
    ASSERT_TRUE(img.Export(&first));
    ASSERT_TRUE(layer.UpdateText());
    CImage32 second;
    ASSERT_TRUE(img.Export(&second));
    EXPECT_TRUE(first.IsSame(&second));

    EXPECT_TRUE(layer.IsEdited());
    EXPECT_FALSE(layer.IsNew());
    EXPECT_EQ(layer.Mipmap32().Source(), &layer.Img32());
    EXPECT_EQ(layer.Mipmap32().Level(1)->Width(), PyramidSide(img.Width(), 1));
    EXPECT_FALSE(layer.Mipmap32().Level(1)->ColoredTilePos().empty());
    // The painted rectangle is the text's.
    layer.Text().SetOffset(-7, 5);
    const NRECT rect = layer.Text().Rect(img);
    EXPECT_EQ(rect.x, -7);
    EXPECT_EQ(rect.width, img.Width());

    // More text, a bigger image.
    const int w = img.Width();
    // img refers to the layer's live image, so the old width had to be kept as a number before
    // this update.
    layer.Text().TB().AddLine(L"Hello again");
    ASSERT_TRUE(layer.UpdateText());
    EXPECT_GT(layer.Img32().Width(), w);
}

TEST_F(TextLayer, OnlyTextLayers)
{
    CVazavLayer raster;
    ASSERT_TRUE(raster.Initialize(Layer32Bpp, 64, 48, nullptr));
    // The layer is given text so that the refusal can only come from its kind; its image must keep
    // the 64 pixels it was set up with.
    raster.Text().TB().AddLine(L"x");
    EXPECT_FALSE(raster.UpdateText());
    EXPECT_EQ(raster.Img32().Width(), 64);
}

// In a document the text lands at the text offset, and nowhere else.
TEST(TextLayerInADocument, CompositedAtItsOffset)
{
    ASSERT_NE(QtTestGuiApplication(), nullptr);
    NDoc doc(96, 64);
    CVazavLayer* text = AddKind(doc.e, LayerText, L"T");
    ASSERT_NE(text, nullptr);
    text->Text().TB().m_unit = 1;
    text->Text().TB().m_charSize = 18;
    text->Text().TB().AddLine(L"Mm");
    ASSERT_TRUE(text->UpdateText());
    // Set after UpdateText on purpose: compositing has to read the offset itself, with no second
    // rendering.
    text->Text().SetOffset(30, 20);
    const NRECT r = text->Text().Rect(text->Img32());

    CImage32 out;
    ASSERT_TRUE(out.Resize(96, 64));
    const CRasterizeOption opt = Background(Argb(255, 255, 255, 255));
    ASSERT_TRUE(doc.e.Raster()->Rasterize(&out, &opt, nullptr));
    int dark = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            const TBpp32 p = out.PixelGet(x, y);
            // The background is opaque white, so a pixel that differs from it must have come from
            // the text.
            if (p.r == 255 && p.g == 255 && p.b == 255) continue;
            ++dark;
            ASSERT_TRUE(r.Inside(x, y)) << x << ", " << y;
        }
    EXPECT_GT(dark, 10);
}

} // namespace
