// The brush preview dock: how the panel splits into the size field and the sample
// stroke, the two discs at the active canvas's zoom in both schemes and at two
// interface scales, the mark of a changed size and the press that resets it.
#include "app/docks/widget_brush_preview.h"

#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "app/docks/widget_brush_control.h"
#include "tests/app/docks/brush_dock_test_util.h"
#include "tests/zelk/panel/hand_image.h"
#include "zelk/panel/vazav_ui.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTest>

#include <algorithm>
#include <set>

namespace {

using brushdocktest::BrushDockFixture;
using zelk::CVazavUI;

// A widget that isn't shown gets no resize event from resize() alone, so the event is sent by
// hand. sendEvent returns only after the handler has run, which lets the tests read the pictures
// on the next line.
void Layout(WidgetBrushPreview& p, int w, int h)
{
    p.resize(w, h);
    QResizeEvent e(QSize(w, h), QSize());
    QApplication::sendEvent(&p, &e);
}

// Sends a right-button press with no release. The point (3, 3) lies in the size field at the panel
// size the callers use, 300 x 60.
void Press(QWidget& w)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(3, 3), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

using BrushPreview = BrushDockFixture;

// A panel size and the widths its two parts must get; both parts keep the full panel height h.
struct NLayoutCase {
    int w, h;
    int field, stroke;
};

TEST_F(BrushPreview, TheSizeFieldTakesTwoFifthsUpToTheHeightAndBothPartsStopAt512)
{
    // The field is two fifths of the width, cut to the height and to 512; the stroke gets the
    // rest, also cut to 512. For 300 x 60, 120 is cut to 60 and leaves 240; for 1500 x 800, 600
    // becomes 512 and the remaining 988 becomes 512. Neither part drops below one pixel: at 2 x 40
    // the field's 0.8 still gives 1.
    const NLayoutCase cases[] = {
        {300, 60, 60, 240}, {1500, 800, 512, 512}, {100, 300, 40, 60},
        {1, 1, 1, 1},       {4, 10, 1, 3},         {2, 40, 1, 1},
    };
    for (const NLayoutCase& c : cases) {
        WidgetBrushPreview p;
        Layout(p, c.w, c.h);
        EXPECT_EQ(p.SizeField().Width(), c.field) << c.w << " x " << c.h;
        EXPECT_EQ(p.SizeField().Height(), c.h);
        EXPECT_EQ(p.StrokePicture().Width(), c.stroke) << c.w << " x " << c.h;
        EXPECT_EQ(p.StrokePicture().Height(), c.h);
        EXPECT_EQ(p.Picture().Width(), c.w);
    }
    WidgetBrushPreview wide;
    Layout(wide, 1500, 800);
    // The two parts end at x = 1024, so both points lie in the remainder, which must be filled
    // with opaque grey.
    EXPECT_EQ(wide.Picture().PixelGet(1100, 400).argb, 0xFF808080u) << "beyond both parts";
    EXPECT_EQ(wide.Picture().PixelGet(1499, 0).argb, 0xFF808080u);
}

TEST_F(BrushPreview, TheSampleStrokeIsDrawnFromACopyOfTheRecord)
{
    m_brush.SetSize(500.0, true);
    WidgetBrushPreview p;
    Layout(p, 300, 60);
    // Laying out has already drawn the sample, so a size altered for the drawing would show up
    // here.
    EXPECT_EQ(m_brush.Size(), 500.0);
    std::set<uint32_t> colours;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 240; ++x) colours.insert(p.StrokePicture().PixelGet(x, y).argb);
    EXPECT_GT(colours.size(), 2u) << "a stroke over the background";
    // The stroke sits right of the size field in the panel picture.
    EXPECT_EQ(p.Picture().PixelGet(60 + 17, 31).argb, p.StrokePicture().PixelGet(17, 31).argb);
}

TEST_F(BrushPreview, APressResetsTheSizeAndTheBarFollows)
{
    WidgetBrushControl bar;
    WidgetBrushPreview p;
    Layout(p, 300, 60);
    // With false the size to return to stays at its starting 10; true would move it along with the
    // size.
    m_brush.SetSize(37.0, false);
    // The record was changed directly, so the bar is refreshed by hand. After the press it isn't,
    // so the press itself must update the edit.
    bar.updateControl();
    ASSERT_EQ(bar.SizeEdit()->text(), "37");
    Press(p);
    EXPECT_EQ(m_brush.Size(), 10.0);
    EXPECT_EQ(bar.SizeEdit()->text(), "10");
    EXPECT_EQ(m_rec.listViews, 1);
    EXPECT_EQ(m_rec.listCaches, 1);
    EXPECT_DOUBLE_EQ(p.OuterRadius(), 5.0);
}

TEST_F(BrushPreview, APressWhileTheBrushThreadWorksChangesNothing)
{
    OpenCanvas();
    WidgetBrushPreview p;
    Layout(p, 300, 60);
    m_brush.SetSize(37.0, false);
    SetBusy(true);
    Press(p);
    EXPECT_EQ(m_brush.Size(), 37.0);
    EXPECT_EQ(m_rec.listViews, 0);
}

TEST_F(BrushPreview, TheStrokeWaitsForTheBrushThread)
{
    OpenCanvas();
    WidgetBrushPreview p;
    // Busy is set before the layout so that the very first drawing already meets a working thread.
    SetBusy(true);
    Layout(p, 300, 60);
    std::set<uint32_t> colours;
    for (int x = 0; x < 240; ++x) colours.insert(p.StrokePicture().PixelGet(x, 30).argb);
    EXPECT_EQ(colours.size(), 1u) << "nothing drawn while a stroke may be reading the record";
    // qWait runs the event loop, so retries can fire during these three periods and must still
    // draw nothing.
    QTest::qWait(3 * WidgetBrushPreview::RETRY_MS);
    EXPECT_EQ(p.StrokePicture().PixelGet(120, 30).argb, p.StrokePicture().PixelGet(0, 30).argb);
    SetBusy(false);
    // Polls for up to 20 periods and stops at the first drawn stroke. Nothing here asks for a
    // redraw, so the preview has to retry by itself.
    for (int i = 0; i < 20 && colours.size() == 1; ++i) {
        QTest::qWait(WidgetBrushPreview::RETRY_MS);
        colours.clear();
        for (int x = 0; x < 240; ++x) colours.insert(p.StrokePicture().PixelGet(x, 30).argb);
    }
    EXPECT_GT(colours.size(), 1u) << "drawn once the thread is idle";
}

class BrushPreviewLook : public BrushDockFixture, public ::testing::WithParamInterface<panel_test::NLook> {
protected:
    void SetUp() override
    {
        BrushDockFixture::SetUp();
        zelk::CVazav::SetUIMag(GetParam().scale);
        zelk::CVazav::SetDarkMode(GetParam().dark);
    }
    // Whether the field has a pixel off the background inside the frame, near the corner.
    static bool Marked(const zelk::CImage32& field, int reach)
    {
        // Starts at 1 to skip the frame, which differs from the background even without a mark.
        for (int y = 1; y < reach; ++y)
            for (int x = 1; x < reach; ++x)
                if (field.PixelGet(x, y).argb != CVazavUI::BrushSizeBG().argb) return true;
        return false;
    }
};

TEST_P(BrushPreviewLook, TheOuterDiscIsHalfTheSizeTimesTheZoom)
{
    const uint32_t bg = CVazavUI::BrushSizeBG().argb, max = CVazavUI::BrushSizeMax().argb;
    WidgetBrushPreview p;
    Layout(p, 300, 60);
    // Kept as a reference and read again after UpdateView, so it must stay bound to the field that
    // gets redrawn.
    const zelk::CImage32& f = p.SizeField();
    // Centre (30, 30); size 10 without a canvas window: radius 5.
    EXPECT_DOUBLE_EQ(p.OuterRadius(), 5.0);
    EXPECT_EQ(f.PixelGet(30 + 3, 30).argb, max);
    EXPECT_EQ(f.PixelGet(30 + 6, 30).argb, bg);

    WidgetCanvas* c = OpenCanvas();
    // Size 10 at zoom 2 gives a radius of 10 / 2 * 2 = 10, hence samples at 8 and 9 inside and at
    // 11 outside.
    c->Canvas()->View()->Info()->SetZoom(2.0);
    p.UpdateView();
    EXPECT_DOUBLE_EQ(p.OuterRadius(), 10.0);
    EXPECT_EQ(f.PixelGet(30 + 8, 30).argb, max);
    EXPECT_EQ(f.PixelGet(30 - 9, 30).argb, max);
    EXPECT_EQ(f.PixelGet(30 + 11, 30).argb, bg);
    EXPECT_EQ(f.PixelGet(30, 30 - 11).argb, bg);
    // The frame: black at 96 over the background on every side, corners once.
    const uint32_t frame = panel_test::Mix(bg, 0xFF000000u, 96);
    // The four corners and a point on each side: a corner blended once per side would come out
    // darker than the rest.
    for (const auto& xy : {std::pair{0, 0}, {59, 0}, {0, 59}, {59, 59}, {30, 0}, {0, 30}, {59, 30}, {30, 59}})
        EXPECT_EQ(f.PixelGet(xy.first, xy.second).argb, frame) << xy.first << ", " << xy.second;
    EXPECT_EQ(p.Picture().PixelGet(30, 30).argb, f.PixelGet(30, 30).argb);
}

TEST_P(BrushPreviewLook, TheInnerDiscIsTheMinimumRatioOfTheOuter)
{
    const uint32_t max = CVazavUI::BrushSizeMax().argb, min = CVazavUI::BrushSizeMin().argb;
    m_brush.SetSize(40.0, true);
    WidgetBrushPreview p;
    Layout(p, 300, 60);
    EXPECT_EQ(p.SizeField().PixelGet(30, 30).argb, max) << "ratio 0: no inner disc";
    // The outer radius is 40 / 2 = 20 and the inner one half of that, 10, so 8 falls in the inner
    // disc and 12 in the ring between.
    m_brush.SetSizeMin(0.5);
    p.UpdateView();
    EXPECT_EQ(p.SizeField().PixelGet(30, 30).argb, min);
    EXPECT_EQ(p.SizeField().PixelGet(30 + 8, 30).argb, min);
    EXPECT_EQ(p.SizeField().PixelGet(30 + 12, 30).argb, max);
    // A brush larger than the field fills it.
    m_brush.SetSizeMin(0.0);
    m_brush.SetSize(1000.0, true);
    p.UpdateView();
    // Radius 500 reaches far past the corners; these are the outermost pixels inside the frame.
    EXPECT_EQ(p.SizeField().PixelGet(1, 1).argb, max);
    EXPECT_EQ(p.SizeField().PixelGet(58, 58).argb, max);
}

TEST_P(BrushPreviewLook, AChangedSizeIsMarkedUntilAPressResetsIt)
{
    m_brush.SetSize(4.0, true);
    WidgetBrushPreview p;
    Layout(p, 300, 60);
    // The mark's corner, short of the disc of radius 2 around (30, 30).
    const int reach = std::min(zelk::CVazav::MagInt(16), 26);
    EXPECT_FALSE(Marked(p.SizeField(), reach));
    // A radius of 3 starts at 27, still beyond the searched corner, so only the mark can be found
    // there.
    m_brush.SetSize(6.0, false);
    p.UpdateView();
    EXPECT_TRUE(Marked(p.SizeField(), reach));
    Press(p);
    EXPECT_EQ(m_brush.Size(), 4.0);
    // No UpdateView comes after the press, so the press must redraw the field without the mark.
    EXPECT_FALSE(Marked(p.SizeField(), reach));
}

INSTANTIATE_TEST_SUITE_P(Looks, BrushPreviewLook, ::testing::ValuesIn(panel_test::kLooks),
                         panel_test::LookName);

} // namespace
