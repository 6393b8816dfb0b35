#include "app/dialogs/document/size_field.h"

#include "zelk/core/libzelk.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace size_field {

namespace {

// Whole numbers of any length (sign allowed), so that a long run of digits reads as the
// huge number it is rather than as no number.
bool ReadWhole(const QString& text, double& value)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    if (!whole.match(text).hasMatch()) return false;
    bool ok = false;
    value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok;
}

bool ReadDecimal(const QString& text, double& value)
{
    bool ok = false;
    value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && !std::isnan(value);
}

// A pixel count computed in double precision, truncated toward zero and held within
// 1 .. kMaxSide before it could overflow an integer.
int SideOf(double px)
{
    if (std::isnan(px) || px < 1.0) return 1;
    if (px > kMaxSide) return kMaxSide;
    return ClampSide(int64_t(std::trunc(px)));
}

} // namespace

void InitUnits(QComboBox* box)
{
    if (!box) return;
    for (const char* name : {"pixel", "%", "cm", "inch"}) box->addItem(QString::fromLatin1(name));
}

int ReadDpi(const QString& text)
{
    double v = 0;
    if (!ReadWhole(text, v) || v < 1.0) return kDefaultDpi;
    return v > kMaxDpi ? kMaxDpi : int(v);
}

int ClampSide(int64_t px) { return px < 1 ? 1 : (px > kMaxSide ? kMaxSide : int(px)); }

int ReadPixels(const QString& text, int unit, int base, int dpi)
{
    double v = 0;
    switch (unit) {
    case UnitInch: return ReadDecimal(text, v) ? SideOf(double(dpi) * v) : 1;
    case UnitCm: return ReadDecimal(text, v) ? SideOf(double(dpi) * v / 2.54) : 1;
    case UnitPercent:
        if (!ReadWhole(text, v)) return 1;
        // Past this every base gives more than the limit; below it the product is exact.
        if (v > 1.0e12) return kMaxSide;
        return ClampSide(int64_t(v) * int64_t(base) / 100);
    default: return ReadWhole(text, v) ? SideOf(v) : 1;
    }
}

QString TwoDecimals(double value) { return QString::number(value, 'f', 2); }

QString PixelsText(int px, int unit, int base, int dpi)
{
    switch (unit) {
    case UnitPixel: return QString::number(px);
    case UnitPercent: return QString::number(int64_t(px) * 100 / (base > 0 ? base : 1));
    case UnitCm: return TwoDecimals(zelk::Pixel2Cm(px, dpi));
    case UnitInch: return TwoDecimals(zelk::Pixel2Inch(px, dpi));
    default: return QString();
    }
}

void CSizeField::Bind(QLineEdit* edit, QComboBox* units)
{
    m_edit = edit;
    m_units = units;
}

void CSizeField::Start(int px, int dpi)
{
    m_initial = m_current = ClampSide(px);
    if (m_units) m_units->setCurrentIndex(UnitPixel);
    Written(QString::number(px), m_current, dpi);
}

void CSizeField::Typed(int dpi)
{
    m_exact = false;
    m_current = ReadPixels(m_edit ? m_edit->text() : QString(), Unit(), m_initial, dpi);
}

void CSizeField::UnitChosen(int unit, int dpi)
{
    if (unit < UnitPixel || unit > UnitInch) return;
    Written(PixelsText(m_current, unit, m_initial, dpi), m_current, dpi);
}

void CSizeField::Written(const QString& text, int px, int dpi)
{
    if (m_edit) m_edit->setText(text);
    m_current = ClampSide(px);
    m_exact = true;
    m_writtenDpi = dpi;
}

int CSizeField::Pixels(int dpi) const
{
    if (!m_exact) return ReadPixels(m_edit ? m_edit->text() : QString(), Unit(), m_initial, dpi);
    const int unit = Unit();
    // A length keeps its size on paper: its pixels follow the resolution.
    if ((unit == UnitCm || unit == UnitInch) && m_writtenDpi > 0 && dpi != m_writtenDpi)
        return ClampSide(int64_t(m_current) * dpi / m_writtenDpi);
    return m_current;
}

int CSizeField::Unit() const { return m_units ? m_units->currentIndex() : UnitPixel; }

} // namespace size_field
