// The position memory of the small document dialogs: each class keeps where it was
// last hidden for the rest of the run (not saved). Until it was hidden once, a dialog
// opens centred on the main window.
#pragma once

class QDialog;

// Moves the dialog to (x, y) when init is set, else centres it on its parent's window
// (the main window when it has no parent).
void RestoreDialogPos(QDialog* dialog, bool init, int x, int y);
// Keeps the dialog's position and sets init.
void StoreDialogPos(const QDialog* dialog, bool& init, int& x, int& y);
