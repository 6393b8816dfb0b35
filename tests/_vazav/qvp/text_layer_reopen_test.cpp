// A text layer read back from a package draws from the same pyramid as the one that
// was saved: the zoomed-out view and the layer list's thumbnail read its levels.
#include "qvp_document_compare.h"
#include "qvp_test_util.h"

#include "tests/_vazav/document/pyramid_expect.h"
#include "tests/zelk/core/qt_test_app.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

struct NTextCase {
    const wchar_t* text;
    int size;
};

class QvpTextLayerReopen : public ::testing::TestWithParam<NTextCase> {};

// The text image is larger than the 64 x 48 canvas, or much smaller, or both each way:
// a pyramid sized to the canvas shows up in every case.
TEST_P(QvpTextLayerReopen, PyramidAndThumbnailFollowTheTextImage)
{
    ASSERT_NE(QtTestGuiApplication(), nullptr);
    NEngine src;
    CVazavLayer* text = src->AddLayerText(nullptr, false);
    ASSERT_NE(text, nullptr);
    CTextBalloon& tb = text->Text().TB();
    tb.m_unit = 1;
    tb.m_charSize = GetParam().size;
    tb.m_aa = true;
    tb.AddLine(GetParam().text);
    tb.AddLine(L"Mg");
    ASSERT_TRUE(text->UpdateText());
    text->Text().SetOffset(-5, 3);
    const int w = text->Img32().Width(), h = text->Img32().Height();
    ASSERT_TRUE(w != 64 && h != 48) << w << "x" << h;

    NTempFolder tmp;
    NEngine e;
    ASSERT_TRUE(SaveAndReopen(*src, *e, tmp));
    ASSERT_EQ(e->LayerNum(), src->LayerNum());
    CVazavLayer& back = *e->LayerAt(e->LayerNum() - 1);
    ASSERT_TRUE(back.IsText());
    ASSERT_EQ(back.Img32().Width(), w);
    ASSERT_EQ(back.Img32().Height(), h);
    ExpectPyramidFits(back.Mipmap32(), back.Img32());

    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const auto* a = text->Mipmap32().Level(k);
        const auto* b = back.Mipmap32().Level(k);
        ASSERT_TRUE(a && b);
        ExpectSameImage(*a, *b);
    }
    back.UpdateThumb();
    const CImage32& ta = text->Thumb32();
    const CImage32& tb2 = back.Thumb32();
    ASSERT_EQ(tb2.Width(), ta.Width());
    ASSERT_EQ(tb2.Height(), ta.Height());
    int differ = 0;
    for (int y = 0; y < ta.Height(); ++y)
        for (int x = 0; x < ta.Width(); ++x)
            if (ta.PixelGet(x, y).argb != tb2.PixelGet(x, y).argb) ++differ;
    EXPECT_EQ(differ, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, QvpTextLayerReopen,
                         ::testing::Values(NTextCase{L"WWWWWWWW", 40}, NTextCase{L"i", 9},
                                           NTextCase{L"W", 90}));

} // namespace
} // namespace zelk::test
