#include "tests/_vazav/view/view_overlay_test_util.h"

#include "_vazav/document/comic_guide.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zelk;
using namespace zelk::test;

namespace {

constexpr uint32_t GUIDE = 0xFF4080FFu;
constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t COMIC = 0xFF4DE2E2u;

// A guide line runs from -H to 2H (or -W to 2W) in image space, mapped with the
// view's zoom, turn and mirror. Canvas 100 x 80 in a 300 x 200 window, centred.
struct NGuideCase {
    const char* name;
    double zoom, rot;
    bool mirror;
    int dir;
    double pos;
    NSeg expect;
};

class DocumentGuide : public ::testing::TestWithParam<NGuideCase> {};

TEST_P(DocumentGuide, FollowsZoomTurnAndMirror)
{
    const NGuideCase& c = GetParam();
    NViewDoc d(100, 80, 300, 200);
    d.Set(c.zoom, c.rot, c.mirror);
    d.doc.Guides().push_back({c.dir, c.pos});
    COverlayList list;
    d.view.Aux()->DrawGuide(list, false);
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(list[0].opacity, 255);
    EXPECT_TRUE(SameSeg(list[0], c.expect, 1e-9))
        << list[0].x0 << "," << list[0].y0 << " " << list[0].x1 << "," << list[0].y1;
    EXPECT_EQ(list[0].colour, GUIDE);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentGuide,
    ::testing::Values(
        // x = 150 + (25 - 50) * 2, y from 100 + (-80 - 40) * 2 to 100 + (160 - 40) * 2.
        NGuideCase{"vertical_zoom2", 2.0, 0.0, false, 0, 25.0, {100, -140, 100, 340}},
        NGuideCase{"horizontal_half", 0.5, 0.0, false, 1, 60.0, {150 - 75, 110, 150 + 75, 110}},
        // A quarter turn: x = 150 + v, y = 100 - u, with u, v the zoomed offsets.
        NGuideCase{"vertical_quarter_turn", 2.0, PI / 2, false, 0, 25.0, {-90, 150, 390, 150}},
        NGuideCase{"vertical_mirrored", 2.0, 0.0, true, 0, 25.0, {200, -140, 200, 340}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverlayGuides, NothingWhenInteractiveOrSwitchedOff)
{
    NViewDoc d(100, 80, 300, 200);
    d.doc.Guides().push_back({0, 10.0});
    COverlayList list;
    d.view.Aux()->DrawGuide(list, true);
    EXPECT_TRUE(list.Empty());
    d.settings.SetShowGuides(false);
    d.view.Aux()->DrawGuide(list, false);
    EXPECT_TRUE(list.Empty());
}

// A comic page at 254 dpi (1 cm = 100 px): finished 4 x 3 cm, bleed 0.5 cm, on a
// 600 x 500 canvas shown whole at zoom 1, so the canvas centre is client (300, 250).
struct NComic {
    NViewDoc d{600, 500, 600, 500};
    explicit NComic(bool spread, double spine = 0.0)
    {
        d.doc.SetDpi(254);
        CVazavComicGuide& g = d.doc.ComicGuide();
        g.m_visible = true;
        g.m_spread = spread;
        g.m_spineWidth = spine;
        g.m_outerWidth = 4.0;
        g.m_outerHeight = 3.0;
        g.m_innerWidth = 3.0;
        g.m_innerHeight = 2.0;
        g.m_bleed = 0.5;
    }
};

// Rotated lines end on ceil(v) - 1 of the turned point.
NSeg Snapped(double x0, double y0, double x1, double y1)
{
    return {std::ceil(x0) - 1, std::ceil(y0) - 1, std::ceil(x1) - 1, std::ceil(y1) - 1};
}

TEST(OverlayCropMarks, SinglePageMarksSitOnTheBleedBox)
{
    NComic c(false);
    c.d.Set(1.0, 0.0, false);
    COverlayList list;
    c.d.view.Aux()->DrawTombo(list);
    // Bleed box 500 x 400 around (300, 250): corners at x 50 / 550, y 50 / 450.
    // Arm = min(2 cm, (600 + 500) / 20) = 55; the inner arms sit a bleed (50) inside.
    const std::vector<NOverlayCmd> black = LinesOf(list, BLACK);
    // 4 corners of 4 arms and 4 edge marks, each line doubled.
    EXPECT_EQ(black.size(), 40u);
    EXPECT_EQ(list.Size(), 40u);
    for (const NOverlayCmd& l : black) EXPECT_EQ(l.opacity, 255);
    const NSeg expect[] = {
        Snapped(50, 50, 50, -5),     // top-left, vertical outer arm
        Snapped(100, 50, 100, -5),   // top-left, vertical inner arm (finished edge)
        Snapped(50, 50, -5, 50),     // top-left, horizontal outer arm
        Snapped(50, 100, -5, 100),   // top-left, horizontal inner arm
        Snapped(550, 450, 605, 450), // bottom-right, horizontal outer arm
        Snapped(300, 50, 300, -5),   // top centre
        Snapped(300, 450, 300, 505), // bottom centre
        Snapped(50, 250, -5, 250),   // left centre
        Snapped(550, 250, 605, 250), // right centre
    };
    for (const NSeg& s : expect) EXPECT_EQ(CountSeg(list, BLACK, s), 1) << s.x0 << "," << s.y0;
    // The twin of a vertical arm lies one pixel right, of a horizontal one one pixel down.
    EXPECT_EQ(CountSeg(list, BLACK, Snapped(51, 50, 51, -5)), 1);
    EXPECT_EQ(CountSeg(list, BLACK, Snapped(50, 51, -5, 51)), 1);
}

// Turned and zoomed, each mark stays on the bleed-box corner where the view puts it.
TEST(OverlayCropMarks, MarksFollowZoomAndTurn)
{
    struct NPose {
        double zoom, rot;
    };
    for (const NPose& p : {NPose{1.0, PI / 2}, NPose{0.5, 0.0}, NPose{2.0, 0.7}, NPose{0.5, 4.0}}) {
        SCOPED_TRACE(p.rot);
        NComic c(false);
        c.d.Set(p.zoom, p.rot, false);
        COverlayList list;
        c.d.view.Aux()->DrawTombo(list);
        // The top-left bleed corner is image point (50, 50); its outer vertical arm
        // points away from the canvas centre along image y, 55 px long on screen.
        double x, y, ux, uy;
        c.d.view.ImageToClient(50, 50, x, y);
        c.d.view.ImageToClient(50, 50 - 55.0 / p.zoom, ux, uy);
        const double armLen = std::min(200 * p.zoom, 1100 * p.zoom / 20);
        const double fx = x + (ux - x) * armLen / 55.0, fy = y + (uy - y) * armLen / 55.0;
        EXPECT_GE(CountSeg(list, BLACK, Snapped(x, y, fx, fy), 1.0), 1);
    }
}

TEST(OverlayCropMarks, SpreadCentreMarks)
{
    struct NCase {
        double spine;
        std::vector<double> topXs;
    };
    // Spread of two 4 cm pages; with a 1 cm spine the pages' centres move 50 px out.
    const NCase cases[] = {
        {0.0, {300, 100, 500}},
        {1.0, {300, 350, 250, 50, 550}},
    };
    for (const NCase& k : cases) {
        SCOPED_TRACE(k.spine);
        NComic c(true, k.spine);
        c.d.Set(1.0, 0.0, false);
        COverlayList list;
        c.d.view.Aux()->DrawTombo(list);
        // Top marks rise from the bleed box top (y = 50) by the arm (55).
        int tops = 0;
        for (const NOverlayCmd& l : LinesOf(list, BLACK))
            if (l.y0 == 49 && l.y1 == -6 && l.x0 == l.x1) ++tops;
        // Each top mark doubled, plus both vertical arms of the two outer top corners, doubled.
        EXPECT_EQ(tops, int(k.topXs.size()) * 2 + 8);
        for (double x : k.topXs) EXPECT_EQ(CountSeg(list, BLACK, Snapped(x, 50, x, -5)), 1) << x;
    }
}

TEST(OverlayComicTemplate, SinglePageFramesAndCross)
{
    NComic c(false);
    c.d.Set(1.0, 0.0, false);
    COverlayList list;
    c.d.view.Aux()->DrawComicTemplate(list);
    // Bleed box 500 x 400, finished 400 x 300, inner 300 x 200: their top edges.
    for (double hw : {250.0, 200.0, 150.0}) {
        const double hh = hw - 50;
        EXPECT_EQ(CountSeg(list, COMIC, Snapped(300 - hw, 250 - hh, 300 + hw, 250 - hh)), 1) << hw;
    }
    // The centre cross's arm is half a centimetre.
    EXPECT_EQ(CountSeg(list, COMIC, Snapped(300, 200, 300, 300)), 1);
    EXPECT_EQ(CountSeg(list, COMIC, Snapped(250, 250, 350, 250)), 1);
    for (const NOverlayCmd& l : LinesOf(list, COMIC)) EXPECT_EQ(l.opacity, 196);
    // 3 boxes of 4 edges and the cross, then the 40 crop mark lines.
    EXPECT_EQ(LinesOf(list, COMIC).size(), 14u);
    EXPECT_EQ(LinesOf(list, BLACK).size(), 40u);
}

TEST(OverlayComicTemplate, LinesBesideTheClipRectangleAreCulled)
{
    NComic c(false);
    c.d.Set(1.0, 0.0, false);
    CVazavViewAux& aux = *c.d.view.Aux();
    aux.SetComicTemplateRect(NRECT(0, 0, 40, 40));
    COverlayList list;
    aux.DrawRotLine(list, 100, 10, 200, 20, BLACK, 255, false);
    aux.DrawRotLine(list, 10, 100, 20, 200, BLACK, 255, false);
    EXPECT_TRUE(list.Empty());
    aux.DrawRotLine(list, 10, 10, 200, 20, BLACK, 255, true);
    EXPECT_EQ(list.Size(), 2u);
    EXPECT_TRUE(SameSeg(list[1], {9, 10, 199, 20}));
}

// The hook: the view's overlay pass puts a document guide into the overlay image.
TEST(OverlayGuides, ViewOverlayPassDrawsGuides)
{
    NViewDoc d(100, 80, 300, 200);
    d.Set(2.0, 0.0, false);
    d.doc.Guides().push_back({0, 25.0});
    d.view.UpdateView();
    const CImage32* aux = d.view.ViewAux();
    EXPECT_EQ(aux->PixelGetNC(100, 50).argb, GUIDE);
    EXPECT_EQ(aux->PixelGetNC(101, 50).argb, 0u);
    // A partial redraw draws what falls in its rectangle (a guide at canvas x 5,
    // client x 60) and leaves the rest of the overlay as it was.
    d.doc.Guides().push_back({0, 5.0});
    NRECT part(0, 0, 20, 20);
    CUpdateViewState st;
    d.view.UpdateViewPart(&part, st);
    EXPECT_EQ(aux->PixelGetNC(60, 30).argb, GUIDE);
    EXPECT_EQ(aux->PixelGetNC(100, 50).argb, GUIDE);
}

} // namespace
