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

bool TextEntryKeys::OwnField(const QWidget* field) const
{
    const QWidget* window = field->window();
    if (window == m_window) return true;
    // A floating dock or bar is a window of its own, still the main window's.
    return window->parentWidget() == m_window &&
           (qobject_cast<const QDockWidget*>(window) || qobject_cast<const QToolBar*>(window));
}

// An accepted override hands the key to the entry as a key press; the entry's own
// override claims only the keys that edit text.
bool TextEntryKeys::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type type = e->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
        auto* key = static_cast<QKeyEvent*>(e);
        const bool released = type == QEvent::KeyRelease && !key->isAutoRepeat();
        if (watched == m_window) {
            if (released) m_spaceToWindow = false;
            return false;
        }
        if (!m_spaceToWindow) {
            QWidget* field = FocusedTextEntry();
            if (type != QEvent::KeyPress || watched != field || key->modifiers() != Qt::NoModifier ||
                !OwnField(field) || TakesSpace(field))
                return false;
            field->clearFocus();
            m_spaceToWindow = true;
        }
        if (released) m_spaceToWindow = false;
        QKeyEvent copy(type, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(m_window, &copy);
        return true;
    }
    if (type != QEvent::ShortcutOverride || watched != FocusedTextEntry()) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    if (!MovesWithinTheEntry(*key)) return false;
    key->accept();
    return true;
}
