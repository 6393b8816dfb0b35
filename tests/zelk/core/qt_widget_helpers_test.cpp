#include "zelk/core/qt_widgets.h"
#include "tests/zelk/core/qt_test_app.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDoubleValidator>
#include <QLineEdit>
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
