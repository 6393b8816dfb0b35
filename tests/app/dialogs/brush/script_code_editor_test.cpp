// The script editor's text widget and its colouring: the line-number gutter's width
// rule, the current-line highlight, and the highlighter's groups line by line in
// both interface schemes, with its word lists checked against the engine's script
// interface and the stock Lua interpreter.
#include "_vazav/brush/brush_lua.h"
#include "_vazav/brush/brush_script.h"
#include "_vazav/brush/vazav_brush.h"
#include "app/dialogs/brush/code_editor.h"
#include "app/dialogs/brush/highlighter_bs.h"
#include "tests/app/dialogs/brush/stock_lua.h"
#include "zelk/core/vazav.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <string>

namespace {

// Dark or light interface for the lifetime of the object.
class NScheme {
public:
    // The former mode is read in the initialiser list, before the body overwrites it.
    explicit NScheme(bool dark) : m_was(zelk::CVazav::DarkMode()) { zelk::CVazav::SetDarkMode(dark); }
    // The mode is global to the program. Without the restore a later test would inherit it, such
    // as NoStatePassesBetweenLines, which expects the light colours without setting a scheme.
    ~NScheme() { zelk::CVazav::SetDarkMode(m_was); }

private:
    bool m_was;
};

// One editor goes through all the steps, so the gutter has to shrink as well as grow, for example
// from 100 lines with three digits to a single line with one.
TEST(CodeEditorTest, GutterWidensPastNineLinesAndNarrowsBack)
{
    CodeEditor editor;
    editor.resize(300, 200);
    // Measured with the editor's own font, so the expected widths hold for whatever font is in
    // use.
    const int digit = editor.fontMetrics().horizontalAdvance(QLatin1Char('9'));
    struct NStep {
        int lines;
        int digits;
    };
    // Empty first: one digit, as for one line.
    const NStep steps[] = {{0, 1}, {9, 1}, {10, 2}, {9, 1}, {99, 2}, {100, 3}, {1, 1}};
    for (const NStep& s : steps) {
        QStringList lines;
        // Joining n lines uses n - 1 line breaks and so gives n text blocks. With n = 0 the text
        // is empty, and a document still has one block then.
        for (int i = 0; i < s.lines; ++i) lines << QStringLiteral("x");
        editor.setPlainText(lines.join('\n'));
        // Three pixels plus the digits, so 100 lines need 3 + 3 * digit.
        EXPECT_EQ(editor.lineNumberAreaWidth(), 3 + s.digits * digit) << s.lines;
        // The text moves with the gutter.
        EXPECT_EQ(editor.viewport()->x() - editor.contentsRect().left(), editor.lineNumberAreaWidth())
            << s.lines;
        EXPECT_EQ(editor.lineNumberArea()->sizeHint().width(), editor.lineNumberAreaWidth());
    }
}

TEST(CodeEditorTest, CurrentLineFollowsTheSchemeAndNotReadOnly)
{
    for (const bool dark : {false, true}) {
        // Set before the editor is made, so that its first highlight already uses this scheme.
        const NScheme scheme(dark);
        CodeEditor editor;
        editor.setPlainText("a\nb\nc");
        // textCursor returns a copy; moving it has no effect on the editor until setTextCursor
        // hands it back.
        QTextCursor c = editor.textCursor();
        c.movePosition(QTextCursor::Down);
        editor.setTextCursor(c);
        const auto extra = editor.extraSelections();
        ASSERT_EQ(extra.size(), 1) << dark;
        EXPECT_EQ(extra[0].format.background().color(), dark ? QColor(80, 80, 80) : QColor(240, 240, 240));
        // The highlight spans the whole width by this property, while its cursor selects no text.
        EXPECT_TRUE(extra[0].format.property(QTextFormat::FullWidthSelection).toBool());
        EXPECT_EQ(extra[0].cursor.blockNumber(), 1);
        EXPECT_FALSE(extra[0].cursor.hasSelection());
        editor.setReadOnly(true);
        // The cursor moves again after the switch to read only, and the highlight of the former
        // line has to be gone as well.
        c.movePosition(QTextCursor::Down);
        editor.setTextCursor(c);
        EXPECT_TRUE(editor.extraSelections().isEmpty()) << dark;
    }
}

TEST(CodeEditorTest, GutterNumbersTheVisibleLines)
{
    CodeEditor editor;
    editor.resize(300, 200);
    editor.setPlainText("one\ntwo\nthree");
    editor.show();
    // The gutter is drawn into a picture of its own size, so the test can look at single pixels.
    QImage gutter(editor.lineNumberArea()->size(), QImage::Format_RGB32);
    editor.lineNumberArea()->render(&gutter);
    // Light grey with black digits, whatever the scheme.
    EXPECT_EQ(QColor(gutter.pixel(0, 0)), QColor(192, 192, 192));
    const int line = editor.fontMetrics().height();
    // Tells whether a row's band, one font height tall, holds a pure black pixel. The band is cut
    // at the picture's lower edge, so a row beyond it counts as empty.
    auto inked = [&](int row) {
        for (int y = row * line; y < (row + 1) * line && y < gutter.height(); ++y)
            for (int x = 0; x < gutter.width(); ++x)
                if (QColor(gutter.pixel(x, y)) == QColor(Qt::black)) return true;
        return false;
    };
    EXPECT_TRUE(inked(0));
    EXPECT_TRUE(inked(2));
    // The text has three lines, so the sixth row must carry no number even though the gutter
    // reaches further down.
    EXPECT_FALSE(inked(5));
}

// The colour group of each character: '.' none, B script names, K keywords, L library
// names, S strings, C comments; in the dark scheme c cyan (script and library names
// share it), m magenta, g green, C the same grey.
std::string Groups(HighlighterBS& highlighter, QTextDocument& doc, const QString& line, bool dark)
{
    doc.setPlainText(line);
    // Formats the text at once, so the ranges read below belong to this line.
    highlighter.rehighlight();
    std::string groups(size_t(line.size()), '.');
    // A syntax highlighter puts its formats on the block's layout and leaves the document's own
    // character formats alone, so they have to be read here.
    const QVector<QTextLayout::FormatRange> ranges = doc.firstBlock().layout()->formats();
    for (const QTextLayout::FormatRange& r : ranges) {
        const QColor c = r.format.foreground().color();
        char g = '?';
        // Grey comes first because comments have the same colour in both schemes; the other
        // colours are tied to one scheme.
        if (c == QColor(160, 160, 164))
            g = 'C';
        else if (!dark && c == QColor(0, 0, 128))
            g = 'B';
        else if (!dark && c == QColor(128, 0, 128))
            g = 'K';
        else if (!dark && c == QColor(0, 128, 128))
            g = 'L';
        else if (!dark && c == QColor(0, 128, 0))
            g = 'S';
        else if (dark && c == QColor(0, 255, 255))
            g = 'c';
        else if (dark && c == QColor(255, 0, 255))
            g = 'm';
        else if (dark && c == QColor(0, 255, 0))
            g = 'g';
        const bool bold = r.format.fontWeight() == QFont::Bold;
        // Script names, keywords and library names must be bold, strings and comments must not. A
        // breach turns the letter into '!', and so does an unknown colour that is not bold.
        if (bold != (g != 'C' && g != 'S' && g != 'g')) g = '!';
        for (int i = r.start; i < r.start + r.length && i < line.size(); ++i) groups[size_t(i)] = g;
    }
    return groups;
}

TEST(HighlighterBSTest, LinesColourByGroupLaterGroupsWinning)
{
    struct NCase {
        const char* line;
        const char* light;
        const char* dark;
    };
    // Each expected string has one letter per character of the line. Names match as whole words,
    // so xbs_fill and bs_fill2 stay plain. Where groups overlap the later one wins: in s =
    // \"a--b\" .. x the string starts at index 4, but the comment takes over from index 6 to the
    // end. Single quotes make no string, so the word in 'end' is still a keyword.
    const NCase cases[] = {
        {"bs_fill(1) xbs_fill bs_fill2 bs_fill", "BBBBBBB......................BBBBBBB",
         "ccccccc......................ccccccc"},
        {"end endless end", "KKK.........KKK", "mmm.........mmm"},
        {"local w = math.abs(x) -- size", "KKKKK.....LLLLLLLL....CCCCCCC", "mmmmm.....cccccccc....CCCCCCC"},
        // The dot matches any character.
        {"math_abs mathXabs", "LLLLLLLL.LLLLLLLL", "cccccccc.cccccccc"},
        {"s = \"a--b\" .. x", "....SSCCCCCCCCC", "....ggCCCCCCCCC"},
        // Greedy: from the first quote to the last, code between included.
        {"f(\"a\", main, \"b\")", "..SSSSSSSSSSSSSS.", "..gggggggggggggg."},
        {"-- function main()", "CCCCCCCCCCCCCCCCCC", "CCCCCCCCCCCCCCCCCC"},
        {"function param10() return bs_param1() end", "KKKKKKKK.BBBBBBB...KKKKKK.BBBBBBBBB...KKK",
         "mmmmmmmm.ccccccc...mmmmmm.ccccccccc...mmm"},
        {"x = 'end' y = string.rep", ".....KKK......LLLLLLLLLL", ".....mmm......cccccccccc"},
        {"table.insert(coroutine.yield)", "LLLLLLLLLLLL.LLLLLLLLLLLLLLL.", "cccccccccccc.ccccccccccccccc."},
    };
    for (const bool dark : {false, true}) {
        // The scheme has to be set before the highlighter is constructed, so that its colours
        // belong to it.
        const NScheme scheme(dark);
        QTextDocument doc;
        HighlighterBS highlighter(&doc);
        // This agrees with the sizes of the word lists, 98 + 21 + 55 = 174 rules, and two more for
        // strings and comments.
        EXPECT_EQ(highlighter.Rules().size(), 176);
        for (const NCase& c : cases)
            EXPECT_EQ(Groups(highlighter, doc, QString::fromLatin1(c.line), dark), dark ? c.dark : c.light)
                << c.line;
    }
}

// The first line opens a quote and never closes it. If that carried over, the second line would
// not be a plain keyword.
TEST(HighlighterBSTest, NoStatePassesBetweenLines)
{
    QTextDocument doc;
    HighlighterBS highlighter(&doc);
    doc.setPlainText("s = \"open -- here\nend\n");
    highlighter.rehighlight();
    const QTextBlock second = doc.firstBlock().next();
    ASSERT_TRUE(second.isValid());
    const auto ranges = second.layout()->formats();
    // A single range means that the keyword is the only colouring on the second line.
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(ranges[0].format.foreground().color(), QColor(128, 0, 128));
}

TEST(HighlighterBSTest, ScriptNamesAreTheEnginesInterface)
{
    lua_State* state = zelk::CBrushScriptState::Open();
    ASSERT_NE(state, nullptr);
    // The brush is registered by address, so it has to live until the state is closed at the end
    // of the test.
    zelk::CVazavBrush brush;
    zelk::CVazavBrushProgram::Register(state, &brush);
    std::string error;
    const QStringList names = HighlighterBS::BsNames();
    EXPECT_EQ(names.size(), 98);
    for (const QString& name : names) {
        // Names without the prefix, such as param10, are coloured as script names too, but this
        // check covers the bs_ functions alone.
        if (!name.startsWith("bs_")) continue;
        // Each name runs as a script of its own, so a failing assert points at one name. EXPECT
        // lets the loop go on, and the state is still closed afterwards.
        EXPECT_TRUE(zelk::CBrushScriptState::Run(
            state, "assert(type(" + name.toStdString() + ") == 'function')", &error))
            << name.toStdString() << " is not offered to scripts";
    }
    zelk::CBrushScriptState::Close(state);
}

TEST(HighlighterBSTest, LuaWordsAreTheStockInterpretersOwn)
{
    // Every keyword is reserved, and the list holds them all: no other word of a
    // generous list of candidates is.
    std::string program = "local keywords = {";
    // Each word is followed by a comma, the last one too, which a Lua table constructor allows.
    for (const QString& k : HighlighterBS::LuaKeywords()) program += "'" + k.toStdString() + "', ";
    program += "}\nlocal libs = {";
    for (const QString& l : HighlighterBS::LuaLibraryNames()) program += "'" + l.toStdString() + "', ";
    // loadstring only compiles: 'local end = 1' is a syntax error and gives nil, while 'local goto
    // = 1' must compile. A library name such as math.abs is split at the dot and looked up as
    // _G.math.abs; comparing with nil also admits members that are not functions.
    program += R"(}
        local reserved = {}
        for _, k in ipairs(keywords) do
          assert(not loadstring('local ' .. k .. ' = 1'), k .. ' is not reserved')
          reserved[k] = true
        end
        for _, w in ipairs({'goto', 'continue', 'main', 'self', 'print', 'math', 'string', 'elif', 'then_', 'switch'}) do
          assert(loadstring('local ' .. w .. ' = 1'), w .. ' is reserved')
        end
        assert(#keywords == 21)
        for _, name in ipairs(libs) do
          local lib, member = name:match('^(%a+)%.(%w+)$')
          assert(lib and _G[lib] and _G[lib][member] ~= nil, name .. ' is not in the stock library')
        end
        io.write('done'))";
    const NLuaRun run = RunStockLua(program);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The word is written by the last statement, so it shows that the script ran through every
    // check.
    EXPECT_EQ(run.out, "done");
    EXPECT_EQ(HighlighterBS::LuaLibraryNames().size(), 55);
}

} // namespace
