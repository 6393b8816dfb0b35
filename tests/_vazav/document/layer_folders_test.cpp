/*
 * Builds small layer stacks and checks how the engine reads a folder tree out of a flat list, in
 * which a layer names its folder by parent id and a folder stands above its contents. Build fills
 * an engine bottom to top; the fixture does this with one nested stack, while the free tests lay
 * out their own. Calls mix stack indices for positions with layer ids for parent links. The
 * relation tests break links or order on purpose, call RepairLayerRelation and compare the stack
 * that results.
 */
#include "_vazav/document/document_engine.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace layer_folders_test {

using namespace zelk;
using zelk::test::Argb;
using zelk::test::Argb64;
using zelk::test::NDoc;

namespace {

// One layer to build; parent is the id, not the index, of its folder, and -1 puts the layer at the
// root.
struct NRow {
    TLayerType kind;
    int id;
    int parent;
};

// Builds the stack bottom to top; each layer is named after its id.
void Build(CVazavEngine& e, const std::vector<NRow>& rows)
{
    for (const NRow& row : rows) {
        CVazavLayer* layer = zelk::test::AddKind(e, row.kind, std::to_wstring(row.id));
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(layer->SetID(row.id));
        // Contents are added before the folder above them, so the setter has to accept a parent id
        // that no layer carries yet.
        ASSERT_TRUE(layer->SetParentID(row.parent));
    }
}

std::vector<int> Ids(const CVazavEngine& e)
{
    std::vector<int> ids;
    for (int i = 0; i < e.LayerNum(); ++i) ids.push_back(e.LayerAt(i)->ID());
    return ids;
}

// 0: colour 3 in 2; 1: colour 4 in 2; 2: folder 2 in 1; 3: colour 5 in 1;
// 4: folder 1 at the root; 5: colour 6 at the root.
const std::vector<NRow> kNested = {
    {Layer32Bpp, 3, 2}, {Layer32Bpp, 4, 2}, {LayerFolder, 2, 1},
    {Layer32Bpp, 5, 1}, {LayerFolder, 1, -1}, {Layer32Bpp, 6, -1},
};

// L takes a stack index, not an id: L(4) is folder 1.
class NestedStack : public ::testing::Test {
protected:
    void SetUp() override { Build(doc.e, kNested); }
    CVazavEngine& e() { return doc.e; }
    CVazavLayer* L(int i) { return doc.e.LayerAt(i); }
    NDoc doc;
};

// ------------------------------------------------------------- tree queries

TEST_F(NestedStack, TreeTable)
{
    // folderIndex is the index of the nearest folder and indent the number of folders around the
    // layer: index 0 lies in folder 2, itself in folder 1, so its indent is 2. rangeFirst matters
    // where range2 is true.
    struct {
        int folderIndex, indent, rangeFirst;
        bool range2;
    } expect[] = {
        {2, 2, 0, false}, {2, 2, 0, false}, {4, 1, 0, true}, {4, 1, 0, false}, {-1, 0, 0, true}, {-1, 0, 0, false},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(e().FolderIndex(i), expect[i].folderIndex);
        bool clip = true;
        EXPECT_EQ(e().LayerIndent(i, &clip), expect[i].indent);
        EXPECT_FALSE(clip);
        // 77 is no index in this stack; finding it again shows that FolderRange2 leaves both
        // outputs alone for a colour layer.
        int first = 77, last = 77;
        EXPECT_EQ(e().FolderRange2(i, &first, &last), expect[i].range2);
        if (expect[i].range2) {
            EXPECT_EQ(first, expect[i].rangeFirst);
            EXPECT_EQ(last, i);
        } else {
            EXPECT_EQ(first, 77);
            EXPECT_EQ(last, 77);
        }
        EXPECT_TRUE(e().CheckLayerRelation(i));
    }
    EXPECT_TRUE(e().CheckLayerRelation());
    EXPECT_EQ(e().FolderIndex(-1), -1);
    EXPECT_EQ(e().FolderIndex(6), -1);
    EXPECT_FALSE(e().CheckLayerRelation(6));
}

TEST_F(NestedStack, MembershipAndRootFolders)
{
    // BelongFolder takes a layer index and a folder id and follows the whole chain: index 0 is
    // layer 3, in folder 2, in folder 1. Index 9 is past the end and gives false.
    EXPECT_TRUE(e().BelongFolder(0, 1));
    EXPECT_TRUE(e().BelongFolder(0, 2));
    EXPECT_FALSE(e().BelongFolder(3, 2));
    EXPECT_TRUE(e().ExistsParent(3, 1));
    EXPECT_FALSE(e().BelongFolder(5, 1));
    EXPECT_FALSE(e().BelongFolder(9, 1));

    // Here the argument is an id. Id 3 climbs through folder 2 to folder 1, and folder 1 is its
    // own root; layer 6 is at the root but no folder, so it has none.
    EXPECT_EQ(e().FindRootFolderByID(3), L(4));
    EXPECT_EQ(e().FindRootFolderByID(1), L(4));
    EXPECT_EQ(e().FindRootFolderByID(6), nullptr);
    EXPECT_EQ(e().FindRootFolderByID(-1), nullptr);
    EXPECT_EQ(e().FindRootFolderByID(42), nullptr);
}

TEST_F(NestedStack, FolderRangeNeedsContents)
{
    int first = 5, last = 5;
    EXPECT_TRUE(e().FolderRange(2, &first, &last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2);
    EXPECT_FALSE(e().FolderRange(5, &first, &last));
    EXPECT_EQ(first, 0); // untouched for a layer that is no folder

    NDoc other;
    Build(other.e, {{Layer32Bpp, 1, -1}, {LayerFolder, 2, -1}});
    // An empty folder is where the two calls differ: FolderRange fails but still overwrites first
    // with -1, while FolderRange2 succeeds with the folder alone, 1 to 1.
    EXPECT_FALSE(other.e.FolderRange(1, &first, &last));
    EXPECT_EQ(first, -1);
    EXPECT_TRUE(other.e.FolderRange2(1, &first, &last));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);
}

TEST_F(NestedStack, DraftVisibleAndLockedFollowTheChain)
{
    L(4)->SetDraft(true);
    EXPECT_TRUE(e().LayerDraft(0));
    EXPECT_FALSE(e().LayerDraft(5));
    L(2)->SetVisible(false);
    L(4)->SetLocked(true);
    EXPECT_FALSE(e().LayerVisible(0));
    EXPECT_TRUE(e().LayerVisible(3));
    EXPECT_TRUE(e().LayerLocked(0));
    EXPECT_TRUE(e().LayerLocked(3));
    EXPECT_FALSE(e().LayerLocked(5));
    EXPECT_FALSE(e().LayerVisible(-1));
    EXPECT_FALSE(e().LayerLocked(6));
    // A folder that cannot be found: not visible.
    L(3)->SetParentID(99);
    EXPECT_FALSE(e().LayerVisible(3));
}

TEST_F(NestedStack, FolderRectUnitesRasterContentsOnTheCanvas)
{
    // The offset moves this pixel from x 3 to 103, and the other sits at (30, 20). Right and
    // bottom edges are exclusive, so the union runs from (30, 4) to (104, 21).
    zelk::test::Poke(L(0)->Img32(), 3, 4, Argb(255, 0, 0, 0));
    L(0)->SetOffset(100, 0);
    zelk::test::Poke(L(3)->Img32(), 30, 20, Argb(255, 0, 0, 0));
    const NRECT exact = e().FolderRect(4, true);
    EXPECT_EQ(exact.x, 30);
    EXPECT_EQ(exact.y, 4);
    EXPECT_EQ(exact.width, 104 - 30);
    EXPECT_EQ(exact.height, 21 - 4);
    // Only folder 2's contents: layer 0, moved by its offset, at tile precision.
    const NRECT coarse = e().FolderRect(2, false);
    EXPECT_EQ(coarse.x, 100);
    EXPECT_EQ(coarse.y, 0);
    EXPECT_TRUE(e().FolderRect(5, true).IsNull());
}

// ----------------------------------------------------------- through folders

TEST_F(NestedStack, ThroughFoldersFoldOpacityNearestFirst)
{
    // The walk goes on while a folder is in through mode and multiplies its alpha in. Folder 2
    // gives 255 * 128 / 255 = 128; folder 1 blends normally, so the walk stops there and returns
    // its index 4.
    L(2)->SetMode(BlendThrough);
    L(2)->SetAlpha(128);
    L(4)->SetMode(BlendNormal);
    bool visible = true;
    int alpha = 255;
    EXPECT_EQ(e().FolderIndexThrough(0, &visible, &alpha, -1), 4);
    EXPECT_EQ(alpha, 128);
    EXPECT_TRUE(visible);

    L(4)->SetMode(BlendThrough);
    L(4)->SetAlpha(51);
    L(4)->SetVisible(false);
    alpha = 200;
    EXPECT_EQ(e().FolderIndexThrough(0, &visible, &alpha, -1), -1);
    EXPECT_EQ(alpha, 200 * 128 / 255 * 51 / 255); // each product truncated: 100, then 20
    EXPECT_FALSE(visible);

    // The skipped folder contributes nothing.
    visible = true;
    alpha = 255;
    // The last argument is the index of the folder to skip: the alpha of 51 and the hidden state
    // of folder 1 drop out.
    EXPECT_EQ(e().FolderIndexThrough(0, &visible, &alpha, 4), -1);
    EXPECT_EQ(alpha, 128);
    EXPECT_TRUE(visible);

    EXPECT_EQ(e().GetThroughFolder(0, false), (std::vector<CVazavLayer*>{L(2), L(4)}));
    EXPECT_EQ(e().GetThroughFolder(0, true), (std::vector<CVazavLayer*>{L(2)}));
    // A folder gets an empty list, although index 2 itself lies in a through folder.
    EXPECT_TRUE(e().GetThroughFolder(2, false).empty());
    EXPECT_EQ(e().GetThroughFolder(3, false), (std::vector<CVazavLayer*>{L(4)}));

    // Fills the lists that ThroughFolders returns, so it has to run before they are read.
    e().CacheThroughFolder(false);
    EXPECT_EQ(L(1)->ThroughFolders(), (std::vector<CVazavLayer*>{L(2), L(4)}));
    EXPECT_TRUE(L(5)->ThroughFolders().empty());
}

// ------------------------------------------------------------ clipping groups

TEST(ClippingGroups, BasesAndTheirBuffers)
{
    // Root: 0 base, 1 clipping onto it; folder 5 (through, its clipping flag on)
    // holds 2 (base) and 3 (masking onto 2); 5 clipping onto the folder.
    NDoc doc;
    CVazavEngine& e = doc.e;
    Build(e, {{Layer32Bpp, 1, -1}, {Layer32Bpp, 2, -1}, {Layer32Bpp, 3, 5}, {Layer8Bpp, 4, 5},
              {LayerFolder, 5, -1}, {Layer32Bpp, 6, -1}});
    e.LayerAt(1)->SetClipping(true);
    e.LayerAt(3)->SetMasking(true);
    e.LayerAt(4)->SetMode(BlendThrough);
    e.LayerAt(4)->SetClipping(true); // a through folder is a base all the same
    e.LayerAt(5)->SetClipping(true);

    const bool clipBase[] = {true, false, true, false, false, false};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(e.ClipBase(i), clipBase[i]) << i;

    // Layer 5 clips to folder 4, skipping the folder's contents on the way down.
    const int expectBase[] = {0, 0, 2, 2, 4, 4};
    for (int i = 0; i < 6; ++i) {
        NRECT* rect = nullptr;
        int base = 99;
        CImage32* buffer = e.ClipBuffer32(i, &rect, &base, 3);
        EXPECT_EQ(base, expectBase[i]) << i;
        // Pointers are compared: a clipped layer has to get the base's own buffer and dirty
        // rectangle for the same slot, not copies.
        EXPECT_EQ(buffer, e.LayerAt(expectBase[i])->ClipBuffer32(3)) << i;
        EXPECT_EQ(rect, e.LayerAt(expectBase[i])->DirtyRect(3)) << i;
        // A slot of -1 gives the buffer of slot 0.
        CImage64* buffer64 = e.ClipBuffer64(i, &rect, &base, -1);
        EXPECT_EQ(buffer64, e.LayerAt(expectBase[i])->ClipBuffer64(0)) << i;
    }

    // No base below: null and -1.
    e.LayerAt(0)->SetClipping(true);
    NRECT* rect = nullptr;
    int base = 99;
    // Layer 0 now clips too, so index 1 finds no base beneath it; index 17 is past the end and
    // gets the same answer.
    EXPECT_EQ(e.ClipBuffer32(1, &rect, &base, 0), nullptr);
    EXPECT_EQ(base, -1);
    EXPECT_EQ(e.ClipBuffer32(17, &rect, &base, 0), nullptr);
    EXPECT_EQ(base, -1);
}

TEST(ClippingGroups, InitFirstFolderRaisesOneSlot)
{
    NDoc doc;
    Build(doc.e, {{Layer32Bpp, 1, -1}, {LayerFolder, 2, -1}});
    for (int i = 0; i < 2; ++i) {
        doc.e.LayerAt(i)->SetFirstFolder(false, 2);
        doc.e.LayerAt(i)->SetFirstClip(false, 2);
        // Slot 3 is lowered as a control: InitFirstFolder(2) must leave it false while raising
        // both flags of slot 2.
        doc.e.LayerAt(i)->SetFirstFolder(false, 3);
    }
    doc.e.InitFirstFolder(2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(doc.e.LayerAt(i)->FirstFolder(2));
        EXPECT_TRUE(doc.e.LayerAt(i)->FirstClip(2));
        EXPECT_FALSE(doc.e.LayerAt(i)->FirstFolder(3));
    }
}

// ------------------------------------------------------------- the layer panel

TEST_F(NestedStack, PanelRowsHideClosedFolders)
{
    for (int i = 0; i < 6; ++i) L(i)->SetOpenFolder(true);
    L(4)->SetOpenFolder(false);
    std::vector<CVazavLayer*> layers;
    std::vector<int> rows;
    e().UILayerList(layers, rows);
    // rows holds stack indices. The closed folder stays listed, while its contents go at any
    // depth: index 0 is hidden by folder 1 although folder 2 is open.
    EXPECT_EQ(rows, (std::vector<int>{4, 5}));
    EXPECT_EQ(layers, (std::vector<CVazavLayer*>{L(4), L(5)}));
    EXPECT_FALSE(e().LayerVisibleUI(3));
    EXPECT_FALSE(e().LayerVisibleUI(0));
    EXPECT_TRUE(e().LayerVisibleUI(4));

    // Open 4, close 2: its contents go, the rest shows; a broken chain is listed.
    L(4)->SetOpenFolder(true);
    L(2)->SetOpenFolder(false);
    L(3)->SetParentID(99);
    layers.clear();
    rows.clear();
    e().UILayerList(layers, rows);
    EXPECT_EQ(rows, (std::vector<int>{2, 3, 4, 5}));

    // With rows {2, 3, 4, 5}, stack index 4 is at row 2 and hidden index 0 has no row. The way
    // back clamps: a row past the end gives the layer count 6, a negative one 0.
    EXPECT_EQ(e().LayerIndexUI(rows, 4), 2);
    EXPECT_EQ(e().LayerIndexUI(rows, 0), -1);
    EXPECT_EQ(e().LayerIndexUI(rows, -1), -1);
    EXPECT_EQ(e().LayerIndexAbs(rows, 1), 3);
    EXPECT_EQ(e().LayerIndexAbs(rows, int(rows.size())), 6);
    EXPECT_EQ(e().LayerIndexAbs(rows, -3), 0);
}

// ------------------------------------------------------------------ relations

TEST_F(NestedStack, BrokenRelationsAreFound)
{
    struct Case {
        const char* what;
        int layer;
        int parent;
    } cases[] = {
        {"parent names no layer", 5, 99},
        {"parent names a colour layer", 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NDoc doc2;
        Build(doc2.e, kNested);
        doc2.e.LayerAt(c.layer)->SetParentID(c.parent);
        EXPECT_FALSE(doc2.e.CheckLayerRelation(c.layer));
        EXPECT_FALSE(doc2.e.CheckLayerRelation());
        doc2.e.RepairLayerRelation();
        EXPECT_TRUE(doc2.e.CheckLayerRelation());
        EXPECT_EQ(doc2.e.LayerAt(5)->ID(), 6);
        EXPECT_EQ(doc2.e.LayerAt(5)->ParentID(), -1);
    }
}

TEST_F(NestedStack, ARootLayerCuttingABlockIsRepaired)
{
    // Move the root layer 6 between indices 1 and 2: folder 2's block is cut.
    ASSERT_TRUE(e().Layers().insert(2, 5));
    ASSERT_EQ(Ids(e()), (std::vector<int>{3, 4, 6, 2, 5, 1}));
    // Layer 6 now stands between layers 3 and 4 and their folder 2. The check fails for the
    // contents that are cut off, while the folder and layer 6 pass.
    const bool sound[] = {false, false, true, true, true, true};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(e().CheckLayerRelation(i), sound[i]) << i;

    e().RepairLayerRelation();
    EXPECT_TRUE(e().CheckLayerRelation());
    // The layers cut off go to the top as root layers in their old order; the rest slide down, and
    // folder 2 stays in folder 1, now empty.
    EXPECT_EQ(Ids(e()), (std::vector<int>{6, 2, 5, 1, 3, 4}));
    EXPECT_EQ(e().LayerAt(4)->ParentID(), -1);
    EXPECT_EQ(e().LayerAt(5)->ParentID(), -1);
}

TEST(LayerRelations, RepairRepeatsUntilTheStackIsSound)
{
    // Folder 10 sits outside its folder 20's block; its content 11 is sound. The
    // first pass moves 10 to the top and leaves 11 behind, outside 10's block,
    // which only a second pass mends.
    NDoc doc;
    CVazavEngine& e = doc.e;
    // Layer 30 cuts folder 10 off from folder 20. The first pass gives 11, 30, 20, 10; the second
    // moves 11 to the top: 30, 20, 10, 11.
    Build(e, {{Layer32Bpp, 11, 10}, {LayerFolder, 10, 20}, {Layer32Bpp, 30, -1}, {LayerFolder, 20, -1}});
    EXPECT_TRUE(e.CheckLayerRelation(0));
    EXPECT_FALSE(e.CheckLayerRelation(1));
    e.RepairLayerRelation();
    EXPECT_TRUE(e.CheckLayerRelation());
    EXPECT_EQ(Ids(e), (std::vector<int>{30, 20, 10, 11}));
    EXPECT_EQ(e.LayerAt(2)->ParentID(), -1);
    EXPECT_EQ(e.LayerAt(3)->ParentID(), -1);
}

TEST(LayerRelations, OrphanFoldersBecomeRootFolders)
{
    NDoc doc;
    CVazavEngine& e = doc.e;
    Build(e, {{Layer32Bpp, 2, 1}, {LayerFolder, 1, 77}, {Layer32Bpp, 3, -1}});
    e.RepairLayerRelation();
    EXPECT_TRUE(e.CheckLayerRelation());
    // The folder keeps its place and its content: only its parent changed.
    EXPECT_EQ(Ids(e), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(e.LayerAt(1)->ParentID(), -1);
    EXPECT_EQ(e.LayerAt(0)->ParentID(), 1);
}

TEST(LayerRelations, CyclicParentsDoNotHang)
{
    // Two folders naming each other as parent, and a deep chain of 300 folders.
    NDoc doc;
    CVazavEngine& e = doc.e;
    Build(e, {{LayerFolder, 1, 2}, {LayerFolder, 2, 1}, {Layer32Bpp, 3, 1}});
    // Ids run upwards from 100 to 399, each folder naming the next one up as its parent and the
    // last one lying at the root.
    for (int k = 0; k < 300; ++k) Build(e, {{LayerFolder, 100 + k, k == 299 ? -1 : 101 + k}});
    EXPECT_FALSE(e.CheckLayerRelation());
    // The chain 1, 2, 1 has no root, so a walk up needs another way to end; the layer then counts
    // as hidden and has no root folder.
    EXPECT_FALSE(e.LayerVisible(0));
    EXPECT_EQ(e.FindRootFolderByID(3), nullptr);
    bool visible = true;
    int alpha = 255;
    e.LayerAt(0)->SetMode(BlendThrough);
    e.LayerAt(1)->SetMode(BlendThrough);
    EXPECT_EQ(e.FolderIndexThrough(2, &visible, &alpha, -1), -1);
    e.RepairLayerRelation();
    EXPECT_TRUE(e.CheckLayerRelation());
    // The deep chain was sound and stays: its lowest folder, now first, keeps
    // 299 folders above it.
    EXPECT_EQ(e.LayerAt(0)->ID(), 100);
    // Null for the clip output has to be accepted.
    EXPECT_EQ(e.LayerIndent(0, nullptr), 299);
}

} // namespace

} // namespace layer_folders_test
