#include "app/mainwindow/text_entry_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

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

// An accepted override hands the key to the entry as a key press; the entry's own
// override claims only the keys that edit text.
bool TextEntryKeys::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::ShortcutOverride || watched != FocusedTextEntry()) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    if (!MovesWithinTheEntry(*key)) return false;
    key->accept();
    return true;
}
