/*
 * Lets the user bend one curve of the attached input control with the mouse and shows it in a
 * square view. Each mouse handler first checks Editable(), then passes the curve and a widget
 * pixel to m_edit and repaints at once. Painting draws background, curve and anchors into m_view,
 * then copies that to the widget. The owner sets the control and hears of a change through
 * m_onChange after the release.
 */
#include "app/shell/widget_brush_input.h"

#include "_vazav/brush/input_control.h"
#include "zelk/core/vazav.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// The editor answers to every button as to the primary one.
constexpr int kPrimary = 1;

// Rounds to the nearest pixel, so a position of 10.6 becomes 11.
QPoint Pixel(const QMouseEvent* event) { return event->localPos().toPoint(); }

} // namespace

WidgetBrushInput::WidgetBrushInput(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_MouseTracking);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WidgetBrushInput::sizeHint() const
{
    const int side = zelk::CVazav::MagInt(128);
    return QSize(side, side);
}

// The null test comes first; the mouse handlers dereference m_control only after this has answered
// true.
bool WidgetBrushInput::Editable() const { return m_control && m_control->Enabled(m_curveIndex); }

void WidgetBrushInput::mousePressEvent(QMouseEvent* event)
{
    if (!Editable()) return;
    const QPoint p = Pixel(event);
    m_edit.OnMouseDown(m_control->Curve(m_curveIndex), p.x(), p.y(), kPrimary);
    repaint();
}

void WidgetBrushInput::mouseMoveEvent(QMouseEvent* event)
{
    if (!Editable()) return;
    const QPoint p = Pixel(event);
    zelk::CInputOutputCurve& curve = m_control->Curve(m_curveIndex);
    m_edit.OnMouseMove(curve, p.x(), p.y(), kPrimary);
    repaint();
    // Vertices are tested before lines, so where both are hit the vertex cursor wins.
    if (m_edit.OnVertex(curve, p.x(), p.y(), nullptr))
        setCursor(Qt::SizeAllCursor);
    else if (m_edit.OnLine(curve, p.x(), p.y(), nullptr))
        setCursor(Qt::CrossCursor);
    else
        setCursor(Qt::ArrowCursor);
}

void WidgetBrushInput::mouseReleaseEvent(QMouseEvent*)
{
    if (!Editable()) return;
    m_edit.OnMouseUp(m_control->Curve(m_curveIndex), 0, 0, kPrimary);
    repaint();
    if (m_onChange) m_onChange();
}

void WidgetBrushInput::paintEvent(QPaintEvent*)
{
    if (!m_control) return;
    // Qt sends no mouse events to a disabled widget, so only painting has to ask isEnabled().
    if (Editable() && isEnabled()) {
        const zelk::CInputOutputCurve& curve = m_control->Curve(m_curveIndex);
        zelk::CCurveDraw::DrawBG(&m_view);
        zelk::CCurveDraw::DrawCurve(&m_view, curve, zelk::MakeBpp32(0xff000000u), 128);
        zelk::CCurveDraw::DrawAnchor(&m_view, curve);
    } else {
        m_view.Fill(zelk::MakeBpp32(0xff808080u));
    }
    QPainter painter(this);
    m_view.Display(&painter, 0, 0);
}

void WidgetBrushInput::resizeEvent(QResizeEvent*)
{
    // Model and view take the same size, so that mouse pixels and drawn pixels agree.
    m_view.Resize(width(), height());
    m_edit.Resize(width(), height());
}
