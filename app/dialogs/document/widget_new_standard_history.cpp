/*
 * Keeps the list of recent canvas sizes on the new-document page: it reads them from a settings
 * file, shows them as lines of text, puts a clicked one back into the fields and writes them out
 * again. The vector history is the master copy, and the list view shows lines built from it in the
 * same order, so a row number is also an index into history. After a change to history,
 * refreshHistory has to run before rows are used again.
 */
#include "app/dialogs/document/new_canvas_number.h"
#include "app/dialogs/document/widget_new_standard.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/qt_settings.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSettings>
#include <QStringListModel>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The file holds units as words, so KeyUnit has to know each length word written here; other text
// reads back as pixels.
const char* UnitKey(int unit)
{
    if (unit == WidgetNewStandard::UnitCm) return "cm";
    if (unit == WidgetNewStandard::UnitInch) return "inch";
    return "px";
}

int KeyUnit(const QString& text)
{
    if (text == QLatin1String("cm")) return WidgetNewStandard::UnitCm;
    if (text == QLatin1String("inch")) return WidgetNewStandard::UnitInch;
    return WidgetNewStandard::UnitPixel;
}

bool ReadDouble(const QVariant& v, double& out)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) return false;
    out = d;
    return true;
}

// Sizes outside what the page could show (negative, no number, beyond any length)
// and resolutions a page never takes are no entries.
bool Plausible(const CNewHistory& e)
{
    // The finite check is there because text such as nan or inf can parse as a double. Zero passes
    // here, although addHistory stores only sides above 0.
    const auto size = [](double v) { return std::isfinite(v) && v >= 0 && v <= new_canvas::kMaxLength; };
    return size(e.width) && size(e.height) && e.dpi >= 1 && e.dpi <= new_canvas::kMaxDpi;
}

QString UnitSuffix(int unit, bool last)
{
    if (unit == WidgetNewStandard::UnitPixel)
        return last ? QStringLiteral(" px (") : QStringLiteral(" px * ");
    if (unit == WidgetNewStandard::UnitCm) return last ? QStringLiteral(" cm (") : QStringLiteral(" cm * ");
    return last ? QStringLiteral(" inch (") : QStringLiteral(" inch * ");
}

QString SidePart(double value, int unit, bool last)
{
    if (unit < WidgetNewStandard::UnitPixel || unit > WidgetNewStandard::UnitInch) return QString();
    return WidgetNewStandard::UnitText(value, unit) + UnitSuffix(unit, last);
}

// The stored size of a length at dpi in unit, unbounded (the dialog caps the document).
bool EntryPixels(double value, int unit, int dpi, int& px)
{
    if (unit == WidgetNewStandard::UnitPixel)
        px = int(std::trunc(value));
    else if (unit == WidgetNewStandard::UnitCm)
        px = zelk::Cm2PixelI(value, dpi);
    else if (unit == WidgetNewStandard::UnitInch)
        px = zelk::Inch2PixelI(value, dpi);
    else
        return false;
    return true;
}

} // namespace

std::vector<CNewHistory> WidgetNewStandard::ReadHistory(const QString& path)
{
    std::vector<CNewHistory> out;
    if (path.isEmpty()) return out;
    std::unique_ptr<QSettings> ini(zelk::NewSettings(path));
    // i counts sections and out counts good entries, so a bad section does not use up the limit.
    // If section 0 has a dpi of 0 and section 1 is good, section 1 becomes the first entry.
    for (int i = 0; int(out.size()) < kHistoryMax; ++i) {
        const QString section = QString::number(i) + QLatin1Char('/');
        const QVariant width = ini->value(section + QLatin1String("width"));
        // Sections are numbered without gaps, so a missing width marks the end of the list.
        if (!width.isValid()) break;
        CNewHistory e;
        bool good = ReadDouble(width, e.width);
        const QVariant height = ini->value(section + QLatin1String("height"));
        // ReadDouble stands before "&& good" so that it runs even after an earlier failure. A
        // missing key keeps the default and does not spoil the entry.
        if (height.isValid()) good = ReadDouble(height, e.height) && good;
        const QVariant wu = ini->value(section + QLatin1String("widthUnit"));
        if (wu.isValid()) e.widthUnit = KeyUnit(wu.toString());
        const QVariant hu = ini->value(section + QLatin1String("heightUnit"));
        if (hu.isValid()) e.heightUnit = KeyUnit(hu.toString());
        const QVariant dpi = ini->value(section + QLatin1String("dpi"));
        if (dpi.isValid()) good = new_canvas::ParseInt(dpi.toString(), e.dpi) && good;
        if (good && Plausible(e)) out.push_back(e);
    }
    return out;
}

bool WidgetNewStandard::WriteHistory(const QString& path, const std::vector<CNewHistory>& entries)
{
    if (entries.empty() || path.isEmpty()) return true;
    std::unique_ptr<QSettings> ini(zelk::NewSettings(path));
    // Old sections must go first: with 5 stored and 3 to write, sections 3 and 4 would otherwise
    // remain and ReadHistory would take them as entries.
    ini->clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        const CNewHistory& e = entries[i];
        ini->beginGroup(QString::number(i));
        ini->setValue(QStringLiteral("width"), e.width);
        ini->setValue(QStringLiteral("height"), e.height);
        ini->setValue(QStringLiteral("widthUnit"), QString::fromLatin1(UnitKey(e.widthUnit)));
        ini->setValue(QStringLiteral("heightUnit"), QString::fromLatin1(UnitKey(e.heightUnit)));
        ini->setValue(QStringLiteral("dpi"), e.dpi);
        ini->endGroup();
    }
    return zelk::SyncSettings(ini.get());
}

void WidgetNewStandard::openHistory(const QString& path) { history = ReadHistory(path); }

bool WidgetNewStandard::saveHistory(const QString& path) { return WriteHistory(path, history); }

void WidgetNewStandard::addHistory()
{
    CNewHistory e;
    e.widthUnit = getWidthUnit();
    e.heightUnit = getHeightUnit();
    // The entry is the size the document is made at: pixels as made (a field that reads
    // as no whole number keeps the size before it), a length as typed; a side that
    // reads as no size gives no entry.
    const auto side = [&](QLineEdit* edit, int unit, int made, double& value) {
        if (unit == UnitPixel)
            value = made;
        else if (!new_canvas::ParseLength(edit->text(), value))
            return false;
        return value > 0;
    };
    if (!side(WidthEdit(), e.widthUnit, getWidth(), e.width) ||
        !side(HeightEdit(), e.heightUnit, getHeight(), e.height))
        return;
    // The resolution the document is made at, not the text as typed: an entry outside
    // what a document can have would be refused when the history is read again.
    e.dpi = getDpi();
    // An equal entry is taken out before e goes to the front, so a size used again moves up
    // instead of appearing twice. The list grows by one at most, so dropping the last entry is
    // enough.
    history.erase(std::remove(history.begin(), history.end(), e), history.end());
    history.insert(history.begin(), e);
    if (int(history.size()) > kHistoryMax) history.pop_back();
}

QString WidgetNewStandard::HistoryLine(const CNewHistory& e)
{
    // The second part opens the bracket that the resolution closes: 21 by 29.7 cm at 300 gives "21
    // cm * 29.7 cm (300 dpi)".
    return SidePart(e.width, e.widthUnit, false) + SidePart(e.height, e.heightUnit, true) +
           QString::number(e.dpi) + QStringLiteral(" dpi)");
}

void WidgetNewStandard::refreshHistory()
{
    historyLines.clear();
    for (const CNewHistory& e : history) historyLines << HistoryLine(e);
    historyModel->setStringList(historyLines);
    listHistory->setModel(historyModel);
}

void WidgetNewStandard::updateControl()
{
    const QModelIndex current = listHistory->currentIndex();
    buttonDelete->setEnabled(current.isValid() && !history.empty());
}

void WidgetNewStandard::onHistoryClick(const QModelIndex& index)
{
    if (history.empty() || index.row() < 0 || size_t(index.row()) >= history.size()) return;
    const CNewHistory e = history[size_t(index.row())];
    const double values[2] = {e.width, e.height};
    const int units[2] = {e.widthUnit, e.heightUnit};
    for (int side = 0; side < 2; ++side) {
        // A unit's number is also its index in the box, so it has to match the order in which
        // initUnit adds the items. The text comes after the unit, so the entry's own value stays
        // in the field whatever a unit change writes there.
        sides.UnitBox(side)->setCurrentIndex(units[side]);
        sides.Edit(side)->setText(UnitText(values[side], units[side]));
    }
    comboDpi->setEditText(QString::number(e.dpi));
    // Runs once all fields are set, so the stored sizes come from the entry and replace whatever
    // the field changes left. For an unknown unit px keeps the current size.
    for (int side = 0; side < 2; ++side) {
        int px = sides.Px(side);
        EntryPixels(values[side], units[side], e.dpi, px);
        sides.SetStored(side, px, units[side]);
    }
    updateControl();
}

void WidgetNewStandard::onHistoryDelete()
{
    const QModelIndex current = listHistory->currentIndex();
    if (history.empty() || !current.isValid() || size_t(current.row()) >= history.size()) return;
    history.erase(history.begin() + current.row());
    // New strings reset the model and drop the current row, so updateControl has to come after
    // this to turn the delete button off.
    refreshHistory();
    updateControl();
}
