/*
 * Asks for the options of a merge with three check boxes under a shared OK and Cancel row. The
 * opener sets the boxes through Init and reads them directly, while the window position lives in
 * statics that outlast each instance.
 */
#include "app/dialogs/misc/dialog_layer_merge.h"

#include "app/dialogs/document/dialog_frame.h"
#include "app/i18n/trans_layer.h"
#include "zelk/core/qt_widgets.h"
#include "zelk/core/vazav.h"

#include <QCheckBox>
#include <QVBoxLayout>

bool DialogLayerMerge::gPosInit = false;
int DialogLayerMerge::gPosX = 0;
int DialogLayerMerge::gPosY = 0;

DialogLayerMerge::DialogLayerMerge(QWidget* parent) : QDialog(parent)
{
    zelk::RemoveQuestion(this);
    setWindowTitle(Trans_StrLayer(200));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* box = new QVBoxLayout(this);
    m_hidden = new QCheckBox(Trans_StrLayer(204), this);
    m_text = new QCheckBox(Trans_StrLayer(205), this);
    m_background = new QCheckBox(Trans_StrLayer(203), this);
    for (QCheckBox* c : {m_hidden, m_text, m_background}) box->addWidget(c);
    AddOkCancelRow(this, box);
    // Starting state until the opener calls Init itself: only the background box is checked.
    Init(false, false, true, true);
}

// The height of 1 is only a hint, as the layout's minimum size makes the dialog tall enough for
// its rows.
QSize DialogLayerMerge::sizeHint() const { return QSize(zelk::CVazav::MagInt(250), 1); }

void DialogLayerMerge::Init(bool keepHidden, bool keepText, bool withBackground, bool backgroundAvailable)
{
    m_hidden->setChecked(keepHidden);
    m_text->setChecked(keepText);
    m_background->setEnabled(backgroundAvailable);
    // Unavailable wins over wanted, so a greyed box reads as unchecked.
    m_background->setChecked(withBackground && backgroundAvailable);
}

void DialogLayerMerge::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPos(this, gPosInit, gPosX, gPosY);
}

void DialogLayerMerge::hideEvent(QHideEvent* e)
{
    StoreDialogPos(this, gPosInit, gPosX, gPosY);
    QDialog::hideEvent(e);
}
