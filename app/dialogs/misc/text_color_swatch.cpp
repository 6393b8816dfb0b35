/*
 * Paints a colour owned by someone else and writes a newly chosen one back through the same
 * pointer. The image is rebuilt at each paint, so a colour changed elsewhere appears with the next
 * repaint. The pointer's target has to outlive its use here.
 */
#include "app/dialogs/misc/text_color_swatch.h"

#include "app/dialogs/misc/dialog_text.h"
#include "app/shell/widget_color_picker.h"
#include "zelk/blend/line_draw.h"
#include "zelk/core/vazav.h"

#include <QPainter>

#include <algorithm>

WidgetTextColor::WidgetTextColor(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

QSize WidgetTextColor::sizeHint() const { return QSize(zelk::CVazav::MagInt(24), zelk::CVazav::MagInt(24)); }

// Both sides take the widget's height, so the swatch stays square in a wider cell.
void WidgetTextColor::resizeEvent(QResizeEvent*) { m_image.Resize(height(), height()); }

void WidgetTextColor::Redraw()
{
    if (m_color) m_image.Fill(*m_color);
    const int w = m_image.Width(), h = m_image.Height();
    // A side shorter than two pixels still gets its far edge at 1.
    const int right = w < 2 ? 1 : w - 1, bottom = h < 2 ? 1 : h - 1;
    const zelk::TBpp32 red = zelk::MakeBpp32(0xFFFF0000u);
    zelk::DrawLine(&m_image, 0, 0, right, 0, red, 255);
    zelk::DrawLine(&m_image, 0, bottom, right, bottom, red, 255);
    // The sides fill the gap between top and bottom row: at height 24 they run from 1 to 22.
    zelk::DrawLine(&m_image, 0, 1, 0, std::max(1, h - 2), red, 255);
    zelk::DrawLine(&m_image, right, 1, right, std::max(1, h - 2), red, 255);
}

void WidgetTextColor::paintEvent(QPaintEvent*)
{
    Redraw();
    QPainter painter(this);
    m_image.Display(&painter, 0, 0);
}

void WidgetTextColor::mousePressEvent(QMouseEvent*)
{
    if (!m_color) return;
    // The program's one colour-dialog seam, which tests answer in place of the user.
    unsigned colour = m_color->argb;
    // The dialog edits a copy, so a cancelled choice or an uninstalled dialog leaves the bound
    // colour untouched.
    if (!WidgetColorSelector::s_runDialog || !WidgetColorSelector::s_runDialog(&colour)) return;
    m_color->argb = colour;
    if (DialogText* dialog = GetTextDialog()) {
        dialog->OnChanged2();
        dialog->update();
        for (WidgetTextColor* swatch : dialog->findChildren<WidgetTextColor*>()) swatch->update();
    }
    update();
}
