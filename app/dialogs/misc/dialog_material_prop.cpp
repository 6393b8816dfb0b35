/*
 * Edits the width and colour of a panel frame, with the colour held in two places. SetColor stores
 * it in m_colour, showEvent copies it into the picker, and m_loaded tells GetColor which of the
 * two holds the answer. Width and caption are handled by the base class.
 */
#include "app/dialogs/misc/dialog_material_prop.h"

#include "app/dialogs/document/dialog_frame.h"
#include "app/dialogs/misc/dialog_layer_colour_pick.h"
#include "app/i18n/trans_material.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

bool DialogMaterialProp::gPosInit = false;
int DialogMaterialProp::gPosX = 0;
int DialogMaterialProp::gPosY = 0;

DialogMaterialProp::DialogMaterialProp(QWidget* parent) : DialogMaterialWidth(parent)
{
    zelk::RemoveQuestion(this);
    setWindowTitle(Trans_StrMaterial(1300));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* box = new QVBoxLayout(this);

    auto* width = new QHBoxLayout;
    width->addWidget(m_width);
    width->addWidget(new QLabel("pixel", this));
    box->addLayout(width);

    AddCaptionRow(box);

    m_picker = new WidgetColorLayerPick(this);
    box->addWidget(m_picker);
    box->addStretch();
    AddOkCancelRow(this, box);
}

QSize DialogMaterialProp::sizeHint() const { return QSize(zelk::CVazav::MagInt(200), 1); }

void DialogMaterialProp::SetMatProp(int width, bool antialias)
{
    m_width->setValue(width);
    m_antialias = antialias;
}

int DialogMaterialProp::GetWidth() const { return m_width->value(); }

zelk::TBpp32 DialogMaterialProp::GetColor() const { return m_loaded ? m_picker->Colour() : m_colour; }

void DialogMaterialProp::SetColor(zelk::TBpp32 colour)
{
    m_colour = colour;
    // Makes the next showEvent load the picker again. Until then GetColor returns this colour,
    // even if the picker was loaded with another before.
    m_loaded = false;
}

void DialogMaterialProp::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPos(this, gPosInit, gPosX, gPosY);
    FocusWidth();
    // Loading once per SetColor keeps the user's pick when the dialog is hidden and shown again;
    // loading each time would put m_colour back.
    if (!m_loaded) {
        m_picker->Load(m_colour);
        m_loaded = true;
    }
    // Paints at once instead of waiting for the event loop.
    repaint();
}

void DialogMaterialProp::hideEvent(QHideEvent* e)
{
    StoreDialogPos(this, gPosInit, gPosX, gPosY);
    QDialog::hideEvent(e);
}
