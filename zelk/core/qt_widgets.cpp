#include "zelk/core/qt_widgets.h"

#include <QDialog>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QLocale>
#include <QWidget>

namespace zelk {

namespace {

// The classic form with either decimal mark: where the desktop writes 10,5 the user types
// the comma, and the field turns it into the point its readers take. The classic locale
// alone read that comma as a thousands separator, let it stand, and the reader then saw 10.
class CNumberValidator : public QDoubleValidator {
public:
    CNumberValidator(double bottom, double top, int decimals, QObject* parent)
        : QDoubleValidator(bottom, top, decimals, parent)
    {
        QLocale classic = QLocale::c();
        classic.setNumberOptions(QLocale::RejectGroupSeparator);
        setLocale(classic);
    }
    State validate(QString& input, int& pos) const override
    {
        input.replace(QLatin1Char(','), QLatin1Char('.'));
        return QDoubleValidator::validate(input, pos);
    }
};

} // namespace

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

QValidator* NewNumberValidator(double bottom, double top, int decimals, QObject* parent)
{
    auto* v = new CNumberValidator(bottom, top, decimals, parent);
    // A size is a plain number: "1e3" would pass as typing but be read as nothing.
    v->setNotation(QDoubleValidator::StandardNotation);
    return v;
}

double ReadTypedNumber(QString text, bool* ok)
{
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return QLocale::c().toDouble(text.trimmed(), ok);
}

void SetNumberValidator(QLineEdit* edit, QObject* parent)
{
    if (!edit) return;
    edit->setValidator(NewNumberValidator(0.01, 30000.0, 2, parent));
}

void RemoveQuestion(QDialog*) {}

void SetQtTitleBarMode(QWidget*, bool) {}

} // namespace zelk
