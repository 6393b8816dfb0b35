#include "_vazav/view/view_snap.h"

#include "tests/_vazav/view/view_test_util.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zelk;
using namespace zelk::test;

namespace {

double Radians(double deg) { return deg * PI / 180.0; }

// The direction, in degrees, of a client-space segment.
double DirectionDeg(double x0, double y0, double x1, double y1)
{
    return std::atan2(y1 - y0, x1 - x0) * 180.0 / PI;
}

} // namespace

// A segment of length 80 from (10, 20) at each angle: within 5 degrees of a
// multiple of 45 it turns onto it, keeping its length; otherwise it stays.
TEST(StraightSnap, ClientSegmentsSnapWithinFiveDegrees)
{
    struct {
        double deg;
        bool snaps;
        double to;
    } cases[] = {{47, true, 45},    {50, false, 0},  {40.01, true, 45}, {4.9, true, 0},
                 {5.01, false, 0},  {-93, true, -90}, {178, true, 180},  {-178, true, -180},
                 {134, true, 135},  {-44, true, -45}, {22.5, false, 0},  {-120, false, 0},
                 {271 - 360, true, -90}};
    for (const auto& c : cases) {
        const double x0 = 10, y0 = 20, len = 80;
        double x1 = x0 + len * std::cos(Radians(c.deg)), y1 = y0 + len * std::sin(Radians(c.deg));
        const double ox = x1, oy = y1;
        SnapStraightClient(x0, y0, x1, y1);
        if (!c.snaps) {
            EXPECT_EQ(x1, ox) << c.deg;
            EXPECT_EQ(y1, oy) << c.deg;
            continue;
        }
        EXPECT_NEAR(x1, x0 + len * std::cos(Radians(c.to)), 1e-9) << c.deg;
        EXPECT_NEAR(y1, y0 + len * std::sin(Radians(c.to)), 1e-9) << c.deg;
    }
    // A segment of no length stays where it is.
    double x1 = 3, y1 = 4;
    SnapStraightClient(3, 4, x1, y1);
    EXPECT_EQ(x1, 3.0);
    EXPECT_EQ(y1, 4.0);
}

// Image-space segments snap as the turned and mirrored window shows them.
TEST(StraightSnap, ImageSegmentsSnapOnScreen)
{
    NViewDoc d(400, 300, 640, 480);
    for (double rot : {0.0, 0.35, PI / 3, 4.0})
        for (bool mirror : {false, true}) {
            d.Set(1.5, rot, mirror, 12, -8);
            const double x0 = 100, y0 = 120;
            double cx0, cy0;
            d.view.ImageToClient(x0, y0, cx0, cy0);
            // An end 43 degrees off the start on screen, 90 window pixels away.
            double ex, ey;
            d.view.ClientToImage(cx0 + 90 * std::cos(Radians(43)), cy0 + 90 * std::sin(Radians(43)), ex, ey);
            double x1 = ex, y1 = ey;
            SnapStraightImage(&d.view, x0, y0, x1, y1);
            double cx1, cy1;
            d.view.ImageToClient(x1, y1, cx1, cy1);
            EXPECT_NEAR(DirectionDeg(cx0, cy0, cx1, cy1), 45, 1e-6) << rot << " " << mirror;
            EXPECT_NEAR(std::hypot(cx1 - cx0, cy1 - cy0), 90, 1e-6) << rot << " " << mirror;
            // In image pixels the length is the window length over the zoom.
            EXPECT_NEAR(std::hypot(x1 - x0, y1 - y0), 60, 1e-6);

            // The gradient tool snaps only with shift held.
            double gx = ex, gy = ey;
            ShiftSnap(false, &d.view, x0, y0, gx, gy);
            EXPECT_EQ(gx, ex);
            EXPECT_EQ(gy, ey);
            ShiftSnap(true, &d.view, x0, y0, gx, gy);
            EXPECT_NEAR(gx, x1, 1e-9);
            EXPECT_NEAR(gy, y1, 1e-9);
        }
}

// The frame-division tool snaps unless shift is held, and truncates toward zero.
TEST(StraightSnap, FrameDivisionSnapsWithoutShiftAndTruncates)
{
    NViewDoc d(400, 300, 640, 480);
    d.Set(1.0, 0, false);
    int x1 = 100, y1 = 8; // 4.6 degrees: onto the x axis, length 100.32
    NoShiftSnap(true, &d.view, 0, 0, x1, y1);
    EXPECT_EQ(x1, 100);
    EXPECT_EQ(y1, 8);
    NoShiftSnap(false, &d.view, 0, 0, x1, y1);
    EXPECT_EQ(x1, 100);
    EXPECT_EQ(y1, 0);
    // Leftward the snapped end is (-100.32, -0.0...): toward zero, not down.
    x1 = -100, y1 = -8;
    NoShiftSnap(false, &d.view, 0, 0, x1, y1);
    EXPECT_EQ(x1, -100);
    EXPECT_EQ(y1, 0);
    // A diagonal: 30 * sqrt(2) * (1 / sqrt(2)) is 30 up to rounding, which may truncate to 29.
    x1 = 31, y1 = 29;
    NoShiftSnap(false, &d.view, 0, 0, x1, y1);
    const double l = std::hypot(31.0, 29.0) / std::sqrt(2.0);
    EXPECT_EQ(x1, int(l));
    EXPECT_EQ(y1, int(l));
}
