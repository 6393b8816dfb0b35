// The image size dialogs through their commands (Edit > Image Size, the timeline's
// settings): ratio, units and resolution as typed, one undo step that undoes byte for
// byte, none when nothing changed, nothing on Cancel, a long resample that shows its
// progress and can be stopped.
#include "app/dialogs/dialog_bench.h"
#include "app/dialogs/document/dialog_canvas_reso.h"
#include "tests/app/dialogs/document/size_dialog_fixture.h"
#include "tests/app/dialogs/filter/filter_dialog_fixture.h"

#include "app/canvas/cancellable_progress.h"

#include <QCheckBox>
#include <QProgressDialog>
#include <QTimer>

using namespace size_test;
using size_field::UnitCm;
using size_field::UnitInch;
using size_field::UnitPercent;
using size_field::UnitPixel;

namespace {

using ImageSizeDialog = SizeDialogFixture;

// Each row runs one user script inside the open dialog, notes the height text as it stood before
// OK, then checks the size the document ended up with. Answer is set up before the command,
// because the command is what opens the dialog.
TEST_F(ImageSizeDialog, TheRatioFollowsTheTypedSideInEveryUnit)
{
    struct NCase {
        const char* name;
        int w, h, dpi;
        std::function<void(DialogCanvasReso2&)> user;
        const char* heightText;
        int width, height;
    };
    // The two rounding rows work as a pair. A 4 x 2 document at width 5 gives a height of 2.5 and
    // expects 3, where rounding halves to even would give 2; width 3 gives 1.5, which becomes 2
    // under either rule.
    const NCase cases[] = {
        {"800 wide writes 400", 1000, 500, 350, [](DialogCanvasReso2& d) { Type(d.m_editWidth, "800"); },
         "400", 800, 400},
        {"then the height in cm", 1000, 500, 350,
         [](DialogCanvasReso2& d) {
             Type(d.m_editWidth, "800");
             // The 400 pixels set by the ratio are 2.903 cm at 350 dpi. Changing the unit rewrites
             // the text to 2.90 but must leave the height itself at 400.
             Choose(d.m_comboHeight, UnitCm);
         },
         "2.90", 800, 400},
        {"both in percent copy the text", 1000, 500, 350,
         [](DialogCanvasReso2& d) {
             Choose(d.m_comboWidth, UnitPercent);
             Choose(d.m_comboHeight, UnitPercent);
             // With both sides in percent the typed 150 goes across unchanged, and each side takes
             // it of its own length: 1000 becomes 1500 and 500 becomes 750.
             Type(d.m_editWidth, "150");
         },
         "150", 1500, 750},
        {"2.5 rounds up", 4, 2, 72, [](DialogCanvasReso2& d) { Type(d.m_editWidth, "5"); }, "3", 5, 3},
        {"1.5 rounds up", 4, 2, 72, [](DialogCanvasReso2& d) { Type(d.m_editWidth, "3"); }, "2", 3, 2},
        {"the height leads the width", 4, 2, 72, [](DialogCanvasReso2& d) { Type(d.m_editHeight, "4"); }, "4",
         8, 4},
        {"unconstrained", 4, 2, 72,
         [](DialogCanvasReso2& d) {
             // With the ratio off the height stays at 2; the same width of 5 with the ratio on
             // makes it 3, as in the rounding row above.
             d.m_keepRatio->setChecked(false);
             Type(d.m_editWidth, "5");
         },
         "2", 5, 2},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.w, c.h, c.dpi);
        QString shown;
        Answer<DialogCanvasReso2>(
            [&](DialogCanvasReso2& d) {
                c.user(d);
                shown = d.m_editHeight->text();
            },
            true);
        W()->onEditResolution();
        EXPECT_EQ(shown, c.heightText);
        EXPECT_EQ(Engine().Width(), c.width);
        EXPECT_EQ(Engine().Height(), c.height);
        EXPECT_EQ(Steps(), 1);
    }
}

// The document 1000 x 1000 at 350 dpi shown in cm reads 7.26 and, at 700 dpi, means
// 2000 pixels; a 1500 x 500 one switched to cm at 700 dpi doubles exactly.
TEST_F(ImageSizeDialog, LengthsInCmOrInchKeepTheirSizeAtANewResolution)
{
    struct NCase {
        int w, h, unit;
        const char* typedWidth; // null: untouched
        int width, height;
    };
    // An untouched field must not be read back from its rounded text: 1500 pixels at 350 dpi are
    // 4.2857 inches, and a rounded 4.29 would give 3003 at 700 dpi instead of the 3000 expected
    // here. A typed 7.26 cm comes to 2000.79 pixels and expects 2000. The pixel row keeps its
    // size, since a pixel count does not depend on the resolution.
    const NCase cases[] = {
        {1000, 1000, UnitCm, "7.26", 2000, 2000},   {1000, 1000, UnitCm, nullptr, 2000, 2000},
        {1500, 500, UnitCm, nullptr, 3000, 1000},   {1500, 500, UnitInch, nullptr, 3000, 1000},
        {1500, 500, UnitPixel, nullptr, 1500, 500},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " unit " << c.unit);
        Open(c.w, c.h, 350);
        QString cm;
        Answer<DialogCanvasReso2>(
            [&](DialogCanvasReso2& d) {
                Choose(d.m_comboWidth, c.unit);
                Choose(d.m_comboHeight, c.unit);
                cm = d.m_editWidth->text();
                // The units are chosen before the resolution. A field still in pixels keeps its
                // count at the new resolution, as the last row shows, so in the other order the
                // lengths would not double.
                Type(d.m_editDpi, "700");
                if (c.typedWidth) Type(d.m_editWidth, c.typedWidth);
            },
            true);
        W()->onEditResolution();
        if (c.w == 1000 && c.unit == UnitCm) EXPECT_EQ(cm, "7.26");
        EXPECT_EQ(Engine().Width(), c.width);
        EXPECT_EQ(Engine().Height(), c.height);
        EXPECT_EQ(Engine().Dpi(), 700);
    }
}

// A resample and a change of the resolution alone: one step each, undone byte for byte
// and redone; accepting without a change and Cancel leave no step and no change.
TEST_F(ImageSizeDialog, EachChangeIsOneStepAndNoChangeIsNone)
{
    // steps is the number of undo steps the row must leave. pixelsKept asks for the image data to
    // equal the snapshot, which separates a change of the resolution alone from a resample. A null
    // user accepts the dialog untouched.
    struct NCase {
        const char* name;
        std::function<void(DialogImageSizeForm&)> user;
        bool accept;
        int steps, width, dpi;
        bool pixelsKept;
    };
    const NCase cases[] = {
        {"the resolution alone", [](DialogImageSizeForm& d) { Type(d.m_editDpi, "300"); }, true, 1, 40, 300,
         true},
        {"no whole number is 600", [](DialogImageSizeForm& d) { Type(d.m_editDpi, "abc"); }, true, 1, 40, 600,
         true},
        {"a resample", [](DialogImageSizeForm& d) { Type(d.m_editWidth, "20"); }, true, 1, 20, 72, false},
        {"nothing changed", nullptr, true, 0, 40, 72, true},
        {"a units tour",
         [](DialogImageSizeForm& d) {
             // The tour ends in cm on purpose: 40 pixels at 72 dpi are 1.411 cm, and a rounded
             // 1.41 would read back as 39.97. Zero steps and a width of 40 show that looking at
             // another unit does not count as an edit.
             for (int u : {UnitCm, UnitInch, UnitPercent, UnitPixel, UnitCm}) Choose(d.m_comboWidth, u);
         },
         true, 0, 40, 72, true},
        {"Cancel",
         [](DialogImageSizeForm& d) {
             Type(d.m_editWidth, "20");
             Type(d.m_editDpi, "300");
         },
         false, 0, 40, 72, true},
    };
    // Both dialogs are passed to the same scripts through DialogImageSizeForm, so a rule changed
    // in one of them alone fails its half of the rows.
    for (bool timeline : {false, true}) {
        for (const NCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (timeline ? " (timeline)" : ""));
            Open(40, 30, 72, 2);
            const cmdfix::NDocSnapshot before = Snap();
            if (timeline) {
                Answer<DialogTimeline>(
                    [&](DialogTimeline& d) {
                        if (c.user) c.user(d);
                    },
                    c.accept);
                W()->onViewTimelineSettings();
            } else {
                Answer<DialogCanvasReso2>(
                    [&](DialogCanvasReso2& d) {
                        if (c.user) c.user(d);
                    },
                    c.accept);
                W()->onEditResolution();
            }
            EXPECT_EQ(Steps(), c.steps);
            EXPECT_EQ(Engine().Width(), c.width);
            EXPECT_EQ(Engine().Dpi(), c.dpi);
            if (c.pixelsKept) EXPECT_EQ(Snap().images, before.images);
            // Without a step there is nothing to undo, so these rows end with the comparison to
            // the snapshot and skip the undo and redo round trip.
            if (c.steps == 0) {
                EXPECT_TRUE(cmdfix::SameDocument(before, Snap()));
                continue;
            }
            // Taken before the undo, so that the redo can be compared with the state the dialog
            // itself produced.
            const cmdfix::NDocSnapshot after = Snap();
            Undo();
            EXPECT_TRUE(cmdfix::SameDocument(before, Snap()));
            Redo();
            EXPECT_TRUE(cmdfix::SameDocument(after, Snap()));
        }
    }
}

TEST_F(ImageSizeDialog, OnlyTheMenuDialogTimesItsStagesAndOnlyItsFieldsRefuseLetters)
{
    DialogBench* bench = CreateDialogBench();
    for (bool timeline : {false, true}) {
        Open(40, 30, 72);
        // The menu pass runs first and writes its "Resolution" timings into the log. Without
        // clearing here, the timeline pass would find those lines and its check that there are
        // none would fail.
        bench->onClear(false);
        auto user = [](DialogImageSizeForm& d) {
            d.m_keepRatio->setChecked(false);
            Type(d.m_editWidth, "abc");
        };
        if (timeline) {
            Answer<DialogTimeline>(user, true);
            W()->onViewTimelineSettings();
            EXPECT_EQ(Engine().Width(), 40) << "letters are no size: nothing is resized";
            EXPECT_EQ(Steps(), 0);
            Answer<DialogTimeline>([](DialogTimeline& d) { Type(d.m_editWidth, "20"); }, true);
            W()->onViewTimelineSettings();
            EXPECT_EQ(Engine().Width(), 20);
            // An assertion that stops the test, because the next line dereferences the step on top
            // of the undo list. The count is 1 although the dialog ran twice: the run with letters
            // left no step.
            ASSERT_EQ(Steps(), 1);
            EXPECT_EQ(C().Data()->Undo()->NextUndo()->m_name, "") << "the step has no name";
            EXPECT_FALSE(bench->Log().contains("Resolution"));
        } else {
            Answer<DialogCanvasReso2>(user, true);
            W()->onEditResolution();
            EXPECT_EQ(Engine().Width(), 40) << "the validator refused the letters";
            Answer<DialogCanvasReso2>([](DialogCanvasReso2& d) { Type(d.m_editWidth, "20"); }, true);
            W()->onEditResolution();
            EXPECT_EQ(C().Data()->Undo()->NextUndo()->m_name, "Resolution");
            // The pattern also fixes the order, the undo stage directly followed by the execute
            // stage; the milliseconds differ from run to run, so any digits match.
            EXPECT_TRUE(bench->Log().contains(QRegularExpression("Resolution \\(Push Undo\\): \\d+ \\[ms\\]\n"
                                                                 "Resolution \\(Execute\\): \\d+ \\[ms\\]")))
                << bench->Log().toStdString();
        }
    }
    bench->hide();
}

// Every hostile text in every field and unit: the document reads back a size of 1 ..
// 20000 pixels a side and a resolution of 1 .. 2400.
TEST_F(ImageSizeDialog, HostileTextsEndWithinTheLimits)
{
    // The document is opened once for each dialog, not for each text. The undo and the clearing at
    // the end of the innermost loop are what let every combination start from 8 x 6 at 350 dpi.
    for (bool timeline : {false, true}) {
        Open(8, 6, 350);
        for (int field = 0; field < 3; ++field) {
            for (int unit : {UnitPixel, UnitPercent, UnitCm, UnitInch}) {
                for (const char* text : hostile_numbers::Texts()) {
                    SCOPED_TRACE(testing::Message() << (timeline ? "timeline " : "") << "field " << field
                                                    << " unit " << unit << " text \"" << text << "\"");
                    auto user = [&](DialogImageSizeForm& d) {
                        // The ratio is off so that a text in one side does not rewrite the other,
                        // and the units are set before the text so that it is read in the unit
                        // under test.
                        d.m_keepRatio->setChecked(false);
                        Choose(d.m_comboWidth, unit);
                        Choose(d.m_comboHeight, unit);
                        // The unit matters for the resolution field too. With lengths in cm a new
                        // resolution changes the pixel size: 8 pixels at 350 dpi would shrink to
                        // 0.02 at 1 dpi and must still end as 1.
                        QLineEdit* edits[] = {d.m_editWidth, d.m_editHeight, d.m_editDpi};
                        Type(edits[field], QString::fromLatin1(text));
                    };
                    if (timeline) {
                        Answer<DialogTimeline>(user, true);
                        W()->onViewTimelineSettings();
                    } else {
                        Answer<DialogCanvasReso2>(user, true);
                        W()->onEditResolution();
                    }
                    EXPECT_GE(Engine().Width(), 1);
                    EXPECT_LE(Engine().Width(), 20000);
                    EXPECT_GE(Engine().Height(), 1);
                    EXPECT_LE(Engine().Height(), 20000);
                    EXPECT_GE(Engine().Dpi(), 1);
                    EXPECT_LE(Engine().Dpi(), 2400);
                    EXPECT_LE(Steps(), 1);
                    // The next row starts from the same document.
                    if (Steps() == 1) Undo();
                    // The undone step could still be redone; clearing the list removes it, so
                    // Steps() counts what the next row does and nothing older.
                    C().Data()->Undo()->Clear();
                    // These stop the test rather than record a failure, since a size left over
                    // from one text would make the results of all later rows meaningless.
                    ASSERT_EQ(Engine().Width(), 8);
                    ASSERT_EQ(Engine().Height(), 6);
                    ASSERT_EQ(Engine().Dpi(), 350);
                }
            }
        }
    }
}

// A 4096 x 4096 resample on the pool: the progress dialog appears after a second of the
// (driven) clock, and Cancel gives the document back with no step.
TEST_F(ImageSizeDialog, ALongResampleShowsProgressAndCancelLeavesTheDocument)
{
    Open(4096, 4096, 350);
    const cmdfix::NDocSnapshot before = Snap();
    // Each tick below adds 100 to this clock, so the second before the dialog appears passes in
    // ten ticks, about 50 ms of real time at an interval of 5.
    filter_test::NDrivenClock clock(100000);
    bool shown = false, pressed = false;
    QTimer tick;
    tick.setInterval(5);
    // The tick also fires while no resample is running, for instance while the size dialog is
    // open, hence the test for a current progress. The clock moves on in both cases.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (CCancellableProgress* p = CCancellableProgress::Current()) {
            EXPECT_TRUE(C().GuiRefused()) << "the canvas is held while the pool works";
            if (p->Dialog()) shown = true;
        }
        filter_test::NDrivenClock::Now() += 100;
    });
    // The first report from the running resample presses Cancel, which ties the cancel to work
    // that has really begun instead of to a guessed delay.
    CCancellableProgress::SetReportHook([&](CCancellableProgress& p) {
        if (pressed) return;
        // Set before the cancel, so a report that arrives while the cancel is being handled
        // returns at once and does not press again.
        pressed = true;
        // The cancel may end the run before the next tick looks at the dialog.
        if (p.Dialog()) shown = true;
        p.Dialog()->cancel();
    });
    // Started before the command, which returns when the resample is over; the ticks have to
    // arrive from events handled inside that call.
    tick.start();
    Answer<DialogCanvasReso2>([](DialogCanvasReso2& d) { Type(d.m_editWidth, "2048"); }, true);
    W()->onEditResolution();
    tick.stop();
    // The hook refers to local variables of this test and is not tied to their lifetime, so it has
    // to be removed before they go out of scope.
    CCancellableProgress::SetReportHook(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(C().GuiRefused());
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(C().Data()->Undo()->Undone(), 0) << "no redo step left behind";
    EXPECT_TRUE(cmdfix::SameDocument(before, Snap()));
}

} // namespace
