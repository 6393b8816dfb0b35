// The keys of a field that takes typed text (a dock's number field, a bar's number box):
// the keys it lets through belong to the field, not to the canvas behind it, and the
// keys that move within it are its own, not the window's commands. The keys of a
// floating dock or bar that nothing in it takes are the main window's.
#pragma once

#include <QObject>

class QWidget;

// Whether w takes typed text: a line edit, a number box, an editable combo box or a text
// editor.
bool IsTextEntry(const QWidget* w);

// The text entry that has the keyboard focus; null when the focus is elsewhere or nowhere.
QWidget* FocusedTextEntry();

// Whether window is main or one of its docks or bars floating as a window of its own.
bool IsPanelWindowOf(const QWidget* window, const QWidget* main);

// Whether a Space typed now into the entry w would go into its text: not in a number box,
// a read-only field or a field whose validator refuses the space.
bool TakesSpace(const QWidget* w);

// Installed on the application with the main window as its parent: while a text entry
// has the keyboard focus, the plain keys that move within it, step its number or go on
// to the next field (Up, Down, PageUp, PageDown, Tab, Shift+Tab) reach the entry instead
// of the window's commands bound to them (View > Flip on Up and Down, Window > Show/Hide
// on Tab). A Space that a field of the main window or its docks and bars cannot take
// ends the field's edit and goes to the window, where it is the canvas's pan key, with
// its release and repeats wherever the keyboard focus goes meanwhile. A key that no
// widget of a floating dock or bar takes goes on to the window too, as it would from the
// dock in its place: a Space held after a click in a floating dock still pans. A key let
// go while a popup (a menu, a context menu) is open reaches the window as well, so it is
// not left held when the popup closes.
class TextEntryKeys : public QObject {
public:
    explicit TextEntryKeys(QWidget* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* m_window;
    // The Space taken from a field is down: its repeats and release go to the window.
    bool m_spaceToWindow = false;
};
