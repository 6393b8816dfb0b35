/*
 * Exercises the integer rectangle NRECT, the floating-point FRECT and the rectangle list NRECTS,
 * largely through tables of inputs and expected results. An NRECT is a position plus an extent,
 * with exclusive right and bottom edges. It keeps null, where all four fields are zero, apart from
 * empty, which has a position but no area, and many cases turn on that difference. Whole
 * rectangles are compared field by field through the rect_expect helpers. The list tests rest on
 * the same union and clipping rules, because a list carries a bound around its contents.
 */
#include "zelk/core/rect.h"

#include "rect_expect.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace zelk;
using rect_expect::SameRect;
using rect_expect::SameRects;

TEST(RectBasics, NullMeansAllFourFieldsZero)
{
    EXPECT_TRUE(NRECT().IsNull());
    // No area, but a position: this is empty, not null, and it still counts in unions and lists.
    EXPECT_FALSE(NRECT(5, 5, 0, 0).IsNull());
    EXPECT_FALSE(NRECT(0, 0, 0, 1).IsNull());
    NRECT r(1, 2, 3, 4);
    r.SetNull();
    EXPECT_TRUE(r.IsNull());
}

TEST(RectBasics, ConstructorsAndQueries)
{
    EXPECT_TRUE(SameRect(NRECT(7, 9), NRECT(0, 0, 7, 9)));
    const NRECT src(1, 2, 3, 4);
    EXPECT_TRUE(SameRect(NRECT(&src), src));
    // The offsets shift the position and leave the size: 1 + 10 = 11 and 2 - 20 = -18.
    EXPECT_TRUE(SameRect(NRECT(&src, 10, -20), NRECT(11, -18, 3, 4)));
    NRECT m = src;
    m.Move(-1, 5);
    EXPECT_TRUE(SameRect(m, NRECT(0, 7, 3, 4)));

    EXPECT_EQ(src.Left(), 1);
    EXPECT_EQ(src.Top(), 2);
    // Right is x + width, 1 + 3 = 4, the first column past the rectangle. The centre lies halfway
    // along the extent, 1 + 3 / 2.0 = 2.5, so it must not be rounded to an integer.
    EXPECT_EQ(src.Right(), 4);
    EXPECT_EQ(src.Bottom(), 6);
    EXPECT_DOUBLE_EQ(src.CenterX(), 2.5);
    EXPECT_DOUBLE_EQ(src.CenterY(), 4.0);
    EXPECT_EQ(src.Size(), 12);

    EXPECT_TRUE(NRECT(7, 9).Same(7, 9));
    EXPECT_FALSE(NRECT(1, 0, 7, 9).Same(7, 9));
    const NRECT other(1, 2, 3, 5);
    EXPECT_TRUE(src.Same(&src));
    EXPECT_FALSE(src.Same(&other));
}

TEST(RectBasics, SizeSaturatesInsteadOfOverflowing)
{
    // 50000 * 50000 is 2500000000, above INT_MAX (2147483647), so the area is capped. 46340 is the
    // largest side whose square still fits an int, which shows that the cap does not set in early.
    EXPECT_EQ(NRECT(50000, 50000).Size(), INT_MAX);
    EXPECT_EQ(NRECT(46340, 46340).Size(), 46340 * 46340);
}

TEST(RectInside, PointsUseExclusiveRightAndBottom)
{
    struct Case { NRECT r; int px, py; bool inside; };
    // The first rectangle covers columns 2 to 5 and rows 3 to 7, so x = 6 and y = 8 are already
    // outside. An empty rectangle does not contain even its own corner.
    const Case cases[] = {
        {{2, 3, 4, 5}, 2, 3, true},  {{2, 3, 4, 5}, 5, 7, true},
        {{2, 3, 4, 5}, 6, 3, false}, {{2, 3, 4, 5}, 2, 8, false},
        {{2, 3, 4, 5}, 1, 3, false}, {{2, 3, 4, 5}, 2, 2, false},
        {{5, 5, 0, 0}, 5, 5, false},
        // The right edge lies past INT_MAX; a 32-bit sum would wrap negative.
        {{INT_MAX - 10, 0, 100, 10}, INT_MAX - 1, 5, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.r.Inside(c.px, c.py), c.inside)
            << rect_expect::Str(c.r) << " (" << c.px << ", " << c.py << ")";
}

TEST(RectInside, RectanglesMayShareEdges)
{
    struct Case { NRECT outer, inner; bool inside; };
    // An inner edge may lie on an outer edge: 2 + 8 = 10 passes, while 2 + 9 = 11 sticks out by
    // one. An empty rectangle counts as inside when its position is within the outer one.
    const Case cases[] = {
        {{0, 0, 10, 10}, {0, 0, 10, 10}, true},
        {{0, 0, 10, 10}, {2, 2, 8, 8}, true},
        {{0, 0, 10, 10}, {2, 2, 9, 8}, false},
        {{0, 0, 10, 10}, {-1, 0, 5, 5}, false},
        {{0, 0, 10, 10}, {3, 3, 0, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.outer.Inside(&c.inner), c.inside)
            << rect_expect::Str(c.outer) << " / " << rect_expect::Str(c.inner);
}

TEST(RectAlgebra, IntersectionTable)
{
    struct Case { NRECT a, b, want; };
    // Without a common area the result must be null, so its position is zeroed too and not left at
    // the touching edge. In the last row the second rectangle ends at INT_MAX - 5, which leaves 5
    // columns from INT_MAX - 10.
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 10, 10}, {}},               // touching only
        {{0, 0, 10, 10}, {0, 10, 10, 10}, {}},
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{5, 5, 10, 10}, {0, 0, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},        // contained
        {{0, 0, 10, 10}, {20, 20, 5, 5}, {}},
        {{-5, -5, 10, 10}, {0, 0, 10, 10}, {0, 0, 5, 5}},
        {{0, 0, 10, 10}, {5, 0, 0, 10}, {}},                 // zero width
        {{0, 0, 10, 10}, {-10, 4, 30, 2}, {0, 4, 10, 2}},    // crossing
        {{INT_MAX - 10, 0, 100, 10}, {INT_MAX - 20, 0, 15, 10}, {INT_MAX - 10, 0, 5, 10}},
    };
    for (const Case& c : cases) {
        NRECT got;
        got.GetAnd(&c.a, &c.b);
        EXPECT_TRUE(SameRect(got, c.want)) << rect_expect::Str(c.a) << " & " << rect_expect::Str(c.b);
        // The static form must agree with the member form for the same operands.
        EXPECT_TRUE(SameRect(NRECT::And(&c.a, &c.b), c.want));
    }
}

TEST(RectAlgebra, IntersectionIntoAnOperand)
{
    NRECT r(0, 0, 10, 10);
    const NRECT other(5, 5, 10, 10);
    // The result overwrites an operand, so the edges must be worked out before the fields are
    // stored. If x became 5 first, the right edge would be read as 5 + 10 = 15 and the width would
    // come out as 10 instead of 5.
    r.GetAnd(&r, &other);
    EXPECT_TRUE(SameRect(r, NRECT(5, 5, 5, 5)));
}

TEST(RectAlgebra, UnionTable)
{
    struct Case { NRECT target, arg, want; };
    // Null is the neutral element on either side, while an empty rectangle with a position
    // stretches the union like a point: (5, 5) joined with an area ending at 12 gives an extent of
    // 7. In the last row the true span is 4000000010, so the width stops at INT_MAX and the left
    // edge stays exact.
    const Case cases[] = {
        {{}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {{1, 2, 3, 4}, {}, {1, 2, 3, 4}},
        {{0, 0, 10, 10}, {20, 5, 5, 10}, {0, 0, 25, 15}},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, {0, 0, 10, 10}},
        {{5, 5, 0, 0}, {10, 10, 2, 2}, {5, 5, 7, 7}},        // an empty but real target
        {{10, 10, 2, 2}, {5, 5, 0, 0}, {5, 5, 7, 7}},
        {{-3, -4, 1, 1}, {2, 2, 1, 1}, {-3, -4, 6, 7}},
        // The span exceeds the int range: the extent saturates.
        {{-2000000000, 0, 10, 1}, {2000000000, 0, 10, 1}, {-2000000000, 0, INT_MAX, 1}},
    };
    for (const Case& c : cases) {
        NRECT got = c.target;
        got.Add(&c.arg);
        EXPECT_TRUE(SameRect(got, c.want)) << rect_expect::Str(c.target) << " + " << rect_expect::Str(c.arg);
    }
}

TEST(RectAlgebra, AddPixel)
{
    NRECT r;
    // A pixel is one unit wide and high, so adding it to a null rectangle gives a 1 x 1 area.
    // Pixel (0, 0) must work as well, although its coordinates equal those of null.
    r.Add(3, 4);
    EXPECT_TRUE(SameRect(r, NRECT(3, 4, 1, 1)));
    NRECT origin;
    origin.Add(0, 0);
    EXPECT_TRUE(SameRect(origin, NRECT(0, 0, 1, 1)));
    // Columns now run from -1 to 3 and rows from 4 to 9, both ends included, hence 5 x 6.
    r.Add(-1, 9);
    EXPECT_TRUE(SameRect(r, NRECT(-1, 4, 5, 6)));
}

TEST(RectAlgebra, ExtendLeavesNullAlone)
{
    struct Case { NRECT r; int dx, dy; NRECT want; };
    // Each side moves by the given amount, so the extent changes by twice that: 0 + 2 * 2 = 4 and
    // 0 + 2 * 3 = 6. Negative amounts shrink the rectangle. Null stays null, otherwise extending
    // nothing would create an area around the origin.
    const Case cases[] = {
        {{5, 5, 0, 0}, 2, 3, {3, 2, 4, 6}},
        {{}, 1, 1, {}},
        {{10, 10, 4, 4}, -1, -1, {11, 11, 2, 2}},
        {{0, 0, 10, 10}, 1, 0, {-1, 0, 12, 10}},
    };
    for (const Case& c : cases) {
        NRECT got = c.r;
        got.Extend(c.dx, c.dy);
        EXPECT_TRUE(SameRect(got, c.want)) << rect_expect::Str(c.r);
    }
}

TEST(RectGrid, AlignSnapsOutward)
{
    struct Case { NRECT r; int nx, ny; NRECT aligned; };
    // The left and top edges go down to a grid line and the right and bottom edges go up to one.
    // For y = -5 and height 10 the edges -5 and 5 become -128 and 128, a height of 256. Edges
    // already on the grid do not move, and null stays null.
    const Case cases[] = {
        {{130, -5, 10, 10}, 128, 128, {128, -128, 128, 256}},
        {{-5, 3, 2, 6}, 4, 8, {-8, 0, 8, 16}},
        {{128, 256, 128, 128}, 128, 128, {128, 256, 128, 128}},
        {{127, 0, 2, 1}, 128, 128, {0, 0, 256, 128}},
        {{}, 128, 128, {}},
    };
    for (const Case& c : cases) {
        NRECT got = c.r;
        got.Align(c.nx, c.ny);
        EXPECT_TRUE(SameRect(got, c.aligned)) << rect_expect::Str(c.r);
    }
    NRECT square(130, -5, 10, 10);
    // The form with one argument uses the same step on both axes.
    square.Align(128);
    EXPECT_TRUE(SameRect(square, NRECT(128, -128, 128, 256)));
}

TEST(RectGrid, AlignDivGivesTheTouchedCells)
{
    struct Case { NRECT r; int n; NRECT cells; };
    // The results are cell indices and cell counts, not pixels. Rows -5 to 4 touch cells -1 and 0,
    // so the first case is 2 cells high. Negative positions need floor division: truncating -1 /
    // 128 would give cell 0 instead of -1.
    const Case cases[] = {
        {{130, -5, 10, 10}, 128, {1, -1, 1, 2}},
        {{0, 0, 300, 300}, 128, {0, 0, 3, 3}},
        {{256, 0, 1, 1}, 128, {2, 0, 1, 1}},
        {{-1, -1, 1, 1}, 128, {-1, -1, 1, 1}},
    };
    for (const Case& c : cases) {
        NRECT got = c.r;
        got.AlignDiv(c.n);
        EXPECT_TRUE(SameRect(got, c.cells)) << rect_expect::Str(c.r);
    }
}

TEST(RectGrid, PosAlignAndSizeAlign)
{
    struct Case { int v, n, pos, size; };
    // PosAlign rounds down and SizeAlign rounds up, for negative values too: -5 on a grid of 4
    // gives -8 and -4. Multiples of the grid are returned unchanged by both.
    const Case cases[] = {
        {-5, 4, -8, -4}, {8, 4, 8, 8}, {9, 4, 8, 12}, {0, 4, 0, 0},
        {3, 4, 0, 4},    {-8, 4, -8, -8}, {1, 128, 0, 128}, {-1, 128, -128, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NRECT::PosAlign(c.v, c.n), c.pos) << c.v << " " << c.n;
        EXPECT_EQ(NRECT::SizeAlign(c.v, c.n), c.size) << c.v << " " << c.n;
    }
}

TEST(RectGrid, DivTruncatesTowardZeroAndMulScales)
{
    NRECT r(-7, 7, 9, 10);
    // Each field is divided separately, so -7 becomes -3 and not -4, and 9 becomes 4. Multiplying
    // afterwards does not bring the remainders back: the width ends at 12, not 9.
    r.Div(2);
    EXPECT_TRUE(SameRect(r, NRECT(-3, 3, 4, 5)));
    r.Mul(3);
    EXPECT_TRUE(SameRect(r, NRECT(-9, 9, 12, 15)));
    // A zero divisor leaves the rectangle as it was instead of trapping.
    r.Div(0);
    EXPECT_TRUE(SameRect(r, NRECT(-9, 9, 12, 15)));
}

TEST(RectGrid, AdjustFlipsNegativeExtents)
{
    struct Case { int x, y, w, h; NRECT want; };
    // A negative extent moves the origin to the other end and changes sign: x = 10 with width -4
    // becomes x = 6 with width 4. Each axis is treated on its own.
    const Case cases[] = {
        {10, 10, -4, 5, {6, 10, 4, 5}},
        {0, 0, 3, -2, {0, -2, 3, 2}},
        {5, 5, -5, -6, {0, -1, 5, 6}},
        {1, 2, 3, 4, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // Adjust writes its results back into its arguments, so it needs local copies of the
        // constant case.
        int x = c.x, y = c.y, w = c.w, h = c.h;
        NRECT::Adjust(x, y, w, h);
        EXPECT_TRUE(SameRect(NRECT(x, y, w, h), c.want));
    }
}

TEST(RectAdjacency, SharedEdgeStretchTable)
{
    struct Case { NRECT self, other; bool adjacent; };
    // Two things are needed: opposite edges on the same line, and spans along that line that meet
    // in more than a corner. The span test is not symmetric, as the second row shows: 0 to 10 lies
    // strictly within -5 to 15, and that is not adjacent.
    const Case cases[] = {
        {{0, 10, 10, 10}, {0, 0, 10, 10}, true},     // top on other's bottom, same span
        {{0, 10, 10, 10}, {-5, 0, 20, 10}, false},   // other's span strictly contains ours
        {{0, 0, 10, 10}, {5, 10, 10, 10}, true},     // other's left end inside our span
        {{0, 0, 10, 10}, {-5, 10, 10, 10}, true},    // other's right end inside our span
        {{10, 0, 10, 10}, {0, 0, 10, 10}, true},     // left on other's right
        {{0, 0, 10, 10}, {10, 5, 10, 20}, true},     // right on other's left, partial
        {{0, 0, 10, 10}, {10, 10, 10, 10}, false},   // corners only
        {{0, 0, 10, 10}, {20, 0, 10, 10}, false},    // gap
        {{0, 0, 10, 10}, {0, 0, 10, 10}, false},     // overlapping, no shared edge
        // Other's extent is negative: its vertical span is (0, 10) once normalised.
        {{0, 0, 10, 10}, {10, 10, 10, -10}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.self.Adjacent(&c.other), c.adjacent)
            << rect_expect::Str(c.self) << " ~ " << rect_expect::Str(c.other);
}

TEST(RectAdjacency, OverwrapEdgeTable)
{
    struct Case { int a0, a1, b0, b1; bool overlap; };
    // The ends of either span may come in any order. The spans match when they are equal or when
    // an end of b lies strictly inside a; a shared end alone, as with 0 to 10 and 10 to 20, does
    // not count, and neither does b reaching past a on both sides.
    const Case cases[] = {
        {0, 10, 0, 10, true},  {10, 0, 0, 10, true}, {0, 10, 10, 0, true},
        {0, 10, 5, 15, true},  {0, 10, -5, 5, true}, {0, 10, 2, 8, true},
        {0, 10, -5, 15, false}, {0, 10, 10, 20, false}, {0, 10, -5, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NRECT::OverwrapEdge(c.a0, c.a1, c.b0, c.b1), c.overlap)
            << c.a0 << " " << c.a1 << " " << c.b0 << " " << c.b1;
}

TEST(FloatRect, EmptinessAndPointGrowth)
{
    FRECT f;
    EXPECT_TRUE(f.IsNull());
    // Here a negative extent marks null, so a zero-sized rectangle at the origin is a real point.
    // One negative extent is enough.
    EXPECT_DOUBLE_EQ(f.width, -1.0);
    EXPECT_DOUBLE_EQ(f.height, -1.0);
    EXPECT_FALSE(FRECT(0, 0, 0, 0).IsNull());
    EXPECT_TRUE(FRECT(0, 0, -0.5, 5).IsNull());
    EXPECT_TRUE(FRECT(0, 0, 5, -0.5).IsNull());

    // The first point replaces the null state and leaves a zero extent, unlike an integer pixel,
    // which covers 1 x 1. Later points stretch the edges: x from -1 to 2 gives width 3.
    f.Add(2, 3);
    EXPECT_FALSE(f.IsNull());
    EXPECT_DOUBLE_EQ(f.x, 2); EXPECT_DOUBLE_EQ(f.y, 3);
    EXPECT_DOUBLE_EQ(f.width, 0); EXPECT_DOUBLE_EQ(f.height, 0);
    f.Add(-1, 5);
    EXPECT_DOUBLE_EQ(f.x, -1); EXPECT_DOUBLE_EQ(f.y, 3);
    EXPECT_DOUBLE_EQ(f.width, 3); EXPECT_DOUBLE_EQ(f.height, 2);
    f.Add(0, 4); // inside
    EXPECT_DOUBLE_EQ(f.width, 3); EXPECT_DOUBLE_EQ(f.height, 2);
    f.Add(10, -2);
    EXPECT_DOUBLE_EQ(f.x, -1); EXPECT_DOUBLE_EQ(f.y, -2);
    EXPECT_DOUBLE_EQ(f.width, 11); EXPECT_DOUBLE_EQ(f.height, 7);

    f.SetNull();
    EXPECT_TRUE(f.IsNull());
    f.Set(1, 1, 2, 2);
    EXPECT_FALSE(f.IsNull());
}

TEST(RectList, KeepsOrderAndBoundAndSkipsNull)
{
    NRECTS list;
    EXPECT_TRUE(list.IsNull());
    // Null rectangles are dropped, so the list itself stays null.
    list.Add(NRECT());
    EXPECT_TRUE(list.IsNull());
    EXPECT_TRUE(list.Rects().empty());

    list.Add(NRECT(0, 0, 10, 10));
    const NRECT second(20, 5, 5, 5);
    list.Add(&second);
    list.Add(NRECT(5, 5, 0, 0)); // empty but not null: kept
    EXPECT_TRUE(SameRects(list.Rects(), {{0, 0, 10, 10}, {20, 5, 5, 5}, {5, 5, 0, 0}}));
    // The empty rectangle at (5, 5) is stored but already lies within the bound.
    EXPECT_TRUE(SameRect(list.bound, NRECT(0, 0, 25, 10)));

    NRECTS more;
    more.Add(NRECT(-5, -5, 1, 1));
    list.Add(more);
    EXPECT_EQ(list.Rects().size(), 4u);
    // Adding a list merges its bound as well: -5 to 25 across and -5 to 10 down.
    EXPECT_TRUE(SameRect(list.bound, NRECT(-5, -5, 30, 15)));
    // Rect clips the bound to an area of the given size at the origin, here cutting the right edge
    // from 25 to 20.
    EXPECT_TRUE(SameRect(list.Rect(20, 20), NRECT(0, 0, 20, 10)));

    list.SetNull();
    EXPECT_TRUE(list.IsNull());
    EXPECT_TRUE(list.Rects().empty());
}

TEST(RectList, AddingAListToItselfDoublesIt)
{
    NRECTS list;
    list.Add(NRECT(0, 0, 1, 1));
    list.Add(NRECT(4, 4, 1, 1));
    // Source and target are the same container. Appending while walking it could invalidate the
    // iterators or chase a growing end, so the original length must be fixed first.
    list.Add(list);
    EXPECT_TRUE(SameRects(list.Rects(), {{0, 0, 1, 1}, {4, 4, 1, 1}, {0, 0, 1, 1}, {4, 4, 1, 1}}));
}

TEST(RectList, GridMergeTable)
{
    struct Case { std::vector<NRECT> stored; int w, h, cw, ch; std::vector<NRECT> want; };
    // The stored rectangles are clipped to a w x h area and cut along a grid of cw x ch cells, and
    // the pieces within a cell merge into one bound. In the first case columns 100 to 200 split at
    // 128 into widths 28 and 72. Cells come out row by row, and a cell size of zero or less gives
    // an empty result.
    const Case cases[] = {
        {{{100, 100, 100, 20}}, 300, 200, 128, 128, {{100, 100, 28, 20}, {128, 100, 72, 20}}},
        // Two rectangles in one cell merge into their bound.
        {{{10, 10, 10, 10}, {50, 60, 10, 10}}, 300, 200, 128, 128, {{10, 10, 50, 60}}},
        // Across four cells, clipped to the area at the right and bottom.
        {{{120, 120, 200, 200}}, 200, 150, 128, 128,
         {{120, 120, 8, 8}, {128, 120, 72, 8}, {120, 128, 8, 22}, {128, 128, 72, 22}}},
        // Touching a cell's left edge does not reach into it.
        {{{0, 0, 128, 10}}, 300, 200, 128, 128, {{0, 0, 128, 10}}},
        {{{400, 0, 10, 10}}, 300, 200, 128, 128, {}},
        {{{0, 0, 10, 10}}, 300, 200, 0, 128, {}},
        {{{0, 0, 10, 10}}, 300, 200, 128, -1, {}},
        // Tiny cells over a huge area: only the cells under the stored area count.
        {{{5, 5, 2, 1}}, 1000000, 1000000, 1, 1, {{5, 5, 1, 1}, {6, 5, 1, 1}}},
    };
    for (const Case& c : cases) {
        NRECTS list;
        for (const NRECT& r : c.stored)
            list.Add(r);
        EXPECT_TRUE(SameRects(list.Rects(c.w, c.h, c.cw, c.ch), c.want))
            << rect_expect::Str(c.stored) << " in " << c.w << "x" << c.h;
    }
}
