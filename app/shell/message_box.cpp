#include "app/shell/message_box.h"

#include "app/shell/dialog_centre.h"

namespace {
TMessageBoxRunner gRunner;

// A box without a parent would be centred on the screen, away from the window the user
// works in; it goes over the main window once its size is known, before it maps.
class CentredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* e) override
    {
        QMessageBox::showEvent(e);
        if (!parentWidget()) CentreDialog(this);
    }
};

QMessageBox::StandardButton RunBox(const NMessage& m)
{
    CentredBox box(m.icon, m.title, m.text, m.buttons, m.parent);
    if (!m.informative.isEmpty()) box.setInformativeText(m.informative);
    if (m.defaultButton != QMessageBox::NoButton) box.setDefaultButton(m.defaultButton);
    if (m.selectable) box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return QMessageBox::StandardButton(box.exec());
}
} // namespace

QMessageBox::StandardButton ShowMessage(const NMessage& message)
{
    return gRunner ? gRunner(message) : RunBox(message);
}

QMessageBox::StandardButton ShowMessage(QMessageBox::Icon icon, QWidget* parent, const QString& text,
                                        QMessageBox::StandardButtons buttons, const QString& informative)
{
    NMessage m;
    m.icon = icon;
    m.parent = parent;
    m.text = text;
    m.informative = informative;
    m.buttons = buttons;
    return ShowMessage(m);
}

TMessageBoxRunner SetMessageBoxRunner(TMessageBoxRunner runner)
{
    TMessageBoxRunner previous = std::move(gRunner);
    gRunner = std::move(runner);
    return previous;
}
