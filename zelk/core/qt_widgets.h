// Small helpers that every dialog of the program calls on its widgets.
#pragma once

class QDialog;
class QLineEdit;
class QObject;
class QWidget;

namespace zelk {

// Centres the dialog over `over` (geometry rectangles, inclusive edges, integer halving).
// Nothing happens when either is null.
void InitDialogPos(QDialog* dialog, QWidget* over);

// Number entry fields take 0.01 to 30000 with two decimals; the validator belongs to parent.
void SetNumberValidator(QLineEdit* edit, QObject* parent);

// Window-decoration adjustments that other desktops need; nothing to do here.
void RemoveQuestion(QDialog* dialog);
void SetQtTitleBarMode(QWidget* widget, bool on);

} // namespace zelk
