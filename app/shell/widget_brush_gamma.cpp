/*
 * Turns a horizontal pointer position into an exponent and draws the resulting curve. Press, drag
 * and release go through gammaEvent, which sets m_gamma, redraws m_view and repaints. Painting
 * only displays m_view, so a new m_gamma shows after updateView and not before. Positions are
 * measured against m_view's width too, which OnResize takes from the widget.
 */
#include "app/shell/widget_brush_gamma.h"

#include "app/i18n/trans_env.h"
#include "zelk/blend/image_pixel_blend.h"
#include "zelk/blend/line_draw.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A release this soon after a double click ends the double click and changes nothing.
constexpr uint64_t DOUBLE_CLICK_QUIET_MS = 500;

} // namespace

WidgetBrushGamma::WidgetBrushGamma(QWidget* parent) : QWidget(parent)
{
    // Moves now arrive with no button held as well; mouseMoveEvent filters those out.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WidgetBrushGamma::sizeHint() const
{
    const int side = zelk::CVazav::MagInt(140);
    return QSize(side, side);
}

double WidgetBrushGamma::GammaAt(double pos) const
{
    const int w = m_view.Width();
    // At width 0 or 1, h would be 0 and the divisions below would have no meaning.
    if (w <= 1) return 1.0;
    const int h = w / 2;
    // A drag can leave the widget, so the position is held to 0 .. w first. The two straight
    // pieces meet at 1.0 in the middle: with w = 140, x = 35 gives 0.6, 70 gives 1.0 and 105 gives
    // 2.5.
    const int x = std::clamp(int(std::lround(pos)), 0, w);
    const double gamma = x > h ? (x - h) * 3.0 / h + 1.0 : x * 0.8 / h + 0.2;
    // An odd width reaches a little past the top of the scale at its right edge;
    // the brush file would not read such an exponent back.
    return std::clamp(gamma, GAMMA_MIN, GAMMA_MAX);
}

void WidgetBrushGamma::setGammaFromPos(double x) { m_gamma = GammaAt(x); }

void WidgetBrushGamma::gammaEvent(double x)
{
    setGammaFromPos(x);
    updateView();
    repaint();
}

int WidgetBrushGamma::CurveValue(int i, int w, int h, double gamma)
{
    const double t = double(i) / w;
    const double y = gamma == 1.0 ? t : std::pow(t, gamma);
    // Rounds to the nearest row: i = 70 with w = h = 140 and gamma 2 gives 0.25 * 140 = 35.
    return int(std::floor(y * h + 0.5));
}

QString WidgetBrushGamma::Caption() const
{
    QString text = QString::number(m_gamma, 'f', 2);
    // The unrounded gamma is compared: 1.204 is shown as 1.20 and still gets a label, while
    // exactly 1.2 gets none.
    if (m_gamma > 1.2)
        text += " (" + Trans_StrEnv(62) + ")";
    else if (m_gamma < 0.8)
        text += " (" + Trans_StrEnv(63) + ")";
    return text;
}

void WidgetBrushGamma::updateView()
{
    const int w = m_view.Width();
    const int h = m_view.Height();
    m_view.Fill(zelk::MakeBpp32(0xffffffffu));
    const zelk::TBpp32 black = zelk::MakeBpp32(0xff000000u);
    zelk::DrawLine(&m_view, 0, h / 2, w, h / 2, black, 32);
    zelk::DrawLine(&m_view, w / 2, 0, w / 2, h, black, 32);
    int prev = 0;
    for (int i = 0; i < w; ++i) {
        const int v = CurveValue(i, w, h, m_gamma);
        if (v == prev) {
            m_view.PixelSet(i, h - 1 - v, black, 255);
        } else if (v > prev) {
            // Fills the column from just above the previous value up to v, so a steep curve has no
            // gaps: with h = 140, prev = 10 and v = 13, y runs from 128 to 126.
            for (int y = h - 2 - prev; y >= h - 1 - v; --y) m_view.PixelSet(i, y, black, 255);
        }
        prev = v;
    }
    if (QImage* image = m_view.Image()) {
        QPainter painter(image);
        QFont font;
        font.setPixelSize(zelk::CVazav::MagInt(10));
        painter.setFont(font);
        painter.setPen(QColor(32, 32, 32));
        painter.drawText(zelk::CVazav::MagInt(5), zelk::CVazav::MagInt(15), Caption());
    }
}

void WidgetBrushGamma::OnResize()
{
    m_view.Resize(width(), height());
    updateView();
}

void WidgetBrushGamma::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    gammaEvent(event->localPos().x());
}

void WidgetBrushGamma::mouseMoveEvent(QMouseEvent* event)
{
    // The left button must be the only one held; a drag with a second button down changes nothing.
    if (event->buttons() != Qt::LeftButton) return;
    gammaEvent(event->localPos().x());
}

void WidgetBrushGamma::mouseDoubleClickEvent(QMouseEvent*)
{
    m_gamma = 1.0;
    m_lastDoubleClick = zelk::NTick();
    updateView();
    repaint();
}

void WidgetBrushGamma::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Without this, the release that ends the double click would set gamma from the pointer
        // again and undo the reset to 1.
        if (zelk::NTick() - m_lastDoubleClick < DOUBLE_CLICK_QUIET_MS) return;
        gammaEvent(event->localPos().x());
    }
    if (m_mouseUp) m_mouseUp();
}

void WidgetBrushGamma::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_view.Display(&painter, 0, 0);
}

void WidgetBrushGamma::resizeEvent(QResizeEvent*) { OnResize(); }
void WidgetBrushGamma::showEvent(QShowEvent*) {}
void WidgetBrushGamma::hideEvent(QHideEvent*) {}
