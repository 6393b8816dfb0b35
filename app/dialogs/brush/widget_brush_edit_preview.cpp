/*
 * Draws a sample of the whole brush or of one stroke and shows it in a frame, and hosts the gamma
 * control in a second small widget. A negative previewIndex means the whole brush.
 * updateBrushPreview() renders into m_render, while each paint composes m_display from it, so a
 * changed highlight needs only a repaint and no new rendering.
 */
#include "app/dialogs/brush/widget_brush_edit_preview.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/dab/brush_preview.h"
#include "app/shell/brush_edit_dock.h"
#include "app/shell/widget_brush_gamma.h"
#include "zelk/blend/line_draw.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"
#include "zelk/panel/text_render.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// One ring of a frame, inset from the image border.
void Ring(zelk::CImage32* image, int inset, zelk::TBpp32 colour, uint8_t opacity)
{
    // The corners are inclusive: a 10 by 10 image with inset 1 runs from 1 to 8. An image too
    // small for a ring is left untouched.
    const int l = inset, t = inset;
    const int r = image->Width() - 1 - inset, b = image->Height() - 1 - inset;
    if (r - l < 1 || b - t < 1) return;
    zelk::DrawLine(image, l, t, r, t, colour, opacity);
    zelk::DrawLine(image, l, b, r, b, colour, opacity);
    // The upright sides leave out the corner rows, which the horizontal lines have already drawn.
    // With a translucent colour the corners would otherwise be blended twice and come out darker.
    zelk::DrawLine(image, l, t + 1, l, b - 1, colour, opacity);
    zelk::DrawLine(image, r, t + 1, r, b - 1, colour, opacity);
}

} // namespace

WidgetBrushEditPreview::WidgetBrushEditPreview(QWidget* parent)
    : QWidget(parent), m_render(zelk::CVazav::MagInt(IMAGE_W), zelk::CVazav::MagInt(IMAGE_H)),
      m_display(zelk::CVazav::MagInt(IMAGE_W), zelk::CVazav::MagInt(IMAGE_H))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
}

QSize WidgetBrushEditPreview::sizeHint() const
{
    return QSize(zelk::CVazav::MagInt(IMAGE_W), zelk::CVazav::MagInt(HINT_H));
}

QString WidgetBrushEditPreview::StrokeLabel(int stroke, int merge)
{
    static const char* const kMerge[] = {"", " (Clipping)", " (Mask)", " (Stencil)"};
    // Merge values 0 to 3 index the table, so stroke 1 with merge 2 reads "Stroke 1 (Mask)". Other
    // values get no suffix instead of reading past the table.
    return "Stroke " + QString::number(stroke) + (merge >= 0 && merge <= 3 ? kMerge[merge] : "");
}

void WidgetBrushEditPreview::updateBrushPreview(zelk::CBrushInfo* brush)
{
    if (!brush) return;
    // Taken before the rendering, so the time logged by FinishRender() covers it.
    const uint64_t start = zelk::NTick();
    RenderSample(*brush);
    FinishRender(*brush, start);
}

void WidgetBrushEditPreview::RenderSample(const zelk::CBrushInfo& brush)
{
    // The whole-brush sample sizes the brush it draws with for the strip.
    zelk::CBrushInfo copy = brush;
    if (previewIndex < 0)
        zelk::CBrushPreview::Draw(&copy, &m_render, 0);
    else
        zelk::CBrushPreview::DrawUnifiedStroke(&copy, &m_render, previewIndex, 0);
}

void WidgetBrushEditPreview::FinishRender(const zelk::CBrushInfo& brush, uint64_t start)
{
    // The caption goes into m_render itself, near the lower left corner, and so stays with the
    // sample through later paints. The whole-brush sample gets none.
    if (previewIndex >= 0) {
        zelk::CTextRender text;
        text.SetCharSize(zelk::CVazav::MagInt(14));
        text.SetBold(true);
        const int merge = brush.m_unified.Stroke(previewIndex).Merge();
        text.DrawString(&m_render, StrokeLabel(previewIndex, merge).toStdWString(), zelk::CVazav::MagInt(5),
                        m_render.Height() - zelk::CVazav::MagInt(14) - zelk::CVazav::MagInt(5), nullptr,
                        true);
    }
    // repaint() paints at once, unlike update(), so for a visible widget the logged time includes
    // the painting.
    repaint();
    BrushEditLog("updateBrushPreview: " + QString::number(previewIndex) + " (" +
                 QString::number(zelk::NTick() - start) + " ms)");
}

void WidgetBrushEditPreview::ComposeDisplay()
{
    // Starting from a fresh copy keeps the rings out of m_render, where frames of earlier paints
    // would pile up.
    m_display.Copy(&m_render);
    // The callback may be unset, in which case no preview is marked as current.
    const bool current = previewIndex >= 0 && m_currentStroke && m_currentStroke() == previewIndex;
    if (current) {
        // Two nested rings make a frame two pixels wide for the current stroke; the others get a
        // single black ring at about a quarter opacity.
        Ring(&m_display, 0, zelk::UIColorHighlight(), 255);
        Ring(&m_display, 1, zelk::UIColorHighlight(), 255);
    } else {
        Ring(&m_display, 0, zelk::MakeBpp32(0xff000000u), 64);
    }
}

void WidgetBrushEditPreview::paintEvent(QPaintEvent*)
{
    ComposeDisplay();
    QPainter painter(this);
    m_display.Display(&painter, 0, 0);
}

void WidgetBrushEditPreview::mousePressEvent(QMouseEvent*)
{
    // Only a stroke preview reports clicks, passing its own index; the whole-brush preview ignores
    // them.
    if (previewIndex >= 0 && m_strokeClicked) m_strokeClicked(previewIndex);
}

WidgetBrushEditPressure::WidgetBrushEditPressure(QWidget* parent) : QWidget(parent)
{
    setContentsMargins(4, 4, 4, 4);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    gamma = new WidgetBrushGamma(this);
    layout->addWidget(gamma);
    // The stretch takes up spare height, so the gamma control stays at the top.
    layout->addStretch();
}

QSize WidgetBrushEditPressure::sizeHint() const
{
    return QSize(zelk::CVazav::MagInt(350), zelk::CVazav::MagInt(50));
}

void WidgetBrushEditPressure::paintEvent(QPaintEvent*) {}
