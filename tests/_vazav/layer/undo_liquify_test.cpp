// The liquify steps: undo puts the displacement field back and redraws the layer
// from its stroke-start copy through it, so the pixels are those before the dabs;
// redo brings the displaced pixels back.
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/undo_act.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

constexpr int W = 256, H = 128;

std::vector<uint32_t> Pixels(const CVazavLayer& l)
{
    std::vector<uint32_t> v;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) v.push_back(Peek(l.Img32(), x, y).argb);
    return v;
}

// Every pixel of the field displaced by (dx, 0) whole pixels.
void Displace(CImageTile<CImage64>& field, int dx)
{
    TBpp64 d;
    d.argb = uint32_t(int32_t(dx * 65536));
    field.Fill(d);
    for (int row = 0; row < field.TileRows(); ++row)
        for (int col = 0; col < field.TileCols(); ++col) field.TileAlloc(col, row);
}

TEST(UndoLiquify, UndoRestoresTheFieldAndThePixelsRedoTheDisplacement)
{
    for (int kind : {int(UndoLayerLiquify), int(UndoLayerLiquifyDone)}) {
        NDoc doc(W, H);
        CVazavLayer* layer = AddKind(doc.e, Layer32Bpp, L"a");
        ASSERT_NE(layer, nullptr);
        doc.e.SetActive(0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) Poke(layer->Img32(), x, y, Argb(255, uint8_t(x), uint8_t(y), 9));
        layer->OnUpdate(true);
        const std::vector<uint32_t> before = Pixels(*layer);
        CVazavUndo h(&doc.e);
        const NRECT r(0, 0, W, H);
        CImageTile<CImage64>* field = doc.e.LiquifyBuffer();
        ASSERT_NE(field, nullptr);
        const std::vector<int> idx{0};
        const bool pushed = kind == UndoLayerLiquify ? h.PushUndoLayerLiquify(doc.e, idx, *field, r, "Liquify")
                                                     : h.PushUndoLayerLiquifyDone(doc.e, idx, *field, r, "Liquify");
        ASSERT_TRUE(pushed);
        // The dabs: three pixels to the right everywhere, applied from the copy.
        Displace(*field, 3);
        ASSERT_TRUE(doc.e.ApplyLiquify(nullptr, &r, true));
        const std::vector<uint32_t> after = Pixels(*layer);
        ASSERT_NE(after, before);
        EXPECT_EQ(after[size_t(10) * W + 20], before[size_t(10) * W + 23]);

        int k = -1;
        EXPECT_EQ(CVazavUndoAct::Undo(&doc.e, nullptr, &h, &k), 0xAA0);
        EXPECT_EQ(k, kind);
        EXPECT_EQ(Pixels(*layer), before) << kind;
        EXPECT_EQ(CVazavUndoAct::Redo(&doc.e, nullptr, &h, &k), 0xAA0);
        if (kind == UndoLayerLiquify) {
            EXPECT_TRUE(doc.e.Liquify().HasContent());
            EXPECT_TRUE(layer->CopyExists());
            EXPECT_EQ(Pixels(*layer), after);
        } else {
            // The finished stroke comes back as it was saved, and its field is gone.
            EXPECT_EQ(Pixels(*layer), after);
            EXPECT_FALSE(doc.e.Liquify().HasContent());
        }
    }
}

TEST(UndoLiquify, AnEmptyRectangleRecordsNothing)
{
    NDoc doc(W, H);
    AddKind(doc.e, Layer32Bpp, L"a");
    CVazavUndo h(&doc.e);
    CImageTile<CImage64>* field = doc.e.LiquifyBuffer();
    EXPECT_FALSE(h.PushUndoLayerLiquify(doc.e, {0}, *field, NRECT(), "Liquify"));
    EXPECT_FALSE(h.CanUndo());
}

} // namespace
