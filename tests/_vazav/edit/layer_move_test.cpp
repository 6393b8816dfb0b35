// Layer move and alignment: the committed distance of a drag (rounding, the Shift
// constraint, nothing to move), several layers with their own pending offsets,
// locked layers left in place, vector objects, nudges and the nine alignments.
#include "_vazav/edit/edit_layer_move.h"
#include "_vazav/brush/brush_align.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/event/vazav_event.h"
#include "_vazav/layer/vector_object.h"
#include "tests/_vazav/edit/edit_test_canvas.h"
#include "tests/_vazav/edit/layer_transform_test_util.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

using test::NLayerActionDoc;
using test::Peek;
using test::Poke;
using test::Raw;

// The first painted canvas pixel of l, rows from the top; (-1, -1) for none.
std::pair<int, int> Find(const CVazavLayer& l, int w, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (Raw(l, x, y)) return {x, y};
    return {-1, -1};
}

TEST(LayerMove, DragCommitsTheRoundedDistance)
{
    const struct {
        double x, y;
        bool shift;
        int flags, dx, dy;
    } cases[] = {
        {10.4, -3.6, false, EDIT_LAYER_MOVE_UPDATE, 10, -4},
        {0.4, 0.3, false, EDIT_LAYER_MOVE_NONE, 0, 0},
        {12.0, 5.0, true, EDIT_LAYER_MOVE_UPDATE, 12, 0},
        {-2.5, 7.5, false, EDIT_LAYER_MOVE_UPDATE, -2, 8},
    };
    for (const auto& c : cases) {
        NLayerActionDoc d(120, 90);
        CVazavLayer* l = d.Add(Layer32Bpp, L"a", 10);
        d.e.SetActive(0);
        test::Paint(*l, 40, 30, 5);
        d.e.SetMoveShift(c.shift);
        EventLayerMove_Moving(d, c.x, c.y, true);
        EXPECT_EQ(EventLayerMove(d, false), c.flags) << c.x << "," << c.y;
        EXPECT_EQ(Find(*l, 120, 90), std::make_pair(40 + c.dx, 30 + c.dy)) << c.x << "," << c.y;
        EXPECT_EQ(l->MovingX(), 0.0);
        if (c.flags == EDIT_LAYER_MOVE_NONE) {
            EXPECT_FALSE(d.h.CanUndo());
            continue;
        }
        EXPECT_EQ(d.LastKind(), UndoLayerMove);
        EXPECT_EQ(d.LastStep(), "Move Layer");
        d.UndoOne();
        EXPECT_EQ(Find(*l, 120, 90), std::make_pair(40, 30));
    }
}

TEST(LayerMove, SingleLayerRefusalsDropThePendingMove)
{
    for (int which = 0; which < 2; ++which) {
        NLayerActionDoc d;
        CVazavLayer* l = d.Add(Layer8Bpp, L"a", 10);
        d.e.SetActive(0);
        test::Paint(*l, 10, 10, 5);
        which == 0 ? l->SetLocked(true) : l->SetVisible(false);
        EventLayerMove_Moving(d, 5, 5, true);
        EXPECT_EQ(EventLayerMove(d, false), 0);
        EXPECT_NE(Raw(*l, 10, 10), 0u);
        EXPECT_EQ(l->MovingX(), 0.0);
        EXPECT_FALSE(d.h.CanUndo());
    }
}

// Layers carrying different pending offsets: each moves by its own rounded offset,
// and one "Move Layers" step takes each back by its own distance.
TEST(LayerMove, SeveralLayersMoveEachByItsOwnOffset)
{
    NLayerActionDoc d(120, 90);
    d.Stack("abc");
    for (char c : std::string("abc")) test::Paint(*d.N(c), 50, 40, 7);
    d.Select("abc");
    d.N('a')->SetMoving(3.4, 0.0);
    d.N('b')->SetMoving(-7.0, 2.6);
    d.N('c')->SetMoving(10.0, -10.0); // the current layer's distance is only the gate
    EXPECT_EQ(EventLayerMove(d, false), EDIT_LAYER_MOVE_UPDATE);
    EXPECT_EQ(Find(*d.N('a'), 120, 90), std::make_pair(53, 40));
    EXPECT_EQ(Find(*d.N('b'), 120, 90), std::make_pair(43, 43));
    EXPECT_EQ(Find(*d.N('c'), 120, 90), std::make_pair(60, 30));
    EXPECT_EQ(d.LastKind(), UndoLayerMoveMany);
    EXPECT_EQ(d.LastStep(), "Move Layers");
    d.UndoOne();
    for (char c : std::string("abc")) EXPECT_EQ(Find(*d.N(c), 120, 90), std::make_pair(50, 40)) << c;
    d.RedoOne();
    EXPECT_EQ(Find(*d.N('a'), 120, 90), std::make_pair(53, 40));
    EXPECT_EQ(Find(*d.N('b'), 120, 90), std::make_pair(43, 43));
}

// A dragged folder moves its contents, but neither a locked member nor the
// members of a locked folder inside it.
TEST(LayerMove, FolderDragLeavesLockedLayersWhereTheyAre)
{
    NLayerActionDoc d(120, 90);
    d.Stack("abcGF"); // c inside G, a, b, G inside F
    for (char c : std::string("abG")) d.Into(c, 'F');
    d.Into('c', 'G');
    for (char c : std::string("abc")) test::Paint(*d.N(c), 20, 20, 3);
    d.N('b')->SetLocked(true);
    d.N('G')->SetLocked(true);
    d.Select("F");
    EventLayerMove_Moving(d, 6, 4, true);
    d.N('F')->FixMoving();
    EXPECT_EQ(EventLayerMove(d, false), EDIT_LAYER_MOVE_UPDATE);
    EXPECT_EQ(Find(*d.N('a'), 120, 90), std::make_pair(26, 24));
    EXPECT_EQ(Find(*d.N('b'), 120, 90), std::make_pair(20, 20));
    EXPECT_EQ(Find(*d.N('c'), 120, 90), std::make_pair(20, 20));
    d.UndoOne();
    EXPECT_EQ(Find(*d.N('a'), 120, 90), std::make_pair(20, 20));
}

// The visible selected objects move, a hidden one stays.
TEST(LayerMove, VectorLayerMovesItsVisibleSelectedObjects)
{
    NLayerActionDoc d(120, 90);
    CVazavLayer* v = d.Add(LayerVector, L"v", 10);
    d.e.SetActive(0);
    CVazavVector* a = d.e.AddVector(v, 0);
    a->SetRect(10, 10, 20, 10);
    CVazavVector* b = d.e.AddVector(v, 1);
    b->SetRect(50, 50, 10, 10);
    v->Vector().List().set_selected(0, true);
    v->Vector().List().set_selected(1, true);
    b->Prop().m_visible = false;
    double ax = 0, ay = 0, bx = 0, by = 0;
    a->RegionCenter(ax, ay);
    b->RegionCenter(bx, by);
    EventLayerMove_Moving(d, 5, -3, true);
    EXPECT_EQ(EventLayerMove(d, false), EDIT_LAYER_MOVE_UPDATE);
    double x = 0, y = 0;
    a->RegionCenter(x, y);
    EXPECT_DOUBLE_EQ(x, ax + 5);
    EXPECT_DOUBLE_EQ(y, ay - 3);
    b->RegionCenter(x, y);
    EXPECT_DOUBLE_EQ(x, bx);
    EXPECT_EQ(d.LastStep(), "Move Vector");
    EXPECT_EQ(d.LastKind(), UndoVectorMoves);
}

// A committed drag with snapping puts a moved object on the canvas's grid; without
// snapping it keeps the exact distance.
TEST(LayerMove, SnappedMoveLandsMovedObjectsOnTheGrid)
{
    for (const bool snap : {false, true}) {
        test::NEditCanvas c(LayerVector);
        c.align.SetShape(CVazavAlign::ShapeGrid_);
        c.settings.Grid().SetGridPixel(10, 10);
        c.settings.Grid().SetEnabled(true);
        CVazavVector* a = c.doc.AddVector(c.layer, 0);
        ASSERT_NE(a, nullptr);
        a->SetRect(10, 10, 20, 10);
        c.layer->Vector().List().set_selected(0, true);
        EventLayerMove_Moving(*c.ev, 3, 4, true);
        EXPECT_EQ(EventLayerMove(*c.ev, snap), EDIT_LAYER_MOVE_UPDATE) << snap;
        double x = 0, y = 0;
        a->RegionCenter(x, y);
        // The centre (20, 15) moved by (3, 4) is (23, 19); snapped, the corner (13, 14)
        // goes to (10, 10) and the centre with it.
        EXPECT_DOUBLE_EQ(x, snap ? 20 : 23) << snap;
        EXPECT_DOUBLE_EQ(y, snap ? 15 : 19) << snap;
    }
}

// Without a selection nudges add up on the layers until a commit moves once.
TEST(LayerMove, NudgesAccumulateUntilTheCommit)
{
    NLayerActionDoc d(120, 90);
    CVazavLayer* l = d.Add(Layer1Bpp, L"a", 10);
    d.e.SetActive(0);
    test::Paint(*l, 30, 30, 1);
    EventLayerMoveOffsetFloating(d, 1, 0);
    EventLayerMoveOffsetFloating(d, 1, 0);
    EventLayerMoveOffsetFloating(d, 0, -1);
    EXPECT_TRUE(CanLayerMoveDetermine(d));
    EXPECT_FALSE(d.h.CanUndo());
    EXPECT_EQ(Find(*l, 120, 90), std::make_pair(30, 30));
    EventLayerMove(d, false);
    EXPECT_EQ(Find(*l, 120, 90), std::make_pair(32, 29));
    EXPECT_FALSE(CanLayerMoveDetermine(d));
    EventLayerMoveOffset(d, -4, 2);
    EXPECT_EQ(Find(*l, 120, 90), std::make_pair(28, 31));
    EXPECT_EQ(d.h.Count(), 2);
}

// The nine places of a 100 x 50 painted area at (30, 40) of a layer at offset
// (5, 5) on a 1000 x 800 canvas: its left edge goes to 0, 450 or 900, its top to
// 0, 375 or 750; modes outside 1 .. 8 place it top left.
TEST(LayerMove, AlignPlacesThePaintedAreaOnTheCanvas)
{
    const int lefts[3] = {0, 450, 900}, tops[3] = {0, 375, 750};
    for (int mode = 0; mode <= 9; ++mode) {
        NLayerActionDoc d(1000, 800);
        CVazavLayer* l = d.Add(Layer32Bpp, L"a", 10);
        d.e.SetActive(0);
        l->SetOffset(5, 5);
        test::Paint(*l, 35, 45, 1);
        test::Paint(*l, 134, 94, 2);
        EventLayerMoveAlign(d, mode);
        const int m = mode > 8 ? 0 : mode;
        EXPECT_NE(Raw(*l, lefts[m % 3], tops[m / 3]), 0u) << mode;
        EXPECT_NE(Raw(*l, lefts[m % 3] + 99, tops[m / 3] + 49), 0u) << mode;
        EXPECT_EQ(d.LastStep(), "Align Layer");
        if (mode == 4) {
            const CUndoData* step = d.h.NextUndo();
            EXPECT_EQ(step->m_values[1], 415);
            EXPECT_EQ(step->m_values[2], 330);
        }
    }
}

TEST(LayerMove, AlignIsOfferedForOnePaintedVisibleLayer)
{
    NLayerActionDoc d;
    d.Stack("ab");
    d.e.SetActive(0);
    EXPECT_FALSE(CanLayerMoveAlign(d)); // nothing painted
    test::Paint(*d.N('a'), 4, 4, 1);
    EXPECT_TRUE(CanLayerMoveAlign(d));
    d.Select("ab");
    EXPECT_FALSE(CanLayerMoveAlign(d));
    d.e.Layers().select_only(0);
    d.N('a')->SetVisible(false);
    EXPECT_FALSE(CanLayerMoveAlign(d));
}

} // namespace
} // namespace zelk

namespace zelk {
namespace {

// Every kind moved with another layer, both ways off the canvas edges, comes back
// exactly with its step.
TEST(LayerMove, SeveralLayerMoveOfEveryKindUndoesExactly)
{
    for (TLayerType kind : test::kRasterKinds) {
        for (const auto& dxy : std::vector<std::pair<int, int>>{{-7, 3}, {9, -12}, {-130, 0}}) {
            NLayerActionDoc d(96, 64);
            CVazavLayer* l = d.Add(kind, L"a", 10);
            d.Add(Layer32Bpp, L"b", 11);
            test::Scribble(*l, 2, 3, 40);
            test::Scribble(*d.N('b'), 5, 1, 90);
            d.Select("ab");
            const std::string before = test::DocState(d.e);
            EventLayerMoveOffset(d, dxy.first, dxy.second);
            ASSERT_EQ(d.LastKind(), UndoLayerMoveMany);
            const std::string after = test::DocState(d.e);
            d.UndoOne();
            EXPECT_EQ(test::DocState(d.e), before) << int(kind) << " by " << dxy.first << "," << dxy.second;
            d.RedoOne();
            EXPECT_EQ(test::DocState(d.e), after) << int(kind);
        }
    }
}

} // namespace
} // namespace zelk

namespace zelk {
namespace {

// Two members of a folder, with and without a mask that is the operand (it moves
// alone), with and without Shift held: the step takes both back.
TEST(LayerMove, MaskOperandAndShiftMoveUndoesExactly)
{
    for (int combo = 0; combo < 8; ++combo) {
        NLayerActionDoc d(96, 64);
        d.Add(Layer8Bpp, L"b", 11);
        d.Add(Layer16Bpp, L"c", 12);
        d.Add(LayerFolder, L"F", 13);
        d.Into('b', 'F');
        d.Into('c', 'F');
        test::Scribble(*d.N('b'), 17, 11, 51);
        test::Scribble(*d.N('c'), 6, 16, 52);
        if (combo & 1) test::Dots(d.N('b')->CreateMask(CVazavLayerProp::OpMask)->Img(), 30, 8, TBpp16{50000});
        d.e.SetMoveShift(combo & 2);
        d.Select("cb");
        const std::string before = test::DocState(d.e);
        if (combo & 4) EventLayerMoveOffset(d, 0, 7);
        else EventLayerMoveOffset(d, -3, 7);
        d.UndoOne();
        EXPECT_EQ(test::DocState(d.e), before) << combo;
    }
}

} // namespace
} // namespace zelk

namespace zelk {
namespace {

// With a selection on a canvas with a view: a pending layer nudge is committed
// first, the next nudge lifts the selected part, and later nudges only shift the
// floating content.
TEST(LayerMove, NudgesWithASelectionShiftTheLiftedPart)
{
    test::NEditCanvas c(Layer32Bpp);
    test::NEditCanvas::Paint(c.layer->Img32(), NRECT(20, 20, 10, 10), test::Argb(255, 200, 10, 10));
    EventLayerMoveOffsetFloating(*c.ev, 1, 0);
    EXPECT_TRUE(c.ev->LayerMoveFlag());
    c.Select(NRECT(10, 10, 40, 40), 255);
    c.doc.CurrentSelect()->SetKind(CVazavSelect::TypeRect);
    EventLayerMoveOffsetFloating(*c.ev, 1, 0);
    EXPECT_EQ(c.LastName(), "Move Layer");
    EXPECT_FALSE(c.ev->LayerMoveFlag());
    // The selected part left the layer for the floating content.
    EXPECT_EQ(Raw(*c.layer, 25, 25), 0u);
    EventLayerMoveOffsetFloating(*c.ev, 0, 2);
    CVazavViewFloating* f = c.ev->Floating();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->TransformMode());
    EXPECT_TRUE(f->MoveOnly());
    EXPECT_DOUBLE_EQ(f->TransformOfsX(), 1.0);
    EXPECT_DOUBLE_EQ(f->TransformOfsY(), 2.0);
    EXPECT_TRUE(CanLayerMove1px(*c.ev));
    EXPECT_EQ(c.undo.Count(), 1);
}

} // namespace
} // namespace zelk
