// A number typed into a box that also lists numbers stays the number typed: in every
// dialog, panel and bar, typing the first digits of a listed value ("1" where "10" is
// listed) must not be completed into the listed one.
#include "tests/app/i18n/dialog_makers.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>

namespace dialog_numbers_test {
namespace {

// The first characters of a listed value that are no listed value themselves.
QString UnlistedPrefix(const QComboBox& box)
{
    for (int i = 0; i < box.count(); ++i) {
        const QString item = box.itemText(i);
        bool number = false;
        item.toDouble(&number);
        if (!number || item.size() < 2) continue;
        for (int n = 1; n < item.size(); ++n) {
            const QString prefix = item.left(n);
            if (box.findText(prefix) < 0) return prefix;
        }
    }
    return QString();
}

class DialogNumbers : public ::testing::Test {
protected:
    static void TearDownTestSuite() { ReleaseDialogFixture(); }
};

TEST_F(DialogNumbers, TypedNumbersAreNotCompletedFromTheLists)
{
    NLanguageScope english(1);
    int boxes = 0;
    for (const NDialogMaker& maker : DialogMakers()) {
        std::unique_ptr<QWidget> made = maker.make(DialogFixture());
        if (!made) continue;
        QWidget* window = made->window();
        window->show();
        QApplication::setActiveWindow(window);
        for (QComboBox* box : made->findChildren<QComboBox*>()) {
            if (!box->isEditable() || !box->lineEdit() || !box->isEnabled()) continue;
            const QString typed = UnlistedPrefix(*box);
            if (typed.isEmpty()) continue;
            ++boxes;
            box->lineEdit()->clear();
            box->lineEdit()->setFocus();
            QTest::keyClicks(box->lineEdit(), typed);
            EXPECT_EQ(box->currentText().toStdString(), typed.toStdString())
                << maker.name << ": box \"" << box->objectName().toStdString() << "\"";
        }
        window->hide();
    }
    EXPECT_GT(boxes, 3);
}

} // namespace
} // namespace dialog_numbers_test
