#include "_vazav/document/document_engine.h"
#include "_vazav/layer/layer_prop.h"
#include "tests/_vazav/document/document_test_util.h"
#include "tests/zelk/pixel_test_util.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace layer_duplicate_remove_test {

using namespace zelk;
using zelk::test::Argb;
using zelk::test::NDoc;
using zelk::test::Order;
using zelk::test::Selected;

namespace {

struct NRow {
    const wchar_t* name;
    TLayerType kind;
    int id;
    int parent;
};

void Build(CVazavEngine& e, const std::vector<NRow>& rows)
{
    for (const NRow& row : rows) {
        CVazavLayer* layer = zelk::test::AddKind(e, row.kind, row.name);
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(layer->SetID(row.id));
        ASSERT_TRUE(layer->SetParentID(row.parent));
    }
}

void Select(CVazavEngine& e, const std::vector<int>& list)
{
    e.SetActive(list.back());
    e.AddSelected(list);
}

std::vector<int> Ids(const CVazavEngine& e)
{
    std::vector<int> ids;
    for (int i = 0; i < e.LayerNum(); ++i) ids.push_back(e.LayerAt(i)->ID());
    return ids;
}

std::vector<int> Parents(const CVazavEngine& e)
{
    std::vector<int> parents;
    for (int i = 0; i < e.LayerNum(); ++i) parents.push_back(e.LayerAt(i)->ParentID());
    return parents;
}

bool IdsUnique(const CVazavEngine& e)
{
    const std::vector<int> ids = Ids(e);
    return std::set<int>(ids.begin(), ids.end()).size() == ids.size();
}

// The stack the duplicates and removals start from, bottom to top:
// a (2, in g), g (4, folder in f), b (3, in f), f (5, folder), x (9), y (6).
const std::vector<NRow> kStack = {
    {L"a", Layer32Bpp, 2, 4}, {L"g", LayerFolder, 4, 5}, {L"b", Layer8Bpp, 3, 5},
    {L"f", LayerFolder, 5, -1}, {L"x", Layer32Bpp, 9, -1}, {L"y", Layer1Bpp, 6, -1},
};

class LayerCopies : public ::testing::Test {
protected:
    void SetUp() override { Build(e, kStack); }
    NDoc doc;
    CVazavEngine& e = doc.e;
};

// ---------------------------------------------------------------- one layer

TEST_F(LayerCopies, APlainLayerIsCopiedDirectlyAboveInItsFolder)
{
    zelk::test::Poke(e.LayerAt(2)->Img8(), 3, 4, TBpp8{99});
    e.SetActive(2);
    int pos = -1;
    CVazavLayer* copy = e.DuplicateLayer(&pos);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(Order(e), "agbbfxy");
    EXPECT_EQ(e.LayerAt(3), copy);
    EXPECT_EQ(copy->Name(), L"b");
    EXPECT_EQ(copy->ID(), 10);
    EXPECT_EQ(copy->ParentID(), 5);
    EXPECT_EQ(copy->Type(), Layer8Bpp);
    EXPECT_EQ(zelk::test::Peek(copy->Img8(), 3, 4).v, 99);
    EXPECT_TRUE(copy->IsEdited());
    EXPECT_EQ(e.ActiveLayer(), copy);
    EXPECT_EQ(Selected(e), std::vector<int>{3});
    EXPECT_TRUE(IdsUnique(e));
    EXPECT_TRUE(e.CheckLayerRelation());
}

TEST_F(LayerCopies, AnEmptyFolderIsCopiedAlone)
{
    NDoc d;
    Build(d.e, {{L"a", Layer32Bpp, 1, -1}, {L"e", LayerFolder, 2, -1}, {L"x", Layer32Bpp, 3, -1}});
    d.e.SetActive(1);
    EXPECT_TRUE(d.e.CanSimpleDuplicate());
    int pos = -1;
    CVazavLayer* copy = d.e.DuplicateLayer(&pos);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Order(d.e), "aeex");
    EXPECT_TRUE(copy->IsFolder());
    EXPECT_EQ(copy->ID(), 4);
}

// The ids move by 9 + 1 - 2 = 8, so the copies' relations mirror the sources'.
TEST_F(LayerCopies, AFolderIsCopiedWithEverythingInside)
{
    e.SetActive(3);
    EXPECT_FALSE(e.CanSimpleDuplicate());
    int pos = -7;
    EXPECT_EQ(e.DuplicateLayer(&pos), nullptr);
    EXPECT_EQ(pos, -7);
    EXPECT_EQ(Order(e), "agbfagbfxy");
    EXPECT_EQ(Ids(e), (std::vector<int>{2, 4, 3, 5, 10, 12, 11, 13, 9, 6}));
    EXPECT_EQ(Parents(e), (std::vector<int>{4, 5, 5, -1, 12, 13, 13, -1, -1, -1}));
    EXPECT_EQ(e.ActiveIndex(), 7);
    EXPECT_EQ(Selected(e), std::vector<int>{7});
    EXPECT_TRUE(e.CheckLayerRelation());
}

TEST_F(LayerCopies, ANestedFolderCopyStaysInItsFolder)
{
    e.SetActive(1);
    EXPECT_EQ(e.DuplicateLayer(nullptr), nullptr);
    EXPECT_EQ(Order(e), "agagbfxy");
    // offset 9 + 1 - 2 = 8: a -> 10 in g -> 12, whose copy keeps g's parent 5.
    EXPECT_EQ(Ids(e), (std::vector<int>{2, 4, 10, 12, 3, 5, 9, 6}));
    EXPECT_EQ(Parents(e), (std::vector<int>{4, 5, 12, 5, 5, -1, -1, -1}));
    EXPECT_TRUE(e.CheckLayerRelation());
}

// Ids at the top of their range cannot move up by one offset: fresh ids are taken
// and the relations follow them.
TEST(LayerCopiesAtTheIdLimit, FreshIdsKeepTheRelations)
{
    NDoc d;
    Build(d.e, {{L"a", Layer32Bpp, LAYER_ID_MAX - 2, LAYER_ID_MAX - 1},
                {L"f", LayerFolder, LAYER_ID_MAX - 1, -1},
                {L"x", Layer32Bpp, LAYER_ID_MAX, -1}});
    d.e.SetActive(1);
    d.e.DuplicateLayer(nullptr);
    EXPECT_EQ(Order(d.e), "afafx");
    EXPECT_TRUE(IdsUnique(d.e));
    EXPECT_TRUE(d.e.CheckLayerRelation());
    EXPECT_EQ(d.e.LayerAt(2)->ParentID(), d.e.LayerAt(3)->ID());

    d.e.SetActive(4);
    ASSERT_NE(d.e.DuplicateLayer(nullptr), nullptr);
    EXPECT_TRUE(IdsUnique(d.e));
    d.e.SetActive(0);
    Select(d.e, {0, 4});
    d.e.DuplicateLayerSelected();
    EXPECT_EQ(d.e.LayerNum(), 8);
    EXPECT_TRUE(IdsUnique(d.e));
    EXPECT_TRUE(d.e.CheckLayerRelation());
}

TEST_F(LayerCopies, AFullStackTakesNoCopy)
{
    while (e.LayerNum() < CVazavEngine::LAYER_MAX) e.AppendLayer(nullptr)->SetID(100 + e.LayerNum());
    e.SetActive(4);
    EXPECT_EQ(e.DuplicateLayer(nullptr), nullptr);
    e.SetActive(3);
    e.DuplicateLayer(nullptr);
    EXPECT_EQ(e.LayerNum(), CVazavEngine::LAYER_MAX);
    EXPECT_EQ(Order(e).substr(0, 6), "agbfxy");
}

// Room for two of the four copies of a folder: the first two are made.
TEST_F(LayerCopies, ABlockCopyStopsWhereTheStackIsFull)
{
    while (e.LayerNum() < CVazavEngine::LAYER_MAX - 2) e.AppendLayer(nullptr)->SetID(100 + e.LayerNum());
    e.SetActive(3);
    e.DuplicateLayer(nullptr);
    EXPECT_EQ(e.LayerNum(), CVazavEngine::LAYER_MAX);
    EXPECT_EQ(Order(e).substr(0, 7), "agbfagx");
    EXPECT_TRUE(IdsUnique(e));
}

// ---------------------------------------------------------------- the selection

TEST_F(LayerCopies, SelectedLayersFromTwoFoldersLandAboveTheUpper)
{
    Select(e, {0, 2});
    e.DuplicateLayerSelected();
    EXPECT_EQ(Order(e), "agbabfxy");
    EXPECT_EQ(Ids(e), (std::vector<int>{2, 4, 3, 10, 11, 5, 9, 6}));
    EXPECT_EQ(Parents(e), (std::vector<int>{4, 5, 5, 5, 5, -1, -1, -1}));
    EXPECT_EQ(e.ActiveIndex(), 4);
    EXPECT_EQ(Selected(e), std::vector<int>{4});
    EXPECT_TRUE(e.CheckLayerRelation());
}

TEST_F(LayerCopies, ASelectedFolderAndItsContentAreCopiedOnce)
{
    Select(e, {0, 1, 5});
    e.DuplicateLayerSelected();
    // a and g copied with g's content relation kept, y beside them at the root.
    EXPECT_EQ(Order(e), "agbfxyagy");
    EXPECT_EQ(Ids(e), (std::vector<int>{2, 4, 3, 5, 9, 6, 10, 11, 12}));
    EXPECT_EQ(Parents(e), (std::vector<int>{4, 5, 5, -1, -1, -1, 11, -1, -1}));
    EXPECT_TRUE(e.CheckLayerRelation());
    EXPECT_TRUE(IdsUnique(e));
}

TEST_F(LayerCopies, ASelectedFolderBringsItsContents)
{
    Select(e, {3, 4});
    e.DuplicateLayerSelected();
    EXPECT_EQ(Order(e), "agbfxagbfxy");
    EXPECT_EQ(Parents(e), (std::vector<int>{4, 5, 5, -1, -1, 11, 13, 13, -1, -1, -1}));
    EXPECT_EQ(e.ActiveIndex(), 9);
    EXPECT_TRUE(e.CheckLayerRelation());
    EXPECT_TRUE(IdsUnique(e));
}

// ---------------------------------------------------------------- removing

TEST_F(LayerCopies, RemovingALayerMakesTheOneAboveCurrent)
{
    e.SetActive(4);
    e.RemoveLayer(4);
    EXPECT_EQ(Order(e), "agbfy");
    EXPECT_EQ(e.ActiveIndex(), 4);
    EXPECT_EQ(Selected(e), std::vector<int>{4});
    e.RemoveLayer(4);
    EXPECT_EQ(Order(e), "agbf");
    EXPECT_EQ(e.ActiveIndex(), 3);
    e.RemoveLayer(-1);
    e.RemoveLayer(4);
    EXPECT_EQ(Order(e), "agbf");
    EXPECT_TRUE(e.CheckLayerRelation());
}

TEST_F(LayerCopies, RemovingAFolderTakesEverythingInside)
{
    e.SetActive(3);
    e.RemoveLayer(3);
    EXPECT_EQ(Order(e), "xy");
    EXPECT_EQ(e.ActiveIndex(), 0);
    e.RemoveLayer(0);
    e.RemoveLayer(0);
    EXPECT_EQ(e.LayerNum(), 0);
}

// The folder's contents are found by their parent ids. Here x, which belongs to no
// folder, was moved between them: removing f must leave x, and only x, with y.
TEST(LayerRemoveByMembership, ANeighbourInsideTheBlockIsNotPartOfTheFolder)
{
    NDoc d;
    Build(d.e, {{L"a", Layer32Bpp, 2, 4}, {L"x", Layer32Bpp, 9, -1}, {L"g", LayerFolder, 4, 5},
                {L"b", Layer8Bpp, 3, 5}, {L"f", LayerFolder, 5, -1}, {L"y", Layer1Bpp, 6, -1}});
    ASSERT_FALSE(d.e.CheckLayerRelation());
    d.e.SetActive(4);
    d.e.RemoveLayer(4);
    EXPECT_EQ(Order(d.e), "xy");
    EXPECT_TRUE(d.e.CheckLayerRelation());

    // Copying the folder likewise copies only what belongs to it.
    NDoc c;
    Build(c.e, {{L"a", Layer32Bpp, 2, 4}, {L"x", Layer32Bpp, 9, -1}, {L"g", LayerFolder, 4, 5},
                {L"b", Layer8Bpp, 3, 5}, {L"f", LayerFolder, 5, -1}, {L"y", Layer1Bpp, 6, -1}});
    c.e.SetActive(4);
    c.e.DuplicateLayer(nullptr);
    EXPECT_EQ(Order(c.e), "axgbfagbfy");
    EXPECT_TRUE(IdsUnique(c.e));
    for (int i = 5; i < 9; ++i) EXPECT_TRUE(c.e.CheckLayerRelation(i)) << i;
}

TEST_F(LayerCopies, RemovingTheSelectionKeepsOneLayerUnlessAllIsAsked)
{
    Select(e, {3, 4, 5});
    e.RemoveLayerSelected();
    EXPECT_EQ(e.LayerNum(), 6);
    e.RemoveLayerSelected(true);
    EXPECT_EQ(e.LayerNum(), 0);
}

TEST_F(LayerCopies, RemovingTheSelectionTakesTheContentsOfSelectedFolders)
{
    Select(e, {1, 4});
    e.RemoveLayerSelected();
    EXPECT_EQ(Order(e), "bfy");
    EXPECT_EQ(Parents(e), (std::vector<int>{5, -1, -1}));
    // Erased from the top down, the selection passes from g to b, whose index the
    // last erasure lowers to 0.
    EXPECT_EQ(e.ActiveIndex(), 0);
    EXPECT_EQ(Selected(e), std::vector<int>{0});
    EXPECT_TRUE(e.CheckLayerRelation());
}

// A layer whose folder is gone becomes a root layer.
TEST(LayerRemoveSelected, OrphansBecomeRootLayers)
{
    NDoc d;
    Build(d.e, {{L"o", Layer32Bpp, 1, 77}, {L"a", Layer32Bpp, 2, -1}, {L"b", Layer32Bpp, 3, -1}});
    d.e.SetActive(2);
    d.e.RemoveLayerSelected();
    EXPECT_EQ(Order(d.e), "oa");
    EXPECT_EQ(Parents(d.e), (std::vector<int>{-1, -1}));
    EXPECT_EQ(d.e.ActiveIndex(), 1);
}

// Removing and adding: a removed id comes back only when nothing above it remains.
TEST_F(LayerCopies, IdsStayUniqueThroughRemovalsAndAdds)
{
    e.SetActive(4);
    e.RemoveLayer(4); // x, the highest id 9
    int pos = 0;
    EXPECT_EQ(e.AddLayer32(&pos, true, false)->ID(), 7);
    e.SetActive(3);
    e.DuplicateLayer(nullptr);
    e.SetActive(0);
    ASSERT_NE(e.DuplicateLayer(nullptr), nullptr);
    Select(e, {0, 6});
    e.DuplicateLayerSelected();
    e.SetActive(2);
    e.RemoveLayer(2);
    EXPECT_TRUE(IdsUnique(e));
    EXPECT_TRUE(e.CheckLayerRelation());
}

} // namespace

} // namespace layer_duplicate_remove_test
