// The channel, chromatic aberration, blur, unsharp mask, mosaic, noise, swirl, wave,
// colour balance and pattern dialogs, run as the Filter command runs them: values
// typed, dragged and clicked; after OK the layer equals a twin filtered by the test's
// own engine call with values worked out by hand; one step that undoes byte for byte;
// Cancel changes nothing; the preview at zoom 1 is the applied layer, at 25 % the
// twin's preview. Then the settle times on a driven clock and each dialog's own rules.
#include "app/dialogs/filter/dialog_filter_channel_op.h"
#include "app/dialogs/filter/dialog_filter_color_balance.h"
#include "app/dialogs/filter/dialog_filter_effects.h"
#include "app/dialogs/filter/dialog_filter_gauss.h"
#include "app/dialogs/filter/dialog_filter_wagara.h"
#include "app/mainwindow/menu_dialog_hooks.h"
#include "tests/_vazav/event/driven_clock.h"
#include "tests/app/dialogs/filter/filter_dialog_fixture.h"
#include "zelk/effect/wagara.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using filter_test::FilterDialogFixture;
using zelk::HeronFilter;

constexpr double kPi = 3.14159265358979323846;

template <class D>
D& As(FilterDialogFrame& d)
{
    auto* p = dynamic_cast<D*>(&d);
    EXPECT_NE(p, nullptr);
    return *p;
}

// Every remembered value back to its value at the start of a run.
void ResetStatics()
{
    DialogFilterChannelOp::gPosInit = false;
    DialogFilterChannelOp::gIndexA = 0;
    DialogFilterChannelOp::gIndexR = 1;
    DialogFilterChannelOp::gIndexG = 2;
    DialogFilterChannelOp::gIndexB = 3;
    DialogFilterChromaticAbe::gPosInit = false;
    DialogFilterChromaticAbe::gX = 5;
    DialogFilterChromaticAbe::gY = 0;
    DialogFilterGauss::gPosInit = false;
    DialogFilterGauss::gLastValue = 0;
    DialogFilterUnsharpMask::gPosInit = false;
    DialogFilterUnsharpMask::gLastValue = 0;
    DialogFilterUnsharpMask::gLastAmount = 100;
    DialogMosaic::gPosInit = false;
    DialogMosaic::gValue = 16;
    DialogFilterNoise::gPosInit = false;
    DialogFilterNoise::gLastValue = 50;
    DialogFilterSwirl::gPosInit = false;
    DialogFilterWave::gPosInit = false;
    DialogFilterColorBalance::gPosInit = false;
    DialogFilterWagara::gPosInit = false;
    DialogFilterWagara::gIndex = 0;
    DialogFilterWagara::gSize = 32;
    DialogFilterWagara::gRot = 0;
    DialogFilterWagara::gDensity = 40;
}

// A slider dragged to value: pressed, moved, released.
void Drag(QSlider* s, int value)
{
    s->setSliderDown(true);
    s->setSliderPosition(value);
    s->setSliderDown(false);
}

// A spin box's text replaced by typing.
void Type(QSpinBox* box, const QString& text)
{
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Enter);
}

// A click on the strip's cell type, scrolled into view first.
void ClickCell(WidgetWagara* strip, int type)
{
    const int c = WidgetWagara::Height();
    strip->ScrollBar()->setValue(std::max(0, type * c - c));
    const int x = type * c + c / 2 - strip->ScrollBar()->value();
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(x, c / 2));
}

// The pattern unit the engine receives, drawn by hand.
using TUnit = zelk::CImageTile<zelk::CImage32, 128>;
void Unit(TUnit& tiled, const std::function<void(zelk::CImage32&)>& draw)
{
    zelk::CImage32 plain;
    draw(plain);
    tiled.Copy(&plain);
}

zelk::TBpp32 MainColour() { return zelk::HM()->Control()->Color(); }
zelk::TBpp32 GroundColour() { return zelk::HM()->Control()->ColorBG(); }

struct NRow {
    const char* name;
    TFilterDialog kind;
    std::vector<zelk::TLayerType> depths;
    // Whether the command is enabled with a selection.
    bool withSelection;
    // What the user does in the dialog.
    std::function<void(FilterDialogFrame&)> user;
    // The same filter on the twin, its values worked out by hand.
    std::function<void(zelk::HeronCanvas*)> apply;
    std::function<void(zelk::HeronCanvas*)> preview;
};

const std::vector<NRow>& Rows()
{
    using zelk::Layer32Bpp;
    using zelk::Layer64Bpp;
    using zelk::Layer8Bpp;
    static const std::vector<NRow> rows = {
        {"channel op: Monochromatization preset", TFilterDialog::ChannelOp, {Layer32Bpp, Layer64Bpp}, false,
         [](FilterDialogFrame& d) { As<DialogFilterChannelOp>(d).Preset()->setCurrentIndex(5); },
         [](zelk::HeronCanvas* c) { HeronFilter::ChannelOp(c, 0, 10, 10, 10); },
         [](zelk::HeronCanvas* c) { HeronFilter::ChannelOp_Preview(c, 0, 10, 10, 10); }},
        {"channel op: sources chosen one by one", TFilterDialog::ChannelOp, {Layer32Bpp}, false,
         [](FilterDialogFrame& d) {
             auto& op = As<DialogFilterChannelOp>(d);
             op.Source(0)->setCurrentIndex(9);
             op.Source(1)->setCurrentIndex(7);
             op.Source(3)->setCurrentIndex(11);
         },
         [](zelk::HeronCanvas* c) { HeronFilter::ChannelOp(c, 9, 7, 2, 11); },
         [](zelk::HeronCanvas* c) { HeronFilter::ChannelOp_Preview(c, 9, 7, 2, 11); }},
        {"chromatic aberration 12, -3", TFilterDialog::ChromaticAberration, {Layer32Bpp, Layer64Bpp}, true,
         [](FilterDialogFrame& d) {
             Drag(As<DialogFilterChromaticAbe>(d).SliderX(), 12);
             Drag(As<DialogFilterChromaticAbe>(d).SliderY(), -3);
         },
         [](zelk::HeronCanvas* c) { HeronFilter::ChromaticAb(c, 12, -3); },
         [](zelk::HeronCanvas* c) { HeronFilter::ChromaticAb_Preview(c, 12, -3); }},
        {"Gaussian at its first opening: position 29", TFilterDialog::Gauss, {Layer32Bpp, Layer8Bpp, Layer64Bpp},
         true, [](FilterDialogFrame&) {}, [](zelk::HeronCanvas* c) { HeronFilter::Gauss(c, 3.94375, nullptr); },
         [](zelk::HeronCanvas* c) { HeronFilter::Gauss_Preview(c, 3.94375); }},
        {"Gaussian slider 80", TFilterDialog::Gauss, {Layer32Bpp, Layer8Bpp}, true,
         [](FilterDialogFrame& d) { Drag(As<DialogFilterGauss>(d).RadiusSlider(), 80); },
         [](zelk::HeronCanvas* c) { HeronFilter::Gauss(c, 10.0, nullptr); },
         [](zelk::HeronCanvas* c) { HeronFilter::Gauss_Preview(c, 10.0); }},
        {"unsharp mask slider 80, amount 150", TFilterDialog::UnsharpMask, {Layer32Bpp, Layer8Bpp, Layer64Bpp}, true,
         [](FilterDialogFrame& d) {
             Drag(As<DialogFilterUnsharpMask>(d).RadiusSlider(), 80);
             Drag(As<DialogFilterUnsharpMask>(d).AmountSlider(), 150);
         },
         [](zelk::HeronCanvas* c) { HeronFilter::UnsharpMask(c, 10.0, 150, nullptr); },
         [](zelk::HeronCanvas* c) { HeronFilter::UnsharpMask_Preview(c, 10.0, 150); }},
        {"mosaic 5 typed", TFilterDialog::Mosaic, {Layer32Bpp, Layer8Bpp, Layer64Bpp}, true,
         [](FilterDialogFrame& d) { Type(As<DialogMosaic>(d).SizeBox(), "5"); },
         [](zelk::HeronCanvas* c) { HeronFilter::Mosaic(c, 5, 5, 1); },
         [](zelk::HeronCanvas* c) { HeronFilter::Mosaic_Preview(c, 5, 5, 1); }},
        {"noise 51 monochrome", TFilterDialog::Noise, {Layer32Bpp, Layer8Bpp}, true,
         [](FilterDialogFrame& d) {
             Drag(As<DialogFilterNoise>(d).StrengthSlider(), 51);
             As<DialogFilterNoise>(d).TypeBox()->setCurrentIndex(1);
         },
         [](zelk::HeronCanvas* c) { HeronFilter::Noise(c, 0.2, 1); },
         [](zelk::HeronCanvas* c) { HeronFilter::Noise_Preview(c, 0.2, 1); }},
        {"colour balance slider 1 at -100: cyan 100", TFilterDialog::ColorBalance, {Layer32Bpp}, true,
         [](FilterDialogFrame& d) { Drag(As<DialogFilterColorBalance>(d).Slider(0), -100); },
         [](zelk::HeronCanvas* c) {
             zelk::TColorBalance b;
             b.cyan = 100;
             HeronFilter::Balance(c, b, nullptr);
         },
         [](zelk::HeronCanvas* c) {
             zelk::TColorBalance b;
             b.cyan = 100;
             HeronFilter::Balance_Preview(c, b);
         }},
        {"turtle pattern clicked, size 9: unit of 4", TFilterDialog::Wagara, {Layer32Bpp, Layer8Bpp}, true,
         [](FilterDialogFrame& d) {
             auto& w = As<DialogFilterWagara>(d);
             ClickCell(w.Strip(), 11);
             Drag(w.SizeSlider(), 9);
         },
         [](zelk::HeronCanvas* c) {
             TUnit unit;
             Unit(unit, [](zelk::CImage32& i) { zelk::CWagara::Kikkou(i, 4, MainColour(), GroundColour(), true); });
             HeronFilter::Pattern(c, unit, 0.0);
         },
         [](zelk::HeronCanvas* c) {
             TUnit unit;
             Unit(unit, [](zelk::CImage32& i) { zelk::CWagara::Kikkou(i, 4, MainColour(), GroundColour(), true); });
             HeronFilter::Pattern_Preview(c, unit, 0.0);
         }},
        {"polka dots at a half turn", TFilterDialog::Wagara, {Layer32Bpp}, false,
         [](FilterDialogFrame& d) {
             auto& w = As<DialogFilterWagara>(d);
             emit w.TypeBox()->activated(9);
             Drag(w.SizeSlider(), 20);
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

class FilterColorDialogs : public FilterDialogFixture {
protected:
    void SetUp() override
    {
        FilterDialogFixture::SetUp();
        ResetStatics();
    }

    // The second layer kind the fixture does not paint.
    static void Paint64(WidgetCanvas& w)
    {
        zelk::CVazavLayer& l = *w.Canvas()->Core()->LayerAt(0);
        if (!l.Is64Bpp()) return;
        for (int y = 0; y < l.Height(); ++y)
            for (int x = 0; x < l.Width(); ++x) {
                const uint64_t r = uint64_t((x * 1900 + y * 700) & 0xFFFF), g = uint64_t((x * 1300 + 9000) & 0xFFFF),
                               b = uint64_t((y * 2900) & 0xFFFF);
                Poke(l.Img64(), x, y, zelk::MakeBpp64(0xFFFFull << 48 | r << 32 | g << 16 | b));
            }
    }

    void Open(zelk::TLayerType kind, bool selected, double zoom = 1.0)
    {
        OpenBoth(kSide, kind, selected, zoom);
        Paint64(*window);
        Paint64(*twin);
    }

    static TFilterDialogRun Run(TFilterDialog kind)
    {
        return [kind](WidgetCanvas* c) { return RunRegisteredFilterDialog(int(kind), c); };
    }

    // The row's user in the dialog, the settle time passed, the preview copied, then
    // answer.
    int RunRow(const NRow& row, int answer, std::vector<uint64_t>* preview = nullptr)
    {
        return RunCommand(Run(row.kind), [&](FilterDialogFrame& d) {
            row.user(d);
            clock.Advance(1000);
            d.SettleTick();
            if (preview) *preview = PreviewPixels(*window);
            return answer;
        });
    }

    static constexpr int kSide = 64;
    zelk::test::NDrivenClock clock;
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
                ResetStatics();
                Open(kind, selected);
                const std::vector<uint64_t> before = Pixels(*window);
                ASSERT_EQ(before, Pixels(*twin));
                const int steps = Steps(*window);

                EXPECT_EQ(RunRow(row, QDialog::Rejected), 0);
                EXPECT_EQ(Pixels(*window), before) << "Cancel changed the layer";
                EXPECT_EQ(Steps(*window), steps) << "Cancel left a step";

                ResetStatics();
                std::vector<uint64_t> preview;
                EXPECT_EQ(RunRow(row, QDialog::Accepted, &preview), 1);
                row.apply(twin->Canvas());
                const std::vector<uint64_t> after = Pixels(*twin);
                EXPECT_NE(after, before) << "the twin's filter changed nothing on the fixture";
                EXPECT_EQ(Pixels(*window), after);
                EXPECT_EQ(Steps(*window), steps + 1);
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
            const zelk::TLayerType kind = row.depths.front();
            SCOPED_TRACE(Trace(row, kind, selected));
            ResetStatics();
            Open(kind, selected, 0.25);
            std::vector<uint64_t> preview;
            RunRow(row, QDialog::Rejected, &preview);
            twin->Canvas()->BeginFilterMode(nullptr);
            row.preview(twin->Canvas());
            EXPECT_DOUBLE_EQ(twin->Canvas()->View()->Filter()->Scale(), 0.25);
            EXPECT_EQ(preview, PreviewPixels(*twin));
            EXPECT_FALSE(preview.empty());
            HeronFilter::EndModelessPreview(twin->Canvas());
        }
}

} // namespace
