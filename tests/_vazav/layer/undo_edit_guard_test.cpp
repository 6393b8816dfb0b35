// The edit steps at their edges: exact offsets after undoing moves, the selection
// kinds, empty rectangles, and damaged streams.
#include "tests/_vazav/layer/undo_edit_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace zelk {
namespace {

using test::Fingerprint;
using test::NEditDoc;

// Moves by distances on and off the tile grid, in both directions and past the
// canvas: undo brings back the offset the layer had and every pixel where it was.
TEST(UndoEditMove, UndoRestoresTheCommittedOffsetOfEveryKind)
{
    const int moves[][2] = {{1, 0}, {0, -1}, {37, -5}, {-129, 130}, {128, 256}, {-300, -7}, {255, 1}};
    for (TLayerType kind : test::kRasterKinds) {
        for (const auto& m : moves) {
            SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " move " << m[0] << "," << m[1]);
            test::NDoc doc(200, 150);
            CVazavUndo h(&doc.e);
            CVazavLayer* l = test::AddKind(doc.e, kind, L"A");
            for (int i = 0; i < 60; ++i) test::Paint(*l, (i * 37) % 200, (i * 23) % 150, unsigned(i + 1));
            // A committed move that left the layer off the origin first.
            l->Move(-3, 2);
            const int ox = l->OfsX(), oy = l->OfsY();
            const uint64_t pixels = test::CanvasHash(*l, 200, 150);
            h.PushUndoLayerMove(l, 0, m[0], m[1], "Move Layer");
            l->Move(m[0], m[1]);
            const int nx = l->OfsX(), ny = l->OfsY();
            const uint64_t moved = test::CanvasHash(*l, 200, 150);
            ASSERT_NE(CVazavUndoAct::Undo(&doc.e, nullptr, &h, nullptr), 0);
            EXPECT_EQ(l->OfsX(), ox);
            EXPECT_EQ(l->OfsY(), oy);
            EXPECT_EQ(test::CanvasHash(*l, 200, 150), pixels);
            ASSERT_NE(CVazavUndoAct::Redo(&doc.e, nullptr, &h, nullptr), 0);
            EXPECT_EQ(l->OfsX(), nx);
            EXPECT_EQ(l->OfsY(), ny);
            EXPECT_EQ(test::CanvasHash(*l, 200, 150), moved);
        }
    }
}

// "Select (All)" over nothing: undo empties the mask and its kind; redo brings
// every pixel back from the saved tiles as a shape.
TEST(UndoEditSelect, SelectAllOverNothingUndoesToNoneAndRedoesAsAShape)
{
    NEditDoc d;
    CVazavSelect* s = d.e.SelectAt(0);
    CImageTile<CImage8>& mask = s->Mask();
    const NRECT all(0, 0, mask.Width(), mask.Height());
    ASSERT_TRUE(d.h.PushUndoSelectRect(mask, &all, 0, s->Kind(), "Select (All)"));
    mask.Fill(TBpp8{255});
    s->SetKind(CVazavSelect::TypeAll);

    int kind = -1;
    EXPECT_EQ(d.Undo(&kind), 0x100);
    EXPECT_EQ(kind, UndoSelectRect);
    EXPECT_EQ(s->Kind(), CVazavSelect::TypeNone);
    EXPECT_EQ(mask.AllocatedTiles(), 0);
    for (int row = 0; row < mask.TileRows(); ++row)
        for (int col = 0; col < mask.TileCols(); ++col) EXPECT_EQ(mask.TileColor(col, row).v, 0);

    EXPECT_EQ(d.Redo(&kind), 0x100);
    EXPECT_EQ(s->Kind(), CVazavSelect::TypeShape);
    for (int y = 0; y < mask.Height(); y += 7)
        for (int x = 0; x < mask.Width(); x += 7) ASSERT_EQ(test::Peek(mask, x, y).v, 255) << x << "," << y;
}

// A selection change of nothing is still a step (it restores the kind); the other
// rectangle pushes refuse it and keep what can be redone.
TEST(UndoEditSelect, EmptyRectanglesRecordOnlyForTheSelection)
{
    NEditDoc d;
    CVazavSelect* s = d.e.SelectAt(0);
    const NRECT none;
    ASSERT_TRUE(d.h.PushUndoSelectRect(s->Mask(), &none, 0, CVazavSelect::TypeRect, "Select (Clear)"));
    EXPECT_EQ(d.h.Count(), 1);
    s->SetKind(CVazavSelect::TypeNone);
    const std::string after = Fingerprint(d.e);
    ASSERT_NE(d.Undo(), 0);
    EXPECT_EQ(s->Kind(), CVazavSelect::TypeRect) << "the kind from before comes back";
    ASSERT_NE(d.Redo(), 0);
    EXPECT_EQ(Fingerprint(d.e), after);

    ASSERT_NE(d.Undo(), 0);
    EXPECT_FALSE(d.h.PushUndoMaskRect(d.L(test::kMasked)->Mask()->Img(), &none, test::kMasked, "Brush"));
    EXPECT_FALSE(d.h.PushUndoPenRect(d.L(test::kPen)->Img32(), &none, test::kPen, "Brush"));
    EXPECT_TRUE(d.h.CanRedo());
}

// A step whose packed tiles were damaged fails to decode and leaves its image as
// it is, in place of writing part of a stream.
TEST(UndoEditDamaged, ADamagedStreamLeavesTheImageAlone)
{
    struct NCase {
        const char* name;
        void (*edit)(NEditDoc&);
        CBitBuffer* (*stream)(CUndoData&);
    };
    const NCase cases[] = {
        {"selection",
         [](NEditDoc& d) {
             CImageTile<CImage8>& m = d.e.SelectAt(0)->Mask();
             const NRECT r(0, 0, 150, 100);
             d.h.PushUndoSelectRect(m, &r, 0, CVazavSelect::TypeRect, "Select (&Rect)");
             for (int y = 0; y < 100; ++y)
                 for (int x = 0; x < 150; ++x) test::Poke(m, x, y, TBpp8{255});
             d.e.SelectAt(0)->SetKind(CVazavSelect::TypeRect);
         },
         [](CUndoData& r) { return &r.m_packer8->Stream(); }},
        {"mask",
         [](NEditDoc& d) {
             CImageTile<CImage16>& m = d.L(test::kMasked)->Mask()->Img();
             const NRECT r(0, 0, 200, 150);
             d.h.PushUndoMaskRect(m, &r, test::kMasked, "Brush");
             for (int i = 0; i < 150; ++i) test::Poke(m, i, i, TBpp16{7});
         },
         [](CUndoData& r) { return &r.m_packer16->Stream(); }},
        {"pen",
         [](NEditDoc& d) {
             CImageTile<CImage32>& img = d.L(test::kPen)->Img32();
             const NRECT r(0, 0, 200, 150);
             d.h.PushUndoPenRect(img, &r, test::kPen, "Brush");
             for (int i = 0; i < 150; ++i) test::Poke(img, i, 149 - i, MakeBpp32(0xFF00FF00u));
         },
         [](CUndoData& r) { return &r.m_packer32->Stream(); }},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.name);
        NEditDoc d;
        c.edit(d);
        const std::string after = Fingerprint(d.e);
        const uint64_t pen = test::CanvasHash(*d.L(test::kPen), d.e.Width(), d.e.Height());
        CBitBuffer* stream = c.stream(*d.h.NextUndo());
        // Cut inside the first tile record.
        stream->m_writtenBits = std::min<int64_t>(stream->m_writtenBits, 20 * 8);
        d.Undo();
        if (std::string(c.name) == "pen") {
            // The stroke's pixels stay; only its object is taken back.
            EXPECT_EQ(test::CanvasHash(*d.L(test::kPen), d.e.Width(), d.e.Height()), pen);
            EXPECT_EQ(d.L(test::kPen)->Pen().Num(), 1);
        } else {
            EXPECT_EQ(Fingerprint(d.e), after);
        }
    }
}

} // namespace
} // namespace zelk
