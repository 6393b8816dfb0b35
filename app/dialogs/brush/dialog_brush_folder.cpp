/*
 * Asks for a brush group's name in one line edit with OK and Cancel. The caller may preset the
 * text, runs the dialog and reads the text back. Each hide stores the position in statics that the
 * next show restores, so the place outlives the object.
 */
#include "app/dialogs/brush/dialog_brush_folder.h"

#include "app/dialogs/brush/dialog_place.h"
#include "app/i18n/trans_brush_folder.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

bool DialogBrushFolder::gPosInit = false;
int DialogBrushFolder::gPosX = 0;
int DialogBrushFolder::gPosY = 0;

DialogBrushFolder::DialogBrushFolder(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Str(0));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Str(1), this));
    // Tick count modulo 999 gives a proposal from 0 to 998, so two dialogs can propose the same
    // number.
    m_name = new QLineEdit(QString::number(zelk::NTick() % 999), this);
    row->addWidget(m_name);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString DialogBrushFolder::Str(int id) { return Trans_StrBrushFolder(id); }

// The height of 1 is a floor only: the layout's minimum size raises it.
QSize DialogBrushFolder::sizeHint() const { return QSize(zelk::CVazav::MagInt(200), 1); }

void DialogBrushFolder::setFolderName(const QString& name) { m_name->setText(name); }

QString DialogBrushFolder::folderName() const { return m_name->text(); }

void DialogBrushFolder::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    RestoreDialogPlace(this, gPosInit, gPosX, gPosY);
    m_name->setFocus();
    // With all the text selected, the first key typed replaces the proposal.
    m_name->selectAll();
}

void DialogBrushFolder::hideEvent(QHideEvent* e)
{
    StoreDialogPlace(this, gPosInit, gPosX, gPosY);
    QDialog::hideEvent(e);
}
