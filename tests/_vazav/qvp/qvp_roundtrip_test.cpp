// Whole documents through a package: a document holding every layer kind and part
// is saved, verified and reopened with the same stack, properties, pixels and
// composite; the light readers take thumbnail and summary without loading it.
#include "qvp_test_util.h"

#include "../document/colour_test_files.h"
#include "../document/document_test_util.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/qvp/qvo_document_info.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

template <class T, class P>
void Stripe(CImageTile<T>& img, P colour, int x0, int y0)
{
    for (int y = y0; y < y0 + 9 && y < img.Height(); ++y)
        for (int x = x0; x < x0 + 140 && x < img.Width(); x += 3) Poke(img, x, y, colour);
}

// Every layer kind and part, with pixels written at known places.
void BuildRichDocument(CVazavEngine& e)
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
    ASSERT_NE(mask, nullptr);
    Stripe(mask->Img(), TBpp16{40000}, 0, 0);
    CVazavLayerOverlayProp frame;
    frame.SetFrameRect(10, 10, 90, 70, 3);
    l32->Overlay().AddFrame(frame, true, false);
    CImage32 material(6, 5);
    material.Fill(MakeBpp32(0xFF00FF00u));
    CVazavLayerOverlayProp place;
    place.SetImg(40, 50, 1, 1, 0);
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
    e.SetActive(e.FindLayerIndexByID(folder->ID()));
    CVazavLayer* text = e.AddLayerText(nullptr, false);
    text->SetName(L"text");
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
    for (int i = 0; i < e.LayerNum(); ++i) e.LayerAt(i)->OnUpdate(true);
}

template <class T>
void ExpectSameImage(const CImageTile<T>& a, const CImageTile<T>& b)
{
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    int diff = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (Peek(a, x, y) != Peek(b, x, y)) ++diff;
    EXPECT_EQ(diff, 0);
}

void ExpectSameProps(const CVazavLayer& a, const CVazavLayer& b)
{
    const CVazavLayerProp& p = a.Prop();
    const CVazavLayerProp& q = b.Prop();
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(p.m_type, q.m_type);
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

// Needs the layer pixel, mask and material writers.
TEST(QvpRoundTrip, EveryLayerKindAndPartReopensIdentical)
{
    NEngine src;
    BuildRichDocument(*src);
    for (int i = 0; i < src->LayerNum(); ++i) src->LayerAt(i)->Edit();
    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"rich.qvp");
    CQVOSaveInfo info;
    ASSERT_TRUE(CVazavFileQVP::Save(&*src, path, &info)) << "error " << info.errorCode;
    EXPECT_EQ(info.errorCode, 0);
    EXPECT_TRUE(CVazavFileQVP::IsValidStrict(path));
    for (int i = 0; i < src->LayerNum(); ++i) EXPECT_FALSE(src->LayerAt(i)->IsEdited());

    NEngine e;
    CQVOOpenInfo open;
    ASSERT_TRUE(OpenPackage(*e, path, &open));
    EXPECT_TRUE(open.missingLayers.empty());
    EXPECT_EQ(e->Width(), 300);
    EXPECT_EQ(e->Dpi(), 350);
    EXPECT_EQ(Order(*e), Order(*src));
    ASSERT_EQ(e->LayerNum(), src->LayerNum());
    for (int i = 0; i < e->LayerNum(); ++i) {
        SCOPED_TRACE(i);
        const CVazavLayer& a = *src->LayerAt(i);
        const CVazavLayer& b = *e->LayerAt(i);
        ExpectSameProps(a, b);
        switch (a.Type()) {
        case Layer64Bpp: ExpectSameImage(a.Img64(), b.Img64()); break;
        case Layer32Bpp:
        case LayerText: ExpectSameImage(a.Img32(), b.Img32()); break;
        case Layer16Bpp: ExpectSameImage(a.Img16(), b.Img16()); break;
        case Layer8Bpp: ExpectSameImage(a.Img8(), b.Img8()); break;
        case Layer1Bpp: ExpectSameImage(a.Img1(), b.Img1()); break;
        default: break;
        }
        if (a.HasMask() && b.HasMask()) ExpectSameImage(a.Mask()->Img(), b.Mask()->Img());
        if (a.IsVector()) {
            ASSERT_EQ(b.Vector().List().count(), 1);
            EXPECT_DOUBLE_EQ(b.Vector().List().item(0)->Rotation(), 0.5);
        }
        if (a.IsText()) {
            EXPECT_EQ(b.Text().OfsX(), 100);
            EXPECT_EQ(b.Text().OfsY(), 120);
        }
    }
    const CVazavLayer* colour = e->LayerAt(1);
    ASSERT_EQ(colour->Overlay().Materials().count(), 2);
    EXPECT_EQ(colour->Overlay().Materials().item(0)->Kind(), CVazavLayerOverlayData::KindFrameRect);
    EXPECT_EQ(colour->Overlay().Materials().item(1)->Kind(), CVazavLayerOverlayData::KindImage);
    EXPECT_EQ(e->Guides().size(), 1u);
    EXPECT_EQ(e->Snaps().size(), 1u);
    EXPECT_TRUE(e->ComicGuide().m_enabled);
    EXPECT_EQ(e->Animation()->Fps(), 8);
    EXPECT_EQ(e->CMS()->ProfileNameRGB(), "round trip");

    // The composite of the reopened document is the original's.
    int diff = 0;
    for (int y = 0; y < e->Height(); y += 3)
        for (int x = 0; x < e->Width(); x += 3)
            if (e->PixelGet(x, y).argb != src->PixelGet(x, y).argb) ++diff;
    EXPECT_EQ(diff, 0);
}

TEST(QvpRoundTrip, SaveWritesTheChunkOfEveryRasterLayer)
{
    NEngine src;
    src->AddLayer32(nullptr, false, false);
    src->AddLayer16(nullptr, false, 0);
    src->AddLayerFolder(nullptr, false);
    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"plain.qvp");
    CQVOSaveInfo info;
    ASSERT_TRUE(CVazavFileQVP::Save(&*src, path, &info)) << "error " << info.errorCode;
    CPackerDecode decoder;
    ASSERT_TRUE(decoder.Open(path));
    std::vector<char> xml;
    int binStart = 0, binEnd = 0;
    ASSERT_TRUE(CVazavFileQVP::OpenPrepareMem(path, xml, binStart, binEnd));
    decoder.SetOffset(binStart);
    TPackerHeader h;
    EXPECT_TRUE(decoder.GetHeader("thumb", &h));
    EXPECT_TRUE(decoder.GetHeader("layer0img", &h));
    EXPECT_TRUE(decoder.GetHeader("layer1img", &h));
    EXPECT_FALSE(decoder.GetHeader("layer2img", &h));
}

TEST(QvpRoundTrip, ThumbnailAndSummaryReadWithoutLoading)
{
    NEngine src;
    src->Initialize(512, 256);
    src->SetDpi(72);
    CVazavLayer* red = src->AddLayer32(nullptr, false, false);
    red->Img32().Fill(MakeBpp32(0xFFFF0000u));
    red->OnUpdate(true);
    src->AddLayerFolder(nullptr, false);
    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"t.qvp");
    ASSERT_FALSE(SaveWithoutPixels(*src, tmp, path).empty());

    CImage32 thumb;
    int w = 0, h = 0;
    ASSERT_TRUE(CVazavFileQVP::OpenThumb(&thumb, path, &w, &h));
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 256);
    ASSERT_EQ(thumb.Width(), 256);
    ASSERT_EQ(thumb.Height(), 128);
    int notRed = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x)
            if (thumb.PixelGetNC(x, y).argb != 0xFFFF0000u) ++notRed;
    EXPECT_EQ(notRed, 0);

    CQVODocumentInfo info;
    ASSERT_TRUE(CVazavFileQVP::OpenDocumentInfo(path, &info));
    EXPECT_EQ(info.width, 512);
    EXPECT_EQ(info.height, 256);
    EXPECT_EQ(info.dpi, 72);
    EXPECT_EQ(info.layerCount, 2);
    EXPECT_EQ(info.comicCount, 0);
}

TEST(QvpRoundTrip, SummaryAndThumbnailOfSparseDocuments)
{
    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"s.qvp");
    ASSERT_TRUE(WriteBytes(path, PackageBytes("<Qvoapp height=\"9\"><Thumb width=\"2\" height=\"1\" bin=\"thumb\"/>"
                                              "<Layers><Layer type=\"vector\"><S type=\"comic\"/><S type=\"rect\"/>"
                                              "</Layer><Layer type=\"vector\"><S type=\"comic\"/></Layer></Layers></Qvoapp>",
                                              {})));
    CQVODocumentInfo info;
    ASSERT_TRUE(CVazavFileQVP::OpenDocumentInfo(path, &info));
    EXPECT_EQ(info.width, 0);
    EXPECT_EQ(info.height, 9);
    EXPECT_EQ(info.dpi, 0);
    EXPECT_EQ(info.layerCount, 2);
    EXPECT_EQ(info.comicCount, 2);
    // The thumbnail chunk is missing: the size is reported, the read fails.
    CImage32 thumb;
    int w = -1, h = -1;
    EXPECT_FALSE(CVazavFileQVP::OpenThumb(&thumb, path, &w, &h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 9);

    ASSERT_TRUE(WriteBytes(path, PackageBytes("<Qvoapp width=\"3\" height=\"4\" dpi=\"5\"/>", {})));
    ASSERT_TRUE(CVazavFileQVP::OpenDocumentInfo(path, &info));
    EXPECT_EQ(info.layerCount, 0);
    EXPECT_EQ(info.comicCount, 0);

    // A thumbnail chunk shorter than its stated size fails without growing the image.
    ASSERT_TRUE(WriteBytes(path, PackageBytes("<Qvoapp><Thumb width=\"30000\" height=\"30000\" bin=\"thumb\"/></Qvoapp>",
                                              {{"thumb", Bytes(16, 1)}})));
    EXPECT_FALSE(CVazavFileQVP::OpenThumb(&thumb, path, &w, &h));
    EXPECT_LT(int64_t(thumb.Width()) * thumb.Height(), 30000);
    ASSERT_TRUE(WriteBytes(path, PackageBytes("<Qvoapp><Thumb width=\"2\" height=\"2\" bin=\"thumb\"/></Qvoapp>",
                                              {{"thumb", {1, 0, 0, 0xFF, 2, 0, 0, 0xFF, 3, 0, 0, 0xFF, 4, 0, 0, 0xFF}}})));
    ASSERT_TRUE(CVazavFileQVP::OpenThumb(&thumb, path, &w, &h));
    EXPECT_EQ(thumb.PixelGetNC(1, 1).argb, 0xFF000004u);
    EXPECT_EQ(thumb.PixelGetNC(1, 0).argb, 0xFF000002u);
}

} // namespace
} // namespace zelk::test
