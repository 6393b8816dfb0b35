// The keys of a field that takes typed text (a dock's number field, a bar's number box):
// the keys it lets through belong to the field, not to the canvas behind it, and the
// keys that move within it are its own, not the window's commands.
#pragma once

#include <QObject>

class QWidget;

// Whether w takes typed text: a line edit, a number box, an editable combo box or a text
// editor.
bool IsTextEntry(const QWidget* w);

// The text entry that has the keyboard focus; null when the focus is elsewhere or nowhere.
QWidget* FocusedTextEntry();

// Installed on the application: while a text entry has the keyboard focus, the plain
// keys that move within it, step its number or go on to the next field (Up, Down,
// PageUp, PageDown, Tab, Shift+Tab) reach the entry instead of the window's commands
// bound to them (View > Flip on Up and Down, Window > Show/Hide on Tab).
class TextEntryKeys : public QObject {
public:
    explicit TextEntryKeys(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};
