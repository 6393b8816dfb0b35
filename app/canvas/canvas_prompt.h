// The questions, warnings and option dialogs of the canvas windows go through here, so
// that the program asks the user and the tests answer for them.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

struct NCanvasPrompt {
    enum Kind { Warning, Question, Dialog };
    Kind kind = Warning;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // The option dialog for Kind Dialog; the answer sets its controls.
    QDialog* dialog = nullptr;
};

// Answers every prompt instead of the user while installed (empty uninstalls): a
// standard button for boxes, QDialog::Accepted or Rejected for dialogs.
using TCanvasPromptHook = std::function<int(const NCanvasPrompt&)>;
void SetCanvasPromptHook(TCanvasPromptHook hook);

// A box with an empty title and no default button; the button chosen.
int CanvasWarning(QWidget* parent, const QString& text,
                  QMessageBox::StandardButtons buttons = QMessageBox::Ok);
int CanvasQuestion(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons);
// Runs the dialog modally; its result.
int CanvasExec(QDialog& dialog);
