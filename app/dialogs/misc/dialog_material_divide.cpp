/*
 * Asks for two panel counts and hands them out through getParam. The constructor builds both rows
 * with the same helper, and the window's place passes from one use to the next through static
 * fields, stored on hiding and restored on showing.
 */
#include "app/dialogs/misc/dialog_material_divide.h"

#include "app/dialogs/document/dialog_frame.h"
#include "app/i18n/trans_material.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

bool DialogMaterialDivide::gPosInit = false;
int DialogMaterialDivide::gPosX = 0;
int DialogMaterialDivide::gPosY = 0;

namespace {

QSpinBox* CountRow(QDialog* dialog, QVBoxLayout* box, const QString& label)
{
    auto* row = new QHBoxLayout;
    auto* spin = new QSpinBox(dialog);
    // The lower bound keeps a count of 0 from reaching the caller.
    spin->setRange(1, 20);
    spin->setValue(2);
    row->addWidget(new QLabel(label, dialog), 4);
    row->addWidget(spin, 1);
    box->addLayout(row);
    return spin;
}

} // namespace

DialogMaterialDivide::DialogMaterialDivide(QWidget* parent) : QDialog(parent)
{
    zelk::RemoveQuestion(this);
    setWindowTitle(Trans_StrMaterial(0));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* box = new QVBoxLayout(this);
    // The text ids run against the row order: the first row, across, takes 2 and the second, down,
    // takes 1.
    m_horizontal = CountRow(this, box, Trans_StrMaterial(2));
    m_vertical = CountRow(this, box, Trans_StrMaterial(1));
    AddOkCancelRow(this, box);
}

// The height of 1 asks for as little as possible; the layout's minimum size then sets the real
// height.
QSize DialogMaterialDivide::sizeHint() const { return QSize(zelk::CVazav::MagInt(300), 1); }

void DialogMaterialDivide::getParam(int* horizontal, int* vertical) const
{
    *horizontal = m_horizontal->value();
    *vertical = m_vertical->value();
}

void DialogMaterialDivide::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPos(this, gPosInit, gPosX, gPosY);
}

void DialogMaterialDivide::hideEvent(QHideEvent* e)
{
    StoreDialogPos(this, gPosInit, gPosX, gPosY);
    QDialog::hideEvent(e);
}
