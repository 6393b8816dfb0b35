/*
 * Checks how the engine looks up, hands out, shifts and repairs layer ids. Fill writes raw id and
 * parent pairs into a stack, so tests can start from duplicates and from values outside 0 to
 * LAYER_ID_MAX. AdjustLayerID renumbers copies that go into another document, starting above a
 * base, and SanitizeLayerID mends a stack that already holds bad ids. The last test runs that
 * repair beside PairwiseSanitize, a plain model of it, and expects the same result on random
 * stacks.
 */
#include "_vazav/document/document_engine.h"
#include "tests/_vazav/document/document_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <set>
#include <vector>

namespace layer_ids_test {

using namespace zelk;
using zelk::test::NDoc;

namespace {

struct NIdParent {
    int id, parent;
};

// Layers carrying the given ids and parents as stored, range or not (as a document
// reader fills the property record).
void Fill(CVazavEngine& e, const std::vector<NIdParent>& layers)
{
    for (const NIdParent& l : layers) {
        CVazavLayer* layer = e.AppendLayer(nullptr);
        // Written straight into the record rather than through SetID and SetParentID, so that
        // INT_MAX, negative and duplicate values arrive as given.
        layer->Prop().m_id = l.id;
        layer->Prop().m_parentId = l.parent;
    }
}

std::vector<int> Ids(const CVazavEngine& e)
{
    std::vector<int> v;
    for (int i = 0; i < e.LayerNum(); ++i) v.push_back(e.LayerAt(i)->ID());
    return v;
}

std::vector<int> Parents(const CVazavEngine& e)
{
    std::vector<int> v;
    for (int i = 0; i < e.LayerNum(); ++i) v.push_back(e.LayerAt(i)->ParentID());
    return v;
}

bool UniqueInRange(const std::vector<int>& ids)
{
    const std::set<int> distinct(ids.begin(), ids.end());
    return distinct.size() == ids.size() &&
           std::all_of(ids.begin(), ids.end(), [](int id) { return id >= 0 && id <= LAYER_ID_MAX; });
}

// ---------------------------------------------------------------- lookups

TEST(LayerIds, EmptyStack)
{
    NDoc d;
    EXPECT_EQ(d.e.MaxLayerID(), 0);
    EXPECT_EQ(d.e.MinLayerID(), 9999999);
    EXPECT_EQ(d.e.NextLayerID(), 1);
    EXPECT_EQ(d.e.FindLayerByID(0), nullptr);
    EXPECT_EQ(d.e.FindLayerIndexByID(0), -1);
}

TEST(LayerIds, LookupsTakeTheLowestIndex)
{
    NDoc d;
    Fill(d.e, {{4, -1}, {9, -1}, {4, -1}, {-1, -1}, {-3, -1}});
    EXPECT_EQ(d.e.FindLayerIndexByID(4), 0);
    EXPECT_EQ(d.e.FindLayerByID(9), d.e.LayerAt(1));
    // Index 3 does carry -1, yet it is not found, because a parent of -1 stands for the root; -3
    // is looked up like an ordinary id.
    EXPECT_EQ(d.e.FindLayerByID(-1), nullptr) << "-1 means no layer";
    EXPECT_EQ(d.e.FindLayerIndexByID(-3), 4);
    EXPECT_EQ(d.e.MaxLayerID(), 9);
    EXPECT_EQ(d.e.MinLayerID(), -3);

    NDoc negative;
    Fill(negative.e, {{-8, -1}, {-2, -1}});
    EXPECT_EQ(negative.e.MaxLayerID(), 0);
}

TEST(LayerIds, NextLayerIdStaysInRange)
{
    struct Case {
        std::vector<NIdParent> layers;
        int next;
    } cases[] = {
        {{{0, -1}, {7, -1}, {3, -1}}, 8},
        {{{0, -1}}, 1},
        {{{LAYER_ID_MAX - 1, -1}}, LAYER_ID_MAX},
        // The top of the range is taken: the smallest id nobody carries.
        {{{0, -1}, {1, -1}, {LAYER_ID_MAX, -1}, {3, -1}}, 2},
        {{{INT_MAX, -1}, {0, -1}, {1, -1}}, 2},
    };
    // The highest id plus one is used while it fits. With LAYER_ID_MAX taken, or INT_MAX where
    // adding one would overflow, gaps are searched from 0: with 0 and 1 taken the answer is 2.
    for (const Case& c : cases) {
        NDoc d;
        Fill(d.e, c.layers);
        EXPECT_EQ(d.e.NextLayerID(), c.next) << c.layers.size();
    }
}

// ---------------------------------------------------------------- names

TEST(LayerNames, SmallestFreeNumber)
{
    struct Case {
        std::vector<std::wstring> names;
        const wchar_t* next;
    } cases[] = {
        {{}, L"Layer1"},
        {{L"layer1"}, L"Layer1"},
        {{L"Layer1", L"Layer3"}, L"Layer2"},
        {{L"Layer2", L"Layer1", L"Layer3"}, L"Layer4"},
        {{L"Layer01", L"Layer1x", L"Layer", L"XLayer1"}, L"Layer1"},
        {{L"Folder1", L"Layer1"}, L"Layer2"},
        {{L"Layer1 ", L"Layer-1"}, L"Layer1"},
    };
    for (const Case& c : cases) {
        NDoc d;
        for (const std::wstring& name : c.names) d.e.AppendLayer(nullptr)->SetName(name);
        // A number is taken only by the exact text of prefix and number: "layer1", "Layer01" and
        // "Layer1 " leave 1 free.
        EXPECT_EQ(d.e.NextLayerName(L"Layer"), c.next) << c.names.size();
    }
}

TEST(LayerNames, AFullStackOfNumberedNames)
{
    NDoc d;
    for (int i = 0; i < CVazavEngine::LAYER_MAX; ++i)
        d.e.AppendLayer(nullptr)->SetName(L"Layer" + std::to_wstring(CVazavEngine::LAYER_MAX - i));
    EXPECT_EQ(d.e.NextLayerName(L"Layer"), L"Layer1025");
    // Index i holds the number 1024 - i, so renaming index 100 frees 924.
    d.e.LayerAt(100)->SetName(L"x");
    EXPECT_EQ(d.e.NextLayerName(L"Layer"), L"Layer924");
}

// ---------------------------------------------------------------- renumbering copies

class AdjustIds : public ::testing::Test {
protected:
    // Source ids {5, 6, 9}: 9 lies inside the folder 6.
    void SetUp() override { Fill(src.e, {{5, -1}, {6, -1}, {9, 6}}); }

    // Shifts a copy of each source layer and leaves the source untouched, so the offset comes from
    // the same smallest id each time.
    std::vector<NIdParent> Adjusted(int base)
    {
        std::vector<NIdParent> out;
        for (int i = 0; i < src.e.LayerNum(); ++i) {
            CVazavLayer copy;
            copy.Copy(src.e.LayerAt(i), &dst.e);
            EXPECT_TRUE(CVazavEngine::AdjustLayerID(&copy, &src.e, src.e.LayerAt(i), base));
            out.push_back({copy.ID(), copy.ParentID()});
        }
        return out;
    }

    NDoc src, dst;
};

// gtest and std::vector find this by argument-dependent lookup, so it has to stay in the namespace
// of NIdParent.
bool operator==(const NIdParent& a, const NIdParent& b) { return a.id == b.id && a.parent == b.parent; }

TEST_F(AdjustIds, ShiftSoThatTheSmallestBecomesBasePlusOne)
{
    // The smallest id is 5, so the offset is base + 1 - 5: -4 for base 0 and +36 for base 40.
    // Links shift along: layer 9 in folder 6 becomes 5 in 2.
    EXPECT_EQ(Adjusted(0), (std::vector<NIdParent>{{1, -1}, {2, -1}, {5, 2}}));
    EXPECT_EQ(Adjusted(40), (std::vector<NIdParent>{{41, -1}, {42, -1}, {45, 42}}));
}

TEST_F(AdjustIds, ParentMissingFromTheSourceGoesToTheRoot)
{
    // No source layer has id 77. Shifted to 73, the link could meet an unrelated layer of the
    // target, so it becomes -1.
    src.e.LayerAt(0)->SetParentID(77);
    EXPECT_EQ(Adjusted(0)[0], (NIdParent{1, -1}));
}

// A spread of ids as wide as the range cannot be shifted above any base: the copy
// is numbered by the source's layer order instead, folders and all.
TEST(AdjustIdsRange, WideSpreadFallsBackToLayerOrder)
{
    NDoc src, dst;
    // Shifting by base + 1 - 0 would push LAYER_ID_MAX out of range. The new id is base + 1 +
    // index instead, and links follow: with base 1000, index 1 becomes 1002 in folder 1001.
    Fill(src.e, {{LAYER_ID_MAX, -1}, {0, LAYER_ID_MAX}, {17, -1}});
    struct Case {
        int base;
        std::vector<NIdParent> expected;
    } cases[] = {{0, {{1, -1}, {2, 1}, {3, -1}}}, {1000, {{1001, -1}, {1002, 1001}, {1003, -1}}}};
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) {
            CVazavLayer copy;
            copy.Copy(src.e.LayerAt(i), &dst.e);
            ASSERT_TRUE(CVazavEngine::AdjustLayerID(&copy, &src.e, src.e.LayerAt(i), c.base));
            EXPECT_EQ(copy.ID(), c.expected[i].id) << c.base << " " << i;
            EXPECT_EQ(copy.ParentID(), c.expected[i].parent) << c.base << " " << i;
        }
    }
}

TEST(AdjustIdsRange, NoRoomAboveBaseLeavesTheLayerAsItWas)
{
    NDoc src, dst;
    // Above LAYER_ID_MAX - 1 there is one id left for two layers. Numbering by order does not fit
    // either, so the call returns false and changes neither field.
    Fill(src.e, {{0, -1}, {1, 0}});
    CVazavLayer copy;
    copy.Copy(src.e.LayerAt(1), &dst.e);
    EXPECT_FALSE(CVazavEngine::AdjustLayerID(&copy, &src.e, src.e.LayerAt(1), LAYER_ID_MAX - 1));
    EXPECT_EQ(copy.ID(), 1);
    EXPECT_EQ(copy.ParentID(), 0);
    EXPECT_FALSE(CVazavEngine::AdjustLayerID(nullptr, &src.e, src.e.LayerAt(1), 0));
}

// Pasting the same wide document again and again never leaves the range.
TEST(AdjustIdsRange, RepeatedPastesStayUniqueAndInRange)
{
    NDoc clip, doc;
    Fill(clip.e, {{0, -1}, {LAYER_ID_MAX, 0}});
    for (int round = 0; round < 4; ++round) {
        // Taken once per paste, before a layer is appended: a new base for the second layer would
        // part it from the id its folder was given. The rounds use bases 0, 2, 4 and 6.
        const int base = doc.e.MaxLayerID();
        for (int i = 0; i < clip.e.LayerNum(); ++i) {
            CVazavLayer* layer = doc.e.AppendLayer(nullptr);
            layer->Copy(clip.e.LayerAt(i), &doc.e);
            if (!CVazavEngine::AdjustLayerID(layer, &clip.e, clip.e.LayerAt(i), base)) doc.e.SanitizeLayerID();
        }
        EXPECT_TRUE(UniqueInRange(Ids(doc.e))) << round;
    }
}

// ---------------------------------------------------------------- repairing ids

TEST(SanitizeIds, DuplicateFolderIdSendsItsContentsToTheRoot)
{
    NDoc d;
    // The first 2 keeps its id and the second gets 3. Nothing tells which of them layer 1 was in,
    // so it goes to the root.
    Fill(d.e, {{1, 2}, {2, -1}, {2, -1}});
    d.e.SanitizeLayerID();
    EXPECT_EQ(Ids(d.e), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Parents(d.e), (std::vector<int>{-1, -1, -1}));
}

TEST(SanitizeIds, NewIdsFollowTheFirstHoldersOrder)
{
    NDoc d;
    // Groups by first holder: 4 (index 0), 2 (index 1); the highest id is 6.
    Fill(d.e, {{4, -1}, {2, -1}, {6, -1}, {4, -1}, {2, -1}, {4, -1}});
    d.e.SanitizeLayerID();
    // Both extra 4s, at indices 3 and 5, get 7 and 8 before the extra 2 at index 4 gets 9.
    EXPECT_EQ(Ids(d.e), (std::vector<int>{4, 2, 6, 7, 9, 8}));
}

TEST(SanitizeIds, OneThousandTwentyFourEqualIds)
{
    NDoc d;
    // All but the last layer name 7 as their parent. As 7 is a duplicate, those links are cut, and
    // the ids run from 7 to 7 + 1023.
    std::vector<NIdParent> layers(CVazavEngine::LAYER_MAX - 1, NIdParent{7, 7});
    layers.push_back({7, -1});
    Fill(d.e, layers);
    d.e.SanitizeLayerID();
    const std::vector<int> ids = Ids(d.e);
    EXPECT_EQ(ids[0], 7);
    for (int k = 1; k < CVazavEngine::LAYER_MAX; ++k) ASSERT_EQ(ids[k], 7 + k) << k;
    for (int parent : Parents(d.e)) ASSERT_EQ(parent, -1);
    EXPECT_EQ(d.e.NextLayerID(), 7 + CVazavEngine::LAYER_MAX);
}

// Ids beyond the range (and below 0) are renumbered too; then new ids, with the
// top of the range taken, come from the smallest free ones.
TEST(SanitizeIds, IdsOutsideTheRange)
{
    NDoc d;
    // Ids outside the range are replaced first, with 0 and 1; then the second 3 gets 2.
    // LAYER_ID_MAX itself is valid and stays.
    Fill(d.e, {{INT_MAX, -1}, {-5, -1}, {LAYER_ID_MAX, -1}, {3, -1}, {3, -1}});
    d.e.SanitizeLayerID();
    EXPECT_EQ(Ids(d.e), (std::vector<int>{0, 1, LAYER_ID_MAX, 3, 2}));
    EXPECT_EQ(d.e.NextLayerID(), 4);
}

TEST(SanitizeIds, UniqueFolderOutsideTheRangeKeepsItsContents)
{
    NDoc d;
    // INT_MAX and -9 have one holder each, so links to them are clear and follow the new ids. The
    // highest valid id is 4, which makes those 5 and 6.
    Fill(d.e, {{1, INT_MAX}, {2, INT_MAX}, {INT_MAX, -1}, {-9, -1}, {4, -9}});
    d.e.SanitizeLayerID();
    EXPECT_EQ(Ids(d.e), (std::vector<int>{1, 2, 5, 6, 4}));
    EXPECT_EQ(Parents(d.e), (std::vector<int>{5, 5, -1, -1, 6}));
}

TEST(SanitizeIds, ParentCycleEnds)
{
    NDoc d;
    Fill(d.e, {{1, 2}, {2, 1}, {2, -1}});
    d.e.SanitizeLayerID();
    EXPECT_EQ(Ids(d.e), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Parents(d.e), (std::vector<int>{-1, -1, -1}));
}

TEST(SanitizeIds, UniqueIdsChangeNothing)
{
    NDoc d;
    // 44 names no layer, yet the link stays: with unique ids in range there is nothing to
    // renumber.
    Fill(d.e, {{3, 9}, {9, -1}, {0, -1}, {12, 44}});
    d.e.SanitizeLayerID();
    EXPECT_EQ(Ids(d.e), (std::vector<int>{3, 9, 0, 12}));
    EXPECT_EQ(Parents(d.e), (std::vector<int>{9, -1, -1, 44}));
}

// The repair as first stated: scan the ordered pairs, renumber the first duplicate
// found with the highest id + 1, send everything whose chain meets the old id to
// the root, and scan again.
void PairwiseSanitize(std::vector<int>& id, std::vector<int>& parent)
{
    const int n = int(id.size());
    auto lookup = [&](int want) {
        for (int i = 0; i < n; ++i)
            if (id[i] == want) return i;
        return -1;
    };
    for (bool again = true; again;) {
        again = false;
        for (int i = 0; i < n && !again; ++i)
            for (int j = 0; j < n && !again; ++j) {
                if (i == j || id[i] != id[j]) continue;
                const int d = id[i];
                int top = 0;
                for (int v : id) top = std::max(top, v);
                id[j] = top + 1;
                // Going up from k = 0 visits contents before the folder above them. Were the
                // folder detached first, the chain of its contents would end there and they would
                // keep their parent.
                for (int k = 0; k < n; ++k) {
                    int x = k;
                    // A chain has at most n different layers, so n steps are enough, and a parent
                    // cycle ends too.
                    for (int steps = 0; steps < n; ++steps) {
                        if (parent[x] == d) {
                            parent[k] = -1;
                            break;
                        }
                        if (parent[x] == -1) break;
                        const int y = lookup(parent[x]);
                        if (y < 0) break;
                        x = y;
                    }
                }
                // Ends both pair loops through their conditions and starts the scan over, until a
                // scan finds no duplicate.
                again = true;
            }
    }
}

// A stack as the writers lay it out: each folder above its contents. Ids come from
// a small pool, so folders and layers share ids.
void RandomStack(std::mt19937& rng, int depth, int parent, int pool, std::vector<NIdParent>& out)
{
    const int count = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int i = 0; i < count && out.size() < 60; ++i) {
        // Drawn before the contents, which need it as their parent, while the folder itself is
        // pushed after them so that it lies above.
        const int id = std::uniform_int_distribution<int>(0, pool)(rng);
        if (depth < 3 && std::uniform_int_distribution<int>(0, 2)(rng) == 0) RandomStack(rng, depth + 1, id, pool, out);
        out.push_back({id, parent});
    }
}

TEST(SanitizeIds, MatchesThePairwiseRepairOnWriterLayouts)
{
    // The fixed seed repeats the same stacks from run to run, so the trial number is enough to
    // find a failure again.
    std::mt19937 rng(20240611);
    for (int trial = 0; trial < 150; ++trial) {
        std::vector<NIdParent> layers;
        // Ids are drawn from 0 to pool: with pool 2, three ids for at least 8 layers force
        // duplicates. They stay small and non-negative, as PairwiseSanitize has no rule for the id
        // range.
        const int pool = std::uniform_int_distribution<int>(2, 30)(rng);
        while (layers.size() < 8) RandomStack(rng, 0, -1, pool, layers);
        std::vector<int> id, parent;
        for (const NIdParent& l : layers) {
            id.push_back(l.id);
            parent.push_back(l.parent);
        }
        PairwiseSanitize(id, parent);

        NDoc d;
        Fill(d.e, layers);
        d.e.SanitizeLayerID();
        ASSERT_EQ(Ids(d.e), id) << "trial " << trial;
        ASSERT_EQ(Parents(d.e), parent) << "trial " << trial;
        ASSERT_TRUE(UniqueInRange(Ids(d.e)));
    }
}

} // namespace

} // namespace layer_ids_test
