// Placeholder bodies; the swatch docks' work replaces this file.
#include "app/docks/widget_palette.h"

WidgetPaletteList::WidgetPaletteList(QWidget* parent) : WidgetSwatchList(parent) {}
void WidgetPaletteList::BindGroups(NPaletteSlots* groups) { m_groups = groups; }
void WidgetPaletteList::setActiveIndex(int) {}
void WidgetPaletteList::setActiveGroup(int) {}
QString WidgetPaletteList::GroupName() const { return QString(); }
void WidgetPaletteList::mouseMoveEvent(QMouseEvent*) {}
void WidgetPaletteList::mouseDoubleClickEvent(QMouseEvent*) {}
void WidgetPaletteList::enterEvent(QEvent*) {}
void WidgetPaletteList::leaveEvent(QEvent*) {}
WidgetPalette::WidgetPalette(QWidget* parent) : DockPanel(false, parent)
{
    m_list = new WidgetPaletteList(this);
}
QSize WidgetPalette::sizeHint() const { return QSize(200, 55); }
void WidgetPalette::afterSelectCombo(int) {}
bool WidgetPalette::canClearPalette() const { return false; }
void WidgetPalette::clearPalette() {}
QString WidgetPalette::Str(int) { return QString(); }
void WidgetPalette::onAdd() {}
void WidgetPalette::onDelete() {}
void WidgetPalette::updateControl() {}
void WidgetPalette::syncPalette() {}
void WidgetPalette::onComboSelect(int) {}
