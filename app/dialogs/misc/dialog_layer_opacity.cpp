/*
 * Asks for an opacity as a whole percentage in one line edit. Each text change runs onEdited,
 * which enables OK only while the text parses as an integer. Percent reads the edit afresh on each
 * call, and getAlpha converts that result, so no separate value has to be kept in step with the
 * text.
 */
#include "app/dialogs/misc/dialog_layer_opacity.h"

#include "app/dialogs/document/dialog_frame.h"
#include "app/i18n/trans_mh.h"
#include "zelk/core/libzelk.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

bool DialogLayerOpacity::gPosInit = false;
int DialogLayerOpacity::gPosX = 0;
int DialogLayerOpacity::gPosY = 0;

DialogLayerOpacity::DialogLayerOpacity(int percent, QWidget* parent) : QDialog(parent)
{
    zelk::RemoveQuestion(this);
    setWindowTitle(Trans_StrMH(2900));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* box = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_edit = new QLineEdit(QString::number(std::clamp(percent, 0, 100)), this);
    m_edit->setValidator(new QIntValidator(0, 100, m_edit));
    row->addWidget(new QLabel(Trans_StrMH(2901), this), 1);
    row->addWidget(m_edit, 1);
    row->addWidget(new QLabel("%", this), 1);
    box->addLayout(row);
    AddOkCancelRow(this, box);
    // The button is looked up among the children; m_ok stays null if no button box is found, which
    // onEdited allows for.
    if (auto* buttons = findChild<QDialogButtonBox*>()) m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(m_edit, &QLineEdit::textChanged, this, &DialogLayerOpacity::onEdited);
    m_edit->setFocus(Qt::OtherFocusReason);
    // The first text was set before textChanged was connected, so OK needs this call to get its
    // starting state.
    onEdited();
}

QSize DialogLayerOpacity::sizeHint() const { return QSize(zelk::CVazav::MagInt(250), 1); }

int DialogLayerOpacity::Percent() const
{
    bool ok = false;
    const int n = m_edit->text().trimmed().toInt(&ok);
    // Text "150" gives 100 and an empty edit gives 0.
    return ok ? std::clamp(n, 0, 100) : 0;
}

int DialogLayerOpacity::getAlpha() const { return zelk::ToAlpha255(Percent()); }

// A number the validator let through but above 100 (it allows typing on to a
// valid one) still counts: it is taken as 100.
void DialogLayerOpacity::onEdited()
{
    bool ok = false;
    m_edit->text().trimmed().toInt(&ok);
    if (m_ok) m_ok->setEnabled(ok);
}

void DialogLayerOpacity::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPos(this, gPosInit, gPosX, gPosY);
}

void DialogLayerOpacity::hideEvent(QHideEvent* e)
{
    // The statics outlive this instance, so the next dialog's showEvent passes on what was stored
    // here.
    StoreDialogPos(this, gPosInit, gPosX, gPosY);
    QDialog::hideEvent(e);
}
