#include "app/dialogs/document/size_field.h"

#include "app/canvas/canvas_prompt.h"
#include "app/i18n/trans_size.h"
#include "zelk/core/libzelk.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace size_field {

namespace {

bool ReadDecimal(const QString& text, double& value)
{
    bool ok = false;
    value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && !std::isnan(value);
}

// A pixel count computed in double precision, truncated toward zero; out of range
// (and not a number) before it could overflow an integer. Lengths come through the
// same truncation as the new canvas's, which keeps whole pixels whole.
int SideOf(double px)
{
    if (!(px >= 1.0 && px < kMaxSide + 1.0)) return kNoSize;
    return SideOrNone(int64_t(std::trunc(px)));
}

} // namespace

bool ReadWhole(const QString& text, double& value)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    if (!whole.match(text).hasMatch()) return false;
    bool ok = false;
    value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok;
}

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

int SideOrNone(int64_t px) { return px >= 1 && px <= kMaxSide ? int(px) : kNoSize; }

int ReadPixels(const QString& text, int unit, int base, int dpi)
{
    double v = 0;
    switch (unit) {
    case UnitInch: return ReadDecimal(text, v) ? SideOf(zelk::Inch2PixelI(v, dpi)) : kNoSize;
    case UnitCm: return ReadDecimal(text, v) ? SideOf(zelk::Cm2PixelI(v, dpi)) : kNoSize;
    case UnitPercent:
        // Past 1e12 every base gives more than the limit; below it the product is exact.
        if (!ReadWhole(text, v) || !(v >= 0.0 && v <= 1.0e12)) return kNoSize;
        return SideOrNone(int64_t(v) * int64_t(base) / 100);
    default: return ReadWhole(text, v) ? SideOf(v) : kNoSize;
    }
}

QString SideRangeText() { return Trans_StrResize(20).arg(kMaxSide); }

bool SidesHeld(QWidget* parent, int width, int height)
{
    if (width != kNoSize && height != kNoSize) return true;
    CanvasWarning(parent, SideRangeText());
    return false;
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
    // The document's own side stands even beyond the range a user may type.
    m_initial = m_current = std::max(px, 1);
    if (m_units) m_units->setCurrentIndex(UnitPixel);
    Show(QString::number(m_current), dpi);
}

void CSizeField::Typed(int dpi)
{
    m_exact = false;
    m_current = ReadPixels(m_edit ? m_edit->text() : QString(), Unit(), m_initial, dpi);
}

void CSizeField::UnitChosen(int unit, int dpi)
{
    if (unit < UnitPixel || unit > UnitInch) return;
    if (m_current == kNoSize) {
        // Nothing to show again: the text stays and is read in the new unit.
        m_exact = false;
        m_current = ReadPixels(m_edit ? m_edit->text() : QString(), unit, m_initial, dpi);
        return;
    }
    Show(PixelsText(m_current, unit, m_initial, dpi), dpi);
}

void CSizeField::Written(const QString& text, int px, int dpi)
{
    Show(text, dpi);
    m_current = SideOrNone(px);
}

void CSizeField::Show(const QString& text, int dpi)
{
    if (m_edit) m_edit->setText(text);
    m_exact = true;
    m_writtenDpi = dpi;
}

int CSizeField::Pixels(int dpi) const
{
    if (!m_exact) return ReadPixels(m_edit ? m_edit->text() : QString(), Unit(), m_initial, dpi);
    const int unit = Unit();
    // A length keeps its size on paper: its pixels follow the resolution.
    if ((unit == UnitCm || unit == UnitInch) && m_writtenDpi > 0 && dpi != m_writtenDpi)
        return SideOrNone(int64_t(m_current) * dpi / m_writtenDpi);
    return m_current;
}

int CSizeField::Unit() const { return m_units ? m_units->currentIndex() : UnitPixel; }

} // namespace size_field
