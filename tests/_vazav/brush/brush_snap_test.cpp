#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/brush_snap.h"
#include "_vazav/document/snap_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace zelk;

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- where a pen point lands: grid, straight curve guide, circle guide ----

enum class TGuide { Grid, Line, Circle };

struct NSnapCase {
    std::string name;
    TGuide guide;
    // Grid: unit (0 pixel, 1 cm, 2 mm, 3 division) and its spacing; a 400 x 300
    // canvas at 254 dpi (one centimetre is 100 pixels) at zoom 0.5.
    int unit = 0;
    double spacing = 0;
    int subdiv = 1;
    // Line: from (x0, y0) to (x1, y1). Circle: centre (x0, y0), stroke starting at (x1, y1).
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The pen point and where it must land, within tol.
    double px = 0, py = 0;
    double ex = 0, ey = 0;
    double tol = 0;
};

CVector2<double> Land(const NSnapCase& c)
{
    if (c.guide == TGuide::Grid) {
        CVazavGrid grid;
        if (c.unit == 0) grid.SetGridPixel(int(c.spacing), int(c.spacing));
        if (c.unit == 1) grid.SetGridCm(c.spacing, c.spacing);
        if (c.unit == 2) grid.SetGridMm(c.spacing, c.spacing);
        if (c.unit == 3) grid.SetGridDiv(int(c.spacing), int(c.spacing));
        grid.SetSubdiv(c.subdiv);
        CVector2<double> out(-1, -1);
        CVazavAlign::SnapGrid(&grid, 0.5, 400, 300, 254, c.px, c.py, &out.x, &out.y);
        return out;
    }
    CVazavAlign align;
    CVazavBrushSnap snap;
    if (c.guide == TGuide::Line) {
        align.SetBrush(CVazavAlign::BrushCurve_);
        align.m_curve = {{c.x0, c.y0}, {c.x1, c.y1}};
        snap.Init(&align, c.px, c.py, 0, 0);
    } else {
        align.SetBrush(CVazavAlign::BrushCircle_);
        align.m_originX = int(c.x0);
        align.m_originY = int(c.y0);
        snap.Init(&align, c.x1, c.y1, 0, 0);
    }
    return snap.Get(&align, c.px, c.py);
}

class SnapLandingTest : public ::testing::TestWithParam<NSnapCase> {};

TEST_P(SnapLandingTest, PenPointLandsOnTheGuide)
{
    const NSnapCase& c = GetParam();
    const CVector2<double> p = Land(c);
    EXPECT_NEAR(p.x, c.ex, c.tol);
    EXPECT_NEAR(p.y, c.ey, c.tol);
}

// Line and circle expectations are the foot of the perpendicular from the pen (the
// tolerance is half the path's point spacing, or a little more on the circle);
// grid expectations are the nearest multiple of the step, half a step going down.
INSTANTIATE_TEST_SUITE_P(
    Guides, SnapLandingTest,
    ::testing::Values(
        NSnapCase{"PixelGrid", TGuide::Grid, 0, 50, 1, 0, 0, 0, 0, 74.9, 126, 50, 150, 0},
        NSnapCase{"PixelGridSubdivided", TGuide::Grid, 0, 100, 4, 0, 0, 0, 0, 37.6, 12.4, 50, 0, 0},
        NSnapCase{"PixelGridHalfStepGoesDown", TGuide::Grid, 0, 20, 1, 0, 0, 0, 0, 30, 50, 20, 40, 0},
        NSnapCase{"CentimetreGrid", TGuide::Grid, 1, 1, 1, 0, 0, 0, 0, 151, 249, 200, 200, 0},
        // At zoom 0.5 two centimetres show 100 pixels; the mm lines stay off.
        NSnapCase{"TwoCentimetreGrid", TGuide::Grid, 1, 2, 1, 0, 0, 0, 0, 99, 301, 0, 400, 0},
        NSnapCase{"MillimetreGrid", TGuide::Grid, 2, 5, 1, 0, 0, 0, 0, 26, 74, 50, 50, 0},
        NSnapCase{"DividedGrid", TGuide::Grid, 3, 4, 1, 0, 0, 0, 0, 140, 40, 100, 75, 0},
        NSnapCase{"HorizontalLine", TGuide::Line, 0, 0, 1, 10, 20, 110, 20, 47.3, 31, 47.3, 20, 0.26},
        NSnapCase{"DiagonalLine", TGuide::Line, 0, 0, 1, 0, 0, 60, 60, 40, 20, 30, 30, 0.2},
        NSnapCase{"PenBeyondTheLineEnd", TGuide::Line, 0, 0, 1, 0, 0, 50, 0, 80, 5, 50, 0, 1e-9},
        NSnapCase{"CircleBelowCentre", TGuide::Circle, 0, 0, 1, 50, 50, 60, 50, 50, 90, 50, 60, 0.3},
        NSnapCase{"CircleInsideAtAnAngle", TGuide::Circle, 0, 0, 1, 100, 100, 100, 130, 103, 104,
                  100 + 30 * 0.6, 100 + 30 * 0.8, 0.4},
        NSnapCase{"CircleFarOutside", TGuide::Circle, 0, 0, 1, 0, 0, 20, 0, -300, 0, -20, 0, 0.3}),
    [](const ::testing::TestParamInfo<NSnapCase>& info) { return info.param.name; });

// ---- the rounding rule itself ----

TEST(AlignSnapTest, StepRoundingAndZeroSteps)
{
    struct {
        double v, step, expect;
    } cases[] = {
        {12.4, 5, 10}, {12.6, 5, 15}, {12.5, 5, 10}, {6.0, 2.5, 5},
        // A fractional step lands between pixels and is rounded: 7.5 -> 8.
        {7.0, 2.5, 8}, {7.6, 2.5, 8},
        // No step: the value is only rounded to a whole pixel.
        {12.4, 0, 12}, {12.6, 0, 13}, {12.6, 0.0004, 13}, {12.6, -5, 13}, {12.6, NAN, 13},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CVazavAlign::Snap(c.v, c.step), c.expect) << c.v << " by " << c.step;
    }
    EXPECT_EQ(CVazavAlign::Snap(NAN, 5), 0.0);
}

TEST(AlignSnapTest, ZeroGridStepsRoundInsteadOfDividing)
{
    CVazavGrid grid;
    grid.SetGridDiv(4, 4);
    double x = -1, y = -1;
    // A canvas without width or height gives division steps of 0.
    CVazavAlign::SnapGrid(&grid, 1.0, 0, 0, 72, 12.6, 3.2, &x, &y);
    EXPECT_EQ(x, 13);
    EXPECT_EQ(y, 3);
    // A resolution of 0 gives centimetre and millimetre steps of 0.
    grid.SetGridCm(1, 1);
    CVazavAlign::SnapGrid(&grid, 1.0, 100, 100, 0, 12.6, 3.2, &x, &y);
    EXPECT_EQ(x, 13);
    CVazavAlign align;
    align.SetShape(CVazavAlign::ShapeCm_);
    align.SnapShape(&grid, 1.0, 100, 100, 0, 7.7, 8.2, &x, &y);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 8);
}

TEST(AlignSnapTest, ShapeSnapByKind)
{
    CVazavGrid grid;
    grid.SetGridPixel(10, 10);
    CVazavAlign align;
    struct {
        int shape;
        bool gridOn;
        double ex, ey;
    } cases[] = {
        {CVazavAlign::ShapeNone_, true, 37, 22},   // rounded only
        {CVazavAlign::ShapeGrid_, true, 40, 20},   // 10-pixel grid
        {CVazavAlign::ShapeGrid_, false, 37, 22},  // the grid is off
        {CVazavAlign::ShapeCm_, true, 0, 0},       // 100-pixel steps at 254 dpi
        {CVazavAlign::ShapeMm_, true, 40, 20},     // 10-pixel steps at 254 dpi
    };
    for (const auto& c : cases) {
        grid.SetEnabled(c.gridOn);
        align.SetShape(c.shape);
        double x = -1, y = -1;
        align.SnapShape(&grid, 1.0, 400, 300, 254, 36.6, 21.6, &x, &y);
        EXPECT_EQ(x, c.ex) << "shape " << c.shape;
        EXPECT_EQ(y, c.ey) << "shape " << c.shape;
    }
    double x = -1, y = -1;
    align.SnapShape(nullptr, 1.0, 400, 300, 254, 36.6, 21.6, &x, &y);
    EXPECT_EQ(x, -1);
}

// The pointer is taken in the middle of its screen pixel; at 100 % that is half-way
// between two corners, and a shape begins at the top-left corner of the pixel under it.
TEST(AlignSnapTest, AShapeFromThePointersPixelStartsAtThatPixelsCorner)
{
    CVazavGrid grid;
    CVazavAlign align;
    align.SetShape(CVazavAlign::ShapeNone_);
    const struct {
        double x, y, ex, ey;
    } cases[] = {{36.5, 21.5, 36, 21},
                 {0.5, 0.5, 0, 0},
                 {-3.5, -0.5, -4, -1},
                 {36.51, 21.49, 37, 21},
                 {36.25, 21.75, 36, 22}};
    for (const auto& c : cases) {
        double x = -1, y = -1;
        align.SnapShape(&grid, 1.0, 400, 300, 254, c.x, c.y, &x, &y);
        EXPECT_EQ(x, c.ex) << c.x;
        EXPECT_EQ(y, c.ey) << c.y;
    }
}

TEST(AlignGridTest, SettersClampAndMillimetreLines)
{
    CVazavGrid g;
    g.SetGridPixel(3, 5000);
    EXPECT_EQ(g.PixelX(), 5);
    EXPECT_EQ(g.PixelY(), 1000);
    g.SetGridDiv(0, -4);
    EXPECT_EQ(g.DivX(), 1);
    EXPECT_EQ(g.DivY(), 1);
    g.SetSubdiv(25);
    EXPECT_EQ(g.Subdiv(), 10);
    g.SetCmX(0.05);
    EXPECT_EQ(g.CmX(), 0.1);
    EXPECT_TRUE(g.UnitDiv());
    g.SetGridCm(1, 1);
    EXPECT_TRUE(g.ShowMiliGrid(1.0, 254));
    EXPECT_FALSE(g.ShowMiliGrid(0.99, 254));
    g.SetGridCm(2, 1);
    EXPECT_FALSE(g.ShowMiliGrid(10.0, 254));
}

// ---- following a circle or curve guide ----

TEST(BrushSnapTest, CirclePathHasTwiceTheCircumferenceInPoints)
{
    CVazavAlign align;
    align.SetBrush(CVazavAlign::BrushCircle_);
    align.m_originX = 30;
    align.m_originY = 40;
    CVazavBrushSnap snap;
    snap.Init(&align, 40, 40, 0, 0);
    EXPECT_EQ(snap.m_path.size(), 125u);
    for (const CVector2<double>& p : snap.m_path) EXPECT_NEAR(std::hypot(p.x - 30, p.y - 40), 10, 1e-9);
    snap.Init(&align, 30.5, 40, 0, 0);
    EXPECT_EQ(snap.m_path.size(), 70u);
    // The centre is a canvas point; the stroke's points are layer points.
    snap.Init(&align, 40 + 128, 40 + 256, -128, -256);
    EXPECT_EQ(snap.m_path.size(), 125u);
    EXPECT_NEAR(snap.m_path[0].x, 40 + 128, 1e-9);
    EXPECT_TRUE(snap.DoLoop(&align));
}

TEST(BrushSnapTest, ReversingPenWalksBackAlongTheCircle)
{
    CVazavAlign align;
    align.SetBrush(CVazavAlign::BrushCircle_);
    align.m_originX = 0;
    align.m_originY = 0;
    CVazavBrushSnap snap;
    snap.Init(&align, 20, 0, 0, 0);
    const int n = int(snap.m_path.size());
    auto angleOf = [](const CStrokePoint& s) { return std::atan2(s.y, s.x); };
    CStrokePoint prev(20, 0, 1);
    std::vector<CStrokePoint> out = snap.Gets(&align, prev, prev);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(snap.m_index, 0);
    // Forward (counter-clockwise in these axes) to 30 degrees: one output per path point.
    const CStrokePoint ahead(20 * std::cos(kPi / 6), 20 * std::sin(kPi / 6), 1);
    out = snap.Gets(&align, ahead, prev);
    const int steps = int(std::lround(n / 12.0));
    EXPECT_NEAR(int(out.size()), steps, 1);
    for (size_t i = 1; i < out.size(); ++i) EXPECT_GT(angleOf(out[i]), angleOf(out[i - 1]));
    EXPECT_NEAR(angleOf(out.back()), kPi / 6, 2 * kPi / n);
    // Back past the start: the stroke goes back through index 0 onto the far end of the loop.
    const CStrokePoint behind(20 * std::cos(-kPi / 12), 20 * std::sin(-kPi / 12), 1);
    out = snap.Gets(&align, behind, ahead);
    ASSERT_GT(out.size(), 2u);
    EXPECT_LT(angleOf(out[1]), angleOf(out[0]));
    EXPECT_NEAR(angleOf(out.back()), -kPi / 12, 2 * kPi / n);
    EXPECT_GT(snap.m_index, n / 2);
}

TEST(BrushSnapTest, WalkedPointsInterpolatePenValues)
{
    CVazavAlign align;
    align.SetBrush(CVazavAlign::BrushCurve_);
    align.m_curve = {{0, 0}, {10, 0}};
    CVazavBrushSnap snap;
    snap.Init(&align, 0, 0, 0, 0);
    CStrokePoint start(0, 0, 0.2);
    start.speed = 0.0;
    start.azimuth = 0.1;
    snap.Gets(&align, start, start);
    CStrokePoint p(2, 3, 0.6);
    p.speed = 0.4;
    p.azimuth = 0.7;
    p.tick = 99;
    const std::vector<CStrokePoint> out = snap.Gets(&align, p, start);
    // From x = 0 toward x = 2 one path point (under half a pixel) at a time.
    ASSERT_GE(out.size(), 4u);
    const double n = double(out.size());
    for (size_t k = 0; k < out.size(); ++k) {
        const double t = double(k + 1) / n;
        if (k > 0) {
            EXPECT_GT(out[k].x, out[k - 1].x);
        }
        EXPECT_NEAR(out[k].y, 0, 1e-9);
        EXPECT_NEAR(out[k].pressure, 0.2 + 0.4 * t, 1e-12);
        EXPECT_NEAR(out[k].speed, 0.4 * t, 1e-12);
        EXPECT_EQ(out[k].azimuth, 0.7);
        EXPECT_EQ(out[k].tick, 99u);
    }
    EXPECT_NEAR(out.back().x, 2, 0.26);
    EXPECT_EQ(out.back().pressure, 0.6);
}

TEST(BrushSnapTest, WithoutAPathTheInputPointPassesThrough)
{
    CVazavAlign align;
    CVazavBrushSnap snap;
    const CStrokePoint p(7.25, 3.5, 0.5);
    struct {
        int brush;
        std::vector<CVector2<double>> curve;
    } cases[] = {
        {CVazavAlign::BrushNone_, {}},
        {CVazavAlign::BrushPara_, {}},
        {CVazavAlign::BrushCurve_, {{4, 4}}}, // one control point: no path
    };
    for (const auto& c : cases) {
        align.SetBrush(c.brush);
        align.m_curve = c.curve;
        snap.Init(&align, 0, 0, 0, 0);
        EXPECT_TRUE(snap.m_path.empty());
        const std::vector<CStrokePoint> out = snap.Gets(&align, p, p);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].x, 7.25);
        EXPECT_EQ(out[0].y, 3.5);
        const CVector2<double> g = snap.Get(&align, 7.25, 3.5);
        EXPECT_EQ(g.x, 7.25);
    }
    EXPECT_FALSE(snap.DoLoop(nullptr));

    // A pen position that is not a number passes through and does not hang the walk.
    align.SetBrush(CVazavAlign::BrushCircle_);
    snap.Init(&align, 20, 10, 0, 0);
    ASSERT_FALSE(snap.m_path.empty());
    const CStrokePoint bad(NAN, 3, 0.5);
    const std::vector<CStrokePoint> out = snap.Gets(&align, bad, p);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(std::isnan(out[0].x));
    EXPECT_EQ(snap.m_index, -1);
}

TEST(BrushSnapTest, OpenCurveStopsAtItsEndsAndAClosedOneLoops)
{
    CVazavAlign align;
    align.SetBrush(CVazavAlign::BrushCurve_);
    align.m_curve = {{0, 0}, {10, 0}};
    CVazavBrushSnap snap;
    snap.Init(&align, 0, 0, 0, 0);
    EXPECT_FALSE(snap.DoLoop(&align));
    snap.Get(&align, -5, 0);
    EXPECT_EQ(snap.m_index, 0);
    // The pen behind the start holds the stroke there.
    const CVector2<double> q = snap.Get(&align, -5, 0);
    EXPECT_EQ(q.x, 0);
    align.SetEllipse(0, 0, 10);
    snap.Init(&align, 0, 10, 0, 0);
    EXPECT_TRUE(snap.DoLoop(&align));
}

// ---- guide geometry and saved guides ----

TEST(AlignCurveTest, EllipseFlipAndRevert)
{
    CVazavAlign align;
    align.SetEllipse(0, 0, 10, 5);
    ASSERT_EQ(align.m_curve.size(), 65u);
    EXPECT_NEAR(align.m_curve.front().x, 0, 1e-12);
    EXPECT_NEAR(align.m_curve.front().y, 5, 1e-12);
    EXPECT_NEAR(align.m_curve.back().x, 0, 1e-9);
    EXPECT_NEAR(align.m_curve.back().y, 5, 1e-9);
    EXPECT_NEAR(align.m_curve[16].x, 10, 1e-9); // a quarter turn on
    EXPECT_TRUE(align.m_curveClosed);

    align.m_curve = {{1, 2}, {4, 8}, {3, 5}};
    align.CurveUpdown();
    EXPECT_EQ(align.m_curve[0].y, 8);
    EXPECT_EQ(align.m_curve[1].y, 2);
    EXPECT_EQ(align.m_curve[2].y, 5);
    align.CurveMirror();
    EXPECT_EQ(align.m_curve[0].x, 4);
    EXPECT_EQ(align.m_curve[2].x, 2);
    align.m_curve[0].x = 99;
    align.m_curveClosedBase = false;
    align.RevertCurve();
    EXPECT_EQ(align.m_curve[0].x, 4);
    EXPECT_FALSE(align.m_curveClosed);

    align.m_dragPoint = true;
    align.m_dragIndex = 2;
    EXPECT_TRUE(align.CurveDragging());
    align.EndCurveDragging();
    EXPECT_FALSE(align.CurveDragging());
    EXPECT_EQ(align.m_dragIndex, -1);
}

TEST(AlignCurveTest, MoveAndMulReachEveryGuidePoint)
{
    CVazavAlign align;
    align.m_curve = {{1, 1}};
    align.m_curveBase = {{2, 2}};
    align.m_curveStart = {{3, 3}};
    align.m_four[3] = CVector2<double>(4, 4);
    align.Move(10, 20);
    EXPECT_EQ(align.m_originX, 20);
    EXPECT_EQ(align.m_originY, 30);
    EXPECT_EQ(align.m_curve[0].y, 21);
    EXPECT_EQ(align.m_curveBase[0].y, 22);
    EXPECT_EQ(align.m_curveStart[0].y, 23);
    EXPECT_EQ(align.m_four[3].y, 24);
    align.Mul(0.5, 1.5);
    EXPECT_EQ(align.m_originX, 10);
    EXPECT_EQ(align.m_originY, 45);
    EXPECT_EQ(align.m_four[3].x, 7);
    // Far past what an int holds: the origin stays at the bound.
    align.Move(1e300, -NAN);
    EXPECT_EQ(align.m_originX, INT32_MAX);
    EXPECT_EQ(align.m_originY, INT32_MIN);
}

TEST(SnapDataTest, SavedGuidesRoundTripAndUnsavableOnesChangeNothing)
{
    CVazavAlign align;
    align.SetBrush(CVazavAlign::BrushXY_);
    CSnapData entry;
    entry.Get(&align);
    EXPECT_EQ(entry.m_kind, 0);
    EXPECT_EQ(entry.m_angle, 0.0);
    EXPECT_EQ(entry.m_originX, 0);

    align.SetBrush(CVazavAlign::BrushCurve_);
    align.m_curve = {{1, 2}, {3, 4}};
    align.m_curveClosed = true;
    align.m_originX = 7;
    entry.Get(&align);
    align.SetBrush(CVazavAlign::BrushFour_);
    align.m_four[1] = CVector2<double>(5, 6);
    align.m_vanish[0] = -3;
    align.m_vanish[1] = 9;
    CSnapData four;
    four.Get(&align);

    CVazavAlign other;
    other.m_dragEllipse = true;
    entry.Set(&other);
    EXPECT_TRUE(other.BrushCurve());
    EXPECT_EQ(other.m_curve.size(), 2u);
    EXPECT_EQ(other.m_curveBase.size(), 2u);
    EXPECT_TRUE(other.m_curveClosed);
    EXPECT_FALSE(other.m_dragEllipse);
    four.Set(&other);
    EXPECT_TRUE(other.BrushFour());
    EXPECT_EQ(other.m_four[1].y, 6);
    EXPECT_EQ(other.m_vanish[0], -3);
    EXPECT_EQ(other.m_vanish[1], 9);

    entry.Move(1, 1);
    entry.Mul(2, 2);
    EXPECT_EQ(entry.m_originX, 16);
    EXPECT_EQ(entry.m_points[1].x, 8);
}

} // namespace
