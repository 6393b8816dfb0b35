// Texts a user may type into any numeric field: zero, a negative, a value past every
// range, one past 32 bits, a not-a-number, nothing at all and letters. A dialog's OK must
// turn each into a value inside the field's range (or refuse it) and never crash.
#pragma once

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

#include <array>

namespace hostile_numbers {

inline const std::array<const char*, 7>& Texts()
{
    static const std::array<const char*, 7> texts = {"0", "-5", "1e308", "99999999999", "nan", "", "abc"};
    return texts;
}

// Replaces the field's text by typing, as a user who selected it all first would. A spin
// box's own validator may refuse some keys, as it would for the user; an empty text is
// typed as a Backspace over the selection.
inline void TypeInto(QWidget* field, const QString& text)
{
    field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        spin->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

} // namespace hostile_numbers
