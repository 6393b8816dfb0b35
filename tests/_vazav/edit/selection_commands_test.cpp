// The selection commands: select all, deselect, invert, grow, shrink, blur, to
// rectangle and move, with their undo steps, kinds and the lock flag. Grow and
// shrink by a square are judged by ImageMagick's grey morphology of the same mask,
// by a disc against a direct search of the disc.
#include "_vazav/edit/edit_select.h"
#include "_vazav/edit/edit_select_shape.h"
#include "_vazav/edit/select_import.h"
#include "tests/_vazav/edit/select_test_util.h"
#include "tests/zelk/filter/magick_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace zelk {
namespace {

using test::NSelectDoc;

// A soft mask over tile borders: noisy blobs, a wholly selected 128 x 128 tile, a
// thin line and single pixels in the corners.
void SoftPattern(NSelectDoc& d)
{
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 24;
    };
    for (int y = 100; y < 170; ++y)
        for (int x = 90; x < 150; ++x)
            if (next() < 140) test::Poke(d.M(), x, y, TBpp8{uint8_t(next())});
    d.Set(NRECT(128, 128, 128, 128), 255);
    d.Set(NRECT(10, 40, 200, 1), 90);
    d.Set(NRECT(0, 0, 1, 1), 200);
    d.Set(NRECT(299, 259, 1, 1), 255);
    d.Set(NRECT(298, 3, 1, 1), 60);
}

// The extreme of the mask under a square or a disc of radius r, 0 outside.
std::vector<uint8_t> Morph(const std::vector<uint8_t>& v, int w, int h, int r, bool disc, bool grow)
{
    std::vector<uint8_t> out(v.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int e = grow ? 0 : 255;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    if (disc && dx * dx + dy * dy > r * r) continue;
                    const int sx = x + dx, sy = y + dy;
                    const int s = sx < 0 || sy < 0 || sx >= w || sy >= h ? 0 : v[size_t(sy) * size_t(w) + size_t(sx)];
                    e = grow ? std::max(e, s) : std::min(e, s);
                }
            out[size_t(y) * size_t(w) + size_t(x)] = uint8_t(e);
        }
    return out;
}

int Mismatches(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// No tile holds pixels and every cell is flat v.
bool AllFlat(const CImageTile<CImage8>& m, int v)
{
    if (m.AllocatedTiles() != 0) return false;
    for (int r = 0; r < m.TileRows(); ++r)
        for (int c = 0; c < m.TileCols(); ++c)
            if (m.TileColor(c, r).v != v) return false;
    return true;
}

TEST(SelectionCommands, SelectAllAllocatesNothingAndInvertKeepsTilesFlat)
{
    NSelectDoc d(1000, 1000);
    d.Set(NRECT(5, 5, 3, 3), 40);
    EventSelectAll(d);
    EXPECT_EQ(d.LastStep(), "Select (All)");
    EXPECT_EQ(d.S().Kind(), CVazavSelect::TypeAll);
    EXPECT_TRUE(AllFlat(d.M(), 255));

    EventSelectInverse(d);
    EXPECT_EQ(d.LastStep(), "Select (Inverse)");
    EXPECT_EQ(d.S().Kind(), CVazavSelect::TypeShape);
    EXPECT_TRUE(AllFlat(d.M(), 0));

    // Both steps undo to the small soft square of kind 3.
    d.UndoOne();
    d.UndoOne();
    EXPECT_EQ(d.At(6, 6), 40);
    EXPECT_EQ(d.At(9, 9), 0);
    EXPECT_EQ(d.S().Kind(), CVazavSelect::TypeShape);
}

TEST(SelectionCommands, InvertTurnsEachValueAroundAndDeselectEmpties)
{
    NSelectDoc d;
    d.Set(NRECT(20, 20, 4, 4), 100);
    d.Set(NRECT(150, 10, 2, 2), 255);
    const int64_t tiles = d.M().AllocatedTiles();
    EventSelectInverse(d);
    EXPECT_EQ(d.At(21, 21), 155);
    EXPECT_EQ(d.At(150, 10), 0);
    EXPECT_EQ(d.At(0, 200), 255); // an absent tile, now flat 255
    EXPECT_EQ(d.M().AllocatedTiles(), tiles);

    EventSelectDeselect(d);
    EXPECT_EQ(d.LastStep(), "Select (Clear)");
    EXPECT_EQ(d.S().Kind(), CVazavSelect::TypeNone);
    EXPECT_EQ(d.M().AllocatedTiles(), 0);
    EXPECT_TRUE(d.M().ColoredRect().width <= 0);
    d.UndoOne();
    EXPECT_EQ(d.At(21, 21), 155);
    EXPECT_EQ(d.S().Kind(), CVazavSelect::TypeShape);
}

// Grey dilation and erosion by a (2r + 1) square, outside the canvas black.
TEST(SelectionCommands, SquareGrowAndShrinkEqualImageMagickMorphology)
{
    if (!test::HaveMagick()) GTEST_SKIP() << "ImageMagick is not installed";
    test::CMagickDir dir;
    ASSERT_TRUE(dir.Ok());
    struct NCase {
        int r;
        bool grow;
    };
    const NCase cases[] = {{1, true}, {2, false}, {10, true}, {10, false}, {40, false}};
    for (const NCase& c : cases) {
        NSelectDoc d;
        SoftPattern(d);
        const int w = d.M().Width(), h = d.M().Height();
        test::NRgbImage in = test::MakeRgb(w, h, 255);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k) in.At(x, y, k) = uint16_t(d.At(x, y));
        ASSERT_TRUE(dir.Write("in.ppm", in));
        const std::string op = c.grow ? "Dilate" : "Erode";
        ASSERT_TRUE(dir.Run("in.ppm", "-virtual-pixel Black -morphology " + op + " Square:" + std::to_string(c.r),
                            "out.ppm"));
        test::NRgbImage out;
        ASSERT_TRUE(dir.Read("out.ppm", out));

        if (c.grow) EventSelectExtend(d, c.r, false, nullptr);
        else EventSelectShrink(d, c.r, false, nullptr);
        EXPECT_EQ(d.LastStep(), c.grow ? "Select (Extend)" : "Select (Shrink)");
        EXPECT_EQ(d.S().Kind(), CVazavSelect::TypeShape);
        int bad = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bad += d.At(x, y) != out.At(x, y, 0) / 257;
        EXPECT_EQ(bad, 0) << op << " r " << c.r;
    }
}

TEST(SelectionCommands, RoundGrowAndShrinkTakeTheExtremeOfTheDisc)
{
    for (const int r : {1, 3, 7}) {
        for (const bool grow : {true, false}) {
            NSelectDoc d(200, 150);
            SoftPattern(d);
            const std::vector<uint8_t> expected = Morph(d.Values(), 200, 150, r, true, grow);
            if (grow) EventSelectExtend(d, r, true, nullptr);
            else EventSelectShrink(d, r, true, nullptr);
            EXPECT_EQ(Mismatches(d.Values(), expected), 0) << (grow ? "grow" : "shrink") << " r " << r;
        }
    }
}

TEST(SelectionCommands, GrowingOnePixelBySquareTwoSelectsTheFiveByFiveBlock)
{
    NSelectDoc d;
    d.Set(NRECT(10, 10, 1, 1), 255);
    EventSelectExtend(d, 2, false, nullptr);
    int selected = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 8 && x <= 12 && y >= 8 && y <= 12;
            EXPECT_EQ(d.At(x, y), inside ? 255 : 0) << x << "," << y;
            selected += d.At(x, y) != 0;
        }
    EXPECT_EQ(selected, 25);
}

bool Stop(CCallbackInfo) { return false; }

// The workers ask the callback between batches of tiles, at most every 100 ms: the
// mask has enough tiles with pixels for several batches, and the last report lies
// far enough back (the clock starts at its first reading).
TEST(SelectionCommands, CancelledGrowKeepsItsStepAndTheMask)
{
    NSelectDoc d(1200, 900);
    for (int y = 0; y < 900; y += 37)
        for (int x = 0; x < 1200; x += 29) test::Poke(d.M(), x, y, TBpp8{uint8_t(40 + (x + y) % 200)});
    const std::vector<uint8_t> before = d.Values();
    d.S().SetKind(CVazavSelect::TypeRect);
    NTick();
    for (const bool round : {false, true}) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EventSelectExtend(d, 5, round, Stop);
        EXPECT_EQ(d.LastStep(), "Select (Extend)");
        EXPECT_EQ(Mismatches(d.Values(), before), 0);
        EXPECT_EQ(d.S().Kind(), CVazavSelect::TypeShape);
        EXPECT_FALSE(d.Locked());
    }
    d.UndoOne();
    d.UndoOne();
    EXPECT_EQ(d.S().Kind(), CVazavSelect::TypeRect);
}

// A progress callback that lets the event loop run may start another command while
// a grow holds the lock: making the rectangle then must not clear the mask that the
// grow writes back at its end.
NSelectDoc* g_running = nullptr;
int g_nestedSteps = -1;
bool RectizeMeanwhile(CCallbackInfo)
{
    if (g_running && g_nestedSteps < 0) {
        const int before = g_running->Steps();
        EventSelectRectize(*g_running);
        EventSelectAll(*g_running);
        g_nestedSteps = g_running->Steps() - before;
    }
    return true;
}

TEST(SelectionCommands, CommandsStartedDuringAGrowAreRefused)
{
    NSelectDoc d(1200, 900), plain(1200, 900);
    for (NSelectDoc* doc : {&d, &plain})
        for (int y = 0; y < 900; y += 37)
            for (int x = 0; x < 1200; x += 29) test::Poke(doc->M(), x, y, TBpp8{uint8_t(40 + (x + y) % 200)});
    EventSelectExtend(plain, 3, false, nullptr);
    g_running = &d;
    NTick();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EventSelectExtend(d, 3, false, RectizeMeanwhile);
    g_running = nullptr;
    EXPECT_EQ(g_nestedSteps, 0) << "the callback ran and its commands recorded nothing";
    EXPECT_EQ(d.Steps(), 1);
    EXPECT_EQ(d.S().Kind(), CVazavSelect::TypeShape);
    EXPECT_EQ(Mismatches(d.Values(), plain.Values()), 0);
}

TEST(SelectionCommands, BlurSoftensTheEdgeAndKeepsTheSelectedAmount)
{
    NSelectDoc d;
    d.Set(NRECT(100, 80, 60, 50), 255);
    EventSelectGauss(d, 4, nullptr);
    EXPECT_EQ(d.LastStep(), "Select (Gauss)");
    EXPECT_EQ(d.S().Kind(), CVazavSelect::TypeShape);
    // Deep inside stays selected, far outside stays empty, the edge is partial.
    EXPECT_EQ(d.At(130, 105), 255);
    EXPECT_EQ(d.At(60, 40), 0);
    const int edge = d.At(100, 105);
    EXPECT_GT(edge, 60);
    EXPECT_LT(edge, 200);
    int64_t sum = 0;
    for (uint8_t v : d.Values()) sum += v;
    EXPECT_NEAR(double(sum), 255.0 * 60 * 50, 255.0 * 60 * 50 * 0.01);
}

TEST(SelectionCommands, ToRectangleSpansEveryBlobAndSelectsItFully)
{
    NSelectDoc d;
    d.Set(NRECT(30, 40, 5, 5), 255);
    d.Set(NRECT(200, 150, 3, 2), 7); // a faint blob counts as selected
    EventSelectRectize(d);
    EXPECT_EQ(d.LastStep(), "Select (to Rect)");
    EXPECT_EQ(d.S().Kind(), CVazavSelect::TypeRect);
    for (int y = 0; y < 260; y += 3)
        for (int x = 0; x < 300; x += 3) {
            const bool inside = x >= 30 && x < 203 && y >= 40 && y < 152;
            ASSERT_EQ(d.At(x, y), inside ? 255 : 0) << x << "," << y;
        }
    EXPECT_EQ(d.At(202, 151), 255);
    EXPECT_EQ(d.At(203, 151), 0);
    EXPECT_EQ(d.At(202, 152), 0);

    NSelectDoc empty;
    EventSelectRectize(empty);
    EXPECT_EQ(empty.LastStep(), "Select (to Rect)");
    EXPECT_EQ(empty.S().Kind(), CVazavSelect::TypeRect);
    EXPECT_TRUE(empty.M().ColoredRect().width <= 0);
}

TEST(SelectionCommands, MoveLosesWhatLeavesTheCanvas)
{
    NSelectDoc d;
    d.Set(NRECT(5, 50, 40, 10), 255);
    d.Set(NRECT(5, 60, 40, 1), 120);
    const std::vector<uint8_t> before = d.Values();
    EventSelectMove(d, -20, 0);
    EXPECT_EQ(d.LastStep(), "Select (Move)");
    EXPECT_EQ(d.S().Kind(), CVazavSelect::TypeShape);
    for (int x = 0; x < 60; ++x) {
        EXPECT_EQ(d.At(x, 55), x < 25 ? 255 : 0) << x;
        EXPECT_EQ(d.At(x, 60), x < 25 ? 120 : 0) << x;
    }
    EventSelectMove(d, 20, 0);
    for (int x = 0; x < 60; ++x) EXPECT_EQ(d.At(x, 55), x >= 20 && x < 45 ? 255 : 0) << x;
    d.UndoOne();
    d.UndoOne();
    EXPECT_EQ(Mismatches(d.Values(), before), 0);

    // Across tile borders and down: values land unchanged.
    NSelectDoc e;
    e.Set(NRECT(100, 100, 50, 40), 77);
    EventSelectMove(e, 60, 100);
    EXPECT_EQ(e.At(160, 200), 77);
    EXPECT_EQ(e.At(209, 239), 77);
    EXPECT_EQ(e.At(210, 239), 0);
    EXPECT_EQ(e.At(120, 120), 0);

    // Past the canvas, however far, nothing is left.
    for (const int far : {300, -2147483647, 2147483647}) {
        NSelectDoc f;
        f.Set(NRECT(0, 0, 300, 260), 255);
        EventSelectMove(f, far, 0);
        EXPECT_TRUE(f.M().ColoredRect().width <= 0) << far;
        EventSelectMove(f, 0, far);
        EXPECT_EQ(f.Steps(), 2);
    }
}

// While another action holds the lock flag every selection action, the one that
// makes the rectangle included, changes nothing and records nothing.
TEST(SelectionCommands, EveryActionRefusesWhileTheLockIsHeld)
{
    const std::vector<std::pair<const char*, std::function<void(NSelectDoc&)>>> actions = {
        {"all", [](NSelectDoc& d) { EventSelectAll(d); }},
        {"deselect", [](NSelectDoc& d) { EventSelectDeselect(d); }},
        {"inverse", [](NSelectDoc& d) { EventSelectInverse(d); }},
        {"extend", [](NSelectDoc& d) { EventSelectExtend(d, 3, false, nullptr); }},
        {"shrink", [](NSelectDoc& d) { EventSelectShrink(d, 3, true, nullptr); }},
        {"gauss", [](NSelectDoc& d) { EventSelectGauss(d, 3, nullptr); }},
        {"to rect", [](NSelectDoc& d) { EventSelectRectize(d); }},
        {"move", [](NSelectDoc& d) { EventSelectMove(d, 5, 5); }},
        {"import", [](NSelectDoc& d) { EventSelectImportLayer(d, 0, 0, false); }},
        {"fore colour", [](NSelectDoc& d) { EventSelectForeColor(d); }},
        {"rect", [](NSelectDoc& d) { EventSelectRect(d, 10, 10, 50, 50, 50, 50, SelectOpNew); }},
        {"ellipse", [](NSelectDoc& d) { EventSelectEllipse(d, 10, 10, 50, 50, 50, 50, SelectOpAdd); }},
        {"polygon",
         [](NSelectDoc& d) { EventSelectPolygon(d, {{1, 1}, {90, 5}, {40, 80}}, SelectOpSubtract, true); }},
        {"lasso", [](NSelectDoc& d) { EventSelectLasso(d, {{1, 1}, {90, 5}, {40, 80}}, SelectOpIntersect); }},
    };
    for (const auto& a : actions) {
        NSelectDoc d;
        SoftPattern(d);
        test::Poke(d.N('a')->Img32(), 3, 3, test::Argb(255, 0, 0, 0));
        const std::string before = test::DocState(d.e);
        ASSERT_TRUE(d.TryLock());
        a.second(d);
        EXPECT_EQ(test::DocState(d.e), before) << a.first;
        EXPECT_EQ(d.Steps(), 0) << a.first;
        EXPECT_TRUE(d.Locked()) << a.first;
        d.Unlock();
        // Once the flag is free the action runs and records its step.
        a.second(d);
        EXPECT_EQ(d.Steps(), 1) << a.first;
        EXPECT_FALSE(d.Locked()) << a.first;
    }
}

} // namespace
} // namespace zelk
