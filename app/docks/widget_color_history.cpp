// Placeholder bodies; the swatch docks' work replaces this file.
#include "app/docks/widget_color_history.h"

WidgetColorHistoryList::WidgetColorHistoryList(QWidget* parent) : WidgetSwatchList(parent) {}
void WidgetColorHistoryList::mouseDoubleClickEvent(QMouseEvent*) {}
WidgetColorHistory::WidgetColorHistory(QWidget* parent) : DockPanel(true, parent)
{
    m_list = new WidgetColorHistoryList(this);
}
QSize WidgetColorHistory::sizeHint() const { return QSize(200, 55); }
void WidgetColorHistory::onAdd() {}
void WidgetColorHistory::onDelete() {}
void WidgetColorHistory::onClear() {}
void WidgetColorHistory::updateControl() {}
