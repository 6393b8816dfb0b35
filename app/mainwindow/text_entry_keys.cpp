#include "app/mainwindow/text_entry_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QValidator>

namespace {

bool MovesWithinTheEntry(const QKeyEvent& e)
{
    const Qt::KeyboardModifiers modifiers = e.modifiers() & ~Qt::KeypadModifier;
    switch (e.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab: return modifiers == Qt::NoModifier;
    case Qt::Key_Backtab: return (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier;
    default: return false;
    }
}

} // namespace

bool IsTextEntry(const QWidget* w)
{
    if (!w) return false;
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

QWidget* FocusedTextEntry()
{
    QWidget* w = QApplication::focusWidget();
    return IsTextEntry(w) ? w : nullptr;
}

bool TakesSpace(const QWidget* w)
{
    if (!IsTextEntry(w) || qobject_cast<const QAbstractSpinBox*>(w)) return false;
    const QLineEdit* edit = qobject_cast<const QLineEdit*>(w);
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) edit = combo->lineEdit();
    if (!edit) return true; // a text editor
    if (edit->isReadOnly()) return false;
    const QValidator* validator = edit->validator();
    if (!validator) return true;
    // The text as the Space would leave it, replacing the selection.
    QString text = edit->text();
    int pos = edit->cursorPosition();
    if (edit->hasSelectedText()) {
        pos = edit->selectionStart();
        text.remove(pos, edit->selectedText().size());
    }
    text.insert(pos, QLatin1Char(' '));
    ++pos;
    return validator->validate(text, pos) != QValidator::Invalid;
}

bool IsPanelWindowOf(const QWidget* window, const QWidget* main)
{
    if (!window || !main) return false;
    if (window == main) return true;
    return window->isWindow() && window->parentWidget() == main &&
           (qobject_cast<const QDockWidget*>(window) || qobject_cast<const QToolBar*>(window));
}

namespace {

void SendCopy(QWidget* to, const QKeyEvent& key)
{
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                   key.nativeModifiers(), key.text(), key.isAutoRepeat(), key.count());
    QCoreApplication::sendEvent(to, &copy);
}

// The widget an open popup (a menu, a combo box's list) gets the keys in: its focus
// widget, else the popup itself; null while no popup is open.
QWidget* PopupKeyReceiver()
{
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup) return nullptr;
    return popup->focusWidget() ? popup->focusWidget() : popup;
}

} // namespace

bool TextEntryKeys::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type type = e->type();
    // A key held when a popup opened is let go in it; the window still hears the release,
    // so the key is not held for the canvas and the layer list after the popup closes.
    // Presses stay the popup's: they choose its entries.
    if (type == QEvent::KeyRelease && !static_cast<QKeyEvent*>(e)->isAutoRepeat() &&
        watched == PopupKeyReceiver() && watched != m_window) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Space) m_spaceToWindow = false;
        SendCopy(m_window, *key);
        return false;
    }
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
        auto* key = static_cast<QKeyEvent*>(e);
        const bool released = type == QEvent::KeyRelease && !key->isAutoRepeat();
        if (watched == m_window) {
            if (released) m_spaceToWindow = false;
            return false;
        }
        QWidget* field = FocusedTextEntry();
        if (!m_spaceToWindow && type == QEvent::KeyPress && watched == field &&
            key->modifiers() == Qt::NoModifier && IsPanelWindowOf(field->window(), m_window) &&
            !TakesSpace(field)) {
            field->clearFocus();
            m_spaceToWindow = true;
        }
        if (m_spaceToWindow) {
            if (released) m_spaceToWindow = false;
            SendCopy(m_window, *key);
            return true;
        }
    }
    // A key event reaches a window only when none of its widgets took it.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched != m_window &&
        watched->isWidgetType() && IsPanelWindowOf(static_cast<QWidget*>(watched), m_window)) {
        SendCopy(m_window, *static_cast<QKeyEvent*>(e));
        return true;
    }
    // An accepted override hands the key to the entry as a key press; the entry's own
    // override claims only the keys that edit text.
    if (type != QEvent::ShortcutOverride || watched != FocusedTextEntry()) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    if (!MovesWithinTheEntry(*key)) return false;
    key->accept();
    return true;
}
