// The composite stored in a PSD file shows the objects of vector layers, as an
// outside reader decodes it.
#include "_vazav/codec/psd_save.h"
#include "_vazav/layer/layer.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/codec/psd_test_file.h"

#include <gtest/gtest.h>

#include <string>

namespace zelk::psd_vector_composite_test {
namespace {

// Saves a two-layer document as PSD and lets ImageMagick decode it, so the stored composite is
// judged by a reader other than our own. The document has an untouched bitmap layer and a vector
// layer with one rectangle over an opaque background colour. After the save, single pixels inside
// and just outside the rectangle are compared byte by byte.
constexpr int W = 40, H = 30;

TEST(PsdVectorComposite, StoredCompositeShowsTheObjects)
{
    if (!test::HaveProgram(test::kMagick)) GTEST_SKIP() << "ImageMagick is not installed";
    test::CPsdTempDir dir;
    ASSERT_TRUE(dir.Ok());
    test::NDoc doc(W, H);
    CVazavEngine& e = doc.e;
    e.SetTransparentBG(false);
    e.SetBGColor(MakeBpp32(0xFFE0D0C0u));
    CVazavLayer* paper = test::AddKind(e, Layer32Bpp, L"paper");
    ASSERT_NE(paper, nullptr);
    paper->SetID(e.NextLayerID());
    CVazavLayer* v = test::AddKind(e, LayerVector, L"objects");
    ASSERT_NE(v, nullptr);
    v->SetID(e.NextLayerID());
    CVazavVector* rect = e.AddVector(v, 0);
    ASSERT_NE(rect, nullptr);
    rect->SetRect(5, 4, 10, 8);
    rect->Prop().m_color = MakeBpp32(0xFF1040F0u);
    v->OnUpdate(false);
    e.SetActive(0);

    ASSERT_TRUE(SavePSD(dir.WFile("v.psd"), &e, nullptr, nullptr, nullptr, nullptr));
    bool ok = false;
    // In a PSD, ImageMagick's image [0] is the stored composite and the layers follow from [1].
    // The output is headerless, four bytes a pixel.
    const std::string rgba =
        test::RunCapture(std::string(test::kMagick) + " '" + dir.File("v.psd") + "[0]' -depth 8 rgba:-", &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(rgba.size(), size_t(W) * H * 4);
    auto at = [&](int x, int y) {
        const size_t i = (size_t(y) * W + size_t(x)) * 4;
        return std::string(rgba, i, 4);
    };
    const std::string object("\x10\x40\xF0\xFF", 4), background("\xE0\xD0\xC0\xFF", 4);
    // The rectangle starts at 5,4 and is 10 by 8, so it covers x 5 to 14 and y 4 to 11. Pixel
    // 14,11 is its last corner; 15,11 and 14,12 are one step outside.
    EXPECT_EQ(at(5, 4), object);
    EXPECT_EQ(at(14, 11), object);
    EXPECT_EQ(at(15, 11), background);
    EXPECT_EQ(at(14, 12), background);
    EXPECT_EQ(at(30, 20), background);
}

} // namespace
} // namespace zelk::psd_vector_composite_test
