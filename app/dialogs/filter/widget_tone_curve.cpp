/*
 * Lets the user edit tone curves with the mouse. Rounded positions go to m_curve, update() asks
 * for a repaint, and paintEvent() draws the curves into m_view before showing it. Only a release
 * asks the dialog for a new preview, so a drag redraws the editor alone.
 */
#include "app/dialogs/filter/widget_tone_curve.h"

#include "app/dialogs/filter/dialog_filter_tone_curve.h"
#include "zelk/core/vazav.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
int Rounded(double v) { return int(std::lround(v)); }
} // namespace

WidgetToneCurve::WidgetToneCurve(QWidget* parent) : QWidget(parent)
{
    // Tracking delivers moves without a pressed button, which UpdateCursor() needs to change the
    // pointer shape on hover.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WidgetToneCurve::sizeHint() const
{
    return QSize(zelk::CVazav::MagInt(256), zelk::CVazav::MagInt(256));
}

void WidgetToneCurve::paintEvent(QPaintEvent*)
{
    m_curve.Draw(&m_view);
    QPainter painter(this);
    m_view.Display(&painter);
}

void WidgetToneCurve::mousePressEvent(QMouseEvent* e)
{
    // Any button edits, as the primary one.
    m_curve.OnMouseDown(Rounded(e->localPos().x()), Rounded(e->localPos().y()), 1);
    update();
}

void WidgetToneCurve::mouseMoveEvent(QMouseEvent* e)
{
    const int x = Rounded(e->localPos().x()), y = Rounded(e->localPos().y());
    // Whichever button is held counts as the primary one, as for a press; 0 stands for a hover.
    m_curve.OnMouseMove(x, y, e->buttons() ? 1 : 0);
    update();
    UpdateCursor(x, y);
}

void WidgetToneCurve::mouseReleaseEvent(QMouseEvent* e)
{
    m_curve.OnMouseUp(Rounded(e->localPos().x()), Rounded(e->localPos().y()), 1);
    update();
    if (gDialogFilterToneCurve) gDialogFilterToneCurve->UpdateChild();
}

void WidgetToneCurve::resizeEvent(QResizeEvent*)
{
    // The image and the curves take the same size, so drawing and pointer positions share one
    // scale.
    m_view.Resize(width(), height());
    m_curve.Resize(width(), height());
}

void WidgetToneCurve::UpdateCursor(int x, int y)
{
    const zelk::CInputOutputCurve& curve = m_curve.Selected();
    // Vertices are tested before the line, since a position on a vertex can also lie on the line.
    if (m_curve.Edit().OnVertex(curve, x, y, nullptr))
        setCursor(Qt::SizeAllCursor);
    else if (m_curve.Edit().OnLine(curve, x, y, nullptr))
        setCursor(Qt::CrossCursor);
    else
        setCursor(Qt::ArrowCursor);
}
