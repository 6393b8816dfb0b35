/*
 * Sends the canvas's warnings, questions and dialogs either to an installed hook or to the real
 * window. The hook is looked up at each prompt, so setting or clearing it takes effect from the
 * next one.
 */
#include "app/canvas/canvas_prompt.h"

#include "app/shell/message_box.h"

#include <QDialog>

namespace {

TCanvasPromptHook& Hook()
{
    static TCanvasPromptHook hook;
    return hook;
}

int Box(QMessageBox::Icon icon, NCanvasPrompt::Kind kind, QWidget* parent, const QString& text,
        QMessageBox::StandardButtons buttons)
{
    // The hook's return value stands in for the pressed button; parent and icon are not passed on.
    if (Hook()) {
        NCanvasPrompt p;
        p.kind = kind;
        p.text = text;
        p.buttons = buttons;
        return Hook()(p);
    }
    return ShowMessage(icon, parent, text, buttons);
}

} // namespace

void SetCanvasPromptHook(TCanvasPromptHook hook) { Hook() = std::move(hook); }

int CanvasWarning(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons)
{
    return Box(QMessageBox::Warning, NCanvasPrompt::Warning, parent, text, buttons);
}

int CanvasQuestion(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons)
{
    return Box(QMessageBox::Question, NCanvasPrompt::Question, parent, text, buttons);
}

int CanvasExec(QDialog& dialog)
{
    // With a hook the dialog is not run here; the hook receives its address and supplies the
    // result.
    if (Hook()) {
        NCanvasPrompt p;
        p.kind = NCanvasPrompt::Dialog;
        p.dialog = &dialog;
        return Hook()(p);
    }
    return dialog.exec();
}
