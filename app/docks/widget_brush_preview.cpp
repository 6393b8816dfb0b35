/*
 * Shows the current brush as two size discs beside a sample stroke. The two parts are kept as
 * separate pictures: UpdateBrush() redraws the stroke, while UpdateView() redraws the discs, joins
 * both into m_picture and asks for a repaint, and paintEvent() merely displays the result. A
 * change of size or zoom can therefore refresh the discs without drawing the stroke again.
 * resizeEvent() sets the sizes of all three pictures before either part is drawn.
 */
#include "app/docks/widget_brush_preview.h"

#include "_vazav/brush/brush_info.h"
#include "_vazav/dab/brush_preview.h"
#include "app/docks/brush_dock_hooks.h"
#include "app/docks/widget_brush_control.h"
#include "zelk/blend/line_draw.h"
#include "zelk/blend/plain_circle_fill.h"
#include "zelk/core/vazav.h"
#include "zelk/panel/vazav_ui.h"

#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>

using zelk::CVazav;

namespace {

// A disc larger than the field fills it.
void DrawDisc(zelk::CImageView& field, double cx, double cy, double radius, zelk::TBpp32 colour)
{
    // The centre lies in the middle of the field, so such a radius reaches past every corner: in a
    // 100 by 80 field the corners are about 64 away, and the fill starts above 100.
    if (radius > std::max(field.Width(), field.Height())) {
        field.Fill(colour);
        return;
    }
    zelk::CCircleInfo<zelk::TBpp32> info;
    info.color = colour;
    info.opacity = 255;
    info.antiAlias = true;
    const zelk::CCirclePos pos{cx, cy, radius};
    zelk::FillCircle(&info, &field, &pos);
}

} // namespace

WidgetBrushPreview::WidgetBrushPreview(QWidget* parent) : DockPanel(false, parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize WidgetBrushPreview::sizeHint() const { return QSize(CVazav::MagInt(240), CVazav::MagInt(80)); }
QSize WidgetBrushPreview::minimumSizeHint() const { return QSize(CVazav::MagInt(50), CVazav::MagInt(40)); }

void WidgetBrushPreview::UpdateBrush()
{
    const zelk::CBrushInfo* brush = CurrentBrush();
    if (!brush) return;
    if (BrushThreadBusy()) {
        // One timer is enough, however many calls arrive while the thread is busy.
        if (m_retrying) return;
        m_retrying = true;
        QTimer::singleShot(RETRY_MS, this, [this]() {
            // Cleared before UpdateAll(), so that a thread still at work can start another wait.
            m_retrying = false;
            UpdateAll();
        });
        return;
    }
    zelk::CBrushInfo copy = *brush;
    zelk::CBrushPreview::Draw(&copy, &m_stroke, 0);
}

void WidgetBrushPreview::resizeEvent(QResizeEvent* e)
{
    DockPanel::resizeEvent(e);
    const int w = width(), h = height();
    m_picture.Resize(w, h);
    // About two fifths of the width, but no wider than the height: 240 by 80 gives min(96, 80) =
    // 80, which leaves 160 for the stroke.
    const int s = std::clamp(std::min(2 * (w / 5), h), 1, MAX_PART);
    m_sizeField.Resize(s, h);
    const int t = s >= w ? 1 : std::min(w - s, MAX_PART);
    m_stroke.Resize(t, h);
    // Shown as it is until the stroke is drawn into it.
    m_stroke.Fill(zelk::CVazavUI::BrushColorBG());
    UpdateBrush();
    UpdateView();
}

// Expects the field to be filled with its background already, as UpdateView() does; without a
// brush it draws nothing on it.
void WidgetBrushPreview::DrawSizeField()
{
    const zelk::CBrushInfo* brush = CurrentBrush();
    if (!brush) return;
    const int sw = m_sizeField.Width(), sh = m_sizeField.Height();
    // Size is a diameter in canvas pixels: 50 at a zoom of 0.5 gives a radius of 12.5.
    const double r = brush->Size() / 2.0 * ActiveCanvasZoom();
    m_outerRadius = r;
    const double cx = sw / 2.0, cy = sh / 2.0;
    DrawDisc(m_sizeField, cx, cy, r, zelk::CVazavUI::BrushSizeMax());
    // SizeMin() scales the full radius, and this disc is drawn second so that the larger one does
    // not cover it.
    DrawDisc(m_sizeField, cx, cy, r * brush->SizeMin(), zelk::CVazavUI::BrushSizeMin());
    // The star tells that a press would change the size, since mousePressEvent() restores
    // SavedSize().
    if (brush->SavedSize() != brush->Size() && m_sizeField.Image()) {
        QPainter painter(m_sizeField.Image());
        painter.setPen(CVazav::DarkMode() ? Qt::gray : Qt::black);
        painter.drawText(QPoint(CVazav::MagInt(4), CVazav::MagInt(12)), "*");
    }
    const int right = sw < 2 ? 1 : sw - 1, bottom = sh < 2 ? 1 : sh - 1;
    const zelk::TBpp32 frame = zelk::MakeBpp32(0xFF000000u);
    zelk::DrawLine(&m_sizeField, 0, 0, right, 0, frame, 96);
    zelk::DrawLine(&m_sizeField, 0, bottom, right, bottom, frame, 96);
    // The side lines leave out the first and last rows, so no corner is drawn twice.
    zelk::DrawLine(&m_sizeField, 0, 1, 0, bottom - 1, frame, 96);
    zelk::DrawLine(&m_sizeField, right, 1, right, bottom - 1, frame, 96);
}

void WidgetBrushPreview::UpdateView()
{
    m_sizeField.Fill(zelk::CVazavUI::BrushSizeBG());
    m_picture.Fill(zelk::MakeBpp32(0xFF808080u));
    DrawSizeField();
    m_picture.Blt(0, 0, &m_sizeField);
    m_picture.Blt(m_sizeField.Width(), 0, &m_stroke);
    update();
}

void WidgetBrushPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_picture.Display(&painter);
}

void WidgetBrushPreview::mousePressEvent(QMouseEvent*)
{
    zelk::CBrushInfo* brush = CurrentBrush();
    if (!brush || !BrushWritable()) return;
    brush->SetSize(brush->SavedSize(), false);
    BrushListUpdateView();
    BrushListClearCache();
    if (gBrushControl) gBrushControl->updateControl();
    UpdateAll();
}
