// Merging a folder, and the selected layers, into one colour layer: the result shows
// what they showed and lands where they were.
#include "_vazav/document/document_engine.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"
#include "tests/_vazav/document/composite_model.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/_vazav/document/merge_test_compare.h"
#include "tests/_vazav/layer/undo_snapshot_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

constexpr int W = 24;
constexpr int H = 6;

CRasterizeOption Clear() { return Background(MakeBpp32(0)); }

// A painted layer under a folder at opacity 200 holding a normal and a multiply
// layer, and a layer above; the folder is current.
struct NFolderDoc {
    NStack s{W, H};
    CVazavLayer* under = nullptr;
    CVazavLayer* folder = nullptr;
    CVazavLayer* over = nullptr;

    explicit NFolderDoc(TBlendMode mode)
    {
        under = s.AddPainted<TBpp32>(1);
        CVazavLayer* a = s.AddPainted<TBpp32>(2);
        CVazavLayer* m = s.AddPainted<TBpp32>(3);
        m->SetMode(BlendMul);
        m->SetAlpha(128);
        folder = s.Folder({a, m});
        folder->SetName(L"Group");
        folder->SetMode(mode);
        over = s.AddPainted<TBpp32>(4);
        over->SetAlpha(100);
        s.e.SetActive(3);
    }
};

// The folder's contents with its opacity become one layer in its place, named after
// it; the document looks as before.
TEST(MergeFolder, OneLayerShowsWhatTheFolderShowed)
{
    NFolderDoc d(BlendNormal);
    d.folder->SetAlpha(200);
    d.folder->SetClipping(true);
    d.folder->CreateMask(CVazavLayerProp::OpLayer);
    const CImage32 before = d.s.Render32(Clear());
    ASSERT_TRUE(d.s.e.CanMergeFolder());
    ASSERT_TRUE(d.s.e.MergeFolder());
    ASSERT_EQ(d.s.e.LayerNum(), 3);
    EXPECT_EQ(d.s.e.LayerAt(0), d.under);
    EXPECT_EQ(d.s.e.LayerAt(2), d.over);
    const CVazavLayer* merged = d.s.e.LayerAt(1);
    EXPECT_EQ(d.s.e.ActiveIndex(), 1);
    EXPECT_EQ(Selected(d.s.e), std::vector<int>{1});
    EXPECT_EQ(merged->Type(), Layer32Bpp);
    EXPECT_EQ(merged->Name(), L"Group");
    EXPECT_EQ(merged->Mode(), BlendNormal);
    EXPECT_EQ(merged->Alpha(), 255);
    EXPECT_TRUE(merged->Clipping());
    EXPECT_FALSE(merged->HasMask());
    EXPECT_EQ(merged->ParentID(), LAYER_PARENT_NONE);
    // The clipping flag now binds the merged layer to the one below, as the folder was.
    ExpectSameComposite(d.s.Render32(Clear()), before, W, H, 2);
}

// A through folder gives a normal layer holding its contents over transparency; a
// folder inside another keeps its parent, and masking with its type carries over.
TEST(MergeFolder, ThroughFolderInsideAnotherFolder)
{
    NFolderDoc d(BlendThrough);
    CVazavLayer* outer = d.s.Folder({d.under, d.folder, d.over});
    d.folder->SetMasking(true);
    d.folder->SetMaskingType(1);
    d.s.e.SetActive(3);
    ASSERT_TRUE(d.s.e.MergeFolder());
    const CVazavLayer* merged = d.s.e.LayerAt(1);
    EXPECT_EQ(merged->Mode(), BlendNormal);
    EXPECT_EQ(merged->ParentID(), outer->ID());
    EXPECT_TRUE(merged->Masking());
    EXPECT_EQ(merged->MaskingType(), 1);
    // Where the multiply layer is empty the normal one shows as it is.
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y) {
            if (Pix32(3, x, y).a == 0) {
                ASSERT_EQ(Clean(Peek(merged->Img32(), x, y)).argb, Clean(Pix32(2, x, y)).argb) << x << ", " << y;
            }
        }
}

// A hidden folder renders as nothing: merging it would empty its contents away, so
// it is refused; so is an empty folder by the query, and any folder at a full stack.
TEST(MergeFolder, RefusedFolders)
{
    NFolderDoc d(BlendNormal);
    d.folder->SetVisible(false);
    const std::string before = DocState(d.s.e);
    EXPECT_FALSE(d.s.e.CanMergeFolder());
    EXPECT_FALSE(d.s.e.MergeFolder());
    EXPECT_EQ(DocState(d.s.e), before);

    NStack s(W, H);
    s.Folder({});
    s.e.SetActive(0);
    EXPECT_FALSE(s.e.CanMergeFolder());

    NFolderDoc full(BlendNormal);
    while (full.s.e.AppendLayer(nullptr)) {
    }
    full.s.e.SetActive(3);
    EXPECT_FALSE(full.s.e.CanMergeFolder());
    EXPECT_FALSE(full.s.e.MergeFolder());
    EXPECT_EQ(full.s.e.LayerNum(), CVazavEngine::LAYER_MAX);
}

// The whole-document step taken before a folder merge brings it back.
TEST(MergeFolder, UndoBracketRestores)
{
    NFolderDoc d(BlendNormal);
    CVazavUndo history(&d.s.e);
    const std::string before = DocState(d.s.e);
    ASSERT_TRUE(history.PushUndoCore(d.s.e, "Merge Folder", nullptr));
    ASSERT_TRUE(d.s.e.MergeFolder());
    int kind = -1;
    CVazavUndoAct::Undo(&d.s.e, nullptr, &history, &kind);
    EXPECT_EQ(DocState(d.s.e), before);
}

// Two neighbouring selected layers become one where the lower was, showing what they
// showed; the result has the document's colour depth and default settings.
TEST(MergeSelected, NeighboursBecomeOneLayer)
{
    for (bool deep : {false, true}) {
        SCOPED_TRACE(deep ? "64-bit document" : "32-bit document");
        NStack s(W, H);
        s.e.SetLC(deep ? LayerChannel16 : LayerChannel8);
        s.AddPainted<TBpp32>(1);
        CVazavLayer* a = s.AddPainted<TBpp32>(2);
        a->SetAlpha(210);
        CVazavLayer* b = s.AddPainted<TBpp32>(3);
        b->SetAlpha(120);
        CVazavLayer* top = s.AddPainted<TBpp32>(4);
        s.e.SetActive(1);
        s.e.AddSelected({2});
        const CImage64 before = s.Render64(Clear());
        ASSERT_TRUE(s.e.CanMergeSelected());
        ASSERT_TRUE(s.e.MergeSelected());
        ASSERT_EQ(s.e.LayerNum(), 3);
        EXPECT_EQ(s.e.LayerAt(2), top);
        const CVazavLayer* merged = s.e.LayerAt(1);
        EXPECT_EQ(s.e.ActiveIndex(), 1);
        EXPECT_EQ(Selected(s.e), std::vector<int>{1});
        EXPECT_EQ(merged->Type(), deep ? Layer64Bpp : Layer32Bpp);
        EXPECT_EQ(merged->Alpha(), 255);
        EXPECT_EQ(merged->Mode(), BlendNormal);
        EXPECT_EQ(merged->Name().rfind(L"Layer", 0), 0u);
        ExpectSameComposite(s.Render64(Clear()), before, W, H, deep ? 2 * 257 : 3 * 257);
    }
}

// With the bottom layer among them the result is the new bottom layer in the
// topmost one's folder; two layers of a folder above another of its layers merge
// inside it.
TEST(MergeSelected, PlacementAndParent)
{
    NStack s(W, H);
    const int bottom = s.AddPainted<TBpp32>(1)->ID();
    CVazavLayer* inner = s.AddPainted<TBpp32>(2);
    CVazavLayer* f = s.Folder({inner});
    s.e.SetActive(0);
    s.e.AddSelected({1});
    ASSERT_TRUE(s.e.MergeSelected());
    ASSERT_EQ(s.e.LayerNum(), 2);
    // The merged layer is a new one: the bottom layer is freed, its address may be reused.
    EXPECT_NE(s.e.LayerAt(0)->ID(), bottom);
    EXPECT_EQ(s.e.LayerAt(0)->ParentID(), f->ID());
    EXPECT_EQ(s.e.LayerAt(1), f);
    EXPECT_TRUE(s.e.CheckLayerRelation());

    NStack t(W, H);
    CVazavLayer* p = t.AddPainted<TBpp32>(1);
    CVazavLayer* q = t.AddPainted<TBpp32>(2);
    CVazavLayer* r = t.AddPainted<TBpp32>(3);
    CVazavLayer* g = t.Folder({p, q, r});
    t.e.SetActive(1);
    t.e.AddSelected({2});
    ASSERT_TRUE(t.e.MergeSelected());
    ASSERT_EQ(t.e.LayerNum(), 3);
    EXPECT_EQ(t.e.LayerAt(0), p);
    EXPECT_EQ(t.e.LayerAt(1)->ParentID(), g->ID());
    EXPECT_EQ(t.e.LayerAt(2), g);
    EXPECT_EQ(t.e.ActiveIndex(), 1);
    EXPECT_TRUE(t.e.CheckLayerRelation());
}

TEST(MergeSelected, OneLayerIsNotASelectionToMerge)
{
    NStack s(W, H);
    s.AddPainted<TBpp32>(1);
    s.AddPainted<TBpp32>(2);
    s.e.SetActive(1);
    const std::string before = DocState(s.e);
    EXPECT_FALSE(s.e.CanMergeSelected());
    EXPECT_FALSE(s.e.MergeSelected());
    EXPECT_EQ(DocState(s.e), before);
}

// Nesting depth: the folders on a layer's chain; nothing outside the stack.
TEST(MergeSelected, NestingDepth)
{
    NStack s(W, H);
    CVazavLayer* leaf = s.Add(Layer32Bpp);
    CVazavLayer* inner = s.Folder({leaf});
    s.Folder({inner});
    s.Add(Layer32Bpp);
    EXPECT_EQ(s.e.GetLevel(0), 2);
    EXPECT_EQ(s.e.GetLevel(1), 1);
    EXPECT_EQ(s.e.GetLevel(2), 0);
    EXPECT_EQ(s.e.GetLevel(3), 0);
    EXPECT_EQ(s.e.GetLevel(4), 0);
    EXPECT_EQ(s.e.GetLevel(-1), 0);
}

} // namespace
