/*
 * Places the document dialogs and builds their button row. The position itself lives in variables
 * of the calling class, which are read on showing and written on hiding, so each class remembers
 * its own place.
 */
#include "app/dialogs/document/dialog_frame.h"

#include "app/canvas/widget_central.h"
#include "app/shell/man.h"
#include "zelk/core/qt_widgets.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>

namespace {

// The window the central area sits in, which is the main window once it exists.
QWidget* MainWindowWidget()
{
    WidgetCentral* central = Man()->m_central;
    return central ? central->window() : nullptr;
}

} // namespace

void RestoreDialogPos(QDialog* dialog, bool init, int x, int y)
{
    if (init) {
        zelk::PlaceDialog(dialog, x, y);
        return;
    }
    // The parent may be a widget deep inside a window, so its top-level window is used for the
    // placing. Without a parent or a central area, over is null.
    QWidget* over = dialog->parentWidget() ? dialog->parentWidget()->window() : MainWindowWidget();
    zelk::InitDialogPos(dialog, over);
}

void StoreDialogPos(const QDialog* dialog, bool& init, int& x, int& y)
{
    zelk::KeepDialogPlace(dialog, x, y);
    init = true;
}

void AddOkCancelRow(QDialog* dialog, QBoxLayout* box)
{
    auto* row = new QHBoxLayout;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    row->addWidget(buttons);
    box->addLayout(row);
}
