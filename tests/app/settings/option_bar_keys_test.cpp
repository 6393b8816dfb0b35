// The option bars' keys of Config.ini over a run: stored values come back into the bar
// controls (and so into the engine), are written back as the bars hold them, and the
// start-up anti-aliasing switch and the small-icon switch do what they say.
#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "tests/app/settings/settings_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace settingstest;

namespace {

// One run covers both directions: the stored values are checked in the bars and in the engine's
// record, one control is then changed, and after the close the file's raw text is compared.
TEST(OptionBarKeys, StoredValuesComeBackIntoTheBarsAndAreWrittenBack)
{
    NStart s([] {
        // The start-up switch has to be off here. With env/initAA true the brush box would come up
        // checked whatever tool/brushAA holds, and the stored false could not be seen.
        WriteIni("Config.ini", {{"env/initAA", false},
                                {"tool/brushAA", false},
                                {"tool/brushCorrection", 60},
                                {"tool/bucketExtend", -3},
                                {"tool/BucketLeakChk", true},
                                {"tool/BucketLeakCmbIdx", 2},
                                {"tool/wandThre", 99},
                                {"tool/dotPixel", 3},
                                {"tool/divideX", 7},
                                {"tool/divideUnitY", 0},
                                {"tool/textAA", false},
                                {"tool/fillLassoNarrow", false}});
    });
    const NOptionBars& b = s.w->Bars();
    EXPECT_FALSE(b.brush.antiAlias->isChecked());
    EXPECT_EQ(b.brush.stabiliser->currentText(), "60");
    EXPECT_EQ(b.bucket.expand->currentText(), "-3");
    EXPECT_TRUE(b.bucket.leak->isChecked());
    // The key holds a list index, not a size. Index 2 shows as "+++" in the bar and reaches the
    // engine as a gap of 8, checked below.
    EXPECT_EQ(b.bucket.leakSize->currentText(), "+++");
    EXPECT_TRUE(b.bucket.leakSize->isEnabled());
    // The leak size is enabled along with its check box. No wand leak key was stored, so that box
    // is off (written back as "false" below) and its size list stays disabled.
    EXPECT_FALSE(b.wand.leakSize->isEnabled());
    EXPECT_EQ(b.wand.tolerance->value(), 99);
    EXPECT_EQ(b.dot.pixel->currentText(), "3");
    EXPECT_EQ(b.divide.kerning->value(), 7);
    EXPECT_EQ(b.divide.leadingUnit->currentText(), "pixel");
    EXPECT_FALSE(b.text.antiAlias->isChecked());
    EXPECT_FALSE(b.fillLasso.narrow->isChecked());
    // Nothing has been touched in the bars yet, so these values can only have got into the control
    // record through the start itself.
    const zelk::CVazavControl& c = *zelk::HM()->Control();
    EXPECT_EQ(c.brushCorrection, 60);
    EXPECT_EQ(c.bucket.gap, 8);
    EXPECT_EQ(c.bucket.expand, -3);
    EXPECT_FALSE(c.brushAA);

    // A change during the run: the file must end with 12 and not the stored 99, which shows that
    // the close writes what the bar holds.
    b.wand.tolerance->setValue(12);
    s.Close();
    // The last three keys were not in the seeded file, so finding them afterwards shows that bar
    // values nobody stored are written too.
    const std::pair<const char*, const char*> written[] = {{"tool/brushAA", "false"},
                                                           {"tool/brushCorrection", "60"},
                                                           {"tool/bucketExtend", "-3"},
                                                           {"tool/BucketLeakChk", "true"},
                                                           {"tool/BucketLeakCmbIdx", "2"},
                                                           {"tool/wandThre", "12"},
                                                           {"tool/dotPixel", "3"},
                                                           {"tool/divideX", "7"},
                                                           {"tool/divideUnitY", "0"},
                                                           {"tool/textAA", "false"},
                                                           {"tool/fillLassoNarrow", "false"},
                                                           {"tool/wandExtend", "0"},
                                                           {"tool/divideY", "6"},
                                                           {"tool/WandLeakChk", "false"}};
    for (const auto& [key, value] : written) EXPECT_EQ(RawIniValue("Config.ini", key), value) << key;
    // Never written: the soft-edge box is offered nowhere.
    EXPECT_EQ(RawIniValue("Config.ini", "tool/eraserEdge"), "");
}

// The eyedropper's flags live in the control record, which every bar change rewrites
// from the bars; a stored bar value that differs from the bar's own start must not
// wipe them before their boxes are set.
TEST(OptionBarKeys, EyedropperFlagsSurviveBarValuesReadBesideThem)
{
    // Each value gets a run of its own, so a failure names the one bar key that wiped the flags.
    const std::pair<const char*, QVariant> barValues[] = {
        {"tool/dotPixel", 2}, {"tool/brushAA", false}, {"tool/bucketExtend", 1}, {"tool/wandThre", 40}};
    for (const auto& [key, value] : barValues) {
        // The init captures copy the pair's parts into the lambda, as C++17 does not let a
        // structured binding be captured by its plain name.
        NStart s([key = key, value = value] {
            WriteIni("Config.ini", {{"env/initAA", false},
                                    {key, value},
                                    {"tool/spoitIgnoreLayerColor", true},
                                    {"tool/spoitIgnoreDraft", true},
                                    {"tool/spoitTransparent", true}});
        });
        const NOptionBars& b = s.w->Bars();
        const zelk::CVazavControl& c = *zelk::HM()->Control();
        // Record and boxes are both checked, since a flag could be lost in one while the other
        // still shows it.
        EXPECT_TRUE(c.eyedropper.ignoreLayerColor) << key;
        EXPECT_TRUE(c.eyedropper.ignoreDraft) << key;
        EXPECT_TRUE(c.eyedropper.transparent) << key;
        EXPECT_TRUE(b.spoit.ignoreLayerColor->isChecked()) << key;
        EXPECT_TRUE(b.spoit.ignoreDraft->isChecked()) << key;
        EXPECT_TRUE(b.spoit.transparent->isChecked()) << key;
        s.Close();
        // The flags were seeded as true, so one wiped during the start would be written back here
        // as "false".
        for (const char* flag :
             {"tool/spoitIgnoreLayerColor", "tool/spoitIgnoreDraft", "tool/spoitTransparent"})
            EXPECT_EQ(RawIniValue("Config.ini", flag), "true") << key << " " << flag;
    }
}

TEST(OptionBarKeys, AStabiliserLevelBetweenEntriesTakesTheLowerOneAndTooLargeTheLast)
{
    // 45 falls between entries and drops to 40, 1000 is past the end and takes 100, and -5 has no
    // entry below it and takes 0.
    for (const auto& [stored, shown] : {std::pair<int, const char*>{45, "40"}, {1000, "100"}, {-5, "0"}}) {
        NStart s([stored = stored] { WriteIni("Config.ini", {{"tool/brushCorrection", stored}}); });
        EXPECT_EQ(s.w->Bars().brush.stabiliser->currentText(), shown) << stored;
    }
}

TEST(OptionBarKeys, AntiAliasingAtStartUpChecksTheFourBoxesOnly)
{
    // Every box is stored as off, so one that comes up checked can only have been set by
    // env/initAA.
    NStart s([] {
        WriteIni("Config.ini", {{"env/initAA", true},
                                {"tool/brushAA", false},
                                {"tool/fillAA", false},
                                {"tool/selectAA", false},
                                {"tool/selectPenAA", false},
                                {"tool/bucketAA", false},
                                {"tool/textAA", false}});
    });
    const NOptionBars& b = s.w->Bars();
    for (QCheckBox* box : {b.brush.antiAlias, b.fill.antiAlias, b.select.antiAlias, b.selectPen.antiAlias})
        EXPECT_TRUE(box->isChecked());
    // The bucket and text boxes are outside the switch and keep their stored false.
    EXPECT_FALSE(b.bucket.antiAlias->isChecked());
    EXPECT_FALSE(b.text.antiAlias->isChecked());
}

TEST(OptionBarKeys, IconsKeepTheirSizeWhenAdjustingIsOff)
{
    NStart s([] { WriteIni("Config.ini", {{"main/adjustIconSize", false}}); });
    QToolBar* bar = s.w->findChild<QToolBar*>("ToolBar");
    ASSERT_NE(bar, nullptr);
    // The size is returned by value, so this stays the size from before the switch even if the
    // bar's own changes.
    const QSize normal = bar->iconSize();
    s.w->setSmallIcon(true);
    EXPECT_EQ(bar->iconSize(), normal);
}

} // namespace
