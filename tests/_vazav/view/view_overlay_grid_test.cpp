#include "tests/_vazav/view/view_overlay_test_util.h"

#include "_vazav/brush/brush_align.h"

#include <gtest/gtest.h>

#include <vector>

namespace view_overlay_grid_test {

using namespace zelk;
using namespace zelk::test;

namespace {

constexpr uint32_t BLUE = 0xFF0000FFu;
constexpr uint32_t RED = 0xFFFF0000u;
constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;

NOverlayStage Stage(double scale, int ox, int oy, int w = 1000, int h = 1000)
{
    NOverlayStage st;
    st.scale = scale;
    st.ox = ox;
    st.oy = oy;
    st.width = w;
    st.height = h;
    return st;
}

std::vector<int> VerticalXs(const std::vector<NOverlayCmd>& lines)
{
    std::vector<int> xs;
    for (const NOverlayCmd& c : lines)
        if (c.x0 == c.x1) xs.push_back(int(c.x0));
    return xs;
}
std::vector<int> HorizontalYs(const std::vector<NOverlayCmd>& lines)
{
    std::vector<int> ys;
    for (const NOverlayCmd& c : lines)
        if (c.y0 == c.y1 && c.x0 != c.x1) ys.push_back(int(c.y0));
    return ys;
}

struct NPixelUnitCase {
    const char* name;
    double scale;
    int ox, oy;
    NRECT changed;
    std::vector<int> xs, ys;
    // The extent of every vertical line, and of every horizontal one.
    int vy0, vy1, hx0, hx1;
};

class PixelUnitGrid : public ::testing::TestWithParam<NPixelUnitCase> {};

// A 400 x 300 canvas with a 100-pixel grid: lines k = 1 .. 4 across and 1 .. 3 down,
// at floor(k * 100 * scale + origin), limited to the changed rectangle.
TEST_P(PixelUnitGrid, LinesLieOnTheScaledGridInsideTheChangedRectangle)
{
    const NPixelUnitCase& c = GetParam();
    NViewDoc d(400, 300, 400, 300);
    d.geo().SetZoom(1.0);
    CVazavViewAux& aux = *d.view.Aux();
    d.settings.Grid().SetGridPixel(100, 100);
    d.settings.Grid().SetEnabled(true);
    COverlayList list;
    aux.DrawShapeGridGPU(list, Stage(c.scale, c.ox, c.oy), c.changed, false);
    const std::vector<NOverlayCmd> lines = LinesOf(list, BLUE);
    EXPECT_EQ(lines.size(), list.Size());
    EXPECT_EQ(VerticalXs(lines), c.xs);
    EXPECT_EQ(HorizontalYs(lines), c.ys);
    for (const NOverlayCmd& l : lines) {
        EXPECT_EQ(l.opacity, 32);
        if (l.x0 == l.x1) {
            EXPECT_EQ(l.y0, c.vy0);
            EXPECT_EQ(l.y1, c.vy1);
        } else {
            EXPECT_EQ(l.x0, c.hx0);
            EXPECT_EQ(l.x1, c.hx1);
        }
    }
    // Vertical lines come first.
    if (!c.xs.empty() && !c.ys.empty()) {
        EXPECT_EQ(lines.front().x0, lines.front().x1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PixelUnitGrid,
    ::testing::Values(
        NPixelUnitCase{"half", 0.5, 10, 20, NRECT(0, 0, 1000, 1000), {60, 110, 160, 210}, {70, 120, 170}, 20,
                       169, 10, 209},
        NPixelUnitCase{"full_clipped", 1.0, 0, 0, NRECT(150, 0, 100, 250), {200}, {100, 200}, 0, 249, 150,
                       249},
        NPixelUnitCase{"fraction", 0.75, 3, 5, NRECT(0, 0, 1000, 1000), {78, 153, 228, 303}, {80, 155, 230}, 5,
                       229, 3, 302},
        NPixelUnitCase{"outside", 1.0, 0, 0, NRECT(500, 500, 50, 50), {}, {}, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The pixel grid replaces the unit grid from its zoom threshold on.
TEST(OverlayGrid, PixelGridTakesOverAtItsZoom)
{
    for (double zoom : {5.99, 6.0}) {
        SCOPED_TRACE(zoom);
        NViewDoc d(40, 30, 200, 200);
        d.geo().SetZoom(zoom);
        CVazavViewAux& aux = *d.view.Aux();
        d.settings.Grid().SetGridPixel(10, 10);
        d.settings.Grid().SetEnabled(true);
        COverlayList list;
        aux.DrawShapeGridGPU(list, Stage(4.0, 0, 0), NRECT(0, 0, 1000, 1000), false);
        if (zoom < 6.0) {
            EXPECT_EQ(VerticalXs(LinesOf(list, BLUE)), (std::vector<int>{40, 80, 120, 160}));
            EXPECT_TRUE(LinesOf(list, BLACK).empty());
            continue;
        }
        EXPECT_TRUE(LinesOf(list, BLUE).empty());
        const std::vector<NOverlayCmd> black = LinesOf(list, BLACK);
        const std::vector<NOverlayCmd> white = LinesOf(list, WHITE);
        // 40 columns and 30 rows, each with its white twin.
        ASSERT_EQ(black.size(), 70u);
        ASSERT_EQ(white.size(), 70u);
        // Column k at 4k; 8 and its multiples stand out, 64 more so (none here).
        for (int k = 1; k <= 40; ++k) {
            const NOverlayCmd& b = black[size_t(k - 1)];
            EXPECT_EQ(b.x0, 4 * k);
            EXPECT_EQ(b.opacity, k % 8 == 0 ? 64 : 32) << k;
            EXPECT_EQ(white[size_t(k - 1)].x0, 4 * k + 1);
            EXPECT_EQ(white[size_t(k - 1)].opacity, b.opacity);
        }
    }
}

TEST(OverlayGrid, PixelGridOpacitySteps)
{
    NViewDoc d(200, 10, 200, 200);
    d.geo().SetZoom(8.0);
    CVazavViewAux& aux = *d.view.Aux();
    d.settings.Grid().SetPixelGridUnit(4);
    COverlayList list;
    aux.DrawGridGPU_Pixel(list, Stage(1.0, 0, 0), NRECT(0, 0, 1000, 1000), true);
    const std::vector<NOverlayCmd> black = LinesOf(list, BLACK);
    ASSERT_GE(black.size(), 32u);
    EXPECT_EQ(black[0].opacity, 32);  // k = 1
    EXPECT_EQ(black[3].opacity, 64);  // k = 4
    EXPECT_EQ(black[15].opacity, 112); // k = 16
}

// Nothing without grid display or pixel grid, and nothing while the brush's grid guide shows.
TEST(OverlayGrid, HiddenGridDrawsNothing)
{
    NViewDoc d(400, 300, 400, 300);
    d.geo().SetZoom(1.0);
    CVazavViewAux& aux = *d.view.Aux();
    d.settings.Grid().SetGridPixel(50, 50);
    COverlayList list;
    aux.DrawShapeGridGPU(list, Stage(1, 0, 0), NRECT(0, 0, 400, 300), false);
    EXPECT_TRUE(list.Empty());
    d.settings.Grid().SetEnabled(true);
    aux.DrawShapeGridGPU(list, Stage(1, 0, 0), NRECT(0, 0, 400, 300), true);
    EXPECT_TRUE(list.Empty());
    d.settings.Grid().SetUnit(CVazavGrid::UnitInch_);
    aux.DrawShapeGridGPU(list, Stage(1, 0, 0), NRECT(0, 0, 400, 300), false);
    EXPECT_TRUE(list.Empty());
}

// Divisions: k * W / n rounded, across the whole canvas even for a small changed rectangle.
TEST(OverlayGrid, DivisionLines)
{
    struct NCase {
        int divX, divY;
        std::vector<int> xs, ys;
    };
    const NCase cases[] = {
        {3, 2, {133, 267}, {150}},
        {1, 4, {}, {75, 150, 225}},
        {2, 1, {200}, {}},
    };
    for (const NCase& c : cases) {
        NViewDoc d(400, 300, 400, 300);
        d.geo().SetZoom(1.0);
        CVazavViewAux& aux = *d.view.Aux();
        d.settings.Grid().SetGridDiv(c.divX, c.divY);
        d.settings.Grid().SetEnabled(true);
        COverlayList list;
        aux.DrawShapeGridGPU(list, Stage(1, 0, 0), NRECT(0, 0, 10, 10), false);
        const std::vector<NOverlayCmd> lines = LinesOf(list, BLUE);
        EXPECT_EQ(VerticalXs(lines), c.xs);
        EXPECT_EQ(HorizontalYs(lines), c.ys);
        for (const NOverlayCmd& l : lines) {
            EXPECT_EQ(l.opacity, 64);
            EXPECT_EQ(l.x0 == l.x1 ? l.y1 : l.x1, l.x0 == l.x1 ? 299 : 399);
        }
    }
}

// At 254 dpi one centimetre is 100 pixels: millimetre lines join a 1 cm grid only
// once a centimetre covers 100 staging pixels, and never a 2 cm grid.
TEST(OverlayGrid, MillimetreLinesOnACentimetreGrid)
{
    struct NCase {
        double cm, scale;
        size_t milli;
    };
    // 300 x 200 canvas = 3 x 2 cm: 10 * 3 + 10 millimetre columns, 10 * 2 + 10 rows.
    const NCase cases[] = {{1.0, 1.0, 70}, {1.0, 0.99, 0}, {2.0, 4.0, 0}};
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.scale);
        NViewDoc d(300, 200, 300, 200);
        d.doc.SetDpi(254);
        d.geo().SetZoom(1.0);
        CVazavViewAux& aux = *d.view.Aux();
        d.settings.Grid().SetGridCm(c.cm, c.cm);
        d.settings.Grid().SetEnabled(true);
        COverlayList list;
        aux.DrawShapeGridGPU(list, Stage(c.scale, 0, 0, 100000, 100000), NRECT(0, 0, 100000, 100000), false);
        size_t milli = 0;
        for (const NOverlayCmd& l : LinesOf(list, BLUE))
            if (l.opacity != 64) ++milli;
        EXPECT_EQ(milli, c.milli);
        if (c.milli) {
            // Millimetre line 5 is half-strong; every tenth one is the centimetre's and stays faint.
            const std::vector<NOverlayCmd> lines = LinesOf(list, BLUE);
            EXPECT_EQ(lines[4].x0, 50);
            EXPECT_EQ(lines[4].opacity, 48);
            EXPECT_EQ(lines[9].opacity, 32);
        }
    }
}

// The brush's grid guide draws the same families in red, shown or not.
TEST(OverlayGrid, BrushGridGuideIsRed)
{
    NViewDoc d(400, 300, 400, 300);
    d.geo().SetZoom(1.0);
    CVazavViewAux& aux = *d.view.Aux();
    d.settings.Grid().SetGridPixel(100, 100);
    CVazavAlign align;
    align.SetBrush(CVazavAlign::BrushGrid_);
    COverlayList list;
    aux.DrawBrushSnapGPU(list, Stage(1, 0, 0), NRECT(0, 0, 1000, 1000), align, NGuideEdit());
    EXPECT_EQ(VerticalXs(LinesOf(list, RED)), (std::vector<int>{100, 200, 300, 400}));
    EXPECT_TRUE(LinesOf(list, BLUE).empty());
}

} // namespace

} // namespace view_overlay_grid_test
