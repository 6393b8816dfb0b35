// The settled previews of the colour, blur and effect dialogs on a driven clock (none
// before the settle time, the new values a tick after, OK before it applies what the
// controls show), the preview box, what the dialogs remember across Cancel, and each
// dialog's own rules: captions, presets, the empty offset, swirl and wave, the balance
// record and the pattern unit.
#include "tests/app/dialogs/filter/filter_color_fixture.h"
#include "zelk/effect/wagara.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace filter_color_test;

using TFilterCall = std::function<void(zelk::HeronCanvas*)>;

// One dialog setting driven two ways: change moves a control in the dialog on the window, while
// preview and apply call the engine directly with literal values on the twin. The expected picture
// therefore never passes through the dialog's own conversion from control to value.
struct NSettleRow {
    const char* name;
    TFilterDialog kind;
    // Milliseconds on the driven clock, counted to the first moment a tick may render. With 501, a
    // tick at 500 must still do nothing and a tick at 501 must render.
    int settle;
    // Has to move the control away from where a fresh dialog puts it, since the test expects the
    // dialog to turn dirty.
    std::function<void(FilterDialogFrame&)> change;
    // Must match change plus the opening values of the controls left alone, such as 0.975 for the
    // unsharp radius when only the amount is dragged.
    TFilterCall preview;
    TFilterCall apply;
};

// Two tests walk this table, so a new row is checked both for its settled preview and for OK
// before the settle time.
const std::vector<NSettleRow>& SettleRows()
{
    // Built once, on the first call, and handed out by reference. The lambdas capture nothing, so
    // sharing them between tests carries no state along.
    static const std::vector<NSettleRow> rows = {
        {"chromatic aberration", TFilterDialog::ChromaticAberration, 51,
         [](FilterDialogFrame& d) { Drag(As<DialogFilterChromaticAbe>(d).SliderX(), 20); },
         [](zelk::HeronCanvas* c) { HeronFilter::ChromaticAb_Preview(c, 20, 0); },
         [](zelk::HeronCanvas* c) { HeronFilter::ChromaticAb(c, 20, 0); }},
        {"Gaussian blur", TFilterDialog::Gauss, 501,
         [](FilterDialogFrame& d) { Drag(As<DialogFilterGauss>(d).RadiusSlider(), 120); },
         [](zelk::HeronCanvas* c) { HeronFilter::Gauss_Preview(c, 50.0); },
         [](zelk::HeronCanvas* c) { HeronFilter::Gauss(c, 50.0, nullptr); }},
        {"unsharp mask amount", TFilterDialog::UnsharpMask, 501,
         [](FilterDialogFrame& d) { Drag(As<DialogFilterUnsharpMask>(d).AmountSlider(), 200); },
         [](zelk::HeronCanvas* c) { HeronFilter::UnsharpMask_Preview(c, 0.975, 200); },
         [](zelk::HeronCanvas* c) { HeronFilter::UnsharpMask(c, 0.975, 200, nullptr); }},
        {"noise type alone", TFilterDialog::Noise, 501,
         [](FilterDialogFrame& d) { As<DialogFilterNoise>(d).TypeBox()->setCurrentIndex(1); },
         [](zelk::HeronCanvas* c) { HeronFilter::Noise_Preview(c, 50 / 255.0, 1); },
         [](zelk::HeronCanvas* c) { HeronFilter::Noise(c, 50 / 255.0, 1); }},
        {"colour balance", TFilterDialog::ColorBalance, 401,
         [](FilterDialogFrame& d) { Drag(As<DialogFilterColorBalance>(d).Slider(2), 80); },
         [](zelk::HeronCanvas* c) {
             // Slider 2 at +80 lands in blue alone; the other five fields keep their default of no
             // change.
             zelk::TColorBalance b;
             b.blue = 80;
             HeronFilter::Balance_Preview(c, b);
         },
         [](zelk::HeronCanvas* c) {
             zelk::TColorBalance b;
             b.blue = 80;
             HeronFilter::Balance(c, b, nullptr);
         }},
        {"pattern size", TFilterDialog::Wagara, 501,
         [](FilterDialogFrame& d) { Drag(As<DialogFilterWagara>(d).SizeSlider(), 40); },
         [](zelk::HeronCanvas* c) {
             // Type 0 at size 40, angle 0, with the two colours a fresh dialog opens with. Only
             // the size differs from the opening, whose slider stands at 32.
             TUnit unit;
             Unit(unit, [](zelk::CImage32& i) {
                 zelk::CWagara::Seigaiha(i, 40, MainColour(), GroundColour(), true);
             });
             HeronFilter::Pattern_Preview(c, unit, 0.0);
         },
         [](zelk::HeronCanvas* c) {
             TUnit unit;
             // The same drawing as in the preview lambda; the two have to be changed together, or
             // OK and the preview would be held to different patterns.
             Unit(unit, [](zelk::CImage32& i) {
                 zelk::CWagara::Seigaiha(i, 40, MainColour(), GroundColour(), true);
             });
             HeronFilter::Pattern(c, unit, 0.0);
         }},
    };
    return rows;
}

class FilterColorRules : public FilterColorFixture {
protected:
    // The twin's preview of call.
    std::vector<uint64_t> TwinPreview(const TFilterCall& call)
    {
        // Filter mode has to be entered before call runs and left afterwards, so that the twin is
        // back in its normal state when a test later applies the real filter to it.
        twin->Canvas()->BeginFilterMode(nullptr);
        call(twin->Canvas());
        // Read while the preview is still up; after EndModelessPreview there would be no preview
        // picture left to compare.
        std::vector<uint64_t> p = PreviewPixels(*twin);
        HeronFilter::EndModelessPreview(twin->Canvas());
        return p;
    }
};

// The ticks are made by hand after moving the clock, so the outcome depends on the elapsed time
// and not on how fast the test runs. For Gaussian blur: advance 500, tick, nothing; advance 1,
// tick, rendered.
TEST_F(FilterColorRules, ASettledControlRendersNothingBeforeItsSettleTimeAndOnceATickAfter)
{
    for (const NSettleRow& row : SettleRows()) {
        SCOPED_TRACE(row.name);
        // The dialogs keep their last values in statics, so without this an earlier row or test
        // would change the positions from which this one starts.
        ResetStatics();
        Open(zelk::Layer32Bpp, false);
        const std::vector<uint64_t> expected = TwinPreview(row.preview);
        RunUser(
            row.kind,
            [&](FilterDialogFrame& d) {
                EXPECT_EQ(d.SettleMs(), row.settle);
                EXPECT_EQ(d.TimerPeriodMs(), 100);
                EXPECT_TRUE(d.TimerRunning());
                // Taken after the dialog has opened, because an opening dialog may already preview
                // its start values. Comparing with the bare layer would fail for a dialog that
                // opens on a visible effect, such as the blur.
                const std::vector<uint64_t> shown = PreviewPixels(*window);
                row.change(d);
                EXPECT_TRUE(d.Dirty());
                clock.Advance(uint64_t(row.settle - 1));
                d.SettleTick();
                EXPECT_EQ(PreviewPixels(*window), shown) << "rendered before the settle time";
                // An early tick must leave the change pending; if it cleared the flag, the next
                // tick would have nothing to render.
                EXPECT_TRUE(d.Dirty());
                // This single millisecond completes the settle time, which pins the limit exactly:
                // settle - 1 is too early and settle is enough.
                clock.Advance(1);
                d.SettleTick();
                EXPECT_FALSE(d.Dirty());
                EXPECT_EQ(PreviewPixels(*window), expected);
            },
            QDialog::Rejected);
    }
}

// The callback accepts straight after the change, with the clock never advanced and no tick made
// by hand. The values applied therefore have to be read from the controls and not from the last
// settled preview.
TEST_F(FilterColorRules, OkBeforeTheSettleTimeAppliesTheValuesTheControlsShow)
{
    for (const NSettleRow& row : SettleRows()) {
        SCOPED_TRACE(row.name);
        ResetStatics();
        Open(zelk::Layer32Bpp, false);
        // The callback's return value serves as the dialog's answer here, and the command must
        // report 1 for a filter that was applied.
        EXPECT_EQ(RunCommand(Run(row.kind),
                             [&](FilterDialogFrame& d) {
                                 row.change(d);
                                 return int(QDialog::Accepted);
                             }),
                  1);
        row.apply(twin->Canvas());
        EXPECT_EQ(Pixels(*window), Pixels(*twin));
    }
}

// Both dialogs share the radius control and the preview box, so one body serves for the two
// through their common base DialogFilterRadius.
TEST_F(FilterColorRules, PreviewOffShowsTheLayerAndStopsTheSettledPreviewUntilOnAgain)
{
    for (TFilterDialog kind : {TFilterDialog::Gauss, TFilterDialog::UnsharpMask}) {
        SCOPED_TRACE(int(kind));
        ResetStatics();
        Open(zelk::Layer32Bpp, false);
        const std::vector<uint64_t> layer = Pixels(*window);
        // Slider 80: radius 10 in both dialogs; the unsharp amount stays at 100.
        const std::vector<uint64_t> blurred = TwinPreview([kind](zelk::HeronCanvas* c) {
            // kind is captured by value, and the twin gets the radius as a number, so the slider
            // scale of the dialog is tested as well.
            if (kind == TFilterDialog::Gauss)
                HeronFilter::Gauss_Preview(c, 10.0);
            else
                HeronFilter::UnsharpMask_Preview(c, 10.0, 100);
        });
        RunUser(
            kind,
            [&](FilterDialogFrame& d) {
                auto& dialog = As<DialogFilterRadius>(d);
                ASSERT_NE(d.PreviewBox(), nullptr);
                // Without this check the next comparison would prove nothing: the preview would
                // equal the layer even if the box did no work.
                EXPECT_NE(PreviewPixels(*window), layer) << "the opening previews the start radius";
                // Clicking the box off must bring back the plain layer at once, with no clock
                // advance and no tick.
                d.PreviewBox()->click();
                EXPECT_FALSE(d.PreviewBox()->isChecked());
                EXPECT_EQ(PreviewPixels(*window), layer);
                Drag(dialog.RadiusSlider(), 80);
                // Far beyond the 501 ms settle time of both dialogs, so only the unchecked box can
                // be what holds the render back.
                clock.Advance(2000);
                d.SettleTick();
                EXPECT_EQ(PreviewPixels(*window), layer) << "rendered while the box is off";
                // The change made while the box was off stays pending, so it is not lost when the
                // box comes on again.
                EXPECT_TRUE(d.Dirty());
                // Turning the box on renders without another tick, and with the slider's current
                // position 80 rather than the radius last previewed.
                d.PreviewBox()->click();
                EXPECT_EQ(PreviewPixels(*window), blurred);
            },
            QDialog::Rejected);
    }
}

// One round of a dialog's memory: change runs in a first opening that is cancelled, expect in a
// second opening of the same dialog. The row names also say which values must go back to their
// defaults.
struct NMemoryRow {
    const char* name;
    TFilterDialog kind;
    std::function<void(FilterDialogFrame&)> change;
    // What the next opening shows.
    std::function<void(FilterDialogFrame&)> expect;
};

// Each row opens the dialog twice, with the statics reset before the first opening only. What
// expect sees can therefore come only from the cancelled run or from the defaults.
TEST_F(FilterColorRules, PositionsAndValuesSurviveCancel)
{
    const std::vector<NMemoryRow> rows = {
        {"channel op", TFilterDialog::ChannelOp,
         [](FilterDialogFrame& d) { As<DialogFilterChannelOp>(d).Preset()->setCurrentIndex(4); },
         [](FilterDialogFrame& d) {
             auto& op = As<DialogFilterChannelOp>(d);
             // Preset 4 writes the source lists, and those are what is remembered. The preset box
             // itself reopens at entry 0, so the sources can show a preset's values while the box
             // reads "---".
             EXPECT_EQ(op.Source(0)->currentIndex(), 11);
             EXPECT_EQ(op.Source(1)->currentIndex(), 8);
             EXPECT_EQ(op.Preset()->currentIndex(), 0);
         }},
        {"chromatic aberration", TFilterDialog::ChromaticAberration,
         [](FilterDialogFrame& d) { Drag(As<DialogFilterChromaticAbe>(d).SliderY(), -7); },
         [](FilterDialogFrame& d) {
             // The untouched X keeps its default of 5 while Y brings back -7, so the two offsets
             // are remembered separately.
             EXPECT_EQ(As<DialogFilterChromaticAbe>(d).SliderX()->value(), 5);
             EXPECT_EQ(As<DialogFilterChromaticAbe>(d).SliderY()->value(), -7);
         }},
        {"Gaussian blur", TFilterDialog::Gauss,
         [](FilterDialogFrame& d) { Drag(As<DialogFilterGauss>(d).RadiusSlider(), 170); },
         [](FilterDialogFrame& d) {
             EXPECT_EQ(As<DialogFilterGauss>(d).RadiusSlider()->value(), 170);
             // Position 170 means 150 here but 100 in the unsharp mask, since the two scales part
             // above radius 10.
             EXPECT_DOUBLE_EQ(As<DialogFilterGauss>(d).gaussValue(), 150.0);
             EXPECT_TRUE(d.PreviewBox()->isChecked());
         }},
        {"unsharp mask", TFilterDialog::UnsharpMask,
         [](FilterDialogFrame& d) {
             Drag(As<DialogFilterUnsharpMask>(d).RadiusSlider(), 170);
             Drag(As<DialogFilterUnsharpMask>(d).AmountSlider(), 33);
         },
         [](FilterDialogFrame& d) {
             // The radius is read back through the scale: position 170 gives 100 in this dialog.
             EXPECT_DOUBLE_EQ(As<DialogFilterUnsharpMask>(d).radiusValue(), 100.0);
             EXPECT_EQ(As<DialogFilterUnsharpMask>(d).amountValue(), 33);
         }},
        {"mosaic", TFilterDialog::Mosaic,
         [](FilterDialogFrame& d) { Type(As<DialogMosaic>(d).SizeBox(), "40"); },
         [](FilterDialogFrame& d) { EXPECT_EQ(As<DialogMosaic>(d).SizeBox()->value(), 40); }},
        {"noise: the strength, not the type", TFilterDialog::Noise,
         [](FilterDialogFrame& d) {
             Drag(As<DialogFilterNoise>(d).StrengthSlider(), 200);
             As<DialogFilterNoise>(d).TypeBox()->setCurrentIndex(1);
         },
         [](FilterDialogFrame& d) {
             // The strength comes back as dragged, whereas the type box has returned to its first
             // entry although entry 1 was chosen before the cancel.
             EXPECT_EQ(As<DialogFilterNoise>(d).StrengthSlider()->value(), 200);
             EXPECT_EQ(As<DialogFilterNoise>(d).TypeBox()->currentIndex(), 0);
         }},
        {"swirl: not the angle", TFilterDialog::Swirl,
         [](FilterDialogFrame& d) { Drag(As<DialogFilterSwirl>(d).AngleSlider(), 300); },
         [](FilterDialogFrame& d) { EXPECT_EQ(As<DialogFilterSwirl>(d).AngleSlider()->value(), 0); }},
        {"colour balance: not the sliders", TFilterDialog::ColorBalance,
         [](FilterDialogFrame& d) { Drag(As<DialogFilterColorBalance>(d).Slider(1), 90); },
         [](FilterDialogFrame& d) { EXPECT_EQ(As<DialogFilterColorBalance>(d).Slider(1)->value(), 0); }},
        {"pattern: type, size, angle, density; not the transparency", TFilterDialog::Wagara,
         [](FilterDialogFrame& d) {
             auto& w = As<DialogFilterWagara>(d);
             // Picked before the density is dragged, because type 9 enables the density slider,
             // which is disabled for the type shown at the first opening.
             ClickCell(w.Strip(), 9);
             Drag(w.SizeSlider(), 100);
             Drag(w.AngleSlider(), 45);
             Drag(w.DensitySlider(), 12);
             w.TransparentBox()->click();
         },
         [](FilterDialogFrame& d) {
             auto& w = As<DialogFilterWagara>(d);
             EXPECT_EQ(w.TypeBox()->currentIndex(), 9);
             EXPECT_EQ(w.SizeSlider()->value(), 100);
             EXPECT_EQ(w.AngleSlider()->value(), 45);
             EXPECT_EQ(w.DensitySlider()->value(), 12);
             // The new dialog has to work out this state from the remembered type 9; nobody has
             // picked a type in this opening.
             EXPECT_TRUE(w.DensitySlider()->isEnabled());
             EXPECT_FALSE(w.TransparentBox()->isChecked());
         }},
    };
    for (const NMemoryRow& row : rows) {
        SCOPED_TRACE(row.name);
        ResetStatics();
        Open(zelk::Layer32Bpp, false);
        // The spot depends on the dialog kind, so a position stored by one dialog cannot pass for
        // that of another. Kinds whose numbers are 4 apart, for example, are moved to places 12
        // pixels apart.
        const QPoint moved(70 + 3 * int(row.kind), 80);
        RunUser(
            row.kind,
            [&](FilterDialogFrame& d) {
                row.change(d);
                d.move(moved);
            },
            QDialog::Rejected);
        // No reset between the two runs: the statics left by the cancelled one are what is being
        // tested.
        RunUser(
            row.kind,
            [&](FilterDialogFrame& d) {
                // The position has to be in place by the time the callback runs, before anything
                // else has moved the dialog.
                EXPECT_EQ(d.pos(), moved);
                row.expect(d);
            },
            QDialog::Rejected);
    }
}

// The dialogs are built directly, without a canvas, since only the conversion from slider position
// to radius and the captions are checked.
TEST_F(FilterColorRules, BlurScalesAndCaptions)
{
    struct NCase {
        TFilterDialog kind;
        int position;
        double radius;
        const char* caption;
    };
    // Up to position 80 both scales rise evenly from 0.5 to 10, by 9.5 / 80 = 0.11875 a step:
    // position 29 gives 0.5 + 29 * 0.11875 = 3.94375. Above 80 they differ, ending at 500 for the
    // blur and 300 for the unsharp mask. Captions have two decimals below 10 and none from 10 on,
    // so 79 and 80 test both sides of that change.
    const NCase cases[] = {
        {TFilterDialog::Gauss, 0, 0.5, "0.50"},          {TFilterDialog::Gauss, 29, 3.94375, "3.94"},
        {TFilterDialog::Gauss, 79, 9.88125, "9.88"},     {TFilterDialog::Gauss, 80, 10.0, "10"},
        {TFilterDialog::Gauss, 120, 50.0, "50"},         {TFilterDialog::Gauss, 170, 150.0, "150"},
        {TFilterDialog::Gauss, 200, 500.0, "500"},       {TFilterDialog::UnsharpMask, 0, 0.5, "0.50"},
        {TFilterDialog::UnsharpMask, 80, 10.0, "10"},    {TFilterDialog::UnsharpMask, 170, 100.0, "100"},
        {TFilterDialog::UnsharpMask, 200, 300.0, "300"},
    };
    ResetStatics();
    DialogFilterGauss gauss(nullptr);
    DialogFilterUnsharpMask unsharp(nullptr);
    // Radius 4 falls between two positions: (4 - 0.5) / 0.11875 is about 29.47, so the slider
    // stands at 29 and the dialog really starts at 3.94375.
    EXPECT_EQ(gauss.RadiusSlider()->value(), 29) << "the first opening asks for radius 4";
    EXPECT_EQ(gauss.RadiusCaption()->text(), "3.94");
    // In the same way (1 - 0.5) / 0.11875 is about 4.21, giving position 4 and a start radius of
    // 0.975. That is the value the unsharp row of the settle table passes to the engine.
    EXPECT_EQ(unsharp.RadiusSlider()->value(), 4) << "the first opening asks for radius 1";
    EXPECT_DOUBLE_EQ(unsharp.radiusValue(), 0.975);
    EXPECT_EQ(unsharp.AmountCaption()->text(), "100 %");
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.position);
        // The cast gives both branches the same base type, so that d can refer to either dialog;
        // two different derived types would not compile here.
        DialogFilterRadius& d =
            c.kind == TFilterDialog::Gauss ? static_cast<DialogFilterRadius&>(gauss) : unsharp;
        Drag(d.RadiusSlider(), c.position);
        // A small tolerance, because a step of 0.11875 has no exact binary form and the products
        // can be off in the last digits.
        EXPECT_NEAR(d.radiusValue(), c.radius, 1e-9);
        EXPECT_EQ(d.RadiusCaption()->text(), c.caption);
    }
    Drag(unsharp.AmountSlider(), 300);
    EXPECT_EQ(unsharp.AmountCaption()->text(), "300 %");
}

// Runs through the whole life of the source lists in one opening: identity, a preset, the neutral
// entry, another preset, reset, and then OK on the identity.
TEST_F(FilterColorRules, ChannelOperationPresetsResetAndTheIdentity)
{
    ResetStatics();
    Open(zelk::Layer32Bpp, false);
    const std::vector<uint64_t> before = Pixels(*window);
    const int steps = Steps(*window);
    EXPECT_EQ(RunUser(
                  TFilterDialog::ChannelOp,
                  [&](FilterDialogFrame& d) {
                      auto& op = As<DialogFilterChannelOp>(d);
                      // Source c showing entry c is the identity: each channel takes its value
                      // from itself.
                      for (int c = 0; c < 4; ++c) EXPECT_EQ(op.Source(c)->currentIndex(), c);
                      EXPECT_EQ(op.Preset()->currentText(), "---");
                      EXPECT_EQ(op.Source(3)->itemText(10), "RGB Average");
                      EXPECT_EQ(op.Source(3)->itemText(11), "255 - (RGB Average)");
                      op.Preset()->setCurrentIndex(5);
                      // Preset 5 leaves channel 0 on its own source and gives the other three
                      // entry 10, the RGB average.
                      const int mono[4] = {0, 10, 10, 10};
                      for (int c = 0; c < 4; ++c) EXPECT_EQ(op.Source(c)->currentIndex(), mono[c]);
                      // Entry 0 is a resting state and not a preset. If choosing it wrote the
                      // sources, the mono values would be gone in the loop below.
                      op.Preset()->setCurrentIndex(0);
                      for (int c = 0; c < 4; ++c)
                          EXPECT_EQ(op.Source(c)->currentIndex(), mono[c]) << "--- chose";
                      // Leaves the preset box on a real entry, so that the check for 0 after the
                      // reset shows that the button moved it.
                      op.Preset()->setCurrentIndex(2);
                      // findChild takes the first push button it meets, which has to be the reset
                      // button. A button added ahead of it in the dialog would be clicked instead.
                      d.findChild<QPushButton*>()->click();
                      for (int c = 0; c < 4; ++c) EXPECT_EQ(op.Source(c)->currentIndex(), c);
                      EXPECT_EQ(op.Preset()->currentIndex(), 0);
                      // Read while the dialog is still open, so the remembered values must already
                      // agree with the lists and not wait for the closing.
                      EXPECT_EQ(DialogFilterChannelOp::gIndexB, 3);
                  },
                  QDialog::Accepted),
              1);
    EXPECT_EQ(Pixels(*window), before) << "the identity changes no pixel";
    // OK counts as an edit here even when no pixel differs, unlike the chromatic aberration with a
    // zero offset, which adds no step.
    EXPECT_EQ(Steps(*window), steps + 1) << "but is a step";
}

// Y opens at 0, so dragging X from 5 to 0 makes the whole offset empty. OK must then leave both
// the pixels and the undo history alone.
TEST_F(FilterColorRules, ChromaticAberrationWithoutOffsetAppliesNothing)
{
    ResetStatics();
    Open(zelk::Layer32Bpp, false);
    const std::vector<uint64_t> before = Pixels(*window);
    const int steps = Steps(*window);
    RunUser(
        TFilterDialog::ChromaticAberration,
        [&](FilterDialogFrame& d) {
            auto& c = As<DialogFilterChromaticAbe>(d);
            EXPECT_EQ(c.SliderX()->value(), 5);
            EXPECT_EQ(c.CaptionX()->text(), "5");
            Drag(c.SliderX(), 0);
            // The clock has not moved since the drag: the caption does not wait for the settle
            // time as the preview does.
            EXPECT_EQ(c.CaptionX()->text(), "0") << "the caption follows at once";
        },
        QDialog::Accepted);
    EXPECT_EQ(Pixels(*window), before);
    EXPECT_EQ(Steps(*window), steps);
}

TEST_F(FilterColorRules, SwirlAppliesTheSliderAngleAndPreviewsOnlyAtOpening)
{
    // Once for both layer types is enough, as the swirl dialog does not keep its angle and opens
    // at 0 again in the second pass.
    ResetStatics();
    for (zelk::TLayerType kind : {zelk::Layer32Bpp, zelk::Layer8Bpp}) {
        SCOPED_TRACE(int(kind));
        Open(kind, false);
        const std::vector<uint64_t> before = Pixels(*window);
        const int steps = Steps(*window);
        EXPECT_EQ(RunUser(
                      TFilterDialog::Swirl,
                      [&](FilterDialogFrame& d) {
                          auto& s = As<DialogFilterSwirl>(d);
                          EXPECT_EQ(s.Caption()->text(), "0 deg");
                          EXPECT_EQ(PreviewPixels(*window), before) << "angle 0 at the opening";
                          // Moving the slider from code changes its value but must leave the
                          // caption alone; the Drag below goes through the path that updates it.
                          s.AngleSlider()->setValue(100);
                          EXPECT_EQ(s.Caption()->text(), "0 deg") << "only a drag updates the caption";
                          Drag(s.AngleSlider(), -720);
                          EXPECT_EQ(s.Caption()->text(), "-720 deg");
                          // Long past any settle time in the table, so a swirl that did preview
                          // after a drag would show up in the comparison below.
                          clock.Advance(2000);
                          d.SettleTick();
                          EXPECT_EQ(PreviewPixels(*window), before) << "the swirl previews only when shown";
                      },
                      QDialog::Accepted),
                  1);
        // -720 degrees: two full turns at the centre.
        HeronFilter::Swirl(twin->Canvas(), -4 * kPi);
        // Makes sure the swirl changes the picture at all; otherwise the next comparison would
        // also hold if neither canvas had been touched.
        EXPECT_NE(Pixels(*twin), before);
        EXPECT_EQ(Pixels(*window), Pixels(*twin));
        EXPECT_EQ(Steps(*window), steps + 1);
        // A single undo has to bring back the original pixels, which shows that the step counted
        // above holds the whole change.
        window->Canvas()->OnUndo();
        EXPECT_EQ(Pixels(*window), before);
    }
}

// The callback touches nothing, and either answer must give the result 0 with no new step. For
// this dialog OK is not an edit, where the others report 1.
TEST_F(FilterColorRules, WaveOkAndCancelLeaveTheDocument)
{
    ResetStatics();
    Open(zelk::Layer32Bpp, false);
    const std::vector<uint64_t> before = Pixels(*window);
    const int steps = Steps(*window);
    for (int answer : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
        EXPECT_EQ(RunUser(
                      TFilterDialog::Wave, [](FilterDialogFrame&) {}, answer),
                  0);
        EXPECT_EQ(Pixels(*window), before);
        EXPECT_EQ(Steps(*window), steps);
    }
}

TEST_F(FilterColorRules, MosaicSizeBoundsAndImmediatePreview)
{
    ResetStatics();
    Open(zelk::Layer32Bpp, false);
    // Computed by a lambda called on the spot, so the result can be const. 17 is the opening size
    // 16 plus the one step up made below.
    const std::vector<uint64_t> seventeen = [&] {
        twin->Canvas()->BeginFilterMode(nullptr);
        HeronFilter::Mosaic_Preview(twin->Canvas(), 17, 17, 1);
        std::vector<uint64_t> p = PreviewPixels(*twin);
        HeronFilter::EndModelessPreview(twin->Canvas());
        return p;
    }();
    RunUser(
        TFilterDialog::Mosaic,
        [&](FilterDialogFrame& d) {
            QSpinBox* box = As<DialogMosaic>(d).SizeBox();
            EXPECT_EQ(box->value(), 16);
            // No clock advance and no tick follow, so the preview has to come from the value
            // change itself.
            box->stepUp();
            EXPECT_EQ(PreviewPixels(*window), seventeen) << "each step previews at once";
            // One value outside and one on each limit: 1 becomes 2, 2 and 256 stay, and 257
            // becomes 256.
            for (int v : {1, 2, 256, 257}) {
                box->setValue(v);
                EXPECT_EQ(box->value(), std::clamp(v, 2, 256));
            }
        },
        QDialog::Rejected);
}

TEST_F(FilterColorRules, NoiseStrengthReachesTheEngineAsAFraction)
{
    ResetStatics();
    DialogFilterNoise d(nullptr);
    EXPECT_EQ(d.StrengthSlider()->value(), 50);
    EXPECT_EQ(d.Caption()->text(), "50");
    // The slider's 1 to 255 is divided by 255.0: 51 gives 0.2 and the top gives exactly 1. The
    // caption keeps showing the whole number.
    for (int v : {1, 51, 255}) {
        Drag(d.StrengthSlider(), v);
        EXPECT_DOUBLE_EQ(d.Strength(), v / 255.0);
        EXPECT_EQ(d.Caption()->text(), QString::number(v));
    }
    EXPECT_EQ(d.TypeBox()->itemText(0), "Color");
    EXPECT_EQ(d.TypeBox()->itemText(1), "Monochrome");
}

// Each slider covers two opposite fields: positive values go to red, green or blue, and negative
// ones go, with the sign dropped, to cyan, magenta or yellow. Sliders at -1, 2, -3 give cyan 1,
// green 2 and yellow 3, with the other fields at 0.
TEST(FilterColorBalanceRecord, EachSliderFillsOneFieldOfItsPair)
{
    struct NCase {
        int s1, s2, s3;
        zelk::TColorBalance expected;
    };
    // The arguments follow the order red, yellow, green, cyan, blue, magenta, which is not the
    // slider order; mind this when adding a case.
    auto record = [](int red, int yellow, int green, int cyan, int blue, int magenta) {
        zelk::TColorBalance b;
        b.red = red, b.yellow = yellow, b.green = green, b.cyan = cyan, b.blue = blue, b.magenta = magenta;
        return b;
    };
    const NCase cases[] = {
        {0, 0, 0, record(0, 0, 0, 0, 0, 0)},      {-100, 0, 0, record(0, 0, 0, 100, 0, 0)},
        {255, 0, 0, record(255, 0, 0, 0, 0, 0)},  {0, 30, 0, record(0, 0, 30, 0, 0, 0)},
        {0, -255, 0, record(0, 0, 0, 0, 0, 255)}, {0, 0, 7, record(0, 0, 0, 0, 7, 0)},
        {0, 0, -40, record(0, 40, 0, 0, 0, 0)},   {-1, 2, -3, record(0, 3, 2, 1, 0, 0)},
    };
    DialogFilterColorBalance d(nullptr);
    EXPECT_EQ(d.windowTitle(), "Color Balance");
    // One dialog serves for the whole list, so each case sets all three sliders; a slider left out
    // would carry its value over from the case before.
    for (const NCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.s1) + " " + std::to_string(c.s2) + " " + std::to_string(c.s3));
        Drag(d.Slider(0), c.s1);
        Drag(d.Slider(1), c.s2);
        Drag(d.Slider(2), c.s3);
        const zelk::TColorBalance b = d.Balance();
        // Compared field by field, so a failure names the colour that went wrong.
        EXPECT_EQ(b.red, c.expected.red);
        EXPECT_EQ(b.yellow, c.expected.yellow);
        EXPECT_EQ(b.green, c.expected.green);
        EXPECT_EQ(b.cyan, c.expected.cyan);
        EXPECT_EQ(b.blue, c.expected.blue);
        EXPECT_EQ(b.magenta, c.expected.magenta);
        // The label shows the signed slider value, not the unsigned field: -100 reads "-100"
        // although cyan holds 100.
        EXPECT_EQ(d.ValueLabel(0)->text(), QString::number(c.s1));
    }
}

// The reset has to render by itself: between the click and the comparison there is neither a clock
// advance nor a tick.
TEST_F(FilterColorRules, ColourBalanceResetPreviewsAtOnce)
{
    ResetStatics();
    Open(zelk::Layer32Bpp, false);
    const std::vector<uint64_t> layer = Pixels(*window);
    twin->Canvas()->BeginFilterMode(nullptr);
    zelk::TColorBalance zeros;
    HeronFilter::Balance_Preview(twin->Canvas(), zeros);
    const std::vector<uint64_t> none = PreviewPixels(*twin);
    RunUser(
        TFilterDialog::ColorBalance,
        [&](FilterDialogFrame& d) {
            auto& b = As<DialogFilterColorBalance>(d);
            Drag(b.Slider(0), 200);
            // More than the 401 ms this dialog needs to settle, so the tick below renders the
            // drag.
            clock.Advance(1000);
            d.SettleTick();
            // Proves that the red preview was really showing, so that its disappearance after the
            // reset means something.
            EXPECT_NE(PreviewPixels(*window), none);
            // Takes the first push button found in the dialog, so the reset button has to stay
            // ahead of any other.
            d.findChild<QPushButton*>()->click();
            for (int k = 0; k < 3; ++k) EXPECT_EQ(b.Slider(k)->value(), 0);
            EXPECT_EQ(PreviewPixels(*window), none);
            EXPECT_EQ(none, layer) << "a balance of zeros changes nothing";
        },
        QDialog::Rejected);
}

// Compares what Generate makes for a type number with a direct call of the generator expected for
// it, which fixes the order of the type list and the size handed on.
TEST(FilterWagaraUnit, TheListsGeneratorsSizesAndGround)
{
    const zelk::TBpp32 fg = zelk::MakeBpp32(0xFF102030u), bg = zelk::MakeBpp32(0xFFE0D0C0u);
    // The sizes are compared first, so the loops never read outside either picture. The unit and
    // the image have different pixel readers, hence the comparison of their argb values.
    auto same = [](const TUnit& a, const zelk::CImage32& b) {
        if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                if (a.PixelGetAverage(x, y, 0).argb != b.PixelGetNC(x, y).argb) return false;
        return true;
    };
    struct NCase {
        int type, size;
        std::function<void(zelk::CImage32&, zelk::TBpp32)> draw;
    };
    // Sizes are chosen to show how they are passed on. Types 5, 6 and 11 hand over half the size,
    // rounded down, so 9 arrives as 4; the others listed get it whole. Types 5 and 6 share a
    // generator and differ in one flag, and type 9 also takes the density, 55.
    const NCase cases[] = {
        {0, 32, [&](zelk::CImage32& i, zelk::TBpp32 g) { zelk::CWagara::Seigaiha(i, 32, fg, g, true); }},
        {5, 9, [&](zelk::CImage32& i, zelk::TBpp32 g) { zelk::CWagara::Yagasuri(i, 4, fg, g, false, true); }},
        {6, 9, [&](zelk::CImage32& i, zelk::TBpp32 g) { zelk::CWagara::Yagasuri(i, 4, fg, g, true, true); }},
        {9, 30, [&](zelk::CImage32& i, zelk::TBpp32 g) { zelk::CWagara::Mizutama(i, 30, fg, g, 55, true); }},
        {11, 9, [&](zelk::CImage32& i, zelk::TBpp32 g) { zelk::CWagara::Kikkou(i, 4, fg, g, true); }},
        {12, 16, [&](zelk::CImage32& i, zelk::TBpp32 g) { zelk::CWagara::Ichimatsu(i, 16, fg, g); }},
        {18, 24, [&](zelk::CImage32& i, zelk::TBpp32 g) { zelk::CWagara::Yokojima(i, 24, fg, g); }},
    };
    for (const NCase& c : cases) {
        SCOPED_TRACE(c.type);
        for (bool transparent : {false, true}) {
            TUnit unit;
            DialogFilterWagara::Generate(unit, c.type, c.size, fg, bg, 55, transparent);
            zelk::CImage32 expected;
            // With a transparent ground the generator has to receive colour 0 in place of bg, so
            // the given ground colour must leave no trace in the unit.
            c.draw(expected, transparent ? zelk::MakeBpp32(0) : bg);
            EXPECT_TRUE(same(unit, expected)) << (transparent ? "transparent ground" : "opaque ground");
        }
    }
    // The valid types are 0 to 18, so these are one below, one above and far above. The product of
    // the sides lets both an empty unit and a single pixel pass.
    for (int type : {-1, 19, 1000}) {
        TUnit unit;
        DialogFilterWagara::Generate(unit, type, 32, fg, bg, 40, false);
        EXPECT_LE(unit.Width() * unit.Height(), 1) << type;
    }
}

TEST_F(FilterColorRules, PatternDialogControls)
{
    ResetStatics();
    Open(zelk::Layer32Bpp, false);
    RunUser(
        TFilterDialog::Wagara,
        [&](FilterDialogFrame& d) {
            auto& w = As<DialogFilterWagara>(d);
            // The global pointer has to lead to the open dialog; the check after the run expects
            // it to be null again.
            EXPECT_EQ(gDialogFilterWagara, &w);
            EXPECT_EQ(w.windowTitle(), "Japanese Pattern");
            EXPECT_EQ(w.TypeBox()->currentText(), "Sea (Seigaiha)");
            EXPECT_EQ(w.TypeBox()->count(), 19);
            EXPECT_EQ(w.SizeSlider()->minimum(), 8);
            EXPECT_EQ(w.SizeSlider()->maximum(), 512);
            EXPECT_EQ(w.SizeValue()->text(), "32");
            EXPECT_FALSE(w.DensitySlider()->isEnabled());
            EXPECT_FALSE(w.DensityLabel()->isEnabled());
            EXPECT_EQ(w.PatternColor().argb, MainColour().argb);
            EXPECT_EQ(w.GroundColor().argb, GroundColour().argb);

            // QComboBox sends activated for a choice by the user and not for setCurrentIndex, so
            // the signal is emitted by hand to stand in for a pick from the list.
            emit w.TypeBox()->activated(9);
            EXPECT_TRUE(w.DensitySlider()->isEnabled() && w.DensityValue()->isEnabled());
            Drag(w.DensitySlider(), 66);
            emit w.TypeBox()->activated(3);
            EXPECT_FALSE(w.DensitySlider()->isEnabled());
            // Type 3 only disables the slider; a density that was put back to its default would be
            // lost for someone trying several patterns.
            EXPECT_EQ(w.DensitySlider()->value(), 66) << "the density is kept";

            // Both ends of the slider are tested, as 180 and -180 must stay pi and -pi and not be
            // folded into one angle.
            Drag(w.AngleSlider(), 180);
            EXPECT_EQ(w.AngleValue()->text(), "180");
            EXPECT_DOUBLE_EQ(w.getAngle(), kPi);
            Drag(w.AngleSlider(), -180);
            EXPECT_DOUBLE_EQ(w.getAngle(), -kPi);

            QPushButton* exchange = nullptr;
            QPushButton* random = nullptr;
            // Picked out by caption because this dialog has more than one push button, so the
            // first one found would not do.
            for (QPushButton* b : w.findChildren<QPushButton*>()) {
                if (b->text() == "Color Exchange") exchange = b;
                if (b->text() == "Random Color") random = b;
            }
            // Stops the callback before a missing button is used; this return leaves the lambda
            // only, and the test goes on after the run.
            ASSERT_TRUE(exchange && random);
            const zelk::TBpp32 fg = w.PatternColor(), bg = w.GroundColor();
            // One click must swap the colours and a second must restore both, so a swap that
            // overwrote one colour with the other would be caught.
            exchange->click();
            EXPECT_EQ(w.PatternColor().argb, bg.argb);
            exchange->click();
            EXPECT_EQ(w.PatternColor().argb, fg.argb);
            EXPECT_EQ(w.GroundColor().argb, bg.argb);
            // The colours drawn cannot be predicted, so only their alpha is checked: the top byte
            // of argb must be 0xFF, fully opaque. Several clicks make a chance hit less likely.
            for (int k = 0; k < 4; ++k) {
                random->click();
                EXPECT_EQ(w.PatternColor().argb >> 24, 0xFFu);
                EXPECT_EQ(w.GroundColor().argb >> 24, 0xFFu);
            }

            // A cell scrolled half out of view is still that cell.
            WidgetWagara* strip = w.Strip();
            // Cells are square, so the height also serves as the cell width in the positions
            // below.
            const int c = WidgetWagara::Height();
            // A scroll bar clamps what it is given; if it could not reach this offset, the click
            // would land on another cell and the test would mislead.
            ASSERT_GT(strip->ScrollBar()->maximum(), 6 * c + c / 2);
            strip->ScrollBar()->setValue(6 * c + c / 2);
            // The scroll offset has to be added before dividing by the cell width. With cells of
            // 64, for instance, it is 416, and the click at 2 gives 418 / 64 = 6. Scrolling
            // rounded to the nearest cell would give 7.
            QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(2, c / 2));
            EXPECT_EQ(w.TypeBox()->currentIndex(), 6);
            // Emitting the signal does not move the box by itself, so the dialog has to take over
            // the index. The check for 3 further down relies on it.
            emit w.TypeBox()->activated(3);

            // A strip wider than its cells: a click past the last one changes nothing.
            strip->resize(25 * c, strip->height());
            // 25 cells of room for 19 leave nothing to scroll, so from here on the click position
            // alone decides the cell.
            EXPECT_EQ(strip->ScrollBar()->maximum(), 0);
            // This falls in cell 21, while the last one is 18. The index must not be taken over or
            // clamped to the last pattern.
            QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(21 * c + 3, c / 2));
            EXPECT_EQ(w.TypeBox()->currentIndex(), 3);
            // A click on a real cell of the widened strip still works, so the ignored one before
            // it was refused for its position.
            QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(17 * c + 3, c / 2));
            EXPECT_EQ(w.TypeBox()->currentIndex(), 17);
            // The remembered type follows the click while the dialog is open, which is why it
            // survives a cancel.
            EXPECT_EQ(DialogFilterWagara::gIndex, 17);
        },
        QDialog::Rejected);
    EXPECT_EQ(gDialogFilterWagara, nullptr) << "the dialog's pointer goes with it";
}

// The strip is one picture of 19 square cells side by side, so cell i covers the columns from i *
// c to i * c + c - 1.
TEST(FilterWagaraStrip, EachThumbnailSitsCentredInItsCell)
{
    WidgetWagara strip;
    const int c = WidgetWagara::Height();
    const zelk::CImageView& s = strip.Strip();
    ASSERT_EQ(s.Width(), 19 * c);
    ASSERT_EQ(s.Height(), c);
    const uint32_t grey = 0xFF404040u;
    for (int i = 0; i < 19; ++i) {
        SCOPED_TRACE(i);
        // The cell's corners stay the strip's grey; its centre is the pattern's.
        EXPECT_EQ(s.PixelGetNC(i * c, 0).argb, grey);
        // Top left and bottom right together show a margin on all four sides; a thumbnail pushed
        // to one side would cover one of these corners.
        EXPECT_EQ(s.PixelGetNC(i * c + c - 1, c - 1).argb, grey);
        EXPECT_NE(s.PixelGetNC(i * c + c / 2, c / 2).argb, grey);
    }
}

} // namespace

namespace {

// The pixels of every layer of w, layer by layer.
std::vector<std::vector<uint64_t>> AllLayers(WidgetCanvas& w)
{
    // A layer that is not 32-bit is read as an 8-bit one, so this is meant for documents holding
    // just these two types.
    std::vector<std::vector<uint64_t>> all;
    zelk::CVazavEngine& e = *w.Canvas()->Core();
    for (int i = 0; i < e.LayerNum(); ++i) {
        zelk::CVazavLayer& l = *e.LayerAt(i);
        all.push_back(l.Is32Bpp() ? filter_test::PixelsOf(l.Img32()) : filter_test::PixelsOf(l.Img8()));
    }
    return all;
}

// Adds a document of mixed layers to the fixture, for the filters that work on the whole selection
// and not just on the current layer.
class FilterColorBalanceLayers : public FilterColorFixture {
protected:
    // Two 32-bit layers and an 8-bit one, all painted and all selected.
    void OpenThree()
    {
        Open(zelk::Layer32Bpp, false);
        // Both canvases get the same layers in the same order, as their contents are later
        // compared index by index.
        for (WidgetCanvas* w : {window.get(), twin.get()}) {
            zelk::CVazavEngine& e = *w->Canvas()->Core();
            int position = 0;
            // A failed assertion here only leaves this function, not the test, so the caller
            // checks the number of selected layers again.
            ASSERT_NE(e.AddLayer8(&position, false, 0), nullptr);
            ASSERT_NE(e.AddLayer32(&position, false, false), nullptr);
            for (int i = 0; i < e.LayerNum(); ++i) {
                Paint(*e.LayerAt(i));
                // The selection decides which layers the colour balance works on; a layer left out
                // would make the counts of 3 below fail.
                e.Layers().set_selected(i, true);
                zelk::CVazavAct::LayerEdit(w->Canvas()->View(), e.LayerAt(i));
            }
            w->Canvas()->OnUpdateView();
        }
    }
};

// The grey layer is selected too and gets its place in the preview, but must come through
// unchanged. Both colour layers have to change within a single undo step.
TEST_F(FilterColorBalanceLayers, PreviewAndApplyChangeEverySelectedColourLayerAndOneUndoRestoresAll)
{
    ResetStatics();
    OpenThree();
    const zelk::CVazavEngine& e = *window->Canvas()->Core();
    // Confirms that the set-up worked and that the 8-bit layer counts among the selected ones.
    ASSERT_EQ(e.SelectedIndexBitmap().size(), 3u);
    const std::vector<std::vector<uint64_t>> before = AllLayers(*window);
    const int steps = Steps(*window);
    EXPECT_EQ(RunUser(
                  TFilterDialog::ColorBalance,
                  [&](FilterDialogFrame& d) {
                      // Slider 0 at -100 is the cyan field at 100, the record handed to the twin
                      // below.
                      Drag(As<DialogFilterColorBalance>(d).Slider(0), -100);
                      clock.Advance(1000);
                      d.SettleTick();
                      zelk::CVazavViewFilter& work = *window->Canvas()->View()->Filter();
                      // One work picture per selected layer, the grey one included. The assertion
                      // also keeps the loop from asking for entries that are not there.
                      ASSERT_EQ(work.WorkNum(), 3);
                      for (int k = 0; k < 3; ++k) {
                          const zelk::CVazavViewFilter::Data& entry = *work.WorkAt(k);
                          // An entry holds its picture in image32 or, where that is null, in
                          // image8, so the pointer decides which one is read.
                          const std::vector<uint64_t> shown = entry.image32
                                                                  ? filter_test::PixelsOf(*entry.image32)
                                                                  : filter_test::PixelsOf(*entry.image8);
                          // The entry's own layerIndex is used and not k, so the check does not
                          // depend on the work list following the layer order.
                          if (e.LayerAt(entry.layerIndex)->Is32Bpp())
                              EXPECT_NE(shown, before[size_t(entry.layerIndex)])
                                  << "layer " << entry.layerIndex;
                          else
                              EXPECT_EQ(shown, before[size_t(entry.layerIndex)])
                                  << "the grey layer previews as it is";
                      }
                  },
                  QDialog::Accepted),
              1);
    zelk::TColorBalance cyan;
    cyan.cyan = 100;
    HeronFilter::Balance(twin->Canvas(), cyan, nullptr);
    const std::vector<std::vector<uint64_t>> after = AllLayers(*twin);
    EXPECT_EQ(AllLayers(*window), after);
    int changed = 0;
    // Each comparison adds 1 when the layer differs, so the sum is the number of changed layers: 2
    // of the 3.
    for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
    EXPECT_EQ(changed, 2) << "the two colour layers";
    // Two layers changed but one step was added; a step for each layer would make the single undo
    // below restore just one of them.
    EXPECT_EQ(Steps(*window), steps + 1);
    window->Canvas()->OnUndo();
    EXPECT_EQ(AllLayers(*window), before);
}

} // namespace

namespace {

// A 64-bit layer among the selected ones turns off the filters without a 64-bit form,
// which would skip it; the pattern asks the current layer only.
TEST_F(FilterColorBalanceLayers, ASelected64BitLayerTurnsOffWhatCannotFilterIt)
{
    Open(zelk::Layer32Bpp, false);
    // No dialog is opened and nothing is compared between canvases, so the twin alone is enough.
    zelk::HeronCanvas* c = twin->Canvas();
    zelk::CVazavEngine& e = *c->Core();
    // Checked first with the 32-bit layer alone, so that the refusals further down can be put down
    // to the 64-bit layer.
    ASSERT_TRUE(HeronFilter::Balance_Enabled(c) && HeronFilter::Noise_Enabled(c) &&
                HeronFilter::Pattern_Enabled(c));
    int position = 0;
    ASSERT_NE(e.AddLayer64(&position, false, false), nullptr);
    // Makes the 32-bit layer current wherever the new one was inserted, since the pattern filter's
    // answer depends on the current layer.
    e.SetActive(e.LayerAt(0)->Is32Bpp() ? 0 : 1);
    for (int i = 0; i < e.LayerNum(); ++i) e.Layers().set_selected(i, true);
    // Both layers have to count as selected, or the 64-bit one would play no part in the answers
    // below.
    ASSERT_EQ(e.SelectedIndexBitmap().size(), 2u);
    EXPECT_FALSE(HeronFilter::Balance_Enabled(c));
    EXPECT_FALSE(HeronFilter::Noise_Enabled(c));
    EXPECT_TRUE(HeronFilter::Pattern_Enabled(c)) << "the current layer is the 32-bit one";
    EXPECT_TRUE(HeronFilter::Gauss_Enabled(c)) << "the blur has a 64-bit form";
}

} // namespace
