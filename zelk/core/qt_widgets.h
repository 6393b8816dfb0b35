// Small helpers that every dialog of the program calls on its widgets.
#pragma once

#include <QString>

class QDialog;
class QLineEdit;
class QObject;
class QValidator;
class QWidget;

namespace zelk {

// Centres the dialog over `over` (geometry rectangles, inclusive edges, integer halving).
// Nothing happens when either is null.
void InitDialogPos(QDialog* dialog, QWidget* over);

// A dialog's place kept as the place of its contents (x, y), and the dialog put back
// there. A window's frame is not known before it maps, so a frame position (QWidget::pos)
// given back to move() is taken as the contents' place: a dialog made anew at every
// showing crept up by its title bar each time, out of the screen in the end.
void KeepDialogPlace(const QWidget* dialog, int& x, int& y);
void PlaceDialog(QWidget* dialog, int x, int y);

// Number entry fields take 0.01 to 30000 with two decimals; the validator belongs to parent.
void SetNumberValidator(QLineEdit* edit, QObject* parent);

// The same kind of validator for fields with another range: a plain decimal number with
// either decimal mark typed and the point kept, so the classic readers see what was meant.
// It belongs to parent and may serve several fields.
QValidator* NewNumberValidator(double bottom, double top, int decimals, QObject* parent);

// A number from text the user typed without such a field (a list, a field without a
// validator), with either decimal mark and blanks around it; ok says whether it was one.
double ReadTypedNumber(QString text, bool* ok);

// Window-decoration adjustments that other desktops need; nothing to do here.
void RemoveQuestion(QDialog* dialog);
void SetQtTitleBarMode(QWidget* widget, bool on);

} // namespace zelk
