/*
 * Decides which clipboard a paste should use, the program's own or the system's, and asks when
 * that is not clear. ClipboardSource looks at what both hold and may answer Ask; AskClipboard then
 * supplies the choice as a number. The dialog's last selection is kept in a static for the next
 * time it is built.
 */
#include "app/dialogs/document/dialog_clip_select.h"

#include "_vazav/heron/heron_manager.h"
#include "app/canvas/canvas_prompt.h"
#include "app/dialogs/document/dialog_frame.h"
#include "app/i18n/trans_mh.h"
#include "zelk/core/vazav.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

int DialogClipSelect::gDefault = 0;
bool DialogClipSelect::gPosInit = false;
int DialogClipSelect::gPosX = 0;
int DialogClipSelect::gPosY = 0;

DialogClipSelect::DialogClipSelect(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Str(0));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* box = new QVBoxLayout(this);
    auto* group = new QButtonGroup(this);
    m_own = new QRadioButton(Str(1), this);
    m_system = new QRadioButton(Str(2), this);
    group->addButton(m_own);
    group->addButton(m_system);
    (gDefault == 1 ? m_system : m_own)->setChecked(true);
    box->addWidget(m_own);
    box->addWidget(m_system);
    AddOkCancelRow(this, box);
}

QSize DialogClipSelect::sizeHint() const { return QSize(zelk::CVazav::MagInt(250), 1); }

// 0 is the own clipboard and 1 the system's, the same coding as gDefault.
int DialogClipSelect::Type() const { return m_own->isChecked() ? 0 : 1; }

// The dialog's texts start at 3500 in the shared table: Str(2) fetches 3502.
QString DialogClipSelect::Str(int id) { return Trans_StrMH(3500 + id); }

void DialogClipSelect::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPos(this, gPosInit, gPosX, gPosY);
    repaint();
}

void DialogClipSelect::hideEvent(QHideEvent* e)
{
    StoreDialogPos(this, gPosInit, gPosX, gPosY);
    // Stored whenever the dialog hides, so a choice is remembered after Cancel too.
    gDefault = m_system->isChecked() ? 1 : 0;
    QDialog::hideEvent(e);
}

TClipSource ClipboardSource()
{
    zelk::HeronManager* m = zelk::HM();
    const bool own = m->HasClipboardOwn(), system = m->HasClipboardSystem();
    // With both filled, a simple layer in the own clipboard gives way to the system's without a
    // question.
    if (own && system) return m->Clipboard().IsSimpleLayer() ? TClipSource::System : TClipSource::Ask;
    if (system) return TClipSource::System;
    return own ? TClipSource::Own : TClipSource::None;
}

int AskClipboard(QWidget* parent)
{
    DialogClipSelect dialog(parent);
    // -1 marks a cancelled dialog, distinct from both values of Type, so callers must test for it
    // first.
    if (CanvasExec(dialog) != QDialog::Accepted) return -1;
    return dialog.Type();
}
