#include "tests/_vazav/view/view_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

struct NPose {
    double zoom, rot;
    bool mirror;
    double vx, vy;
};

std::vector<NPose> Poses()
{
    std::vector<NPose> poses;
    for (double zoom : {1.0 / 64, 0.0415625, 0.3325, 1.0, 1.5, 3.0, 64.0})
        for (double rot : {0.0, 0.3, PI / 2, 2.5, PI, 4.9, TWO_PI - 1e-3})
            for (bool mirror : {false, true})
                poses.push_back({zoom, rot, mirror, 13.25, -40.5});
    return poses;
}

void ExpectRect(const NRECT& r, int x, int y, int w, int h)
{
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
}

const double kPoints[][2] = {{0, 0}, {0.5, 0.25}, {123.375, 77.125}, {399.9, 299.9}, {-50.5, 310.75}, {200, 150}};

} // namespace

// A canvas 400 x 300 in a 640 x 480 window.
TEST(ViewCoordinates, ImageAndClientRoundTripAtEveryPose)
{
    NViewDoc d(400, 300, 640, 480);
    for (const NPose& p : Poses()) {
        d.Set(p.zoom, p.rot, p.mirror, p.vx, p.vy);
        for (const auto& pt : kPoints) {
            double x, y, ix, iy;
            d.view.ImageToClient(pt[0], pt[1], x, y);
            d.view.ClientToImage(x, y, ix, iy);
            const double tol = 1e-9 * std::max(1.0, 1.0 / p.zoom);
            EXPECT_NEAR(ix, pt[0], tol) << p.zoom << " " << p.rot << " " << p.mirror;
            EXPECT_NEAR(iy, pt[1], tol) << p.zoom << " " << p.rot << " " << p.mirror;

            // And from the client side: a sub-pixel window position comes back.
            const double cx = pt[0] + 17.375, cy = pt[1] + 3.0625;
            d.view.ClientToImage(cx, cy, ix, iy);
            d.view.ImageToClient(ix, iy, x, y);
            EXPECT_NEAR(x, cx, 1e-9) << p.zoom << " " << p.rot;
            EXPECT_NEAR(y, cy, 1e-9) << p.zoom << " " << p.rot;
        }
    }
}

// Distances scale by the zoom at any pose, and the image's x axis points along
// (cos r, -sin r) on screen, flipped left-right when mirrored.
TEST(ViewCoordinates, MappingIsAZoomedTurnedMirroredCopy)
{
    NViewDoc d(400, 300, 640, 480);
    for (const NPose& p : Poses()) {
        d.Set(p.zoom, p.rot, p.mirror, p.vx, p.vy);
        double x0, y0, x1, y1, x2, y2;
        d.view.ImageToClient(100, 100, x0, y0);
        d.view.ImageToClient(101, 100, x1, y1);
        d.view.ImageToClient(100, 101, x2, y2);
        const double m = p.mirror ? -1.0 : 1.0;
        const double tol = 1e-9 * std::max(1.0, p.zoom);
        EXPECT_NEAR(x1 - x0, p.zoom * m * std::cos(p.rot), tol);
        EXPECT_NEAR(y1 - y0, -p.zoom * std::sin(p.rot), tol);
        EXPECT_NEAR(x2 - x0, p.zoom * m * std::sin(p.rot), tol);
        EXPECT_NEAR(y2 - y0, p.zoom * std::cos(p.rot), tol);
    }
}

// Worked by hand: canvas 200 x 100, window 400 x 300, zoom 2, offset (10, -20).
TEST(ViewCoordinates, HandWorkedPositions)
{
    NViewDoc d(200, 100, 400, 300);
    struct {
        double rot;
        bool mirror;
        double ix, iy, x, y;
    } cases[] = {
        {0, false, 0, 0, 10, 30},           // (0 - 100) * 2 + 200 + 10, (0 - 50) * 2 + 150 - 20
        {0, false, 100, 50, 210, 130},      // the canvas centre sits at the centre plus the offset
        {0, true, 0, 0, 390, 30},           // mirrored about the window's vertical centre line
        {PI / 2, false, 0, 0, 80, 340},     // u = -190, v = -120: x = 200 + v, y = 150 - u
        {PI, false, 0, 0, 390, 270},        // half a turn: both axes flipped about the centre
        {PI / 2, true, 0, 0, 320, 340},     // turned, then flipped left-right
    };
    for (const auto& c : cases) {
        d.Set(2.0, c.rot, c.mirror, 10, -20);
        double x, y;
        d.view.ImageToClient(c.ix, c.iy, x, y);
        EXPECT_NEAR(x, c.x, 1e-9) << c.rot << " " << c.mirror;
        EXPECT_NEAR(y, c.y, 1e-9) << c.rot << " " << c.mirror;
    }
}

TEST(ViewCoordinates, PlainFormEqualsTheExactOneUnturned)
{
    NViewDoc d(400, 300, 640, 480);
    d.Set(1.5, 0.0, false, 7.5, -3.25);
    for (const auto& pt : kPoints) {
        double x, y, ox, oy, ix, iy, oix, oiy;
        d.view.ImageToClient(pt[0], pt[1], x, y);
        d.geo().ImageToClientOld(pt[0], pt[1], &ox, &oy);
        EXPECT_EQ(x, ox);
        EXPECT_EQ(y, oy);
        d.view.ClientToImage(pt[0], pt[1], ix, iy);
        d.geo().ClientToImageOld(pt[0], pt[1], &oix, &oiy);
        EXPECT_EQ(ix, oix);
        EXPECT_EQ(iy, oiy);
    }
    // Turned, the plain form keeps ignoring the turn.
    d.geo().SetRot(1.0);
    double ox, oy;
    d.geo().ImageToClientOld(0, 0, &ox, &oy);
    EXPECT_NEAR(ox, (0 - 200) * 1.5 + 320 + 7.5, 1e-12);
    EXPECT_NEAR(oy, (0 - 150) * 1.5 + 240 - 3.25, 1e-12);
}

TEST(ViewCoordinates, CentreAndPlacementHoldAtEveryPose)
{
    NViewDoc d(400, 300, 641, 479);
    for (const NPose& p : Poses()) {
        d.Set(p.zoom, p.rot, p.mirror, p.vx, p.vy);
        double x, y, ix, iy;
        d.view.SetViewCenter(123.5, 45.25);
        d.view.ImageToClient(123.5, 45.25, x, y);
        // An odd window's centre is the whole pixel the display turns about.
        EXPECT_NEAR(x, 320, 1e-9);
        EXPECT_NEAR(y, 239, 1e-9);
        d.view.GetViewCenter(&ix, &iy);
        EXPECT_NEAR(ix, 123.5, 1e-9);
        EXPECT_NEAR(iy, 45.25, 1e-9);

        d.view.SetViewAt(10.75, 290.5, 37, 411);
        d.view.ImageToClient(10.75, 290.5, x, y);
        EXPECT_NEAR(x, 37, 1e-9) << p.rot << " " << p.mirror;
        EXPECT_NEAR(y, 411, 1e-9) << p.rot << " " << p.mirror;
    }
    d.view.SetViewCenter();
    EXPECT_EQ(d.geo().ViewX(), 0.0);
    EXPECT_EQ(d.geo().ViewY(), 0.0);
}

// Dragging by (dx, dy) window pixels moves every canvas point by exactly that on screen.
TEST(ViewCoordinates, DragOnWindowMovesTheCanvasWithThePointer)
{
    NViewDoc d(400, 300, 640, 480);
    for (const NPose& p : Poses()) {
        d.Set(p.zoom, p.rot, p.mirror, p.vx, p.vy);
        double x0, y0, x1, y1;
        d.view.ImageToClient(50, 60, x0, y0);
        d.geo().AddViewOnWindow(12.5, -7.25);
        d.view.ImageToClient(50, 60, x1, y1);
        EXPECT_NEAR(x1 - x0, 12.5, 1e-9);
        EXPECT_NEAR(y1 - y0, -7.25, 1e-9);
    }
}

TEST(ViewCoordinates, AlignViewTruncatesOnlyWhenZoomedOut)
{
    NViewDoc d(400, 300, 640, 480);
    d.Set(0.5, 0, false, 10.75, -3.5);
    d.geo().AlignView();
    EXPECT_EQ(d.geo().ViewX(), 10.0);
    EXPECT_EQ(d.geo().ViewY(), -3.0);
    d.Set(1.0, 0, false, 10.75, -3.5);
    d.geo().AlignView();
    EXPECT_EQ(d.geo().ViewX(), 10.75);
    EXPECT_EQ(d.geo().ViewY(), -3.5);
}

TEST(ViewCoordinates, CopyTakesTheGeometryButNotTheOwner)
{
    NViewDoc a(400, 300, 640, 480), b(10, 10, 20, 20);
    a.Set(3.0, 1.25, true, 4, 5);
    b.geo().Copy(&a.geo());
    EXPECT_EQ(b.geo().Zoom(), 3.0);
    EXPECT_EQ(b.geo().Rot(), 1.25);
    EXPECT_TRUE(b.geo().UseMirror());
    EXPECT_EQ(b.geo().ViewX(), 4.0);
    EXPECT_EQ(b.geo().ViewY(), 5.0);
    // Still b's sizes: the canvas centre lands at b's window centre plus the offset.
    b.geo().SetRot(0);
    b.geo().SetUseMirror(false);
    double x, y;
    b.view.ImageToClient(5, 5, x, y);
    EXPECT_NEAR(x, 10 + 4, 1e-12);
    EXPECT_NEAR(y, 10 + 5, 1e-12);
}

// The shown rectangle covers every canvas pixel the window shows and stays on the canvas.
TEST(ViewCoordinates, ShownCanvasRectCoversTheVisibleCanvas)
{
    NViewDoc d(800, 600, 400, 300);
    d.Set(1.0, 0, false);
    ExpectRect(d.view.ShownCanvasRect(), 200, 150, 400, 300);
    d.Set(0.25, 0, false);
    ExpectRect(d.view.ShownCanvasRect(), 0, 0, 800, 600);
    d.Set(2.0, 0, false, 300, 0); // left edge at canvas x (0 - 200 - 300) / 2 + 400
    ExpectRect(d.view.ShownCanvasRect(), 150, 225, 200, 150);
    d.Set(1.0, 0, false, -500, 0); // canvas x from 200 + 500 = 700: only 100 left to show
    ExpectRect(d.view.ShownCanvasRect(), 700, 150, 100, 300);

    for (const NPose& p : Poses()) {
        d.Set(p.zoom, p.rot, p.mirror, p.vx, p.vy);
        const NRECT r = d.view.ShownCanvasRect();
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.width, 800);
        EXPECT_LE(r.y + r.height, 600);
        // The window's corners mapped to the canvas, bounded, clipped: inside r,
        // with at most the pixel that holds a fractional edge added.
        double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
        for (double cx : {0.0, 400.0})
            for (double cy : {0.0, 300.0}) {
                double ix, iy;
                d.view.ClientToImage(cx, cy, ix, iy);
                lo[0] = std::min(lo[0], ix), hi[0] = std::max(hi[0], ix);
                lo[1] = std::min(lo[1], iy), hi[1] = std::max(hi[1], iy);
            }
        lo[0] = std::max(lo[0], 0.0), lo[1] = std::max(lo[1], 0.0);
        hi[0] = std::min(hi[0], 800.0), hi[1] = std::min(hi[1], 600.0);
        if (hi[0] <= lo[0] || hi[1] <= lo[1]) {
            EXPECT_EQ(r.width * r.height, 0);
            continue;
        }
        EXPECT_LE(r.x, lo[0]) << p.zoom << " " << p.rot;
        EXPECT_LE(r.y, lo[1]) << p.zoom << " " << p.rot;
        EXPECT_GE(r.x + r.width, hi[0]) << p.zoom << " " << p.rot;
        EXPECT_GE(r.y + r.height, hi[1]) << p.zoom << " " << p.rot;
        EXPECT_GT(r.x, lo[0] - 1) << p.zoom << " " << p.rot;
        EXPECT_LT(r.x + r.width, hi[0] + 1) << p.zoom << " " << p.rot;
    }
}

// The client rectangle of a canvas rectangle holds all of its drawn pixels; at a
// zoom equal to its mip scale (1/64 here) the truncations may cut a fraction of a
// pixel off the far side.
TEST(ViewCoordinates, ImageToViewRectHoldsTheDrawnRectangle)
{
    NViewDoc d(400, 300, 640, 480);
    // Unturned at zoom 3, the redraw split is 4 x 0.75: worked by hand.
    d.Set(3.0, 0, false);
    double cz, mz;
    CVazavViewInfo::DisplaySplit(3.0, &cz, &mz);
    d.view.SetDisplaySplit(cz, mz);
    NRECT out;
    d.view.ImageToViewRect(190, 140, 20, 20, out);
    // centre (200, 150) -> (320, 240); 20 * 4 = 80 wide plus 2, one pixel before.
    ExpectRect(out, 320 - 40 - 1, 240 - 40 - 1, 82, 82);

    for (const NPose& p : Poses()) {
        d.Set(p.zoom, p.rot, p.mirror, p.vx, p.vy);
        CVazavViewInfo::DisplaySplit(p.zoom, &cz, &mz);
        d.view.SetDisplaySplit(cz, mz);
        d.view.ImageToViewRect(100, 50, 30, 10, out);
        for (double ix : {100.0, 130.0})
            for (double iy : {50.0, 60.0}) {
                double x, y;
                d.view.ImageToClient(ix, iy, x, y);
                const double slack = p.zoom == cz ? 1.0 : 1e-9;
                EXPECT_GE(x, out.x - slack) << p.zoom << " " << p.rot;
                EXPECT_GE(y, out.y - slack) << p.zoom << " " << p.rot;
                EXPECT_LE(x, out.x + out.width + slack) << p.zoom << " " << p.rot;
                EXPECT_LE(y, out.y + out.height + slack) << p.zoom << " " << p.rot;
            }
    }
}

TEST(ViewCoordinates, CanvasAndTilePositions)
{
    NViewDoc d(400, 300, 640, 480);
    d.Set(0.5, 0, false);
    double px, py;
    d.geo().ImageToCanvas(-10, 7, 100, 40, &px, &py);
    EXPECT_EQ(px, 50.0 - 10.0); // a negative shift is applied
    EXPECT_EQ(py, 20.0);        // a positive one is not
    d.view.ImageToCanvasMipmap(300, 200, 0.25, NRECT(256, 128, 256, 256), px, py);
    EXPECT_EQ(px, 11.0);
    EXPECT_EQ(py, 18.0);
}

TEST(ViewCoordinates, ViewWithoutDocumentIsOneByOne)
{
    CVazavView view(nullptr);
    EXPECT_EQ(view.CanvasWidth(), 1);
    EXPECT_EQ(view.CanvasHeight(), 1);
    view.Event()->OnResize(0, -5);
    EXPECT_EQ(view.ClientWidth(), 1);
    EXPECT_EQ(view.ClientHeight(), 1);
    // The zoom list is the built-in one.
    view.Info()->SetZoom(1000);
    EXPECT_EQ(view.Info()->Zoom(), 64.0);
}
