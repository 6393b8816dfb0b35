// Placeholder bodies; the colour dock's work replaces this file.
#include "app/docks/widget_color.h"

#include "app/shell/widget_color_picker.h"

#include <QHBoxLayout>

WidgetForeBG::WidgetForeBG(QWidget* parent) : QWidget(parent) {}
QSize WidgetForeBG::sizeHint() const { return QSize(30, 30); }
void WidgetForeBG::paintEvent(QPaintEvent*) {}
void WidgetForeBG::mousePressEvent(QMouseEvent*) {}
WidgetToumei::WidgetToumei(QWidget* parent) : QWidget(parent) {}
QSize WidgetToumei::sizeHint() const { return QSize(30, 30); }
void WidgetToumei::paintEvent(QPaintEvent*) {}
void WidgetToumei::mousePressEvent(QMouseEvent*) {}
WidgetRGBCode::WidgetRGBCode(QWidget* parent) : QWidget(parent) {}
QString WidgetRGBCode::RGBStr(zelk::TBpp32) { return QString(); }
WidgetColorInfo::WidgetColorInfo(QWidget* parent) : QWidget(parent) {}
QSize WidgetColorInfo::sizeHint() const { return QSize(55, 1); }
void WidgetColorInfo::UpdateView() {}
void WidgetColorInfo::afterEditRGB(zelk::TBpp32) {}
void WidgetColorInfo::copyColorCode(bool) {}
void WidgetColorInfo::prepareCodeMenu() {}
void WidgetColorInfo::updateControl() {}
void WidgetColorInfo::onEditRed() {}
void WidgetColorInfo::onEditGreen() {}
void WidgetColorInfo::onEditBlue() {}
void WidgetColorInfo::onColorCode() {}
void WidgetColorInfo::onActCopy1(bool) {}
void WidgetColorInfo::onActCopy2(bool) {}
void WidgetColorInfo::onActPaste(bool) {}
WidgetColor::WidgetColor(QWidget* parent) : DockPanel(false, parent)
{
    auto* box = new QHBoxLayout(this);
    m_info = new WidgetColorInfo(this);
    m_picker = new WidgetColorPicker(this);
    box->addWidget(m_info, 1);
    box->addWidget(m_picker, 100);
}
QSize WidgetColor::sizeHint() const { return QSize(240, 120); }
void WidgetColor::UpdateView() {}
void WidgetColor::OnSpoit() {}
