/*
 * Checks plane geometry helpers against tables of hand-worked results: fitting a rectangle to an
 * aspect ratio, bounding a turned one, cutting one out of another, angles between points, and
 * mapping a unit square onto a quad. Most tests walk a local table, while the cutting test takes
 * its cases as gtest parameters. Rectangles are written as x, y, width, height with y growing
 * downwards. Outputs are often preset to values that no case expects, so a helper that leaves one
 * unwritten fails.
 */
#include "zelk/core/rect.h"

#include "rect_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zelk;
using rect_expect::SameRect;
using rect_expect::SameRects;

namespace {
const double kPi = 3.14159265358979323846;
}

TEST(PlanarFitRect, LargestRectOfContentAspect)
{
    // The first pair is the box and the second the content, of which only the aspect counts. For
    // {300, 100, 40, 20} the full height gives 100 * 40 / 20 = 200, which fits in 300, so the
    // height is the limit.
    struct Case { int w1, h1, w2, h2; NRECT want; };
    const Case cases[] = {
        {200, 100, 50, 50, {0, 0, 100, 100}},   // wide box: height filled
        {100, 200, 50, 50, {0, 0, 100, 100}},   // tall box: width filled
        {200, 100, 50, 0, {0, 0, 100, 100}},    // no content height: square
        {300, 100, 40, 20, {0, 0, 200, 100}},
        {100, 100, 40, 20, {0, 0, 100, 50}},
        {100, 0, 3, 1, {0, 0, 100, 33}},        // no box height: box counts as square
        {10, 10, 3, 7, {0, 0, 4, 10}},          // 10 * 3 / 7 truncated
        {200, 100, 4, 2, {0, 0, 200, 100}},     // equal aspects fill the width
        {0, 100, 0, 50, {0, 0, 0, 0}},          // 0 / 0 gives no height, not garbage
    };
    for (const Case& c : cases) {
        // Starts with nines because expected results contain zeros: a field that FitRect skipped
        // would otherwise pass unnoticed.
        NRECT out(9, 9, 9, 9);
        FitRect(c.w1, c.h1, c.w2, c.h2, &out);
        EXPECT_TRUE(SameRect(out, c.want)) << c.w1 << "x" << c.h1 << " <- " << c.w2 << "x" << c.h2;
        EXPECT_TRUE(SameRect(FitRect(c.w1, c.h1, c.w2, c.h2), c.want));
    }
}

TEST(PlanarMinRotRect, BoundingSizeOfTurnedRectangle)
{
    // Position does not matter; the bound of a w x h box turned by a is
    // w|cos a| + h|sin a| wide and w|sin a| + h|cos a| high.
    NRECT r(1000, -7, 100, 50);
    // Angles past a quarter turn and a negative one make the cosine or sine negative, as cos 2.0
    // is about -0.42, so a bound computed without absolute values fails here.
    const double angles[] = {0.0, kPi / 6, kPi / 4, kPi / 2, 2.0, kPi, -kPi / 3};
    for (double a : angles) {
        double w = -1, h = -1;
        MinRotRect(&r, a, &w, &h);
        const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
        EXPECT_NEAR(w, 100 * c + 50 * s, 1e-9) << a;
        EXPECT_NEAR(h, 100 * s + 50 * c, 1e-9) << a;
    }
    double w = 0, h = 0;
    MinRotRect(&r, kPi / 2, &w, &h);
    EXPECT_NEAR(w, 50.0, 1e-9);
    EXPECT_NEAR(h, 100.0, 1e-9);
    // Literal values guard against the loop's formula sharing a mistake with the helper: 100 *
    // 0.8660 + 50 * 0.5 = 111.60 wide and 100 * 0.5 + 50 * 0.8660 = 93.30 high.
    MinRotRect(&r, kPi / 6, &w, &h);
    EXPECT_NEAR(w, 111.60254037844386, 1e-9);
    EXPECT_NEAR(h, 93.30127018922193, 1e-9);
}

// One cut of b out of the 100 x 100 square. The name becomes part of the gtest name, so it must be
// unique and made of letters, digits or underscores. In this table result is false exactly where
// pieces is empty, under codes 1 and 7.
struct DifCase {
    const char* name;
    NRECT b;
    std::vector<NRECT> pieces;
    int code;
    bool result;
};

class PlanarDifRect : public testing::TestWithParam<DifCase> {};

TEST_P(PlanarDifRect, PiecesOfTheUncoveredPart)
{
    const DifCase& c = GetParam();
    NRECT a(0, 0, 100, 100);
    NRECT b = c.b;
    // Pieces are appended after what the list already holds.
    std::vector<NRECT> out = {{-1, -1, 1, 1}};
    // No case uses -99, so a path that returns without setting the code is caught.
    int code = -99;
    EXPECT_EQ(DifRect(&a, &b, out, &code), c.result);
    EXPECT_EQ(code, c.code);
    std::vector<NRECT> want = {{-1, -1, 1, 1}};
    want.insert(want.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_TRUE(SameRects(out, want));
}

// Equal to the local a in the test body; the two must change together, since a case listing kA
// expects the whole of a back.
const NRECT kA(0, 0, 100, 100);

// For notchBottom, b covers x 20 to 40 from y 50 down. The full-width strip above it comes first,
// then the parts left and right of it: 5000 + 1000 + 3000 = 10000 - 1000. A hole under code 3 is
// not cut out; the whole of a comes back.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanarDifRect,
    testing::Values(
        DifCase{"null", {}, {kA}, 0, true},
        DifCase{"equal", kA, {}, 1, false},
        DifCase{"apart", {200, 0, 10, 10}, {kA}, 2, true},
        DifCase{"hole", {10, 10, 20, 20}, {kA}, 3, true},
        DifCase{"holeOnLeftEdge", {0, 10, 20, 20}, {kA}, 3, true},
        DifCase{"notchBottom", {20, 50, 20, 100},
                {{0, 0, 100, 50}, {0, 50, 20, 50}, {40, 50, 60, 50}}, 4, true},
        DifCase{"notchTop", {20, -50, 20, 100},
                {{0, 50, 100, 50}, {0, 0, 20, 50}, {40, 0, 60, 50}}, 4, true},
        DifCase{"notchRight", {50, 20, 100, 20},
                {{0, 0, 50, 100}, {50, 0, 50, 20}, {50, 40, 50, 60}}, 4, true},
        DifCase{"notchLeft", {-50, 20, 100, 20},
                {{50, 0, 50, 100}, {0, 0, 50, 20}, {0, 40, 50, 60}}, 4, true},
        DifCase{"cornerBottomRight", {50, 50, 100, 100}, {{0, 0, 100, 50}, {0, 50, 50, 50}}, 5, true},
        DifCase{"cornerTopRight", {50, -50, 100, 100}, {{0, 50, 100, 50}, {0, 0, 50, 50}}, 5, true},
        DifCase{"cornerBottomLeft", {-50, 50, 100, 100}, {{0, 0, 100, 50}, {50, 50, 50, 50}}, 5, true},
        DifCase{"cornerTopLeft", {-50, -50, 100, 100}, {{0, 50, 100, 50}, {50, 0, 50, 50}}, 5, true},
        DifCase{"topLeft", {-10, 50, 200, 100}, {{0, 0, 100, 50}}, 6, true},
        DifCase{"bottomLeft", {-10, -10, 200, 60}, {{0, 50, 100, 50}}, 6, true},
        DifCase{"leftLeft", {50, -10, 100, 200}, {{0, 0, 50, 100}}, 6, true},
        DifCase{"rightLeft", {-10, -10, 60, 200}, {{50, 0, 50, 100}}, 6, true},
        // Configurations outside the case table: the true remainder.
        DifCase{"crossHorizontally", {-10, 30, 200, 20}, {{0, 0, 100, 30}, {0, 50, 100, 50}}, 6, true},
        DifCase{"crossVertically", {30, -10, 20, 200}, {{0, 0, 30, 100}, {50, 0, 50, 100}}, 6, true},
        DifCase{"covered", {-10, -10, 200, 200}, {}, 7, false},
        DifCase{"touchingRight", {100, 0, 10, 10}, {kA}, 2, true},
        DifCase{"touchingRightTall", {100, -10, 10, 50}, {kA}, 2, true},
        DifCase{"touchingBelow", {-10, 100, 200, 10}, {kA}, 6, true}),
    [](const testing::TestParamInfo<DifCase>& info) { return std::string(info.param.name); });

TEST(PlanarAngle, DirectionFromSecondPointToFirst)
{
    // The angle is that of p - q: for (3, 5) and (3, 2) the difference is (0, 3), hence a quarter
    // turn. Equal points give 0.
    struct Case { CVector2<double> p, q; double want; };
    const Case cases[] = {
        {{1, 1}, {0, 0}, kPi / 4},
        {{0, 0}, {1, 1}, -3 * kPi / 4},
        {{-1, 0}, {0, 0}, kPi},
        {{3, 5}, {3, 2}, kPi / 2},
        {{2, 2}, {2, 2}, 0.0},
    };
    for (const Case& c : cases) {
        CVector2<double> p = c.p, q = c.q;
        EXPECT_NEAR(Angle(&p, &q), c.want, 1e-12) << p.x << "," << p.y;
    }
}

TEST(PlanarAngle, TurningAngleAtMiddlePoint)
{
    struct Case { CVector2<double> a, b, c; double want; };
    // The result has no sign, so left and right quarter turns agree. In the last case b - c is
    // (-1, -1), at -3/4 pi, and its distance from the 0 of the empty segment is 3/4 pi rather than
    // 1/4 pi.
    const Case cases[] = {
        {{0, 0}, {1, 0}, {2, 0}, 0.0},                 // straight on
        {{0, 0}, {1, 0}, {1, 1}, kPi / 2},             // quarter turn
        {{0, 0}, {1, 0}, {1, -1}, kPi / 2},            // the other way
        {{0, 0}, {1, 0}, {0, 0}, kPi},                 // reversal
        // Directions either side of the +-pi seam: the short way round.
        {{0, 0.1}, {1, 0}, {2, 0.1}, 2 * std::atan(0.1)},
        {{1, 0}, {1, 0}, {2, 1}, 3 * kPi / 4},         // zero first segment reads as angle 0
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AngleDif(&c.a, &c.b, &c.c), c.want, 1e-12)
            << c.c.x << "," << c.c.y;
}

TEST(PlanarFreeTransform, MapsUnitSquareOntoQuad)
{
    // Corners run round the quad, matching (0,0), (1,0), (1,1), (0,1). The blend is bilinear: at
    // (0.25, 0.75) the weights are 0.1875, 0.0625, 0.1875 and 0.5625, so x = 1.875 + 6.875 +
    // 24.375 + 0 = 33.125.
    const std::vector<CVector2<double>> quad = {{10, 20}, {110, 20}, {130, 220}, {0, 200}};
    struct Case { CVector2<double> p, want; };
    const Case cases[] = {
        {{0, 0}, {10, 20}},   {{1, 0}, {110, 20}},  {{1, 1}, {130, 220}}, {{0, 1}, {0, 200}},
        {{0.5, 0.5}, {62.5, 115}},
        {{0.25, 0.75}, {33.125, 158.75}},
        {{2, 0}, {210, 20}},  // outside the square: the same formula extrapolates
    };
    for (const Case& c : cases) {
        // FreeTransform overwrites its point, so it gets a copy and the table entry stays usable
        // for the failure message.
        CVector2<double> p = c.p;
        FreeTransform(p, quad);
        EXPECT_NEAR(p.x, c.want.x, 1e-9) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(p.y, c.want.y, 1e-9) << c.p.x << "," << c.p.y;
    }
}

TEST(PlanarFreeTransform, OtherCornerCountsLeavePointAlone)
{
    const std::vector<CVector2<double>> three = {{10, 20}, {110, 20}, {130, 220}};
    const std::vector<CVector2<double>> five = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (const auto* quad : {&three, &five}) {
        CVector2<double> p(0.5, 0.25);
        FreeTransform(p, *quad);
        EXPECT_EQ(p.x, 0.5);
        EXPECT_EQ(p.y, 0.25);
    }
    // Even with four corners FreeTransformPersp is expected to leave the point as it is; the
    // bilinear blend would have moved it to (61.25, 67.5).
    const std::vector<CVector2<double>> four = {{10, 20}, {110, 20}, {130, 220}, {0, 200}};
    CVector2<double> p(0.5, 0.25);
    FreeTransformPersp(p, four);
    EXPECT_EQ(p.x, 0.5);
    EXPECT_EQ(p.y, 0.25);
}
