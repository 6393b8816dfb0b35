/*
 * Run is the whole path of the command: it builds the dialog, lets Init fill it from the document,
 * shows it modally and, once accepted, has GetParams write the controls into the guide. The four
 * page sizes share one index from 0 to 3 across Edit, Unit and m_units. m_units remembers the unit
 * in which each text is written, so that picking another unit can convert the number. Init has to
 * run before the user can change a unit, because the conversion needs the document's resolution.
 */
#include "app/dialogs/document/dialog_comic_guide.h"

#include "_vazav/document/comic_guide.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/heron/heron_canvas.h"
#include "app/canvas/canvas_prompt.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/document/dialog_frame.h"
#include "app/dialogs/document/widget_new_standard.h"
#include "app/i18n/trans_new.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

bool DialogComicGuide::gPosInit = false;
int DialogComicGuide::gPosX = 0;
int DialogComicGuide::gPosY = 0;

namespace {

// The bleed of the proposal, and the margin taken off each side of the canvas for it
// and of the finish line for the safe line; centimetres.
constexpr double kProposedBleedMm = 3.0;
// This and the next value are totals for both sides together: 0.6 cm is twice the 3 mm bleed, and
// 2.0 cm leaves 1 cm on each side. A change of the proposed bleed needs a matching change here.
constexpr double kProposedTrimCm = 0.6;
constexpr double kProposedSafeCm = 2.0;

// A size a margin inside size; a margin that leaves less than the tenth of a
// centimetre the dialog shows is not taken, and the line lies on size itself.
double Inside(double size, double margin)
{
    // A size of 21 with a margin of 0.6 gives 20.4. A size of 0.65 would leave 0.05, which is
    // under 0.1, so 0.65 is returned and the result does not turn negative.
    const double inside = size - margin;
    return inside >= 0.1 ? inside : size;
}

QHBoxLayout* Row(QLineEdit* edit, QComboBox* units)
{
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(units);
    return row;
}

// A unit read from a document selects its entry; one outside the list keeps cm.
void SelectUnit(QComboBox* box, int unit)
{
    box->setCurrentIndex(unit >= 0 && unit < box->count() ? unit : int(WidgetNewStandard::UnitCm));
}

// A disabled list with a single entry, used as a unit label that looks like the other unit boxes.
// Bleed and spine are always typed in millimetres.
QComboBox* MillimetreBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->addItem(QStringLiteral("mm"));
    box->setEnabled(false);
    return box;
}

// An empty field counts as 0, like other text that does not parse.
double NumberOf(const QLineEdit* edit)
{
    bool ok = false;
    const double v = edit->text().toDouble(&ok);
    return ok ? v : 0.0;
}

// Six significant digits without trailing zeros: 21.0 is shown as 21. The text is the sole store
// of a size while the dialog is open, so a unit change rounds the size to these digits.
QString Shown(double v) { return QString::number(v, 'g', 6); }

// A length given in a unit of the unit boxes, in centimetres at the resolution, and back.
double InCm(double v, int unit, int dpi)
{
    // Centimetres are the common step between two units, and the resolution matters for pixels
    // alone. A unit that is neither pixel nor inch is taken as centimetres.
    if (unit == WidgetNewStandard::UnitPixel) return zelk::Pixel2Cm(v, dpi);
    return unit == WidgetNewStandard::UnitInch ? zelk::Inch2Cm(v) : v;
}
double FromCm(double cm, int unit, int dpi)
{
    if (unit == WidgetNewStandard::UnitPixel) return zelk::Cm2Pixel(cm, dpi);
    return unit == WidgetNewStandard::UnitInch ? zelk::Cm2Inch(cm) : cm;
}
QString Proposed(double v) { return QString::number(v, 'f', 1); }

} // namespace

DialogComicGuide::DialogComicGuide(QWidget* parent) : QDialog(parent)
{
    zelk::RemoveQuestion(this);
    setWindowTitle(Str(25));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    // One validator serves all the fields and belongs to the dialog.
    auto* validator = zelk::NewNumberValidator(-HUGE_VAL, HUGE_VAL, 1000, this);
    auto edit = [&](const char* text) {
        auto* e = new QLineEdit(QString::fromLatin1(text), this);
        e->setValidator(validator);
        return e;
    };
    auto units = [&] {
        auto* box = new QComboBox(this);
        WidgetNewStandard::initUnit(box);
        box->setCurrentIndex(WidgetNewStandard::UnitCm);
        return box;
    };
    // The start texts stand until Init replaces them.
    editOuterWidth = edit("20");
    editOuterHeight = edit("30");
    editInnerWidth = edit("15");
    editInnerHeight = edit("20");
    comboOuterWidthUnit = units();
    comboOuterHeightUnit = units();
    comboInnerWidthUnit = units();
    comboInnerHeightUnit = units();
    editNuritashi = edit("3");
    editSpineWidth = edit("0");
    editSpineWidth->setEnabled(false);
    checkSpread = new QCheckBox(Str(27), this);

    auto* box = new QVBoxLayout(this);
    auto group = [&](int title, QLineEdit* w, QComboBox* wu, QLineEdit* h, QComboBox* hu) {
        auto* g = new QGroupBox(Str(title), this);
        auto* form = new QFormLayout(g);
        form->addRow(Str(0), Row(w, wu));
        form->addRow(Str(1), Row(h, hu));
        box->addWidget(g);
    };
    group(12, editOuterWidth, comboOuterWidthUnit, editOuterHeight, comboOuterHeightUnit);
    group(13, editInnerWidth, comboInnerWidthUnit, editInnerHeight, comboInnerHeightUnit);
    auto* form = new QFormLayout;
    form->addRow(Str(14), Row(editNuritashi, MillimetreBox(this)));
    form->addRow(QString(), checkSpread);
    form->addRow(Str(30), Row(editSpineWidth, MillimetreBox(this)));
    box->addLayout(form);
    AddOkCancelRow(this, box);
    // The signal toggled, unlike clicked, is also sent when setChecked changes the state. When
    // Init loads a spread, the spine field is therefore enabled without further code.
    connect(checkSpread, &QCheckBox::toggled, editSpineWidth, &QLineEdit::setEnabled);
    // Another unit shows the same length in it: the guide keeps its size.
    for (int i = 0; i < 4; ++i)
        connect(Unit(i), QOverload<int>::of(&QComboBox::activated), this, [this, i](int unit) {
            // With 25.4 in cm, picking inch goes through 25.4 cm and shows 10. Picking the same
            // unit again leaves the text exactly as typed, and text that is no number is not
            // touched.
            bool number = false;
            const double v = Edit(i)->text().toDouble(&number);
            if (unit != m_units[i] && number)
                Edit(i)->setText(Shown(FromCm(InCm(v, m_units[i], m_dpi), unit, m_dpi)));
            // The unit is recorded even when nothing was converted, so a number typed afterwards
            // counts in the unit shown.
            m_units[i] = unit;
        });
}

// The order here must match Unit and m_units, since one index addresses all three. The index is
// not checked and has to be 0 to 3.
QLineEdit* DialogComicGuide::Edit(int i) const
{
    QLineEdit* const edits[] = {editOuterWidth, editOuterHeight, editInnerWidth, editInnerHeight};
    return edits[i];
}

QComboBox* DialogComicGuide::Unit(int i) const
{
    QComboBox* const units[] = {comboOuterWidthUnit, comboOuterHeightUnit, comboInnerWidthUnit,
                                comboInnerHeightUnit};
    return units[i];
}

QString DialogComicGuide::Str(int id) { return Trans_StrNew(id); }

QSize DialogComicGuide::sizeHint() const { return QSize(zelk::CVazav::MagInt(280), 1); }

void DialogComicGuide::Init(const zelk::CVazavEngine& document)
{
    const zelk::CVazavComicGuide& g = document.ComicGuide();
    // At least 1, so the pixel conversions never get a resolution of zero or less.
    m_dpi = std::max(1, document.Dpi());
    if (g.m_enabled) {
        editOuterWidth->setText(Shown(g.m_outerWidth));
        editOuterHeight->setText(Shown(g.m_outerHeight));
        editInnerWidth->setText(Shown(g.m_innerWidth));
        editInnerHeight->setText(Shown(g.m_innerHeight));
        SelectUnit(comboOuterWidthUnit, g.m_outerWidthUnit);
        SelectUnit(comboOuterHeightUnit, g.m_outerHeightUnit);
        SelectUnit(comboInnerWidthUnit, g.m_innerWidthUnit);
        SelectUnit(comboInnerHeightUnit, g.m_innerHeightUnit);
        // Selecting an entry from code does not send activated, so m_units has to be set by hand.
        // It is read from the boxes and not from the guide, because SelectUnit may have replaced
        // an unknown unit with cm.
        for (int i = 0; i < 4; ++i) m_units[i] = Unit(i)->currentIndex();
        // The guide holds centimetres and the field shows millimetres: 0.3 becomes 3.
        editNuritashi->setText(Shown(g.m_bleed * 10));
        checkSpread->setChecked(g.m_spread);
        editSpineWidth->setText(g.m_spread ? Shown(g.m_spineWidth * 10) : QStringLiteral("0"));
        return;
    }
    // The proposal is in centimetres and leaves the unit boxes and m_units alone, so it relies on
    // a newly built dialog, where all four are on cm. A canvas of 21 by 29.7 cm gives a finish
    // line of 20.4 by 29.1 and a safe line of 18.4 by 27.1.
    const double w = zelk::Pixel2Cm(document.Width(), document.Dpi());
    const double h = zelk::Pixel2Cm(document.Height(), document.Dpi());
    const double outerW = Inside(w, kProposedTrimCm), outerH = Inside(h, kProposedTrimCm);
    editOuterWidth->setText(Proposed(outerW));
    editOuterHeight->setText(Proposed(outerH));
    editInnerWidth->setText(Proposed(Inside(outerW, kProposedSafeCm)));
    editInnerHeight->setText(Proposed(Inside(outerH, kProposedSafeCm)));
    editNuritashi->setText(Proposed(kProposedBleedMm));
    checkSpread->setChecked(false);
    editSpineWidth->setText(QStringLiteral("0"));
}

void DialogComicGuide::GetParams(zelk::CVazavComicGuide& g) const
{
    g.m_outerWidth = NumberOf(editOuterWidth);
    g.m_outerHeight = NumberOf(editOuterHeight);
    g.m_innerWidth = NumberOf(editInnerWidth);
    g.m_innerHeight = NumberOf(editInnerHeight);
    g.m_outerWidthUnit = comboOuterWidthUnit->currentIndex();
    g.m_outerHeightUnit = comboOuterHeightUnit->currentIndex();
    g.m_innerWidthUnit = comboInnerWidthUnit->currentIndex();
    g.m_innerHeightUnit = comboInnerHeightUnit->currentIndex();
    // Back from millimetres to the guide's centimetres, as for the spine below: 3 becomes 0.3.
    g.m_bleed = NumberOf(editNuritashi) / 10;
    g.m_spread = checkSpread->isChecked();
    g.m_spineWidth = NumberOf(editSpineWidth) / 10;
    g.m_enabled = true;
    g.m_visible = true;
}

int DialogComicGuide::Run(WidgetCanvas* canvas, zelk::CVazavComicGuide& guide)
{
    zelk::HeronCanvas* c = canvas ? canvas->Canvas() : nullptr;
    // A missing canvas gives the same 0 as a cancelled dialog.
    if (!c) return 0;
    // The dialog has no parent, so its first opening is placed over the main window by
    // RestoreDialogPos.
    DialogComicGuide dialog;
    dialog.Init(c->Engine());
    if (CanvasExec(dialog) != QDialog::Accepted) return 0;
    dialog.GetParams(guide);
    return 1;
}

void DialogComicGuide::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPos(this, gPosInit, gPosX, gPosY);
}

void DialogComicGuide::hideEvent(QHideEvent* e)
{
    StoreDialogPos(this, gPosInit, gPosX, gPosY);
    QDialog::hideEvent(e);
}
