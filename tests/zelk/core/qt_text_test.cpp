// Text cut to a length only between whole characters, from either end, a name field whose
// limit never leaves half a surrogate pair, and an edit's text read back as it was typed.
#include "tests/zelk/core/qt_test_app.h"
#include "zelk/core/qt_text.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

using namespace zelk;

namespace {

QString U(const char32_t* text) { return QString::fromUcs4(text); }

struct NCut {
    QString text;
    int max;
    QString left;
    QString right;
};

} // namespace

TEST(QtText, CutsFallBetweenWholeCharacters)
{
    const NCut cases[] = {
        {"abcdef", 4, "abcd", "cdef"},
        {"abc", 3, "abc", "abc"},
        {"abc", 10, "abc", "abc"},
        {"abc", 0, "", ""},
        {"", 2, "", ""},
        {U(U"\u6771\u4EAC\u99C5"), 2, U(U"\u6771\u4EAC"), U(U"\u4EAC\u99C5")},
        // An emoji across the limit stays out whole; one that ends at the limit stays in.
        {U(U"ab\U0001F600cd"), 3, "ab", "cd"},
        {U(U"ab\U0001F600cd"), 4, U(U"ab\U0001F600"), U(U"\U0001F600cd")},
        {U(U"\U00020000\U00020001"), 3, U(U"\U00020000"), U(U"\U00020001")},
        {U(U"\U00020000"), 1, "", ""},
        // A letter keeps its combining marks, a joined emoji and a flag stay one.
        {U(U"xe\u0301y"), 2, "x", "y"},
        {U(U"xe\u0301y"), 3, U(U"xe\u0301"), U(U"e\u0301y")},
        {U(U"a\U0001F468\u200D\U0001F469b"), 4, "a", "b"},
        {U(U"a\U0001F1EF\U0001F1F5b"), 3, "a", "b"},
        {U(U"a\U0001F1EF\U0001F1F5b"), 5, U(U"a\U0001F1EF\U0001F1F5"), U(U"\U0001F1EF\U0001F1F5b")},
    };
    for (const NCut& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + std::to_string(c.max));
        EXPECT_EQ(LeftWhole(c.text, c.max).toStdU32String(), c.left.toStdU32String());
        EXPECT_EQ(RightWhole(c.text, c.max).toStdU32String(), c.right.toStdU32String());
    }
}

TEST(QtText, NameFieldLimitNeverLeavesHalfASurrogatePair)
{
    ASSERT_NE(test::QtTestApplication(), nullptr);
    const struct {
        QString before;
        int cursor;
        QString inserted;
        QString text;
        int after;
    } cases[] = {
        {"", 0, U(U"abc\U0001F600"), "abc", 3},        {"", 0, U(U"ab\U0001F600"), U(U"ab\U0001F600"), 4},
        {"", 0, U(U"abc\U00020000x"), "abc", 3},       {"abc", 3, U(U"\U0001F600"), "abc", 3},
        {"abc", 1, U(U"\U0001F600"), "abc", 1},        {"ab", 1, U(U"\U0001F600"), U(U"a\U0001F600b"), 3},
        {"", 0, U(U"abc\u00E9x"), U(U"abc\u00E9"), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inserted.toStdString());
        QLineEdit edit;
        SetMaxLengthWhole(&edit, 4);
        EXPECT_EQ(edit.maxLength(), 4);
        edit.setText(c.before);
        edit.setCursorPosition(c.cursor);
        edit.insert(c.inserted);
        EXPECT_EQ(edit.text().toStdU32String(), c.text.toStdU32String());
        EXPECT_EQ(edit.cursorPosition(), c.after);
    }
    // A text set whole is cut the same way.
    QLineEdit edit;
    SetMaxLengthWhole(&edit, 4);
    edit.setText(U(U"abc\U0001F600"));
    EXPECT_EQ(edit.text(), QString("abc"));
}

TEST(QtText, EditTextKeepsEveryCodePoint)
{
    ASSERT_NE(test::QtTestApplication(), nullptr);
    const struct {
        QString typed;
        QString read;
    } cases[] = {
        {U(U"10\u00A0km \u00AB\u00A0x\u00A0\u00BB"), U(U"10\u00A0km \u00AB\u00A0x\u00A0\u00BB")},
        {U(U"a\u202Fb\u2007c\u3000d"), U(U"a\u202Fb\u2007c\u3000d")},
        {U(U"e\u0301 \U00020000 \U0001F468\u200D\U0001F469"),
         U(U"e\u0301 \U00020000 \U0001F468\u200D\U0001F469")},
        {U(U"a\nb\u2028c\n"), "a\nb\nc\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QPlainTextEdit plain;
        plain.setPlainText(c.typed);
        EXPECT_EQ(EditText(*plain.document()).toStdU32String(), c.read.toStdU32String());
        QTextEdit rich;
        rich.setPlainText(c.typed);
        EXPECT_EQ(EditText(*rich.document()).toStdU32String(), c.read.toStdU32String());
    }
}
