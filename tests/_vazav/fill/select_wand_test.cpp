// The magic wand: a uniform canvas selects everything, a layer's area lands at the
// layer's offset, growth and shrink by two pixels, the four ways of combining, a
// click outside, and undo bringing the earlier selection state back.
#include "_vazav/fill/select_wand.h"
#include "tests/_vazav/fill/fill_test_canvas.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

using test::NFillCanvas;

int Sel(NFillCanvas& c, int x, int y) { return TilePixel(c.Selection(), x, y).v; }

// Counts every pixel with a nonzero selection, however weak, and returns the box around them in
// canvas coordinates. With nothing selected the count is 0 and the box stays as constructed.
NRECT SelectedBounds(NFillCanvas& c, int& count)
{
    NRECT r;
    bool any = false;
    count = 0;
    for (int y = 0; y < c.doc.Height(); ++y)
        for (int x = 0; x < c.doc.Width(); ++x) {
            if (!Sel(c, x, y)) continue;
            ++count;
            const NRECT p(x, y, 1, 1);
            // The first pixel replaces the box instead of being added, so the default rectangle
            // can't stretch the result.
            if (any)
                r.Add(&p);
            else
                r = p;
            any = true;
        }
    return r;
}

TEST(SelectWand, UniformCanvasSelectsEverything)
{
    NFillCanvas c(test::T32, 300, 200);
    EventSelectWand(*c.ev, 10, 10, SelectOpNew, 0, nullptr);
    int n = 0;
    SelectedBounds(c, n);
    EXPECT_EQ(n, 300 * 200);
    EXPECT_EQ(Sel(c, 299, 199), 255);
    // The selection is a shape even when it covers the whole canvas, not TypeAll.
    EXPECT_EQ(c.doc.CurrentSelect()->Kind(), CVazavSelect::TypeShape);
    EXPECT_EQ(c.LastName(), "Select (Auto)");
}

TEST(SelectWand, LayerAreaLandsAtTheLayerOffset)
{
    NFillCanvas c(test::T8, 300, 200, 50, 20);
    c.InkRect(NRECT(5, 5, 11, 11));
    c.control.wand.target = 1;
    // The click is in canvas coordinates: (60, 30) is (10, 10) on the layer, inside the ink. The
    // ink at (5, 5) then has to appear at (55, 25).
    EventSelectWand(*c.ev, 60, 30, SelectOpNew, 0, nullptr);
    int n = 0;
    const NRECT r = SelectedBounds(c, n);
    EXPECT_EQ(n, 121);
    EXPECT_EQ(r.x, 55);
    EXPECT_EQ(r.y, 25);
    EXPECT_EQ(r.width, 11);
    EXPECT_EQ(r.height, 11);
}

TEST(SelectWand, GrowAndShrinkBySquare)
{
    for (int grow : {2, -2}) {
        NFillCanvas c(test::T8, 300, 200);
        c.InkRect(NRECT(100, 80, 10, 10));
        c.control.wand.target = 1;
        EventSelectWand(*c.ev, 104, 84, SelectOpNew, grow, nullptr);
        int n = 0;
        const NRECT r = SelectedBounds(c, n);
        // Growing gives side 14 from column 98, shrinking gives side 6 from column 102. The count
        // must be the full square, 196 or 36, so rounded corners would fail.
        const int side = 10 + 2 * grow;
        EXPECT_EQ(n, side * side) << grow;
        EXPECT_EQ(r.x, 100 - grow);
        EXPECT_EQ(r.width, side);
    }
}

TEST(SelectWand, CombiningWithTheSelection)
{
    // The selection holds 200 on x < 150; the area is the ink 100..169 x 60..99.
    struct Case {
        TSelectOp op;
        const char* name;
        // Expected values at three probes: (110, 70) in both, (160, 70) in the area only and (20,
        // 20) in the old selection only. The 200 is told apart from the wand's 255, so the results
        // show which source a value came from.
        int inBoth, areaOnly, selOnly;
    };
    const Case cases[] = {{SelectOpNew, "Select (Auto)", 255, 255, 0},
                          {SelectOpAdd, "Select (+Auto)", 255, 255, 200},
                          {SelectOpSubtract, "Select (-Auto)", 0, 0, 200},
                          {SelectOpIntersect, "Select (&Auto)", 200, 0, 0}};
    for (const Case& k : cases) {
        NFillCanvas c(test::T8, 300, 200);
        c.InkRect(NRECT(100, 60, 40, 40));
        // The second rectangle touches the first at column 140, so one click at (110, 70) reaches
        // all the ink up to column 169.
        c.Select(NRECT(0, 0, 150, 200), 200);
        // The area's right part lies beyond the selection.
        c.InkRect(NRECT(140, 60, 30, 40));
        c.doc.UpdateCopySelect();
        c.control.wand.target = 1;
        EventSelectWand(*c.ev, 110, 70, k.op, 0, nullptr);
        EXPECT_EQ(Sel(c, 110, 70), k.inBoth) << k.name;
        EXPECT_EQ(Sel(c, 160, 70), k.areaOnly) << k.name;
        EXPECT_EQ(Sel(c, 20, 20), k.selOnly) << k.name;
        EXPECT_EQ(c.LastName(), k.name);
    }
}

TEST(SelectWand, ClickOutsideChangesNothing)
{
    NFillCanvas c(test::T32, 300, 200);
    // One click left of the canvas and one on row 200, the first below it. The growth of 3 checks
    // that nothing spreads in from outside.
    EventSelectWand(*c.ev, -5, 10, SelectOpNew, 3, nullptr);
    EventSelectWand(*c.ev, 10, 200, SelectOpNew, 3, nullptr);
    int n = 0;
    SelectedBounds(c, n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(c.LastName(), "");
}

TEST(SelectWand, UndoRestoresTheEarlierState)
{
    NFillCanvas c(test::T8, 300, 200);
    c.InkRect(NRECT(100, 80, 10, 10));
    CVazavSelect* s = c.doc.CurrentSelect();
    // The mask and the kind are set by hand, so both must come back after the undo; a restored
    // mask alone isn't enough.
    s->Mask().Fill(TBpp8{255});
    s->SetKind(CVazavSelect::TypeAll);
    c.doc.UpdateCopySelect();
    c.control.wand.target = 1;
    EventSelectWand(*c.ev, 104, 84, SelectOpNew, 0, nullptr);
    // Checked before the undo, so the test can't pass merely because the wand did nothing.
    EXPECT_EQ(s->Kind(), CVazavSelect::TypeShape);
    EXPECT_EQ(Sel(c, 5, 5), 0);
    ASSERT_GT(c.Undo(), 0);
    EXPECT_EQ(c.doc.CurrentSelect()->Kind(), CVazavSelect::TypeAll);
    EXPECT_EQ(Sel(c, 5, 5), 255);
    EXPECT_EQ(Sel(c, 104, 84), 255);
}

TEST(SelectWand, LockedContextIgnoresTheClick)
{
    NFillCanvas c(test::T32, 100, 100);
    // The lock is held across the event. On this uniform canvas an accepted click would select
    // (10, 10), so a 0 there shows that it was ignored.
    ASSERT_TRUE(c.ev->TryLock());
    EventSelectWand(*c.ev, 10, 10, SelectOpNew, 0, nullptr);
    c.ev->Unlock();
    EXPECT_EQ(Sel(c, 10, 10), 0);
    EXPECT_EQ(c.LastName(), "");
}

} // namespace
} // namespace zelk
