// Escape is every dialog's Cancel: each dialog of the program's list, made offscreen as
// its command makes it, shown and given the keyboard, closes on Escape wherever the focus
// sits inside it. The one window that takes Escape as a key of its own is the shortcut
// capture, which records it as a chord (its own tests hold that).
#include "tests/app/i18n/dialog_makers.h"

#include <QApplication>
#include <QDialog>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace dialog_escape_test {
namespace {

// Windows where Escape is input, not Cancel.
const std::set<std::string> kEscapeIsInput = {"DialogShortcutInput"};

// Shows dialog with the keyboard in it, the focus moved to focus when given.
void ShowFocused(QDialog& dialog, QWidget* focus)
{
    dialog.show();
    dialog.activateWindow();
    QApplication::processEvents();
    if (focus) focus->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

// Escape as the keyboard delivers it: to the widget with the focus, else the window.
void PressEscape(QDialog& dialog)
{
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != &dialog) target = &dialog;
    QTest::keyClick(target, Qt::Key_Escape);
    QApplication::processEvents();
}

std::string Describe(const QWidget* w)
{
    if (!w) return "the dialog itself";
    std::string text = w->metaObject()->className();
    if (!w->objectName().isEmpty()) text += " \"" + w->objectName().toStdString() + "\"";
    return text;
}

class DialogEscape : public ::testing::Test {
protected:
    static void TearDownTestSuite() { ReleaseDialogFixture(); }
};

TEST_F(DialogEscape, EscapeClosesEveryDialogWhereverTheFocusSits)
{
    NLanguageScope english(1);
    int dialogs = 0;
    for (const NDialogMaker& maker : DialogMakers()) {
        if (kEscapeIsInput.count(maker.name)) continue;
        std::unique_ptr<QWidget> made = maker.make(DialogFixture());
        auto* dialog = qobject_cast<QDialog*>(made.get());
        // Dock panels and bars live inside the main window and have no Cancel.
        if (!dialog) continue;
        ++dialogs;
        // First as it opens, then with the focus on each control that takes it by Tab.
        std::vector<QWidget*> stops = {nullptr};
        for (QWidget* child : dialog->findChildren<QWidget*>())
            if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(dialog) && child->isEnabled())
                stops.push_back(child);
        for (QWidget* stop : stops) {
            ShowFocused(*dialog, stop);
            if (!dialog->isVisible()) break;
            const std::string where = Describe(stop ? QApplication::focusWidget() : nullptr);
            PressEscape(*dialog);
            EXPECT_FALSE(dialog->isVisible()) << maker.name << ": Escape with the focus on " << where;
            if (dialog->isVisible()) {
                dialog->hide();
                break;
            }
        }
    }
    EXPECT_GT(dialogs, 60);
}

} // namespace
} // namespace dialog_escape_test
