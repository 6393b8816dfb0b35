/*
 * Offers a pixel distance or a border and carries the choices to the next dialog in statics and
 * globals. The constructors fill the controls from that state, the show events restore the
 * position and the hide events store it. The two classes differ in who stores the choices:
 * DialogExpand writes its own whenever it is hidden, while DialogBorder keeps just its position
 * there and leaves its three globals to SetDialogBorderDefault.
 */
#include "app/dialogs/document/dialog_select_width.h"

#include "app/dialogs/document/dialog_frame.h"
#include "app/i18n/trans_border.h"
#include "app/i18n/trans_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

int DialogExpand::gValue = 1;
bool DialogExpand::gRound = false;
bool DialogExpand::gPosInit = false;
int DialogExpand::gPosX = 0;
int DialogExpand::gPosY = 0;

bool DialogBorder::gPosInit = false;
int DialogBorder::gPosX = 0;
int DialogBorder::gPosY = 0;

int gDialogBorderType = 2;
int gDialogBorderPixel = 2;
bool gDialogBorderRound = true;

namespace {

// A spin box of pixels from 1 to top, followed by the word "pixel", as a row of box.
QSpinBox* PixelRow(QDialog* dialog, QBoxLayout* box, int top, int value)
{
    auto* row = new QHBoxLayout;
    auto* spin = new QSpinBox(dialog);
    // The range has to come first because a spin box clamps the value it is given: under Qt's
    // default range of 0 to 99 a remembered 128 would be cut to 99.
    spin->setRange(1, top);
    spin->setValue(value);
    row->addWidget(spin);
    row->addWidget(new QLabel(QStringLiteral("pixel"), dialog));
    box->addLayout(row);
    return spin;
}

} // namespace

DialogExpand::DialogExpand(QWidget* parent) : QDialog(parent)
{
    auto* box = new QVBoxLayout(this);
    m_value = PixelRow(this, box, 100, gValue);
    m_round = new QCheckBox(Trans_StrMain(140), this);
    m_round->setChecked(gRound);
    box->addWidget(m_round);
    AddOkCancelRow(this, box);
}

void DialogExpand::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPos(this, gPosInit, gPosX, gPosY);
    // Typing replaces the distance.
    m_value->setFocus(Qt::OtherFocusReason);
    m_value->selectAll();
}

void DialogExpand::hideEvent(QHideEvent* e)
{
    StoreDialogPos(this, gPosInit, gPosX, gPosY);
    // Text still being edited becomes a value here, so the stored distance lies within 1 to 100.
    m_value->interpretText();
    gValue = m_value->value();
    gRound = m_round->isChecked();
    QDialog::hideEvent(e);
}

DialogBorder::DialogBorder(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Str(0));
    auto* box = new QVBoxLayout(this);
    auto* typeRow = new QHBoxLayout;
    m_type = new QComboBox(this);
    for (int id = 1; id <= 3; ++id) m_type->addItem(Str(id));
    // A remembered type outside 0 to 2 falls back to index 2; passing 5, say, would leave the box
    // with nothing selected.
    m_type->setCurrentIndex(gDialogBorderType >= 0 && gDialogBorderType < 3 ? gDialogBorderType : 2);
    typeRow->addWidget(m_type);
    box->addLayout(typeRow);
    m_pixel = PixelRow(this, box, 128, gDialogBorderPixel);
    m_round = new QCheckBox(Trans_StrMain(150), this);
    m_round->setChecked(gDialogBorderRound);
    box->addWidget(m_round);
    AddOkCancelRow(this, box);
}

QString DialogBorder::Str(int id) { return Trans_StrBorder(id); }

void DialogBorder::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPos(this, gPosInit, gPosX, gPosY);
}

void DialogBorder::hideEvent(QHideEvent* e)
{
    StoreDialogPos(this, gPosInit, gPosX, gPosY);
    QDialog::hideEvent(e);
}

// The values are taken as given; the next DialogBorder brings them into range as it fills its
// controls.
void SetDialogBorderDefault(int type, int pixel, bool round)
{
    gDialogBorderType = type;
    gDialogBorderPixel = pixel;
    gDialogBorderRound = round;
}
