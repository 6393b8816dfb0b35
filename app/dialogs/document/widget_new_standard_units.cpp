/*
 * Turns the text of a size field into pixels, and pixels back into field text, for pixel, cm and
 * inch. Reading caps the result at the largest side, and writing a length cuts it to two decimals.
 */
#include "app/dialogs/document/new_canvas_number.h"
#include "app/dialogs/document/widget_new_standard.h"
#include "zelk/core/libzelk.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>

void WidgetNewStandard::initUnit(QComboBox* box)
{
    if (!box) return;
    box->addItem(QStringLiteral("pixel"));
    box->addItem(QStringLiteral("cm"));
    box->addItem(QStringLiteral("inch"));
}

// px is input and result at once: text that does not parse, or an unknown unit, leaves the size
// before it in place.
void WidgetNewStandard::getPixel(int& px, int dpi, int unit, QLineEdit* edit)
{
    if (!edit) return;
    if (unit == UnitPixel) {
        int v = 0;
        if (!new_canvas::ParseInt(edit->text(), v)) return;
        if (v > new_canvas::kMaxSide) {
            edit->setText(QString::number(new_canvas::kMaxSide));
            v = new_canvas::kMaxSide;
        }
        px = v;
        return;
    }
    if (unit != UnitCm && unit != UnitInch) return;
    double v = 0;
    if (!new_canvas::ParseLength(edit->text(), v)) return;
    const int p = unit == UnitCm ? zelk::Cm2PixelI(v, dpi) : zelk::Inch2PixelI(v, dpi);
    px = new_canvas::ClampSide(p);
}

QString WidgetNewStandard::UnitText(double value, int unit)
{
    if (unit == UnitPixel) return QString::number(static_cast<long long>(std::trunc(value)));
    return QString::number(value, 'g', 6);
}

QString WidgetNewStandard::UnitLengthText(int px, int dpi, int unit)
{
    if (unit == UnitPixel) return QString::number(px);
    // The null string tells unitChange to leave the field alone.
    if (unit != UnitCm && unit != UnitInch) return QString();
    double v = unit == UnitCm ? zelk::Pixel2Cm(px, dpi) : zelk::Pixel2Inch(px, dpi);
    // Cut, not rounded: 1000 px at 300 dpi is 3.333 inch and shows as 3.33.
    v = std::trunc(v * 100.0) / 100.0;
    return QString::number(v, 'g', 6);
}

void WidgetNewStandard::unitChange(int px, int dpi, int unit, QLineEdit* edit)
{
    const QString text = UnitLengthText(px, dpi, unit);
    if (edit && !text.isNull()) edit->setText(text);
}
