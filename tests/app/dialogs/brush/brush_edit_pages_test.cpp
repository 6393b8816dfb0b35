// The option pages of the editor (parameter rows, the unified brush's destination,
// order, eraser, strokes and the swap) and its preview strips (the stroke label, the
// frame of the current stroke), each driven as the user drives them.
#include "tests/app/dialogs/brush/brush_edit_fixture.h"

#include "_vazav/dab/brush_preview.h"
#include "app/dialogs/brush/page_stroke.h"
#include "app/dialogs/brush/widget_brush_edit_option.h"
#include "app/dialogs/brush/widget_brush_edit_option2.h"
#include "app/dialogs/brush/widget_brush_edit_preview.h"
#include "zelk/core/vazav.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QtTest/QTest>

namespace brush_edit_pages_test {

using namespace brush_edit_test;
using zelk::CBrushInfo;

namespace {

using BrushEditPages = BrushEditFixture;

TEST_F(BrushEditPages, ParameterRowsFollowTheirSlots)
{
    LoadPreset(WidgetBrushList::PresetPen);
    WidgetBrushEditOption* page = dialog->m_option;
    ASSERT_EQ(brush.m_prop.m_count, 0);
    EXPECT_FALSE(page->m_empty->isHidden());
    EXPECT_EQ(page->m_empty->text(), QString("There are no options"));
    for (int i = 0; i < WidgetBrushEditOption::ROWS; ++i) {
        EXPECT_TRUE(page->m_name[i]->isHidden());
        EXPECT_FALSE(page->SliderShown(i));
        EXPECT_FALSE(page->CheckShown(i));
    }

    // A check-box slot, a slider slot, a slider slot that needs several materials.
    CBrushInfo b;
    b.SetType(zelk::BrushMix);
    zelk::CBrushProperty& p = b.m_prop;
    p.m_count = 3;
    const int max[] = {1, 2, 100};
    for (int i = 0; i < 3; ++i) {
        p.m_label[i] = L"slot " + std::to_wstring(i);
        p.m_min[i] = 0;
        p.m_max[i] = max[i];
        p.m_value[i] = 1;
        p.m_offset[i] = i * 10;
        p.m_needMaterials[i] = i == 2;
    }
    Load(b);
    EXPECT_TRUE(page->m_empty->isHidden());
    EXPECT_TRUE(page->CheckShown(0));
    EXPECT_FALSE(page->SliderShown(0));
    EXPECT_TRUE(page->m_value[0]->isHidden());
    EXPECT_TRUE(page->m_check[0]->isChecked());
    for (int i : {1, 2}) {
        EXPECT_TRUE(page->SliderShown(i));
        EXPECT_FALSE(page->CheckShown(i));
        EXPECT_FALSE(page->m_value[i]->isHidden());
        EXPECT_EQ(page->m_slider[i]->maximum(), max[i]);
        EXPECT_EQ(page->m_value[i]->text(), QString::number(1 + i * 10));
    }
    // A mix brush keeps the names its slots carry.
    EXPECT_EQ(page->m_name[1]->text(), QString("slot 1"));
    // The first stroke has no materials: the material row is greyed out.
    EXPECT_TRUE(page->m_slider[1]->isEnabled());
    EXPECT_FALSE(page->m_slider[2]->isEnabled());
    EXPECT_FALSE(page->m_name[2]->isEnabled());
    EXPECT_TRUE(page->m_name[3]->isHidden());
    EXPECT_FALSE(page->SliderShown(3));
}

TEST_F(BrushEditPages, DestinationAndEraserEnableTheUnifiedControls)
{
    WidgetBrushList::SetPresetUnified(&brush, 1);
    for (int s = 0; s < 3; ++s) brush.m_unified.Stroke(s).SetEnabled(true);
    dialog->getBrushInfo(&brush, true);
    WidgetBrushEditOption2* page = dialog->m_option2;
    Choose(page->m_dest, 2);
    EXPECT_EQ(brush.m_unified.Dest(), 2);
    EXPECT_FALSE(page->m_order->isEnabled());
    EXPECT_TRUE(page->m_stroke[0]->isEnabled());
    EXPECT_FALSE(page->m_stroke[1]->isEnabled());
    EXPECT_FALSE(page->m_stroke[2]->isEnabled());
    EXPECT_FALSE(page->m_page[1]->isEnabled());
    EXPECT_FALSE(page->m_page[2]->isEnabled());
    Choose(page->m_dest, 0);
    EXPECT_TRUE(page->m_order->isEnabled());
    EXPECT_TRUE(page->m_page[2]->isEnabled());

    EXPECT_FALSE(page->m_eraseThrough->isEnabled());
    page->m_eraser->click();
    EXPECT_TRUE(brush.m_unified.Eraser());
    EXPECT_FALSE(page->m_dest->isEnabled());
    EXPECT_FALSE(page->m_order->isEnabled());
    EXPECT_TRUE(page->m_eraseThrough->isEnabled());
    page->m_eraser->click();
    EXPECT_FALSE(page->m_eraseThrough->isEnabled());

    // Switching a stroke off hides its preview.
    page->m_stroke[2]->click();
    EXPECT_FALSE(brush.m_unified.Stroke(2).Enabled());
    EXPECT_TRUE(dialog->m_strokePreview[2]->isHidden());
    EXPECT_FALSE(page->m_page[2]->isEnabled());
}

TEST_F(BrushEditPages, SwapExchangesEnabledNeighboursOnly)
{
    WidgetBrushList::SetPresetUnified(&brush, 1);
    for (int s = 0; s < 3; ++s) brush.m_unified.Stroke(s).SetEnabled(true);
    brush.m_unified.Stroke(0).SetMerge(0);
    brush.m_unified.Stroke(1).SetMerge(2);
    brush.m_unified.Stroke(1).m_sizeMul = 0.5;
    dialog->getBrushInfo(&brush, true);
    WidgetBrushEditOption2* page = dialog->m_option2;
    const CBrushInfo before = brush;
    page->m_tabs->setCurrentIndex(0);
    EXPECT_EQ(WidgetBrushEditOption2::gActiveTab, 0);
    page->m_swap->click();
    zelk::test::ExpectSameStroke(before.m_unified.Stroke(1), brush.m_unified.Stroke(0));
    zelk::test::ExpectSameStroke(before.m_unified.Stroke(0), brush.m_unified.Stroke(1));
    EXPECT_TRUE(dialog->m_revertButton->isEnabled());

    // The last tab: nothing to swap with, yet the page is refreshed and the brush
    // marked changed, which disables the button.
    dialog->getBrushInfo(&brush, true);
    const CBrushInfo swapped = brush;
    page->m_tabs->setCurrentIndex(2);
    EXPECT_TRUE(page->m_swap->isEnabled());
    page->m_swap->click();
    {
        SCOPED_TRACE("last tab");
        ExpectSame(swapped, brush);
    }
    EXPECT_TRUE(dialog->m_revertButton->isEnabled());
    EXPECT_FALSE(page->m_swap->isEnabled());

    // A disabled neighbour is not swapped in.
    brush.m_unified.Stroke(1).SetEnabled(false);
    dialog->getBrushInfo(&brush, true);
    const CBrushInfo oneOff = brush;
    page->m_tabs->setCurrentIndex(0);
    page->m_swap->click();
    {
        SCOPED_TRACE("neighbour off");
        ExpectSame(oneOff, brush);
    }

    // A page built later opens on the stroke tab last shown.
    page->m_tabs->setCurrentIndex(1);
    WidgetBrushEditOption2 later;
    EXPECT_EQ(later.CurrentStroke(), 1);
    WidgetBrushEditOption2::gActiveTab = 0;
}

TEST_F(BrushEditPages, StrokePreviewsLabelAndFrameTheirStroke)
{
    WidgetBrushList::SetPresetUnified(&brush, 1);
    for (int s = 0; s < 3; ++s) brush.m_unified.Stroke(s).SetEnabled(true);
    brush.m_unified.Stroke(1).SetMerge(2);
    dialog->getBrushInfo(&brush, true);
    EXPECT_EQ(WidgetBrushEditPreview::StrokeLabel(1, 2), QString("Stroke 1 (Mask)"));
    EXPECT_EQ(WidgetBrushEditPreview::StrokeLabel(0, 0), QString("Stroke 0"));
    EXPECT_EQ(WidgetBrushEditPreview::StrokeLabel(2, 3), QString("Stroke 2 (Stencil)"));

    // The label sits in the lower left: the stroke alone differs from the strip only there.
    const zelk::CImageView& strip = dialog->m_strokePreview[1]->RenderImage();
    zelk::CImage32 alone(strip.Width(), strip.Height());
    zelk::CBrushPreview::DrawUnifiedStroke(&brush, &alone, 1, 0);
    const int top =
        strip.Height() - zelk::CVazav::MagInt(14) - zelk::CVazav::MagInt(5) - zelk::CVazav::MagInt(6);
    int inside = 0, outside = 0;
    for (int y = 0; y < strip.Height(); ++y)
        for (int x = 0; x < strip.Width(); ++x) {
            if (strip.PixelGet(x, y).argb == alone.PixelGet(x, y).argb) continue;
            (x < strip.Width() / 2 && y >= top ? inside : outside)++;
        }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);

    // A click on the third preview shows stroke 2 and moves the highlight there.
    QTest::mouseClick(dialog->m_strokePreview[2], Qt::LeftButton);
    EXPECT_EQ(dialog->StrokeIndex(), 2);
    for (WidgetBrushEditPreview* p : dialog->m_strokePreview) p->ComposeDisplay();
    const zelk::CImageView& chosen = dialog->m_strokePreview[2]->DisplayImage();
    for (int ring : {0, 1}) {
        EXPECT_EQ(chosen.PixelGet(chosen.Width() / 2, ring).argb, 0xFF80C4F7u) << ring;
        EXPECT_EQ(chosen.PixelGet(ring, chosen.Height() / 2).argb, 0xFF80C4F7u) << ring;
    }
    const zelk::CImageView& other = dialog->m_strokePreview[0]->DisplayImage();
    EXPECT_NE(other.PixelGet(other.Width() / 2, 0).argb, 0xFF80C4F7u);
    EXPECT_EQ(other.PixelGet(other.Width() / 2, 1).argb,
              dialog->m_strokePreview[0]->RenderImage().PixelGet(other.Width() / 2, 1).argb);
    // The whole-brush preview takes no clicks.
    QTest::mouseClick(dialog->m_preview, Qt::LeftButton);
    EXPECT_EQ(dialog->StrokeIndex(), 2);
    dialog->m_option2->SetCurrentStroke(0);
    WidgetBrushEditOption2::gActiveTab = 0;
}

} // namespace

} // namespace brush_edit_pages_test
