// The tip outline dialog: what each shape entry puts into the text box, and the
// text the caller gets back from a modal run (answered in place of the user).
#include "app/dialogs/brush/dialog_path_edit.h"

#include "_vazav/brush/stroke_material.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Changing the index from code does not emit activated, which Qt keeps for a choice made by the
// user, so the signal is sent by hand after the index is set.
void Choose(DialogPathEdit& dialog, int index)
{
    dialog.combo->setCurrentIndex(index);
    emit dialog.combo->activated(index);
}

TEST(PathDialog, EntriesFillTheBoxAndReplaceTypedText)
{
    DialogPathEdit dialog;
    EXPECT_EQ(dialog.windowTitle(), QString("Set SVG path"));
    EXPECT_EQ(dialog.combo->currentText(), QString("------"));
    EXPECT_TRUE(dialog.pathEdit->toPlainText().isEmpty());
    // The rows stand in the order of the drop-down list. A null QString compares equal to an empty
    // one, so the dashes entry expects an empty box.
    const std::pair<const char*, QString> entries[] = {
        {"------", QString()},
        {"Arrow", "M 0 0 L 10 5 L 0 10 L 3 5 Z"},
        {"Rect", "M 0 0 L 10 0 L 10 10 L 0 10 Z"},
        {"Diamond", "M 10 0 L 30 0 L 40 10 L 20 30 L 0 10 Z"},
        {"Heart", zelk::CStrokePath::PathHeart()},
    };
    ASSERT_EQ(dialog.combo->count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(dialog.combo->itemText(i), QString(entries[i].first));
        // Text is put in before each choice, so entry 0 passes only if it really clears the box.
        dialog.pathEdit->setPlainText("typed by hand");
        Choose(dialog, i);
        EXPECT_EQ(dialog.pathEdit->toPlainText(), entries[i].second) << i;
    }
    Choose(dialog, 4);
    Choose(dialog, 0);
    EXPECT_TRUE(dialog.pathEdit->toPlainText().isEmpty());
    // 5 is one past the last entry and -1 is the index QComboBox reports when nothing is selected.
    EXPECT_TRUE(DialogPathEdit::PresetPath(5).isEmpty());
    EXPECT_TRUE(DialogPathEdit::PresetPath(-1).isEmpty());
}

TEST(PathDialog, LinesJoinWithABlankAndEmptyLinesDrop)
{
    // The second case splits into "M 0 0", "", "L 10 5", "Z" and "". The empty pieces go, the rest
    // join with one blank, and the carriage return leaves no trace.
    const std::pair<QString, QString> cases[] = {
        {"10\n5", "10 5"},
        {"M 0 0\n\nL 10 5\r\nZ\n", "M 0 0 L 10 5 Z"},
        {"\n\n", ""},
        {"M 0 0 L 3 3 Z", "M 0 0 L 3 3 Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DialogPathEdit::JoinedPath(c.first), c.second) << c.first.toStdString();
}

TEST(PathDialog, RunGivesTheJoinedTextOnlyWhenAccepted)
{
    QString seen;
    // The runner gets the filled dialog and returns its result: 1 accepts, 0 rejects.
    DialogPathEdit::SetRunner([&](DialogPathEdit& d) {
        seen = d.pathEdit->toPlainText();
        d.pathEdit->selectAll();
        QTest::keyClicks(d.pathEdit, "10");
        QTest::keyClick(d.pathEdit, Qt::Key_Return);
        QTest::keyClicks(d.pathEdit, "5");
        return 1;
    });
    QString text = "M 1 1";
    EXPECT_TRUE(DialogPathEdit::Run(text));
    EXPECT_EQ(seen, QString("M 1 1"));
    EXPECT_EQ(text, QString("10 5"));

    // What was pasted comes back as it was, a no-break space or a rare letter included.
    const QString pasted = QString::fromUcs4(U"M 0\u00A00 L 5 5\n\U00020000 e\u0301");
    DialogPathEdit::SetRunner([&](DialogPathEdit& d) {
        d.pathEdit->setPlainText(pasted);
        return 1;
    });
    EXPECT_TRUE(DialogPathEdit::Run(text));
    // Qt's toPlainText turns U+00A0 into an ordinary space, so the result cannot come from that
    // call. U+20000 takes two UTF-16 units.
    EXPECT_EQ(text, QString::fromUcs4(U"M 0\u00A00 L 5 5 \U00020000 e\u0301"));
    QString kept = QString::fromUcs4(U"M\u00A01 1");
    DialogPathEdit::SetRunner([&](DialogPathEdit& d) {
        // Read as raw text, since toPlainText would hide whether the no-break space reached the
        // box.
        seen = d.pathEdit->document()->toRawText();
        return 1;
    });
    EXPECT_TRUE(DialogPathEdit::Run(kept));
    EXPECT_EQ(seen, QString::fromUcs4(U"M\u00A01 1"));
    EXPECT_EQ(kept, QString::fromUcs4(U"M\u00A01 1"));
    text = "10 5";

    DialogPathEdit::SetRunner([](DialogPathEdit& d) {
        d.pathEdit->setPlainText("changed");
        return 0;
    });
    EXPECT_FALSE(DialogPathEdit::Run(text));
    // The box held "changed", but a rejected run leaves the caller's string alone.
    EXPECT_EQ(text, QString("10 5"));
    // The runner is set by a static call and would otherwise outlive this test.
    DialogPathEdit::SetRunner(nullptr);
}

} // namespace
