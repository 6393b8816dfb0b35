/*
 * Checks the in-place clipping of plain blits, fill rectangles, stretched blits and lines against
 * tables of inputs and expected results. Each table loop copies a row's input into locals, hands
 * them to the clipping function, and compares the returned flag and the changed values with the
 * row. The row's label goes into the failure message, since a whole table runs inside one test.
 * What a refusal leaves behind differs between the functions, and the tables record it: some
 * refused rows must come back unchanged, some are compared after a partial cut, and for others
 * little more than the flag counts. One sweep over plain blits tests general properties instead of
 * fixed results.
 */
#include "zelk/core/clip.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

using namespace zelk;

namespace {

// Compares all six fields, so a block with the right size at a shifted origin still counts as
// different.
bool Same(const TClipBltInfo& a, const TClipBltInfo& b)
{
    return a.srcX == b.srcX && a.srcY == b.srcY && a.width == b.width && a.height == b.height &&
           a.dstX == b.dstX && a.dstY == b.dstY;
}

// Goes into the failure message beside Same, which by itself would not tell which field was off.
std::string Describe(const TClipBltInfo& r)
{
    return "src (" + std::to_string(r.srcX) + ", " + std::to_string(r.srcY) + ") " +
           std::to_string(r.width) + " x " + std::to_string(r.height) + " dst (" +
           std::to_string(r.dstX) + ", " + std::to_string(r.dstY) + ")";
}

} // namespace

// ---------------------------------------------------------------------------
// Blit blocks

TEST(ClipBlt, SetStoresFieldsInOrder)
{
    TClipBltInfo r;
    // Six different values, so that two exchanged fields cannot pass unnoticed.
    SetClipBltInfo(&r, 1, 2, 3, 4, 5, 6);
    EXPECT_TRUE(Same(r, TClipBltInfo{1, 2, 3, 4, 5, 6}));
}

// Source and destination are cut together: whatever is dropped at the left or top of one moves the
// origin of the other by the same amount. In "both origins negative" the source needs 2 columns
// dropped and the destination 3, so both move by 3: source -2 becomes 1, destination -3 becomes 0,
// and the width 6 becomes 3.
TEST(ClipBlt, EveryEdgeOfBothImages)
{
    struct Case {
        const char* what;
        TClipSize src, dst;
        TClipBltInfo in;
        bool ok;
        TClipBltInfo out; // for false results only checked when step 1 refuses
        // Set on refused rows whose block must still equal the input. The refused rows without it
        // may have been partly cut when the answer was found, so their out is left empty and is
        // not compared.
        bool unchanged;
    };
    // The two images differ on both axes, and the destination is not square, so a limit taken from
    // the wrong image or axis shows. "Destination right" starts at x 6 and keeps 8 - 6 = 2 of its
    // 5 columns, where the source's width would have let 4 through.
    const TClipSize s{10, 10}, d{8, 6};
    // The INT_MAX rows guard the arithmetic: 5 + INT_MAX does not fit an int, yet the block must
    // come out as the 10 - 5 = 5 columns left in the source. In "far negative source" 5 source
    // columns would remain, but dropping 2000000000 columns pushes the destination far past its
    // width of 8, so the block is refused.
    const Case cases[] = {
        {"inside", s, d, {0, 0, 4, 3, 2, 2}, true, {0, 0, 4, 3, 2, 2}, false},
        {"destination left", s, d, {0, 0, 5, 5, -2, 1}, true, {2, 0, 3, 5, 0, 1}, false},
        {"destination right", s, d, {0, 0, 5, 5, 6, 0}, true, {0, 0, 2, 5, 6, 0}, false},
        {"destination top", s, d, {0, 0, 5, 5, 0, -3}, true, {0, 3, 5, 2, 0, 0}, false},
        {"destination bottom", s, d, {0, 0, 5, 5, 0, 4}, true, {0, 0, 5, 2, 0, 4}, false},
        {"destination top-left", s, d, {1, 1, 5, 5, -2, -3}, true, {3, 4, 3, 2, 0, 0}, false},
        {"destination bottom-right", s, d, {0, 0, 5, 5, 6, 4}, true, {0, 0, 2, 2, 6, 4}, false},
        {"source left", s, d, {-3, 0, 5, 5, 0, 0}, true, {0, 0, 2, 5, 3, 0}, false},
        {"source right", s, d, {8, 0, 5, 5, 0, 0}, true, {8, 0, 2, 5, 0, 0}, false},
        {"source top", s, d, {0, -2, 5, 5, 0, 0}, true, {0, 0, 5, 3, 0, 2}, false},
        {"source bottom", s, d, {0, 7, 5, 5, 0, 0}, true, {0, 7, 5, 3, 0, 0}, false},
        {"both origins negative", TClipSize{10, 1}, TClipSize{8, 1}, {-2, 0, 6, 1, -3, 0}, true,
         {1, 0, 3, 1, 0, 0}, false},
        {"larger than both", s, d, {-2, -2, 100, 100, -1, -1}, true, {0, 0, 7, 5, 1, 1}, false},
        {"last destination column", s, d, {0, 0, 5, 5, 7, 0}, true, {0, 0, 1, 5, 7, 0}, false},
        {"destination larger than source", TClipSize{100, 100}, TClipSize{50, 50},
         {0, 0, 100, 100, -10, -10}, true, {10, 10, 50, 50, 0, 0}, false},
        {"source edge before origin", TClipSize{10, 1}, TClipSize{100, 1}, {-5, 0, 20, 1, 0, 0}, true,
         {0, 0, 10, 1, 5, 0}, false},
        {"wide block, no overflow", s, d, {5, 0, INT_MAX, INT_MAX, 0, 0}, true, {5, 0, 5, 6, 0, 0}, false},
        {"wholly right", s, d, {0, 0, 5, 5, 8, 0}, false, {0, 0, 5, 5, 8, 0}, true},
        {"wholly below", s, d, {0, 0, 5, 5, 0, 6}, false, {0, 0, 5, 5, 0, 6}, true},
        {"wholly left", s, d, {0, 0, 5, 5, -5, 0}, false, {0, 0, 5, 5, -5, 0}, true},
        {"wholly above", s, d, {0, 0, 5, 5, 0, -5}, false, {0, 0, 5, 5, 0, -5}, true},
        {"source origin past right", s, d, {10, 0, 5, 5, 0, 0}, false, {10, 0, 5, 5, 0, 0}, true},
        {"source origin past bottom", s, d, {0, 10, 5, 5, 0, 0}, false, {0, 10, 5, 5, 0, 0}, true},
        {"source block left of it", s, d, {-6, 0, 5, 5, 0, 0}, false, {-6, 0, 5, 5, 0, 0}, true},
        {"source block above it", s, d, {0, -6, 5, 5, 0, 0}, false, {0, -6, 5, 5, 0, 0}, true},
        {"source block ends at its left", s, d, {-5, 0, 5, 5, 0, 0}, false, {}, false},
        {"empty block", s, d, {0, 0, 0, 5, 0, 0}, false, {}, false},
        {"negative width", s, d, {4, 0, -2, 5, 3, 0}, false, {}, false},
        {"far negative source", s, d, {-2000000000, 0, 2000000005, 1, 0, 0}, false, {}, false},
        {"far negative destination", s, d, {0, 0, INT_MAX, 1, INT_MIN, 0}, false, {}, false},
    };
    for (const Case& c : cases) {
        // A copy, because the function clips in place and the table row is const.
        TClipBltInfo r = c.in;
        EXPECT_EQ(ClipBltInfo(&c.src, &c.dst, &r), c.ok) << c.what;
        // An accepted block is compared in full; a refused one just where the row promises that it
        // stays as given.
        if (c.ok || c.unchanged) {
            EXPECT_TRUE(Same(r, c.out)) << c.what << ": " << Describe(r);
        }
    }
}

TEST(ClipBlt, ResultLiesInsideBothImages)
{
    // Every accepted block of a sweep stays inside both images, and the source pixel
    // copied to each destination pixel is the one the unclipped block would have used.
    const TClipSize s{7, 5}, d{6, 9};
    // The steps bring both origins left of, inside and right of the images, and the widths cover a
    // single column, a partial block and one wider than either image.
    for (int sx = -9; sx <= 9; sx += 3)
        for (int dx = -8; dx <= 8; dx += 2)
            for (int w : {1, 4, 20}) {
                // The vertical part, 3 rows from source row 1 to destination row 2, fits both
                // images, so the sweep exercises the horizontal cuts alone. For sx -3, dx -2, w 20
                // the block moves right by 3 to source 0 and destination 1, and 6 - 1 = 5 columns
                // remain.
                TClipBltInfo r{sx, 1, w, 3, dx, 2};
                if (!ClipBltInfo(&s, &d, &r)) continue;
                EXPECT_GE(r.srcX, 0); EXPECT_LE(r.srcX + r.width, s.width);
                EXPECT_GE(r.dstX, 0); EXPECT_LE(r.dstX + r.width, d.width);
                EXPECT_GT(r.width, 0);
                // Both origins must move by the same amount, or the copied picture would slide
                // sideways. In the example above -3 - (-2) and 0 - 1 are both -1.
                EXPECT_EQ(r.srcX - r.dstX, sx - dx) << sx << " " << dx << " " << w;
                // Clipping may shrink the requested span but must not reach outside it, even where
                // the source image has further columns.
                EXPECT_GE(r.srcX, sx);
                EXPECT_LE(r.srcX + r.width, sx + w);
            }
}

// ---------------------------------------------------------------------------
// Fill rectangles

TEST(ClipFill, EveryEdgeOfTheImage)
{
    // Unlike the blit table, this one has no flag for unchanged rows: a refused rectangle must
    // come back as it went in, so each refused row repeats its input as out.
    struct Case { const char* what; TClipSize size; TClipFillInfo in; bool ok; TClipFillInfo out; };
    const TClipSize s{4, 4};
    // A rectangle that merely touches an edge covers no pixel and is refused: x -3 with width 3
    // ends at 0, and x 4 starts where the 4 columns end. "Larger on all sides" runs from -5 to 5
    // and is cut to 0 to 4. In "far right" x plus width would not fit an int.
    const Case cases[] = {
        {"inside", s, {1, 1, 2, 2}, true, {1, 1, 2, 2}},
        {"whole image", s, {0, 0, 4, 4}, true, {0, 0, 4, 4}},
        {"larger on all sides", s, {-5, -5, 10, 10}, true, {0, 0, 4, 4}},
        {"left", s, {-1, 1, 2, 2}, true, {0, 1, 1, 2}},
        {"right", s, {3, 1, 5, 2}, true, {3, 1, 1, 2}},
        {"top", s, {1, -1, 2, 2}, true, {1, 0, 2, 1}},
        {"bottom", s, {1, 3, 2, 5}, true, {1, 3, 2, 1}},
        {"top-left", s, {-2, -2, 3, 3}, true, {0, 0, 1, 1}},
        {"bottom-right", s, {3, 3, 3, 3}, true, {3, 3, 1, 1}},
        {"bottom-left", s, {-2, 3, 3, 3}, true, {0, 3, 1, 1}},
        {"top-right", s, {3, -2, 3, 3}, true, {3, 0, 1, 1}},
        {"wide, no overflow", s, {-10, 0, INT_MAX, 1}, true, {0, 0, 4, 1}},
        {"just right of it", s, {4, 0, 1, 1}, false, {4, 0, 1, 1}},
        {"just below it", s, {0, 4, 1, 1}, false, {0, 4, 1, 1}},
        {"ends at its left", s, {-3, 0, 3, 1}, false, {-3, 0, 3, 1}},
        {"ends at its top", s, {0, -2, 1, 2}, false, {0, -2, 1, 2}},
        {"zero width", s, {1, 1, 0, 2}, false, {1, 1, 0, 2}},
        {"zero height", s, {1, 1, 2, 0}, false, {1, 1, 2, 0}},
        {"negative width", s, {3, 1, -2, 2}, false, {3, 1, -2, 2}},
        {"far right", s, {INT_MAX, 0, INT_MAX, 1}, false, {INT_MAX, 0, INT_MAX, 1}},
        {"far left", s, {-INT_MAX, 0, INT_MAX, 1}, false, {-INT_MAX, 0, INT_MAX, 1}},
        {"image of no size", TClipSize{0, 0}, {-1, -1, 3, 3}, false, {-1, -1, 3, 3}},
    };
    for (const Case& c : cases) {
        TClipFillInfo r = c.in;
        EXPECT_EQ(ClipFillInfo(&c.size, &r), c.ok) << c.what;
        // Compared for refused rows too, which is what holds the function to leaving them alone.
        EXPECT_EQ(r.x, c.out.x) << c.what;
        EXPECT_EQ(r.y, c.out.y) << c.what;
        EXPECT_EQ(r.width, c.out.width) << c.what;
        EXPECT_EQ(r.height, c.out.height) << c.what;
    }
    // The overload that takes references must clip its argument in place just as the pointer form
    // does.
    TClipFillInfo r{-5, -5, 10, 10};
    EXPECT_TRUE(ClipFillInfo(s, r));
    EXPECT_EQ(r.width, 4);
}

// ---------------------------------------------------------------------------
// Stretched blits

namespace {

// The expected values have defaults so that a refused row can end after ok; the loop does not read
// them for such rows.
struct StrCase {
    const char* what;
    TClipSize src, dst;
    TClipBltStrInfo in; // scales ignored on input
    bool ok;
    double srcX = 0, srcY = 0, srcWidth = 0, srcHeight = 0;
    double dstX = 0, dstY = 0, dstWidth = 0, dstHeight = 0;
    double scaleX = 0, scaleY = 0;
};

// Both scales start at -1, which no accepted row expects, so a scale that was not written is
// noticed, and so is one written on a refusal.
TClipBltStrInfo Str(double sx, double sy, double sw, double sh, double dx, double dy, double dw,
                    double dh)
{
    return {sx, sy, sw, sh, dx, dy, dw, dh, -1, -1};
}

} // namespace

// The scale is source size over destination size before clipping, and it converts a cut on one
// side into a cut on the other. In "destination left" it is 100 / 200 = 0.5, so dropping 50
// destination columns moves the source by 25 and leaves 75 source and 150 destination columns.
TEST(ClipBltStr, ClipsBothImagesAndFillsTheScales)
{
    const TClipSize wide{100, 10}, big{1000, 10}, hundred{100, 100};
    // Destination pixels are whole, so a fractional origin moves the source back: at 10.5 the walk
    // starts in column 10, and the source starts at 20 - 0.5 * 2 = 19. If that falls below 0 it is
    // clamped, as 0.5 - 0.25 * 4 = -0.5 is. Partial columns round up: 9 source columns at scale
    // 2.5 fill 3.6 columns, so 4 are kept. A cut at the destination's right shortens dstWidth but
    // leaves srcWidth, so after clipping the two no longer give the scale.
    const StrCase cases[] = {
        {"destination left", wide, big, Str(0, 0, 100, 10, -50, 0, 200, 10), true,
         25, 0, 75, 10, 0, 0, 150, 10, 0.5, 1},
        {"fractional origin", wide, wide, Str(20, 0, 40, 10, 10.5, 0, 20, 10), true,
         19, 0, 40, 10, 10.5, 0, 20, 10, 2, 1},
        {"source left", wide, wide, Str(-10, 0, 40, 10, 0, 0, 20, 10), true,
         0, 0, 40, 10, 5, 0, 15, 10, 2, 1},
        {"destination right", hundred, hundred, Str(0, 0, 50, 10, 80, 0, 50, 10), true,
         0, 0, 50, 10, 80, 0, 20, 10, 1, 1},
        {"source right", TClipSize{30, 10}, hundred, Str(10, 0, 40, 10, 0, 0, 20, 10), true,
         10, 0, 40, 10, 0, 0, 10, 10, 2, 1},
        {"source right, width rounded up", TClipSize{9, 10}, hundred, Str(0, 0, 10, 10, 0, 0, 4, 10),
         true, 0, 0, 10, 10, 0, 0, 4, 10, 2.5, 1},
        {"destination top", hundred, hundred, Str(0, 0, 10, 20, 0, -4, 10, 40), true,
         0, 2, 10, 18, 0, 0, 10, 36, 1, 0.5},
        {"destination bottom", hundred, TClipSize{100, 30}, Str(0, 0, 10, 20, 0, 20, 10, 40), true,
         0, 0, 10, 20, 0, 20, 10, 10, 1, 0.5},
        {"source top", hundred, hundred, Str(0, -5, 10, 20, 0, 0, 10, 10), true,
         0, 0, 10, 20, 0, 2.5, 10, 8, 1, 2},
        {"fractional top, source clamped", hundred, hundred, Str(0, 0.5, 10, 40, 0, 2.25, 10, 10),
         true, 0, 0, 10, 40, 0, 2.25, 10, 10, 1, 4},
        {"zero destination width", hundred, hundred, Str(0, 0, 10, 10, 0, 0, 0, 10), false},
        {"negative destination height", hundred, hundred, Str(0, 0, 10, 10, 0, 0, 10, -1), false},
        {"destination past right", hundred, hundred, Str(0, 0, 10, 10, 100, 0, 10, 10), false},
        {"destination past bottom", hundred, hundred, Str(0, 0, 10, 10, 0, 100, 10, 10), false},
        {"wholly left", hundred, hundred, Str(0, 0, 10, 10, -30, 0, 20, 10), false},
        {"source past right", hundred, hundred, Str(100, 0, 10, 10, 0, 0, 10, 10), false},
        {"empty source", hundred, hundred, Str(0, 0, 0, 10, 0, 0, 10, 10), false},
        {"empty source left of it", hundred, hundred, Str(-4, 0, 0, 10, 0, 0, 10, 10), false},
        {"not a number", hundred, hundred, Str(NAN, 0, 10, 10, 0, 0, 10, 10), false},
    };
    for (const StrCase& c : cases) {
        TClipBltStrInfo r = c.in;
        EXPECT_EQ(ClipBltStrInfo(&c.src, &c.dst, &r), c.ok) << c.what;
        if (!c.ok) {
            // The rest of a refused block is not checked; the -1 from Str must still be there.
            EXPECT_EQ(r.scaleX, -1.0) << c.what << ": scales only written on success";
            continue;
        }
        EXPECT_DOUBLE_EQ(r.srcX, c.srcX) << c.what;
        EXPECT_DOUBLE_EQ(r.srcY, c.srcY) << c.what;
        EXPECT_DOUBLE_EQ(r.srcWidth, c.srcWidth) << c.what;
        EXPECT_DOUBLE_EQ(r.srcHeight, c.srcHeight) << c.what;
        EXPECT_DOUBLE_EQ(r.dstX, c.dstX) << c.what;
        EXPECT_DOUBLE_EQ(r.dstY, c.dstY) << c.what;
        EXPECT_DOUBLE_EQ(r.dstWidth, c.dstWidth) << c.what;
        EXPECT_DOUBLE_EQ(r.dstHeight, c.dstHeight) << c.what;
        EXPECT_DOUBLE_EQ(r.scaleX, c.scaleX) << c.what;
        EXPECT_DOUBLE_EQ(r.scaleY, c.scaleY) << c.what;

        // Walking the clipped block never leaves either image.
        const int firstCol = int(r.dstX), firstRow = int(r.dstY);
        // The start is truncated before the width is added, as a pixel loop would do: origin 10.5
        // with width 20 covers columns 10 to 29.
        const int lastCol = firstCol + int(r.dstWidth) - 1;
        const int lastRow = int(r.dstY + r.dstHeight) - 1;
        EXPECT_GE(firstCol, 0); EXPECT_LT(lastCol, c.dst.width) << c.what;
        EXPECT_GE(firstRow, 0); EXPECT_LT(lastRow, c.dst.height) << c.what;
        // Takes the source column read for the last destination column. In "source right, width
        // rounded up" that is 3 * 2.5 = 7.5, so column 7 of 9, which shows that rounding the width
        // up does not read past the image.
        EXPECT_LT(int(r.srcX + (lastCol - firstCol) * r.scaleX), c.src.width) << c.what;
        EXPECT_LT(int(r.srcY + (lastRow - firstRow) * r.scaleY), c.src.height) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Lines

namespace {

// Shared by the two line tests. The flags matter to the first one only, so the rows of the second
// leave them at their defaults.
struct LineCase {
    const char* what;
    // Built from left, top, width and height: NRECT(10, 20, 8, 8) cuts a long horizontal line at x
    // 10 and x 18. The far edge itself belongs to the range of a line's end points.
    NRECT rect;
    double x1, y1, x2, y2;
    bool ok;
    double ox1 = 0, oy1 = 0, ox2 = 0, oy2 = 0;
    bool swapped = false, xMajor = false;
};

} // namespace

// This form cuts along the longer axis and returns the ends in ascending order on it, with swapped
// telling that they were exchanged. Equal extents count as y-major. "X-major sloped" rises 4 over
// 16 columns, so cutting at x 0 and 8 gives y 1 and 3.
TEST(ClipLineMajorAxis, EndPointsAndFlags)
{
    const NRECT r(0, 0, 8, 8);
    const LineCase cases[] = {
        {"horizontal across", r, -10, 5, 10, 5, true, 0, 5, 8, 5, false, true},
        {"horizontal reversed", r, 10, 5, -10, 5, true, 0, 5, 8, 5, true, true},
        {"vertical reversed", r, 5, 10, 5, -10, true, 5, 0, 5, 8, true, false},
        {"inside", r, 1, 2, 6, 3, true, 1, 2, 6, 3, false, true},
        {"diagonal is y-major", r, 0, 0, 4, 4, true, 0, 0, 4, 4, false, false},
        {"x-major sloped", r, -4, 0, 12, 4, true, 0, 1, 8, 3, false, true},
        {"y-major sloped", r, 0, -4, 4, 12, true, 1, 0, 3, 8, false, false},
        // Outside the top-left corner: still accepted, the minor axis stays unclipped.
        {"past a corner", r, -5, 3, 3, -5, true, -2, 0, -5, 3, true, false},
        {"on the right edge", r, 8, 1, 8, 7, true, 8, 1, 8, 7, false, false},
        {"negative rectangle", NRECT(-10, -10, 5, 5), -20, -8, 0, -8, true, -10, -8, -5, -8, false, true},
        {"offset rectangle", NRECT(10, 20, 8, 8), 0, 24, 30, 24, true, 10, 24, 18, 24, false, true},
        {"wholly left", r, -3, 1, -1, 7, false},
        {"wholly above", r, 1, -3, 7, -1, false},
        {"wholly right", r, 9, 1, 12, 7, false},
        {"wholly below", r, 1, 9, 7, 12, false},
        {"not a number", r, NAN, 1, 4, 4, false},
    };
    for (const LineCase& c : cases) {
        double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        // Both flags start as the opposite of what is expected, so a function that forgets to set
        // one fails the row.
        bool swapped = !c.swapped, xMajor = !c.xMajor;
        EXPECT_EQ(ClipLine(x1, y1, x2, y2, &c.rect, &swapped, &xMajor), c.ok) << c.what;
        // A second copy of the ends for the overload without flags, which must give the same
        // answer and the same points.
        double a1 = c.x1, b1 = c.y1, a2 = c.x2, b2 = c.y2;
        EXPECT_EQ(ClipLine(a1, b1, a2, b2, &c.rect), c.ok) << c.what;
        // The end points of a refused line are left open here, unlike in the ClipLine2 test.
        if (!c.ok) continue;
        EXPECT_DOUBLE_EQ(x1, c.ox1) << c.what;
        EXPECT_DOUBLE_EQ(y1, c.oy1) << c.what;
        EXPECT_DOUBLE_EQ(x2, c.ox2) << c.what;
        EXPECT_DOUBLE_EQ(y2, c.oy2) << c.what;
        EXPECT_EQ(swapped, c.swapped) << c.what;
        EXPECT_EQ(xMajor, c.xMajor) << c.what;
        EXPECT_EQ(a1, x1); EXPECT_EQ(b1, y1); EXPECT_EQ(a2, x2); EXPECT_EQ(b2, y2);
    }
}

// ClipLine2 cuts against all four borders and reports neither a swap nor a major axis. A segment
// lying on the top or bottom border is refused, though its ends have already been cut to x 0 and
// 8. A refusal can therefore change the points, and a caller that still needs the originals must
// keep a copy.
TEST(ClipLineBorders, EndPointsMoveOntoBorderLines)
{
    const NRECT r(0, 0, 8, 8);
    const LineCase cases[] = {
        {"both inside", r, 1, 1, 6, 5, true, 1, 1, 6, 5},
        {"inside, fractional near the edge", r, 7.9, 1, 7.5, 6, true, 7.9, 1, 7.5, 6},
        {"horizontal across", r, -4, 4, 12, 4, true, 0, 4, 8, 4},
        {"vertical across", r, 4, -4, 4, 12, true, 4, 0, 4, 8},
        {"diagonal across", r, -2, -2, 10, 10, true, 0, 0, 8, 8},
        {"one end outside", r, 4, 4, 12, 6, true, 4, 4, 8, 5},
        {"offset rectangle", NRECT(10, 20, 8, 8), 14, 0, 14, 40, true, 14, 20, 14, 28},
        // Cut by the left and right borders, the segment lies on the top border.
        {"along the top", r, -5, 0, 20, 0, false, 0, 0, 8, 0},
        {"along the bottom", r, -2, 8, 10, 8, false, 0, 8, 8, 8},
        // Misses the top-left corner: both ends end up on the left border.
        {"past a corner", r, -4, 3, 3, -4, false, 0, -1, 0, -1},
        {"wholly left", r, -3, 1, -1, 7, false, -3, 1, -1, 7},
        {"wholly below", r, 1, 9, 7, 12, false, 1, 9, 7, 12},
        {"not a number", r, 1, NAN, 4, 4, false},
    };
    for (const LineCase& c : cases) {
        double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        EXPECT_EQ(ClipLine2(x1, y1, x2, y2, &c.rect), c.ok) << c.what;
        // A row with NaN checks the answer alone, because comparisons with NaN do not hold.
        // Testing the first end is enough, as the table puts NaN nowhere else.
        if (std::isnan(c.x1) || std::isnan(c.y1)) continue;
        // The tolerance allows for rounding where a border crossing is computed. Refused rows are
        // compared as well, so (0, -1) for both ends in "past a corner" is part of what is tested.
        EXPECT_NEAR(x1, c.ox1, 1e-12) << c.what;
        EXPECT_NEAR(y1, c.oy1, 1e-12) << c.what;
        EXPECT_NEAR(x2, c.ox2, 1e-12) << c.what;
        EXPECT_NEAR(y2, c.oy2, 1e-12) << c.what;
    }
}
