// What the small document dialogs share: the row of OK and Cancel under their
// controls, and the position memory: each class keeps where it was last hidden for the
// rest of the run (not saved). Until it was hidden once, a dialog opens centred on the
// main window.
#pragma once

class QBoxLayout;
class QDialog;

// Appends a row with OK (accepts the dialog) and Cancel (rejects it) to box.
void AddOkCancelRow(QDialog* dialog, QBoxLayout* box);

// Moves the dialog to (x, y) when init is set, else centres it on its parent's window
// (the main window when it has no parent).
void RestoreDialogPos(QDialog* dialog, bool init, int x, int y);
// Keeps the dialog's position and sets init.
void StoreDialogPos(const QDialog* dialog, bool& init, int& x, int& y);
