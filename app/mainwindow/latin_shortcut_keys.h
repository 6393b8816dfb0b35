// The command keys under a layout of another script. Qt matches a key press to the
// window's shortcuts by the letter the key types, and finds the Latin letter of the
// same key only in a Latin layout set up beside the active one; with a Cyrillic, Greek
// or Hebrew layout alone, Ctrl+Z, the tool keys and every other letter key did nothing.
#pragma once

#include <QObject>

// Installed on the application: a key press of a letter of another script that no
// shortcut took and that the focused widget does not claim (a field being typed in
// keeps its letters) is tried once more as the key's Latin letter, with the same
// modifiers, and triggers the shortcut bound to that.
class LatinShortcutKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};
