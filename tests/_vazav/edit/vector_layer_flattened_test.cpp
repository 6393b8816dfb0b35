// The flattened pictures a vector layer takes part in: rasterizing the document at
// both colour depths, Merge All with and without keeping text objects, and the merged
// copy all show the layer's objects.
#include "_vazav/edit/edit_clipboard.h"
#include "_vazav/edit/edit_layer_merge.h"
#include "_vazav/edit/edit_rasterize.h"
#include "_vazav/layer/selection.h"
#include "tests/_vazav/edit/clipboard_test_util.h"

#include <gtest/gtest.h>

namespace zelk::vector_layer_flattened_test {
namespace {

using test::NLayerActionDoc;
using test::Peek;
using test::Poke;

constexpr uint32_t kBlue = 0xFF0A14DCu, kRed = 0xFFC80A0Au, kWhite = 0xFFFFFFFFu;

// A raster layer a with a red pixel at (100, 100) under a vector layer v whose blue
// rectangle covers (10, 10) .. (29, 29) and which holds a text object; white paper.
struct NVectorDoc : NLayerActionDoc {
    NVectorDoc()
    {
        Stack("a");
        Poke(N('a')->Img32(), 100, 100, MakeBpp32(kRed));
        CVazavLayer* v = Add(LayerVector, L"v", 30);
        CVazavVector* rect = e.AddVector(v, 0);
        rect->SetRect(10, 10, 20, 20);
        rect->Prop().m_color = MakeBpp32(kBlue);
        e.AddVector(v, 1)->SetText(L"words");
        v->OnUpdate(false);
        e.SetBGColor(MakeBpp32(kWhite));
        e.SetTransparentBG(false);
        Select("a");
    }
};

uint32_t At(const CVazavLayer* l, int x, int y) { return Peek(l->Img32(), x, y).argb; }

TEST(VectorLayerFlattened, RasterizeDrawsTheObjectsAtBothDepths)
{
    NVectorDoc d;
    CRasterizeInfo info;
    ASSERT_TRUE(EventRasterize(d, &info));
    EXPECT_EQ(Peek(info.result32, 10, 10).argb, kBlue);
    EXPECT_EQ(Peek(info.result32, 29, 29).argb, kBlue);
    EXPECT_EQ(Peek(info.result32, 30, 30).argb, kWhite);
    EXPECT_EQ(Peek(info.result32, 100, 100).argb, kRed);

    CRasterizeInfo deep;
    deep.output = RasterizeColour64;
    ASSERT_TRUE(EventRasterize(d, &deep));
    // The 16-bit channels widen the 8-bit ones: each keeps its value as its high byte.
    const uint64_t object = Peek(deep.result64, 15, 15).argb;
    EXPECT_EQ(object >> 48, 0xFFFFu);
    EXPECT_EQ((object >> 40) & 0xFF, 0x0Au);
    EXPECT_EQ((object >> 24) & 0xFF, 0x14u);
    EXPECT_EQ((object >> 8) & 0xFF, 0xDCu);
    EXPECT_EQ(Peek(deep.result64, 30, 15).argb, 0xFFFFFFFFFFFFFFFFull);
}

TEST(VectorLayerFlattened, MergeAllKeepsTheObjectsInThePicture)
{
    for (bool keepText : {false, true}) {
        SCOPED_TRACE(keepText);
        NVectorDoc d;
        CLayerMergeInfo info;
        info.preserveText = keepText;
        ASSERT_TRUE(EventLayerMergeAll(d, &info));
        const CVazavLayer* merged = d.e.LayerAt(0);
        ASSERT_NE(merged, nullptr);
        ASSERT_TRUE(merged->Is32Bpp());
        EXPECT_EQ(At(merged, 10, 10), kBlue);
        EXPECT_EQ(At(merged, 29, 29), kBlue);
        // The paper stays out of the picture.
        EXPECT_EQ(At(merged, 30, 29), 0u);
        EXPECT_EQ(At(merged, 100, 100), kRed);
        // Kept text objects stay on their layer, the rectangle only in the picture.
        const CVazavLayer* kept = d.N('v');
        EXPECT_EQ(kept != nullptr, keepText);
        if (kept) {
            EXPECT_EQ(kept->Vector().List().count(), 1);
        }
    }
}

class VectorLayerMergedCopy : public test::NClipboardTest {};

TEST_F(VectorLayerMergedCopy, ShowsTheObjectsOverTransparency)
{
    NVectorDoc d;
    CVazavSelect* s = d.e.SelectNum() ? d.e.CurrentSelect() : d.e.AddSelect(d.e.Width(), d.e.Height());
    for (int x = 28; x < 31; ++x) Poke(s->Mask(), x, 20, TBpp8{255});
    EventCopyCombined(d);
    const QImage q = Clip();
    ASSERT_EQ(q.size(), QSize(3, 1));
    EXPECT_EQ(Word(q, 0, 0), kBlue);
    EXPECT_EQ(Word(q, 1, 0), kBlue);
    EXPECT_EQ(Word(q, 2, 0), 0u);
}

} // namespace
} // namespace zelk::vector_layer_flattened_test
