// The brush list panel: its rows and headers at scale 1 and 2 in both schemes, the hit
// test and row order with folded groups, pressing, dragging and dropping, the gear
// click, the size texts, and the thumbnail cache (least recently used past 256, filled
// on the pool, results of changed brushes dropped).
#include "_vazav/panel/brush_list_view.h"

#include "_vazav/dab/brush_preview.h"
#include "tests/zelk/core/qt_test_app.h"
#include "tests/zelk/panel/hand_image.h"
#include "zelk/core/vazav.h"
#include "zelk/panel/vazav_ui.h"

#include <QScrollBar>
#include <QThread>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zelk;
using panel_test::Mix;
using panel_test::NSchemeGuard;

// Brushes named "b0", "b1", ... with the given group indexes.
std::vector<CBrushInfo> Brushes(const std::vector<int>& groups)
{
    std::vector<CBrushInfo> v(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        v[i].m_name = L"b" + std::to_wstring(i);
        v[i].m_group = groups[i];
    }
    return v;
}

std::vector<std::wstring> Names(const std::vector<CBrushInfo>& v)
{
    std::vector<std::wstring> out;
    for (const CBrushInfo& b : v) out.push_back(b.m_name);
    return out;
}

class BrushListView : public ::testing::Test {
protected:
    void SetUp() override { test::QtTestApplication(); }

    // Binds the view without a scroll bar to a panel of w x h.
    void Bind(int w = 200, int h = 300)
    {
        view.Initialize(0, &brushes, &groups, &active, &scroll);
        view.OnResize(w, h, 0, 0);
    }

    std::vector<CBrushInfo> brushes;
    std::vector<CBrushListGroup> groups;
    int active = -1;
    int scroll = 0;
    CVazavBrushListView view;
};

TEST(BrushListSizeText, WholeSizesWithoutDecimalsAndNoneFromAHundredOn)
{
    struct NCase {
        double size;
        const wchar_t* text;
    } cases[] = {{10, L"10"},   {10.5, L"10.5"}, {10.004, L"10"}, {99.95, L"100.0"},
                 {100, L"100"}, {150.7, L"150"}, {0.1, L"0.1"},   {2000, L"2000"}};
    for (const NCase& c : cases) EXPECT_EQ(CVazavBrushListView::SizeText(c.size), c.text) << c.size;
}

// A row is measured and drawn a character at a time: an imported name of millions of
// characters held the window for seconds at every repaint. The row's text stops after
// 256 characters; shorter names, and the blend mode after any name, show whole.
TEST_F(BrushListView, ARowShowsAtMostTheFirst256CharactersOfAName)
{
    CBrushInfo b;
    b.m_name = L"Pen";
    EXPECT_EQ(view.Label(b), L"Pen");
    b.m_name = std::wstring(256, L'N');
    EXPECT_EQ(view.Label(b), b.m_name);
    b.m_name = std::wstring(3000000, L'N');
    EXPECT_EQ(view.Label(b), std::wstring(256, L'N') + L"\u2026");
    EXPECT_EQ(b.m_name.size(), 3000000u) << "the name itself stays whole";
    b.m_blend = BlendMul;
    const std::wstring label = view.Label(b);
    EXPECT_EQ(label.substr(0, 257), std::wstring(256, L'N') + L"\u2026");
    EXPECT_EQ(label.back(), L']');
    EXPECT_LT(label.size(), 300u);
}

TEST_F(BrushListView, RowsFollowGroupsAndFoldedMembersHaveNone)
{
    NSchemeGuard guard(1.0, false);
    // Group 0 expanded with b1 and b3, group 1 folded with b2, b4 in a missing group.
    brushes = Brushes({-1, 0, 1, 0, 7, -1});
    groups = {{true, L"open"}, {false, L"shut"}};
    Bind();
    const int hl = view.HL();
    EXPECT_EQ(view.ListNum(), 6); // two headers, b1, b3, b0, b5
    struct NCase {
        int y;
        int index;
        bool header;
    } cases[] = {{0, 0, true},       {hl, 1, false},     {2 * hl, 3, false},
                 {3 * hl, 1, true},  {4 * hl, 0, false}, {5 * hl + hl - 1, 5, false},
                 {6 * hl, -1, false}};
    for (const NCase& c : cases) {
        bool header = false;
        EXPECT_EQ(view.GetIndex(150, c.y, &header), c.index) << "y " << c.y;
        EXPECT_EQ(header, c.header) << "y " << c.y;
    }
    // Row numbers of brushes; folded and orphaned members have none.
    const int order[] = {4, 1, -1, 2, -1, 5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(view.IndexToOrder(i), order[i]) << i;
    // The navigation order takes every member of each group, folded or not.
    std::vector<int> nav;
    int pos = -1;
    active = 2;
    view.GetIndexOrder(nav, &pos);
    EXPECT_EQ(nav, (std::vector<int>{1, 3, 2, 0, 5}));
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(view.NextIndex(), 0);
    EXPECT_EQ(view.PrevIndex(), 3);
}

TEST_F(BrushListView, PressOnAHeaderTogglesOnlyAGroupWithBrushes)
{
    NSchemeGuard guard(1.0, false);
    brushes = Brushes({1, -1});
    groups = {{false, L"empty"}, {false, L"full"}};
    Bind();
    const int hl = view.HL();
    struct NCase {
        int y;
        TButtonType button;
        bool empty, full;
    } cases[] = {
        {0, ButtonPrimary, false, false},    // empty group: nothing
        {hl, ButtonSecondary, false, false}, // secondary button: nothing
        {hl, ButtonPrimary, false, true},    // opens
        {hl, ButtonPrimary, false, false},   // and closes again
    };
    for (const NCase& c : cases) {
        const NBrushListClick r = view.OnMouseDown(10, c.y, c.button);
        EXPECT_EQ(r.code, 0);
        EXPECT_FALSE(view.Pressed());
        EXPECT_EQ(groups[0].m_expanded, c.empty);
        EXPECT_EQ(groups[1].m_expanded, c.full);
    }
}

TEST_F(BrushListView, PressSelectsAndTheActiveRowStillStartsAPress)
{
    NSchemeGuard guard(1.0, false);
    brushes = Brushes({-1, -1, -1});
    Bind();
    const int hl = view.HL();
    NBrushListClick r = view.OnMouseDown(10, hl + 1, ButtonPrimary);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.index, 1);
    EXPECT_EQ(active, 1);
    view.OnMouseUp(10, hl + 1, ButtonPrimary);
    r = view.OnMouseDown(10, hl + 1, ButtonPrimary);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(view.Pressed());
    view.OnMouseUp(10, hl + 1, ButtonPrimary);
    // The secondary button never selects; a double click swallows the next press.
    view.OnMouseDown(10, 1, ButtonSecondary);
    EXPECT_EQ(active, 1);
    view.OnMouseUp(10, 1, ButtonSecondary);
    view.OnDoubleClick();
    EXPECT_EQ(view.OnMouseDown(10, 1, ButtonPrimary).code, 0);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(view.OnMouseDown(10, 1, ButtonPrimary).code, 1);
}

// A drag of row 0 onto row 2 after moving the pointer by the given vertical steps.
struct NDragCase {
    int mode;
    std::vector<int> steps; // pointer moves, relative
    bool moves;
};

class BrushListDrag : public BrushListView, public ::testing::WithParamInterface<NDragCase> {};

TEST_P(BrushListDrag, SummedVerticalMovementDecides)
{
    NSchemeGuard guard(1.0, false);
    brushes = Brushes({-1, -1, -1});
    view.SetMode(GetParam().mode);
    Bind();
    const int hl = view.HL();
    int y = hl / 2;
    view.OnMouseDown(10, y, ButtonPrimary);
    for (int step : GetParam().steps) {
        y += step;
        view.OnMouseMove(10, y, ButtonPrimary);
    }
    // The last move lands on row 2 whatever went before.
    view.OnMouseMove(10, 2 * hl + hl / 2, ButtonPrimary);
    const NBrushListClick r = view.OnMouseUp(10, 2 * hl + hl / 2, ButtonPrimary);
    if (GetParam().moves) {
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.index, 2);
        EXPECT_EQ(Names(brushes), (std::vector<std::wstring>{L"b1", L"b2", L"b0"}));
        EXPECT_EQ(active, 2);
    } else {
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(Names(brushes), (std::vector<std::wstring>{L"b0", L"b1", L"b2"}));
    }
}

// Row 0 starts at y = HL/2 and row 2's centre is 2 HL further: 40 pixels in simple mode
// (HL 20, threshold 13), 70 in preview mode (HL 35, threshold 22). Steps that come back
// to the start still count.
INSTANTIATE_TEST_SUITE_P(Threshold, BrushListDrag,
                         ::testing::Values(NDragCase{0, {}, true}, NDragCase{1, {}, true},
                                           NDragCase{0, {-40, 40}, true}, NDragCase{1, {-70, 70}, true}));

TEST_F(BrushListView, ShortMovementsAreNoDrag)
{
    NSchemeGuard guard(1.0, false);
    struct NCase {
        int mode;
        int distance;
        bool drags;
    } cases[] = {{0, 13, false}, {0, 14, true}, {1, 22, false}, {1, 23, true}};
    for (const NCase& c : cases) {
        brushes = Brushes({-1, -1});
        view.SetMode(c.mode);
        Bind();
        view.OnMouseDown(10, 0, ButtonPrimary);
        // Up and back: the pointer ends on its own row, so nothing moves either way.
        view.OnMouseMove(10, c.distance / 2 + c.distance % 2, ButtonPrimary);
        view.OnMouseMove(10, c.distance % 2, ButtonPrimary);
        EXPECT_EQ(view.CanDragInsert(), c.drags) << c.mode << " " << c.distance;
        EXPECT_EQ(view.OnMouseUp(10, 0, ButtonPrimary).code, 0);
        EXPECT_EQ(Names(brushes), (std::vector<std::wstring>{L"b0", L"b1"}));
    }
}

TEST_F(BrushListView, DropOnAHeaderMovesIntoTheGroupWithoutReordering)
{
    NSchemeGuard guard(1.0, false);
    brushes = Brushes({-1, -1});
    groups = {{false, L"g"}};
    Bind();
    const int hl = view.HL();
    view.OnMouseDown(10, 2 * hl + 1, ButtonPrimary); // b1
    view.OnMouseMove(10, hl + 1, ButtonPrimary);
    view.OnMouseMove(10, 1, ButtonPrimary); // the header
    const NBrushListClick r = view.OnMouseUp(10, 1, ButtonPrimary);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(brushes[1].m_group, 0);
    EXPECT_EQ(brushes[0].m_group, -1);
    EXPECT_TRUE(groups[0].m_expanded);
    EXPECT_EQ(Names(brushes), (std::vector<std::wstring>{L"b0", L"b1"}));
}

TEST_F(BrushListView, DropOnARowTakesThatRowsGroup)
{
    NSchemeGuard guard(1.0, false);
    brushes = Brushes({0, 0, -1});
    groups = {{true, L"g"}};
    Bind();
    const int hl = view.HL();
    view.OnMouseDown(10, 3 * hl + 1, ButtonPrimary); // b2, ungrouped
    view.OnMouseMove(10, hl + 1, ButtonPrimary);     // b0 in the group
    const NBrushListClick r = view.OnMouseUp(10, hl + 1, ButtonPrimary);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.index, 0);
    EXPECT_EQ(Names(brushes), (std::vector<std::wstring>{L"b2", L"b0", L"b1"}));
    EXPECT_EQ(brushes[0].m_group, 0);
}

TEST_F(BrushListView, ReleaseInTheGearZoneGivesCodeTwoEvenAfterAReorder)
{
    NSchemeGuard guard(1.0, false);
    CImage32 gear(12, 12);
    gear.Fill(MakeBpp32(0xFF000000u));
    view.SetIconGear(&gear);
    brushes = Brushes({-1, -1, -1});
    Bind(200, 300);
    const int hl = view.HL();
    const int left = view.GearLeft();
    EXPECT_EQ(left, 200 - 12 - 4);
    struct NCase {
        int x;
        int toRow;
        int code;
    } cases[] = {{left - 1, 0, 0}, {left, 0, 2}, {199, 0, 2}, {left, 2, 2}};
    for (const NCase& c : cases) {
        brushes = Brushes({-1, -1, -1});
        view.OnMouseDown(c.x, 1, ButtonPrimary);
        view.OnMouseMove(c.x, c.toRow * hl + 1, ButtonPrimary);
        EXPECT_EQ(view.OnMouseUp(c.x, c.toRow * hl + 1, ButtonPrimary).code, c.code) << c.x << " " << c.toRow;
    }
    // The last case moved b0 to row 2 as well.
    EXPECT_EQ(Names(brushes), (std::vector<std::wstring>{L"b1", L"b2", L"b0"}));
    // A header is no gear zone.
    groups = {{false, L"g"}};
    brushes = Brushes({-1});
    view.OnMouseDown(left, 1, ButtonPrimary);
    EXPECT_EQ(view.OnMouseUp(left, 1, ButtonPrimary).code, 0);
}

TEST_F(BrushListView, CacheReplacesTheLeastRecentlyUsedPast256)
{
    NSchemeGuard guard(1.0, false);
    view.SetMode(1);
    brushes = Brushes(std::vector<int>(CVazavBrushListView::CACHE_SLOTS + 1, -1));
    Bind();
    bool created = false;
    for (int i = 0; i < CVazavBrushListView::CACHE_SLOTS; ++i) {
        created = false;
        ASSERT_NE(view.GetCache(&brushes[size_t(i)], nullptr, true, &created), nullptr);
        EXPECT_TRUE(created);
        // Distinct use times: the clock is in milliseconds.
        if (i == 0) QThread::msleep(2);
    }
    QThread::msleep(2);
    // Brush 0 used again, so brush 1 is now the oldest and makes way for the 257th.
    int slot0 = -1;
    ASSERT_NE(view.GetCache(&brushes[0], &slot0, false, nullptr), nullptr);
    CImage32* last = view.GetCache(&brushes.back(), nullptr, true, &created);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Width(), view.ThumbWidth());
    EXPECT_EQ(last->Height(), view.HL());
    EXPECT_NE(view.GetCache(&brushes[0], nullptr, false, nullptr), nullptr);
    EXPECT_EQ(view.GetCache(&brushes[1], nullptr, false, nullptr), nullptr);
    EXPECT_NE(view.GetCache(&brushes[2], nullptr, false, nullptr), nullptr);
    view.ClearCache(&brushes[0]);
    EXPECT_EQ(view.GetCache(&brushes[0], nullptr, false, nullptr), nullptr);
}

TEST_F(BrushListView, SimpleModeTimerDoesNothing)
{
    brushes = Brushes({-1});
    Bind();
    view.UpdateView(nullptr, false);
    EXPECT_FALSE(view.OnTimer());
    EXPECT_EQ(view.PendingThumbnails(), 0);
}

// Runs the timer until every thumbnail sent has come back.
void Settle(CVazavBrushListView& view)
{
    for (int i = 0; i < 2000; ++i) {
        view.UpdateView(nullptr, false);
        view.OnTimer();
        if (view.PendingThumbnails() == 0) {
            bool all = true;
            for (CBrushInfo* b : view.Visible()) all = all && view.GetCache(b, nullptr, false, nullptr);
            if (all) return;
        }
        QThread::msleep(2);
    }
    ADD_FAILURE() << "thumbnails did not arrive";
}

TEST_F(BrushListView, PoolThumbnailsEqualTheListIconAndAChangedBrushDropsItsResult)
{
    NSchemeGuard guard(1.0, false);
    view.SetMode(1);
    brushes = Brushes({-1, -1});
    brushes[0].SetSize(4, true);
    Bind(300, 100);
    view.UpdateView(nullptr, false);
    ASSERT_EQ(view.Visible().size(), 2u);
    EXPECT_FALSE(view.OnTimer()); // sends, nothing back yet
    EXPECT_EQ(view.PendingThumbnails(), 2);
    // Brush 0 changes while its old stroke is drawn.
    brushes[0].SetSize(30, true);
    brushes[0].m_opacity = 0.5;
    view.ClearCache(&brushes[0]);
    Settle(view);
    for (const CBrushInfo& b : brushes) {
        CImage32 want(view.ThumbWidth(), view.HL());
        want.Fill(MakeBpp32(0u));
        CBrushPreview::DrawForList(&b, &want, 0);
        const CImage32* got = view.GetCache(&b, nullptr, false, nullptr);
        ASSERT_NE(got, nullptr);
        EXPECT_TRUE(got->IsSame(&want)) << QString::fromStdWString(b.m_name).toStdString();
    }
}

class BrushListLook : public panel_test::NPanelLook {
protected:
    void SetUp() override
    {
        test::QtTestApplication();
        NPanelLook::SetUp();
    }
};

TEST_P(BrushListLook, HeadersRowsAndTheOutside)
{
    std::vector<CBrushInfo> brushes = Brushes({0, -1, -1});
    brushes[1].SetAir();
    std::vector<CBrushListGroup> groups = {{true, L"g"}, {false, L""}};
    int active = 2, scroll = 0;
    CVazavBrushListView view;
    view.Initialize(0, &brushes, &groups, &active, &scroll);
    const int w = 200 * int(Scale()), h = 150 * int(Scale());
    view.OnResize(w, h, 0, 0);
    view.UpdateView(nullptr, false);
    const CImage32& img = view.Image();
    const int hl = view.HL(), gi = view.GI();
    ASSERT_EQ(hl, 20 * int(Scale()));
    const uint32_t frame = 0xFF808080u, header = 0xFFDBDBDBu;
    const uint32_t bg = CVazavUI::ListBG().argb, outside = CVazavUI::ListOutside().argb;
    // Rows: header g, b0 (member), header of the empty group, b1 (air), b2 (active pen).
    struct NPixel {
        int x, y;
        uint32_t colour;
        const char* what;
    } pixels[] = {
        {w - 2, hl / 2, header, "header fill, both schemes"},
        {w - 1, hl / 2, frame, "header side line"},
        {w - 2, 0, frame, "header top line"},
        {gi / 2, hl + hl / 2, outside, "left of an indented member"},
        {gi, hl + hl / 2, frame, "member's left line"},
        {w - 2, hl + hl / 2, bg, "member row"},
        {w - 2, 2 * hl + hl / 2, header, "empty group's header"},
        {hl / 2, 3 * hl + hl / 2, 0xFFD0D0D0u, "air type square"},
        {hl / 2, 4 * hl + hl / 2, 0xFF303030u, "pen type square"},
        {w - 2, 4 * hl + hl / 2, Mix(bg, 0xFF80C4F7u, 196), "active row"},
        {w / 2, 5 * hl + 1, outside, "below the rows"},
    };
    for (const NPixel& p : pixels)
        EXPECT_EQ(img.PixelGet(p.x, p.y).argb, p.colour) << p.what << " at (" << p.x << ", " << p.y << ")";
    // The triangle of the empty group is drawn faintly, the other's fully.
    auto darkest = [&](int row) {
        int least = 255;
        for (int y = row * hl + 1; y < row * hl + hl; ++y)
            for (int x = 1; x < gi; ++x) least = std::min<int>(least, img.PixelGet(x, y).g);
        return least;
    };
    EXPECT_LT(darkest(0), 40);
    EXPECT_GT(darkest(2), 180);

    // A press on b1 dragged onto b0: the white dim, then the ghost at b0's row with its
    // blue double frame, not indented, as b1 belongs to no group.
    view.OnMouseDown(10, 3 * hl + 1, ButtonPrimary);
    view.OnMouseMove(10, hl + 1, ButtonPrimary);
    view.UpdateView(nullptr, false);
    EXPECT_EQ(img.PixelGet(0, hl + 5).argb, 0xFF0000FFu);
    EXPECT_EQ(img.PixelGet(1, hl + 5).argb, 0xFF0000FFu);
    EXPECT_EQ(img.PixelGet(w - 2, hl).argb, 0xFF0000FFu);
    EXPECT_EQ(img.PixelGet(w / 2, 5 * hl + 1).argb, Mix(outside, 0xFFFFFFFFu, 128));
    view.OnMouseUp(10, hl + 1, ButtonPrimary);
    view.UpdateView(nullptr, true);
    EXPECT_EQ(img.PixelGet(w / 2, 5 * hl + 1).argb, Mix(outside, 0xFFFFFFFFu, 192));
}

TEST_P(BrushListLook, PreviewRowsShowTheThumbnailAndTheLabelPlate)
{
    std::vector<CBrushInfo> brushes = Brushes({-1});
    std::vector<CBrushListGroup> groups;
    int active = -1, scroll = 0;
    CVazavBrushListView view;
    view.SetMode(1);
    view.Initialize(0, &brushes, &groups, &active, &scroll);
    const int w = 250 * int(Scale());
    view.OnResize(w, 100 * int(Scale()), 0, 0);
    const int hl = view.HL();
    ASSERT_EQ(hl, 35 * int(Scale()));
    bool created = false;
    CImage32* thumb = view.GetCache(&brushes[0], nullptr, true, &created);
    ASSERT_TRUE(thumb && created);
    view.UpdateView(nullptr, false);
    const CImage32& img = view.Image();
    // The thumbnail's stroke composed normally over the row's background, within a
    // level of rounding; where it is clear, the background.
    const uint32_t bg = CVazavUI::ListBG().argb;
    int stroke = 0;
    for (int y = 1; y < hl; ++y)
        for (int x = 1; x < w / 3; ++x) {
            const TBpp32 t = thumb->PixelGet(x, y);
            const uint32_t want = t.a == 0 ? bg : Mix(bg, t.argb, t.a);
            const TBpp32 got = img.PixelGet(x, y);
            stroke += t.a > 0;
            const int dr = std::abs(int(got.r) - int(want >> 16 & 255));
            const int dg = std::abs(int(got.g) - int(want >> 8 & 255));
            const int db = std::abs(int(got.b) - int(want & 255));
            ASSERT_LE(std::max({dr, dg, db}), 1) << "(" << x << ", " << y << ")";
        }
    EXPECT_GT(stroke, 20);
    EXPECT_EQ(img.PixelGet(w - 2, 2).argb, bg);
    EXPECT_EQ(view.Visible().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Looks, BrushListLook, ::testing::ValuesIn(panel_test::kLooks), panel_test::LookName);

TEST_F(BrushListView, ScrollBarFollowsRowsAndKeepsThePosition)
{
    NSchemeGuard guard(1.0, false);
    QScrollBar bar(Qt::Vertical);
    brushes = Brushes(std::vector<int>(30, -1));
    scroll = 100;
    view.OnResize(200, 200, 0, 0);
    view.Initialize(&bar, 0, &brushes, &groups, &active, &scroll);
    EXPECT_EQ(bar.maximum(), 30 * 20 - 200);
    EXPECT_EQ(bar.value(), 100);
    bool header = false;
    EXPECT_EQ(view.GetIndex(10, 0, &header), 5);
    bar.setValue(140);
    view.SaveScrollPos();
    EXPECT_EQ(scroll, 140);
    view.SetEndScrollbar();
    EXPECT_EQ(bar.value(), bar.maximum());
}

} // namespace
