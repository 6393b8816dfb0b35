/*
 * Offers the rasterize options and defines two further dialogs with little content of their own.
 * DialogRaster's constructor takes the format and switches from the static fields but leaves the
 * area list empty; Init fills that list, so it must run before the list is read. Accepting the
 * dialog does not write the choices back to those fields: that is left to the caller, who reads
 * the widgets. Each class has its own stored window position.
 */
#include "app/dialogs/misc/dialog_raster.h"

#include "app/dialogs/document/dialog_frame.h"
#include "app/i18n/trans_raster.h"
#include "app/i18n/trans_shortcut.h"
#include "zelk/core/vazav.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

int DialogRaster::gType = 0;
bool DialogRaster::gColor = false;
bool DialogRaster::gText = false;
bool DialogRaster::gHalf = false;
int DialogRaster::gOutput = 0;
bool DialogRaster::gPosInit = false;
int DialogRaster::gPosX = 0;
int DialogRaster::gPosY = 0;

bool DialogPattern::gPosInit = false;
int DialogPattern::gPosX = 0;
int DialogPattern::gPosY = 0;
int DialogPattern::gPosWidth = 0;
int DialogPattern::gPosHeight = 0;

bool DialogSelectColor::gPosInit = false;
int DialogSelectColor::gPosX = 0;
int DialogSelectColor::gPosY = 0;

namespace {

QCheckBox* Switch(QWidget* parent, QBoxLayout* box, const QString& text, bool checked)
{
    auto* check = new QCheckBox(text, parent);
    check->setChecked(checked);
    box->addWidget(check);
    return check;
}

// A label (stretch 1) and a list (stretch 2) as a row of box.
QComboBox* ListRow(QWidget* parent, QBoxLayout* box, const QString& label)
{
    auto* row = new QHBoxLayout;
    auto* list = new QComboBox(parent);
    row->addWidget(new QLabel(label, parent), 1);
    row->addWidget(list, 2);
    box->addLayout(row);
    return list;
}

} // namespace

DialogRaster::DialogRaster(QWidget* parent) : QDialog(parent)
{
    auto* box = new QVBoxLayout(this);
    m_output = ListRow(this, box, Str(1));
    // The text ids have a gap, but the list index is what counts: 0, 1, 2 in the numbering gType
    // uses.
    for (int id : {2, 3, 10}) m_output->addItem(Str(id));
    // A remembered type outside 0 .. 2 falls back to the first entry.
    m_output->setCurrentIndex(gType >= 0 && gType < 3 ? gType : 0);
    m_color = Switch(this, box, Str(4), gColor);
    m_text = Switch(this, box, Str(9), gText);
    m_half = Switch(this, box, Str(11), gHalf);
    m_area = ListRow(this, box, Str(5));
    AddOkCancelRow(this, box);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    setWindowTitle(Str(0));
}

QSize DialogRaster::sizeHint() const { return QSize(zelk::CVazav::MagInt(300), 1); }

QString DialogRaster::Str(int id) { return Trans_StrRaster(id); }

void DialogRaster::Init(bool spread, bool choosable)
{
    // Init can run again for another document; without this the entries would pile up.
    m_area->clear();
    m_area->addItem(Str(20));
    m_area->addItem(Str(21));
    // The two frames come last, so leaving them out does not shift the indices of the first two
    // areas.
    if (!spread) {
        m_area->addItem(Str(22));
        m_area->addItem(Str(23));
    }
    // The reset goes into the static itself. With a spread the list has 2 entries, so a remembered
    // 3 becomes 0 and stays 0 for a later document that does offer the frames. The same happens
    // when the area is not choosable.
    if (gOutput < 0 || gOutput >= m_area->count() || !choosable) gOutput = 0;
    m_area->setEnabled(choosable);
    m_area->setCurrentIndex(gOutput);
}

void DialogRaster::showEvent(QShowEvent*) { RestoreDialogPos(this, gPosInit, gPosX, gPosY); }

void DialogRaster::hideEvent(QHideEvent*) { StoreDialogPos(this, gPosInit, gPosX, gPosY); }

DialogPattern::DialogPattern(QWidget* parent) : QDialog(parent) {}

QSize DialogPattern::sizeHint() const { return QSize(450, 1); }

QString DialogPattern::Str(int) { return QString(); }

void DialogPattern::showEvent(QShowEvent*)
{
    RestoreDialogPos(this, gPosInit, gPosX, gPosY);
    // Width and height start at 0, so the size is applied only once gPosInit is set.
    if (gPosInit) resize(gPosWidth, gPosHeight);
}

void DialogPattern::hideEvent(QHideEvent*)
{
    StoreDialogPos(this, gPosInit, gPosX, gPosY);
    // geometry() leaves out the window frame, as resize() does, so the size does not grow from one
    // showing to the next.
    gPosWidth = geometry().width();
    gPosHeight = geometry().height();
}

DialogSelectColor::DialogSelectColor(QWidget* parent) : QDialog(parent)
{
    auto* box = new QVBoxLayout(this);
    AddOkCancelRow(this, box);
    setWindowTitle(Str(0));
}

// The texts come from the shortcut table, not the raster one, so ids are not interchangeable with
// DialogRaster's.
QString DialogSelectColor::Str(int id) { return Trans_StrShortcut(id); }

void DialogSelectColor::showEvent(QShowEvent*) { RestoreDialogPos(this, gPosInit, gPosX, gPosY); }

void DialogSelectColor::hideEvent(QHideEvent*) { StoreDialogPos(this, gPosInit, gPosX, gPosY); }
