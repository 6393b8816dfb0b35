/*
 * Edits a grid on four tabs, one for each way of giving the spacing. RunGridDialog fills a new
 * dialog from the grid, shows it modally and applies it when accepted. Fill loads all four tabs,
 * while Apply writes just the tab in front, so edits on the other tabs are dropped. The index of a
 * tab is also the grid's unit number, which ties the order of the tabs to the Tab constants.
 */
#include "app/dialogs/document/dialog_grid.h"

#include "_vazav/brush/brush_align_grid.h"
#include "app/canvas/canvas_prompt.h"
#include "app/dialogs/document/dialog_frame.h"
#include "app/i18n/trans_mh.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

bool DialogGrid::gPosInit = false;
int DialogGrid::gPosX = 0;
int DialogGrid::gPosY = 0;

namespace {

constexpr int SUBDIV_ENTRIES = 10;
constexpr int LIST_VISIBLE = 50;

// The entries read 1 to count, so the number shown is the row plus one. Count and SetCount depend
// on this.
QComboBox* NumberCombo(QWidget* parent, int count)
{
    auto* c = new QComboBox(parent);
    for (int i = 1; i <= count; ++i) c->addItem(QString::number(i));
    c->setMaxVisibleItems(LIST_VISIBLE);
    return c;
}

// A row of the label, the control and, when given, its unit.
void AddRow(QWidget* page, const QString& label, QWidget* control, const QString& unit = QString())
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, page));
    row->addWidget(control);
    if (!unit.isEmpty()) row->addWidget(new QLabel(unit, page));
    // The cast holds because the constructor of WidgetGridPage installs a QVBoxLayout. A page of
    // another kind must not be passed in.
    static_cast<QVBoxLayout*>(page->layout())->addLayout(row);
}

QLineEdit* Field(QWidget* page, const QString& text) { return new QLineEdit(text, page); }

// A spacing shown as the grid file writes numbers: the "C" locale, six digits.
QString Decimal(double v) { return QString::number(v, 'g', 6); }

// Text that cannot be read as a number gives 0, which goes to the grid's setter as it is.
double ReadDecimal(const QLineEdit* e)
{
    bool ok = false;
    const double v = zelk::ReadTypedNumber(e->text(), &ok);
    return ok ? v : 0.0;
}

// The centimetre and millimetre spacings are read in the classic form, so a typed
// decimal comma becomes the point.
void TakeDecimals(WidgetGridSpacing* page)
{
    // One validator for both fields, owned by the page. The fields must exist already, which they
    // do because the base class constructor creates them.
    QValidator* v = zelk::NewNumberValidator(-HUGE_VAL, HUGE_VAL, 1000, page);
    page->editX->setValidator(v);
    page->editY->setValidator(v);
}

// A pixel spacing typed with decimals, with either mark, is the nearest whole pixel: read
// as a whole number only, 10.5 was no number and the grid fell to its smallest spacing.
// Past the grid's range it needs no more than to stay past it.
int ReadPixels(const QLineEdit* e)
{
    const double v = ReadDecimal(e);
    // The test for a finite value comes first, since clamp would let a NaN through to lround. The
    // clamp then keeps the result within int: 10.5 gives 11 and 3e9 gives 1000000.
    return std::isfinite(v) ? int(std::lround(std::clamp(v, -1e6, 1e6))) : 0;
}

// The count a division list shows, or keep when it shows none.
int Count(const QComboBox* c, int keep) { return c->currentIndex() < 0 ? keep : c->currentIndex() + 1; }

void SetCount(QComboBox* c, int count)
{
    // A count the list cannot show clears the selection, and Count then returns the grid's own
    // value. A subdivision of 12 in the list of 10 shows blank, and Apply passes 12 back unless
    // the user picks an entry.
    c->setCurrentIndex(count >= 1 && count <= c->count() ? count - 1 : -1);
}

} // namespace

WidgetGridPage::WidgetGridPage(int hintWidth, QWidget* parent) : QWidget(parent), m_hintWidth(hintWidth)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    // The layout attaches itself to the page, which owns it; AddRow and the derived pages fetch it
    // through layout().
    new QVBoxLayout(this);
}

QSize WidgetGridPage::sizeHint() const { return QSize(zelk::CVazav::MagInt(m_hintWidth), 1); }

QString WidgetGridPage::Str(int id) { return Trans_StrMH(1800 + id); }

WidgetGridSpacing::WidgetGridSpacing(int hintWidth, const QString& unit, const QString& start,
                                     QWidget* parent)
    : WidgetGridPage(hintWidth, parent)
{
    // The start text is a placeholder until Fill writes the grid's spacing.
    editX = Field(this, start);
    editY = Field(this, start);
    AddRow(this, Str(1), editX, unit);
    AddRow(this, Str(2), editY, unit);
}

WidgetGridPixel::WidgetGridPixel(QWidget* parent) : WidgetGridSpacing(200, "px", "101", parent)
{
    comboSubdiv = NumberCombo(this, SUBDIV_ENTRIES);
    AddRow(this, Str(3), comboSubdiv);
    // The stretch takes up the spare height, so the rows stay together at the top of the tab.
    static_cast<QVBoxLayout*>(layout())->addStretch();
}

WidgetGridCm::WidgetGridCm(QWidget* parent) : WidgetGridSpacing(250, "cm", "1.1", parent)
{
    TakeDecimals(this);
    static_cast<QVBoxLayout*>(layout())->addStretch();
}

WidgetGridMm::WidgetGridMm(QWidget* parent) : WidgetGridSpacing(250, "mm", "1", parent)
{
    TakeDecimals(this);
    static_cast<QVBoxLayout*>(layout())->addStretch();
}

WidgetGridDiv::WidgetGridDiv(QWidget* parent) : WidgetGridPage(200, parent)
{
    comboX = NumberCombo(this, DialogGrid::DIVISION_ENTRIES);
    comboY = NumberCombo(this, DialogGrid::DIVISION_ENTRIES);
    AddRow(this, Str(1), comboX);
    AddRow(this, Str(2), comboY);
    static_cast<QVBoxLayout*>(layout())->addStretch();
}

DialogGrid::DialogGrid(QWidget* parent) : QDialog(parent)
{
    zelk::RemoveQuestion(this);
    setWindowTitle(Str(0));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, zelk::CVazav::MagInt(8));
    tabUnit = new QTabWidget(this);
    pagePixel = new WidgetGridPixel(tabUnit);
    pageCm = new WidgetGridCm(tabUnit);
    pageMm = new WidgetGridMm(tabUnit);
    pageDiv = new WidgetGridDiv(tabUnit);
    // The order of these calls sets the tab indexes, which Unit returns and Apply compares with
    // TabPixel, TabCm and TabMm. A new tab needs its constant, its case in Apply and the limits in
    // SetUnit and Fill.
    tabUnit->addTab(pagePixel, "pixel");
    tabUnit->addTab(pageCm, "cm");
    tabUnit->addTab(pageMm, "mm");
    tabUnit->addTab(pageDiv, Str(4));
    tabUnit->setCurrentIndex(TabPixel);
    box->addWidget(tabUnit);
    AddOkCancelRow(this, box);
}

QString DialogGrid::Str(int id) { return Trans_StrMH(1800 + id); }

int DialogGrid::Unit() const { return tabUnit->currentIndex(); }

void DialogGrid::SetUnit(int unit) { tabUnit->setCurrentIndex(std::clamp(unit, int(TabPixel), int(TabDiv))); }

void DialogGrid::Fill(const zelk::CVazavGrid& grid)
{
    // A unit outside the known tabs leaves the current tab in front, which is pixel in a new
    // dialog. SetUnit alone would clamp it to the nearest tab instead.
    if (grid.Unit() >= TabPixel && grid.Unit() <= TabDiv) SetUnit(grid.Unit());
    pagePixel->editX->setText(QString::number(grid.PixelX()));
    pagePixel->editY->setText(QString::number(grid.PixelY()));
    SetCount(pagePixel->comboSubdiv, grid.Subdiv());
    pageCm->editX->setText(Decimal(grid.CmX()));
    pageCm->editY->setText(Decimal(grid.CmY()));
    pageMm->editX->setText(Decimal(grid.MmX()));
    pageMm->editY->setText(Decimal(grid.MmY()));
    SetCount(pageDiv->comboX, grid.DivX());
    SetCount(pageDiv->comboY, grid.DivY());
}

void DialogGrid::Apply(zelk::CVazavGrid& grid) const
{
    switch (Unit()) {
    case TabPixel:
        grid.SetGridPixel(ReadPixels(pagePixel->editX), ReadPixels(pagePixel->editY));
        // The grid's present subdivision is the fallback for a blank list; the division tab below
        // does the same for its two counts.
        grid.SetSubdiv(Count(pagePixel->comboSubdiv, grid.Subdiv()));
        break;
    case TabCm: grid.SetGridCm(ReadDecimal(pageCm->editX), ReadDecimal(pageCm->editY)); break;
    case TabMm: grid.SetGridMm(ReadDecimal(pageMm->editX), ReadDecimal(pageMm->editY)); break;
    // Unit gives a tab index, so with the other three handled above this is the division tab.
    default: grid.SetGridDiv(Count(pageDiv->comboX, grid.DivX()), Count(pageDiv->comboY, grid.DivY())); break;
    }
}

void DialogGrid::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPos(this, gPosInit, gPosX, gPosY);
}

void DialogGrid::hideEvent(QHideEvent* e)
{
    StoreDialogPos(this, gPosInit, gPosX, gPosY);
    QDialog::hideEvent(e);
}

// False means that the dialog was not accepted and Apply never ran, so the grid is as it was.
bool RunGridDialog(zelk::CVazavGrid& grid)
{
    DialogGrid dialog;
    dialog.Fill(grid);
    if (CanvasExec(dialog) != QDialog::Accepted) return false;
    dialog.Apply(grid);
    return true;
}
