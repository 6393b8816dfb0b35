/*
 * Connects the engine's track bars to Qt's sizing, resize and paint events. A resize gives the bar
 * the widget's whole area and a paint lets it draw itself, while the host template's pointer
 * handlers change the bar and end in Finish. Paint and resize are specialised for each bar, as the
 * bars differ in what Display takes and in what a resize must restore.
 */
#include "app/shell/track_bar_widgets.h"

#include "zelk/core/vazav.h"

#include <QMouseEvent>
#include <QPainter>

WidgetTrackbarBase::WidgetTrackbarBase(QWidget* parent) : QWidget(parent)
{
    // The hint's width of 1 is only a lower bound: the bar takes spare width, while its height
    // stays at the hint.
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
}

QSize WidgetTrackbarBase::sizeHint() const { return QSize(1, zelk::CVazav::MagInt(16)); }

QPoint WidgetTrackbarBase::Pixel(const QMouseEvent* event) { return event->localPos().toPoint(); }

void WidgetTrackbarBase::Finish(void (*callback)())
{
    // Unlike update, repaint draws at once, so the bar already shows its new state when the
    // owner's callback runs.
    repaint();
    if (callback) callback();
}

// ---- multi-handle bar ----

namespace {

// The bar refills its background white whenever it is resized, so the window colour
// is put back each time.
void FillBackground(QWidget* widget, zelk::CMultiTrackBar& bar)
{
    bar.Background().Fill(
        zelk::MakeBpp32(uint32_t(widget->palette().brush(QPalette::Window).color().rgba())));
}

} // namespace

WidgetTrackbarSimple::WidgetTrackbarSimple(QWidget* parent) : WidgetTrackbarHost(parent)
{
    FillBackground(this, m_bar);
    m_bar.InitRange(0, 255, 255);
    m_bar.AddPos(255);
}

template <>
void WidgetTrackbarHost<zelk::CMultiTrackBar>::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_bar.Display(&painter, zelk::CVazav::UIMag());
}

template <>
void WidgetTrackbarHost<zelk::CMultiTrackBar>::resizeEvent(QResizeEvent*)
{
    // With its origin at 0, 0 the bar shares the widget's coordinates, so pointer positions are
    // passed on unshifted.
    m_bar.InitPos(0, 0, width(), height());
    FillBackground(this, m_bar);
}

// ---- single-value bar ----

template <>
void WidgetTrackbarHost<zelk::CSingleTrackBar>::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_bar.Display(&painter);
}

template <>
void WidgetTrackbarHost<zelk::CSingleTrackBar>::resizeEvent(QResizeEvent*)
{
    m_bar.InitPos(0, 0, width(), height());
    // The handle's place follows the new width.
    m_bar.UpdateValue();
}

// ---- step bar ----

template <>
void WidgetTrackbarHost<zelk::CStepTrackBar>::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_bar.Display(&painter);
}

template <>
void WidgetTrackbarHost<zelk::CStepTrackBar>::resizeEvent(QResizeEvent*)
{
    m_bar.InitPos(0, 0, width(), height());
}
