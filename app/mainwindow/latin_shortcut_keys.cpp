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
    if (!IsOtherScript(key->key())) return false;
    QObject* focus = static_cast<QWindow*>(watched)->focusObject();
    if (!focus || FocusClaims(focus, *key)) return false;
    const int latin = platform::LatinKeyOf(key->nativeScanCode());
    if (!latin) return false;
    return qt_sendShortcutOverrideEvent(focus, key->timestamp(), latin, key->modifiers(), key->text(),
                                        key->isAutoRepeat(), key->count());
}
