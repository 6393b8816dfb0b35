/*
 * Keeps the swatch as a ready image that painting only copies. A change of mode or colour rebuilds
 * it through updateView, and so do showing the widget and a paint that finds another size. A click
 * runs the one asker shared by all swatches, and an accepted colour switches the swatch to colour
 * mode before colorChosen is emitted.
 */
#include "app/dialogs/document/widget_bg.h"

#include <QDebug>
#include <QPainter>

#include <algorithm>

namespace {

WidgetBG::TColorAsk& ColorAsk()
{
    static WidgetBG::TColorAsk ask;
    return ask;
}

constexpr QRgb kCheckLight = 0xFFFFFFFFu;
constexpr QRgb kCheckDark = 0xFFE0E0E0u;
constexpr QRgb kFrame = 0xFF202020u;
constexpr int kCell = 8;

} // namespace

WidgetBG::TColorAsk WidgetBG::SetColorAsk(TColorAsk ask)
{
    TColorAsk old = std::move(ColorAsk());
    ColorAsk() = std::move(ask);
    return old;
}

WidgetBG::WidgetBG(QWidget* parent) : QWidget(parent) { setCursor(Qt::PointingHandCursor); }

void WidgetBG::init(int mode, zelk::TBpp32 colour)
{
    m_mode = mode;
    m_color = colour;
    updateView();
}

void WidgetBG::SetMode(int mode)
{
    m_mode = mode;
    updateView();
    update();
}

void WidgetBG::updateView()
{
    const int w = std::max(1, width() / 2);
    const int h = std::max(1, height());
    m_image = QImage(w, h, QImage::Format_ARGB32);
    if (m_mode == 0) {
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
            // Cells are 8 pixels wide and high: x = 8, y = 0 gives 1 + 0, odd, so dark; x = 8, y =
            // 8 gives 2, so light.
            for (int x = 0; x < w; ++x)
                line[x] = ((x / kCell + y / kCell) % 2 == 0) ? kCheckLight : kCheckDark;
        }
    } else {
        m_image.fill(QColor::fromRgba(m_color.argb));
    }
    const int r = w < 2 ? 1 : w - 1;
    const int b = h < 2 ? 1 : h - 1;
    QPainter p(&m_image);
    p.setPen(QColor::fromRgba(kFrame));
    p.drawLine(0, 0, r, 0);
    p.drawLine(0, b, r, b);
    p.drawLine(0, 1, 0, b - 1);
    p.drawLine(r, 1, r, b - 1);
}

void WidgetBG::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    updateView();
}

void WidgetBG::paintEvent(QPaintEvent*)
{
    if (m_image.width() != std::max(1, width() / 2) || m_image.height() != std::max(1, height()))
        updateView();
    QPainter p(this);
    p.drawImage(0, 0, m_image);
}

void WidgetBG::mousePressEvent(QMouseEvent*)
{
    if (!ColorAsk()) {
        qWarning("WidgetBG: no background colour dialog is installed");
        return;
    }
    // The asker works on a copy, so a colour it changed before the user declined does not reach
    // the swatch.
    zelk::TBpp32 colour = m_color;
    if (!ColorAsk()(colour)) return;
    m_mode = 1;
    m_color = colour;
    updateView();
    update();
    emit colorChosen();
}
