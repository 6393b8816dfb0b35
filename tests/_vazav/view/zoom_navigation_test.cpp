/*
 * Checks how a canvas view zooms, turns, mirrors and fits its canvas into the window. The tests
 * set a pose directly through geo() or drive it through the handlers of ev(), then read it back
 * from geo() or measure where image points land with ImageToClient and ClientToImage. Redraw
 * counts add up over the life of a view, so the expected totals depend on the order of the handler
 * calls before them. Settings and pose belong to the NViewDoc a test builds, while the interface
 * scale is shared by the whole process.
 */
#include "tests/_vazav/view/view_test_util.h"

#include "zelk/core/vazav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

// Powers of two from 1/64 to 64 with one step between neighbours: 1.5 times the lower one above 1,
// 0.665 times the upper one below 1, as in 0.5 * 0.665 = 0.3325. The tests compare these values
// exactly, without a tolerance.
const std::vector<double> kSteps = {0.015625, 0.02078125, 0.03125, 0.0415625, 0.0625, 0.083125, 0.125,
                                    0.16625,  0.25,       0.3325,  0.5,       0.665,  1,        1.5,
                                    2,        3,          4,       6,         8,      12,       16,
                                    24,       32,         48,      64};

// The interface scale is process-wide; each test that sets it puts 1 back.
struct NScale {
    explicit NScale(double s) { CVazav::SetUIMag(s); }
    // Being a destructor, this also runs when a failed ASSERT leaves the test early. It sets 1
    // rather than the scale found before, so nested scopes would not restore the outer value.
    ~NScale() { CVazav::SetUIMag(1.0); }
};

} // namespace

// One extra step at either end must leave the zoom at 64 or 0.015625 instead of wrapping or
// running off the list.
TEST(ViewZoom, StepsWalkTheListBothWaysAndHoldAtTheEnds)
{
    NViewDoc d(100, 100, 200, 200);
    EXPECT_EQ(d.geo().ZoomList(), kSteps);
    d.geo().SetZoom(kSteps.front());
    for (size_t i = 1; i < kSteps.size(); ++i) {
        d.geo().ZoomIn();
        EXPECT_EQ(d.geo().Zoom(), kSteps[i]);
    }
    d.geo().ZoomIn();
    EXPECT_EQ(d.geo().Zoom(), 64.0);
    // The test decrements i before the body runs, so the body sees the second-last index down to 0
    // and the unsigned counter never wraps inside it.
    for (size_t i = kSteps.size() - 1; i-- > 0;) {
        d.geo().ZoomOut();
        EXPECT_EQ(d.geo().Zoom(), kSteps[i]);
    }
    d.geo().ZoomOut();
    EXPECT_EQ(d.geo().Zoom(), 0.015625);
}

// A zoom that is not in the list is kept as it is, and a step goes to the next entry in its
// direction: 0.9 goes in to 1 and out to 0.665.
TEST(ViewZoom, ZoomBetweenEntriesStepsToTheNeighbours)
{
    NViewDoc d(100, 100, 200, 200);
    struct {
        double from, in, out;
    } cases[] = {{0.9, 1, 0.665}, {0.016, 0.02078125, 0.015625}, {63.9, 64, 48}, {1.2, 1.5, 1}};
    for (const auto& c : cases) {
        d.geo().SetZoom(c.from);
        d.geo().ZoomIn();
        EXPECT_EQ(d.geo().Zoom(), c.in) << c.from;
        // The start is set again because ZoomIn moved it. Stepping out from 1 also gives 0.665, so
        // without this line a wrong step out of 0.9 itself would go unnoticed.
        d.geo().SetZoom(c.from);
        d.geo().ZoomOut();
        EXPECT_EQ(d.geo().Zoom(), c.out) << c.from;
    }
}

TEST(ViewZoom, SetZoomClampsToTheListEnds)
{
    NViewDoc d(100, 100, 200, 200);
    struct {
        double z, want;
    } cases[] = {{1000, 64}, {0, 0.015625}, {-3, 0.015625}, {0.7, 0.7},
                 {std::numeric_limits<double>::infinity(), 64},
                 {std::numeric_limits<double>::quiet_NaN(), 0.015625}};
    for (const auto& c : cases) {
        d.geo().SetZoom(c.z);
        EXPECT_EQ(d.geo().Zoom(), c.want) << c.z;
    }
}

// Below 1 the scale is the smallest power of two not under the zoom, the level counts its halvings
// and the residual is the rest: 0.3 gives 0.5, level 1 and 0.6. From 1 upwards the level is 0 and
// the residual carries the whole zoom. At 1/1024 and below the level is -1 with scale and residual
// 1, which no longer multiply back to the zoom.
TEST(ViewZoom, MipLevelAndResidualSplitTheZoom)
{
    struct {
        double z, scale, residual;
        int level;
    } cases[] = {{64, 1, 64, 0},          {1, 1, 1, 0},
                 {0.51, 1, 0.51, 0},      {0.5, 0.5, 1, 1},
                 {0.3, 0.5, 0.6, 1},      {0.25, 0.25, 1, 2},
                 {0.0415625, 0.0625, 0.665, 4}, {1.0 / 64, 1.0 / 64, 1, 6},
                 {0.0015, 1.0 / 512, 0.768, 9}, {1.0 / 1024, 1, 1, -1},
                 {0.0001, 1, 1, -1}};
    for (const auto& c : cases) {
        const NMipInfo m = CVazavViewInfo::MipInfoOf(c.z);
        EXPECT_EQ(m.level, c.level) << c.z;
        EXPECT_DOUBLE_EQ(m.scale, c.scale) << c.z;
        EXPECT_DOUBLE_EQ(m.residual, c.residual) << c.z;
    }
    // The member form splits the stored zoom: 0.3325 is 0.5 * 0.665. The static form above also
    // takes values that SetZoom would clamp.
    NViewDoc d(100, 100, 200, 200);
    d.geo().SetZoom(0.3325);
    EXPECT_EQ(d.geo().MipInfo().level, 1);
    EXPECT_DOUBLE_EQ(d.geo().MipInfo().residual, 0.665);
}

// cz is the smallest power of two not below the zoom and mz the remaining shrink, above 0.5 and at
// most 1: 2.5 splits into 4 * 0.625.
TEST(ViewZoom, DisplaySplitMultipliesBackToTheZoom)
{
    struct {
        double z, cz, mz;
    } cases[] = {{3, 4, 0.75}, {64, 64, 1}, {0.665, 1, 0.665}, {1, 1, 1},     {1.5, 2, 0.75},
                 {2, 2, 1},    {2.5, 4, 0.625}, {100, 128, 100.0 / 128}, {0.3325, 0.5, 0.665}};
    for (const auto& c : cases) {
        double cz, mz;
        CVazavViewInfo::DisplaySplit(c.z, &cz, &mz);
        EXPECT_DOUBLE_EQ(cz, c.cz) << c.z;
        EXPECT_DOUBLE_EQ(mz, c.mz) << c.z;
    }
}

// At every zoom step, turn and mirror the image point under the pointer stays under it.
TEST(ViewZoom, ZoomAboutThePointerKeepsThePointUnderIt)
{
    NViewDoc d(400, 300, 640, 480);
    for (double rot : {0.0, 0.7, PI / 2, 3.5})
        for (bool mirror : {false, true}) {
            d.Set(1.0, rot, mirror, 20, -10);
            const int px = 300, py = 200;
            double ix0, iy0;
            d.view.ClientToImage(px, py, ix0, iy0);
            // The pointer has to start on the canvas, since outside it the zoom holds an edge
            // point instead and the checks below would not apply.
            ASSERT_TRUE(ix0 > 0 && ix0 < 400 && iy0 > 0 && iy0 < 300);
            for (int step = 0; step < 6; ++step) {
                // Three steps in and three out: 1.5, 2, 3, 2, 1.5, 1.
                if (step < 3) d.ev().OnZoomIn(px, py);
                else d.ev().OnZoomOut(px, py);
                double ix, iy;
                d.view.ClientToImage(px, py, ix, iy);
                EXPECT_NEAR(ix, ix0, 1e-9) << rot << " " << mirror << " " << step;
                EXPECT_NEAR(iy, iy0, 1e-9) << rot << " " << mirror << " " << step;
            }
            EXPECT_EQ(d.geo().Zoom(), 1.0);
        }
    // 4 turns, 2 mirror states and 6 steps make 48 full redraws. Set must add none.
    EXPECT_EQ(d.view.RedrawCount(CVazavView::RedrawFull), 4 * 2 * 6);
}

// Left of the canvas the point used is on the canvas's left edge, at the pointer's height.
TEST(ViewZoom, PointerOutsideTheCanvasZoomsAboutTheNearestEdgePoint)
{
    NViewDoc d(400, 300, 640, 480);
    d.Set(1.0, 0, false);
    double ix, iy;
    // The point under the pointer is (50 - 120, 200 - 90) = (-70, 110), so the nearest canvas
    // point is (0, 110).
    d.view.ClientToImage(50, 200, ix, iy); // canvas starts at client x 120
    ASSERT_LT(ix, 0);
    d.ev().OnZoomIn(50, 200);
    EXPECT_EQ(d.geo().Zoom(), 1.5);
    double x, y;
    // That edge point lay at client x 120 before the step and is now drawn under the pointer at x
    // 50.
    d.view.ImageToClient(0, iy, x, y);
    EXPECT_NEAR(x, 50, 1e-9);
    EXPECT_NEAR(y, 200, 1e-9);
}

TEST(ViewZoom, ZoomAtCentreSwitchKeepsTheViewCentre)
{
    NViewDoc d(400, 300, 640, 480);
    // With this switch on, the pointer position (10, 10) passed below must have no influence.
    d.settings.SetZoomAtCenter(true);
    d.Set(1.0, 0.4, false, 30, 20);
    double cx0, cy0, cx, cy;
    d.view.GetViewCenter(&cx0, &cy0);
    d.ev().OnZoomIn(10, 10);
    EXPECT_EQ(d.geo().Zoom(), 1.5);
    d.view.GetViewCenter(&cx, &cy);
    EXPECT_NEAR(cx, cx0, 1e-9);
    EXPECT_NEAR(cy, cy0, 1e-9);
}

// Covers the handlers without a pointer: a list step and a direct zoom to 2.5, which is no list
// entry, both hold the image point at the view centre.
TEST(ViewZoom, ZoomAboutTheCentreKeepsItOnTheCanvas)
{
    NViewDoc d(400, 300, 640, 480);
    d.Set(1.0, 1.1, true, 30, 20);
    double cx0, cy0, cx, cy;
    d.view.GetViewCenter(&cx0, &cy0);
    d.ev().OnZoomOut();
    EXPECT_EQ(d.geo().Zoom(), 0.665);
    d.view.GetViewCenter(&cx, &cy);
    EXPECT_NEAR(cx, cx0, 1e-9);
    EXPECT_NEAR(cy, cy0, 1e-9);
    d.ev().OnZoom(2.5);
    EXPECT_EQ(d.geo().Zoom(), 2.5);
    d.view.GetViewCenter(&cx, &cy);
    EXPECT_NEAR(cx, cx0, 1e-9);

    // Scrolled far off to the right, the centre comes back to the canvas's right edge.
    d.Set(1.0, 0, false, -1000, 0);
    // The offset of -1000 puts image x 200 + 1000 = 1200 at the view centre, so it is pulled back
    // to 400. Its y of 150 is already on the canvas and stays.
    d.ev().OnZoomIn();
    d.view.GetViewCenter(&cx, &cy);
    EXPECT_NEAR(cx, 400, 1e-9);
    EXPECT_NEAR(cy, 150, 1e-9);
}

// Canvas 800 x 600 in a window of 1020 x 820 with 20-pixel rulers: 1000 x 800 remain.
TEST(ViewZoom, FitPutsTheCanvasInsideTheAreaBesideTheRulers)
{
    NViewDoc d(800, 600, 1020, 820);
    d.settings.SetRuler(true);
    d.Set(3.0, 0, false, 55, 66);
    d.ev().OnZoomAdjust();
    // The tighter side decides: 1000 / 800 = 1.25 against 800 / 600 = 1.33. The factor 0.99 leaves
    // a small margin.
    EXPECT_DOUBLE_EQ(d.geo().Zoom(), 1000.0 / 800 * 0.99);
    double x0, y0, x1, y1;
    d.view.ImageToClient(0, 0, x0, y0);
    d.view.ImageToClient(800, 600, x1, y1);
    EXPECT_NEAR((x0 + x1) / 2, 20 + 1000 / 2.0, 1e-9);
    EXPECT_NEAR((y0 + y1) / 2, 20 + 800 / 2.0, 1e-9);
    // Fitting changes only the pose; the handler does not count a full redraw.
    EXPECT_EQ(d.view.RedrawCount(CVazavView::RedrawFull), 0);

    // Turned or mirrored, every canvas corner still lands inside the ruler-free area
    // and the canvas stays centred in it.
    for (double rot : {0.0, 0.5, PI / 2, 2.2})
        for (bool mirror : {false, true}) {
            d.Set(3.0, rot, mirror, 55, 66);
            d.ev().OnZoomAdjust();
            double sx = 0, sy = 0;
            for (double ix : {0.0, 800.0})
                for (double iy : {0.0, 600.0}) {
                    double x, y;
                    d.view.ImageToClient(ix, iy, x, y);
                    EXPECT_GE(x, 20) << rot << " " << mirror;
                    EXPECT_LE(x, 1020) << rot << " " << mirror;
                    EXPECT_GE(y, 20) << rot << " " << mirror;
                    EXPECT_LE(y, 820) << rot << " " << mirror;
                    // The mean of the four corners is the canvas centre under any turn or mirror.
                    sx += x / 4, sy += y / 4;
                }
            EXPECT_NEAR(sx, 520, 1e-9) << rot << " " << mirror;
            EXPECT_NEAR(sy, 420, 1e-9) << rot << " " << mirror;
        }
}

// An odd canvas or window side has no whole middle; the fitted canvas is still centred
// to within the half pixel an unturned picture's whole-pixel placement allows, and
// exactly when turned.
TEST(ViewZoom, FitCentresAnOddCanvasInAnOddWindow)
{
    const struct {
        int cw, ch, w, h;
        bool rulers;
    } cases[] = {{501, 401, 1206, 964, false},
                 {501, 401, 1205, 963, false},
                 {500, 400, 1205, 963, false},
                 {61, 41, 121, 91, true},
                 {61, 40, 120, 91, true}};
    for (const auto& c : cases) {
        NViewDoc d(c.cw, c.ch, c.w, c.h);
        d.settings.SetRuler(c.rulers);
        const double area = c.rulers ? 20 : 0;
        for (double rot : {0.0, 0.5}) {
            d.Set(3.0, rot, false, 7, -4);
            d.ev().OnZoomAdjust();
            double x0, y0, x1, y1;
            d.view.ImageToClient(0, 0, x0, y0);
            d.view.ImageToClient(c.cw, c.ch, x1, y1);
            const double tol = rot == 0.0 ? 0.5 : 1e-9;
            // The midpoint of two opposite corners is the canvas centre. For a 121 wide window
            // with rulers it belongs at 20 + 101 / 2 = 70.5.
            EXPECT_NEAR((x0 + x1) / 2, area + (c.w - area) / 2.0, tol)
                << c.cw << " in " << c.w << " turned " << rot;
            EXPECT_NEAR((y0 + y1) / 2, area + (c.h - area) / 2.0, tol)
                << c.ch << " in " << c.h << " turned " << rot;
        }
    }
}

TEST(ViewZoom, FitWithoutRulersUsesTheWholeWindowAndHonoursTheInterfaceScale)
{
    NViewDoc d(400, 100, 800, 600);
    d.ev().OnZoomAdjust();
    // Width decides here, 800 / 400 = 2 against 600 / 100 = 6.
    EXPECT_DOUBLE_EQ(d.geo().Zoom(), 2.0 * 0.99);
    EXPECT_EQ(d.geo().ViewX(), 0.0);
    EXPECT_EQ(d.geo().ViewY(), 0.0);

    // At interface scale 2 the rulers are 40 pixels thick.
    const NScale scale(2.0);
    d.settings.SetRuler(true);
    d.ev().OnZoomAdjust();
    EXPECT_DOUBLE_EQ(d.geo().Zoom(), 760.0 / 400 * 0.99);
    // Half the ruler thickness: the free area runs from 40 to 800, so its middle is 420 instead of
    // 400.
    EXPECT_EQ(d.geo().ViewX(), 20.0);
    EXPECT_EQ(d.geo().ViewY(), 20.0);
}

TEST(ViewZoom, FitClampsToTheListAndSkipsTinyWindows)
{
    NViewDoc d(8000, 8000, 100, 100); // 0.99 / 80 lies below the first step
    d.ev().OnZoomAdjust();
    EXPECT_EQ(d.geo().Zoom(), 0.015625);

    NViewDoc tiny(100, 100, 29, 200);
    tiny.settings.SetRuler(true); // 29 - 20 = 9 pixels are left: too small
    tiny.Set(3.0, 0, false, 5, 6);
    tiny.ev().OnZoomAdjust();
    // A fit that finds too little room leaves the earlier zoom and offset untouched.
    EXPECT_EQ(tiny.geo().Zoom(), 3.0);
    EXPECT_EQ(tiny.geo().ViewX(), 5.0);
}

// The range is closed at both ends: a full turn stays a full turn and does not become 0.
TEST(ViewRotation, SetRotWrapsIntoOneTurn)
{
    NViewDoc d(100, 100, 200, 200);
    struct {
        double r, want;
    } cases[] = {{-0.5, TWO_PI - 0.5}, {7, 7 - TWO_PI}, {TWO_PI, TWO_PI}, {0, 0},
                 {-7, 4 * PI - 7},     {20, 20 - 3 * TWO_PI}};
    for (const auto& c : cases) {
        d.geo().SetRot(c.r);
        EXPECT_NEAR(d.geo().Rot(), c.want, 1e-12) << c.r;
    }
    // At such sizes a double hardly resolves an angle, and NaN and infinity have none, so only the
    // range is required.
    for (double r : {1e15, -1e300, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()}) {
        d.geo().SetRot(r);
        EXPECT_GE(d.geo().Rot(), 0.0) << r;
        EXPECT_LE(d.geo().Rot(), TWO_PI) << r;
    }
    d.geo().SetRot(1);
    d.geo().AddRot(-1.5);
    EXPECT_NEAR(d.geo().Rot(), TWO_PI - 0.5, 1e-12);
}

// Unlike SetRot, this handler turns a full turn into 0. A preview redraw needs a nonzero angle
// before and after and a false second argument; starting from 0, returning to 0 or passing true
// gives a full redraw.
TEST(ViewRotation, OnSetRotPreviewsOnlyBetweenTurnedStates)
{
    NViewDoc d(100, 100, 200, 200);
    d.ev().OnSetRot(TWO_PI, false);
    EXPECT_EQ(d.geo().Rot(), 0.0);
    EXPECT_EQ(d.view.RedrawCount(CVazavView::RedrawFull), 1); // from 0: full
    d.ev().OnSetRot(0.3, false);
    EXPECT_EQ(d.view.RedrawCount(CVazavView::RedrawFull), 2);
    d.ev().OnSetRot(-0.2, false);
    EXPECT_NEAR(d.geo().Rot(), TWO_PI - 0.2, 1e-12);
    EXPECT_EQ(d.view.RedrawCount(CVazavView::RedrawRotating), 1);
    d.ev().OnSetRot(0.4, true);
    EXPECT_EQ(d.view.RedrawCount(CVazavView::RedrawFull), 3);
    d.ev().OnSetRot(0, false);
    EXPECT_EQ(d.view.RedrawCount(CVazavView::RedrawFull), 4);
    EXPECT_EQ(d.view.RedrawCount(CVazavView::RedrawRotating), 1);
}

TEST(ViewMirror, MirrorHandlersKeepTheOffset)
{
    NViewDoc d(100, 100, 200, 200);
    d.Set(2.0, 1.0, false, 7, 8);
    EXPECT_FALSE(d.geo().UseMirror());
    d.ev().OnReverse();
    EXPECT_TRUE(d.geo().UseMirror());
    EXPECT_TRUE(d.geo().UseRM());
    d.ev().OnReverse();
    EXPECT_FALSE(d.geo().UseMirror());
    d.ev().OnReverse();
    d.ev().OnClearRotMirror();
    EXPECT_FALSE(d.geo().UseMirror());
    EXPECT_EQ(d.geo().Rot(), 0.0);
    EXPECT_FALSE(d.geo().UseRM());
    EXPECT_EQ(d.geo().ViewX(), 7.0);
    EXPECT_EQ(d.geo().ViewY(), 8.0);
    EXPECT_EQ(d.geo().Zoom(), 2.0);
    // Three reversals and one clear; Set is not counted.
    EXPECT_EQ(d.view.RedrawCount(CVazavView::RedrawFull), 4);
}

TEST(ViewNavigation, CentreAndDragZoomHandlersPlaceAndRedraw)
{
    NViewDoc d(400, 300, 640, 480);
    d.Set(1.5, 0.8, true, 0, 0);
    d.ev().OnViewCenter(40, 50);
    double x, y;
    d.view.ImageToClient(40, 50, x, y);
    EXPECT_NEAR(x, 320, 1e-9);
    EXPECT_NEAR(y, 240, 1e-9);
    EXPECT_EQ(d.view.RedrawCount(CVazavView::RedrawFull), 1);

    // Places image point (10, 20) at client (100, 90) and counts as an interactive redraw, so the
    // full count stays at 1.
    d.ev().OnViewMoveNA(10, 20, 100, 90);
    d.view.ImageToClient(10, 20, x, y);
    EXPECT_NEAR(x, 100, 1e-9);
    EXPECT_NEAR(y, 90, 1e-9);
    EXPECT_EQ(d.view.RedrawCount(CVazavView::RedrawInteractive), 1);

    d.ev().OnResize(300, 200);
    EXPECT_EQ(d.view.ClientWidth(), 300);
    EXPECT_EQ(d.view.ClientHeight(), 200);
    // The overlay image takes the new window size at once, before any redraw.
    EXPECT_EQ(d.view.ViewAux()->Width(), 300);
    EXPECT_EQ(d.view.ViewAux()->Height(), 200);
    EXPECT_EQ(d.view.RedrawCount(CVazavView::RedrawFull), 1); // a resize does not redraw

    EXPECT_FALSE(d.ev().MouseDown());
    d.ev().SetMouseDown(true);
    EXPECT_TRUE(d.ev().MouseDown());
}
