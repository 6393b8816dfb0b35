// The gradient panels: the row cache's least-recently-used slots, the list's reorder by
// drag, its rows and selection frame drawn by hand, the gradient bar's markers, hit test
// and anchor drags, and the tool chip picture in the Custom and two-colour modes.
#include "_vazav/panel/grad_list.h"

#include "tests/zelk/core/qt_test_app.h"
#include "tests/zelk/panel/hand_image.h"
#include "zelk/core/vazav.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace zelk;

CGradMapMaker Ramp(std::wstring name, uint32_t from = 0xFF000000u, uint32_t to = 0xFFFFFFFFu)
{
    CGradMapMaker g;
    g.Init(std::move(name), 0, 0);
    g.SetAA(false);
    g.AddAnchor(MakeBpp32(from), 1.0, CGradMapMaker::INTERP_LINEAR, 0.0);
    g.AddAnchor(MakeBpp32(to), 1.0, CGradMapMaker::INTERP_LINEAR, 1.0);
    g.SetAsDefault();
    return g;
}

std::vector<CGradMapMaker> Named(int n)
{
    std::vector<CGradMapMaker> v;
    for (int i = 0; i < n; ++i) v.push_back(Ramp(std::wstring(1, wchar_t(L'0' + i))));
    return v;
}

std::string Order(const std::vector<CGradMapMaker>& v)
{
    std::string s;
    for (const CGradMapMaker& g : v) s += char(g.GetName()[0]);
    return s;
}

CImage32 Solid(uint32_t argb)
{
    CImage32 image(2, 2);
    image.Fill(MakeBpp32(argb));
    return image;
}

TEST(GradRowCache, TheLeastRecentlyUsedSlotGoesAndAHeldKeyIsOnlyRefreshed)
{
    CImageCache<CImage32, unsigned long> cache;
    cache.SetCapacity(2);
    cache.Resize();
    cache.SetCache(Solid(0xFF0000AAu), 0);
    cache.SetCache(Solid(0xFF0000BBu), 1);
    CImage32 out;
    ASSERT_TRUE(cache.GetCache(out, 0)); // key 0 is now the most recent
    EXPECT_EQ(out.PixelGet(0, 0).argb, 0xFF0000AAu);
    cache.SetCache(Solid(0xFF0000CCu), 2);
    EXPECT_TRUE(cache.Has(0));
    EXPECT_FALSE(cache.Has(1));
    EXPECT_TRUE(cache.Has(2));

    // Storing a held key keeps its image but counts as a use: 2 is refreshed, so 0 goes next.
    cache.SetCache(Solid(0xFF0000DDu), 2);
    ASSERT_TRUE(cache.GetCache(out, 2));
    EXPECT_EQ(out.PixelGet(0, 0).argb, 0xFF0000CCu);
    cache.SetCache(Solid(0xFF0000EEu), 3);
    EXPECT_FALSE(cache.Has(0));
    EXPECT_TRUE(cache.Has(2));

    cache.Clear(2);
    EXPECT_FALSE(cache.Has(2));
    cache.Clear();
    EXPECT_FALSE(cache.Has(3));
    EXPECT_FALSE(cache.GetCache(out, 3));
}

// The application comes before the scroll bar member.
struct NAppFirst {
    NAppFirst() { zelk::test::QtTestApplication(); }
};

class GradListPanel : public ::testing::Test, private NAppFirst {
protected:
    void SetUp() override
    {
        CVazav::SetUIMag(1.0);
        m_bar.setOrientation(Qt::Vertical);
    }
    void TearDown() override { CVazav::SetUIMag(1.0); }

    void Bind(std::vector<CGradMapMaker>& grads, int w = 60, int h = 400)
    {
        m_panel.Init(&grads, &m_bar);
        m_panel.OnResize(w, h);
    }
    // Press in the middle of row from, move and release in row to.
    void Drag(int from, int to)
    {
        const int rh = CVazavGradList::RowHeight();
        m_panel.OnMouseDown(5, from * rh + rh / 2);
        m_panel.OnMouseMove(5, to * rh + rh / 2);
        m_panel.OnMouseUp(5, to * rh + rh / 2);
    }

    QScrollBar m_bar;
    CVazavGradList m_panel;
};

TEST_F(GradListPanel, DragsLandInFrontOfTheRowUnderThePointer)
{
    const struct {
        int count, from, to;
        const char* order;
        int selected;
    } cases[] = {
        {5, 1, 3, "02134", 2},  {5, 3, 1, "03124", 1}, {6, 2, 5, "013425", 4},
        {6, 5, 2, "015234", 2}, {5, 0, 4, "12304", 3}, {5, 4, 0, "40123", 0},
    };
    for (const auto& c : cases) {
        std::vector<CGradMapMaker> grads = Named(c.count);
        Bind(grads);
        Drag(c.from, c.to);
        EXPECT_EQ(Order(grads), c.order) << c.from << " -> " << c.to;
        EXPECT_EQ(m_panel.GetIndex(), c.selected) << c.from << " -> " << c.to;
        EXPECT_FALSE(m_panel.Dragging());
    }
}

TEST_F(GradListPanel, ShortMovesOwnRowsAndPressesBelowTheRowsReorderNothing)
{
    const int rh = CVazavGradList::RowHeight();
    std::vector<CGradMapMaker> grads = Named(4);
    Bind(grads);

    // Less than a third of a row: a click that selects.
    m_panel.OnMouseDown(5, 2 * rh + 1);
    m_panel.OnMouseMove(5, 2 * rh + 1 + rh / 3 - 1);
    EXPECT_FALSE(m_panel.Dragging());
    m_panel.OnMouseUp(5, 3 * rh - 1);
    EXPECT_EQ(Order(grads), "0123");
    EXPECT_EQ(m_panel.GetIndex(), 2);

    // A drag that comes back near the press row is a click again.
    m_panel.OnMouseDown(5, rh + 2);
    m_panel.OnMouseMove(5, 3 * rh);
    EXPECT_TRUE(m_panel.Dragging());
    m_panel.OnMouseMove(5, rh + 4);
    EXPECT_FALSE(m_panel.Dragging());
    m_panel.OnMouseUp(5, rh + 4);
    EXPECT_EQ(Order(grads), "0123");

    // Released on its own row (a third away inside the row), or below the rows.
    m_panel.OnMouseDown(5, rh);
    m_panel.OnMouseMove(5, rh + rh - 1);
    EXPECT_TRUE(m_panel.Dragging());
    m_panel.OnMouseUp(5, rh + rh - 1);
    Drag(1, 9);
    EXPECT_EQ(Order(grads), "0123");

    // A press below the last row keeps the selection, and a drag from there moves it.
    m_panel.SetIndex(3);
    m_panel.OnMouseDown(5, 7 * rh);
    EXPECT_EQ(m_panel.GetIndex(), 3);
    m_panel.OnMouseMove(5, rh / 2);
    EXPECT_EQ(m_panel.InsertIndex(), 0);
    m_panel.OnMouseUp(5, rh / 2);
    EXPECT_EQ(Order(grads), "3012");

    m_panel.SetIndex(9);
    EXPECT_EQ(m_panel.GetIndex(), 0);
    EXPECT_THROW(m_panel.Maker(4), std::out_of_range);
}

TEST_F(GradListPanel, RowsFrameAndGreyRampDrawnAsByHand)
{
    const int rh = CVazavGradList::RowHeight(), w = 52;
    std::vector<CGradMapMaker> grads{Ramp(L"grey"), Ramp(L"red", 0xFFFF0000u, 0xFFFF0000u)};
    Bind(grads, w, 80);
    m_panel.SetIndex(1);
    m_panel.UpdateView(nullptr);
    const CImage32& im = m_panel.Image();
    const uint32_t line = 0xFF404040u, hi = 0xFF3399FFu, white = 0xFFFFFFFFu;

    // Row 0: outline, and inside it a grey ramp 0 .. 255 across the list's width.
    for (int x = 0; x < w; ++x) EXPECT_EQ(im.PixelGet(x, 0).argb, line) << x;
    for (int y = 1; y < rh; ++y) {
        EXPECT_EQ(im.PixelGet(0, y).argb, line) << y;
        EXPECT_EQ(im.PixelGet(w - 1, y).argb, line) << y;
    }
    for (int x = 1; x < w - 1; ++x) {
        const TBpp32 p = im.PixelGet(x, rh / 2);
        const int want = x * 255 / w;
        EXPECT_LE(std::abs(p.r - want), 1) << x;
        EXPECT_EQ(p.r, p.g);
        EXPECT_EQ(p.g, p.b);
    }
    // Row 1 is selected: two highlight rings and a white one inside, over red.
    const std::vector<std::string> row1 = {
        "HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH",
        "HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH",
        "HHWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWHH",
        "HHWRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRWHH",
    };
    CImage32 top(w, 4);
    top.Blt(0, 0, &im, 0, rh, w, 4);
    EXPECT_TRUE(panel_test::SameImage(top, row1, {{'H', hi}, {'W', white}, {'R', 0xFFFF0000u}}));
    // Its bottom edge: the white ring's bottom at 2 rows up, then two highlight rows.
    EXPECT_EQ(im.PixelGet(10, 2 * rh - 2).argb, white);
    EXPECT_EQ(im.PixelGet(10, 2 * rh - 1).argb, hi);
    EXPECT_EQ(im.PixelGet(10, 2 * rh).argb, hi);
    // Below the rows the list is grey.
    EXPECT_EQ(im.PixelGet(10, 2 * rh + 5).argb, 0xFF808080u);
    EXPECT_EQ(im.PixelGet(0, 79).argb, 0xFF808080u);

    // Drawn rows are cached by index, and a reorder empties the cache.
    EXPECT_TRUE(m_panel.Cache().Has(0));
    EXPECT_TRUE(m_panel.Cache().Has(1));
    Drag(0, 1);
    EXPECT_EQ(Order(grads), "gr");
    EXPECT_FALSE(m_panel.Cache().Has(0));
}

TEST_F(GradListPanel, AnEmptyListShowsTheBackgroundAndTheFrameOfRowZero)
{
    std::vector<CGradMapMaker> none;
    Bind(none, 40, 60);
    m_panel.UpdateView(nullptr);
    EXPECT_EQ(m_panel.Image().PixelGet(0, 0).argb, 0xFF3399FFu);
    EXPECT_EQ(m_panel.Image().PixelGet(20, 15).argb, 0xFF808080u);
    m_panel.OnMouseDown(5, 5);
    m_panel.OnMouseUp(5, 50);
    EXPECT_EQ(m_panel.GetIndex(), 0);
}

CGradMapMaker ThreeStops(double middle)
{
    CGradMapMaker g = Ramp(L"three");
    g.Anchors().insert(g.Anchors().begin() + 1,
                       CGradMapMaker::Anchor{middle, CGradMapMaker::COLOR_SPEC, MakeBpp32(0xFF808080u), 1.0,
                                             CGradMapMaker::INTERP_LINEAR});
    return g;
}

TEST(GradBar, MarkersOverTheStripBetweenTenPixelMargins)
{
    CVazav::SetUIMag(1.0);
    CVazavGradEdit bar;
    bar.OnResize(120, 20);
    ASSERT_EQ(bar.StripWidth(), 100);
    CGradMapMaker g = ThreeStops(0.5);
    bar.SetSelected(1);
    bar.UpdateView(nullptr, nullptr, g, MakeBpp32(0xFF123456u), 0, 0);
    const CImage32& im = bar.Image();
    EXPECT_EQ(im.PixelGet(0, 0).argb, 0xFF123456u);
    EXPECT_EQ(im.PixelGet(119, 19).argb, 0xFF123456u);
    // Middle anchor at x 60, y 10: a black 9 x 9 square with a highlight 5 x 5 inside.
    const std::vector<std::string> marker = {
        "BBBBBBBBB", "BBBBBBBBB", "BBHHHHHBB", "BBHHHHHBB", "BBHHHHHBB",
        "BBHHHHHBB", "BBHHHHHBB", "BBBBBBBBB", "BBBBBBBBB",
    };
    CImage32 cut(9, 9);
    cut.Blt(0, 0, &im, 56, 6, 9, 9);
    EXPECT_TRUE(panel_test::SameImage(cut, marker, {{'B', 0xFF000000u}, {'H', 0xFF3399FFu}}));
    // The ends are white-centred, half in the margin; the strip runs black to white.
    EXPECT_EQ(im.PixelGet(10, 10).argb, 0xFFFFFFFFu);
    EXPECT_EQ(im.PixelGet(110, 10).argb, 0xFFFFFFFFu);
    EXPECT_EQ(im.PixelGet(30, 2).argb & 0xFFu, 0x33u); // 20 % of the way to the middle grey
    EXPECT_LE(std::abs(int(im.PixelGet(30, 2).r) - 0x33), 1);
    EXPECT_GE(im.PixelGet(90, 2).r, 0xBFu);
    // The repeat count is shown as one period and left as it was.
    g.SetRepeat(4);
    bar.UpdateView(nullptr, nullptr, g, MakeBpp32(0xFF123456u), 0, 0);
    EXPECT_EQ(g.GetRepeat(), 4);
    EXPECT_LE(std::abs(int(bar.Image().PixelGet(30, 2).r) - 0x33), 1);
}

TEST(GradBar, HitTestPicksTheFirstAnchorInRangeAndDragsKeepTheOrder)
{
    CVazav::SetUIMag(1.0);
    CVazavGradEdit bar;
    bar.OnResize(120, 20);
    CGradMapMaker g = ThreeStops(0.05); // at x 15, five pixels from the first stop
    EXPECT_EQ(bar.NearestIndex(g, 14, 10), 0);
    EXPECT_EQ(bar.NearestIndex(g, 17, 10), 0);
    EXPECT_EQ(bar.NearestIndex(g, 22, 10), 1);
    EXPECT_EQ(bar.NearestIndex(g, 60, 10), -1);
    int index = 5;
    EXPECT_FALSE(bar.UponAnchor(g, 60, 3, index));
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(bar.UponAnchor(g, 110, 14, index));
    EXPECT_EQ(index, 2);

    // A press away from the markers changes nothing.
    bar.OnMouseDown(g, 60, 10);
    EXPECT_EQ(bar.Selected(), 0);
    EXPECT_EQ(bar.Dragged(), -1);

    g = ThreeStops(0.5);
    const struct {
        int pressX, moveX;
        double first, middle, last;
    } cases[] = {
        {10, 40, 0.0, 0.5, 1.0},   // the first stop stays at 0
        {110, 80, 0.0, 0.5, 1.0},  // the last at 1
        {60, 35, 0.0, 0.25, 1.0},  // a middle stop moves
        {35, 10, 0.0, 0.25, 1.0},  // onto its neighbour: refused
        {35, -50, 0.0, 0.25, 1.0}, // past it: refused
        {35, 109, 0.0, 0.99, 1.0}, {109, 200, 0.0, 0.99, 1.0},
    };
    for (const auto& c : cases) {
        bar.OnMouseDown(g, c.pressX, 10);
        bar.OnMouseMove(g, c.moveX, 10);
        bar.OnMouseUp(g, c.moveX, 10);
        EXPECT_EQ(bar.Dragged(), -1);
        EXPECT_DOUBLE_EQ(g.GetAnchor(0)->position, c.first) << c.pressX << " -> " << c.moveX;
        EXPECT_DOUBLE_EQ(g.GetAnchor(1)->position, c.middle) << c.pressX << " -> " << c.moveX;
        EXPECT_DOUBLE_EQ(g.GetAnchor(2)->position, c.last) << c.pressX << " -> " << c.moveX;
    }
}

class GradChipPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_control.SetColor(MakeBpp32(0xFF000000u));
        m_control.SetColorBG(MakeBpp32(0xFFFFFFFFu));
    }
    CVazavControl m_control;
};

TEST_F(GradChipPicture, CustomModeDrawsTheGradientAndKeepsTheToolTablesCurrent)
{
    CGradMapMaker g = Ramp(L"red to blue", 0xFFFF0000u, 0xFF0000FFu);
    g.SetSpread(2);
    m_control.gradColor = 3;
    CImage32 image(100, 10);
    DrawGradPreview(image, &m_control, g);
    EXPECT_EQ(m_control.gradMap32.m_spread, 2);
    EXPECT_EQ(m_control.gradMap32.m_type, 0);
    EXPECT_FALSE(m_control.gradMap32.m_aa);
    ASSERT_NE(m_control.gradMap32.Table(), nullptr);
    ASSERT_NE(m_control.gradMap64.Table(), nullptr);
    EXPECT_EQ(m_control.gradMap32.Table()[0].argb, 0xFFFF0000u);
    EXPECT_EQ(m_control.gradMap32.Table()[65535].argb, 0xFF0000FFu);
    EXPECT_EQ(m_control.gradMap64.Table()[65535].b, 65535);
    // Reflect spread runs from 20 % to 80 % of the width, folding back outside.
    EXPECT_EQ(image.PixelGet(20, 5).argb, 0xFFFF0000u);
    EXPECT_GE(image.PixelGet(79, 5).b, 250);
    // Ten pixels outside either end read as ten pixels inside: 50 / 60 of the way.
    EXPECT_LE(std::abs(int(image.PixelGet(90, 5).b) - 212), 3);
    EXPECT_LE(std::abs(int(image.PixelGet(10, 5).r) - 212), 3);

    g.SetSpread(0);
    DrawGradPreview(image, &m_control, g);
    EXPECT_EQ(image.PixelGet(0, 5).argb, 0xFFFF0000u);
    EXPECT_GE(image.PixelGet(99, 5).b, 250);
}

TEST_F(GradChipPicture, WhileAStrokeMayReadTheTablesTheChipDrawsFromItsOwn)
{
    CGradMapMaker g = Ramp(L"rb", 0xFFFF0000u, 0xFF0000FFu);
    g.SetSpread(2);
    m_control.gradColor = 3;
    m_control.gradMap32.m_spread = 1;
    CImage32 held(100, 10), written(100, 10);
    DrawGradPreview(held, &m_control, g, false);
    // The tool's tables are what they were: no table made, the old spread kept.
    EXPECT_EQ(m_control.gradMap32.Table(), nullptr);
    EXPECT_EQ(m_control.gradMap64.Table(), nullptr);
    EXPECT_EQ(m_control.gradMap32.m_spread, 1);
    DrawGradPreview(written, &m_control, g);
    ASSERT_NE(m_control.gradMap32.Table(), nullptr);
    for (int x = 0; x < 100; ++x) EXPECT_EQ(held.PixelGet(x, 5).argb, written.PixelGet(x, 5).argb) << x;
}

TEST_F(GradChipPicture, OtherModesDrawTheToolsTwoColourGradient)
{
    CGradMapMaker g = Ramp(L"red", 0xFFFF0000u, 0xFFFF0000u);
    g.SetType(1);
    m_control.gradColor = 0;
    m_control.gradType = 0;
    m_control.gradSpread = 0;
    m_control.gradMap32.m_type = 2;
    CImage32 image(100, 10);
    DrawGradPreview(image, &m_control, g);
    EXPECT_EQ(m_control.gradMap32.m_type, 2);
    EXPECT_EQ(m_control.gradMap32.Table(), nullptr);
    EXPECT_LE(image.PixelGet(0, 5).r, 5);
    EXPECT_GE(image.PixelGet(99, 5).r, 250);
    EXPECT_EQ(image.PixelGet(50, 5).r, image.PixelGet(50, 5).b);
}

} // namespace
