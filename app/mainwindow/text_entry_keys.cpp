#include "app/mainwindow/text_entry_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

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
