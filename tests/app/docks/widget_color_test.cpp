// The colour dock: typing into the channel fields sets the drawing colour and the fields
// show what was taken; the code menu copies the colour's code and pastes a code found on
// the clipboard; the chip pair swaps colours or leaves transparent mode, the transparent
// chip enters it; chips and column keep their magnified sizes and paint where the user
// expects them.
#include "app/docks/widget_color.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "app/docks/dock_hooks.h"
#include "app/docks/widget_palette.h"
#include "app/shell/man.h"
#include "app/shell/widget_color_picker.h"
#include "zelk/core/vazav.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using zelk::MakeBpp32;
using zelk::TBpp32;

zelk::CVazavControl* Control() { return zelk::HM()->Control(); }

// The palette dock as far as the colour dock sees it: how often it was asked to find
// the current colour among its swatches.
class SpyPalette : public WidgetPalette {
public:
    void syncPalette() override { ++syncs; }
    int syncs = 0;
};

int g_swaps = 0;

// Everything the colour dock reads or writes outside itself, kept and put back: the
// control record's colours and flag, the magnification, the dock hooks, the window
// manager's colour and palette docks and the clipboard text.
class ColorDock : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_fore = Control()->Color();
        m_back = Control()->ColorBG();
        m_transparent = Control()->Transparent();
        m_mag = zelk::CVazav::UIMag();
        m_hooks = DockHooks();
        m_manColor = Man()->m_color;
        m_manPalette = Man()->m_palette;
        m_clip = QApplication::clipboard()->text();
        Man()->m_color = nullptr;
        Man()->m_palette = nullptr;
        zelk::CVazav::SetUIMag(1.0);
        g_swaps = 0;
        NDockHooks hooks = m_hooks;
        hooks.colorSwap = [] {
            ++g_swaps;
            Control()->SwapColor();
        };
        InstallDockHooks(hooks);
    }
    void TearDown() override
    {
        Man()->m_color = m_manColor;
        Man()->m_palette = m_manPalette;
        InstallDockHooks(m_hooks);
        zelk::CVazav::SetUIMag(m_mag);
        Control()->SetColor(m_fore);
        Control()->SetColorBG(m_back);
        if (m_transparent) Control()->SetColor(MakeBpp32(0));
        QApplication::clipboard()->setText(m_clip);
    }

    // A dock registered as the program registers it, and a palette dock beside it.
    void Register(WidgetColor& dock, SpyPalette& palette)
    {
        Man()->m_color = &dock;
        Man()->m_palette = &palette;
    }

    static void SetColours(uint32_t fore, uint32_t back, bool transparent)
    {
        Control()->SetColor(MakeBpp32(fore));
        Control()->SetColorBG(MakeBpp32(back));
        if (transparent) Control()->SetColor(MakeBpp32(0));
    }

private:
    TBpp32 m_fore, m_back;
    bool m_transparent = false;
    double m_mag = 1.0;
    NDockHooks m_hooks;
    WidgetColor* m_manColor = nullptr;
    WidgetPalette* m_manPalette = nullptr;
    QString m_clip;
};

QLineEdit* Field(WidgetColor& dock, char channel)
{
    WidgetRGBCode* rgb = dock.Info()->RGBCode();
    return channel == 'R' ? rgb->m_red : channel == 'G' ? rgb->m_green : rgb->m_blue;
}

// Replaces the field's text by typing, as a user who selected it all would.
void TypeInto(QLineEdit* field, const QString& keys)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, keys);
}

std::vector<std::string> FieldTexts(WidgetColor& dock)
{
    return {Field(dock, 'R')->text().toStdString(), Field(dock, 'G')->text().toStdString(),
            Field(dock, 'B')->text().toStdString()};
}

// ---------------------------------------------------------------- channel fields

struct NTypingCase {
    const char* name;
    char channel;
    const char* keys;
    uint32_t colour;
    std::vector<std::string> fields;
};

// Starting from 10, 20, 30 (decimal), not transparent.
const NTypingCase kTyping[] = {
    {"AboveRangeShownAsMaximum", 'R', "300", 0xFFFF141Eu, {"255", "20", "30"}},
    {"Zero", 'G', "0", 0xFF0A001Eu, {"10", "0", "30"}},
    {"FifthDigitRefused", 'B', "99999", 0xFF0A14FFu, {"10", "20", "255"}},
    {"LettersAndSignsRefused", 'R', "x-+7", 0xFF07141Eu, {"7", "20", "30"}},
    {"LeadingZeroes", 'G', "0042", 0xFF0A2A1Eu, {"10", "42", "30"}},
};

void PrintTo(const NTypingCase& c, std::ostream* os) { *os << c.name; }

class ColorDockTyping : public ColorDock, public ::testing::WithParamInterface<NTypingCase> {};

TEST_P(ColorDockTyping, TypedValueIsTheChannelClampedAndTheFieldsShowTheColour)
{
    const NTypingCase& c = GetParam();
    SetColours(0xFF0A141Eu, 0xFFFFFFFFu, false);
    WidgetColor dock;
    SpyPalette palette;
    Register(dock, palette);
    dock.show();
    dock.OnSpoit();

    TypeInto(Field(dock, c.channel), QString::fromLatin1(c.keys));

    EXPECT_EQ(Control()->Color().argb, c.colour);
    EXPECT_FALSE(Control()->Transparent());
    EXPECT_EQ(Control()->ColorBG().argb, 0xFFFFFFFFu);
    EXPECT_EQ(FieldTexts(dock), c.fields);
    EXPECT_EQ(dock.Info()->RGBCode()->m_code->text(),
              "#" + QString::number(c.colour & 0xFFFFFF, 16).rightJustified(6, '0').toUpper());
    // Every accepted edit asks the palette to find the colour again.
    EXPECT_GE(palette.syncs, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColorDockTyping, ::testing::ValuesIn(kTyping),
                         [](const ::testing::TestParamInfo<NTypingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ColorDock, AnEmptiedFieldChangesNothingUntilTheNextRefresh)
{
    SetColours(0xFF0A141Eu, 0xFFFFFFFFu, true);
    WidgetColor dock;
    SpyPalette palette;
    Register(dock, palette);
    dock.show();
    dock.OnSpoit();

    QLineEdit* green = Field(dock, 'G');
    green->setFocus();
    green->selectAll();
    QTest::keyClick(green, Qt::Key_Backspace);

    EXPECT_EQ(green->text(), QString());
    EXPECT_EQ(Control()->Color().argb, 0xFF0A141Eu);
    EXPECT_TRUE(Control()->Transparent());
    EXPECT_EQ(palette.syncs, 0);
    dock.OnSpoit();
    EXPECT_EQ(green->text(), QStringLiteral("20"));
}

TEST_F(ColorDock, AChannelEditLeavesTransparentMode)
{
    SetColours(0xFF0A141Eu, 0xFFFFFFFFu, true);
    WidgetColor dock;
    SpyPalette palette;
    Register(dock, palette);
    dock.show();
    dock.OnSpoit();

    TypeInto(Field(dock, 'B'), QStringLiteral("5"));

    EXPECT_FALSE(Control()->Transparent());
    EXPECT_EQ(Control()->Color().argb, 0xFF0A1405u);
}

// The fields show the colour set elsewhere; a refresh is not an edit.
TEST_F(ColorDock, RefreshWritesTheFieldsWithoutEditing)
{
    SetColours(0xFF0A0B0Cu, 0xFFFFFFFFu, false);
    WidgetColor dock;
    SpyPalette palette;
    Register(dock, palette);
    EXPECT_EQ(FieldTexts(dock), (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_EQ(dock.Info()->RGBCode()->m_code->text(), QStringLiteral("#000000"));

    dock.OnSpoit();

    EXPECT_EQ(FieldTexts(dock), (std::vector<std::string>{"10", "11", "12"}));
    EXPECT_EQ(dock.Info()->RGBCode()->m_code->text(), QStringLiteral("#0A0B0C"));
    EXPECT_EQ(palette.syncs, 0);
    EXPECT_EQ(Control()->Color().argb, 0xFF0A0B0Cu);
}

// A column outside any dock still shows what was typed, and the program's dock follows.
TEST_F(ColorDock, ColumnOutsideADockRefreshesItselfAndTheRegisteredDock)
{
    for (bool registered : {false, true}) {
        SCOPED_TRACE(registered);
        SetColours(0xFF000000u, 0xFFFFFFFFu, false);
        WidgetColor dock;
        SpyPalette palette;
        if (registered) Register(dock, palette);
        WidgetColorInfo info;
        info.show();

        TypeInto(info.RGBCode()->m_red, QStringLiteral("256"));

        EXPECT_EQ(Control()->Color().argb, 0xFFFF0000u);
        EXPECT_EQ(info.RGBCode()->m_red->text(), QStringLiteral("255"));
        EXPECT_EQ(info.RGBCode()->m_code->text(), QStringLiteral("#FF0000"));
        EXPECT_EQ(dock.Info()->RGBCode()->m_code->text(), registered ? "#FF0000" : "#000000");
        Man()->m_color = nullptr;
        Man()->m_palette = nullptr;
    }
}

// ---------------------------------------------------------------- code

struct NCodeCase {
    uint32_t colour;
    const char* code;
};

TEST(ColorDockCode, SixUpperCaseDigitsWithoutAlpha)
{
    const NCodeCase cases[] = {
        {0xFF0A0BFCu, "0A0BFC"}, {0xFF000000u, "000000"}, {0x00FFFFFFu, "FFFFFF"},
        {0x80ABCDEFu, "ABCDEF"}, {0xFF010203u, "010203"},
    };
    for (const NCodeCase& c : cases)
        EXPECT_EQ(WidgetRGBCode::RGBStr(MakeBpp32(c.colour)), QString::fromLatin1(c.code))
            << std::hex << c.colour;
}

TEST_F(ColorDock, CopyEntriesNameTheCodeAndPutItOnTheClipboard)
{
    SetColours(0xFF0A0B0Cu, 0xFFFFFFFFu, false);
    WidgetColor dock;
    WidgetColorInfo* info = dock.Info();
    info->prepareCodeMenu();

    EXPECT_EQ(info->CopyAction()->text(), QStringLiteral("Copy (0A0B0C)"));
    EXPECT_EQ(info->CopyHashAction()->text(), QStringLiteral("Copy (#0A0B0C)"));
    info->CopyAction()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("0A0B0C"));
    info->CopyHashAction()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("#0A0B0C"));
    // What was just copied is offered for pasting.
    info->prepareCodeMenu();
    EXPECT_TRUE(info->PasteAction()->isEnabled());
    EXPECT_EQ(info->PasteAction()->text(), QStringLiteral("Paste (#0A0B0C)"));
}

struct NPasteCase {
    const char* name;
    const char* clip;
    bool accepted;
    const char* entry;
    uint32_t colour;
};

const NPasteCase kPaste[] = {
    {"Hash", "#00ff80", true, "Paste (#00ff80)", 0xFF00FF80u},
    {"AnyFirstOfSeven", "x00ff80", true, "Paste (#00ff80)", 0xFF00FF80u},
    {"SixDigitsAsFound", "A0b1C2", true, "Paste (#A0b1C2)", 0xFFA0B1C2u},
    {"FiveDigits", "00ff8", false, "Paste", 0},
    {"EightCharacters", "00ff800x", false, "Paste", 0},
    {"NotAllDigits", "0x00ff", false, "Paste", 0},
    {"SevenWithNonDigit", "#00fg80", false, "Paste", 0},
    {"TrailingLineBreak", "00ff80\n", false, "Paste", 0},
    {"Empty", "", false, "Paste", 0},
};

void PrintTo(const NPasteCase& c, std::ostream* os) { *os << c.name; }

class ColorDockPaste : public ColorDock, public ::testing::WithParamInterface<NPasteCase> {};

TEST_P(ColorDockPaste, OnlyASixDigitCodeIsOfferedAndPastingSetsItOpaque)
{
    const NPasteCase& c = GetParam();
    SetColours(0xFF123456u, 0xFFFFFFFFu, true);
    WidgetColor dock;
    SpyPalette palette;
    Register(dock, palette);
    WidgetColorInfo* info = dock.Info();

    // An earlier menu found a code; a later one that finds none keeps it but offers nothing.
    QApplication::clipboard()->setText(QStringLiteral("#654321"));
    info->prepareCodeMenu();
    ASSERT_EQ(info->PendingPaste().argb, 0xFF654321u);

    QApplication::clipboard()->setText(QString::fromLatin1(c.clip));
    info->prepareCodeMenu();
    EXPECT_EQ(info->PasteAction()->isEnabled(), c.accepted);
    EXPECT_EQ(info->PasteAction()->text(), QString::fromLatin1(c.entry));

    info->PasteAction()->trigger();
    if (c.accepted) {
        EXPECT_EQ(info->PendingPaste().argb, c.colour);
        EXPECT_EQ(Control()->Color().argb, c.colour);
        EXPECT_FALSE(Control()->Transparent());
        EXPECT_EQ(info->RGBCode()->m_code->text(), "#" + WidgetRGBCode::RGBStr(MakeBpp32(c.colour)));
    } else {
        EXPECT_EQ(info->PendingPaste().argb, 0xFF654321u);
        EXPECT_EQ(Control()->Color().argb, 0xFF123456u);
        EXPECT_TRUE(Control()->Transparent());
    }
    // A pasted code is not looked for among the palette's swatches.
    EXPECT_EQ(palette.syncs, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColorDockPaste, ::testing::ValuesIn(kPaste),
                         [](const ::testing::TestParamInfo<NPasteCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ColorDock, AClipboardWithoutTextOffersNoPaste)
{
    SetColours(0xFF123456u, 0xFFFFFFFFu, false);
    WidgetColor dock;
    auto* data = new QMimeData;
    data->setData(QStringLiteral("application/octet-stream"), QByteArray("00ff80"));
    QApplication::clipboard()->setMimeData(data);

    dock.Info()->prepareCodeMenu();

    EXPECT_FALSE(dock.Info()->PasteAction()->isEnabled());
    EXPECT_EQ(dock.Info()->PasteAction()->text(), QStringLiteral("Paste"));
}

// A click on the code opens the menu: both copy entries, a separator, the paste entry.
TEST_F(ColorDock, ClickOnTheCodeOpensTheCopyPasteMenu)
{
    SetColours(0xFF0A0B0Cu, 0xFFFFFFFFu, false);
    QApplication::clipboard()->setText(QStringLiteral("#00ff80"));
    WidgetColor dock;
    dock.show();
    std::vector<std::string> seen;
    QTimer::singleShot(0, [&seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions())
            seen.push_back(a->isSeparator() ? "-" : a->text().toStdString() + (a->isEnabled() ? "" : " off"));
        menu->close();
    });
    // Closes a menu the timer missed, so that a failure cannot hang the run.
    QTimer::singleShot(2000, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });

    QTest::mouseClick(dock.Info()->RGBCode()->m_code, Qt::LeftButton);

    EXPECT_EQ(seen, (std::vector<std::string>{"Copy (0A0B0C)", "Copy (#0A0B0C)", "-", "Paste (#00ff80)"}));
}

// ---------------------------------------------------------------- chips

TEST_F(ColorDock, ChipPairSwapsOrLeavesTransparentMode)
{
    struct {
        bool transparent;
        int swaps;
        uint32_t fore, back;
    } const cases[] = {
        {false, 1, 0xFFFFFFFFu, 0xFF102030u},
        {true, 0, 0xFF102030u, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transparent);
        SetColours(0xFF102030u, 0xFFFFFFFFu, c.transparent);
        g_swaps = 0;
        WidgetColor dock;
        dock.show();
        QTest::mouseClick(dock.Info()->ForeBG(), Qt::LeftButton);
        EXPECT_EQ(g_swaps, c.swaps);
        EXPECT_FALSE(Control()->Transparent());
        EXPECT_EQ(Control()->Color().argb, c.fore);
        EXPECT_EQ(Control()->ColorBG().argb, c.back);
    }
}

TEST_F(ColorDock, TransparentChipEntersTransparentModeAndKeepsTheColours)
{
    SetColours(0xFF102030u, 0xFF405060u, false);
    WidgetColor dock;
    dock.show();
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(dock.Info()->Toumei(), Qt::LeftButton);
        EXPECT_TRUE(Control()->Transparent());
        EXPECT_EQ(Control()->Color().argb, 0xFF102030u);
        EXPECT_EQ(Control()->ColorBG().argb, 0xFF405060u);
    }
    EXPECT_EQ(g_swaps, 0);
}

TEST_F(ColorDock, FirstStartShowsTheDock) { EXPECT_FALSE(WidgetColor().UserHidden()); }

// ---------------------------------------------------------------- sizes

struct NSizeCase {
    double scale;
    int chip;       // MagInt(30): the chip's size
    int chipBuffer; // the magnified 30 truncated: the painted square
    int column;     // MagInt(55)
    int dockW, dockH, dockMinH;
};

// Worked by hand: MagInt rounds up, the paint buffer down.
const NSizeCase kSizes[] = {
    {1.0, 30, 30, 55, 240, 120, 90},
    {1.25, 38, 37, 69, 300, 150, 113},
    {2.0, 60, 60, 110, 480, 240, 180},
};

void PrintTo(const NSizeCase& c, std::ostream* os) { *os << "scale " << c.scale; }

class ColorDockSizes : public ColorDock, public ::testing::WithParamInterface<NSizeCase> {};

TEST_P(ColorDockSizes, MagnifiedSizesAndPolicies)
{
    const NSizeCase& c = GetParam();
    zelk::CVazav::SetUIMag(c.scale);
    SetColours(0xFF102030u, 0xFF405060u, false);
    WidgetColor dock;
    WidgetColorInfo* info = dock.Info();

    EXPECT_EQ(dock.sizeHint(), QSize(c.dockW, c.dockH));
    EXPECT_EQ(dock.minimumHeight(), c.dockMinH);
    EXPECT_EQ(info->sizeHint(), QSize(c.column, 1));
    EXPECT_EQ(info->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(info->sizePolicy().verticalPolicy(), QSizePolicy::Ignored);
    for (QWidget* chip : {static_cast<QWidget*>(info->ForeBG()), static_cast<QWidget*>(info->Toumei())}) {
        EXPECT_EQ(chip->sizeHint(), QSize(c.chip, c.chip));
        EXPECT_EQ(chip->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        EXPECT_EQ(chip->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    }

    dock.resize(c.dockW, c.dockH);
    dock.show();
    EXPECT_EQ(info->ForeBG()->size(), QSize(c.chip, c.chip));
    // The painted square ends where the buffer ends: beyond it the widget's window colour.
    const QImage shot = info->ForeBG()->grab().toImage();
    const QRgb window = info->ForeBG()->palette().color(QPalette::Window).rgb();
    const int s = (c.chipBuffer / 4) * 3, at = c.chipBuffer - s;
    EXPECT_EQ(shot.pixel(c.chipBuffer - 3, c.chipBuffer - 3), 0xFF405060u);
    if (c.chip > c.chipBuffer) {
        EXPECT_EQ(shot.pixel(c.chip - 1, c.chip - 1), window);
    }
    EXPECT_EQ(shot.pixel(at - 1, at - 1 + s / 2), 0xFF102030u);
}

INSTANTIATE_TEST_SUITE_P(Scales, ColorDockSizes, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<NSizeCase>& info) {
                             return "Scale" + std::to_string(int(info.param.scale * 100));
                         });

// ---------------------------------------------------------------- painting

struct NProbe {
    int x, y;
    char what; // f foreground, b background, w window, r red, o neither red nor the foreground
};

struct NPaintCase {
    const char* name;
    double scale;
    bool transparent;
    std::vector<NProbe> pair;   // the chip pair
    std::vector<NProbe> toumei; // the transparent chip
};

// Scale 1: side 30, chips 21 (frames 1 thick, the selection frame 2); the background
// chip spans 9 ... 29, the foreground 0 ... 20. Scale 2: side 60, chips 45 (frames 2,
// selection 4); background 15 ... 59, foreground 0 ... 44. The transparent chip: the
// checkerboard from the inset 4 inwards, the selection frame at the edge.
const NPaintCase kPaint[] = {
    {"Scale1Selected",
     1.0,
     false,
     {{0, 0, 'r'},
      {1, 1, 'r'},
      {20, 10, 'r'},
      {19, 19, 'r'},
      {2, 2, 'f'},
      {18, 18, 'f'},
      {25, 25, 'b'},
      {28, 15, 'b'},
      {15, 27, 'b'},
      {25, 4, 'w'},
      {4, 25, 'w'}},
     {{0, 0, 'w'}, {1, 15, 'w'}, {3, 3, 'w'}}},
    {"Scale1Transparent",
     1.0,
     true,
     {{0, 0, 'o'}, {20, 10, 'o'}, {1, 1, 'f'}, {19, 19, 'f'}, {25, 25, 'b'}, {25, 4, 'w'}},
     {{0, 0, 'r'}, {1, 15, 'r'}, {29, 29, 'r'}, {2, 2, 'w'}, {3, 3, 'w'}}},
    {"Scale2Selected",
     2.0,
     false,
     {{0, 0, 'r'},
      {3, 3, 'r'},
      {44, 20, 'r'},
      {41, 41, 'r'},
      {4, 4, 'f'},
      {40, 40, 'f'},
      {52, 52, 'b'},
      {56, 30, 'b'},
      {50, 8, 'w'}},
     {{0, 0, 'w'}, {3, 3, 'w'}}},
    {"Scale2Transparent",
     2.0,
     true,
     {{0, 0, 'o'}, {1, 1, 'o'}, {2, 2, 'f'}, {42, 42, 'f'}, {52, 52, 'b'}, {50, 8, 'w'}},
     {{0, 0, 'r'}, {3, 3, 'r'}, {59, 30, 'r'}}},
};

::testing::AssertionResult Probed(const QImage& shot, const std::vector<NProbe>& probes, QRgb window)
{
    const QRgb fore = 0xFF2060A0u, back = 0xFF40C080u, red = 0xFFFF0000u;
    for (const NProbe& p : probes) {
        const QRgb got = shot.pixel(p.x, p.y);
        const bool ok = p.what == 'f'   ? got == fore
                        : p.what == 'b' ? got == back
                        : p.what == 'w' ? got == window
                        : p.what == 'r' ? got == red
                                        : got != red && got != fore && got != window;
        if (!ok)
            return ::testing::AssertionFailure()
                   << "(" << p.x << ", " << p.y << ") '" << p.what << "': 0x" << std::hex << got;
    }
    return ::testing::AssertionSuccess();
}

void PrintTo(const NPaintCase& c, std::ostream* os) { *os << c.name; }

class ColorDockPaint : public ColorDock, public ::testing::WithParamInterface<NPaintCase> {};

TEST_P(ColorDockPaint, ChipsWhereDrawnAndTheSelectionFrameFollowsTransparentMode)
{
    const NPaintCase& c = GetParam();
    zelk::CVazav::SetUIMag(c.scale);
    SetColours(0xFF2060A0u, 0xFF40C080u, c.transparent);
    WidgetColor dock;
    dock.resize(dock.sizeHint());
    dock.show();

    WidgetForeBG* pair = dock.Info()->ForeBG();
    EXPECT_TRUE(Probed(pair->grab().toImage(), c.pair, pair->palette().color(QPalette::Window).rgb()));
    WidgetToumei* toumei = dock.Info()->Toumei();
    const QImage chip = toumei->grab().toImage();
    EXPECT_TRUE(Probed(chip, c.toumei, toumei->palette().color(QPalette::Window).rgb()));
    // Inside the inset and its grey ring: white and light grey squares only.
    const int inside = 4 + (c.scale >= 2.0 ? 2 : 1);
    for (int x = inside; x < chip.width() - inside; ++x) {
        const QRgb p = chip.pixel(x, chip.height() / 2);
        EXPECT_TRUE(p == 0xFFFFFFFFu || p == 0xFFE0E0E0u) << x << " 0x" << std::hex << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ColorDockPaint, ::testing::ValuesIn(kPaint),
                         [](const ::testing::TestParamInfo<NPaintCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

// ---------------------------------------------------------------- picker after a resize

// A picker shrunk or grown by the dock layout shows what a picker made at that size
// shows: nothing of its old picture stays behind.
TEST_F(ColorDock, PickerAfterAResizeLooksLikeOneMadeAtThatSize)
{
    SetColours(0xFF3366CCu, 0xFFFFFFFFu, false);
    for (int type : {0, 1}) {
        WidgetColor resized;
        resized.Picker()->SetType(type);
        resized.resize(300, 220);
        resized.show();
        QTest::qWait(20);
        (void)resized.grab();
        resized.resize(300, 130);
        QTest::qWait(20);
        const QImage after = resized.Picker()->grab().toImage();

        WidgetColor fresh;
        fresh.Picker()->SetType(type);
        fresh.resize(300, 130);
        fresh.show();
        QTest::qWait(20);
        const QImage made = fresh.Picker()->grab().toImage();
        ASSERT_EQ(after.size(), made.size()) << "type " << type;
        EXPECT_TRUE(after == made) << "type " << type;
    }
}
