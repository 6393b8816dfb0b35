// The one road of the front end's message boxes. A command that tells the user
// something or asks a question goes through ShowMessage, never through QMessageBox's
// static calls, so a widget test can answer in place of the user and count what was
// shown without ever waiting in a modal loop.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

struct NMessage {
    QMessageBox::Icon icon = QMessageBox::Warning;
    QWidget* parent = nullptr;
    QString title;
    QString text;
    QString informative;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // The text can be selected and copied (a path or an address to take elsewhere).
    bool selectable = false;
};

using TMessageBoxRunner = std::function<QMessageBox::StandardButton(const NMessage&)>;

// Shows the box modally (or asks the installed runner) and returns the button pressed.
QMessageBox::StandardButton ShowMessage(const NMessage& message);
// The common box: an icon, a parent, a text, buttons and an informative line, with an empty
// title and no default button.
QMessageBox::StandardButton ShowMessage(QMessageBox::Icon icon, QWidget* parent, const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        const QString& informative = QString());
// Replaces the runner (an empty one restores the real box); returns the previous one.
TMessageBoxRunner SetMessageBoxRunner(TMessageBoxRunner runner);

// A save that keeps failing (a full disk, a folder made read-only) is told at its first
// failure only: a box at every later edit would tell nothing new and stand in the way of
// the work. A save that goes through again makes the next failure news.
class CFailureNotice {
public:
    // Whether a save that ended so is to be told: a failure after a success, or the first.
    bool Tell(bool saved)
    {
        const bool tell = !saved && !m_told;
        m_told = !saved;
        return tell;
    }

private:
    bool m_told = false;
};
