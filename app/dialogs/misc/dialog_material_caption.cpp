/*
 * Turns a pixel width into a millimetre text and keeps the caption label showing it. A changed
 * spin box value and FocusWidth both lead to updateCaption; setDpi only stores the resolution, so
 * it should come before the dialog is shown.
 */
#include "app/dialogs/misc/dialog_material_caption.h"

#include "zelk/core/libzelk.h"
#include "zelk/core/string_util.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSpinBox>

QString MaterialWidthCaption(int pixels, int dpi)
{
    if (dpi <= 0) return QString();
    // Centimetres times 10: 10 pixels at 254 dpi are 0.1 cm, so 1 mm.
    const double mm = zelk::Pixel2Cm(pixels, dpi) * 10.0;
    return QString::fromStdString(zelk::DoubleToString(mm, 2)) + " mm";
}

DialogMaterialWidth::DialogMaterialWidth(QWidget* parent) : QDialog(parent)
{
    m_width = new QSpinBox(this);
    m_width->setRange(1, 100);
    m_caption = new QLabel("1 mm", this);
    connect(m_width, QOverload<int>::of(&QSpinBox::valueChanged), this, &DialogMaterialWidth::onSpin);
}

void DialogMaterialWidth::AddCaptionRow(QBoxLayout* box)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_caption, 1);
    box->addLayout(row);
}

void DialogMaterialWidth::updateCaption()
{
    const QString text = MaterialWidthCaption(m_width->value(), m_dpi);
    if (!text.isEmpty()) m_caption->setText(text);
}

void DialogMaterialWidth::onSpin(int) { updateCaption(); }

void DialogMaterialWidth::FocusWidth()
{
    m_width->setFocus(Qt::OtherFocusReason);
    m_width->selectAll();
    // valueChanged is silent when the value stays the same, so a new resolution needs this call.
    updateCaption();
}
