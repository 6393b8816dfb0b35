// Whole documents through a package: a document holding every layer kind and part
// is saved, verified and reopened with the same stack, properties, pixels and
// composite; the light readers take thumbnail and summary without loading it.
#include "qvp_document_compare.h"
#include "qvp_test_util.h"

#include "../document/colour_test_files.h"
#include "_vazav/document/engine_animation.h"
#include "_vazav/document/engine_cms.h"
#include "_vazav/qvp/qvo_document_info.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Needs the layer pixel, mask and material writers.
TEST(QvpRoundTrip, EveryLayerKindAndPartReopensIdentical)
{
    NEngine src;
    BuildRichDocument(*src);
    // Every layer is marked edited first, so the check after the save shows that saving clears the
    // mark and not that it was never set.
    for (int i = 0; i < src->LayerNum(); ++i) src->LayerAt(i)->Edit();
    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"rich.qvp");
    CQVOSaveInfo info;
    ASSERT_TRUE(CVazavFileQVP::Save(&*src, path, &info)) << "error " << info.errorCode;
    EXPECT_EQ(info.errorCode, 0);
    // The file is checked on its own before anything is loaded from it, which tells a badly
    // written package from a failing reader.
    EXPECT_TRUE(CVazavFileQVP::IsValidStrict(path));
    for (int i = 0; i < src->LayerNum(); ++i) EXPECT_FALSE(src->LayerAt(i)->IsEdited());

    // A new NEngine starts at 64 x 48, so the width of 300 checked below can only have come from
    // the package.
    NEngine e;
    CQVOOpenInfo open;
    ASSERT_TRUE(OpenPackage(*e, path, &open));
    EXPECT_TRUE(open.missingLayers.empty());
    EXPECT_EQ(e->Width(), 300);
    EXPECT_EQ(e->Dpi(), 350);
    EXPECT_EQ(Order(*e), Order(*src));
    // The loop pairs layers by index, so a different count has to stop the test here before
    // LayerAt runs past the shorter stack.
    ASSERT_EQ(e->LayerNum(), src->LayerNum());
    for (int i = 0; i < e->LayerNum(); ++i) {
        SCOPED_TRACE(i);
        const CVazavLayer& a = *src->LayerAt(i);
        const CVazavLayer& b = *e->LayerAt(i);
        ExpectSameProps(a, b);
        ExpectSameContent(a, b);
        // These checks use fixed values instead of the source's, so they also fail if the source
        // lost its rotation or offset before the save.
        if (a.IsVector()) {
            ASSERT_EQ(b.Vector().List().count(), 1);
            EXPECT_DOUBLE_EQ(b.Vector().List().item(0)->Rotation(), 0.5);
        }
        if (a.IsText()) {
            EXPECT_EQ(b.Text().OfsX(), 100);
            EXPECT_EQ(b.Text().OfsY(), 120);
        }
    }
    // The two overlay materials must come back in their stored order, the frame rectangle first
    // and the image second; the count is asserted before they are indexed.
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
    // Every third pixel of every third row is compared, a ninth of the picture: 100 samples per
    // row at width 300. Mismatches are counted so that a failure gives one number instead of
    // thousands of messages.
    for (int y = 0; y < e->Height(); y += 3)
        for (int x = 0; x < e->Width(); x += 3)
            if (e->PixelGet(x, y).argb != src->PixelGet(x, y).argb) ++diff;
    EXPECT_EQ(diff, 0);
}

// Looks for the chunks by name in the saved file instead of reopening the document, so a missing
// chunk can't be hidden by what the loader does without it.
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
    // The chunks begin after the package header and the XML, so the decoder is moved to binStart
    // before the first lookup by name.
    decoder.SetOffset(binStart);
    TPackerHeader h;
    EXPECT_TRUE(decoder.GetHeader("thumb", &h));
    EXPECT_TRUE(decoder.GetHeader("layer0img", &h));
    EXPECT_TRUE(decoder.GetHeader("layer1img", &h));
    // The folder is the third layer and has no pixels of its own, so no chunk may carry its
    // number.
    EXPECT_FALSE(decoder.GetHeader("layer2img", &h));
}

TEST(QvpRoundTrip, ThumbnailAndSummaryReadWithoutLoading)
{
    NEngine src;
    src->Initialize(512, 256);
    src->SetDpi(72);
    CVazavLayer* red = src->AddLayer32(nullptr, false, false);
    red->Img32().Fill(MakeBpp32(0xFFFF0000u));
    // Fill changes the pixels directly, so the layer is told of the update before the save builds
    // the thumbnail.
    red->OnUpdate(true);
    src->AddLayerFolder(nullptr, false);
    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"t.qvp");
    // Layer pixels are left out of this package, yet the thumbnail must still be in it. The helper
    // returns the XML text, and an empty text means that a step failed.
    ASSERT_FALSE(SaveWithoutPixels(*src, tmp, path).empty());

    CImage32 thumb;
    int w = 0, h = 0;
    // w and h receive the document's size, 512 x 256, and not that of the thumbnail, which is half
    // as large each way.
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
    // The folder counts as a layer, so one raster layer and one folder give 2.
    EXPECT_EQ(info.layerCount, 2);
    EXPECT_EQ(info.comicCount, 0);
}

TEST(QvpRoundTrip, SummaryAndThumbnailOfSparseDocuments)
{
    NTempFolder tmp;
    const std::wstring path = tmp.Path(L"s.qvp");
    // The root has no width and no dpi, and both must read as 0. The comic count runs over the
    // shapes of all layers: one beside a rectangle in the first and one in the second make 2.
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
    // Starting from -1 shows that the reader stores the absent width as 0 even though the call
    // fails.
    int w = -1, h = -1;
    EXPECT_FALSE(CVazavFileQVP::OpenThumb(&thumb, path, &w, &h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 9);

    // info still holds the counts of 2 from the previous read, so the zeros below show that a read
    // resets them.
    ASSERT_TRUE(WriteBytes(path, PackageBytes("<Qvoapp width=\"3\" height=\"4\" dpi=\"5\"/>", {})));
    ASSERT_TRUE(CVazavFileQVP::OpenDocumentInfo(path, &info));
    EXPECT_EQ(info.layerCount, 0);
    EXPECT_EQ(info.comicCount, 0);

    // A thumbnail chunk shorter than its stated size fails without growing the image.
    ASSERT_TRUE(WriteBytes(path, PackageBytes("<Qvoapp><Thumb width=\"30000\" height=\"30000\" bin=\"thumb\"/></Qvoapp>",
                                              {{"thumb", Bytes(16, 1)}})));
    EXPECT_FALSE(CVazavFileQVP::OpenThumb(&thumb, path, &w, &h));
    // The XML states 900 million pixels while the chunk holds 16 bytes, so the image must not be
    // sized from the stated numbers alone.
    EXPECT_LT(int64_t(thumb.Width()) * thumb.Height(), 30000);
    ASSERT_TRUE(WriteBytes(path, PackageBytes("<Qvoapp><Thumb width=\"2\" height=\"2\" bin=\"thumb\"/></Qvoapp>",
                                              {{"thumb", {1, 0, 0, 0xFF, 2, 0, 0, 0xFF, 3, 0, 0, 0xFF, 4, 0, 0, 0xFF}}})));
    ASSERT_TRUE(CVazavFileQVP::OpenThumb(&thumb, path, &w, &h));
    // Pixels lie row by row as blue, green, red, alpha. Pixel (1, 1) is the fourth group, 4 0 0
    // FF, which reads as 0xFF000004; (1, 0) is the second.
    EXPECT_EQ(thumb.PixelGetNC(1, 1).argb, 0xFF000004u);
    EXPECT_EQ(thumb.PixelGetNC(1, 0).argb, 0xFF000002u);
}

} // namespace
} // namespace zelk::test
