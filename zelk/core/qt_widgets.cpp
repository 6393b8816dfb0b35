#include "zelk/core/qt_widgets.h"

#include <QDialog>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QWidget>

namespace zelk {

void InitDialogPos(QDialog* dialog, QWidget* over)
{
    if (!dialog || !over) return;
    const QRect o = over->geometry();
    const QRect d = dialog->geometry();
    const int x = (o.left() + o.right()) / 2 - (d.right() - d.left()) / 2;
    const int y = (o.top() + o.bottom()) / 2 - (d.bottom() - d.top()) / 2;
    PlaceDialog(dialog, x, y);
}

void KeepDialogPlace(const QWidget* dialog, int& x, int& y)
{
    if (!dialog) return;
    const QPoint at = dialog->geometry().topLeft();
    x = at.x();
    y = at.y();
}

void PlaceDialog(QWidget* dialog, int x, int y)
{
    if (dialog) dialog->setGeometry(QRect(QPoint(x, y), dialog->size()));
}

void SetNumberValidator(QLineEdit* edit, QObject* parent)
{
    if (!edit) return;
    auto* v = new QDoubleValidator(0.01, 30000.0, 2, parent);
    // Decimal points are typed the same way in every locale, and a size is a plain
    // number: "1e3" would pass as typing but be read as nothing.
    v->setLocale(QLocale::c());
    v->setNotation(QDoubleValidator::StandardNotation);
    edit->setValidator(v);
}

void RemoveQuestion(QDialog*) {}

void SetQtTitleBarMode(QWidget*, bool) {}

} // namespace zelk
