/*
 * Builds small layer stacks from letters, fires the move, duplicate and delete events on them, and
 * compares the result with a text picture of the stack. The picture runs from the bottom layer up:
 * "(G)" names the parent folder, "*" marks a selected layer and "^" the current one. A folder
 * stands directly above its members, and ids start at 10 in stack order. Nesting and selection
 * have to be set before the event, which works from them. A refused event returns 0 or false and
 * leaves nothing to undo.
 */
#include "_vazav/edit/edit_layer_stack.h"
#include "tests/_vazav/edit/layer_action_test_util.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace zelk {
namespace {

using test::NLayerActionDoc;
using test::Tree;

// ---- moves ----

struct NMoveCase {
    const char* what;
    const char* stack;
    // Folder contents as pairs: member letter, folder letter.
    const char* nesting;
    // Letters to select; the last one becomes the current layer, whose index the test passes as
    // the source.
    const char* select;
    // Counted in the stack before the move: gap n lies just beneath the layer at index n, 0 is the
    // bottom and the layer count is the top. With "abcdef", moving c to gap 5 puts it between e
    // and f, so it ends at index 4.
    int gap;
    int parent; // -1, or the id of a folder by its letter's stack position + 10
    // Singular when one layer moves, plural when a block or several layers do; a single selected
    // folder with members counts as several.
    const char* step;
    int kind;
    const char* after;
};

const NMoveCase kMoves[] = {
    {"one layer up over the gap it leaves", "abcdef", "", "c", 5, -1, "Layer (Insert)", UndoLayerInsert,
     "a b d e c*^ f"},
    {"one layer down", "abcdef", "", "f", 2, -1, "Layer (Insert)", UndoLayerInsert, "a b f*^ c d e"},
    {"onto the gap above itself", "abcd", "", "b", 2, -1, "Layer (Insert)", UndoLayerInsert, "a b*^ c d"},
    // The reference layer e lies in G: the layer joins G, inside G's block.
    {"one layer into a folder", "abcdeG", "eG", "a", 5, -1, "Layer (Insert)", UndoLayerInsert,
     "b c d e(G) a(G)*^ G"},
    // A folder moves with its block; only its own parent changes.
    {"a folder block", "abcdFeG", "bFcFdFeG", "F", 6, -1, "Layer (Inserts)", UndoLayerInserts,
     "a e(G) b(F) c(F) d(F) F(G)*^ G"},
    // F and its children move as one block; only a and F take d's folder G; every
    // moved layer is selected afterwards and F stays current.
    {"several layers with a folder", "abcFdG", "bFcFdG", "aF", 5, -1, "Layer (Inserts)", UndoLayerInserts,
     "d(G) a(G)* b(F)* c(F)* F(G)*^ G"},
    {"several layers to the bottom", "abcde", "", "ce", 0, -1, "Layer (Inserts)", UndoLayerInserts,
     "c* e*^ a b d"},
};

class LayerInsertActions : public ::testing::TestWithParam<NMoveCase> {};

TEST_P(LayerInsertActions, MoveAsTheDropSaysAndUndoRestores)
{
    const NMoveCase& c = GetParam();
    NLayerActionDoc d;
    d.Stack(c.stack);
    // Takes two letters at a time, so "bFcF" puts b and then c into F; an empty string nests
    // nothing.
    for (const char* p = c.nesting; p[0] && p[1]; p += 2) d.Into(p[0], p[1]);
    d.Select(c.select);
    // The nesting is set by hand, so its validity is checked first; otherwise a bad table row
    // would look like a failed move.
    ASSERT_TRUE(d.e.CheckLayerRelation());
    // Taken without the selection and current marks, so the undo and redo comparisons cover order
    // and nesting only.
    const std::string before = Tree(d.e, false);
    const int source = d.e.ActiveIndex();

    EXPECT_EQ(EventLayerInsert(d, c.gap, source, c.parent), LAYER_INSERT_UPDATE);
    EXPECT_EQ(Tree(d.e), c.after);
    EXPECT_TRUE(d.e.CheckLayerRelation());
    EXPECT_EQ(d.LastStep(), c.step);
    EXPECT_EQ(d.LastKind(), c.kind);

    const std::string after = Tree(d.e, false);
    ASSERT_NE(d.UndoOne(), 0);
    EXPECT_EQ(Tree(d.e, false), before);
    ASSERT_NE(d.RedoOne(), 0);
    EXPECT_EQ(Tree(d.e, false), after);
}

// The text in what becomes the test name, where only letters, digits and underscores are allowed.
// Two rows whose texts differ only in punctuation would get the same name, which GoogleTest
// rejects.
INSTANTIATE_TEST_SUITE_P(Cases, LayerInsertActions, ::testing::ValuesIn(kMoves),
                         [](const auto& info) {
                             std::string n;
                             for (const char* p = info.param.what; *p; ++p) n += std::isalnum(*p) ? *p : '_';
                             return n;
                         });

// A clipping layer keeps its flag through a move and its copy clips too; the
// layer it clipped onto is untouched.
TEST(LayerInsertActions, ClippingTravelsWithTheLayer)
{
    NLayerActionDoc d;
    d.Stack("abcG");
    d.Into('b', 'G');
    d.Into('c', 'G');
    d.N('c')->SetClipping(true);
    d.Select("c");
    // Gap 0 has no layer beneath it to take a folder from, so c leaves G and lands at the top
    // level.
    ASSERT_EQ(EventLayerInsert(d, 0, 2, -1), LAYER_INSERT_UPDATE);
    EXPECT_EQ(Tree(d.e), "c*^ a b(G) G");
    EXPECT_TRUE(d.N('c')->Clipping());
    EXPECT_FALSE(d.N('b')->Clipping());
    EXPECT_TRUE(d.e.CheckLayerRelation());
    ASSERT_TRUE(EventLayerDuplicate(d));
    EXPECT_EQ(Tree(d.e), "c c*^ a b(G) G");
    // The copy carries the same letter as its source, so it is reached by index.
    EXPECT_TRUE(d.e.LayerAt(1)->Clipping());
    ASSERT_NE(d.UndoOne(), 0);
    ASSERT_NE(d.UndoOne(), 0);
    EXPECT_EQ(Tree(d.e, false), "a b(G) c(G) G");
    EXPECT_TRUE(d.N('c')->Clipping());
}

TEST(LayerInsertActions, RefusedDropsRecordNothing)
{
    NLayerActionDoc d;
    d.Stack("abcdF");
    d.Into('c', 'F');
    d.Into('d', 'F');
    // Several layers onto a gap inside their own range.
    d.Select("ac");
    // The selection a, c spans indices 0 to 2, so gaps 1 and 2 both lie within it.
    EXPECT_EQ(EventLayerInsert(d, 1, 2, -1), 0);
    EXPECT_EQ(EventLayerInsert(d, 2, 2, -1), 0);
    // A folder into its own block, and a layer onto its own gap.
    d.Select("F");
    // F's block is c, d, F at indices 2 to 4; gap 3 splits its members and gap 4 lies between d
    // and F itself.
    EXPECT_EQ(EventLayerInsert(d, 3, 4, -1), 0);
    EXPECT_EQ(EventLayerInsert(d, 4, 4, -1), 0);
    // A folder given itself, or one of its children, as the new parent.
    EXPECT_EQ(EventLayerInsert(d, 0, 4, d.N('F')->ID()), 0);
    // A parent id that names no folder.
    d.Select("a");
    EXPECT_EQ(EventLayerInsert(d, 5, 0, d.N('b')->ID()), 0);
    EXPECT_EQ(EventLayerInsert(d, 5, 0, 777), 0);
    // The refused drops share one document, so a change made by one of them would show here.
    EXPECT_FALSE(d.h.CanUndo());
    EXPECT_EQ(Tree(d.e), "a*^ b c(F) d(F) F");
}

// ---- copies ----

TEST(LayerDuplicateActions, OneLayerCopyAboveWithNewID)
{
    NLayerActionDoc d;
    d.Stack("abc");
    test::Paint(*d.N('b'), 40, 30, 9);
    d.Select("b");
    ASSERT_TRUE(EventLayerDuplicate(d));
    EXPECT_EQ(Tree(d.e), "a b b*^ c");
    const CVazavLayer* copy = d.e.LayerAt(2);
    // The largest id in use is 12, so the copy gets the next one.
    EXPECT_EQ(copy->ID(), 13);
    EXPECT_EQ(test::Raw(*copy, 40, 30), test::Raw(*d.e.LayerAt(1), 40, 30));
    EXPECT_EQ(d.LastStep(), "Layer (Duplicate)");
    EXPECT_EQ(d.LastKind(), UndoLayerAdd);
    ASSERT_NE(d.UndoOne(), 0);
    EXPECT_EQ(test::Order(d.e), "abc");
}

TEST(LayerDuplicateActions, FolderSubtreeKeepsItsShapeWithShiftedIDs)
{
    NLayerActionDoc d;
    d.Stack("abcFd");
    d.Into('b', 'F');
    d.Into('c', 'F');
    d.Select("F");
    ASSERT_TRUE(EventLayerDuplicate(d));
    EXPECT_EQ(d.LastStep(), "Folder (Duplicate)");
    EXPECT_EQ(d.LastKind(), UndoCore);
    ASSERT_EQ(d.e.LayerNum(), 8);
    // Largest id 14; the block's smallest id 11 maps to 15.
    const int ids[] = {10, 11, 12, 13, 15, 16, 17, 14};
    // Parent ids inside the block shift by the same 4 as the layer ids, 13 to 17. Left unshifted,
    // the copied members would still belong to the original folder. The copied folder keeps its
    // source's parent, here none.
    const int parents[] = {-1, 13, 13, -1, 17, 17, -1, -1};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(d.e.LayerAt(i)->ID(), ids[i]) << i;
        EXPECT_EQ(d.e.LayerAt(i)->ParentID(), parents[i]) << i;
    }
    EXPECT_EQ(d.e.ActiveIndex(), 6);
    EXPECT_TRUE(d.e.CheckLayerRelation());
    ASSERT_NE(d.UndoOne(), 0);
    EXPECT_EQ(test::Order(d.e), "abcFd");
}

TEST(LayerDuplicateActions, SeveralLayersCopiedAboveTheTopmost)
{
    NLayerActionDoc d;
    d.Stack("abcd");
    d.Select("ac");
    ASSERT_TRUE(EventLayerDuplicate(d));
    EXPECT_EQ(Tree(d.e), "a b c a c*^ d");
    // Separate layers get consecutive new ids after the largest, 13: a's copy is 14 and c's is 15.
    // A constant shift as in the folder case would have given c's copy 16.
    EXPECT_EQ(d.e.LayerAt(3)->ID(), 14);
    EXPECT_EQ(d.e.LayerAt(4)->ID(), 15);
    EXPECT_EQ(d.LastStep(), "Layers (Duplicate)");
}

TEST(LayerDuplicateActions, FullStackRefuses)
{
    NLayerActionDoc d(16, 16);
    // Stops the test if a layer cannot be added, since the refusal below counts only with the
    // stack filled to LAYER_MAX.
    for (int i = 0; i < CVazavEngine::LAYER_MAX; ++i) ASSERT_NE(d.Add(Layer8Bpp, L"x", i), nullptr);
    d.e.SetActive(5);
    EXPECT_FALSE(EventLayerDuplicate(d));
    EXPECT_EQ(d.e.LayerNum(), CVazavEngine::LAYER_MAX);
    EXPECT_FALSE(d.h.CanUndo());
}

// ---- deletions ----

TEST(LayerRemoveActions, OneLayerFolderAndMaskOperand)
{
    struct NCase {
        const char* select;
        bool maskOperand;
        const char* after;
        const char* step;
    };
    const NCase cases[] = {
        {"b", false, "a c(F) F d", "Layer (Delete)"},
        {"F", false, "a b d", "Layer (Deletes)"},
        // Only the mask goes.
        {"b", true, "a b c(F) F d", "Remove Mask"},
    };
    for (const NCase& c : cases) {
        NLayerActionDoc d;
        d.Stack("abcFd");
        d.Into('c', 'F');
        // With the mask as the layer's operand, the same delete event takes the mask and leaves
        // the layer.
        if (c.maskOperand) d.N(c.select[0])->CreateMask(CVazavLayerProp::OpMask);
        d.Select(c.select);
        ASSERT_TRUE(EventLayerRemove(d)) << c.select;
        EXPECT_EQ(Tree(d.e, false), c.after) << c.select;
        EXPECT_EQ(d.LastStep(), c.step);
        // The tree looks the same with or without the mask, so its removal and its return are
        // checked separately.
        if (c.maskOperand) {
            EXPECT_FALSE(d.N('b')->HasMask());
        }
        ASSERT_NE(d.UndoOne(), 0);
        EXPECT_EQ(test::Order(d.e), "abcFd");
        if (c.maskOperand) {
            EXPECT_TRUE(d.N('b')->HasMask());
        }
    }
}

TEST(LayerRemoveActions, SeveralLayersGoAndALockedOneRefuses)
{
    NLayerActionDoc d;
    d.Stack("abcd");
    d.Select("bc");
    d.N('c')->SetLocked(true);
    // One locked layer refuses the whole deletion: b is unlocked but stays too.
    EXPECT_FALSE(EventLayerRemove(d));
    EXPECT_FALSE(EventLayerRemove_Many(d));
    EXPECT_FALSE(d.h.CanUndo());
    EXPECT_EQ(test::Order(d.e), "abcd");

    d.N('c')->SetLocked(false);
    ASSERT_TRUE(EventLayerRemove(d));
    EXPECT_EQ(test::Order(d.e), "ad");
    EXPECT_EQ(d.LastStep(), "Layer (Deletes)");
    ASSERT_NE(d.UndoOne(), 0);
    EXPECT_EQ(test::Order(d.e), "abcd");
}

TEST(LayerRemoveActions, NothingLeftAfterwardsRefuses)
{
    NLayerActionDoc d;
    d.Stack("ab");
    d.Select("ab");
    EXPECT_FALSE(EventLayerRemove(d));
    d.Select("a");
    d.Into('a', 'b');
    // A lowercase letter makes an ordinary layer, so b is turned into a folder here. Its block is
    // then the whole stack, and deleting it would leave no layer.
    d.N('b')->SetType(LayerFolder);
    d.Select("b");
    EXPECT_FALSE(EventLayerRemove(d));
    EXPECT_FALSE(d.h.CanUndo());
}

TEST(LayerRemoveActions, MaskRemovalWithoutMaskRefuses)
{
    NLayerActionDoc d;
    d.Stack("ab");
    d.Select("a");
    EXPECT_FALSE(EventLayerRemoveLM(d));
    EXPECT_FALSE(d.h.CanUndo());
    // The operand stays on the layer here, yet this event still removes the mask.
    d.N('a')->CreateMask(CVazavLayerProp::OpLayer);
    EXPECT_TRUE(EventLayerRemoveLM(d));
    EXPECT_FALSE(d.N('a')->HasMask());
    EXPECT_EQ(d.LastStep(), "Remove Mask");
}

} // namespace
} // namespace zelk
