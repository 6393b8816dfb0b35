/*
 * Keeps each side's text, unit box, pixel count and unit in step. The pixels are the reference: a
 * change of unit rewrites the text from them, and only Reread turns text back into pixels.
 */
#include "app/dialogs/document/canvas_sides.h"

#include "app/dialogs/document/widget_new_standard.h"
#include "zelk/core/qt_widgets.h"

#include <QComboBox>
#include <QLineEdit>

#include <utility>

void CCanvasSides::Build(QWidget* page, const QString& width, const QString& height)
{
    const QString texts[2] = {width, height};
    for (int side = 0; side < 2; ++side) {
        m_edit[side] = new QLineEdit(texts[side]);
        m_edit[side]->setAttribute(Qt::WA_InputMethodEnabled, false);
        zelk::SetNumberValidator(m_edit[side], page);
        m_unitBox[side] = new QComboBox;
        WidgetNewStandard::initUnit(m_unitBox[side]);
    }
}

int CCanvasSides::BoxUnit(int side) const { return m_unitBox[side]->currentIndex(); }

void CCanvasSides::SetPx(int side, int px)
{
    m_px[side] = px;
    m_edit[side]->setText(QString::number(px));
}

void CCanvasSides::SetStored(int side, int px, int unit)
{
    // Leaves the text alone; RestoreText can then compare its text with these values.
    m_px[side] = px;
    m_unit[side] = unit;
    m_unitBox[side]->setCurrentIndex(unit);
}

void CCanvasSides::UnitChosen(int side, int unit, int dpi)
{
    if (unit == m_unit[side]) return;
    // Converting from the stored pixels keeps rounding from adding up over repeated unit changes.
    WidgetNewStandard::unitChange(m_px[side], dpi, unit, m_edit[side]);
    m_unit[side] = unit;
}

void CCanvasSides::SetUnit(int side, int unit, int dpi)
{
    UnitChosen(side, unit, dpi);
    m_unitBox[side]->setCurrentIndex(unit);
}

void CCanvasSides::Reread(int side, int dpi)
{
    WidgetNewStandard::getPixel(m_px[side], dpi, m_unit[side], m_edit[side]);
}

void CCanvasSides::RestoreText(int side, const QString& text, int dpi)
{
    m_edit[side]->setText(text);
    // In inches, 1000 px at 300 dpi would show as 3.33, which reads back as 999; an unchanged text
    // therefore keeps the stored pixels.
    if (text != WidgetNewStandard::UnitLengthText(m_px[side], dpi, m_unit[side])) Reread(side, dpi);
}

void CCanvasSides::Exchange()
{
    const QString text = m_edit[Width]->text();
    m_edit[Width]->setText(m_edit[Height]->text());
    m_edit[Height]->setText(text);
    const int box = m_unitBox[Width]->currentIndex();
    m_unitBox[Width]->setCurrentIndex(m_unitBox[Height]->currentIndex());
    m_unitBox[Height]->setCurrentIndex(box);
    // Swapped rather than reread, so no pixel is lost to rounding.
    std::swap(m_px[Width], m_px[Height]);
    std::swap(m_unit[Width], m_unit[Height]);
}
