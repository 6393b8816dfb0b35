// The input-curve switches, the tip thumbnail strip and the two colour swatches of the
// stroke page.
#include "tests/app/dialogs/brush/page_fixture.h"

#include "app/dialogs/brush/page_input_controls.h"
#include "app/shell/widget_brush_input.h"
#include "app/shell/widget_color_picker.h"
#include "zelk/core/vazav.h"
#include "zelk/panel/vazav_ui.h"

#include <QCheckBox>
#include <QScrollBar>

namespace {

using namespace brush_pages_test;
using zelk::CBrushInfo;
using zelk::CBrushInputControl;

class StrokePageParts : public PageFixture {
protected:
    void SetUp() override
    {
        // The base comes first, so the pages are built with the host and the dock services already
        // installed.
        PageFixture::SetUp();
        MakeStrokePages();
    }
    CBrushInfo TwoTipsEach()
    {
        CBrushInfo b = ThreeStrokes();
        // Adds a second tip to each stroke, which makes tip indices 0 and 1 valid.
        for (int s = 0; s < 3; ++s) b.m_unified.Stroke(s).TipAdd();
        return b;
    }
};

TEST_F(StrokePageParts, UncheckingAnInputGreysItsCurveAndApplies)
{
    Load(ThreeStrokes());
    WidgetInputControl* pressure = Page(0).m_opacityControl->m_control[0];
    ASSERT_TRUE(pressure->m_check->isChecked());
    // A fixed size puts pixel (30, 20) in the middle of the curve field.
    pressure->m_input->resize(60, 40);
    const QRgb before = pressure->m_input->grab().toImage().pixel(30, 20);
    Click(pressure->m_check);
    EXPECT_FALSE(host.brush.m_unified.Stroke(0).m_opacityControl.Enabled(CBrushInputControl::SourcePressure));
    EXPECT_EQ(host.applies, 1);
    const QImage after = pressure->m_input->grab().toImage();
    EXPECT_EQ(after.pixel(30, 20), 0xFF808080u);
    // Shows that the grey comes from the click: the same pixel had another colour before it.
    EXPECT_NE(before, 0xFF808080u);
    // The other strokes keep their curves on.
    EXPECT_TRUE(host.brush.m_unified.Stroke(1).m_opacityControl.Enabled(CBrushInputControl::SourcePressure));
}

TEST_F(StrokePageParts, AnUnboundOrBusySwitchChangesNothing)
{
    // Has neither a control nor a callback yet, so the click finds nothing to edit and the box
    // must stay unchecked.
    WidgetInputControls controls(nullptr);
    // A click lands on the box's text.
    controls.SetLabel("pressure", 0);
    controls.SetLabel("speed", 1);
    EXPECT_EQ(controls.m_control[1]->m_check->text(), QString("speed"));
    Click(controls.m_control[1]->m_check);
    EXPECT_FALSE(controls.Checked(1));
    EXPECT_EQ(host.applies, 0);

    CBrushInputControl bound;
    controls.SetBic(&bound);
    controls.SetCallback(OnBrushInputOutputUpdate);
    // waitBrushIdle now answers false. The click must leave both the box and the bound control as
    // they were, and the count of 1 at the end shows that it applied nothing either.
    idle = false;
    Click(controls.m_control[1]->m_check);
    EXPECT_FALSE(controls.Checked(1));
    EXPECT_FALSE(bound.Enabled(CBrushInputControl::SourceSpeed));
    idle = true;
    Click(controls.m_control[1]->m_check);
    EXPECT_TRUE(bound.Enabled(CBrushInputControl::SourceSpeed));
    EXPECT_EQ(host.applies, 1);
}

TEST_F(StrokePageParts, SwatchesWriteOnlyTheCurrentTipOrStroke)
{
    CBrushInfo b = TwoTipsEach();
    for (int s = 0; s < 3; ++s) {
        b.m_unified.Stroke(s).SetDrawColor(zelk::CBrushUnifiedTip::DrawColorSpec_);
        // A tip's own colour counts only once it stops taking the stroke's, so both settings are
        // needed for the tip swatch to be enabled.
        b.m_unified.Stroke(s).Tip(1)->SetDrawColorStroke(false);
        b.m_unified.Stroke(s).Tip(1)->SetDrawColor(zelk::CBrushUnifiedTip::DrawColorSpec_);
    }
    Load(b);
    // Stroke 1 and tip 1 are neither the first nor the default, so a write that ignored the
    // selection would land elsewhere and fail the comparison.
    host.stroke = 1;
    host.SetTipIndex(1);
    ASSERT_TRUE(Page(1).m_tipColorSpec->m_enabled);
    ASSERT_TRUE(Page(1).m_strokeColorSpec->m_enabled);

    // The dialog hook is static and shared by all selectors, so the old one is kept and put back
    // after the two presses.
    const auto previous = WidgetColorSelector::s_runDialog;
    WidgetColorSelector::s_runDialog = [](unsigned* colour) {
        *colour = 0xFF123456u;
        return true;
    };
    QTest::mousePress(Page(1).m_tipColorSpec, Qt::LeftButton);
    WidgetColorSelector::s_runDialog = [](unsigned* colour) {
        *colour = 0xFF654321u;
        return true;
    };
    QTest::mousePress(Page(1).m_strokeColorSpec, Qt::LeftButton);
    WidgetColorSelector::s_runDialog = previous;

    // The expected brush is the loaded one with just two colours changed. Comparing all three
    // strokes proves that nothing else moved.
    CBrushInfo want = b;
    want.m_unified.Stroke(1).Tip(1)->m_colorSpec = zelk::MakeBpp32(0xFF123456u);
    want.m_unified.Stroke(1).m_colorSpec = zelk::MakeBpp32(0xFF654321u);
    for (int s = 0; s < 3; ++s) ExpectSameStroke(want.m_unified.Stroke(s), host.brush.m_unified.Stroke(s));
    EXPECT_EQ(host.previews, 2);
    // The swatches write into the brush themselves and ask for a preview, one for each colour,
    // without the full write-back of the pages.
    EXPECT_EQ(host.applies, 0);
}

TEST_F(StrokePageParts, SwatchCallbacksWithoutTipOrBrushChangeNothing)
{
    // Nothing has been loaded yet, so EditedBrush returns null for both calls.
    OnTipColorSpec(0xFF010203u, nullptr);
    OnStrokeColorSpec(0xFF010203u, nullptr);
    EXPECT_EQ(host.previews, 0);

    const CBrushInfo b = ThreeStrokes();
    Load(b);
    // The stroke tab shows a page without a tip selection.
    host.pages[2] = nullptr;
    host.stroke = 2;
    // Stroke 2 has lost its page, so TipIndex gives -1 and there is no tip to colour.
    OnTipColorSpec(0xFF010203u, nullptr);
    // 7 lies outside the three strokes.
    host.stroke = 7;
    OnStrokeColorSpec(0xFF010203u, nullptr);
    for (int s = 0; s < 3; ++s) ExpectSameStroke(b.m_unified.Stroke(s), host.brush.m_unified.Stroke(s));
    EXPECT_EQ(host.previews, 0);
}

TEST_F(StrokePageParts, TipStripFitsItsBarAndSelectsByClick)
{
    const int S = zelk::CVazav::MagInt(40);
    CBrushInfo b = TwoTipsEach();
    // Only stroke 0 gets a third tip, so its strip has to hold three thumbnails of side S.
    b.m_unified.Stroke(0).TipAdd();
    Load(b);
    host.stroke = 0;
    WidgetBrushTipList& strip = *Page(0).m_tipList;
    strip.resize(S * 2 + 10, zelk::CVazav::MagInt(60));
    strip.show();
    strip.updateScrollBar();
    // The range is the part that does not fit. With S at 40 the strip is 90 wide and the
    // thumbnails take 120, which leaves a maximum of 30.
    EXPECT_EQ(strip.ScrollBar()->maximum(), 3 * S - strip.width());
    EXPECT_EQ(strip.ScrollBar()->pageStep(), strip.width());
    EXPECT_EQ(strip.ScrollBar()->geometry(),
              QRect(0, strip.height() - zelk::CVazav::MagInt(20), strip.width(), zelk::CVazav::MagInt(20)));

    // x = S + 3 falls in the second cell, which begins at S.
    QTest::mouseClick(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(S + 3, 5));
    EXPECT_EQ(Page(0).TipIndex(), 1);
    // The last tip, scrolled into view.
    strip.ScrollBar()->setValue(strip.ScrollBar()->maximum());
    // With S at 40 and the strip scrolled by 30, x = 89 is 119 in the content, and 119 / 40 gives
    // tip 2.
    QTest::mouseClick(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(strip.width() - 1, 5));
    EXPECT_EQ(Page(0).TipIndex(), 2);
    strip.resize(S * 10, strip.height());
    strip.updateScrollBar();
    EXPECT_EQ(strip.ScrollBar()->maximum(), 0);
    // Two pixels past the third and last thumbnail: a click on the empty field keeps the
    // selection.
    QTest::mouseClick(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(S * 3 + 2, 5));
    EXPECT_EQ(Page(0).TipIndex(), 2);
    EXPECT_EQ(host.applies, 0);
}

TEST_F(StrokePageParts, TipStripMarksTheCurrentTip)
{
    const int S = zelk::CVazav::MagInt(40);
    Load(TwoTipsEach());
    host.stroke = 0;
    host.SetTipIndex(1);
    WidgetBrushTipList& strip = *Page(0).m_tipList;
    // Room for four cells with only two tips, so the field beyond them can be checked as well.
    strip.resize(S * 4, zelk::CVazav::MagInt(60));
    strip.render();
    const zelk::CImageView& v = strip.View();
    ASSERT_EQ(v.Width(), S * 4);
    ASSERT_GE(v.Height(), S);
    const uint32_t mark = 0xFFFF8080u;
    const uint32_t fore = zelk::CVazavUI::BrushColorFore().argb;
    // Outer and inner frames of tip 1, the frame of tip 0, grey beyond the tips.
    EXPECT_EQ(v.PixelAddress(S + S / 2, 0)->argb, mark);
    EXPECT_EQ(v.PixelAddress(S + S / 2, 1)->argb, mark);
    EXPECT_EQ(v.PixelAddress(S + 1, S / 2)->argb, mark);
    // The marked frame reaches one pixel over the cell: with S at 40, tip 1 starts at 40 and its
    // right edge is drawn at 80.
    EXPECT_EQ(v.PixelAddress(2 * S, S / 2)->argb, mark);
    EXPECT_EQ(v.PixelAddress(S / 2, 0)->argb, fore);
    EXPECT_EQ(v.PixelAddress(0, S / 2)->argb, fore);
    EXPECT_EQ(v.PixelAddress(3 * S, S / 2)->argb, 0xFF808080u);
    EXPECT_EQ(v.PixelAddress(S / 2, S + 2)->argb, 0xFF808080u);

    // Without a brush only the grey field and the mark of the current index remain.
    host.loaded = false;
    strip.render();
    EXPECT_EQ(v.PixelAddress(S / 2, S / 2)->argb, 0xFF808080u);
    EXPECT_EQ(v.PixelAddress(S / 2, 0)->argb, 0xFF808080u);
    // The mark follows the page's tip index and not the brush, so it is still drawn when there is
    // no brush.
    EXPECT_EQ(v.PixelAddress(S + S / 2, 0)->argb, mark);
}

} // namespace
