#include "zelk/core/qt_widgets.h"
#include "tests/zelk/core/qt_test_app.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QLocale>
#include <QWidget>

using namespace zelk;

TEST(QtWidgetHelpers, DialogIsCentredOverItsWidget)
{
    ASSERT_NE(test::QtTestApplication(), nullptr);
    QWidget over;
    over.setGeometry(100, 50, 401, 301); // inclusive right 500, bottom 350
    QDialog dialog;
    dialog.setGeometry(0, 0, 101, 51); // inclusive right 100, bottom 50
    InitDialogPos(&dialog, &over);
    EXPECT_EQ(dialog.geometry().left(), (100 + 500) / 2 - 100 / 2);
    EXPECT_EQ(dialog.geometry().top(), (50 + 350) / 2 - 50 / 2);
    InitDialogPos(nullptr, &over);
    InitDialogPos(&dialog, nullptr);
}

TEST(QtWidgetHelpers, NumberFieldsTakeTheirRange)
{
    ASSERT_NE(test::QtTestApplication(), nullptr);
    QObject owner;
    QLineEdit edit;
    SetNumberValidator(&edit, &owner);
    auto* v = qobject_cast<const QDoubleValidator*>(edit.validator());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->parent(), &owner);
    struct Case { const char* text; QValidator::State state; };
    const Case cases[] = {
        {"0.01", QValidator::Acceptable}, {"30000", QValidator::Acceptable},
        {"12.5", QValidator::Acceptable}, {"1.234", QValidator::Invalid},
        {"40000", QValidator::Intermediate}, {"abc", QValidator::Invalid},
    };
    for (const Case& c : cases) {
        QString s = c.text;
        int pos = 0;
        EXPECT_EQ(v->validate(s, pos), c.state) << c.text;
    }
}

// A user whose keyboard and desktop write 10,5 types the comma; the field must not keep
// a text that its readers (which take the classic form) see as 10 or as nothing.
TEST(QtWidgetHelpers, NumberFieldsTakeACommaAsTheDecimalPoint)
{
    ASSERT_NE(test::QtTestApplication(), nullptr);
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German));
    struct Case {
        const char* typed;
        const char* shown; // the text the field holds after the keys
    };
    const Case cases[] = {
        {"10,5", "10.5"},
        {"10.5", "10.5"},
        {"0,25", "0.25"},
        {",5", ".5"},
        // A second decimal point, or a third decimal, is refused as it is typed.
        {"1,2,3", "1.23"},
        {"1.2,3", "1.23"},
        {"2,345", "2.34"},
        // No grouping: the comma of 1,000 is a decimal point, and its third decimal is refused.
        {"1,000", "1.00"},
    };
    for (const Case& c : cases) {
        QObject owner;
        QLineEdit edit;
        SetNumberValidator(&edit, &owner);
        for (const QChar ch : QString::fromLatin1(c.typed)) edit.insert(QString(ch));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown)) << c.typed;
        bool ok = false;
        const double read = edit.text().toDouble(&ok);
        EXPECT_TRUE(ok) << c.typed;
        EXPECT_DOUBLE_EQ(read, QString::fromLatin1(c.shown).toDouble()) << c.typed;
    }
    QLocale::setDefault(before);
}
