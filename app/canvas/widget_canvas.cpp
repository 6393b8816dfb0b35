#include "app/canvas/widget_canvas.h"

#include "_vazav/heron/heron_canvas.h"

#include <QKeyEvent>
#include <QTabletEvent>

WidgetCanvas::WidgetCanvas(std::unique_ptr<zelk::HeronCanvas> canvas, QWidget* parent)
    : QWidget(parent), m_canvas(std::move(canvas))
{
    setAttribute(Qt::WA_DeleteOnClose);
}

WidgetCanvas::~WidgetCanvas() = default;

void WidgetCanvas::onKeyPress(QKeyEvent* e) { e->ignore(); }
void WidgetCanvas::onKeyRelease(QKeyEvent* e) { e->ignore(); }
void WidgetCanvas::onTabletProximity(QTabletEvent* e) { e->ignore(); }
