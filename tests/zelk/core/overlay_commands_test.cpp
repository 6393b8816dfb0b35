/*
 * Checks the lists of lines, pixels and ellipses that CViewDraw fills for the overlay and that the
 * paint later takes. Drawing calls append to the one list behind ViewDrawCommand(), and the tests
 * read it back as tuples to compare content, colour and order. Lines, rectangles, ellipses and
 * polygons are queued in black and in white, a pixel apart. Push, pop and take move the content
 * between that list and g_viewDrawCommandBackup. Both are globals, so tests depend on the fixture
 * to empty them.
 */
#include "zelk/core/draw_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

using namespace zelk;

namespace {

constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;

using LineT = std::tuple<int, int, int, int, uint32_t>;
using PointT = std::tuple<int, int, uint32_t>;

// Tuples bring equality and ordering with them, so whole lists can be compared or sorted. The
// queue order is kept, since several tests depend on it.
std::vector<LineT> Lines(const CViewDrawCommand::Lists& l)
{
    std::vector<LineT> v;
    for (const auto& c : l.lines) v.emplace_back(c.x0, c.y0, c.x1, c.y1, c.color.argb);
    return v;
}

std::vector<LineT> Ellipses(const CViewDrawCommand::Lists& l)
{
    std::vector<LineT> v;
    for (const auto& c : l.ellipses) v.emplace_back(c.x0, c.y0, c.x1, c.y1, c.color.argb);
    return v;
}

std::vector<PointT> Pixels(const CViewDrawCommand::Lists& l)
{
    std::vector<PointT> v;
    for (const auto& c : l.pixels) v.emplace_back(c.x, c.y, c.color.argb);
    return v;
}

// The globals are shared by every test: each starts from empty lists.
class OverlayCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ViewDrawCommand()->Clear();
        g_viewDrawCommandBackup.Clear();
    }
    // Clearing afterwards as well keeps the last test's commands from reaching code outside this
    // fixture.
    void TearDown() override { SetUp(); }
    static CViewDrawCommand::Lists Current() { return ViewDrawCommand()->Get(); }
};

} // namespace

TEST_F(OverlayCommands, StartEmptyWithBlackAsTheDrawColour)
{
    EXPECT_EQ(ViewDrawCommand(), &g_viewDrawCommand);
    EXPECT_EQ(ViewDrawCommand()->Size(), 0u);
    EXPECT_EQ(g_viewDrawColor.load().argb, BLACK);
}

TEST_F(OverlayCommands, LinesGetAWhiteCopyOnePixelAcross)
{
    const struct {
        int x0, y0, x1, y1;
        // The end points may lie 4294967295 apart, which does not fit an int. Nothing can move
        // right of INT_MAX either, so a steep line there has its white copy in the same place.
        LineT white;
    } cases[] = {
        {0, 0, 10, 2, {0, 1, 10, 3, WHITE}},   // flat: moved down
        {0, 0, 2, 10, {1, 0, 3, 10, WHITE}},   // steep: moved right
        {0, 0, 5, 5, {1, 0, 6, 5, WHITE}},     // diagonal counts as steep
        {10, 2, 0, 0, {10, 3, 0, 1, WHITE}},   // direction does not matter
        {3, 7, 3, 7, {4, 7, 4, 7, WHITE}},     // a point
        {-4, 9, 4, 8, {-4, 10, 4, 9, WHITE}},
        // Far apart ends: the slope test must not overflow, the copy must not wrap.
        {INT_MIN, 0, INT_MAX, 1, {INT_MIN, 1, INT_MAX, 2, WHITE}},
        {0, INT_MIN, 1, INT_MAX, {1, INT_MIN, 2, INT_MAX, WHITE}},
        {INT_MAX, 0, INT_MAX, 100, {INT_MAX, 0, INT_MAX, 100, WHITE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x0) + "," + std::to_string(c.y0) + " - " + std::to_string(c.x1) + "," +
                     std::to_string(c.y1));
        ViewDrawCommand()->Clear();
        CViewDraw::Line(c.x0, c.y0, c.x1, c.y1);
        // The order counts here: a line is queued black first and white second, while rectangles
        // and ellipses start with white.
        const std::vector<LineT> want = {LineT(c.x0, c.y0, c.x1, c.y1, BLACK), c.white};
        EXPECT_EQ(Lines(Current()), want);
        EXPECT_EQ(ViewDrawCommand()->Size(), 2u);
    }
}

TEST_F(OverlayCommands, RectangleOfNoSizeIsFourPixelsPerPass)
{
    // Even with no size each of the four edges has one pixel, and all four fall on the same spot.
    // The white pass, shifted by (1, 1), is queued first.
    CViewDraw::Rect(2, 2, 0, 0);
    const std::vector<PointT> want = {{3, 3, WHITE}, {3, 3, WHITE}, {3, 3, WHITE}, {3, 3, WHITE},
                                      {2, 2, BLACK}, {2, 2, BLACK}, {2, 2, BLACK}, {2, 2, BLACK}};
    EXPECT_EQ(Pixels(Current()), want);
    EXPECT_TRUE(Current().lines.empty());
}

TEST_F(OverlayCommands, RectangleOutlineByHand)
{
    // 2 x 1: three columns, two rows; every corner twice.
    CViewDraw::Rect(0, 0, 2, 1);
    // Both ends are included, so 2 by 1 covers three columns and two rows: 2 * 3 + 2 * 2 = 10
    // pixels a pass, with the corners counted by both edges that meet there.
    std::vector<PointT> got = Pixels(Current());
    ASSERT_EQ(got.size(), 20u);
    std::vector<PointT> white(got.begin(), got.begin() + 10), black(got.begin() + 10, got.end());
    // Sorting each half leaves the order within a pass open, while the split at ten still demands
    // all white pixels before the black ones.
    std::sort(white.begin(), white.end());
    std::sort(black.begin(), black.end());
    const std::vector<PointT> wantBlack = {{0, 0, BLACK}, {0, 0, BLACK}, {0, 1, BLACK}, {0, 1, BLACK},
                                           {1, 0, BLACK}, {1, 1, BLACK}, {2, 0, BLACK}, {2, 0, BLACK},
                                           {2, 1, BLACK}, {2, 1, BLACK}};
    const std::vector<PointT> wantWhite = {{1, 1, WHITE}, {1, 1, WHITE}, {1, 2, WHITE}, {1, 2, WHITE},
                                           {2, 1, WHITE}, {2, 2, WHITE}, {3, 1, WHITE}, {3, 1, WHITE},
                                           {3, 2, WHITE}, {3, 2, WHITE}};
    EXPECT_EQ(white, wantWhite);
    EXPECT_EQ(black, wantBlack);
}

TEST_F(OverlayCommands, RectangleOutlinesCoverTheBorderOfTheirBox)
{
    const struct {
        int x, y, w, h;
        // The box after normalising.
        int bx, by, bw, bh;
    } cases[] = {
        {0, 0, 5, 3, 0, 0, 5, 3},      {10, 10, -4, -4, 6, 6, 4, 4}, {-7, 4, 1, 9, -7, 4, 1, 9},
        {3, -2, 6, -5, 3, -7, 6, 5},   {0, 0, 0, 6, 0, 0, 0, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.w) + "x" +
                     std::to_string(c.h));
        ViewDrawCommand()->Clear();
        // Negative sizes extend left and up from the given corner: (10, 10) with -4 by -4 is the
        // box at (6, 6) of 4 by 4.
        CViewDraw::Rect(c.x, c.y, c.w, c.h);
        const std::vector<PointT> got = Pixels(Current());
        // A 5 by 3 box needs 2 * 6 + 2 * 4 = 20 pixels a pass, corners twice. This also catches a
        // pixel queued too often, which the sets below would hide.
        const size_t pass = size_t(2 * (c.bw + 1) + 2 * (c.bh + 1));
        ASSERT_EQ(got.size(), 2 * pass);
        for (int k = 0; k < 2; ++k) {
            // The first pass is white and shifted by one pixel both ways; the second is black and
            // in place.
            const int d = k == 0 ? 1 : 0;
            const uint32_t colour = k == 0 ? WHITE : BLACK;
            std::set<std::pair<int, int>> seen;
            for (size_t i = k * pass; i < (k + 1) * pass; ++i) {
                const auto [px, py, pc] = got[i];
                EXPECT_EQ(pc, colour);
                seen.emplace(px, py);
            }
            std::set<std::pair<int, int>> border;
            for (int py = c.by; py <= c.by + c.bh; ++py)
                for (int px = c.bx; px <= c.bx + c.bw; ++px)
                    if (px == c.bx || px == c.bx + c.bw || py == c.by || py == c.by + c.bh)
                        border.emplace(px + d, py + d);
            EXPECT_EQ(seen, border);
        }
    }
}

TEST_F(OverlayCommands, HugeRectanglesStayWithinTheLimit)
{
    const int lim = CViewDraw::LIMIT;
    const struct {
        int x, y, w, h;
    } cases[] = {{0, 0, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                 {INT_MAX, INT_MAX, 0, 0},  {-1000000, 10, 2000000, 20},
                 {INT_MAX, 0, INT_MIN, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.w) + "x" +
                     std::to_string(c.h));
        ViewDrawCommand()->Clear();
        // Adding the sizes to the corners as ints would overflow for several of these cases, and
        // walking the full edges would queue billions of pixels, so the box has to be cut to the
        // limit first.
        CViewDraw::Rect(c.x, c.y, c.w, c.h);
        const std::vector<PointT> got = Pixels(Current());
        // Four edges of at most 2 x LIMIT + 1 pixels, two passes.
        EXPECT_LE(got.size(), size_t(8) * (2 * size_t(lim) + 1));
        for (const auto& [px, py, pc] : got) {
            // Widened before taking the absolute value, because std::abs of INT_MIN does not fit
            // an int.
            ASSERT_LE(std::abs(int64_t(px)), lim);
            ASSERT_LE(std::abs(int64_t(py)), lim);
            (void)pc;
        }
    }
    // The visible part of a wide band is still there: its top edge across the window.
    ViewDrawCommand()->Clear();
    CViewDraw::Rect(-1000000, 10, 2000000, 20);
    std::set<int> topColumns;
    for (const auto& [px, py, pc] : Pixels(Current()))
        if (py == 10 && pc == BLACK) topColumns.insert(px);
    // Each column from -LIMIT to LIMIT must occur. A set is used because the side edges add their
    // own pixels to the same row at the ends.
    EXPECT_EQ(topColumns.size(), size_t(2 * lim + 1));
}

TEST_F(OverlayCommands, EllipsesInWhiteThenShiftedInBlack)
{
    const struct {
        int x0, y0, x1, y1;
        // An empty list means a box without width or height queues nothing. Otherwise the corners
        // are put in order first, so (10, 10) to (0, 0) becomes (0, 0) to (10, 10), and the black
        // copy moves by (1, 1). A coordinate already at INT_MAX stays there.
        std::vector<LineT> want;
    } cases[] = {
        {5, 5, 5, 20, {}},
        {3, 9, 40, 9, {}},
        {10, 10, 0, 0, {{0, 0, 10, 10, WHITE}, {1, 1, 11, 11, BLACK}}},
        {0, 20, 10, 5, {{0, 5, 10, 20, WHITE}, {1, 6, 11, 21, BLACK}}},
        {-3, -3, 3, 3, {{-3, -3, 3, 3, WHITE}, {-2, -2, 4, 4, BLACK}}},
        {INT_MIN, 0, INT_MAX, 8, {{INT_MIN, 0, INT_MAX, 8, WHITE}, {INT_MIN + 1, 1, INT_MAX, 9, BLACK}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x0) + "," + std::to_string(c.y0) + " - " + std::to_string(c.x1) + "," +
                     std::to_string(c.y1));
        ViewDrawCommand()->Clear();
        CViewDraw::Ellipse(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(Ellipses(Current()), c.want);
        EXPECT_EQ(ViewDrawCommand()->Size(), c.want.size());
    }
}

TEST_F(OverlayCommands, PolygonsQueueEveryEdgeShiftedThenInPlace)
{
    // A single point has no edge to draw, and neither has an empty list.
    CViewDraw::Polygon({{0.0, 0.0}});
    EXPECT_EQ(ViewDrawCommand()->Size(), 0u);
    CViewDraw::Polygon({});
    EXPECT_EQ(ViewDrawCommand()->Size(), 0u);

    // Truncated toward zero: (10.9, 2.2) is (10, 2), (-1.7, 4.9) is (-1, 4).
    CViewDraw::Polygon({{0.5, 0.5}, {10.9, 2.2}, {-1.7, 4.9}});
    const std::vector<LineT> want = {
        {1, 1, 11, 3, BLACK},  {1, 2, 11, 4, WHITE},  // first edge shifted: flat
        {11, 3, 0, 5, BLACK},  {11, 4, 0, 6, WHITE},  // second edge shifted: flat
        {0, 0, 10, 2, BLACK},  {0, 1, 10, 3, WHITE},  // in place
        {10, 2, -1, 4, BLACK}, {10, 3, -1, 5, WHITE},
    };
    EXPECT_EQ(Lines(Current()), want);
    // The shared draw colour must be the same after the call as before it.
    EXPECT_EQ(g_viewDrawColor.load().argb, BLACK);

    for (size_t n : {2u, 3u, 7u}) {
        ViewDrawCommand()->Clear();
        std::vector<CVector2<double>> points;
        for (size_t i = 0; i < n; ++i) points.emplace_back(double(i * 3), double(i * i));
        CViewDraw::Polygon(points);
        // The last point is not joined to the first, so n points have n - 1 edges. Each is drawn
        // twice and each drawing queues a black and a white line: 3 points give 8.
        EXPECT_EQ(Current().lines.size(), 4 * (n - 1)) << n << " points";
    }
}

TEST_F(OverlayCommands, PolygonPointsThatAreNoNumbersDropTheirEdges)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The NaN point takes both edges that touch it out; the points on either side are not joined
    // to each other instead.
    CViewDraw::Polygon({{0.0, 0.0}, {nan, 1.0}, {5.0, 5.0}, {6.0, 5.0}});
    // Only the edge (5, 5) - (6, 5), twice.
    const std::vector<LineT> want = {{6, 6, 7, 6, BLACK}, {6, 7, 7, 7, WHITE},
                                     {5, 5, 6, 5, BLACK}, {5, 6, 6, 6, WHITE}};
    EXPECT_EQ(Lines(Current()), want);

    // Out of range coordinates are held at the int limits rather than converted wildly.
    ViewDrawCommand()->Clear();
    CViewDraw::Polygon({{-inf, 0.0}, {1e300, 0.0}});
    // A double outside the int range must not be cast directly, as the result is undefined. Minus
    // infinity becomes INT_MIN and moves to INT_MIN + 1 in the shifted pass, while 1e300 becomes
    // INT_MAX and cannot move further.
    const std::vector<LineT> limits = {{INT_MIN + 1, 1, INT_MAX, 1, BLACK}, {INT_MIN + 1, 2, INT_MAX, 2, WHITE},
                                       {INT_MIN, 0, INT_MAX, 0, BLACK},     {INT_MIN, 1, INT_MAX, 1, WHITE}};
    EXPECT_EQ(Lines(Current()), limits);
}

TEST_F(OverlayCommands, FilledReadClearedAndBackedUp)
{
    CViewDraw::Pixel(4, 5, MakeBpp32(0xFF123456u));
    CViewDraw::Line(0, 0, 10, 2);
    CViewDraw::Ellipse(0, 0, 4, 4);
    // The pixel is queued once, in its own colour and without a companion; the line and the
    // ellipse count two each, so 1 + 2 + 2 = 5.
    EXPECT_EQ(ViewDrawCommand()->Size(), 5u);
    const std::vector<PointT> pixel = {{4, 5, 0xFF123456u}};
    EXPECT_EQ(Pixels(Current()), pixel);

    ViewDrawCommandPush();
    ViewDrawCommand()->Clear();
    EXPECT_EQ(ViewDrawCommand()->Size(), 0u);
    EXPECT_TRUE(Current().pixels.empty() && Current().lines.empty() && Current().ellipses.empty());
    EXPECT_EQ(g_viewDrawCommandBackup.Size(), 5u);

    // This line must not survive the pop, which replaces the live list with the backup rather than
    // adding to it.
    CViewDraw::Line(7, 7, 7, 9);
    ViewDrawCommandPop();
    const CViewDrawCommand::Lists back = Current();
    EXPECT_EQ(Pixels(back), pixel);
    const std::vector<LineT> lines = {{0, 0, 10, 2, BLACK}, {0, 1, 10, 3, WHITE}};
    EXPECT_EQ(Lines(back), lines);
    EXPECT_EQ(back.ellipses.size(), 2u);

    // The paint takes what it draws; that becomes the backup and the list is empty.
    const CViewDrawCommand::Lists drawn = ViewDrawCommandTake();
    EXPECT_EQ(drawn.Size(), 5u);
    EXPECT_EQ(Lines(drawn), lines);
    EXPECT_EQ(ViewDrawCommand()->Size(), 0u);
    EXPECT_EQ(Lines(g_viewDrawCommandBackup.Get()), lines);
    EXPECT_EQ(Pixels(g_viewDrawCommandBackup.Get()), pixel);
}

TEST_F(OverlayCommands, CopiesAreIndependent)
{
    CViewDrawCommand a;
    a.AddLine(1, 2, 3, 4, MakeBpp32(BLACK));
    CViewDrawCommand b(a);
    a.Clear();
    EXPECT_EQ(b.Size(), 1u);
    a = b;
    b.AddPixel(0, 0, MakeBpp32(WHITE));
    EXPECT_EQ(a.Size(), 1u);
    // Self-assignment has to keep the content; an assignment that emptied the target first would
    // lose it.
    a = a;
    EXPECT_EQ(a.Size(), 1u);
}

TEST_F(OverlayCommands, QueuingFromAnotherThreadWhilePaintingLosesNothing)
{
    // The brush thread queues lines while the GUI thread keeps painting them away.
    constexpr int LINES = 5000;
    std::atomic<bool> done{false};
    std::thread input([&done] {
        for (int i = 0; i < LINES; ++i) CViewDraw::Line(i, 0, i, 10);
        done = true;
    });
    std::vector<int> seen;
    bool finished = false;
    while (!finished) {
        // Read before the take, so the round that sees the flag set still collects whatever was
        // queued before it was set.
        finished = done.load();
        // Taking has to read and empty the list as one step. With a separate read and clear, a
        // line queued between the two would be lost and the count below would fall short.
        const CViewDrawCommand::Lists drawn = ViewDrawCommandTake();
        // Each line also queues a white copy, so counting one colour yields one entry a line.
        for (const auto& l : drawn.lines)
            if (l.color.argb == BLACK) seen.push_back(l.x0);
    }
    // Joining first means nothing can be queued any more when the final take runs.
    input.join();
    for (const auto& l : ViewDrawCommandTake().lines)
        if (l.color.argb == BLACK) seen.push_back(l.x0);
    ASSERT_EQ(seen.size(), size_t(LINES));
    // One producer: its lines arrive in order.
    for (int i = 0; i < LINES; ++i) ASSERT_EQ(seen[size_t(i)], i);
}
