/*
 * Exercises the drawing of overlay guides by reading the command list it leaves behind: a test
 * builds a small document and window, has the view's Aux() object draw one guide into a
 * COverlayList, and compares segments, colours and opacities with values worked out by hand.
 * Symmetry, pen and handle drawing is placed by the zoom and turn given to Set(), with the canvas
 * centre at the window centre; brush guides are placed by the scale and offset of an
 * NOverlayStage. Two-tone guides are split by colour before they are compared. Two tests also
 * execute the list on an image.
 */
#include "tests/_vazav/view/view_overlay_test_util.h"

#include "_vazav/brush/brush_align.h"
#include "_vazav/brush/brush_info.h"
#include "_vazav/brush/symmetry.h"
#include "_vazav/layer/layer_pen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace view_overlay_brush_test {

using namespace zelk;
using namespace zelk::test;

namespace {

// ARGB with full alpha: how strong a line looks is checked apart from these, through the opacity
// of its command.
constexpr uint32_t RED = 0xFFFF0000u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t GREEN = 0xFF00B000u;
constexpr uint32_t BLACK = 0xFF000000u;
// The light part of a square handle is this grey, not WHITE, so a search for WHITE would miss it.
constexpr uint32_t LIGHT = 0xFFF0F0F0u;

// Scale and offset keep their defaults, which leave canvas coordinates unchanged; tests that need
// another mapping set scale, ox and oy on the returned copy.
NOverlayStage Stage1()
{
    NOverlayStage st;
    st.width = st.height = 4000;
    return st;
}

// ---- symmetry ----

struct NSymmCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // In the cases below 0 is no symmetry, 1 a single axis, 2 a rotation and 3 tiles.
    int kind;
    // lineType picks the axis of kind 1 (0 vertical, 1 horizontal), rotateNum gives the rays of
    // kind 2, tileX and tileY the grid of kind 3. Values that do not concern a case's kind are
    // filler.
    int lineType, rotateNum, tileX, tileY;
    bool halfDrop;
    // Canvas 90 x 80 shown whole at zoom 1: client = image; every line moved by -1.
    std::vector<NSeg> lines;
};

class SymmetryAxes : public ::testing::TestWithParam<NSymmCase> {};

TEST_P(SymmetryAxes, LinesWhereTheSymmetrySays)
{
    const NSymmCase& c = GetParam();
    NViewDoc d(90, 80, 90, 80);
    d.Set(1.0, 0.0, false);
    CVazavBrushSymmetry s;
    s.SetType(c.kind);
    s.LineType() = c.lineType;
    s.RotateNum() = c.rotateNum;
    s.SetTileNum(c.tileX, c.tileY);
    s.SetHalfDrop(c.halfDrop);
    COverlayList list;
    d.view.Aux()->DrawSymmetry(list, s);
    const std::vector<NOverlayCmd> green = LinesOf(list, GREEN);
    // Has to stop the test on a mismatch, because the loop indexes c.lines by the position in
    // green. That also makes the drawing order part of what is tested.
    ASSERT_EQ(green.size(), c.lines.size());
    // The white twins are only counted here; where they lie is checked in AxisFollowsZoomAndTurn.
    EXPECT_EQ(LinesOf(list, WHITE).size(), c.lines.size());
    for (size_t i = 0; i < green.size(); ++i) {
        EXPECT_TRUE(SameSeg(green[i], c.lines[i], 1e-9))
            << i << ": " << green[i].x0 << "," << green[i].y0 << " " << green[i].x1 << "," << green[i].y1;
        EXPECT_EQ(green[i].opacity, 160);
    }
}

// Worked values: the vertical axis is 90 / 2 - 1 = 44, from -1 to 80 - 1 = 79. The upward ray ends
// at 39 - 170 = -131. Three tiles are 30 wide, giving x = -1, 29, 59, with no closing line at the
// right or bottom edge. With half drop the middle column's rows move by 40 / 2, from -1 and 39 to
// 19 and 59; a single column has no odd neighbour, so its rows stay whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, SymmetryAxes,
    ::testing::Values(
        NSymmCase{"none", 0, 0, 2, 2, 2, false, {}},
        NSymmCase{"vertical_axis", 1, 0, 2, 2, 2, false, {{44, -1, 44, 79}}},
        NSymmCase{"horizontal_axis", 1, 1, 2, 2, 2, false, {{-1, 39, 89, 39}}},
        // Rays of length W + H = 170 from the centre, the first one up.
        NSymmCase{"rotate4", 2, 0, 4, 2, 2, false,
                  {{44, 39, 44, -131}, {44, 39, 214, 39}, {44, 39, 44, 209}, {44, 39, -126, 39}}},
        NSymmCase{"rotate0", 2, 0, 0, 2, 2, false, {}},
        NSymmCase{"tiles", 3, 0, 2, 3, 2, false, {{-1, -1, -1, 79}, {29, -1, 29, 79}, {59, -1, 59, 79},
                                                  {-1, -1, 89, -1}, {-1, 39, 89, 39}}},
        // Odd columns shifted down by half a tile.
        NSymmCase{"half_drop", 3, 0, 2, 3, 2, true, {{-1, -1, -1, 79}, {29, -1, 29, 79}, {59, -1, 59, 79},
                                                     {-1, -1, 29, -1}, {29, 19, 59, 19}, {59, -1, 89, -1},
                                                     {-1, 39, 29, 39}, {29, 59, 59, 59}, {59, 39, 89, 39}}},
        NSymmCase{"half_drop_one_column", 3, 0, 2, 1, 2, true,
                  {{-1, -1, -1, 79}, {-1, -1, 89, -1}, {-1, 39, 89, 39}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverlaySymmetry, AxisFollowsZoomAndTurn)
{
    // Canvas 100 x 80 in a 300 x 200 window at zoom 2, a quarter turn: the vertical
    // axis (50, 0) - (50, 80) shows as client (70, 100) - (230, 100).
    NViewDoc d(100, 80, 300, 200);
    d.Set(2.0, PI / 2, false);
    CVazavBrushSymmetry s;
    s.SetType(CVazavBrushSymmetry::KIND_LINE);
    COverlayList list;
    d.view.Aux()->DrawSymmetry(list, s);
    ASSERT_EQ(list.Size(), 2u);
    // The top of the axis is 40 above the canvas centre, 80 after zoom, and the turn carries it to
    // the left: 150 - 80 = 70 at height 100. The shift by -1 then gives (69, 99).
    EXPECT_TRUE(SameSeg(list[0], {69, 99, 229, 99}, 1e-9));
    // Mostly horizontal: the white twin one pixel down.
    EXPECT_TRUE(SameSeg(list[1], {69, 100, 229, 100}, 1e-9));
}

// ---- pen layer ----

CPenObject PenObject(const std::vector<std::pair<double, double>>& pts, uint32_t colour, bool selected = false)
{
    CPenObject o;
    for (const auto& p : pts) o.m_stroke.Data().emplace_back(p.first, p.second, 1.0);
    o.m_info.m_color = MakeBpp32(colour);
    // Handles and the region frame depend on this flag, while the path tests draw objects that are
    // not selected.
    o.m_selected = selected;
    return o;
}

TEST(OverlayPen, PathsJoinMappedPointsInTheObjectColour)
{
    NViewDoc d(100, 80, 300, 200);
    d.Set(2.0, 0.0, false);
    CVazavLayerPen pen;
    pen.Objects().push_back(PenObject({{10, 10}, {30, 20}, {30, 40}}, 0xFF123456u));
    // Its own colour makes a stray segment show up twice, in the count and in the colour check.
    pen.Objects().push_back(PenObject({{50, 40}}, 0xFF00FF00u));
    // A default symmetry adds no copies, so three points must give exactly two segments.
    CVazavBrushSymmetry none;
    COverlayList list;
    d.view.Aux()->DrawPenLine(list, none, pen);
    // (x, y) -> (150 + (x - 50) * 2, 100 + (y - 40) * 2); a single point joins nothing.
    ASSERT_EQ(list.Size(), 2u);
    for (const NOverlayCmd& c : list.Cmds()) {
        // A RampLine carries two opacities; a pen path has both at full strength.
        EXPECT_EQ(c.kind, NOverlayCmd::RampLine);
        EXPECT_EQ(c.colour, 0xFF123456u);
        EXPECT_EQ(c.opacity, 255);
        EXPECT_EQ(c.opacity1, 255);
    }
    // The first point maps to 150 - 40 * 2 = 70 and 100 - 30 * 2 = 40. Unlike symmetry lines, pen
    // paths are not moved by -1.
    EXPECT_TRUE(SameSeg(list[0], {70, 40, 110, 60}));
    EXPECT_TRUE(SameSeg(list[1], {110, 60, 110, 100}));

    COverlayList hover;
    d.view.Aux()->DrawPenLineHover(hover, none, pen, 0);
    ASSERT_EQ(hover.Size(), 2u);
    EXPECT_EQ(hover[0].colour, RED);
    // Index 7 is past the two objects in the layer. The call must then leave the list as it was,
    // neither adding commands nor clearing the two already there.
    d.view.Aux()->DrawPenLineHover(hover, none, pen, 7);
    EXPECT_EQ(hover.Size(), 2u);

    // A rotation of no copies shows nothing.
    CVazavBrushSymmetry zero;
    zero.SetType(CVazavBrushSymmetry::KIND_ROTATE);
    zero.RotateNum() = 0;
    COverlayList none2;
    d.view.Aux()->DrawPenLine(none2, zero, pen);
    EXPECT_TRUE(none2.Empty());
}

// The outer square's left edge of each handle drawn: x - 4 at anchor size 7.
std::vector<int> HandleLefts(const COverlayList& list)
{
    std::vector<int> xs;
    // A handle is a black square with a light one inside it. Counting only the black fill gives
    // one entry per handle, in drawing order.
    for (const NOverlayCmd& c : list.Cmds())
        if (c.kind == NOverlayCmd::FillRect && c.colour == BLACK) xs.push_back(int(c.x0));
    return xs;
}

TEST(OverlayPen, HandlesThinnedToOnePer15Pixels)
{
    struct NCase {
        std::vector<std::pair<double, double>> pts;
        std::vector<int> lefts;
    };
    std::vector<std::pair<double, double>> row;
    // Eleven points 5 pixels apart at zoom 1. Handles stand at 0, 15, 30 and 45, and the end point
    // 50 keeps its own although it is only 5 pixels further on; less 4 these are the lefts -4, 11,
    // 26, 41 and 46.
    for (int x = 0; x <= 50; x += 5) row.emplace_back(x, 10);
    const NCase cases[] = {
        {row, {-4, 11, 26, 41, 46}},
        // Two points however close: both ends.
        {{{20, 20}, {20.5, 20}}, {16, 16}},
        {{{20, 20}}, {16}},
    };
    for (const NCase& k : cases) {
        // The anchor size is not set here, so the expected lefts rest on the settings' default.
        NViewDoc d(100, 80, 100, 80);
        d.Set(1.0, 0.0, false);
        CVazavLayerPen pen;
        pen.Objects().push_back(PenObject(k.pts, BLACK, true));
        // Not selected, so it must get no handles; otherwise 86 and 91 would turn up in the
        // result.
        pen.Objects().push_back(PenObject({{90, 70}, {95, 75}}, BLACK, false));
        COverlayList list;
        d.view.Aux()->DrawPenAnchor(list, CVazavBrushSymmetry(), pen);
        EXPECT_EQ(HandleLefts(list), k.lefts);
    }
}

TEST(OverlayPen, RegionFrameAndDirtyBoxes)
{
    NViewDoc d(100, 80, 300, 200);
    d.Set(2.0, 0.0, false);
    CVazavLayerPen pen;
    CVazavViewAux& aux = *d.view.Aux();
    COverlayList none;
    aux.DrawPenRegion(none, pen);
    EXPECT_TRUE(none.Empty());
    // The points' pixels 20..40 x 30..40 grown by 5: canvas (15, 25) - (46, 46), client
    // (80, 70) - (142, 112); the outline's right and bottom sit one pixel inside.
    pen.Objects().push_back(PenObject({{20, 30}, {40, 40}}, BLACK, true));
    COverlayList list;
    aux.DrawPenRegion(list, pen);
    const std::vector<NOverlayCmd> frame = LinesOf(list, BLACK);
    ASSERT_EQ(frame.size(), 4u);
    // The order is top, bottom, left, right. The upright sides run from 71 to 110, one pixel short
    // at both ends, so the corner pixels belong to the top and bottom lines alone.
    EXPECT_TRUE(SameSeg(frame[0], {80, 70, 141, 70}));
    EXPECT_TRUE(SameSeg(frame[1], {80, 111, 141, 111}));
    EXPECT_TRUE(SameSeg(frame[2], {80, 71, 80, 110}));
    EXPECT_TRUE(SameSeg(frame[3], {141, 71, 141, 110}));
    // Eight circle handles of two discs each.
    EXPECT_EQ(list.Size(), 4u + 16u);

    COverlayList boxes;
    aux.FillPenDirty(boxes, {NRECT(0, 0, 10, 10)}, 0xFF00FF00u);
    ASSERT_EQ(boxes.Size(), 1u);
    // Canvas (0, 0) - (10, 10) is client (50, 20) - (70, 40); the box sits a pixel inside.
    EXPECT_TRUE(SameSeg(boxes[0], {51, 21, 18, 18}));
    EXPECT_EQ(boxes[0].opacity, 64);
}

// The two-tone curve: black polyline through the mapped points, then the white one
// shifted by one pixel, the shift chosen once from the first and last points.
TEST(OverlayHandles, CatmullRomTwoToneCurve)
{
    NViewDoc d(100, 80, 300, 200);
    d.Set(2.0, 0.0, false);
    CVazavViewAux& aux = *d.view.Aux();
    COverlayList list;
    // A single point has no segment to draw.
    aux.DrawAnchorLineCatA(list, {{10, 10}});
    EXPECT_TRUE(list.Empty());
    // Two points give one straight segment in each tone. The last argument is the opacity, which
    // is 128 when left out, as the curve below shows.
    aux.DrawAnchorLineCatA(list, {{10, 10}, {20, 10}}, 200);
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_TRUE(SameSeg(list[0], {70, 40, 90, 40}));
    EXPECT_TRUE(SameSeg(list[1], {70, 41, 90, 41}));
    EXPECT_EQ(list[1].opacity, 200);

    // Wider than tall overall, though the middle point rises steeply: shifted down.
    COverlayList curve;
    // From first to last point the curve spans 60 client pixels across and none down, which
    // decides the shift. Its first stretch, 20 across and 80 up, would decide the other way if the
    // choice were made for each segment.
    aux.DrawAnchorLineCatA(curve, {{10, 40}, {20, 0}, {40, 40}});
    const std::vector<NOverlayCmd> black = LinesOf(curve, BLACK), white = LinesOf(curve, WHITE);
    // How many steps the curve is cut into is left open; the ends, the middle point and the
    // pairing of black with white are what count.
    ASSERT_GE(black.size(), 2u);
    ASSERT_EQ(black.size(), white.size());
    EXPECT_EQ(black.front().x0, 70);
    EXPECT_EQ(black.front().y0, 100);
    EXPECT_EQ(black.back().x1, 130);
    EXPECT_EQ(black.back().y1, 100);
    // The curve passes through the middle point (client (90, 20)).
    bool through = false;
    for (size_t i = 0; i < black.size(); ++i) {
        EXPECT_EQ(white[i].x0, black[i].x0);
        EXPECT_EQ(white[i].y0, black[i].y0 + 1);
        EXPECT_EQ(black[i].opacity, 128);
        // The comparison is exact, so a segment has to end right on the middle point; passing
        // close by is not enough.
        if (black[i].x1 == 90 && black[i].y1 == 20) through = true;
    }
    EXPECT_TRUE(through);
}

// ---- handles, executed ----

TEST(OverlayHandles, SquareHandleSizes)
{
    struct NCase {
        double size;
        // Side lengths in pixels. Size 7 gives an outer side of 8 and size 6 one of 6, both around
        // an inner side of 4.
        int outer, inner;
        bool swap;
    };
    for (const NCase& c : {NCase{7.0, 8, 4, false}, NCase{6.0, 6, 4, false}, NCase{7.0, 8, 4, true}}) {
        SCOPED_TRACE(c.size);
        NViewDoc d(40, 40, 40, 40);
        d.Set(1.0, 0.0, false);
        CVazavViewAux& aux = *d.view.Aux();
        d.settings.SetAnchorSize(c.size);
        COverlayList list;
        // Both fractions must be cut off, putting the centre at (20, 20); rounding would move the
        // handle to x = 21.
        aux.DrawAnchorRect(list, 20.7, 20.2, c.swap);
        CImage32 img;
        ASSERT_TRUE(img.Resize(40, 40));
        // Cleared to zero so that a pixel the handle does not touch can be told from a painted
        // one.
        img.Fill(MakeBpp32(0));
        ExecuteOverlay(list, &img);
        const uint32_t out = c.swap ? LIGHT : BLACK, in = c.swap ? BLACK : LIGHT;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                // An even side s has no middle pixel and covers 20 - s / 2 to 20 + s / 2 - 1: 16
                // to 23 for 8, 18 to 21 for 4.
                const auto within = [&](int s) { return x >= 20 - s / 2 && x < 20 - s / 2 + s && y >= 20 - s / 2 && y < 20 - s / 2 + s; };
                // The inner square is asked first because it lies inside the outer one.
                const uint32_t want = within(c.inner) ? in : within(c.outer) ? out : 0u;
                ASSERT_EQ(img.PixelGetNC(x, y).argb, want) << x << "," << y;
            }
        }
    }
}

// ---- brush guides ----

// The vanishing point strokes are held to is the crossing on the canvas, whatever the
// zoom and scroll of the view that draws the fan.
TEST(OverlayBrushGuide, FourPointFanFromTheCrossing)
{
    struct NStage {
        double scale, ox, oy;
    };
    for (const NStage& c : {NStage{1, 0, 0}, NStage{0.5, 10, 20}, NStage{2, -300, 40}}) {
        SCOPED_TRACE(c.scale);
        NViewDoc d(400, 300, 400, 300);
        CVazavAlign align;
        align.SetBrush(CVazavAlign::BrushFour_);
        // The first pair lies on y = x and the second on y = 200 - x, so they cross at (100, 100).
        align.m_four[0] = {0, 0};
        align.m_four[1] = {50, 50};
        align.m_four[2] = {0, 200};
        align.m_four[3] = {50, 150};
        NOverlayStage st = Stage1();
        st.scale = c.scale;
        st.ox = c.ox;
        st.oy = c.oy;
        COverlayList list;
        // The huge rectangle keeps the lines unclipped, and a default NGuideEdit gives the
        // finished fan instead of the placing aids.
        d.view.Aux()->DrawBrushSnapGPU(list, st, NRECT(-5000, -5000, 10000, 10000), align, NGuideEdit());
        // Drawing also writes the crossing back into align, in canvas units. It must stay 100 at
        // all three stages, although at scale 0.5 the fan itself starts at (60, 70).
        EXPECT_EQ(align.m_vanish[0], 100);
        EXPECT_EQ(align.m_vanish[1], 100);
        const std::vector<NOverlayCmd> red = LinesOf(list, RED);
        ASSERT_EQ(red.size(), 9u);
        EXPECT_EQ(LinesOf(list, WHITE).size(), 9u);
        // The middle line (i = 0) runs along the mean direction (-75, 0), ten times over;
        // i = +-2 run along the two placed lines.
        const double vx = 100 * c.scale + c.ox, vy = 100 * c.scale + c.oy;
        // red[k] is line i = k - 4. Seen from the crossing, the four points are (-100, -100),
        // (-50, -50), (-100, 100) and (-50, 50), whose mean is (-75, 0). At scale 0.5 the line
        // therefore runs from x = 60 to 60 - 375 = -315.
        EXPECT_TRUE(SameSeg(red[4], {vx, vy, vx - 750 * c.scale, vy}, 1e-6));
        EXPECT_EQ(red[4].opacity, 64);
        for (int i : {2, 6}) {
            EXPECT_EQ(red[size_t(i)].opacity, 128);
            // The placed lines have slopes of 1 and -1, so their runs across and down must be
            // equal in size.
            EXPECT_NEAR(std::fabs(red[size_t(i)].x1 - vx), std::fabs(red[size_t(i)].y1 - vy), 1e-6);
        }
    }
}

TEST(OverlayBrushGuide, FourPointParallelLinesResetTheGuide)
{
    // A horizontal, a vertical and a slanted pair: the vertical one has no finite slope, and the
    // slanted one is parallel without following an axis.
    const CVector2<double> sets[][4] = {
        {{0, 0}, {50, 0}, {0, 10}, {50, 10}},
        {{0, 0}, {0, 50}, {10, 0}, {10, 50}},
        {{0, 0}, {50, 50}, {0, 10}, {50, 60}},
    };
    for (const auto& s : sets) {
        NViewDoc d(400, 300, 400, 300);
        CVazavAlign align;
        align.SetBrush(CVazavAlign::BrushFour_);
        for (int i = 0; i < 4; ++i) align.m_four[i] = s[i];
        // Set to values other than zero so that the reset can be seen.
        align.m_vanish[0] = align.m_vanish[1] = 7;
        align.m_vanishSel = 3;
        COverlayList list;
        d.view.Aux()->DrawBrushSnapGPU(list, Stage1(), NRECT(0, 0, 400, 300), align, NGuideEdit());
        EXPECT_TRUE(list.Empty());
        EXPECT_EQ(align.m_vanish[0], 0);
        EXPECT_EQ(align.m_vanishSel, 0);
    }
}

// Nearly parallel lines meet far beyond the int range; the fan is still drawn,
// clipped to the changed rectangle, from a point kept in floating point.
TEST(OverlayBrushGuide, FourPointNearlyParallelLinesStayFinite)
{
    NViewDoc d(2000, 2000, 400, 300);
    CVazavAlign align;
    align.SetBrush(CVazavAlign::BrushFour_);
    align.m_four[0] = {0, 0};
    align.m_four[1] = {1000, 0};
    align.m_four[2] = {0, 10};
    // Over 1000 pixels the second line drops by only 1e-7, so it meets y = 0 near x = -1e11, far
    // below the smallest int32.
    align.m_four[3] = {1000, 10.0000001};
    COverlayList list;
    const NRECT r(0, 0, 2000, 2000);
    d.view.Aux()->DrawBrushSnapGPU(list, Stage1(), r, align, NGuideEdit());
    // The integer copy ends at the limit of its type and no longer tells where the crossing is, so
    // the fan cannot be drawn from it.
    EXPECT_EQ(align.m_vanish[0], std::numeric_limits<int32_t>::min());
    ASSERT_FALSE(list.Empty());
    for (const NOverlayCmd& c : list.Cmds()) {
        for (double v : {c.x0, c.y0, c.x1, c.y1}) {
            ASSERT_TRUE(std::isfinite(v));
            // Clipped ends may lie up to one pixel outside the changed rectangle.
            EXPECT_GE(v, -1.0);
            EXPECT_LE(v, 2001.0);
        }
    }
    CImage32 img;
    ASSERT_TRUE(img.Resize(200, 200));
    img.Fill(MakeBpp32(0));
    // No pixel is compared: the point is that execution gets through segments reaching beyond this
    // 200 x 200 image.
    ExecuteOverlay(list, &img);
}

TEST(OverlayBrushGuide, FourPointWhilePlacing)
{
    struct NCase {
        int placed;
        bool active;
        size_t red;
    };
    // Cross at the pointer (0 and 2 placed, active), rubber band (1, 3), line A (2, 3).
    const NCase cases[] = {{0, true, 2}, {0, false, 0}, {1, true, 1}, {2, true, 3}, {3, false, 2}};
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.placed);
        NViewDoc d(400, 300, 400, 300);
        CVazavAlign align;
        align.SetBrush(CVazavAlign::BrushFour_);
        // The same three points are set for all cases; fourPlaced alone says how many of them
        // count.
        align.m_four[0] = {10, 10};
        align.m_four[1] = {100, 20};
        align.m_four[2] = {10, 200};
        NGuideEdit e;
        e.active = c.active;
        e.fourPlaced = c.placed;
        e.cursor = {150, 150};
        COverlayList list;
        d.view.Aux()->DrawBrushSnapGPU(list, Stage1(), NRECT(0, 0, 400, 300), align, e);
        const std::vector<NOverlayCmd> red = LinesOf(list, RED);
        EXPECT_EQ(red.size(), c.red);
        if (c.placed == 1) {
            EXPECT_TRUE(SameSeg(red[0], {10, 10, 150, 150}));
        }
        if (c.placed == 0 && c.active) {
            // The cross reaches 30 pixels to each side of the pointer: 150 - 30 = 120 and 150 + 30
            // = 180.
            EXPECT_TRUE(SameSeg(red[0], {120, 150, 180, 150}));
        }
    }
}

TEST(OverlayBrushGuide, RadialAndCircleGuides)
{
    NViewDoc d(400, 300, 400, 300);
    d.geo().SetZoom(1.0);
    CVazavAlign align;
    align.m_originX = 200;
    align.m_originY = 150;
    NOverlayStage st = Stage1();
    st.scale = 0.5;
    st.ox = 10;
    st.oy = 20;
    // Wide enough that a ray ending at 110 + 1400 = 1510 is not cut.
    const NRECT big(-100000, -100000, 200000, 200000);

    align.SetBrush(CVazavAlign::BrushRadial_);
    COverlayList radial;
    d.view.Aux()->DrawBrushSnapGPU(radial, st, big, align, NGuideEdit());
    std::vector<NOverlayCmd> red = LinesOf(radial, RED);
    // 32 rays followed by the two strokes of the cross at the origin, which is why the cross is
    // looked up at index 32.
    ASSERT_EQ(red.size(), 34u);
    // Origin on the staging image (110, 95); ray 0 from radius 25 to (400 + 300) * 2.
    EXPECT_TRUE(SameSeg(red[0], {135, 95, 110 + 1400, 95}, 1e-9));
    EXPECT_EQ(red[0].opacity, 96);
    EXPECT_TRUE(SameSeg(red[32], {105, 95, 115, 95}));

    align.SetBrush(CVazavAlign::BrushCircle_);
    COverlayList circle;
    d.view.Aux()->DrawBrushSnapGPU(circle, st, big, align, NGuideEdit());
    red = LinesOf(circle, RED);
    // Only the innermost shape is pinned down; how many segments the larger circles take is left
    // open.
    ASSERT_GE(red.size(), 2u);
    // The innermost circle is a small cross of 4-pixel arms at the origin.
    EXPECT_TRUE(SameSeg(red[0], {110, 99, 110, 91}, 1e-9));
    EXPECT_TRUE(SameSeg(red[1], {106, 95, 114, 95}, 1e-9));
    EXPECT_EQ(red[0].opacity, 128);
}

TEST(OverlayBrushGuide, HorizontalAndVerticalEvery111Pixels)
{
    NViewDoc d(400, 300, 400, 300);
    CVazavAlign align;
    align.SetBrush(CVazavAlign::BrushXY_);
    COverlayList list;
    // The rectangle is larger than the canvas on purpose: the lines must stop with the canvas, so
    // y = 333 is left out beyond height 300 and x = 444 beyond width 400.
    d.view.Aux()->DrawBrushSnapGPU(list, Stage1(), NRECT(0, 0, 500, 400), align, NGuideEdit());
    std::vector<double> ys, xs;
    // Lines of constant y go to ys by their height, the others to xs by their x.
    for (const NOverlayCmd& c : LinesOf(list, RED)) (c.y0 == c.y1 ? ys : xs).push_back(c.y0 == c.y1 ? c.y0 : c.x0);
    EXPECT_EQ(ys, (std::vector<double>{0, 111, 222}));
    EXPECT_EQ(xs, (std::vector<double>{0, 111, 222, 333}));
    EXPECT_EQ(LinesOf(list, WHITE).size(), 7u);
}

} // namespace

// ---- the script brush's base point ----

// Drawn over any guide once a script brush that asks for it has one: a cross of
// guide lines 30 pixels each way and the two squares at the truncated point; at a
// staging scale of 2 and offset (10, 5) the point (40.7, 30.2) lies at (91.4, 65.4).
TEST(BrushBasePoint, CrossAndSquaresOnlyWhenTheScriptHasABase)
{
    struct Case {
        const char* what;
        TBrushType type;
        bool asks;
        // In staging and canvas terms alike these are plain numbers, with -1 standing for a
        // coordinate not yet set.
        double x, y;
        bool drawn;
    };
    const Case cases[] = {
        {"script brush with a base", BrushProgram, true, 40.7, 30.2, true},
        {"only x set", BrushProgram, true, 40.7, -1.0, true},
        {"no base yet", BrushProgram, true, -1.0, -1.0, false},
        {"script that asks for none", BrushProgram, false, 40.7, 30.2, false},
        {"not a script brush", BrushPen, true, 40.7, 30.2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        NViewDoc d(200, 150, 200, 150);
        d.Set(1.0, 0.0, false);
        CBrushInfo brush;
        brush.SetType(k.type);
        brush.m_prop.m_scriptBase = k.asks;
        brush.m_prop.m_scriptBaseX = k.x;
        brush.m_prop.m_scriptBaseY = k.y;
        d.view.SetCurrentBrush(&brush);
        // A default align draws no guide of its own, so whatever is in the list comes from the
        // base point.
        CVazavAlign align;
        NOverlayStage st = Stage1();
        st.scale = 2.0;
        st.ox = 10;
        st.oy = 5;
        COverlayList list;
        d.view.Aux()->DrawBrushSnapGPU(list, st, NRECT(-1000, -1000, 3000, 3000), align, NGuideEdit());
        if (!k.drawn) {
            EXPECT_TRUE(list.Empty());
            continue;
        }
        const double px = k.x * 2 + 10, py = k.y * 2 + 5;
        // The lines keep the fraction, running through 91.4 and 65.4; counting them instead of
        // indexing leaves their place in the list open.
        EXPECT_EQ(CountSeg(list, RED, {px - 30, py, px + 30, py}), 1);
        EXPECT_EQ(CountSeg(list, RED, {px, py - 30, px, py + 30}), 1);
        std::vector<NOverlayCmd> rects;
        for (const NOverlayCmd& c : list.Cmds())
            if (c.kind == NOverlayCmd::FillRect) rects.push_back(c);
        ASSERT_EQ(rects.size(), 2u);
        // The squares use whole pixels, (91, 65) in the first case. White covers 88 to 94 and red,
        // drawn after it, 89 to 93, which leaves a white rim one pixel wide.
        const int tx = int(px), ty = int(py);
        EXPECT_EQ(rects[0].colour, WHITE);
        EXPECT_EQ(rects[0].opacity, 128);
        EXPECT_DOUBLE_EQ(rects[0].x0, tx - 3);
        EXPECT_DOUBLE_EQ(rects[0].y0, ty - 3);
        EXPECT_DOUBLE_EQ(rects[0].x1, 7);
        EXPECT_EQ(rects[1].colour, RED);
        EXPECT_DOUBLE_EQ(rects[1].x0, tx - 2);
        EXPECT_DOUBLE_EQ(rects[1].y0, ty - 2);
        EXPECT_DOUBLE_EQ(rects[1].y1, 5);
    }
}

} // namespace view_overlay_brush_test
