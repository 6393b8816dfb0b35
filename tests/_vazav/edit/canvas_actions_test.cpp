// The canvas-wide edits: crop to the selection, turns, resampling, resizing by an
// anchor or a rectangle, and draft removal; each one undo step, refused while the
// lock flag is held.
#include "_vazav/edit/edit_canvas.h"
#include "tests/_vazav/edit/layer_action_test_util.h"
#include "tests/_vazav/layer/undo_snapshot_test_util.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelk {
namespace {

using test::NLayerActionDoc;
using test::Peek;
using test::Poke;

// A document with one 32-bit layer holding a single known pixel at (150, 70), plus a selection
// that starts empty. The tests follow that pixel to see where an edit moved the content.
struct NCanvasDoc : NLayerActionDoc {
    explicit NCanvasDoc(int w = 1000, int h = 800) : NLayerActionDoc(w, h)
    {
        layer = Add(Layer32Bpp, L"a", 10);
        Poke(layer->Img32(), 150, 70, MakeBpp32(0xFF112233u));
        select = e.AddSelect(w, h);
        e.SetActive(0);
    }
    // Paints the mask directly, which records no undo step. The kind is set separately because
    // trimming goes by it and not by the shape of the painted pixels.
    void Select(const NRECT& r, int kind)
    {
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) Poke(select->Mask(), x, y, TBpp8{255});
        select->SetKind(kind);
    }
    CVazavLayer* layer = nullptr;
    CVazavSelect* select = nullptr;
};

TEST(CanvasTrim, RectangleSelectionCropsAndIsCleared)
{
    NCanvasDoc d;
    d.Select(NRECT(100, 50, 300, 200), CVazavSelect::TypeRect);
    const std::string before = test::DocState(d.e);
    ASSERT_TRUE(EventTrim(d, false, nullptr));
    EXPECT_EQ(d.e.Width(), 300);
    EXPECT_EQ(d.e.Height(), 200);
    // Everything moved by (-100, -50).
    EXPECT_EQ(test::Raw(*d.layer, 50, 20), 0xFF112233u);
    // A rectangle selection would cover the entire cropped canvas, so trimming drops it.
    EXPECT_TRUE(d.e.CurrentSelect()->Mask().ColoredRect().IsNull());
    EXPECT_EQ(d.LastStep(), "Trimming");
    d.UndoOne();
    EXPECT_EQ(test::DocState(d.e), before);
}

TEST(CanvasTrim, OtherSelectionIsCroppedWithTheCanvas)
{
    NCanvasDoc d;
    d.Select(NRECT(100, 50, 300, 200), CVazavSelect::TypeShape);
    // Punches a hole into the corner. After the move by (-100, -50) it has to appear at (0, 0),
    // while the last selected pixel, (399, 249), lands on (299, 199).
    Poke(d.select->Mask(), 100, 50, TBpp8{0});
    ASSERT_TRUE(EventTrim(d, true, nullptr));
    const CImageTile<CImage8>& m = d.e.CurrentSelect()->Mask();
    EXPECT_EQ(Peek(m, 0, 0).v, 0);
    EXPECT_EQ(Peek(m, 1, 0).v, 255);
    EXPECT_EQ(Peek(m, 299, 199).v, 255);
}

TEST(CanvasTrim, KeptContentComesBackWhenTheCanvasGrows)
{
    NCanvasDoc d;
    d.Select(NRECT(200, 100, 300, 200), CVazavSelect::TypeRect);
    // The false keeps what lies outside the crop. The pixel goes to (-50, -30), and the growth by
    // (200, 100) afterwards brings it back to (150, 70).
    ASSERT_TRUE(EventTrim(d, false, nullptr));
    // The pixel at (150, 70) lay outside the crop and was kept beside it.
    const NRECT back(-200, -100, 1000, 800);
    ASSERT_TRUE(EventCanvasResize(d, &back, false, nullptr));
    EXPECT_EQ(test::Raw(*d.layer, 150, 70), 0xFF112233u);
}

TEST(CanvasTrim, DeletedContentIsGone)
{
    NCanvasDoc d;
    d.Select(NRECT(200, 100, 300, 200), CVazavSelect::TypeRect);
    // The same two steps as in the test before, but with true the pixels beyond the crop are
    // dropped, so growing the canvas uncovers an empty one.
    ASSERT_TRUE(EventTrim(d, true, nullptr));
    const NRECT back(-200, -100, 1000, 800);
    ASSERT_TRUE(EventCanvasResize(d, &back, false, nullptr));
    EXPECT_EQ(test::Raw(*d.layer, 150, 70), 0u);
}

TEST(CanvasTrim, RefusedWithoutASelectedPixel)
{
    NCanvasDoc d;
    // Nothing has been painted yet, so this covers a selection object that exists but is empty.
    EXPECT_FALSE(EventTrim(d, true, nullptr));
    // A selection whose tiles exist but hold only zeros selects nothing either.
    Poke(d.select->Mask(), 5, 5, TBpp8{0});
    EXPECT_FALSE(EventTrim(d, true, nullptr));
    EXPECT_EQ(d.e.Width(), 1000);
    EXPECT_FALSE(d.h.CanUndo());
}

TEST(CanvasRotate, KindsNamesAndSizes)
{
    struct {
        TCanvasRotateType kind;
        const char* name;
        int w, h;
    } const cases[] = {
        {CanvasRotateRight, "Rotate (Right)", 800, 1000},
        {CanvasRotateLeft, "Rotate (Left)", 800, 1000},
        {CanvasRotate180, "Rotate (180deg)", 1000, 800},
        {CanvasRotateMirror, "Rotate (Mirror)", 1000, 800},
        {CanvasRotateUpsideDown, "Rotate (Upside Down)", 1000, 800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NCanvasDoc d;
        const std::string before = test::DocState(d.e);
        ASSERT_TRUE(EventRotate(d, c.kind, nullptr));
        EXPECT_EQ(d.e.Width(), c.w);
        EXPECT_EQ(d.e.Height(), c.h);
        EXPECT_EQ(d.LastStep(), c.name);
        EXPECT_EQ(d.LastKind(), UndoRotate);
        // Half of the story for the undo check: the 180 degree turn and the two mirrorings keep
        // the size, so this proves that the content changed before the undo is judged.
        EXPECT_NE(test::DocState(d.e), before);
        d.UndoOne();
        EXPECT_EQ(test::DocState(d.e), before);
    }
}

TEST(CanvasRotate, PixelLandsWhereTheTurnTakesIt)
{
    // Canvas pixel (150, 70) of 1000 x 800 after each turn.
    struct {
        TCanvasRotateType kind;
        int x, y;
    } const cases[] = {
        {CanvasRotateRight, 800 - 1 - 70, 150},
        {CanvasRotateLeft, 70, 1000 - 1 - 150},
        {CanvasRotate180, 1000 - 1 - 150, 800 - 1 - 70},
        {CanvasRotateMirror, 1000 - 1 - 150, 70},
        {CanvasRotateUpsideDown, 150, 800 - 1 - 70},
    };
    // Traced for the right turn: the new x is the old height minus 1 minus y, 800 - 1 - 70 = 729,
    // and the new y is the old x, 150. The left turn gives (70, 849) and the half turn (849, 729).
    for (const auto& c : cases) {
        NCanvasDoc d;
        ASSERT_TRUE(EventRotate(d, c.kind, nullptr));
        EXPECT_EQ(test::Raw(*d.layer, c.x, c.y), 0xFF112233u) << int(c.kind);
    }
}

TEST(CanvasRotate, UnknownKindRecordsNothing)
{
    NCanvasDoc d;
    // The five kinds have the values 0 to 4, so 5 and -1 are the nearest values on either side.
    EXPECT_FALSE(EventRotate(d, TCanvasRotateType(5), nullptr));
    EXPECT_FALSE(EventRotate(d, TCanvasRotateType(-1), nullptr));
    EXPECT_FALSE(d.h.CanUndo());
}

TEST(CanvasResample, HalfSizeAndResolutionUndoneInOneStep)
{
    NCanvasDoc d;
    d.e.SetDpi(600);
    const std::string before = test::DocState(d.e);
    // Preset to a value other than zero, so the timings are seen to be written by the call. This
    // overload returns the resampling time instead of a bool.
    unsigned long undoMs = 99, resampleMs = 99;
    const unsigned long result = EventCanvasResample(d, 500, 400, 300, undoMs, resampleMs, nullptr);
    EXPECT_EQ(result, resampleMs);
    EXPECT_EQ(d.e.Width(), 500);
    EXPECT_EQ(d.e.Height(), 400);
    EXPECT_EQ(d.e.Dpi(), 300);
    EXPECT_EQ(d.layer->Width(), 500);
    EXPECT_EQ(d.LastStep(), "Resolution");
    d.UndoOne();
    // Size, pixels and resolution have to share one step: after a single undo nothing may be left
    // to undo.
    EXPECT_FALSE(d.h.CanUndo());
    EXPECT_EQ(d.e.Dpi(), 600);
    EXPECT_EQ(test::DocState(d.e), before);
}

TEST(CanvasResize, AnchorPlacesTheNewCanvas)
{
    // Where canvas pixel (150, 70) goes: moved by minus the new canvas's corner in
    // the old one.
    struct {
        // Anchors number a three by three grid by rows, 0 at the top left and 8 at the bottom
        // right. The shift is the growth times the column or row, halved: anchor 7 with 200 more
        // each way gives (100, 200). The case 999 x 799 at the centre expects -1, so half of -1
        // rounds down and not towards zero. Anchors 9 and -1, outside the grid, act like the top
        // left one.
        int anchor, w, h, dx, dy;
    } const cases[] = {
        {4, 1200, 1000, 100, 100}, {8, 1200, 1000, 200, 200}, {0, 1200, 1000, 0, 0},
        {4, 999, 799, -1, -1},     {2, 1200, 1000, 200, 0},   {7, 1200, 1000, 100, 200},
        {9, 1200, 1000, 0, 0},     {-1, 1200, 1000, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anchor);
        NCanvasDoc d;
        ASSERT_TRUE(EventCanvasResize(d, c.anchor, c.w, c.h, false, nullptr));
        EXPECT_EQ(d.e.Width(), c.w);
        EXPECT_EQ(d.e.Height(), c.h);
        EXPECT_EQ(test::Raw(*d.layer, 150 + c.dx, 70 + c.dy), 0xFF112233u);
        EXPECT_EQ(d.LastStep(), "Resize");
    }
}

TEST(CanvasResize, RectangleBecomesTheCanvas)
{
    NCanvasDoc d;
    const std::string before = test::DocState(d.e);
    // The rectangle is given in old canvas coordinates and may start outside it. Its corner
    // becomes the origin, so the pixel moves to (150 + 10, 70 - 20).
    const NRECT r(-10, 20, 400, 300);
    ASSERT_TRUE(EventCanvasResize(d, &r, false, nullptr));
    EXPECT_EQ(d.e.Width(), 400);
    EXPECT_EQ(d.e.Height(), 300);
    EXPECT_EQ(test::Raw(*d.layer, 160, 50), 0xFF112233u);
    d.UndoOne();
    EXPECT_EQ(test::DocState(d.e), before);
    EXPECT_FALSE(EventCanvasResize(d, nullptr, false, nullptr));
}

TEST(CanvasActions, PendingLiquifyIsClosedFirst)
{
    const std::function<bool(NCanvasDoc&)> actions[] = {
        [](NCanvasDoc& d) { return EventCanvasResample(d, 500, 400, 300, nullptr); },
        [](NCanvasDoc& d) { return EventCanvasResize(d, 4, 900, 700, false, nullptr); },
        [](NCanvasDoc& d) {
            const NRECT r(0, 0, 900, 700);
            return EventCanvasResize(d, &r, false, nullptr);
        },
        [](NCanvasDoc& d) { return EventRotate(d, CanvasRotateRight, nullptr); },
    };
    for (const auto& act : actions) {
        NCanvasDoc d(256, 192);
        CImageTile<CImage64>* field = d.e.LiquifyBuffer();
        // Skips the whole test, not just this action, when the document offers no liquify field.
        if (!field) GTEST_SKIP() << "no liquify field in this document";
        // Gives the field some content, so that closing the pending liquify has something to
        // record.
        Poke(*field, 40, 40, MakeBpp64(0x0001000000010000ull));
        d.e.Liquify().SetPending(true);
        ASSERT_TRUE(act(d));
        // The liquify step lies under the action's own.
        d.UndoOne();
        // After one undo the newest step must be the liquify's. Had the action run first, or left
        // the liquify open, another name would stand here or none.
        EXPECT_EQ(d.LastStep(), "Liquify Done");
    }
}

TEST(CanvasActions, RefusedWhileLocked)
{
    const std::function<bool(NCanvasDoc&)> actions[] = {
        [](NCanvasDoc& d) { return EventTrim(d, true, nullptr); },
        [](NCanvasDoc& d) { return EventRotate(d, CanvasRotateLeft, nullptr); },
        [](NCanvasDoc& d) { return EventCanvasResample(d, 500, 400, 300, nullptr); },
        [](NCanvasDoc& d) {
            // This overload reports milliseconds, so a refusal shows as zero and is turned into a
            // bool for the shared signature.
            unsigned long a = 0, b = 0;
            return EventCanvasResample(d, 500, 400, 300, a, b, nullptr) != 0;
        },
        [](NCanvasDoc& d) { return EventCanvasResize(d, 4, 900, 700, true, nullptr); },
        [](NCanvasDoc& d) {
            const NRECT r(0, 0, 900, 700);
            return EventCanvasResize(d, &r, true, nullptr);
        },
        [](NCanvasDoc& d) { return EventDraftDelete(d); },
    };
    for (const auto& act : actions) {
        NCanvasDoc d;
        // The selection and the draft layer give trimming and draft removal something to work on.
        // Without them those two would refuse for a reason other than the lock.
        d.Select(NRECT(10, 10, 20, 20), CVazavSelect::TypeRect);
        d.Add(Layer8Bpp, L"draft", 11)->SetDraft(true);
        const std::string before = test::DocState(d.e);
        // Held by the test itself while the action runs, and released before the undo list and the
        // state are compared.
        ASSERT_TRUE(d.TryLock());
        EXPECT_FALSE(act(d));
        d.Unlock();
        EXPECT_FALSE(d.h.CanUndo());
        EXPECT_EQ(test::DocState(d.e), before);
    }
}

TEST(DraftDelete, RemovesEveryDraftAndMakesTheTopCurrent)
{
    NLayerActionDoc d;
    d.Stack("abcd");
    d.N('b')->SetDraft(true);
    d.N('d')->SetDraft(true);
    d.e.SetActive(0);
    // Switched off first, so the check below shows that the removal turns the outline on again.
    d.system.SetSelectOutline(false);
    ASSERT_TRUE(CanEventDraftDelete(d));
    ASSERT_TRUE(EventDraftDelete(d));
    EXPECT_EQ(test::Tree(d.e, false), "a c");
    // Of the two layers left, c is the upper one at index 1, although a was active before.
    EXPECT_EQ(d.e.ActiveIndex(), 1);
    EXPECT_EQ(d.LastStep(), "Delete Draft");
    EXPECT_TRUE(d.system.SelectOutline());
    d.UndoOne();
    EXPECT_EQ(test::Tree(d.e, false), "a b c d");
}

TEST(DraftDelete, DraftFolderGoesWithItsContents)
{
    NLayerActionDoc d;
    d.Stack("abFc");
    d.Into('a', 'F');
    d.Into('b', 'F');
    // Only the folder is marked; a and b are not drafts and disappear because they lie inside it.
    d.N('F')->SetDraft(true);
    ASSERT_TRUE(CanEventDraftDelete(d));
    ASSERT_TRUE(EventDraftDelete(d));
    EXPECT_EQ(test::Tree(d.e, false), "c");
}

TEST(DraftDelete, AllowedOnlyWhenSomethingStays)
{
    struct {
        const char* stack;
        const char* drafts;
        bool folderHoldsAB;
        bool allowed;
    } const cases[] = {
        {"abc", "ab", false, true},
        {"abc", "abc", false, false},
        {"abc", "", false, false},
        // The only non-draft layers lie in the draft folder and would go with it.
        {"abF", "F", true, false},
    };
    for (const auto& c : cases) {
        NLayerActionDoc d;
        d.Stack(c.stack);
        if (c.folderHoldsAB) {
            d.Into('a', 'F');
            d.Into('b', 'F');
        }
        for (const char* p = c.drafts; *p; ++p) d.N(*p)->SetDraft(true);
        // The query and the action have to agree, and an undo step may exist only where the action
        // was allowed. With all of a, b and c marked, the removal would leave no layer, so both
        // refuse.
        EXPECT_EQ(CanEventDraftDelete(d), c.allowed) << c.stack << " " << c.drafts;
        EXPECT_EQ(EventDraftDelete(d), c.allowed);
        EXPECT_EQ(d.h.CanUndo(), c.allowed);
    }
    NLayerActionDoc empty;
    EXPECT_FALSE(CanEventDraftDelete(empty));
}

} // namespace
} // namespace zelk
