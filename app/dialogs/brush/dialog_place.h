// Where a small modal dialog of the brush dock comes back during the run: where the
// user last left it, or centred over the active window the first time.
#pragma once

class QDialog;

void RestoreDialogPlace(QDialog* dialog, bool known, int x, int y);
void StoreDialogPlace(const QDialog* dialog, bool& known, int& x, int& y);
