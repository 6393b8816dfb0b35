#include "app/dialogs/brush/dialog_place.h"

#include "zelk/core/qt_widgets.h"

#include <QApplication>
#include <QDialog>

void RestoreDialogPlace(QDialog* dialog, bool known, int x, int y)
{
    if (known)
        dialog->move(x, y);
    else
        zelk::InitDialogPos(dialog, QApplication::activeWindow());
}

void StoreDialogPlace(const QDialog* dialog, bool& known, int& x, int& y)
{
    x = dialog->x();
    y = dialog->y();
    known = true;
}
