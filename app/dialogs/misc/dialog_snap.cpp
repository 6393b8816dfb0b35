/*
 * Asks for a name in a modal dialog whose run can be replaced. Ask builds the dialog on the stack,
 * fills the edit and passes it to g_runner, which is exec() unless SetRunner put in another
 * function.
 */
#include "app/dialogs/misc/dialog_snap.h"

#include "app/dialogs/document/dialog_frame.h"
#include "zelk/core/qt_widgets.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

bool DialogSnap::gPosInit = false;
int DialogSnap::gPosX = 0;
int DialogSnap::gPosY = 0;

namespace {
int ExecSnap(DialogSnap& d) { return d.exec(); }
DialogSnap::TRunner g_runner = &ExecSnap;
} // namespace

DialogSnap::DialogSnap(QWidget* parent) : QDialog(parent)
{
    zelk::RemoveQuestion(this);
    auto* box = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_edit = new QLineEdit(this);
    row->addWidget(m_edit);
    box->addLayout(row);
    AddOkCancelRow(this, box);
}

DialogSnap::TRunner DialogSnap::SetRunner(TRunner runner)
{
    const TRunner before = g_runner;
    // Null brings back the modal run, so g_runner can be called without a check; the returned
    // runner lets a caller restore the earlier one.
    g_runner = runner ? runner : &ExecSnap;
    return before;
}

bool DialogSnap::Ask(QWidget* parent, const QString& initial, QString* name)
{
    DialogSnap d(parent);
    d.m_edit->setText(initial);
    d.m_edit->setFocus(Qt::OtherFocusReason);
    // On any other result *name is left untouched.
    if (g_runner(d) != QDialog::Accepted) return false;
    if (name) *name = d.m_edit->text();
    return true;
}

void DialogSnap::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPos(this, gPosInit, gPosX, gPosY);
}

void DialogSnap::hideEvent(QHideEvent* e)
{
    StoreDialogPos(this, gPosInit, gPosX, gPosY);
    QDialog::hideEvent(e);
}
