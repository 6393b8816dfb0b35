// Screen tones: the cells of each kind, the per-pixel answer, copies and the plain
// cell read.
#include "zelk/filter/halftone_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace zelk;

namespace {

int Ink(const CImage1& cell)
{
    int n = 0;
    for (int y = 0; y < cell.Height(); ++y)
        for (int x = 0; x < cell.Width(); ++x) n += cell.PixelGet(x, y).v;
    return n;
}

// Ink of the screen over a rectangle of screen positions at one level.
int Ink(const CHalftoneData& screen, int x0, int y0, int w, int h, int level)
{
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += screen.DitherPixel(x, y, level);
    return n;
}

// ---------------------------------------------------------------- cells

TEST(HalftoneCells, CellSideIsTheRoundedPitch)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        THalftoneType kind;
        double lines;
        int dpi, side;
    } rows[] = {
        {HalftoneCircle, 60, 600, 7},      // 10 / sqrt 2 = 7.07
        {HalftoneXLine, 60, 600, 10},      //
        {HalftoneYLine, 60, 600, 10},      //
        {HalftoneCircle, 10, 600, 42},     // 42.43, rasterised circles
        {HalftoneXLine, 80, 600, 8},       // 7.5: a half goes up
        {HalftoneYLine, 400, 1000, 3},     // 2.5
        {HalftoneXLine, 1000, 600, 2},     // below 2 pixels: still 2 x 2
        {HalftoneCircle, 1e6, 600, 2},     //
        {HalftoneXLine, nan, 600, 2},      // no ruling at all
        {HalftoneYLine, 0, 600, 256},      // an endless pitch is held at the cap
        {HalftoneXLine, 5, 1000000, 256},  // so is an absurd resolution
    };
    for (const auto& row : rows) {
        CHalftoneData screen;
        ASSERT_TRUE(screen.Create(row.kind, row.lines, row.dpi)) << row.lines;
        EXPECT_EQ(screen.Type(), row.kind);
        EXPECT_EQ(screen.CellWidth(), row.side) << row.kind << " " << row.lines << " " << row.dpi;
        EXPECT_EQ(screen.CellHeight(), row.side) << row.kind << " " << row.lines << " " << row.dpi;
        ASSERT_NE(screen.Cell(200), nullptr);
        EXPECT_EQ(screen.Cell(200)->Width(), row.side);
        EXPECT_EQ(screen.PeriodX(), row.kind == HalftoneCircle ? 2 * row.side : row.side);
    }
    CHalftoneData none;
    EXPECT_TRUE(none.Empty());
    EXPECT_EQ(none.CellWidth(), 1);
    EXPECT_TRUE(none.Create(HalftoneNone, 60, 600));
    EXPECT_TRUE(none.Empty());
    // A kind from outside builds nothing and answers by the level alone.
    EXPECT_TRUE(none.Create(THalftoneType(9), 60, 600));
    EXPECT_EQ(none.Type(), HalftoneNone);
    EXPECT_TRUE(none.Empty());
    EXPECT_EQ(none.DitherPixel(3, 4, 127), 0);
    EXPECT_EQ(none.DitherPixel(3, 4, 128), 1);
}

// Line cells fill row by row (x lines) or column by column (y lines): level i holds
// the pixels c with floor(100 c / N) <= floor(100 i / 256), the first c of the order.
TEST(HalftoneCells, LineCellsFillRowsOrColumnsFirst)
{
    for (THalftoneType kind : {HalftoneXLine, HalftoneYLine}) {
        CHalftoneData screen;
        ASSERT_TRUE(screen.Create(kind, 60, 600));
        const int s = 10;
        for (int level : {1, 2, 3, 100, 128, 200, 254}) {
            const int t = 100 * level / 256;
            int count = 0;
            while (count < s * s && 100 * count / (s * s) <= t) ++count;
            const CImage1* cell = screen.Cell(level);
            ASSERT_NE(cell, nullptr);
            for (int c = 0; c < s * s; ++c) {
                const int x = kind == HalftoneXLine ? c % s : c / s;
                const int y = kind == HalftoneXLine ? c / s : c % s;
                ASSERT_EQ(cell->PixelGet(x, y).v, c < count ? 1 : 0) << kind << " level " << level << " pixel " << c;
            }
        }
        EXPECT_EQ(Ink(*screen.Cell(1)), 1);
        EXPECT_EQ(Ink(*screen.Cell(128)), 51);
        EXPECT_EQ(Ink(*screen.Cell(254)), 100);
        EXPECT_EQ(Ink(*screen.Cell(0)), 0);
        EXPECT_EQ(Ink(*screen.Cell(255)), 100);
    }
}

// Levels 1 and 2 hold one pixel a cell and share a run ending at 3; at level 2 the
// cells whose Bayer value is at most 32 already show the two pixels of level 3.
TEST(HalftoneCells, RunsLetFewPixelsShowEveryLevel)
{
    CHalftoneData screen;
    ASSERT_TRUE(screen.Create(HalftoneXLine, 60, 600));
    EXPECT_EQ(screen.RunStart(2), 1);
    EXPECT_EQ(screen.RunEnd(2), 3);
    EXPECT_EQ(screen.StepFraction(1), 0);
    EXPECT_EQ(screen.StepFraction(2), 32);
    EXPECT_EQ(screen.StepFraction(0), -1);
    int twos = 0;
    for (int cy = 0; cy < 8; ++cy)
        for (int cx = 0; cx < 8; ++cx) {
            const int ink = Ink(screen, cx * 10, cy * 10, 10, 10, 2);
            ASSERT_TRUE(ink == 1 || ink == 2) << cx << ", " << cy;
            EXPECT_EQ(ink == 2, CHalftoneData::Bayer(cx, cy) <= 32) << cx << ", " << cy;
            twos += ink == 2;
        }
    EXPECT_EQ(twos, 33);
}

// ---------------------------------------------------------------- answers

struct NScreenCase {
    THalftoneType kind;
    double lines;
};
const NScreenCase kScreens[] = {
    {HalftoneCircle, 60}, {HalftoneCircle, 10}, {HalftoneXLine, 60}, {HalftoneYLine, 45}};

// Level 0 never inks and 255 always does; in between, the share of ink over a whole
// period of the Bayer order is the level's share.
TEST(HalftoneAnswer, InkFollowsTheLevel)
{
    for (const NScreenCase& c : kScreens) {
        CHalftoneData screen;
        ASSERT_TRUE(screen.Create(c.kind, c.lines, 600));
        const int pw = 16 * screen.CellWidth(), ph = 16 * screen.CellHeight();
        EXPECT_EQ(Ink(screen, -7, 3, pw, ph, 0), 0) << c.kind;
        EXPECT_EQ(Ink(screen, -7, 3, pw, ph, 255), pw * ph) << c.kind;
        int last = 0;
        for (int level = 8; level < 255; level += 8) {
            const int ink = Ink(screen, 0, 0, pw, ph, level);
            EXPECT_NEAR(double(ink) / (pw * ph), level / 255.0, 0.03) << c.kind << " level " << level;
            EXPECT_GE(ink, last) << c.kind << " level " << level;
            last = ink;
        }
    }
}

// The circle checkerboard: below 128 no ink in a hole cell, from 128 on no paper in
// a dot cell.
TEST(HalftoneAnswer, CircleCellsAlternateDotsAndHoles)
{
    for (double lines : {60.0, 10.0}) {
        CHalftoneData screen;
        ASSERT_TRUE(screen.Create(HalftoneCircle, lines, 600));
        const int s = screen.CellWidth();
        for (int level = 1; level < 255; ++level) {
            const int dot = Ink(screen, 0, 0, s, s, level), hole = Ink(screen, s, 0, s, s, level);
            if (level < 128) {
                ASSERT_EQ(hole, 0) << lines << " level " << level;
            } else {
                ASSERT_EQ(dot, s * s) << lines << " level " << level;
            }
        }
    }
    // Large cells: full dots and empty holes meet at 127 and 128; the next level
    // puts the first ink into the holes' corners.
    CHalftoneData screen;
    ASSERT_TRUE(screen.Create(HalftoneCircle, 10, 600));
    const int s = screen.CellWidth();
    for (int level : {127, 128}) {
        EXPECT_EQ(Ink(screen, 0, 0, s, s, level), s * s) << level;
        EXPECT_EQ(Ink(screen, s, 0, s, s, level), 0) << level;
    }
    EXPECT_GT(Ink(screen, s, 0, s, s, 129), 0);
    EXPECT_EQ(screen.DitherPixel(s, 0, 129), 1);
    EXPECT_EQ(screen.DitherPixel(s + s / 2, s / 2, 129), 0);
}

// The screen repeats every 16 cells both ways, negative positions included.
TEST(HalftoneAnswer, TheScreenRepeatsOverSixteenCells)
{
    for (const NScreenCase& c : kScreens) {
        CHalftoneData screen;
        ASSERT_TRUE(screen.Create(c.kind, c.lines, 600));
        const int px = 16 * screen.CellWidth(), py = 16 * screen.CellHeight();
        for (int level = 1; level < 255; level += 23)
            for (int y = 0; y < 40; y += 3)
                for (int x = 0; x < 90; x += 7) {
                    const uint8_t a = screen.DitherPixel(x, y, level);
                    ASSERT_EQ(screen.DitherPixel(x + px, y + py, level), a) << c.kind << " " << level;
                    ASSERT_EQ(screen.DitherPixel(x - 3 * px, y - py, level), a) << c.kind << " " << level;
                }
    }
}

// ---------------------------------------------------------------- copies and cells

TEST(HalftoneCopy, ACopyAnswersLikeItsSourceAfterTheSourceIsGone)
{
    for (const NScreenCase& c : kScreens) {
        auto* source = new CHalftoneData;
        ASSERT_TRUE(source->Create(c.kind, c.lines, 600));
        std::vector<uint8_t> want;
        const int pw = 2 * source->PeriodX(), ph = 2 * source->PeriodY();
        for (int level = 0; level < 256; level += 3)
            for (int y = 0; y < ph; ++y)
                for (int x = 0; x < pw; ++x) want.push_back(source->DitherPixel(x, y, level));
        CHalftoneData copy;
        ASSERT_TRUE(copy.Create(HalftoneYLine, 7, 600));
        ASSERT_TRUE(copy.Copy(source));
        const CHalftoneData constructed(*source);
        delete source;
        for (const CHalftoneData* screen : {static_cast<const CHalftoneData*>(&copy), &constructed}) {
            EXPECT_EQ(screen->Type(), c.kind);
            size_t i = 0;
            for (int level = 0; level < 256; level += 3)
                for (int y = 0; y < ph; ++y)
                    for (int x = 0; x < pw; ++x)
                        ASSERT_EQ(screen->DitherPixel(x, y, level), want[i++]) << c.kind << " " << level;
        }
    }
    // An empty screen copies as empty, its kind and size kept.
    CHalftoneData cleared;
    ASSERT_TRUE(cleared.Create(HalftoneXLine, 60, 600));
    cleared.Clear();
    CHalftoneData copy;
    ASSERT_TRUE(copy.Create(HalftoneCircle, 60, 600));
    ASSERT_TRUE(copy.Copy(&cleared));
    EXPECT_TRUE(copy.Empty());
    EXPECT_EQ(copy.Type(), HalftoneXLine);
    EXPECT_EQ(copy.CellWidth(), 10);
    ASSERT_TRUE(copy.Copy(&copy));
    EXPECT_EQ(copy.CellWidth(), 10);
}

// Pixel reads the bare level cell: no runs, no checkerboard.
TEST(HalftoneCopy, PixelReadsTheBareLevelCell)
{
    CHalftoneData lines;
    ASSERT_TRUE(lines.Create(HalftoneXLine, 60, 600));
    // Level 2 shares level 1's one pixel a cell; DitherPixel shows two in some cells.
    int ditherInk = 0;
    for (int y = -40; y < 80; ++y)
        for (int x = -40; x < 80; ++x) {
            const bool corner = (x + 40) % 10 == 0 && (y + 40) % 10 == 0;
            ASSERT_EQ(lines.Pixel(x, y, 2), corner ? 1 : 0) << x << ", " << y;
            ASSERT_EQ(lines.Pixel(x, y, 0), 0);
            ASSERT_EQ(lines.Pixel(x, y, 255), 1);
            ditherInk += lines.DitherPixel(x, y, 2);
        }
    EXPECT_GT(ditherInk, 12 * 12);
    // Circles: the hole cell shows the same cell as the dot cell.
    CHalftoneData dots;
    ASSERT_TRUE(dots.Create(HalftoneCircle, 60, 600));
    const int s = dots.CellWidth();
    const int centre = s / 2;
    EXPECT_EQ(dots.Pixel(centre, centre, 60), 1);
    EXPECT_EQ(dots.Pixel(s + centre, centre, 60), 1);
    EXPECT_EQ(dots.DitherPixel(s + centre, centre, 60), 0);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x)
            for (int level = 1; level < 255; level += 11)
                ASSERT_EQ(dots.Pixel(x + s, y, level), dots.Cell(level)->PixelGet(x, y).v) << level;
}

} // namespace
