// Documents for whole-package tests and their comparison: a document holding every
// layer kind and part with pixels at known places, and checks that two documents hold
// the same stack, properties, pixels and composite.
#pragma once

#include "../document/colour_test_files.h"
#include "../document/document_test_util.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/layer/layer_mask.h"

#include <gtest/gtest.h>

namespace zelk::test {

// Sets every third pixel in nine rows of a run 140 wide, clipped to the image. The run is longer
// than a tile's 128 pixels, so in a wide enough image it crosses a tile border: from x0 = 5 it
// goes on past 128.
template <class T, class P>
inline void Stripe(CImageTile<T>& img, P colour, int x0, int y0)
{
    for (int y = y0; y < y0 + 9 && y < img.Height(); ++y)
        for (int x = x0; x < x0 + 140 && x < img.Width(); x += 3) Poke(img, x, y, colour);
}

// Every layer kind and part, with pixels written at known places.
inline void BuildRichDocument(CVazavEngine& e)
{
    e.Initialize(300, 200);
    e.SetDpi(350);
    CVazavLayer* l64 = e.AddLayer64(nullptr, false, false);
    l64->SetName(L"deep");
    Stripe(l64->Img64(), MakeBpp64(0xFFFF123456789ABCull), 5, 7);
    CVazavLayer* l32 = e.AddLayer32(nullptr, false, false);
    l32->SetName(L"colour");
    Stripe(l32->Img32(), MakeBpp32(0x80FF8040u), 130, 60);
    CVazavLayerMask* mask = l32->CreateMask(CVazavLayerProp::OpLayer);
    // A failed ASSERT leaves this function only. The caller goes on with a half-built document,
    // here and at the vector object below.
    ASSERT_NE(mask, nullptr);
    Stripe(mask->Img(), TBpp16{40000}, 0, 0);
    CVazavLayerOverlayProp frame;
    frame.SetFrameRect(10, 10, 90, 70, 3);
    l32->Overlay().AddFrame(frame, true, false);
    CImage32 material(6, 5);
    material.Fill(MakeBpp32(0xFF00FF00u));
    CVazavLayerOverlayProp place;
    place.SetImg(40, 50, 1, 1, 0);
    // The comparison looks at the number of materials, not at their pixels, so this image is
    // checked by count and through the composite.
    l32->Overlay().AddImg(material, place, true);
    CVazavLayer* l16 = e.AddLayer16(nullptr, false, 0);
    l16->SetName(L"fine ink");
    Stripe(l16->Img16(), TBpp16{0x7FFF}, 40, 150);
    CVazavLayer* folder = e.AddLayerFolder(nullptr, false);
    folder->SetName(L"folder");
    CVazavLayer* l8 = e.AddLayer8(nullptr, true, 0);
    l8->SetName(L"ink");
    l8->SetColor(MakeBpp32(0xFF2040FFu));
    Stripe(l8->Img8(), TBpp8{200}, 64, 128);
    CVazavLayer* l1 = e.AddLayer1(nullptr, true);
    l1->SetName(L"line");
    l1->SetClipping(true);
    Stripe(l1->Img1(), TBpp1{1}, 66, 129);
    // The folder is made active before the text, vector and pen layers are added. It is found by
    // its ID, since an index taken earlier need not hold once layers have been added.
    e.SetActive(e.FindLayerIndexByID(folder->ID()));
    CVazavLayer* text = e.AddLayerText(nullptr, false);
    text->SetName(L"text");
    // The text image is smaller than a stripe, so clipping leaves columns 0, 3 up to 39, which is
    // 14 pixels in each of rows 3 to 11.
    text->Img32().Resize(40, 20);
    Stripe(text->Img32(), MakeBpp32(0xFF000000u), 0, 3);
    text->Text().SetOffset(100, 120);
    CVazavLayer* vector = e.AddLayerVector(nullptr, false);
    vector->SetName(L"vector");
    CVazavVector* object = e.AddVector(vector, 0);
    ASSERT_NE(object, nullptr);
    object->Prop().m_type = VectorRect;
    object->SetRotation(0.5);
    CVazavLayer* pen = e.AddLayerPen(nullptr, false);
    pen->SetName(L"pen");

    // Guides, snaps, comic guide, animation and colour profile are not looked at by
    // ExpectSameDocument; a test that cares about them compares them itself.
    e.Guides() = {{CVazavGuideData::DirHorizontal, 33}};
    CSnapData snap;
    snap.m_kind = CSnapData::KindCircle;
    snap.m_originX = 150;
    e.Snaps() = {snap};
    e.ComicGuide().m_enabled = true;
    e.ComicGuide().m_outerWidth = 21;
    e.Animation()->SetEnabled(true);
    e.Animation()->SetFps(8);
    const Bytes rgb = SRGBProfile("round trip");
    e.CMS()->OpenProfileRGB(rgb.data(), rgb.size());
    // This comes last because the stripes above were written straight into the images, after the
    // layers had been added.
    for (int i = 0; i < e.LayerNum(); ++i) e.LayerAt(i)->OnUpdate(true);
}

// Counts the differing pixels and reports them once, so a wholly wrong image gives one failure and
// not one for each pixel.
template <class T>
void ExpectSameImage(const CImageTile<T>& a, const CImageTile<T>& b)
{
    // The sizes are fatal because the loops take their bounds from a and use them to read b.
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    int diff = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (Peek(a, x, y) != Peek(b, x, y)) ++diff;
    EXPECT_EQ(diff, 0);
}

inline void ExpectSameProps(const CVazavLayer& a, const CVazavLayer& b)
{
    const CVazavLayerProp& p = a.Prop();
    const CVazavLayerProp& q = b.Prop();
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(p.m_type, q.m_type);
    // IDs and parent IDs must survive as numbers; an equal tree shape with fresh IDs would fail.
    EXPECT_EQ(p.m_id, q.m_id);
    EXPECT_EQ(p.m_parentId, q.m_parentId);
    EXPECT_EQ(p.m_mode, q.m_mode);
    EXPECT_EQ(p.m_visible, q.m_visible);
    EXPECT_EQ(p.m_alpha, q.m_alpha);
    EXPECT_EQ(p.m_color.argb, q.m_color.argb);
    EXPECT_EQ(p.m_clipping, q.m_clipping);
    EXPECT_EQ(p.m_masking, q.m_masking);
    EXPECT_EQ(p.m_ofsX, q.m_ofsX);
    EXPECT_EQ(p.m_ofsY, q.m_ofsY);
    EXPECT_EQ(p.m_openFolder, q.m_openFolder);
    EXPECT_EQ(a.Width(), b.Width());
    EXPECT_EQ(a.Height(), b.Height());
    EXPECT_EQ(a.HasMask(), b.HasMask());
    EXPECT_EQ(a.Overlay().Materials().count(), b.Overlay().Materials().count());
}

// The stored pixels of the layer's kind, and its mask.
inline void ExpectSameContent(const CVazavLayer& a, const CVazavLayer& b)
{
    // The text layer keeps its rendered pixels in the 32-bit image. Folder, vector and pen layers
    // fall to the default, so their look is covered only by the composite in ExpectSameDocument.
    switch (a.Type()) {
    case Layer64Bpp: ExpectSameImage(a.Img64(), b.Img64()); break;
    case Layer32Bpp:
    case LayerText: ExpectSameImage(a.Img32(), b.Img32()); break;
    case Layer16Bpp: ExpectSameImage(a.Img16(), b.Img16()); break;
    case Layer8Bpp: ExpectSameImage(a.Img8(), b.Img8()); break;
    case Layer1Bpp: ExpectSameImage(a.Img1(), b.Img1()); break;
    default: break;
    }
    // A mask present on one side only is reported by ExpectSameProps, so here it is enough to
    // compare when both have one.
    if (a.HasMask() && b.HasMask()) ExpectSameImage(a.Mask()->Img(), b.Mask()->Img());
}

// Stack, every layer's properties and pixels, and the composite at every pixel.
inline void ExpectSameDocument(CVazavEngine& a, CVazavEngine& b)
{
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    EXPECT_EQ(a.Dpi(), b.Dpi());
    // The order is compared without stopping, so a wrong stack is shown in full before a differing
    // layer count ends the function.
    EXPECT_EQ(Order(a), Order(b));
    // The loop below indexes both documents by a's count, so it must not run when b has fewer
    // layers.
    ASSERT_EQ(a.LayerNum(), b.LayerNum());
    for (int i = 0; i < a.LayerNum(); ++i) {
        SCOPED_TRACE(i);
        ExpectSameProps(*a.LayerAt(i), *b.LayerAt(i));
        // A size mismatch inside ends only that helper, and the remaining layers are still
        // compared.
        ExpectSameContent(*a.LayerAt(i), *b.LayerAt(i));
    }
    // The composite also takes in what the layer checks leave out, such as vector objects, frames
    // and the text offset.
    int diff = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.PixelGet(x, y).argb != b.PixelGet(x, y).argb) ++diff;
    EXPECT_EQ(diff, 0);
}

} // namespace zelk::test
