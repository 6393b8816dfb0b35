#include "app/mainwindow/latin_shortcut_keys.h"

#include "platform/latin_key.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

// Qt's own key simulation offers the shortcut map's entry under this name: the focus
// object first gets the chance to claim the key, then the shortcuts of the active window
// are tried. No other public call reaches the map.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace {

// A letter of another script: Qt names the Latin-1 keys by their own codes and the
// keys without a character from Qt::Key_Escape on.
bool IsOtherScript(int key) { return key > 0xff && key < Qt::Key_Escape; }

// A sign of the Latin range that is no letter ("/" where the Hebrew layout puts Q), or a
// dead key (the polytonic Greek layout's on [ and ]).
bool IsSignOrDeadKey(int key)
{
    const bool sign = key > 0x20 && key < 0x7f && !(key >= Qt::Key_A && key <= Qt::Key_Z);
    return sign || (key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay);
}

// The key a user of the US layout presses at the same place, when the press is to be
// tried once more as that: for another script's letter always; for a sign or a dead key
// only where the active layout types the US key's character nowhere, so that a layout
// that has it elsewhere (the French ',' where US has M) keeps its own keys.
int RetryKeyOf(const QKeyEvent& key)
{
    if (IsOtherScript(key.key())) return platform::LatinKeyOf(key.nativeScanCode());
    const int us = platform::UsKeyMissingFromLayout(key.nativeScanCode());
    return us == key.key() ? 0 : us;
}

// Whether the focus object claims the key as it came, as a field does the letters typed
// into it: then the key is typing and no command's.
bool FocusClaims(QObject* focus, const QKeyEvent& key)
{
    QKeyEvent claim(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.nativeScanCode(),
                    key.nativeVirtualKey(), key.nativeModifiers(), key.text(), key.isAutoRepeat(),
                    key.count());
    claim.ignore();
    QCoreApplication::sendEvent(focus, &claim);
    return claim.isAccepted();
}

} // namespace

bool LatinShortcutKeys::eventFilter(QObject* watched, QEvent* e)
{
    // A key press reaches a window only when no shortcut took it; it is seen there once,
    // before the window hands it to its focused widget.
    if (e->type() != QEvent::KeyPress || !e->spontaneous() || !qobject_cast<QWindow*>(watched)) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    if (!IsOtherScript(key->key()) && !IsSignOrDeadKey(key->key())) return false;
    QObject* focus = static_cast<QWindow*>(watched)->focusObject();
    if (!focus || FocusClaims(focus, *key)) return false;
    const int latin = RetryKeyOf(*key);
    if (!latin) return false;
    // A field claims Ctrl+Z, Ctrl+A, Ctrl+C, Ctrl+V and the like as its own edits: it
    // gets the key as a US layout gives it, the window's command is not run.
    QKeyEvent asLatin(QEvent::KeyPress, latin, key->modifiers(), key->nativeScanCode(),
                      key->nativeVirtualKey(), key->nativeModifiers(), QString(), key->isAutoRepeat(),
                      key->count());
    if (FocusClaims(focus, asLatin)) {
        QCoreApplication::sendEvent(focus, &asLatin);
        return true;
    }
    return qt_sendShortcutOverrideEvent(focus, key->timestamp(), latin, key->modifiers(), key->text(),
                                        key->isAutoRepeat(), key->count());
}
