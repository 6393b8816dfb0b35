#include "app/dialogs/brush/dialog_place.h"

#include "zelk/core/qt_widgets.h"

#include <QApplication>
#include <QDialog>

// The place kept is the contents' (not the frame's), and it is put back as the contents'
// place: a window manager's frame would otherwise lift the dialog by its title bar at
// every showing.
void RestoreDialogPlace(QDialog* dialog, bool known, int x, int y)
{
    if (known)
        zelk::PlaceDialog(dialog, x, y);
    else
        zelk::InitDialogPos(dialog, QApplication::activeWindow());
}

void StoreDialogPlace(const QDialog* dialog, bool& known, int& x, int& y)
{
    zelk::KeepDialogPlace(dialog, x, y);
    known = true;
}
