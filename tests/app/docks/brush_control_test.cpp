// The brush control dock: sizes typed, shown, stepped by the wheel and dragged on the
// size bar's scale; the opacity in percent; the stabiliser and anti-aliasing combos,
// which showing a brush must not write back; the option rows and their rested
// sliders; and every write refused while a stroke on the brush thread reads the record.
#include "app/docks/widget_brush_control.h"

#include "app/shell/track_bar_widgets.h"
#include "tests/app/dialogs/hostile_numbers.h"
#include "tests/app/docks/brush_dock_test_util.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace {

using brushdocktest::BrushDockFixture;

// Time as the dock sees it, in milliseconds. A test moves it by adding to g_now, so no test has to
// wait for real time to pass.
uint64_t g_now = 0;
uint64_t TestClock() { return g_now; }

// The base fixture supplies the brush record m_brush and the counters in m_rec. Each test gets its
// own dock, filled from that record before the test body runs.
class BrushControl : public BrushDockFixture {
protected:
    void SetUp() override
    {
        // The base goes first because updateControl below reads the brush it prepares.
        BrushDockFixture::SetUp();
        m_bar = std::make_unique<WidgetBrushControl>();
        m_bar->SetClock(TestClock);
        // Set again for each test, since an earlier one may have moved the clock on.
        g_now = 1000;
        m_bar->updateControl();
    }
    void TearDown() override
    {
        // The dock goes before the base fixture is torn down, the reverse of SetUp. A test that
        // has already reset m_bar does no harm, as resetting an empty pointer does nothing.
        m_bar.reset();
        BrushDockFixture::TearDown();
    }
    // Puts the whole text in at once and then runs the edit handler directly, so the dock judges
    // the finished text and not each key on the way to it.
    void Type(const QString& text)
    {
        m_bar->SizeEdit()->setText(text);
        m_bar->onEditChange();
    }
    void Wheel(int delta) { brushdocktest::SendWheel(m_bar.get(), delta); }

    std::unique_ptr<WidgetBrushControl> m_bar;
};

TEST_F(BrushControl, TheOneBarIsKnownToTheCallbacksWhileItLives)
{
    EXPECT_EQ(gBrushControl, m_bar.get());
    m_bar.reset();
    EXPECT_EQ(gBrushControl, nullptr);
    // The callback is static and has to find its dock through the global, which is null by now.
    // The size staying at 10 shows that nothing was written.
    WidgetBrushControl::SizeChanged(); // no bar: nothing happens
    EXPECT_EQ(m_brush.Size(), 10.0);
}

struct NTypedCase {
    const char* text;
    double stored;
    const char* shown;
};

TEST_F(BrushControl, TypedSizesAreClampedAndTheFieldKeepsWhatCanStillBeTypedOn)
{
    // The brush gets a valid size in every row, while the field is rewritten only in some. "0" may
    // be the start of "0.5", so it stays although 0.1 is stored; "2500" becomes "2000" and "1,5"
    // becomes "1.5". Text that gives no number, such as "abc", stores the smallest size and is
    // left as typed.
    const NTypedCase cases[] = {
        {"0", 0.1, "0"},       {"2500", 2000.0, "2000"}, {"1,5", 1.5, "1.5"},
        {"1,,5", 1.5, "1,,5"}, {"0.05", 0.1, "0.1"},     {"12.5", 12.5, "12.5"},
        {"abc", 0.1, "abc"},   {"nan", 0.1, "nan"},      {"999", 999.0, "999"},
    };
    for (const NTypedCase& c : cases) {
        m_brush.SetSize(10.0, true);
        // The counters run on from row to row, so each row compares with the values taken just
        // before its own edit.
        const int views = m_rec.listViews, caches = m_rec.listCaches;
        Type(c.text);
        EXPECT_DOUBLE_EQ(m_brush.Size(), c.stored) << c.text;
        EXPECT_EQ(m_bar->SizeEdit()->text(), c.shown) << c.text;
        EXPECT_DOUBLE_EQ(m_bar->SizeBar()->m_bar.GetValue(), c.stored) << c.text;
        EXPECT_EQ(m_brush.SavedSize(), 10.0) << "typing sets the current size only";
        EXPECT_EQ(m_rec.listViews, views + 1) << c.text;
        EXPECT_EQ(m_rec.listCaches, caches + 1) << c.text;
    }
}

TEST_F(BrushControl, KeysTypedIntoTheFieldReachTheBrush)
{
    m_bar->SizeEdit()->clear();
    // The keys arrive one by one, so the field passes through 2, 25 and 250 before 2500 goes over
    // the limit and is cut to 2000.
    QTest::keyClicks(m_bar->SizeEdit(), "2500");
    EXPECT_EQ(m_brush.Size(), 2000.0);
    EXPECT_EQ(m_bar->SizeEdit()->text(), "2000");
}

// A size typed with the desktop's decimal comma is that size for every reader of the
// field: the comma once stayed, and the next wheel step read no number and dropped the
// brush to its smallest size.
TEST_F(BrushControl, ASizeTypedWithADecimalCommaStepsOnFromThatSize)
{
    const hostile_numbers::TDecimalTyping cases[] = {
        {"12,5", "12.5", 12.5}, {"12.5", "12.5", 12.5}, {"2,5", "2.5", 2.5}, {"7", "7", 7}};
    hostile_numbers::InEachDecimalMarkLocale(cases, [&](const hostile_numbers::TDecimalTyping& c) {
        hostile_numbers::TypeInto(m_bar->SizeEdit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(m_bar->SizeEdit()->text(), QString::fromLatin1(c.shown));
        EXPECT_DOUBLE_EQ(m_brush.Size(), c.read);
        // The argument tells whether the step goes down, so false steps up. All the sizes in the
        // table lie where a step up is 0.5: 12.5 becomes 13, and 7 becomes 7.5.
        m_bar->onWheel(false);
        EXPECT_DOUBLE_EQ(m_brush.Size(), c.read + 0.5);
    });
}

// size and opacity go into the record, the two texts are what the labels must read, and handle is
// the opacity bar's value in percent.
struct NShownCase {
    double size;
    double opacity;
    const char* sizeText;
    const char* opacityText;
    double handle;
};

TEST_F(BrushControl, ShowingABrushRoundsItsSizeAndOpacity)
{
    // 15.9 and 150.5 lose their fraction, while 14.96 is rounded to 15. The opacity label rounds
    // but the bar does not: 0.125 reads "13 %" with the bar at 12.5. The bar does not go below 1,
    // so an opacity of 0 reads "0 %" with the bar at 1.
    const NShownCase cases[] = {
        {15.9, 1.0, "15", "100 %", 100.0},   {14.96, 0.5, "15", "50 %", 50.0},
        {2.5, 0.005, "2.5", "1 %", 1.0},     {10.0, 0.125, "10", "13 %", 12.5},
        {0.1, 0.0, "0.1", "0 %", 1.0},       {150.5, 0.999, "150", "100 %", 99.9},
        {2000.0, 0.2, "2000", "20 %", 20.0},
    };
    for (const NShownCase& c : cases) {
        m_brush.SetSize(c.size, false);
        m_brush.m_opacity = c.opacity;
        m_bar->updateControl();
        EXPECT_EQ(m_bar->SizeEdit()->text(), c.sizeText) << c.size;
        EXPECT_EQ(m_bar->OpacityLabel()->text(), c.opacityText) << c.opacity;
        EXPECT_DOUBLE_EQ(m_bar->getBrushOpaque(), c.handle) << c.opacity;
        EXPECT_DOUBLE_EQ(m_bar->SizeBar()->m_bar.GetValue(), c.size);
        EXPECT_DOUBLE_EQ(m_brush.m_opacity, c.opacity) << "showing writes nothing";
    }
}

struct NStabilizerCase {
    int level;
    int index;
};

TEST_F(BrushControl, ShowingTheStabiliserSelectsItsEntryWithoutStoringIt)
{
    // Entry 0 stands for level -1, entries 1 to 41 for levels 0 to 40, and entries 42 to 47 for 50
    // to 100 in tens, which makes 48.
    ASSERT_EQ(m_bar->StabilizerCombo()->count(), 48);
    EXPECT_EQ(m_bar->StabilizerCombo()->itemText(0), "Use Global Settings");
    EXPECT_EQ(m_bar->StabilizerCombo()->itemText(41), "40");
    EXPECT_EQ(m_bar->StabilizerCombo()->itemText(47), "100");
    // A level without an entry of its own selects the next lower one: 45 shows entry 41, which is
    // level 40, and 99 shows entry 46, which is level 90.
    const NStabilizerCase cases[] = {{-1, 0}, {0, 1}, {40, 41}, {45, 41}, {50, 42}, {99, 46}, {100, 47}};
    for (const NStabilizerCase& c : cases) {
        m_brush.m_correction = c.level;
        m_bar->updateControl();
        EXPECT_EQ(m_bar->StabilizerCombo()->currentIndex(), c.index) << c.level;
        EXPECT_EQ(m_brush.m_correction, c.level) << "showing must not store the listed level";
    }
    // A choice of the user stores the entry's level.
    m_brush.m_correction = 45;
    m_bar->updateControl();
    // The combo stands at entry 41 here, so choosing 0 is a real change. Qt sends no index change
    // signal when the index stays the same.
    m_bar->StabilizerCombo()->setCurrentIndex(0);
    EXPECT_EQ(m_brush.m_correction, -1);
    m_bar->StabilizerCombo()->setCurrentIndex(43);
    EXPECT_EQ(m_brush.m_correction, 60);
}

TEST_F(BrushControl, TheAntiAliasingComboIsTheBrushsMode)
{
    ASSERT_EQ(m_bar->AACombo()->count(), 3);
    EXPECT_EQ(m_bar->AACombo()->itemText(1), "Enable");
    EXPECT_EQ(m_bar->AACombo()->itemText(2), "Disable");
    // The entry's index is itself the stored mode, with no table between them: mode 2 selects
    // entry 2, and choosing entry 1 stores 1.
    m_brush.Stroke0().m_aa = 2;
    m_bar->updateControl();
    EXPECT_EQ(m_bar->AACombo()->currentIndex(), 2);
    m_bar->AACombo()->setCurrentIndex(1);
    EXPECT_EQ(m_brush.Stroke0().m_aa, 1);
}

struct NWheelCase {
    const char* field;
    bool down;
    double result;
};

TEST_F(BrushControl, AWheelStepIsFinerForSmallSizesAndStartsFromTheField)
{
    // Above 15 a step is 1, between 1 and 15 it is 0.5, and below 1 it is 0.1. At a border the
    // direction decides: 15 goes down to 14.5 but up to 16, and 1 goes down to 0.9 but up to 1.5.
    // The ends 0.1 and 2000 hold, and a field without a number ends at 0.1.
    const NWheelCase cases[] = {
        {"15", true, 14.5}, {"15", false, 16.0},   {"1", true, 0.9},        {"1", false, 1.5},
        {"0.1", true, 0.1}, {"0.5", false, 0.6},   {"2000", false, 2000.0}, {"16", true, 15.0},
        {"x", false, 0.1},  {"14.5", false, 15.0},
    };
    for (const NWheelCase& c : cases) {
        m_bar->SizeEdit()->setText(c.field);
        m_bar->onWheel(c.down);
        // Tenths have no exact binary form, so 1 - 0.1 need not equal the literal 0.9 to the last
        // bit.
        EXPECT_NEAR(m_brush.Size(), c.result, 1e-9) << c.field << (c.down ? " down" : " up");
    }
    // A dragged 15.5 shows "15": the next step up starts there.
    m_brush.SetSize(15.5, false);
    m_bar->updateControl();
    m_bar->increaseBrushSize();
    EXPECT_EQ(m_brush.Size(), 16.0);
    m_bar->decreaseBrushSize();
    EXPECT_EQ(m_brush.Size(), 15.0);
}

TEST_F(BrushControl, WheelDeltasAddUpToOneStepAndExcessIsDropped)
{
    m_brush.SetSize(20.0, false);
    m_bar->updateControl();
    // A step takes 120 units of delta. The first 60 is only kept, and the second completes the
    // step from 20 to 21.
    Wheel(60);
    EXPECT_EQ(m_brush.Size(), 20.0);
    Wheel(60);
    EXPECT_EQ(m_brush.Size(), 21.0);
    // Two steps' worth in one event still moves only one, to 22. The rest is not saved up: going
    // back down then takes the full 120, with -119 doing nothing and the last -1 completing the
    // step.
    Wheel(240);
    EXPECT_EQ(m_brush.Size(), 22.0);
    Wheel(-119);
    EXPECT_EQ(m_brush.Size(), 22.0);
    Wheel(-1);
    EXPECT_EQ(m_brush.Size(), 21.0);
    Wheel(0);
    EXPECT_EQ(m_brush.Size(), 21.0);
}

TEST_F(BrushControl, SizeAndOpacityFromOutsideAreClamped)
{
    m_bar->setBrushSize(3000.0);
    EXPECT_EQ(m_brush.Size(), 2000.0);
    EXPECT_EQ(m_bar->SizeEdit()->text(), "2000");
    EXPECT_EQ(m_bar->getBrushSize(), 2000.0);
    m_bar->setBrushSize(0.0);
    EXPECT_EQ(m_brush.Size(), 0.1);
    m_bar->setBrushSize(7.25);
    EXPECT_EQ(m_bar->SizeEdit()->text(), "7.25");
    m_bar->SizeEdit()->setText("xxx");
    // getBrushSize reads the field and not the brush, so a text without a number gives -1 although
    // the brush still has a size.
    EXPECT_EQ(m_bar->getBrushSize(), -1.0);

    // setBrushOpaque takes percent while the record holds a fraction, so 42 is stored as 0.42.
    // Values are held to 1 to 100, and 0 therefore stores 0.01.
    m_bar->setBrushOpaque(0.0);
    EXPECT_DOUBLE_EQ(m_brush.m_opacity, 0.01);
    EXPECT_EQ(m_bar->OpacityLabel()->text(), "1 %");
    m_bar->setBrushOpaque(150.0);
    EXPECT_DOUBLE_EQ(m_brush.m_opacity, 1.0);
    m_bar->setBrushOpaque(42.0);
    EXPECT_DOUBLE_EQ(m_brush.m_opacity, 0.42);
    EXPECT_EQ(m_bar->OpacityLabel()->text(), "42 %");
}

// Hidden widgets get their resize event only when shown; the bars lay out on it.
void Resize(QWidget* w, int width)
{
    w->resize(width, 16);
    QResizeEvent e(QSize(width, 16), QSize());
    QApplication::sendEvent(w, &e);
}

// The events are sent straight to the widget, so x may lie outside it. In Qt the buttons of a
// press already include the one just pressed.
void Press(QWidget* w, int x, Qt::MouseButtons held = Qt::LeftButton)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, 4), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A move names no button of its own; the left button among those held is what makes it a drag.
void Move(QWidget* w, int x)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(x, 4), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// In Qt the buttons of a release no longer include the one let go, so none is held here.
void Release(QWidget* w, int x)
{
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(x, 4), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST_F(BrushControl, TheSizeBarSpans150AndDragsPastItsEndReach2000)
{
    WidgetTrackbarSimple2* bar = m_bar->SizeBar();
    // The width fixes the scale: on 200 pixels the middle is size 25 and the right end 150, so
    // small sizes get more room. The scale runs on outside the bar, with 500 at x 300 and 2000 at
    // x 400, and stays there beyond.
    Resize(bar, 200);
    Press(bar, 0);
    EXPECT_DOUBLE_EQ(m_brush.Size(), 0.1);
    Move(bar, 100);
    EXPECT_NEAR(m_brush.Size(), 25.0, 1e-9);
    Move(bar, 200);
    EXPECT_NEAR(m_brush.Size(), 150.0, 1e-9);
    Move(bar, 300);
    EXPECT_NEAR(m_brush.Size(), 500.0, 1e-9);
    Move(bar, 400);
    EXPECT_NEAR(m_brush.Size(), 2000.0, 1e-9);
    Move(bar, 900);
    EXPECT_NEAR(m_brush.Size(), 2000.0, 1e-9);
    EXPECT_EQ(m_bar->SizeEdit()->text(), "2000");
    // Taken after the last move, so the one added refresh can only come from the release.
    const int caches = m_rec.listCaches;
    Release(bar, 900);
    EXPECT_EQ(m_rec.listCaches, caches + 1) << "the thumbnails follow on release";
    EXPECT_EQ(m_brush.SavedSize(), 10.0);
}

TEST_F(BrushControl, TheOpacityBarIsAPercentageOfAtLeastOne)
{
    WidgetTrackbarSimple* bar = m_bar->OpacityBar();
    // At 100 pixels wide, one pixel is one percent. The left end still gives 1 %, and x 200, far
    // outside, is held to 100 %.
    Resize(bar, 100);
    Press(bar, 0);
    EXPECT_DOUBLE_EQ(m_brush.m_opacity, 0.01);
    EXPECT_EQ(m_bar->OpacityLabel()->text(), "1 %");
    Move(bar, 200);
    EXPECT_DOUBLE_EQ(m_brush.m_opacity, 1.0);
    const int opacity = m_rec.editorOpacity;
    Release(bar, 200);
    EXPECT_EQ(m_rec.editorOpacity, opacity + 1);
}

TEST_F(BrushControl, NothingIsWrittenWhileTheBrushThreadWorks)
{
    OpenCanvas();
    // 45 has no entry and shows as 40, so this value would also reveal a dock that wrote the shown
    // entry back to the record.
    m_brush.m_correction = 45;
    m_brush.m_opacity = 0.5;
    m_bar->updateControl();
    SetBusy(true);
    Type("30");
    m_bar->onWheel(false);
    m_bar->setBrushSize(40.0);
    m_bar->setBrushOpaque(80.0);
    // Each of these would change the record if it were let through; entry 3 alone would store
    // level 2 over 45.
    m_bar->StabilizerCombo()->setCurrentIndex(3);
    m_bar->AACombo()->setCurrentIndex(2);
    WidgetTrackbarSimple2* bar = m_bar->SizeBar();
    Resize(bar, 200);
    Press(bar, 150);
    EXPECT_EQ(m_brush.Size(), 10.0);
    EXPECT_EQ(m_brush.m_opacity, 0.5);
    EXPECT_EQ(m_brush.m_correction, 45);
    EXPECT_EQ(m_brush.Stroke0().m_aa, 0);
    // The controls show the record again, not the refused values.
    EXPECT_EQ(m_bar->SizeEdit()->text(), "10");
    EXPECT_EQ(m_bar->StabilizerCombo()->currentIndex(), 41);
    EXPECT_EQ(m_bar->AACombo()->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(m_bar->SizeBar()->m_bar.GetValue(), 10.0);

    // The same edit that was refused above now goes through, so a refusal leaves nothing locked
    // behind it.
    SetBusy(false);
    Type("30");
    EXPECT_EQ(m_brush.Size(), 30.0);
}

// Adds three option slots to the brush, one for each kind of range a row has to deal with: 0 to
// 100, 0 to 1, and 0 to 0.
class BrushControlOptions : public BrushControl {
protected:
    void SetUp() override
    {
        // SetOptions ends by updating m_bar, which the base SetUp creates, so the order matters.
        BrushControl::SetUp();
        SetOptions();
    }
    void SetOptions()
    {
        zelk::CBrushProperty& p = m_brush.m_prop;
        p.m_count = 3;
        // The arguments are the slot, its lowest and highest value, and the current value.
        p.Init(0, 0, 100, 50);
        p.m_label[0] = L"Strength";
        p.m_tooltip[0] = L"How strong";
        // The offset is added only for display: a stored 50 reads "55", and the slider itself
        // still works on 50.
        p.m_offset[0] = 5;
        p.Init(1, 0, 1, 1);
        p.m_label[1] = L"Dense";
        p.Init(2, 0, 0, 0);
        p.m_label[2] = L"Fixed";
        m_bar->updateControl();
    }
};

TEST_F(BrushControlOptions, RowsShowSlidersOrCheckBoxesByTheSlotsRange)
{
    struct NRow {
        bool slider, check, value;
        const char* name;
    };
    // Only a range of exactly 0 to 1 turns into a check box, which has no value label. The 0 to 0
    // range keeps its slider.
    const NRow rows[] = {
        {true, false, true, "Strength"}, {false, true, false, "Dense"}, {true, false, true, "Fixed"}};
    for (int i = 0; i < 3; ++i) {
        // The dock itself is not shown in this test, so isVisible would be false for every row.
        // isHidden tells whether the row's own widget was hidden.
        EXPECT_EQ(!m_bar->OptionSlider(i)->isHidden(), rows[i].slider) << i;
        EXPECT_EQ(!m_bar->OptionCheck(i)->isHidden(), rows[i].check) << i;
        EXPECT_EQ(!m_bar->OptionValue(i)->isHidden(), rows[i].value) << i;
        EXPECT_EQ(m_bar->OptionName(i)->text(), rows[i].name) << i;
    }
    EXPECT_EQ(m_bar->OptionName(0)->toolTip(), "How strong");
    EXPECT_EQ(m_bar->OptionValue(0)->text(), "55");
    EXPECT_TRUE(m_bar->OptionCheck(1)->isChecked());
    // The rows past the brush's slot count must be hidden completely, or they would show controls
    // with no slot behind them.
    for (int i = 3; i < WidgetBrushControl::OPTION_ROWS; ++i) {
        EXPECT_TRUE(m_bar->OptionName(i)->isHidden()) << i;
        EXPECT_TRUE(m_bar->OptionSlider(i)->isHidden()) << i;
        EXPECT_TRUE(m_bar->OptionCheck(i)->isHidden()) << i;
        EXPECT_TRUE(m_bar->OptionValue(i)->isHidden()) << i;
    }
    EXPECT_FALSE(m_bar->OptionArea()->isHidden());
    EXPECT_TRUE(m_bar->BaseHint()->isHidden());
    EXPECT_FALSE(m_bar->OptionChanged()) << "filling the rows is no user change";

    m_brush.m_prop.m_count = 0;
    m_bar->updateControl();
    EXPECT_TRUE(m_bar->OptionArea()->isHidden());
}

TEST_F(BrushControlOptions, ASliderIsAppliedOnceItRestsHalfASecond)
{
    // The label follows at once, 70 plus the offset of 5, while the record keeps 50 until the
    // slider has rested.
    m_bar->OptionSlider(0)->setValue(70);
    EXPECT_TRUE(m_bar->OptionChanged());
    EXPECT_EQ(m_bar->OptionValue(0)->text(), "75");
    g_now += 499;
    m_bar->checkOptionChanged();
    EXPECT_EQ(m_brush.m_prop.m_value[0], 50);
    // This brings the rest to exactly 500 ms, which is already enough; at 499 the check above left
    // the record alone.
    g_now += 1;
    const int views = m_rec.listViews;
    m_bar->checkOptionChanged();
    EXPECT_EQ(m_brush.m_prop.m_value[0], 70);
    EXPECT_FALSE(m_bar->OptionChanged());
    EXPECT_EQ(m_rec.listViews, views + 1);
}

TEST_F(BrushControlOptions, ACheckBoxIsAppliedAtOnce)
{
    // Slot 1 starts at 1, so the first click clears it and the second sets it. The clock does not
    // move and checkOptionChanged is not called, so the click itself must do the write.
    m_bar->OptionCheck(1)->click();
    EXPECT_EQ(m_brush.m_prop.m_value[1], 0);
    m_bar->OptionCheck(1)->click();
    EXPECT_EQ(m_brush.m_prop.m_value[1], 1);
}

TEST_F(BrushControlOptions, MaterialSlotsNeedMoreThanOneMaterialAndScriptsMayAskForABasePoint)
{
    // Only slot 0 is marked, so its row is disabled while slot 2 stays usable.
    m_brush.m_prop.m_needMaterials[0] = true;
    m_bar->updateControl();
    EXPECT_FALSE(m_bar->OptionSlider(0)->isEnabled());
    EXPECT_FALSE(m_bar->OptionName(0)->isEnabled());
    EXPECT_TRUE(m_bar->OptionSlider(2)->isEnabled());

    m_brush.SetProgram();
    m_brush.m_prop.m_scriptBase = true;
    m_bar->updateControl();
    EXPECT_FALSE(m_bar->BaseHint()->isHidden());
    EXPECT_EQ(m_bar->BaseHint()->text(), "Specify the base point by Ctrl+Click (Canvas)");
}

TEST_F(BrushControlOptions, OptionsAreNotAppliedWhileTheBrushThreadWorks)
{
    OpenCanvas();
    // The options are the record's once the canvas stands.
    SetOptions();
    SetBusy(true);
    // Qt unchecks the box on the click before the dock can refuse, so the dock has to check it
    // again to match the stored 1.
    m_bar->OptionCheck(1)->click();
    EXPECT_EQ(m_brush.m_prop.m_value[1], 1);
    EXPECT_TRUE(m_bar->OptionCheck(1)->isChecked()) << "the row shows the record again";
}

} // namespace
