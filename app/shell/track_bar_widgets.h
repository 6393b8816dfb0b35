// Qt hosts of the engine's drawn track bars. Each forwards resize, paint and the
// pointer (moves arrive only while a button is held) to its public engine bar and
// then runs the owner's plain callback, which reads the value from the bar itself.
#pragma once

#include "zelk/panel/track_bars.h"

#include <QMouseEvent>
#include <QWidget>

// Shared by the three hosts: the public engine bar, callbacks, size hint, policy
// and the pointer forwarding.
class WidgetTrackbarBase : public QWidget {
public:
    explicit WidgetTrackbarBase(QWidget* parent);

    QSize sizeHint() const override;

    // Set directly by the owner; null runs nothing.
    void (*m_onPress)() = nullptr;
    void (*m_onRelease)() = nullptr;
    void (*m_onMove)() = nullptr;

protected:
    // The event position rounded to whole pixels.
    static QPoint Pixel(const QMouseEvent* event);
    void Finish(void (*callback)());
};

// Paint and resize differ per bar; each bar's pair is defined with the widgets.
template <class Bar>
class WidgetTrackbarHost : public WidgetTrackbarBase {
public:
    using WidgetTrackbarBase::WidgetTrackbarBase;

    Bar m_bar;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint p = Pixel(event);
        m_bar.OnMouseDown(p.x(), p.y());
        Finish(m_onPress);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const QPoint p = Pixel(event);
        m_bar.OnMouseUp(p.x(), p.y());
        Finish(m_onRelease);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint p = Pixel(event);
        m_bar.OnMouseMove(p.x(), p.y());
        Finish(m_onMove);
    }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

template <>
void WidgetTrackbarHost<zelk::CMultiTrackBar>::paintEvent(QPaintEvent*);
template <>
void WidgetTrackbarHost<zelk::CMultiTrackBar>::resizeEvent(QResizeEvent*);
template <>
void WidgetTrackbarHost<zelk::CSingleTrackBar>::paintEvent(QPaintEvent*);
template <>
void WidgetTrackbarHost<zelk::CSingleTrackBar>::resizeEvent(QResizeEvent*);
template <>
void WidgetTrackbarHost<zelk::CStepTrackBar>::paintEvent(QPaintEvent*);
template <>
void WidgetTrackbarHost<zelk::CStepTrackBar>::resizeEvent(QResizeEvent*);

// Handles on 0 .. 255, one at the top to start with, over the window colour.
class WidgetTrackbarSimple : public WidgetTrackbarHost<zelk::CMultiTrackBar> {
public:
    explicit WidgetTrackbarSimple(QWidget* parent);
};

class WidgetTrackbarSimple2 : public WidgetTrackbarHost<zelk::CSingleTrackBar> {
public:
    using WidgetTrackbarHost::WidgetTrackbarHost;
};

class WidgetTrackbarStep : public WidgetTrackbarHost<zelk::CStepTrackBar> {
public:
    using WidgetTrackbarHost::WidgetTrackbarHost;
};
