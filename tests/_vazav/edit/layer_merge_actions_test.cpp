/*
 * Checks the actions that merge layers, gather them into a new folder or dissolve a folder, by
 * comparing layer order, single pixels and undo records. A test builds a small document with
 * Stack, whose letters name layers from the bottom up, nests some with Into, picks with Select and
 * then runs one action on the document. The outcome is judged by the resulting stack and often by
 * the recorded step name, and many tests undo once to find the old stack again. A refused action
 * returns false, and several tests also check that it leaves nothing to undo.
 */
#include "_vazav/edit/edit_layer_merge.h"
#include "tests/_vazav/edit/layer_action_test_util.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

using test::Argb;
using test::NLayerActionDoc;
using test::Peek;
using test::Poke;
using test::Tree;

// All three colours are fully opaque, so a merged pixel equals one of them exactly and can be
// compared without a tolerance.
const TBpp32 kRed = Argb(255, 200, 10, 10);
const TBpp32 kBlue = Argb(255, 10, 20, 220);
const TBpp32 kBG = Argb(255, 240, 230, 100);

// a at the bottom with a red pixel at (10, 10), b above with a blue one at
// (20, 10); the document background kBG, not transparent.
void TwoPainted(NLayerActionDoc& d)
{
    d.Stack("ab");
    Poke(d.N('a')->Img32(), 10, 10, kRed);
    Poke(d.N('b')->Img32(), 20, 10, kBlue);
    d.e.SetBGColor(kBG);
    d.e.SetTransparentBG(false);
    // Callers start with b selected; a test about a has to select it itself, as LayerMergeDown
    // does.
    d.Select("b");
}

// Reads through Img32, so l has to be a layer with a 32-bit image.
uint32_t At(const CVazavLayer* l, int x, int y) { return Peek(l->Img32(), x, y).argb; }

// Without a CLayerMergeInfo the merge includes the background: (100, 100), which neither layer
// paints, comes out as kBG. An info with all three flags false leaves such a pixel at 0, as the
// next test shows.
TEST(LayerMergeAll, PlainFormBakesTheBackground)
{
    NLayerActionDoc d;
    TwoPainted(d);
    ASSERT_TRUE(EventLayerMergeAll(d));
    ASSERT_EQ(d.e.LayerNum(), 1);
    const CVazavLayer* m = d.e.LayerAt(0);
    EXPECT_TRUE(m->Is32Bpp());
    EXPECT_EQ(At(m, 10, 10), kRed.argb);
    EXPECT_EQ(At(m, 20, 10), kBlue.argb);
    EXPECT_EQ(At(m, 100, 100), kBG.argb);
    EXPECT_EQ(d.LastStep(), "Merge All");
    ASSERT_NE(d.UndoOne(), 0);
    EXPECT_EQ(test::Order(d.e), "ab");
}

TEST(LayerMergeAll, OptionsDecideBackgroundAndWhatStays)
{
    struct NCase {
        const char* what;
        // Filled by position: keep hidden layers, keep text layers, include the background. A new
        // member order in CLayerMergeInfo would change what the rows below mean.
        CLayerMergeInfo info;
        uint32_t empty;  // the merged pixel where no layer paints
        bool bgCleared;  // the document background transparent with colour 0 afterwards
        // Expected stack from the bottom up, with a layer's folder in parentheses. The merged
        // layer lands at the bottom and kept layers follow in their old order: with hidden and
        // text kept, a and d go into Layer1, while b, c, F and t stay above it.
        const char* after;
    };
    // a red, b blue hidden, c inside hidden folder F, t a text layer, d plain.
    const NCase cases[] = {
        {"no option", {false, false, false}, 0, false, "Layer1"},
        {"with background", {false, false, true}, kBG.argb, true, "Layer1"},
        {"hidden kept", {true, false, false}, 0, false, "Layer1 b c(F) F"},
        {"text kept", {false, true, false}, 0, false, "Layer1 t"},
        {"hidden and text kept", {true, true, false}, 0, false, "Layer1 b c(F) F t"},
    };
    for (const NCase& c : cases) {
        NLayerActionDoc d;
        d.Stack("abcFd");
        d.Into('c', 'F');
        CVazavLayer* t = d.Add(LayerText, L"t", 20);
        Poke(t->Img32(), 30, 30, kBlue);
        Poke(d.N('a')->Img32(), 10, 10, kRed);
        Poke(d.N('b')->Img32(), 11, 10, kBlue);
        Poke(d.N('c')->Img32(), 12, 10, kBlue);
        d.N('b')->SetVisible(false);
        // Only the folder is hidden; c keeps its own visible flag. Its pixel at (12, 10) must
        // still be missing from the picture, so visibility has to be judged through the parent as
        // well.
        d.N('F')->SetVisible(false);
        d.e.SetBGColor(kBG);
        d.e.SetTransparentBG(false);
        d.Select("d");

        ASSERT_TRUE(EventLayerMergeAll(d, &c.info)) << c.what;
        EXPECT_EQ(Tree(d.e, false), c.after) << c.what;
        const CVazavLayer* m = d.e.LayerAt(0);
        EXPECT_EQ(d.e.ActiveIndex(), 0);
        EXPECT_EQ(At(m, 10, 10), kRed.argb) << c.what;
        // Hidden layers are not in the picture; text is only when it is not kept.
        EXPECT_EQ(At(m, 11, 10), c.empty) << c.what;
        EXPECT_EQ(At(m, 12, 10), c.empty) << c.what;
        EXPECT_EQ(At(m, 30, 30), c.info.preserveText ? c.empty : kBlue.argb) << c.what;
        // Once the background is in the pixels the document gives it up; in the other cases colour
        // and flag stay untouched.
        EXPECT_EQ(d.e.TransparentBG(), c.bgCleared) << c.what;
        EXPECT_EQ(d.e.BGColor().argb, c.bgCleared ? 0u : kBG.argb) << c.what;
        EXPECT_TRUE(d.e.CheckLayerRelation());

        ASSERT_NE(d.UndoOne(), 0);
        EXPECT_EQ(Tree(d.e, false), "a b c(F) F d t") << c.what;
        // The background belongs to the step too: where the merge cleared it, undo has to restore
        // flag and colour along with the layers.
        EXPECT_FALSE(d.e.TransparentBG()) << c.what;
        EXPECT_EQ(d.e.BGColor().argb, kBG.argb) << c.what;
    }
}

// v is visible, so its rectangles go into the picture and are removed from the kept layer;
// otherwise they would exist twice. Of its three objects only the text at index 1 remains.
TEST(LayerMergeAll, KeptVectorLayerKeepsOnlyItsTextObjects)
{
    NLayerActionDoc d;
    d.Stack("a");
    CVazavLayer* v = d.Add(LayerVector, L"v", 30);
    d.e.AddVector(v, 0)->SetRect(10, 10, 20, 20);
    d.e.AddVector(v, 1)->SetText(L"words");
    d.e.AddVector(v, 2)->SetRect(40, 40, 20, 20);
    // A hidden vector layer is not in the picture: it keeps every object.
    CVazavLayer* w = d.Add(LayerVector, L"w", 31);
    d.e.AddVector(w, 0)->SetRect(10, 10, 20, 20);
    d.e.AddVector(w, 1)->SetText(L"more");
    w->SetVisible(false);
    d.Select("a");
    const int wObjects = w->Vector().List().count();

    CLayerMergeInfo info;
    // Needed for w to survive at all; preserveText alone covers v.
    info.preserveHidden = true;
    info.preserveText = true;
    ASSERT_TRUE(EventLayerMergeAll(d, &info));
    EXPECT_EQ(Tree(d.e, false), "Layer1 v w");
    const auto& kept = d.N('v')->Vector().List();
    ASSERT_EQ(kept.count(), 1);
    EXPECT_EQ(kept.item(0)->Prop().m_type, VectorText);
    EXPECT_EQ(d.N('w')->Vector().List().count(), wObjects);
}

// With a selected there is nothing below to merge into, so the action refuses and records nothing.
// With b selected the two become one layer holding both pixels.
TEST(LayerMergeDown, BlendsIntoTheLowerLayerAndTheBottomRefuses)
{
    NLayerActionDoc d;
    TwoPainted(d);
    d.Select("a");
    EXPECT_FALSE(EventLayerMergeDown(d));
    EXPECT_FALSE(d.h.CanUndo());

    d.Select("b");
    ASSERT_TRUE(EventLayerMergeDown(d));
    ASSERT_EQ(d.e.LayerNum(), 1);
    EXPECT_EQ(At(d.e.LayerAt(0), 10, 10), kRed.argb);
    EXPECT_EQ(At(d.e.LayerAt(0), 20, 10), kBlue.argb);
    EXPECT_EQ(d.LastStep(), "Merge Down");
    EXPECT_EQ(d.LastKind(), UndoLayerMerge);
    ASSERT_NE(d.UndoOne(), 0);
    EXPECT_EQ(test::Order(d.e), "ab");
    // The order alone would not show whether a still carries b's blue pixel; 0 here proves that
    // a's own image was restored.
    EXPECT_EQ(At(d.N('a'), 20, 10), 0u);

    d.Select("b");
    // The lock is on the target a, not on the selected b, and is still enough to refuse.
    d.N('a')->SetLocked(true);
    EXPECT_FALSE(EventLayerMergeDown(d));
}

// With c selected, which is no folder, the action returns true and records a step but leaves the
// stack alone, so a true result does not mean that something merged. With F selected, a and b
// become one 32bpp layer that takes the folder's name, and c stays above it.
TEST(LayerMergeFolder, FolderBecomesOneLayerAndOtherLayersRecordOnly)
{
    NLayerActionDoc d;
    d.Stack("abFc");
    d.Into('a', 'F');
    d.Into('b', 'F');
    Poke(d.N('a')->Img32(), 5, 5, kRed);
    Poke(d.N('b')->Img32(), 6, 5, kBlue);
    d.Select("c");
    ASSERT_TRUE(EventLayerMergeFolder(d));
    EXPECT_EQ(d.LastStep(), "Merge Folder");
    EXPECT_EQ(test::Order(d.e), "abFc");

    d.Select("F");
    ASSERT_TRUE(EventLayerMergeFolder(d));
    ASSERT_EQ(d.e.LayerNum(), 2);
    const CVazavLayer* m = d.e.LayerAt(0);
    EXPECT_EQ(m->Name(), L"F");
    EXPECT_TRUE(m->Is32Bpp());
    EXPECT_EQ(At(m, 5, 5), kRed.argb);
    EXPECT_EQ(At(m, 6, 5), kBlue.argb);
    ASSERT_NE(d.UndoOne(), 0);
    EXPECT_EQ(Tree(d.e, false), "a(F) b(F) F c");
}

// One locked layer in the selection refuses the whole merge instead of being skipped. After
// unlocking, b and c become one layer at index 1, b's old place between a and d, and it is made
// the active one.
TEST(LayerMergeSelected, LockedLayerRefusesOtherwiseOneLayer)
{
    NLayerActionDoc d;
    d.Stack("abcd");
    Poke(d.N('b')->Img32(), 5, 5, kRed);
    Poke(d.N('c')->Img32(), 6, 5, kBlue);
    d.Select("bc");
    d.N('c')->SetLocked(true);
    EXPECT_FALSE(EventLayerMergeSelected(d));
    EXPECT_FALSE(d.h.CanUndo());
    d.N('c')->SetLocked(false);
    ASSERT_TRUE(EventLayerMergeSelected(d));
    ASSERT_EQ(d.e.LayerNum(), 3);
    const CVazavLayer* m = d.e.LayerAt(1);
    EXPECT_EQ(At(m, 5, 5), kRed.argb);
    EXPECT_EQ(At(m, 6, 5), kBlue.argb);
    EXPECT_EQ(d.e.ActiveIndex(), 1);
    EXPECT_EQ(d.LastStep(), "Merge Selected");
}

// b is not selected but moves along because its folder F is, and it keeps F as parent. The
// unselected c lay between F and d, so it drops below the new folder's block, which must be
// contiguous: b, F, d, Folder1.
TEST(LayerCombineInFolder, SelectedFolderKeepsItsChildrenInsideTheNewFolder)
{
    NLayerActionDoc d;
    d.Stack("abFcd");
    d.Into('b', 'F');
    d.Select("Fd");
    ASSERT_TRUE(EventLayerCombineInFolder(d));
    EXPECT_EQ(Tree(d.e), "a c b(F) F(Folder1) d(Folder1) Folder1*^");
    EXPECT_TRUE(d.e.CheckLayerRelation());
    EXPECT_EQ(d.LastStep(), "Combine In Folder");
    EXPECT_EQ(d.LastKind(), UndoLayerCombineInFolder);
    EXPECT_EQ(d.e.ActiveLayer()->Mode(), BlendThrough);
    ASSERT_NE(d.UndoOne(), 0);
    EXPECT_EQ(Tree(d.e, false), "a b(F) F c d");
}

// a starts outside any folder and ends inside Folder1 within G. The unselected b stays directly in
// G, below the new folder's contents.
TEST(LayerCombineInFolder, NestedPickJoinsTheTopmostPicksFolderInNormalModeWhenSetSo)
{
    NLayerActionDoc d;
    // With this setting the new folder gets BlendNormal; the test above, which leaves the setting
    // alone, expects BlendThrough.
    d.system.SetLayerFolderType(1);
    d.Stack("abcG");
    d.Into('b', 'G');
    d.Into('c', 'G');
    d.Select("ac");
    ASSERT_TRUE(EventLayerCombineInFolder(d));
    // The new folder takes c's parent G and lands directly above c, inside G.
    EXPECT_EQ(Tree(d.e, false), "b(G) a(Folder1) c(Folder1) Folder1(G) G");
    EXPECT_TRUE(d.e.CheckLayerRelation());
    EXPECT_EQ(d.e.ActiveLayer()->Mode(), BlendNormal);
}

// The new folder is itself a layer, so a stack already at LAYER_MAX has no room for it. The
// refusal must come before anything is moved or recorded. A document with no layers refuses too.
TEST(LayerCombineInFolder, FullStackRefuses)
{
    NLayerActionDoc d(16, 16);
    for (int i = 0; i < CVazavEngine::LAYER_MAX; ++i) ASSERT_NE(d.Add(Layer8Bpp, L"x", i), nullptr);
    d.e.SetActive(3);
    EXPECT_FALSE(EventLayerCombineInFolder(d));
    EXPECT_FALSE(d.h.CanUndo());
    EXPECT_EQ(d.e.LayerNum(), CVazavEngine::LAYER_MAX);

    NLayerActionDoc empty;
    EXPECT_FALSE(EventLayerCombineInFolder(empty));
    EXPECT_EQ(empty.e.LayerNum(), 0);
    EXPECT_FALSE(empty.h.CanUndo());
}

// Only F disappears; a and b take over its parent G rather than falling to the top level. Every
// layer above F moves down by one index, c from 3 to 2, and undo has to reverse that as well.
TEST(LayerCancelFolder, ChildrenStayInPlaceWithTheFolderParentAndUndoWorks)
{
    NLayerActionDoc d;
    d.Stack("abFcG");
    d.Into('a', 'F');
    d.Into('b', 'F');
    d.Into('F', 'G');
    d.Into('c', 'G');
    d.Select("F");
    ASSERT_TRUE(EventLayerCancelFolder(d));
    EXPECT_EQ(Tree(d.e, false), "a(G) b(G) c(G) G");
    EXPECT_TRUE(d.e.CheckLayerRelation());
    EXPECT_EQ(d.LastKind(), UndoCore);
    // A later step naming layers by index still meets the right layers.
    ASSERT_NE(d.UndoOne(), 0);
    EXPECT_EQ(Tree(d.e, false), "a(F) b(F) F(G) c(G) G");

    d.Select("c");
    EXPECT_FALSE(EventLayerCancelFolder(d));
    // Both picks are folders, yet a selection of two is refused, just like the single non-folder c
    // before it.
    d.Select("FG");
    EXPECT_FALSE(EventLayerCancelFolder(d));
}

} // namespace
} // namespace zelk
