// The channel, chromatic aberration, blur, unsharp mask, mosaic, noise, swirl, wave,
// colour balance and pattern dialogs, run as the Filter command runs them: values
// typed, dragged and clicked; after OK the layer equals a twin filtered by the test's
// own engine call with values worked out by hand; one step that undoes byte for byte;
// Cancel changes nothing; the preview at zoom 1 is the applied layer, at 25 % the
// twin's preview.
#include "tests/app/dialogs/filter/filter_color_fixture.h"
#include "zelk/effect/wagara.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace filter_color_test;

// One case of the table. Both table tests run `user` against a fresh dialog, and the first runs it
// twice per case, once to Cancel and once to OK, so the gestures must give the same values each
// time they start from ResetStatics.
struct NRow {
    const char* name;
    TFilterDialog kind;
    // Must not be empty: the quarter-zoom test takes only the front entry, while the OK and Cancel
    // test goes through the whole list.
    std::vector<zelk::TLayerType> depths;
    // Whether the command is enabled with a selection.
    bool withSelection;
    // What the user does in the dialog.
    std::function<void(FilterDialogFrame&)> user;
    // The same filter on the twin, its values worked out by hand.
    std::function<void(zelk::HeronCanvas*)> apply;
    // Called only after BeginFilterMode on the twin. Its result is read from the filter view's
    // work entry, not from the layer.
    std::function<void(zelk::HeronCanvas*)> preview;
};

// The table is built once and shared by both tests. Its lambdas capture nothing and act only on
// the dialog or canvas handed to them, so colours such as MainColour() are read when a row runs,
// not when the table is built.
const std::vector<NRow>& Rows()
{
    using zelk::Layer32Bpp;
    using zelk::Layer64Bpp;
    using zelk::Layer8Bpp;
    static const std::vector<NRow> rows = {
        {"channel op: Monochromatization preset",
         TFilterDialog::ChannelOp,
         {Layer32Bpp, Layer64Bpp},
         false,
         [](FilterDialogFrame& d) { As<DialogFilterChannelOp>(d).Preset()->setCurrentIndex(5); },
         [](zelk::HeronCanvas* c) { HeronFilter::ChannelOp(c, 0, 10, 10, 10); },
         [](zelk::HeronCanvas* c) { HeronFilter::ChannelOp_Preview(c, 0, 10, 10, 10); }},
        {"channel op: sources chosen one by one",
         TFilterDialog::ChannelOp,
         {Layer32Bpp},
         false,
         [](FilterDialogFrame& d) {
             auto& op = As<DialogFilterChannelOp>(d);
             // Source(2) is left alone on purpose: ResetStatics puts its remembered index at 2,
             // and that is the third value in the twin's call 9, 7, 2, 11.
             op.Source(0)->setCurrentIndex(9);
             op.Source(1)->setCurrentIndex(7);
             op.Source(3)->setCurrentIndex(11);
         },
         [](zelk::HeronCanvas* c) { HeronFilter::ChannelOp(c, 9, 7, 2, 11); },
         [](zelk::HeronCanvas* c) { HeronFilter::ChannelOp_Preview(c, 9, 7, 2, 11); }},
        {"chromatic aberration 12, -3",
         TFilterDialog::ChromaticAberration,
         {Layer32Bpp, Layer64Bpp},
         true,
         [](FilterDialogFrame& d) {
             Drag(As<DialogFilterChromaticAbe>(d).SliderX(), 12);
             Drag(As<DialogFilterChromaticAbe>(d).SliderY(), -3);
         },
         [](zelk::HeronCanvas* c) { HeronFilter::ChromaticAb(c, 12, -3); },
         [](zelk::HeronCanvas* c) { HeronFilter::ChromaticAb_Preview(c, 12, -3); }},
        {"Gaussian at its first opening: position 29",
         TFilterDialog::Gauss,
         {Layer32Bpp, Layer8Bpp, Layer64Bpp},
         true,
         [](FilterDialogFrame&) {},
         [](zelk::HeronCanvas* c) { HeronFilter::Gauss(c, 3.94375, nullptr); },
         [](zelk::HeronCanvas* c) { HeronFilter::Gauss_Preview(c, 3.94375); }},
        {"Gaussian slider 80",
         TFilterDialog::Gauss,
         {Layer32Bpp, Layer8Bpp},
         true,
         [](FilterDialogFrame& d) { Drag(As<DialogFilterGauss>(d).RadiusSlider(), 80); },
         [](zelk::HeronCanvas* c) { HeronFilter::Gauss(c, 10.0, nullptr); },
         [](zelk::HeronCanvas* c) { HeronFilter::Gauss_Preview(c, 10.0); }},
        {"unsharp mask slider 80, amount 150",
         TFilterDialog::UnsharpMask,
         {Layer32Bpp, Layer8Bpp, Layer64Bpp},
         true,
         [](FilterDialogFrame& d) {
             // The slider carries a position, not a radius. Position 80 is expected as radius
             // 10.0, as in the Gaussian row above, and the untouched Gaussian at 29 is expected as
             // 3.94375. Both fit 0.5 + 9.5 * position / 80: 9.5 * 29 / 80 is 3.44375, plus 0.5.
             // The amount goes to the engine as it stands.
             Drag(As<DialogFilterUnsharpMask>(d).RadiusSlider(), 80);
             Drag(As<DialogFilterUnsharpMask>(d).AmountSlider(), 150);
         },
         [](zelk::HeronCanvas* c) { HeronFilter::UnsharpMask(c, 10.0, 150, nullptr); },
         [](zelk::HeronCanvas* c) { HeronFilter::UnsharpMask_Preview(c, 10.0, 150); }},
        {"mosaic 5 typed",
         TFilterDialog::Mosaic,
         {Layer32Bpp, Layer8Bpp, Layer64Bpp},
         true,
         [](FilterDialogFrame& d) { Type(As<DialogMosaic>(d).SizeBox(), "5"); },
         [](zelk::HeronCanvas* c) { HeronFilter::Mosaic(c, 5, 5, 1); },
         [](zelk::HeronCanvas* c) { HeronFilter::Mosaic_Preview(c, 5, 5, 1); }},
        {"noise 51 monochrome",
         TFilterDialog::Noise,
         {Layer32Bpp, Layer8Bpp},
         true,
         [](FilterDialogFrame& d) {
             // Position 51 is expected as strength 0.2, which is 51 / 255. The row compares two
             // separate engine runs pixel by pixel, so it holds only while equal arguments give
             // equal noise.
             Drag(As<DialogFilterNoise>(d).StrengthSlider(), 51);
             As<DialogFilterNoise>(d).TypeBox()->setCurrentIndex(1);
         },
         [](zelk::HeronCanvas* c) { HeronFilter::Noise(c, 0.2, 1); },
         [](zelk::HeronCanvas* c) { HeronFilter::Noise_Preview(c, 0.2, 1); }},
        {"colour balance slider 1 at -100: cyan 100",
         TFilterDialog::ColorBalance,
         {Layer32Bpp},
         true,
         [](FilterDialogFrame& d) { Drag(As<DialogFilterColorBalance>(d).Slider(0), -100); },
         [](zelk::HeronCanvas* c) {
             // The sign turns over between the control and the engine: the slider at -100 is
             // expected as cyan at +100. The other fields keep what default construction gives
             // them.
             zelk::TColorBalance b;
             b.cyan = 100;
             HeronFilter::Balance(c, b, nullptr);
         },
         [](zelk::HeronCanvas* c) {
             zelk::TColorBalance b;
             b.cyan = 100;
             HeronFilter::Balance_Preview(c, b);
         }},
        {"turtle pattern clicked, size 9: unit of 4",
         TFilterDialog::Wagara,
         {Layer32Bpp, Layer8Bpp},
         true,
         [](FilterDialogFrame& d) {
             auto& w = As<DialogFilterWagara>(d);
             // ClickCell scrolls to (11 - 1) cells and clicks at 11.5 cells minus the scroll bar's
             // actual value, so normally 1.5 cells in. If the bar stops earlier at its maximum,
             // the click still lands on cell 11.
             ClickCell(w.Strip(), 11);
             // Size 9 is expected to reach the drawing routine as 4, its half rounded down; an odd
             // size is what shows the rounding.
             Drag(w.SizeSlider(), 9);
         },
         [](zelk::HeronCanvas* c) {
             TUnit unit;
             // The unit is drawn into a plain image and then copied into the tiled one the engine
             // takes. The angle passed below is 0.0 because ResetStatics clears the remembered
             // rotation and this row never moves the angle slider.
             Unit(unit,
                  [](zelk::CImage32& i) { zelk::CWagara::Kikkou(i, 4, MainColour(), GroundColour(), true); });
             HeronFilter::Pattern(c, unit, 0.0);
         },
         [](zelk::HeronCanvas* c) {
             TUnit unit;
             Unit(unit,
                  [](zelk::CImage32& i) { zelk::CWagara::Kikkou(i, 4, MainColour(), GroundColour(), true); });
             HeronFilter::Pattern_Preview(c, unit, 0.0);
         }},
        {"polka dots at a half turn",
         TFilterDialog::Wagara,
         {Layer32Bpp},
         false,
         [](FilterDialogFrame& d) {
             auto& w = As<DialogFilterWagara>(d);
             // setCurrentIndex emits currentIndexChanged but not activated, which Qt keeps for a
             // choice made by the user, so the signal is emitted by hand. This does not move the
             // box's own current index.
             emit w.TypeBox()->activated(9);
             Drag(w.SizeSlider(), 20);
             // The slider is in degrees and the engine call in radians with the sign kept: -180
             // becomes -kPi. Size 20 and density 70 pass through unchanged.
             Drag(w.AngleSlider(), -180);
             Drag(w.DensitySlider(), 70);
         },
         [](zelk::HeronCanvas* c) {
             TUnit unit;
             Unit(unit, [](zelk::CImage32& i) {
                 zelk::CWagara::Mizutama(i, 20, MainColour(), GroundColour(), 70, true);
             });
             HeronFilter::Pattern(c, unit, -kPi);
         },
         [](zelk::HeronCanvas* c) {
             TUnit unit;
             Unit(unit, [](zelk::CImage32& i) {
                 zelk::CWagara::Mizutama(i, 20, MainColour(), GroundColour(), 70, true);
             });
             HeronFilter::Pattern_Preview(c, unit, -kPi);
         }},
    };
    return rows;
}

class FilterColorDialogs : public FilterColorFixture {
protected:
    // Returns 1 when the dialog was accepted and applied and 0 when it was rejected; a kind with
    // no registered dialog gives -1, so the callers' checks catch that too. The preview is copied
    // after the settle time has passed but before the dialog is answered, because the command ends
    // the preview afterwards.
    int RunRow(const NRow& row, int answer, std::vector<uint64_t>* preview = nullptr)
    {
        return RunUser(row.kind, row.user, answer, preview);
    }
};

std::string Trace(const NRow& row, zelk::TLayerType kind, bool selected)
{
    return std::string(row.name) + ", layer kind " + std::to_string(int(kind)) +
           (selected ? ", with a selection" : ", no selection");
}

TEST_F(FilterColorDialogs, OkEqualsTheTwinAndUndoesAsOneStepCancelLeavesEverything)
{
    for (const NRow& row : Rows())
        for (zelk::TLayerType kind : row.depths)
            for (bool selected : {false, true}) {
                if (selected && !row.withSelection) continue;
                SCOPED_TRACE(Trace(row, kind, selected));
                // Dialogs remember their last values in statics, so without this a case would
                // start from the previous one's settings; the row that opens the Gaussian and
                // touches nothing depends on it most.
                ResetStatics();
                Open(kind, selected);
                const std::vector<uint64_t> before = Pixels(*window);
                // The twin stands in for the expected result, so it must start identical to the
                // window; otherwise the later comparisons would prove nothing.
                ASSERT_EQ(before, Pixels(*twin));
                const int steps = Steps(*window);

                // Cancel goes first, with the same gestures as OK, so that the layer is still the
                // painted one when the accepted run begins.
                EXPECT_EQ(RunRow(row, QDialog::Rejected), 0);
                EXPECT_EQ(Pixels(*window), before) << "Cancel changed the layer";
                EXPECT_EQ(Steps(*window), steps) << "Cancel left a step";

                // The cancelled run went through the same gestures, so the remembered values are
                // put back again before the second opening.
                ResetStatics();
                std::vector<uint64_t> preview;
                EXPECT_EQ(RunRow(row, QDialog::Accepted, &preview), 1);
                row.apply(twin->Canvas());
                const std::vector<uint64_t> after = Pixels(*twin);
                // Guards against an empty pass: if the engine call left the layer alone, a dialog
                // that applied nothing would also match the twin.
                EXPECT_NE(after, before) << "the twin's filter changed nothing on the fixture";
                EXPECT_EQ(Pixels(*window), after);
                EXPECT_EQ(Steps(*window), steps + 1);
                // Comparable only because at zoom 1 the preview copy has as many pixels as the
                // layer; the other test covers the reduced scale.
                EXPECT_EQ(preview, after) << "the preview at zoom 1 is not what OK applied";

                window->Canvas()->OnUndo();
                EXPECT_EQ(Pixels(*window), before) << "undo is not byte for byte";
                EXPECT_EQ(Steps(*window), steps + 1) << "undo keeps the step for redo";
                window->Canvas()->OnRedo();
                EXPECT_EQ(Pixels(*window), after);
            }
}

TEST_F(FilterColorDialogs, PreviewAtAQuarterEqualsTheTwinsPreview)
{
    for (const NRow& row : Rows())
        for (bool selected : {false, true}) {
            if (selected && !row.withSelection) continue;
            // One depth per row is enough here, so the order of `depths` decides which one is
            // checked.
            const zelk::TLayerType kind = row.depths.front();
            SCOPED_TRACE(Trace(row, kind, selected));
            ResetStatics();
            Open(kind, selected, 0.25);
            std::vector<uint64_t> preview;
            // Rejected, since only the preview matters and it has already been copied by the time
            // the answer is given.
            RunRow(row, QDialog::Rejected, &preview);
            // Puts the twin in the state RunCommand gives the window before its dialog runs.
            // PreviewPixels returns an empty vector when the filter view has no work entry.
            twin->Canvas()->BeginFilterMode(nullptr);
            row.preview(twin->Canvas());
            EXPECT_DOUBLE_EQ(twin->Canvas()->View()->Filter()->Scale(), 0.25);
            EXPECT_EQ(preview, PreviewPixels(*twin));
            // Two missing previews would compare equal above, so the copy must also hold pixels.
            EXPECT_FALSE(preview.empty());
            // Has to come after the twin's preview is read; RunCommand ends the window's preview
            // in the same way.
            HeronFilter::EndModelessPreview(twin->Canvas());
        }
}

} // namespace

namespace {

// Pairs the check that enables a command with the engine call behind it; no dialog is opened.
struct NDepthRow {
    const char* name;
    std::function<bool(zelk::HeronCanvas*)> enabled;
    std::function<void(zelk::HeronCanvas*)> apply;
};

// Whatever depth the menu admits, OK changes the layer: no silent OK.
TEST_F(FilterColorDialogs, TheMenuAdmitsOnlyTheDepthsTheFilterChanges)
{
    // The arguments only need to alter the painted pixels at every depth where the command is
    // enabled; a setting with no visible effect would fail the row.
    const std::vector<NDepthRow> rows = {
        {"channel op", HeronFilter::ChannelOp_Enabled,
         [](zelk::HeronCanvas* c) { HeronFilter::ChannelOp(c, 0, 10, 10, 10); }},
        {"chromatic aberration", HeronFilter::ChromaticAb_Enabled,
         [](zelk::HeronCanvas* c) { HeronFilter::ChromaticAb(c, 5, 2); }},
        {"Gaussian", HeronFilter::Gauss_Enabled,
         [](zelk::HeronCanvas* c) { HeronFilter::Gauss(c, 3.0, nullptr); }},
        {"unsharp mask", HeronFilter::UnsharpMask_Enabled,
         [](zelk::HeronCanvas* c) { HeronFilter::UnsharpMask(c, 3.0, 100, nullptr); }},
        {"mosaic", HeronFilter::Mosaic_Enabled,
         [](zelk::HeronCanvas* c) { HeronFilter::Mosaic(c, 5, 5, 1); }},
        {"noise", HeronFilter::Noise_Enabled, [](zelk::HeronCanvas* c) { HeronFilter::Noise(c, 0.5, 0); }},
        {"colour balance", HeronFilter::Balance_Enabled,
         [](zelk::HeronCanvas* c) {
             zelk::TColorBalance b;
             b.cyan = 100;
             HeronFilter::Balance(c, b, nullptr);
         }},
        {"pattern", HeronFilter::Pattern_Enabled,
         [](zelk::HeronCanvas* c) {
             TUnit unit;
             Unit(unit, [](zelk::CImage32& i) {
                 // Fixed black and white keep this row independent of the current main and ground
                 // colours.
                 zelk::CWagara::Ichimatsu(i, 8, zelk::MakeBpp32(0xFF000000u), zelk::MakeBpp32(0xFFFFFFFFu));
             });
             HeronFilter::Pattern(c, unit, 0.0);
         }},
    };
    for (zelk::TLayerType kind : {zelk::Layer8Bpp, zelk::Layer32Bpp, zelk::Layer64Bpp})
        for (const NDepthRow& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", layer kind " + std::to_string(int(kind)));
            // Reopened for every filter, so each starts from freshly painted pixels and not from
            // the previous filter's output. Only the twin is used below.
            Open(kind, false);
            const std::vector<uint64_t> before = Pixels(*twin);
            const bool enabled = row.enabled(twin->Canvas());
            row.apply(twin->Canvas());
            // Works in both directions: an enabled filter that changes nothing fails, and so does
            // a disabled one that changes the layer. The engine is therefore called even when
            // `enabled` is false, and must then leave the pixels alone.
            EXPECT_EQ(enabled, Pixels(*twin) != before);
        }
}

} // namespace
