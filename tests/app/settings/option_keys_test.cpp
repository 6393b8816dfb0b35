// The option keys of Config.ini as a user meets them across a restart: what a start
// without the file gives, how each stored value is read (clamped, mapped, or refused with
// one line), and what the close writes back.
#include "app/mainwindow/ui_mainwindow.h"
#include "app/settings/option_keys.h"
#include "tests/app/settings/settings_fixture.h"

#include <QAction>
#include <QFileInfo>
#include <QStatusBar>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace option_keys_test {

using namespace settingstest;

namespace {

// The tests with a window run it through NStart: the data folder is cleared, the records are
// reset, the test writes its Config.ini and the window starts from that. What the run holds is
// then read from the process-wide engine records and from the window's own option record. Close()
// sends the close event that writes the files, and Config.ini is read again through a new settings
// object. A file checked before Close() still shows what the test put there.
zelk::CVazavSystem& System() { return *zelk::HM()->System(); }
zelk::CVazavControl& Control() { return *zelk::HM()->Control(); }

// Insert() reports false for a key already seen, so a duplicate is named at once, while the count
// at the end catches a key that was dropped or added.
TEST(OptionKeys, TheTableNamesEveryKeyOnceWithAnOwner)
{
    std::set<QString> seen;
    for (const NOptionKey& k : OptionKeys()) {
        EXPECT_TRUE(seen.insert(k.key).second) << k.key;
        EXPECT_STRNE(OptionOwnerName(k.owner), "") << k.key;
        if (k.clamped) {
            EXPECT_LE(k.lo, k.hi) << k.key;
        }
    }
    // color/ 4, view/ 14, tool/ 33, etc/ 10, env/ 24, text/ 3, anime/ 2, "uuid" and web/ 2.
    EXPECT_EQ(seen.size(), 93u);
    for (const char* key : {"color/paletteIndex", "view/gridUnit", "tool/saveQvpFast", "etc/colorBgB",
                            "env/autoSave", "anime/onionColorNext", "uuid", "web/serviceRoot"})
        EXPECT_NE(FindOptionKey(key), nullptr) << key;
    // No setting stores these any more.
    EXPECT_EQ(FindOptionKey("env/copyDpi"), nullptr);
    EXPECT_EQ(FindOptionKey("env/tabletAPI"), nullptr);
}

// Both directions are checked, so index and level undo each other: index 40 is level 40, index 41
// is 50 and index 46 is 100.
TEST(OptionKeys, StabiliserLevelsGoThroughTheComboBox)
{
    // Index and level of the 47 entries: 0 .. 40, then 50 .. 100 by 10.
    for (int i = 0; i < STABILISER_ENTRIES; ++i) {
        const int level = i <= 40 ? i : 50 + (i - 41) * 10;
        EXPECT_EQ(StabiliserLevelOfIndex(i), level) << i;
        EXPECT_EQ(StabiliserIndexOfLevel(level), i) << level;
    }
}

TEST(OptionKeys, NoFileGivesTheBuiltInOptionsAndANewId)
{
    NStart s;
    const zelk::CVazavGrid& g = System().Grid();
    EXPECT_FALSE(g.Enabled());
    EXPECT_TRUE(g.PixelGrid());
    EXPECT_TRUE(System().ShowGuides());
    EXPECT_TRUE(g.UnitCm());
    EXPECT_EQ(Control().brushCorrection, 2);
    EXPECT_EQ(System().RotateStep(), 30);
    EXPECT_EQ(zelk::HQ()->m_jpegQuality, 95);
    EXPECT_EQ(System().OnionPrevColor(), 0xffff0000u);
    EXPECT_EQ(System().OnionNextColor(), 0xff00ff00u);
    const COptionRecord& o = s.w->Options();
    // The second argument is the opposite of the expected value here and below, so an answer that
    // merely hands it back fails the check.
    for (const char* key : {"tool/BucketLeakChk", "tool/WandLeakChk", "tool/FillLassoLeakChk"})
        EXPECT_FALSE(o.Bool(key, true)) << key;
    for (const char* key : {"tool/BucketLeakCmbIdx", "tool/WandLeakCmbIdx", "tool/FillLassoLeakCmbIdx"})
        EXPECT_EQ(o.Int(key, 9), 0) << key;
    for (const char* key : {"tool/brushAA", "tool/fillAA", "tool/selectAA", "tool/selectPenAA"})
        EXPECT_TRUE(o.Bool(key, false)) << key;
    EXPECT_TRUE(o.Bool("env/showHeronButton", false));
    EXPECT_TRUE(o.Bool("env/showPixivButton", false));
    EXPECT_TRUE(s.w->saveQvpFast());
    EXPECT_FALSE(QUuid(s.w->Uuid()).isNull());
    EXPECT_TRUE(s.w->Uuid().startsWith('{'));
    // Nothing is written before the close.
    EXPECT_FALSE(QFileInfo::exists(Data("Config.ini")));
    EXPECT_TRUE(FileLines().isEmpty()) << FileLines().join('\n').toStdString();
    const QString id = s.w->Uuid();
    s.Close();
    EXPECT_EQ(RawIniValue("Config.ini", "uuid"), id);
    EXPECT_EQ(RawIniValue("Config.ini", "env/rotate"), "30");
}

TEST(OptionKeys, ARunThatDoesNotCloseKeepsNoNewId)
{
    QString first;
    {
        NStart s;
        first = s.w->Uuid();
    }
    NStart again([] {});
    EXPECT_NE(again.w->Uuid(), first);
}

// One stored value and its way through a run. The stored texts go into Config.ini as they are,
// which lets a row hold what no typed number could, such as "lots".
struct NKeyCase {
    const char* key;
    QVariant stored;
    // What the run holds after the start, and what the close writes (as text).
    std::function<QVariant(MainWindow&)> held;
    QVariant expected;
    // Empty where the close leaves no value: RawIniValue() gives an empty text for an absent key.
    const char* written;
    // True where the value cannot be read at all. A value merely out of range is clamped without a
    // line.
    bool refused;
};

class OptionKeyValues : public ::testing::TestWithParam<NKeyCase> {};

// For rows that check the window's record instead of an engine field. A key without a value comes
// back as an invalid QVariant.
QVariant Rec(MainWindow& w, const char* key) { return w.Options().Value(key); }

// Each row is a run of its own with one key in the file. Held value and warning lines are looked
// at first, since the close rewrites the key.
TEST_P(OptionKeyValues, ReadHeldAndWrittenBack)
{
    const NKeyCase& c = GetParam();
    // NStart calls the lambda inside its constructor and clears the warnings after it, so writing
    // the file adds none to the count.
    NStart s([&] { WriteIni("Config.ini", {{c.key, c.stored}}); });
    EXPECT_EQ(c.held(*s.w), c.expected);
    // Taken before the close, so that only lines of the start count.
    const QStringList lines = FileLines();
    if (c.refused) {
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines[0].contains("Config.ini")) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(c.key)) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(c.stored.toString())) << lines[0].toStdString();
    } else {
        EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
    }
    s.Close();
    EXPECT_EQ(RawIniValue("Config.ini", c.key), c.written);
}

// The readers fetch the value when the test calls them, after the window has read the file, and
// not when the rows are built.
auto Stabiliser = [](MainWindow&) { return QVariant(Control().brushCorrection); };
auto Gamma = [](MainWindow&) { return QVariant(Control().pressureGamma); };
auto Rotate = [](MainWindow&) { return QVariant(System().RotateStep()); };
auto Unit = [](MainWindow&) { return QVariant(System().Grid().Unit()); };
auto Onion = [](MainWindow&) { return QVariant(uint(System().OnionPrevColor())); };
auto FastSave = [](MainWindow& w) { return QVariant(w.saveQvpFast()); };
auto Palette = [](MainWindow& w) { return Rec(w, "color/paletteIndex"); };
auto Bucket = [](MainWindow& w) { return Rec(w, "tool/bucketExtend"); };
auto Dot = [](MainWindow& w) { return Rec(w, "tool/dotPixel"); };
auto Jpeg = [](MainWindow&) { return QVariant(zelk::HQ()->m_jpegQuality); };
auto Filter = [](MainWindow&) { return QVariant(zelk::HQ()->m_transformFilter); };
auto Opacity = [](MainWindow& w) { return Rec(w, "env/layerCustomOpacity"); };
auto FontSize = [](MainWindow& w) { return Rec(w, "text/fontSize"); };

// The rows show the limits: a gamma of 10 is held as 4 and one of 0.1 as 0.2, a rotate step of 200
// as 90. Refused text gives the built-in value, so "forty" is held and written as 30. A grid unit
// of 9 is not clamped to 3 but read as UnitCm_ and written as 1. The onion colour 4278190335 is
// 0xff0000ff in decimal.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionKeyValues,
    ::testing::Values(
        // The stabiliser combo box: 60 is entry 42, 45 falls to entry 40 (level 40), 1000
        // is clamped to the last entry, 100.
        NKeyCase{"tool/brushCorrection", QString("60"), Stabiliser, 60, "60", false},
        NKeyCase{"tool/brushCorrection", QString("45"), Stabiliser, 40, "40", false},
        NKeyCase{"tool/brushCorrection", QString("1000"), Stabiliser, 100, "100", false},
        NKeyCase{"tool/brushCorrection", QString("-7"), Stabiliser, 0, "0", false},
        NKeyCase{"tool/brushCorrection", QString("lots"), Stabiliser, 2, "2", true},
        NKeyCase{"color/paletteIndex", QString("20"), Palette, 15, "15", false},
        NKeyCase{"color/paletteIndex", QString("-1"), Palette, 0, "0", false},
        NKeyCase{"color/paletteIndex", QString("3"), Palette, 3, "3", false},
        NKeyCase{"env/brushPressureGamma", QString("10"), Gamma, 4.0, "4", false},
        NKeyCase{"env/brushPressureGamma", QString("0.1"), Gamma, 0.2, "0.2", false},
        NKeyCase{"env/brushPressureGamma", QString("nan"), Gamma, 1.0, "1", true},
        // A key without a default: the refused value is not kept in the file either.
        NKeyCase{"text/fontSize", QString("nan"), FontSize, QVariant(), "", true},
        NKeyCase{"text/fontSize", QString("2000"), FontSize, 1024.0, "1024", false},
        NKeyCase{"env/rotate", QString("0"), Rotate, 1, "1", false},
        NKeyCase{"env/rotate", QString("200"), Rotate, 90, "90", false},
        NKeyCase{"env/rotate", QString("forty"), Rotate, 30, "30", true},
        NKeyCase{"view/gridUnit", QString("2"), Unit, int(zelk::CVazavGrid::UnitDiv_), "2", false},
        NKeyCase{"view/gridUnit", QString("3"), Unit, int(zelk::CVazavGrid::UnitMm_), "3", false},
        NKeyCase{"view/gridUnit", QString("9"), Unit, int(zelk::CVazavGrid::UnitCm_), "1", false},
        // Blue with a zero alpha byte is read as opaque blue.
        NKeyCase{"anime/onionColorPrev", QString("255"), Onion, 0xff0000ffu, "4278190335", false},
        NKeyCase{"tool/bucketExtend", QString("-3"), Bucket, -3, "-3", false},
        NKeyCase{"tool/bucketExtend", QString("-30"), Bucket, -3, "-3", false},
        NKeyCase{"tool/dotPixel", QString("7"), Dot, 3, "3", false},
        NKeyCase{"tool/saveQvpFast", QString("false"), FastSave, false, "false", false},
        NKeyCase{"tool/saveQvpFast", QString("perhaps"), FastSave, true, "true", true},
        NKeyCase{"env/jpeg", QString("250"), Jpeg, 100, "100", false},
        // Nearest neighbour is raised to bilinear.
        NKeyCase{"etc/transformFilter", QString("0"), Filter, 1, "1", false},
        // A panel not built yet keeps the stored value and gets it back at the close.
        NKeyCase{"env/layerCustomOpacity", QString("40"), Opacity, 40, "40", false},
        NKeyCase{"env/layerCustomOpacity", QString("150"), Opacity, 100, "100", false},
        NKeyCase{"env/layerCustomOpacity", QString("-5"), Opacity, 0, "0", false}));

// The file stores the brush box as off in both cases. With env/initAA on, the brush still starts
// on and the close writes "true" over the stored "false".
TEST(OptionKeys, AntiAliasingAtStartUpWinsOverTheStoredBrushBox)
{
    struct NCase {
        bool initAA;
        bool brushAA;
    };
    for (const NCase c : {NCase{true, true}, NCase{false, false}}) {
        SCOPED_TRACE(c.initAA);
        NStart s([&] {
            WriteIni("Config.ini",
                     {{"env/initAA", c.initAA}, {"tool/brushAA", false}, {"tool/bucketAA", false}});
        });
        // ResetRecords() has set brushAA to true, so the false of the second case shows that the
        // start changed it.
        EXPECT_EQ(Control().brushAA, c.brushAA);
        EXPECT_EQ(s.w->Options().Bool("tool/brushAA", !c.brushAA), c.brushAA);
        // The bucket bar is not touched.
        EXPECT_FALSE(s.w->Options().Bool("tool/bucketAA", true));
        s.Close();
        EXPECT_EQ(RawIniValue("Config.ini", "tool/brushAA"), c.brushAA ? "true" : "false");
    }
}

// Red 200 is 0xc8, so 0xff102030 becomes 0xffc82030, while green and blue are absent from the file
// and stay. With restoring off the stored red is ignored, and the close replaces it by 0x10.
TEST(OptionKeys, OneStoredColourChannelChangesOnlyThatChannel)
{
    struct NCase {
        bool restore;
        uint32_t fore;
    };
    for (const NCase c : {NCase{true, 0xffc82030u}, NCase{false, 0xff102030u}}) {
        SCOPED_TRACE(c.restore);
        NStart s([&] {
            // Has to happen inside prepare: the constructor resets the colours before it, and the
            // window reads the file after it.
            Control().SetColor(zelk::MakeBpp32(0xff102030u));
            WriteIni("Config.ini",
                     {{"etc/colorRestore", c.restore}, {"etc/colorForeR", QVariant::fromValue<uchar>(200)}});
        });
        EXPECT_EQ(Control().Color().argb, c.fore);
        EXPECT_EQ(Control().ColorBG().argb, 0xffffffffu);
        EXPECT_EQ(s.w->Ui()->action_ColorRestore->isChecked(), c.restore);
        // The channels are always written, in the unsigned-char form.
        s.Close();
        std::unique_ptr<QSettings> r(zelk::NewSettings(Data("Config.ini")));
        // An INI file gives a plain number back as text, so the type matches only if the value was
        // written as an unsigned char.
        EXPECT_EQ(r->value("etc/colorForeR").userType(), int(QMetaType::UChar));
        EXPECT_EQ(r->value("etc/colorForeR").toInt(), int((c.fore >> 16) & 0xff));
        EXPECT_EQ(r->value("etc/colorBgB").toInt(), 255);
    }
}

// The stored values differ from what the run has at its close, so the file tells which were
// written: layout bytes and status bar flag stay, the rotate step goes from 45 to 15.
TEST(OptionKeys, ClosingMinimisedKeepsTheLayoutButWritesTheOptions)
{
    const QByteArray geometry("not a layout"), state("nor this");
    NStart s([&] {
        WriteIni("Config.ini", {{"main/geometry2", geometry},
                                {"main/windowState2", state},
                                {"statusBar/visible", true},
                                {"env/rotate", 45}});
    });
    s.w->show();
    s.w->setWindowState(Qt::WindowMinimized);
    // Without a window that is really minimised the rest would test the normal close, so the test
    // stops here.
    ASSERT_TRUE(s.w->isMinimized());
    zelk::HM()->System()->SetRotateStep(15);
    s.w->statusBar()->hide();
    s.Close();
    std::unique_ptr<QSettings> r(zelk::NewSettings(Data("Config.ini")));
    EXPECT_EQ(r->value("main/geometry2").toByteArray(), geometry);
    EXPECT_EQ(r->value("main/windowState2").toByteArray(), state);
    EXPECT_EQ(r->value("statusBar/visible").toString(), "true");
    EXPECT_EQ(r->value("env/rotate").toInt(), 15);
    EXPECT_FALSE(QUuid(r->value("uuid").toString()).isNull());
    EXPECT_TRUE(QFileInfo::exists(Data("Language.ini")));
    EXPECT_FALSE(QFileInfo::exists(Data("Initialize.ini")));
}

// The folder starts empty, so the layout read back can come from this close alone.
TEST(OptionKeys, ClosingNormallyWritesTheLayout)
{
    NStart s;
    s.w->resize(700, 500);
    s.w->show();
    s.Close();
    std::unique_ptr<QSettings> r(zelk::NewSettings(Data("Config.ini")));
    EXPECT_EQ(r->value("main/geometry2").userType(), int(QMetaType::QByteArray));
    EXPECT_FALSE(r->value("main/geometry2").toByteArray().isEmpty());
    EXPECT_EQ(r->value("statusBar/visible").toString(), "true");
}

} // namespace

} // namespace option_keys_test
