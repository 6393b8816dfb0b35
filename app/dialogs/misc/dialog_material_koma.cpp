/*
 * Collects the position, line width and border colour of a new panel. The width spin box and its
 * caption come from the base class, which makes them and keeps them in step; the constructor here
 * only places them among its own rows. initControl and setLineWidth prepare the dialog, showEvent
 * restores its place and focuses the width, and the getters read the widgets directly.
 */
#include "app/dialogs/misc/dialog_material_koma.h"

#include "app/dialogs/document/dialog_frame.h"
#include "app/i18n/trans_material.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

bool DialogMaterialKoma::gPosInit = false;
int DialogMaterialKoma::gPosX = 0;
int DialogMaterialKoma::gPosY = 0;

DialogMaterialKoma::DialogMaterialKoma(QWidget* parent) : DialogMaterialWidth(parent)
{
    zelk::RemoveQuestion(this);
    setWindowTitle(Trans_StrMaterial(1300));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* box = new QVBoxLayout(this);

    auto* position = new QHBoxLayout;
    m_position = new QComboBox(this);
    // The order fixes the indices: 0 unspecified, 1 inner frame, 2 outer frame. initControl relies
    // on 0 and 1.
    for (int id : {1306, 1307, 1308}) m_position->addItem(Trans_StrMaterial(id));
    position->addWidget(new QLabel(Trans_StrMaterial(1305), this));
    position->addWidget(m_position);
    box->addLayout(position);

    auto* width = new QHBoxLayout;
    width->addWidget(new QLabel(Trans_StrMaterial(1301), this));
    width->addWidget(m_width);
    box->addLayout(width);

    AddCaptionRow(box);

    auto* colour = new QHBoxLayout;
    m_colour = new QComboBox(this);
    // The item data repeats the index, 0 black and 1 foreground; useFGColor tests the index, so
    // the order must stay.
    m_colour->addItem(Trans_StrMaterial(1303), 0);
    m_colour->addItem(Trans_StrMaterial(1304), 1);
    colour->addWidget(new QLabel(Trans_StrMaterial(1302), this));
    colour->addWidget(m_colour);
    box->addLayout(colour);

    AddOkCancelRow(this, box);
}

QSize DialogMaterialKoma::sizeHint() const { return QSize(zelk::CVazav::MagInt(250), 1); }

void DialogMaterialKoma::initControl(bool useGuide)
{
    m_position->setEnabled(useGuide);
    // Set in both cases, so an earlier choice does not survive: after index 2, a call with false
    // leaves a greyed 0.
    m_position->setCurrentIndex(useGuide ? 1 : 0);
}

void DialogMaterialKoma::setLineWidth(int width) { m_width->setValue(width); }

int DialogMaterialKoma::getLineWidth() const { return m_width->value(); }

bool DialogMaterialKoma::useFGColor() const { return m_colour->currentIndex() == 1; }

void DialogMaterialKoma::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPos(this, gPosInit, gPosX, gPosY);
    // This also refreshes the caption for the resolution set before showing.
    FocusWidth();
}

void DialogMaterialKoma::hideEvent(QHideEvent* e)
{
    StoreDialogPos(this, gPosInit, gPosX, gPosY);
    QDialog::hideEvent(e);
}
