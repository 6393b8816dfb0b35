// The text dialog's controls against a balloon: lines, fonts and the vertical flag,
// size steps and limits, angles, edges, the quiet second before a preview (on a
// driven clock), the colour swatches and the remembered font in the settings record.
#include "app/dialogs/misc/dialog_text.h"

#include "app/dialogs/misc/text_color_swatch.h"
#include "app/i18n/translation_manager.h"
#include "app/settings/option_keys.h"
#include "app/shell/widget_color_picker.h"
#include "tests/app/dialogs/hostile_numbers.h"
#include "zelk/core/angle.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/panel/text_balloon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace dialog_text_test {

namespace {

// The driven clock reads this value, and it moves only when a test assigns to it, so waiting time
// passes without any real delay. Ticks count as milliseconds.
std::atomic<uint64_t> g_now{0};
uint64_t TestClock() { return g_now.load(); }

// DialogText keeps its last font, size, unit and edge colours in statics that outlive a dialog,
// and several tests overwrite them. The fixture takes a snapshot before each test and puts it back
// afterwards, so tests can run in any order. The font list is not in the snapshot; the test that
// empties it restores it itself.
class DialogTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zelk::NSetTickSource(&TestClock);
        // The clock starts well above zero because a mark of time zero has its own meaning, "apply
        // at the next tick". An ordinary change stamped with the current time must not look like
        // that.
        g_now = 100000;
        // Taken before the test body makes a dialog, since the constructor itself can write these
        // statics: the edge colours in the first dialog, the font index when none is remembered.
        m_saved = Saved{DialogText::gLastFontSize, DialogText::gLastFontUnit, DialogText::gLastFontIndex,
                        DialogText::gEdgeColor[0], DialogText::gEdgeColor[1]};
    }
    void TearDown() override
    {
        zelk::NSetTickSource(nullptr);
        // One test installs a callback that refers to a record on its own stack. Clearing it here
        // keeps later tests from calling into a destroyed object.
        DialogText::SetOptions(nullptr);
        DialogText::gLastFontSize = m_saved.size;
        DialogText::gLastFontUnit = m_saved.unit;
        DialogText::gLastFontIndex = m_saved.index;
        DialogText::gEdgeColor[0] = m_saved.edge0;
        DialogText::gEdgeColor[1] = m_saved.edge1;
    }
    static bool OkEnabled(const DialogText& d)
    {
        return d.m_buttons->button(QDialogButtonBox::Ok)->isEnabled();
    }

    // SetUp fills this by position, so the order of the members matters. Unit and index are both
    // int, and swapping them would still compile while restoring each into the other.
    struct Saved {
        double size;
        int unit, index;
        zelk::TBpp32 edge0, edge1;
    } m_saved{};
};

// A newline ends a line, and text after the last newline forms one more. "a\n\nb" therefore gives
// three lines with an empty one in the middle, while "abc\n" and "abc" both give one. OK needs at
// least one line, even an empty one, so "\n" is enough and "" is not.
TEST_F(DialogTextTest, TextSplitsIntoLinesAndOkWaitsForAnyText)
{
    struct Case {
        const char* text;
        std::vector<std::wstring> lines;
        bool ok;
    };
    const Case cases[] = {
        {"", {}, false},
        {"\n", {L""}, true},
        {"abc\n", {L"abc"}, true},
        {"abc", {L"abc"}, true},
        {"a\n\nb", {L"a", L"", L"b"}, true},
        {"\n\n", {L"", L""}, true},
    };
    DialogText d;
    d.InitStyle(true);
    EXPECT_FALSE(OkEnabled(d));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        d.m_text->setPlainText(QString::fromUtf8(c.text));
        EXPECT_EQ(d.LinesOK(), c.ok);
        EXPECT_EQ(OkEnabled(d), c.ok);
        // The balloon already holds a line, so the count shows that SetStyle replaces the lines
        // and does not append. For the empty text the old line must go as well, leaving 0.
        zelk::CTextBalloon b;
        b.AddLine(L"old");
        d.SetStyle(b);
        // This has to be an ASSERT: the loop below indexes the expected lines by the balloon's
        // count and would run past the vector if the counts differed.
        ASSERT_EQ(b.LineNum(), int(c.lines.size()));
        for (int i = 0; i < b.LineNum(); ++i) EXPECT_EQ(b.Line(i), c.lines[size_t(i)]);
    }
}

// What the user pasted or what a document brought comes back code point for code point:
// spaces that must not break, scripts outside the Basic Multilingual Plane, joined emoji
// and combining marks alike. A soft line break (Shift+Return) starts a new line.
TEST_F(DialogTextTest, TextKeepsEveryCodePointThroughTheEditAndBack)
{
    // The input is UTF-32, so one escape is one code point whatever Qt makes of it; in a QString,
    // U+20000 takes two units. The expected lines are wide strings, as the balloon returns them.
    struct Case {
        const char32_t* text;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {U"10\u00A0km \u00AB\u00A0Z\u00FCrich\u00A0\u00BB",
         {L"10\u00A0km \u00AB\u00A0Z\u00FCrich\u00A0\u00BB"}},
        {U"a\u202Fb\u2007c", {L"a\u202Fb\u2007c"}},
        {U"\u6771\u4EAC\u3000\u99C5", {L"\u6771\u4EAC\u3000\u99C5"}},
        {U"e\u0301 \U00020000", {L"e\u0301 \U00020000"}},
        {U"\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F1EF\U0001F1F5",
         {L"\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F1EF\U0001F1F5"}},
        {U"a\u2028b\n\u00A0", {L"a", L"b", L"\u00A0"}},
    };
    DialogText d;
    d.InitStyle(true);
    for (const Case& c : cases) {
        const QString text = QString::fromUcs4(c.text);
        SCOPED_TRACE(text.toStdString());
        d.m_text->setPlainText(text);
        zelk::CTextBalloon pasted;
        d.SetStyle(pasted);
        ASSERT_EQ(pasted.LineNum(), int(c.lines.size()));
        for (int i = 0; i < pasted.LineNum(); ++i) EXPECT_EQ(pasted.Line(i), c.lines[size_t(i)]);

        // The second pass loads the stored balloon into the edit and stores it again, which
        // catches a character lost only while loading. In the last case the soft break and the
        // newline have both become line ends by now, and there must still be three lines.
        d.GetStyle(pasted);
        zelk::CTextBalloon reloaded;
        d.SetStyle(reloaded);
        ASSERT_EQ(reloaded.LineNum(), int(c.lines.size()));
        for (int i = 0; i < reloaded.LineNum(); ++i) EXPECT_EQ(reloaded.Line(i), c.lines[size_t(i)]);
    }
}

TEST_F(DialogTextTest, LoadedBalloonShowsItsFieldsAndStoresBackTheSame)
{
    zelk::CTextBalloon b;
    b.AddLine(L"x");
    b.AddLine(L"y");
    b.m_charSize = 12.5;
    b.m_unit = 1;
    // The spacing control holds whole numbers, so 3.9 is cut, not rounded: it is shown as 3 and
    // comes back as 3. The other numbers set here survive unchanged.
    b.m_charMargin = 3.9;
    b.m_lineMargin = -2;
    b.m_align = 2;
    b.m_aa = false;
    b.m_bold = true;
    b.m_strikeOut = true;
    b.m_color = zelk::MakeBpp32(0xFF123456u);
    b.m_innerEdge = 2;
    b.m_outerEdge = 4;
    b.m_innerEdgeColor = zelk::MakeBpp32(0xFF00FF00u);
    b.m_outerEdgeColor = zelk::MakeBpp32(0xFF0000FFu);
    // The list is built by the first dialog; a test run alone has made none yet.
    DialogText::InitFontList();
    // The last family is used because row 0 could also be selected by default, which would hide a
    // failed lookup. With an empty list the balloon keeps the family it was made with.
    if (!DialogText::g_fontListName.empty()) b.m_family = DialogText::g_fontListName.back();
    DialogText d;
    d.GetStyle(b);
    // Loading writes a newline after each line, the last included. By the splitting rule that adds
    // no empty line, so two lines stay two when stored.
    EXPECT_EQ(d.m_text->toPlainText(), QString("x\ny\n"));
    EXPECT_EQ(d.m_size->currentText(), QString("12.5"));
    EXPECT_EQ(d.m_charSpacing->value(), 3);
    // The text colour is not held by the dialog alone: loading a balloon puts it in the shared
    // gTextColor, which the swatch test for a chosen colour also reads.
    EXPECT_EQ(gTextColor.argb, 0xFF123456u);
    EXPECT_TRUE(OkEnabled(d));
    // A fresh balloon, so the values checked below must have come through the dialog's controls
    // and shared state, not straight from b.
    zelk::CTextBalloon back;
    d.SetStyle(back);
    EXPECT_EQ(back.LineNum(), 2);
    EXPECT_EQ(back.Line(0), L"x");
    EXPECT_EQ(back.Line(1), L"y");
    EXPECT_EQ(back.m_family, b.m_family);
    EXPECT_EQ(back.m_charSize, 12.5);
    EXPECT_EQ(back.m_unit, 1);
    EXPECT_EQ(back.m_charMargin, 3);
    EXPECT_EQ(back.m_lineMargin, -2);
    EXPECT_EQ(back.m_align, 2);
    EXPECT_FALSE(back.m_aa);
    EXPECT_TRUE(back.m_bold);
    EXPECT_FALSE(back.m_italic);
    EXPECT_TRUE(back.m_strikeOut);
    EXPECT_EQ(back.m_color.argb, 0xFF123456u);
    EXPECT_EQ(back.m_innerEdge, 2);
    EXPECT_EQ(back.m_outerEdge, 4);
    EXPECT_EQ(back.m_innerEdgeColor.argb, 0xFF00FF00u);
    EXPECT_EQ(back.m_outerEdgeColor.argb, 0xFF0000FFu);
    EXPECT_EQ(DialogText::gLastAlignIndex, 2);
}

TEST_F(DialogTextTest, AtNamesSetTheVerticalFlagAndOtherNamesClearIt)
{
    DialogText d;
    const auto& names = DialogText::g_fontListName;
    for (size_t i = 0; i < names.size(); ++i) {
        const bool at = names[i][0] == L'@';
        // Each "@" row is tried, but of the ordinary names only row 0, which stands for the rest
        // and keeps the test short on machines with many fonts.
        if (i != 0 && !at) continue;
        SCOPED_TRACE(QString::fromStdWString(names[i]).toStdString());
        d.fontSelected(int(i));
        zelk::CTextBalloon b;
        // The flag starts as the opposite of what is expected, so SetStyle has to write it in both
        // directions; leaving it alone would fail.
        b.m_vertical = !at;
        d.SetStyle(b);
        EXPECT_EQ(b.m_family, names[i]);
        EXPECT_EQ(b.m_vertical, at);
        if (at) {
            // The "@" name is the face of the name without it, one that writes Japanese.
            const std::wstring face = names[i].substr(1);
            EXPECT_NE(std::find(names.begin(), names.end(), face), names.end());
        }
    }
    // A row outside the list changes nothing, and without a current font the
    // balloon keeps its own.
    const int current = d.m_font->currentIndex();
    // The size of the list is the first index past its end, the nearest bad row.
    d.fontSelected(int(names.size()));
    EXPECT_EQ(d.m_font->currentIndex(), current);
    // In a QComboBox index -1 means that nothing is selected. SetStyle must then leave family and
    // vertical flag alone; the flag is set to true beforehand so that a reset to false would be
    // noticed.
    d.m_font->setCurrentIndex(-1);
    zelk::CTextBalloon kept;
    kept.SetFont(L"Kept", 7);
    kept.m_vertical = true;
    d.SetStyle(kept);
    EXPECT_EQ(kept.m_family, L"Kept");
    EXPECT_TRUE(kept.m_vertical);
}

// In unit 0 a step is half a point up to 20 and a whole one above: 20 goes down to 19.5, but 21
// goes down to 20. In unit 1 the result is whole, so 2.7 goes down to 1. Stepping stops at 1 below
// and 1024 above. An empty field counts as 0, and one step up shows 0.5, still under the lower
// limit. The comparison is on text, so "1.0" and "1" are different results.
TEST_F(DialogTextTest, SizeStepsByHalfPointsUpToTwentyAndWholePixels)
{
    struct Case {
        int unit;
        const char* from;
        bool plus;
        const char* to;
    };
    const Case cases[] = {
        {0, "10", true, "10.5"}, {0, "10", false, "9.5"},   {0, "20", false, "19.5"},
        {0, "19.5", true, "20"}, {0, "21", false, "20"},    {0, "1.2", false, "1.0"},
        {0, "1", false, "1"},    {0, "1024", true, "1024"}, {0, "1023.5", true, "1024"},
        {1, "10", true, "11"},   {1, "10", false, "9"},     {1, "2.7", false, "1"},
        {0, "", true, "0.5"},
    };
    DialogText d;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + (c.plus ? " +" : " -") + " unit " + std::to_string(c.unit));
        // The unit is set first because the step depends on it, and the text last so that it is
        // exactly what the button starts from.
        d.m_unit->setCurrentIndex(c.unit);
        d.m_size->lineEdit()->setText(c.from);
        (c.plus ? d.m_plus : d.m_minus)->click();
        EXPECT_EQ(d.m_size->currentText(), QString(c.to));
    }
}

TEST_F(DialogTextTest, StoredSizeStaysWithinOneTo1024)
{
    struct Case {
        const char* text;
        double stored;
    };
    const Case cases[] = {{"", 1},    {"abc", 1},     {"0", 1},      {"-5", 1},
                          {"12", 12}, {"1024", 1024}, {"5000", 1024}};
    DialogText d;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // setText puts in text that a validator would refuse from the keyboard, so empty, negative
        // and non-numeric sizes all reach SetStyle. Anything that is not a number counts like one
        // below the range and is stored as 1.
        d.m_size->lineEdit()->setText(c.text);
        zelk::CTextBalloon b;
        d.SetStyle(b);
        EXPECT_EQ(b.m_charSize, c.stored);
        // The remembered size must be limited too, not only the balloon's, because it outlives
        // this dialog and is what saveSettings writes.
        EXPECT_GE(DialogText::gLastFontSize, 1.0);
        EXPECT_LE(DialogText::gLastFontSize, 1024.0);
    }
}

// A size typed with a decimal mark is the size meant, whichever mark the desktop uses: the
// mark's keystroke once fell away, so 12,5 or 12.5 became 125 points without a word.
TEST_F(DialogTextTest, TypedSizeKeepsItsDecimalMarkInEveryLocale)
{
    // Each row holds the keys typed, the text then shown and the size stored. A comma is shown as
    // a point. One decimal is kept, so the 5 of "9,25" falls away; in "1,2,3" the second mark is
    // refused and the 3 would be a second decimal, which leaves 1.2.
    const hostile_numbers::TDecimalTyping cases[] = {
        {"12,5", "12.5", 12.5}, {"12.5", "12.5", 12.5}, {"8", "8", 8},
        {"9,25", "9.2", 9.2},   {"1,2,3", "1.2", 1.2},  {"1024", "1024", 1024},
    };
    hostile_numbers::InEachDecimalMarkLocale(cases, [&](const hostile_numbers::TDecimalTyping& c) {
        // Made inside the callback, so each dialog is built while the locale under test is in
        // force and no text is carried over from the case before.
        DialogText d;
        hostile_numbers::TypeInto(d.m_size->lineEdit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(d.m_size->currentText(), QString::fromLatin1(c.shown));
        zelk::CTextBalloon b;
        d.SetStyle(b);
        EXPECT_DOUBLE_EQ(b.m_charSize, c.read);
    });
}

// The balloon keeps radians and the slider whole degrees, so loading rounds to the nearest degree
// with halves going away from zero: 0.5 becomes 1 and -0.5 becomes -1. Storing then writes the
// rounded angle, so 0.6 degrees comes back as exactly 1.
TEST_F(DialogTextTest, AnglesLoadAsWholeDegreesAndTheSliderKeepsItsRange)
{
    struct Case {
        double degrees;
        int shown;
    };
    const Case cases[] = {{0.6, 1}, {-0.6, -1}, {179.4, 179}, {0.5, 1}, {-0.5, -1}, {-180, -180}, {45, 45}};
    DialogText d;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        zelk::CTextBalloon b;
        b.AddLine(L"a");
        b.m_angle = zelk::Rad(c.degrees);
        d.GetStyle(b);
        EXPECT_EQ(d.m_rot->value(), c.shown);
        EXPECT_EQ(d.m_rotCombo->currentText(), QString::number(c.shown));
        zelk::CTextBalloon back;
        d.SetStyle(back);
        EXPECT_DOUBLE_EQ(back.m_angle, zelk::Rad(c.shown));
    }
    // Starting from 0 makes sure the slider really moves when 500 is cut to its maximum of 180.
    // That movement is what writes "180" back over the typed text.
    d.m_rot->setValue(0);
    d.m_rotCombo->setEditText("500");
    EXPECT_EQ(d.m_rot->value(), 180);
    EXPECT_EQ(d.m_rotCombo->currentText(), QString("180"));
    // Typed past the end again: the slider does not move, so the text stays.
    d.m_rotCombo->setEditText("700");
    EXPECT_EQ(d.m_rot->value(), 180);
    EXPECT_EQ(d.m_rotCombo->currentText(), QString("700"));
    // Text that is not a whole number, such as the lone minus at the start of typing "-30", leaves
    // the slider where it was and does not throw the angle to 0.
    for (const char* notANumber : {"", "-", "4.5"}) {
        d.m_rotCombo->setEditText(notANumber);
        EXPECT_EQ(d.m_rot->value(), 180) << notANumber;
    }
}

// Each label needs its own width above 0. The second width can be edited as soon as either width
// is above 0, and exchanging needs both. Clearing is possible in every case.
TEST_F(DialogTextTest, EdgeControlsFollowTheWidthsAndExchangeSwapsBoth)
{
    struct Case {
        int w1, w2;
        bool label1, label2, width2, exchange;
    };
    const Case cases[] = {
        {0, 0, false, false, false, false},
        // A second edge still drawn after the first went to 0 can be changed.
        {0, 5, false, true, true, false},
        {3, 0, true, false, true, false},
        {3, 5, true, true, true, true},
    };
    DialogText d;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w1) + "/" + std::to_string(c.w2));
        // setValue also works on a disabled spin box, so the second width can be set while the
        // first is still 0.
        d.m_edgeWidth[0]->setValue(c.w1);
        d.m_edgeWidth[1]->setValue(c.w2);
        EXPECT_EQ(d.m_edgeLabel[0]->isEnabled(), c.label1);
        EXPECT_EQ(d.m_edgeLabel[1]->isEnabled(), c.label2);
        EXPECT_EQ(d.m_edgeWidth[1]->isEnabled(), c.width2);
        EXPECT_EQ(d.m_swap->isEnabled(), c.exchange);
        EXPECT_TRUE(d.m_clear->isEnabled());
    }
    const zelk::TBpp32 a = zelk::MakeBpp32(0xFFAA0000u), b = zelk::MakeBpp32(0xFF00BB00u);
    DialogText::gEdgeColor[0] = a;
    DialogText::gEdgeColor[1] = b;
    // This relies on the last case having left the widths at 3 and 5: click() does nothing on a
    // disabled button, and exchange is enabled only with two edges. Widths and colours must change
    // places together.
    d.m_swap->click();
    EXPECT_EQ(d.m_edgeWidth[0]->value(), 5);
    EXPECT_EQ(d.m_edgeWidth[1]->value(), 3);
    EXPECT_EQ(DialogText::gEdgeColor[0].argb, b.argb);
    EXPECT_EQ(DialogText::gEdgeColor[1].argb, a.argb);

    // A loaded edge of width 0 leaves its remembered colour.
    zelk::CTextBalloon loaded;
    loaded.AddLine(L"e");
    loaded.m_innerEdge = 0;
    loaded.m_innerEdgeColor = zelk::MakeBpp32(0xFF999999u);
    loaded.m_outerEdge = 2;
    loaded.m_outerEdgeColor = zelk::MakeBpp32(0xFF777777u);
    d.GetStyle(loaded);
    // Index 0 is the inner edge, which still has colour b from the exchange. Index 1 is the outer
    // edge; its width is 2, so the balloon's colour replaces the remembered one.
    EXPECT_EQ(DialogText::gEdgeColor[0].argb, b.argb);
    EXPECT_EQ(DialogText::gEdgeColor[1].argb, 0xFF777777u);

    d.m_clear->click();
    EXPECT_EQ(d.m_edgeWidth[0]->value(), 0);
    EXPECT_EQ(d.m_edgeWidth[1]->value(), 0);
    // Clearing returns to the same white inner and black outer edge that the first dialog of a run
    // starts with.
    EXPECT_EQ(DialogText::gEdgeColor[0].argb, 0xFFFFFFFFu);
    EXPECT_EQ(DialogText::gEdgeColor[1].argb, 0xFF000000u);
}

TEST_F(DialogTextTest, ChangeWaitsOneQuietSecondAndTimeZeroMarksApplyAtTheNextTick)
{
    DialogText d;
    d.Tick();
    EXPECT_FALSE(d.Pending());
    // Typing marks with the current time.
    d.m_text->setPlainText("a");
    ASSERT_TRUE(d.Pending());
    g_now += 900;
    d.Tick();
    EXPECT_TRUE(d.Pending()) << "900 ms of quiet is not enough";
    // A further change moves the wait forward.
    d.m_charSpacing->setValue(4);
    // The text was typed at 100000 and the spacing changed at 100900. The tick at 101800 is 1800
    // ms after the typing but only 900 ms after the later change, so it must not apply; the one at
    // 101900 is exactly 1000 ms after it and does.
    g_now += 900;
    d.Tick();
    EXPECT_TRUE(d.Pending());
    g_now += 100;
    d.Tick();
    EXPECT_FALSE(d.Pending()) << "applied at the first tick 1000 ms after the last change";

    // Released slider, entered angle, chosen colour: the next tick.
    d.onSliderRotDone();
    // The clock stands still between each of these actions and its tick. A change marked with the
    // current time would still be pending here, so being applied shows that the mark was time
    // zero.
    d.Tick();
    EXPECT_FALSE(d.Pending());
    d.m_rotCombo->setEditText("30");
    d.Tick();
    EXPECT_FALSE(d.Pending());

    auto* previous = WidgetColorSelector::s_runDialog;
    WidgetColorSelector::s_runDialog = [](unsigned* c) {
        *c = 0xFF336699u;
        return true;
    };
    // The dialog is never shown, so the swatch gets a definite size here; mouseClick without a
    // position aims at the widget's centre.
    d.m_textColor->resize(24, 24);
    QTest::mouseClick(d.m_textColor, Qt::LeftButton);
    EXPECT_EQ(gTextColor.argb, 0xFF336699u);
    EXPECT_TRUE(d.Pending());
    d.Tick();
    EXPECT_FALSE(d.Pending());
    // A cancelled colour dialog changes nothing and marks nothing.
    WidgetColorSelector::s_runDialog = [](unsigned*) { return false; };
    QTest::mouseClick(d.m_edgeColor[0], Qt::LeftButton);
    EXPECT_FALSE(d.Pending());
    WidgetColorSelector::s_runDialog = previous;
}

TEST_F(DialogTextTest, SwatchShowsItsColourInARedFrame)
{
    // The swatch keeps only a pointer to its colour, so the variable must be declared first in
    // order to outlive it.
    zelk::TBpp32 colour = zelk::MakeBpp32(0xFF00FF00u);
    WidgetTextColor swatch;
    swatch.m_color = &colour;
    swatch.resize(10, 10);
    // The picture returned is not needed. grab() is called because it makes an unshown widget
    // paint, and the painting is what fills Image().
    swatch.grab();
    const zelk::CImageView& img = swatch.Image();
    ASSERT_EQ(img.Width(), 10);
    // The four corners and the middle of each side must be frame. The mask drops the alpha byte,
    // so only the colour is compared.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{9, 0}, std::pair{0, 9}, std::pair{9, 9}, std::pair{0, 5},
                        std::pair{9, 5}, std::pair{5, 0}, std::pair{5, 9}})
        EXPECT_EQ(img.PixelGet(x, y).argb & 0xFFFFFF, 0xFF0000u) << x << "," << y;
    EXPECT_EQ(img.PixelGet(5, 5).argb & 0xFFFFFF, 0x00FF00u);
}

TEST_F(DialogTextTest, RememberedFontComesClampedFromTheSettingsRecordAndGoesBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        QVariant index, size, unit;
        int wantIndex;
        double wantSize;
        int wantUnit;
    };
    // Values out of range are moved to the nearest limit: index -4 becomes 0, size 99999 becomes
    // 1024, unit 7 becomes 1. Text that cannot be read as a number changes nothing, so the last
    // row expects the 5, 10.0 and 0 that are set before loading.
    const Case cases[] = {
        {3, 18.5, 1, 3, 18.5, 1},
        {-4, 0, 7, 0, 1, 1},
        {2, 99999, -1, 2, 1024, 0},
        {"x", "big", "pt", 5, 10.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.toString().toStdString());
        QSettings file(dir.path() + "/Config.ini", QSettings::IniFormat);
        // All cases share one file, and the end of each pass writes to it, so the keys of the
        // previous case are removed first.
        file.clear();
        file.setValue("text/fontIndex", c.index);
        file.setValue("text/fontSize", c.size);
        file.setValue("text/fontUnit", c.unit);
        COptionRecord record;
        record.Read(file, nullptr);
        DialogText::SetOptions([&record] { return &record; });
        DialogText::gLastFontIndex = 5;
        DialogText::gLastFontSize = 10.0;
        DialogText::gLastFontUnit = 0;
        DialogText::openSettings();
        EXPECT_EQ(DialogText::gLastFontIndex, c.wantIndex);
        EXPECT_EQ(DialogText::gLastFontSize, c.wantSize);
        EXPECT_EQ(DialogText::gLastFontUnit, c.wantUnit);

        // A size found in no row, so reading 24 from the file proves the whole way back:
        // saveSettings into the record, then Write into the file. The index is saved as clamped,
        // so a file that held -4 now holds 0.
        DialogText::gLastFontSize = 24;
        DialogText::saveSettings();
        record.Write(file);
        EXPECT_EQ(file.value("text/fontSize").toDouble(), 24.0);
        EXPECT_EQ(file.value("text/fontIndex").toInt(), c.wantIndex);
    }
}

// Without a remembered font the first dialog starts in a family that writes the
// interface's script, not in whatever family the system lists first; a remembered
// index is kept as it is.
TEST_F(DialogTextTest, WithoutARememberedFontTheDialogStartsInAFamilyOfTheInterfaceScript)
{
    const zelk::NLanguage language = Trans()->Language();
    struct Case {
        int language;
        QFontDatabase::WritingSystem script;
    };
    for (const Case& c : {Case{0, QFontDatabase::Latin}, Case{1, QFontDatabase::Japanese},
                          Case{4, QFontDatabase::Korean}, Case{9, QFontDatabase::Cyrillic}}) {
        SCOPED_TRACE(c.language);
        Trans()->SetLanguage(zelk::NLanguage(c.language));
        // This must be reset in each pass. The constructor stores the row it picks, and with that
        // left in place the next language would find a remembered font and keep it.
        DialogText::gLastFontIndex = -1;
        DialogText d;
        const QString family = d.m_font->currentText();
        SCOPED_TRACE(family.toStdString());
        // The machine needs an installed family for each of the four scripts for this to hold.
        EXPECT_TRUE(QFontDatabase().writingSystems(family).contains(c.script));
        EXPECT_EQ(DialogText::gLastFontIndex, d.m_font->currentIndex());
        zelk::CTextBalloon b;
        b.AddLine(L"Hello");
        d.SetStyle(b);
        EXPECT_EQ(QString::fromStdWString(b.m_family), family);
    }
    Trans()->SetLanguage(language);
    // Row 0 is a valid remembered font, unlike -1, so no search by script may replace it.
    DialogText::gLastFontIndex = 0;
    DialogText kept;
    EXPECT_EQ(kept.m_font->currentIndex(), 0);
}

TEST_F(DialogTextTest, FirstDialogBuildsTheFontListOnceWithWhiteAndBlackEdges)
{
    // Copies, because the lists are emptied below to put the dialog class back in the state before
    // its first dialog.
    const std::vector<std::wstring> names = DialogText::g_fontListName;
    const std::vector<uint32_t> codes = DialogText::g_fontListCharset;
    DialogText::g_fontListName.clear();
    DialogText::g_fontListCharset.clear();
    DialogText::g_firstTextDialog = true;
    // Both colours are set to 0, so the white and black expected below can only come from the
    // constructor.
    DialogText::gEdgeColor[0] = DialogText::gEdgeColor[1] = zelk::MakeBpp32(0);
    {
        DialogText first;
        EXPECT_FALSE(DialogText::g_firstTextDialog);
        EXPECT_EQ(DialogText::gEdgeColor[0].argb, 0xFFFFFFFFu);
        EXPECT_EQ(DialogText::gEdgeColor[1].argb, 0xFF000000u);
        EXPECT_EQ(first.m_font->count(), int(DialogText::g_fontListName.size()));
        // The two lists run in parallel, one charset entry for each name, so they must always have
        // the same length.
        EXPECT_EQ(DialogText::g_fontListName.size(), DialogText::g_fontListCharset.size());
        for (uint32_t c : DialogText::g_fontListCharset) EXPECT_EQ(c, 0u);
    }
    const size_t built = DialogText::g_fontListName.size();
    // A colour that is neither white nor black shows whether the second constructor sets up the
    // edges again; it must not.
    DialogText::gEdgeColor[0] = zelk::MakeBpp32(0xFF010203u);
    {
        DialogText second;
        EXPECT_EQ(DialogText::g_fontListName.size(), built);
        EXPECT_EQ(DialogText::gEdgeColor[0].argb, 0xFF010203u);
        EXPECT_EQ(GetTextDialog(), &second);
    }
    DialogText::g_fontListName = names;
    DialogText::g_fontListCharset = codes;
}

} // namespace

namespace {

TEST_F(DialogTextTest, PositionAndSizeComeBackWithinTheRun)
{
    QPoint pos;
    QSize size;
    {
        DialogText first;
        first.show();
        first.move(120, 80);
        first.resize(520, 430);
        QCoreApplication::processEvents();
        // Position and size are read back after the events have run, because the window system may
        // place the window differently from what was asked. The second dialog is compared with
        // what was really reached, not with 120, 80.
        pos = first.pos();
        size = first.size();
        first.hide();
    }
    // The first dialog has been hidden and destroyed by now, so what the second one restores can
    // only come from static state.
    EXPECT_TRUE(DialogText::gPosInit);
    DialogText second;
    second.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(second.pos(), pos);
    EXPECT_EQ(second.size(), size);
    second.hide();
}

} // namespace

} // namespace dialog_text_test
