// Texts a user may type into any numeric field: zero, a negative, a value past every
// range, one past 32 bits, a not-a-number, nothing at all and letters. A dialog's OK must
// turn each into a value inside the field's range (or refuse it) and never crash.
#pragma once

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <string>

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

// A number typed with a decimal mark, the text its field then holds and the number read.
struct TDecimalTyping {
    const char* typed;
    const char* shown;
    double read;
};

// Runs check(c) for each case under a desktop locale that writes a decimal comma and
// under the classic one, and puts the default locale back.
template <class Cases, class F>
void InEachDecimalMarkLocale(const Cases& cases, F check)
{
    const QLocale before;
    for (const QLocale& locale : {QLocale(QLocale::German), QLocale::c()}) {
        QLocale::setDefault(locale);
        for (const TDecimalTyping& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + " in " + locale.name().toStdString());
            check(c);
        }
    }
    QLocale::setDefault(before);
}

} // namespace hostile_numbers
