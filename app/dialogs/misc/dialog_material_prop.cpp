#include "app/dialogs/misc/dialog_material_prop.h"

#include "app/dialogs/document/dialog_frame.h"
#include "app/dialogs/misc/dialog_layer_colour_pick.h"
#include "app/dialogs/misc/dialog_material_caption.h"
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

DialogMaterialProp::DialogMaterialProp(QWidget* parent) : QDialog(parent)
{
    zelk::RemoveQuestion(this);
    setWindowTitle(Trans_StrMaterial(1300));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* box = new QVBoxLayout(this);

    auto* width = new QHBoxLayout;
    m_width = new QSpinBox(this);
    m_width->setRange(1, 100);
    width->addWidget(m_width);
    width->addWidget(new QLabel("pixel", this));
    box->addLayout(width);

    auto* caption = new QHBoxLayout;
    m_caption = new QLabel("1 mm", this);
    caption->addStretch(1);
    caption->addWidget(m_caption, 1);
    box->addLayout(caption);

    m_picker = new WidgetColorLayerPick(this);
    box->addWidget(m_picker);
    box->addStretch();
    AddOkCancelRow(this, box);
    connect(m_width, QOverload<int>::of(&QSpinBox::valueChanged), this, &DialogMaterialProp::onSpin);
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
    m_loaded = false;
}

void DialogMaterialProp::updateCaption()
{
    const QString text = MaterialWidthCaption(m_width->value(), m_dpi);
    if (!text.isEmpty()) m_caption->setText(text);
}

void DialogMaterialProp::onSpin(int) { updateCaption(); }

void DialogMaterialProp::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPos(this, gPosInit, gPosX, gPosY);
    m_width->setFocus(Qt::OtherFocusReason);
    m_width->selectAll();
    updateCaption();
    if (!m_loaded) {
        m_picker->Load(m_colour);
        m_loaded = true;
    }
    repaint();
}

void DialogMaterialProp::hideEvent(QHideEvent* e)
{
    StoreDialogPos(this, gPosInit, gPosX, gPosY);
    QDialog::hideEvent(e);
}
