// The palette colour dialog as a user types into it: the components and the
// hexadecimal code follow each other at every keystroke, the current sample and its
// code label follow both, the previous sample keeps the colour the dialog opened with,
// the code field refuses what is not a code, and OK makes the components agree with the
// code; every hostile text in any of the four fields ends as a component of 0 .. 255.
#include "app/dialogs/dialog_palette_name.h"
#include "app/settings/list_files.h"
#include "tests/app/dialogs/hostile_numbers.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The dialog opened with the components, as the colour docks open it.
struct NOpened {
    DialogPaletteName d;
    NOpened(const char* r, const char* g, const char* b)
    {
        d.m_red->setText(r);
        d.m_green->setText(g);
        d.m_blue->setText(b);
        d.show();
    }
    ~NOpened() { d.hide(); }
    QString Components() const { return d.m_red->text() + "," + d.m_green->text() + "," + d.m_blue->text(); }
};

QString SampleStyle(const QString& code)
{
    return "background-color: #" + code + ";border-style: solid; border-width: 1px; border-color: #BCBCBC;";
}

} // namespace

TEST(PaletteColourDialog, OpensWithTheCodeOfItsComponentsInBothSamples)
{
    NOpened o("255", "0", "128");
    EXPECT_EQ(o.d.windowTitle(), "Add Color");
    EXPECT_EQ(o.d.m_hex->text(), "FF0080");
    EXPECT_EQ(o.d.m_previousCode->text(), "#FF0080");
    EXPECT_EQ(o.d.m_currentCode->text(), "#FF0080");
    EXPECT_EQ(o.d.m_previousSample->styleSheet(), SampleStyle("FF0080"));
    EXPECT_EQ(o.d.m_currentSample->styleSheet(), SampleStyle("FF0080"));
    EXPECT_TRUE(o.d.m_name->hasFocus() || !o.d.isActiveWindow());
    EXPECT_EQ(o.d.m_name->selectedText(), "---");
}

// What the user types into which field, and what every field and the current code read
// afterwards; the previous sample stays at the colour the dialog opened with.
TEST(PaletteColourDialog, ComponentsAndCodeFollowEachOtherAsTheUserTypes)
{
    const struct {
        const char* field;
        const char* typed;
        const char* hexAfter;
        const char* components;
        const char* current;
    } rows[] = {
        {"hex", "abc", "abc", "0,10,188", "#000ABC"},
        {"hex", "00ff00", "00ff00", "0,255,0", "#00FF00"},
        {"hex", "", "", "0,0,0", "#000000"},
        // A seventh significant digit and a letter past F are refused.
        {"hex", "1234567", "123456", "18,52,86", "#123456"},
        {"hex", "12g", "12", "0,0,18", "#000012"},
        {"hex", "0000001", "0000001", "0,0,1", "#000001"},
        {"red", "16", "100080", "16,0,128", "#100080"},
        {"red", "300", "1E0080", "30,0,128", "#1E0080"},
        {"red", "", "000080", ",0,128", "#000080"},
        {"blue", "7", "FF0007", "255,0,7", "#FF0007"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.field) + " <- \"" + row.typed + "\"");
        NOpened o("255", "0", "128");
        QLineEdit* field = std::string(row.field) == "hex"   ? o.d.m_hex
                           : std::string(row.field) == "red" ? o.d.m_red
                                                             : o.d.m_blue;
        hostile_numbers::TypeInto(field, row.typed);
        EXPECT_EQ(o.d.m_hex->text(), row.hexAfter);
        EXPECT_EQ(o.Components(), row.components);
        EXPECT_EQ(o.d.m_currentCode->text(), row.current);
        EXPECT_EQ(o.d.m_currentSample->styleSheet(), SampleStyle(QString(row.current).mid(1)));
        EXPECT_EQ(o.d.m_previousCode->text(), "#FF0080");
    }
}

TEST(PaletteColourDialog, TheCodeValidatorTakesOnlyCodesUpToSixDigits)
{
    QHexValidator v(0, 0xFFFFFF);
    const struct {
        const char* text;
        QValidator::State state;
    } rows[] = {{"", QValidator::Acceptable},       {"0", QValidator::Acceptable},
                {"ffffff", QValidator::Acceptable}, {"FFFFFF", QValidator::Acceptable},
                {"000abc", QValidator::Acceptable}, {"1000000", QValidator::Invalid},
                {"-1", QValidator::Invalid},        {"xyz", QValidator::Invalid},
                {"12 3", QValidator::Invalid}};
    for (const auto& row : rows) {
        QString text = row.text;
        int pos = 0;
        EXPECT_EQ(v.validate(text, pos), row.state) << row.text;
    }
}

// OK takes the code into the components even when the code was typed last; Cancel
// leaves what the caller reads to the caller.
TEST(PaletteColourDialog, OkMakesTheComponentsAgreeWithTheCode)
{
    NOpened o("1", "2", "3");
    o.d.m_hex->setText("0a0b0c");
    o.d.accept();
    EXPECT_EQ(o.d.result(), QDialog::Accepted);
    EXPECT_EQ(o.Components(), "10,11,12");
}

TEST(PaletteColourDialog, ReopensWhereItWasLastClosed)
{
    QPoint at;
    {
        NOpened o("0", "0", "0");
        o.d.move(o.d.pos() + QPoint(37, 23));
        at = o.d.pos();
    }
    NOpened again("0", "0", "0");
    EXPECT_TRUE(DialogPaletteName::gPosInit);
    EXPECT_EQ(again.d.pos(), at);
}

// Every hostile text in every field: the components read afterwards are numbers of
// 0 .. 255 and the code six hexadecimal digits.
TEST(PaletteColourDialog, HostileTextsInAnyFieldEndAsComponentsInRange)
{
    for (int f = 0; f < 4; ++f)
        for (const char* text : hostile_numbers::Texts()) {
            SCOPED_TRACE(std::string("field ") + std::to_string(f) + " <- \"" + text + "\"");
            NOpened o("12", "34", "56");
            QLineEdit* fields[] = {o.d.m_red, o.d.m_green, o.d.m_blue, o.d.m_hex};
            hostile_numbers::TypeInto(fields[f], text);
            o.d.accept();
            for (QLineEdit* e : {o.d.m_red, o.d.m_green, o.d.m_blue}) {
                bool ok = false;
                const int v = e->text().toInt(&ok);
                EXPECT_TRUE(ok) << e->text().toStdString();
                EXPECT_GE(v, 0);
                EXPECT_LE(v, 255);
            }
            EXPECT_EQ(o.d.getNormalizeCssCode().size(), 6);
        }
}

// A pasted name longer than the field ends at a whole character: the field's own cut left
// half an emoji, which the palette file stored as U+FFFD.
TEST(PaletteColourDialog, ALongPastedNameEndsAtAWholeCharacter)
{
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const QString rare = QString::fromUcs4(U"\U00020000");
    const QString a255(LIST_MAX_NAME - 1, 'a'), a254(LIST_MAX_NAME - 2, 'a');
    const struct {
        QString before; // already in the field, the cursor at its end
        QString pasted;
        QString kept;
    } cases[] = {
        {"", a255 + emoji + "x", a255},
        {"", a254 + emoji + "x", a254 + emoji},
        {"", a255 + rare, a255},
        {a255, emoji, a255},
        {"", QString(LIST_MAX_NAME + 3, QChar(0x3042)), QString(LIST_MAX_NAME, QChar(0x3042))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted.right(4).toStdString());
        NOpened o("1", "2", "3");
        o.d.m_name->setText(c.before);
        o.d.m_name->end(false);
        o.d.m_name->insert(c.pasted);
        EXPECT_EQ(o.d.m_name->text().toStdU32String(), c.kept.toStdU32String());
        EXPECT_EQ(o.d.m_name->cursorPosition(), c.kept.size());
    }
    // Typed in the middle: the pair that did not fit goes as a whole, the rest stays.
    NOpened o("1", "2", "3");
    o.d.m_name->setText(a255);
    o.d.m_name->setCursorPosition(3);
    o.d.m_name->insert(emoji);
    EXPECT_EQ(o.d.m_name->text().toStdU32String(), a255.toStdU32String());
    EXPECT_EQ(o.d.m_name->cursorPosition(), 3);
}

// A name typed at any length is one the palette file gives back at the next start.
TEST(PaletteColourDialog, ANameTypedIsOneThePaletteFileKeeps)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int length : {1, LIST_MAX_NAME, LIST_MAX_NAME + 1, 5000}) {
        SCOPED_TRACE(length);
        NOpened o("1", "2", "3");
        o.d.m_name->selectAll();
        o.d.m_name->insert(QString(length, QChar(0x3042)));
        const QString typed = o.d.m_name->text();
        EXPECT_EQ(typed.size(), std::min(length, LIST_MAX_NAME));
        zelk::CVazavPalette c;
        c.color = zelk::MakeBpp32(0xFF010203u);
        c.name = typed.toStdWString();
        const QString path = dir.filePath("Palette.ini");
        ASSERT_TRUE(WritePaletteFile(path, {c}));
        QStringList refused;
        const TPalette read = ReadPaletteFile(path, [&](const QString& line) { refused << line; });
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].name, c.name);
        EXPECT_TRUE(refused.isEmpty()) << refused.join("; ").toStdString();
    }
}
