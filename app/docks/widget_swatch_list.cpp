// Placeholder bodies; the swatch docks' work replaces this file.
#include "app/docks/widget_swatch_list.h"

WidgetSwatchList::WidgetSwatchList(QWidget* parent) : QWidget(parent) {}
void WidgetSwatchList::Bind(TSwatches* swatches) { m_swatches = swatches; }
void WidgetSwatchList::OnResize() {}
void WidgetSwatchList::setActiveIndex(int) {}
void WidgetSwatchList::formUpdate(const zelk::NPaletteClick&) {}
void WidgetSwatchList::onScroll(int) {}
bool WidgetSwatchList::editActive() { return false; }
void WidgetSwatchList::resizeEvent(QResizeEvent*) {}
void WidgetSwatchList::paintEvent(QPaintEvent*) {}
void WidgetSwatchList::mousePressEvent(QMouseEvent*) {}
void WidgetSwatchList::mouseMoveEvent(QMouseEvent*) {}
void WidgetSwatchList::mouseReleaseEvent(QMouseEvent*) {}
void WidgetSwatchList::mouseDoubleClickEvent(QMouseEvent*) {}
