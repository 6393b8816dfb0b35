/*
 * Undoes and redoes pixel steps on layers of five depths and compares whole images afterwards. The
 * fixture paints a layer, refreshes the engine's working copy and keeps a snapshot. Most tests
 * then paint over the layer and push the step from the working copy, which still holds the old
 * pixels, so there the push can follow the painting. Where a step is pushed from the layer's own
 * image instead, it has to come before the change.
 */
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/layer/tile_test_util.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

using test::FlatCell;
using test::PatternTile;
using test::PixOf;
using test::SameImage;
using test::SetPixel;
using test::Snapshot;

// A layer depth: its kind, the kind of its pixel step, its image and working copy.
template <class TImg, TLayerType L, int K, TImg& (CVazavLayer::*OF)(), TImg& (CVazavCore::*COPY)()>
struct NDepth {
    using Img = TImg;
    static constexpr TLayerType LAYER = L;
    static constexpr int KIND = K;
    // The member pointers are template arguments, so one test body reaches Img64 with CopyImg64 or
    // Img1 with CopyImg1 without a switch over the depth.
    static Img& Of(CVazavLayer& l) { return (l.*OF)(); }
    static Img& Copy(CVazavCore& c) { return (c.*COPY)(); }
};
using N64 = NDepth<CImageTile<CImage64>, Layer64Bpp, 8, &CVazavLayer::Img64, &CVazavCore::CopyImg64>;
using N32 = NDepth<CImageTile<CImage32>, Layer32Bpp, 4, &CVazavLayer::Img32, &CVazavCore::CopyImg32>;
// A 16-bit layer's step takes the 8-bit kind.
using N16 = NDepth<CImageTile<CImage16>, Layer16Bpp, 5, &CVazavLayer::Img16, &CVazavCore::CopyImg16>;
using N8 = NDepth<CImageTile<CImage8>, Layer8Bpp, 5, &CVazavLayer::Img8, &CVazavCore::CopyImg8>;
using N1 = NDepth<CImageTile<CImage1>, Layer1Bpp, 6, &CVazavLayer::Img1, &CVazavCore::CopyImg1>;

constexpr int PIXEL_FLAGS = 0x11;

// A 300 x 200 document with one layer of the depth, painted in three of its six
// cells, and its working copy taken as a stroke starts.
template <class D>
class UndoPixels : public ::testing::Test {
protected:
    using Img = typename D::Img;
    void SetUp() override
    {
        layer = test::AddKind(doc.e, D::LAYER, L"A");
        ASSERT_NE(layer, nullptr);
        Img& img = D::Of(*layer);
        // Tiles of 128 pixels divide 300 x 200 into three columns and two rows. Two cells get a
        // pattern, one a single value and three stay unpainted, so a step can meet different sorts
        // of cell.
        PatternTile(img, 0, 0, 1);
        FlatCell(img, 1, 0, PixOf<Img>(5));
        PatternTile(img, 2, 1, 3);
        // Has to follow the painting: steps are pushed from this copy, and one taken earlier would
        // lack the pixels that undo must bring back.
        doc.e.UpdateCopy();
        Snapshot(img, before);
    }
    // What a stroke does to the layer: new pixels inside r.
    void Paint(const NRECT& r, unsigned seed)
    {
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                SetPixel(D::Of(*layer), x, y, PixOf<Img>(seed + unsigned(x) * 3 + unsigned(y) * 31 + 1));
    }
    int Step(int dir)
    {
        // No step here has this kind, so a later check of kind proves that the call wrote it.
        kind = 12345;
        return CVazavUndoAct::UndoRedo(dir, &doc.e, nullptr, &history, &kind);
    }

    test::NDoc doc{300, 200};
    CVazavUndo history{&doc.e};
    CVazavLayer* layer = nullptr;
    Img before, after;
    int kind = 0;
};

using Depths = ::testing::Types<N64, N32, N16, N8, N1>;
// Runs the typed tests below once per depth. The fixture is a dependent base there, so its members
// are reached through this.
TYPED_TEST_SUITE(UndoPixels, Depths);

TYPED_TEST(UndoPixels, RectangleStepUndoesAndRedoesExactly)
{
    auto& img = TypeParam::Of(*this->layer);
    // Over the border of a patterned and a flat cell.
    const NRECT r(120, 20, 20, 30);
    this->Paint(r, 40);
    Snapshot(img, this->after);
    ASSERT_TRUE(this->history.PushUndoRect(TypeParam::Copy(this->doc.e), &r, 0, "Brush"));
    ASSERT_NE(this->history.NextUndo(), nullptr);
    EXPECT_EQ(this->history.NextUndo()->m_kind, TypeParam::KIND);
    EXPECT_EQ(this->history.NextUndo()->m_name, "Brush");

    EXPECT_EQ(this->Step(0), PIXEL_FLAGS);
    EXPECT_EQ(this->kind, TypeParam::KIND);
    EXPECT_TRUE(SameImage(img, this->before));
    // The next stroke starts from the restored pixels.
    EXPECT_TRUE(SameImage(TypeParam::Copy(this->doc.e), img));

    EXPECT_EQ(this->Step(1), PIXEL_FLAGS);
    EXPECT_EQ(this->kind, TypeParam::KIND);
    EXPECT_TRUE(SameImage(img, this->after));

    EXPECT_EQ(this->Step(0), PIXEL_FLAGS);
    EXPECT_TRUE(SameImage(img, this->before));
}

TYPED_TEST(UndoPixels, DirtyStepRestoresTheMarkedTiles)
{
    auto& img = TypeParam::Of(*this->layer);
    const NRECT a(5, 5, 3, 3), b(260, 150, 4, 4);
    this->Paint(a, 70);
    this->Paint(b, 90);
    Snapshot(img, this->after);
    CDirtyRect dirty(300, 200, 128);
    dirty.Add(&a);
    dirty.Add(&b);
    ASSERT_TRUE(this->history.PushUndoRect(TypeParam::Copy(this->doc.e), &dirty, 0, "Brush"));
    // The bound is the union of both areas: x from 5 to 264 is 259 wide, y from 5 to 154 is 149
    // high. It also spans cells that were not marked.
    const NRECT bound = this->history.NextUndo()->m_rect;
    EXPECT_EQ(bound.x, 5);
    EXPECT_EQ(bound.y, 5);
    EXPECT_EQ(bound.width, 259);
    EXPECT_EQ(bound.height, 149);

    EXPECT_EQ(this->Step(0), PIXEL_FLAGS);
    EXPECT_TRUE(SameImage(img, this->before));
    EXPECT_EQ(this->Step(1), PIXEL_FLAGS);
    EXPECT_TRUE(SameImage(img, this->after));
}

using UndoPixels32 = UndoPixels<N32>;

TEST_F(UndoPixels32, ACellMarkedWithoutAnAreaIsRedoneToo)
{
    auto& img = layer->Img32();
    Paint(NRECT(260, 150, 4, 4), 11);
    Snapshot(img, after);
    CDirtyRect dirty(300, 200, 128);
    // Marks the cell at column 2, row 1, where the painted pixels lie, but gives no area. The step
    // must still carry the cell both ways.
    dirty.SetDirty(2, 1, nullptr);
    ASSERT_FALSE(dirty.IsNull());
    ASSERT_TRUE(history.PushUndoRect(doc.e.CopyImg32(), &dirty, 0, "Brush"));
    EXPECT_EQ(Step(0), PIXEL_FLAGS);
    EXPECT_TRUE(SameImage(img, before));
    EXPECT_EQ(Step(1), PIXEL_FLAGS);
    EXPECT_TRUE(SameImage(img, after));
}

TEST_F(UndoPixels32, TheStepGoesToTheLayerItNames)
{
    // Layer 0 is edited while layer 1 is current; its own image is saved first.
    CVazavLayer* other = test::AddKind(doc.e, Layer32Bpp, L"B");
    ASSERT_NE(other, nullptr);
    PatternTile(other->Img32(), 1, 1, 8);
    CImageTile<CImage32> otherBefore;
    Snapshot(other->Img32(), otherBefore);
    const NRECT r(0, 0, 300, 200);
    // Reads the old pixels from the layer itself, so it must run before Fill. The rectangle covers
    // the whole document because Fill changes all of it.
    ASSERT_TRUE(history.PushUndoRect(layer->Img32(), &r, 0, "Fill (Selected)"));
    layer->Img32().Fill(MakeBpp32(0xFF123456));
    EXPECT_EQ(Step(0), PIXEL_FLAGS);
    EXPECT_TRUE(SameImage(layer->Img32(), before));
    EXPECT_TRUE(SameImage(other->Img32(), otherBefore));
}

TEST_F(UndoPixels32, ANewPushDropsThePendingRedo)
{
    const NRECT a(10, 10, 20, 20), b(140, 140, 5, 5);
    Paint(a, 1);
    ASSERT_TRUE(history.PushUndoRect(doc.e.CopyImg32(), &a, 0, "Brush"));
    ASSERT_EQ(Step(0), PIXEL_FLAGS);
    ASSERT_TRUE(history.CanRedo());
    // The second stroke starts here: the next push takes its old pixels from the copy, which must
    // match the layer after the undo.
    doc.e.UpdateCopy();
    Paint(b, 2);
    CImageTile<CImage32> painted;
    Snapshot(layer->Img32(), painted);
    ASSERT_TRUE(history.PushUndoRect(doc.e.CopyImg32(), &b, 0, "Brush"));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(Step(1), 0);
    EXPECT_EQ(kind, -1);
    EXPECT_TRUE(SameImage(layer->Img32(), painted));
    // Taking back b is enough to reach the first snapshot, because a was undone already.
    EXPECT_EQ(Step(0), PIXEL_FLAGS);
    EXPECT_TRUE(SameImage(layer->Img32(), before));
}

TEST_F(UndoPixels32, NothingToUndoOrRedoAppliesNothing)
{
    EXPECT_EQ(Step(0), 0);
    // The -1 replaces the 12345 set by Step, so kind reports the empty history as well as the
    // returned 0.
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(Step(1), 0);
    EXPECT_EQ(kind, -1);
    EXPECT_TRUE(SameImage(layer->Img32(), before));
}

} // namespace
} // namespace zelk
