// The live previews of the filter dialogs on deep layers (16-bit grey and 64-bit colour),
// run from the real main window's Filter commands, offscreen: a changed control changes
// what the canvas shows, Cancel leaves the layer bit for bit as it was, OK gives the
// layer the engine's own apply gives a twin, as one step that undoes exactly.
#include "_vazav/edit/vazav_act.h"
#include "_vazav/heron/heron_filter.h"
#include "app/dialogs/filter/dialog_filter_bright.h"
#include "app/dialogs/filter/dialog_filter_effects.h"
#include "app/dialogs/filter/dialog_filter_gauss.h"
#include "app/dialogs/filter/dialog_filter_level.h"
#include "app/dialogs/filter/dialog_filter_poster.h"
#include "app/dialogs/filter/filter_dialog_frame.h"
#include "app/dialogs/filter/widget_level_trackbar.h"
#include "tests/_vazav/event/driven_clock.h"
#include "tests/app/dialogs/filter/filter_color_fixture.h"
#include "tests/app/mainwindow/menu_commands_doc.h"
#include "zelk/filter/color_table.h"

#include <QApplication>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace filter_preview_deep_test {
namespace {

using filter_color_test::As;
using filter_color_test::Drag;
using filter_color_test::Type;
using zelk::HeronFilter;
using TApply = std::function<void(zelk::HeronCanvas*)>;

// One filter dialog on one layer kind: the user's change, and the engine apply that
// the change stands for.
struct NRow {
    const char* name;
    void (MainWindow::*command)();
    zelk::TLayerType kind;
    std::function<TApply(FilterDialogFrame&)> change;
};

TApply ChangeLevel(FilterDialogFrame& f)
{
    auto& d = As<DialogFilterLevel>(f);
    WidgetLevelTrackbar& in = *d.InputBar();
    const QPoint at(in.Bar().Rect().width * 4 / 5, in.Bar().Rect().height / 2);
    // The input white point pressed at four fifths of the bar.
    QTest::mousePress(&in, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(&in, Qt::LeftButton, Qt::NoModifier, at);
    const auto info = std::make_shared<zelk::CLevelTableInfo>(d.Info());
    EXPECT_LT(info->inWhite, 1.0) << "the press moved no handle";
    return [info](zelk::HeronCanvas* c) { HeronFilter::Level(c, info.get(), nullptr); };
}

TApply ChangeGauss(FilterDialogFrame& d)
{
    Drag(As<DialogFilterGauss>(d).RadiusSlider(), 120);
    return [](zelk::HeronCanvas* c) { HeronFilter::Gauss(c, 50.0, nullptr); };
}

TApply ChangeMosaic(FilterDialogFrame& d)
{
    Type(As<DialogMosaic>(d).SizeBox(), "5");
    return [](zelk::HeronCanvas* c) { HeronFilter::Mosaic(c, 5, 5, 1); };
}

TApply ChangeNoise(FilterDialogFrame& d)
{
    Drag(As<DialogFilterNoise>(d).StrengthSlider(), 120);
    return [](zelk::HeronCanvas* c) { HeronFilter::Noise(c, 120 / 255.0, 0); };
}

TApply ChangeUnsharp(FilterDialogFrame& d)
{
    Drag(As<DialogFilterUnsharpMask>(d).AmountSlider(), 200);
    return [](zelk::HeronCanvas* c) { HeronFilter::UnsharpMask(c, 0.975, 200, nullptr); };
}

TApply ChangeBright(FilterDialogFrame& f)
{
    auto& d = As<DialogFilterBright>(f);
    d.BrightSlider()->setValue(30);
    d.ContrastSlider()->setValue(-40);
    return [](zelk::HeronCanvas* c) { HeronFilter::Brightness(c, 30, -40, nullptr); };
}

TApply ChangePoster(FilterDialogFrame& f)
{
    Type(As<DialogFilterPoster>(f).Spin(), "3");
    return [](zelk::HeronCanvas* c) { HeronFilter::Poster(c, 3, nullptr); };
}

const std::vector<NRow>& Rows()
{
    using zelk::Layer16Bpp;
    using zelk::Layer64Bpp;
    static const std::vector<NRow> rows = {
        {"levels 16", &MainWindow::onFilterLevel, Layer16Bpp, ChangeLevel},
        {"gauss 16", &MainWindow::onFilterGauss, Layer16Bpp, ChangeGauss},
        {"mosaic 16", &MainWindow::onFilterMosaic, Layer16Bpp, ChangeMosaic},
        {"noise 16", &MainWindow::onFilterNoise, Layer16Bpp, ChangeNoise},
        {"levels 64", &MainWindow::onFilterLevel, Layer64Bpp, ChangeLevel},
        {"gauss 64", &MainWindow::onFilterGauss, Layer64Bpp, ChangeGauss},
        {"mosaic 64", &MainWindow::onFilterMosaic, Layer64Bpp, ChangeMosaic},
        {"unsharp mask 64", &MainWindow::onFilterUnsharpMask, Layer64Bpp, ChangeUnsharp},
        {"brightness 64", &MainWindow::onFilterBright, Layer64Bpp, ChangeBright},
        {"posterize 64", &MainWindow::onFilterPoster, Layer64Bpp, ChangePoster},
    };
    return rows;
}

constexpr int kW = 80, kH = 60;

// Ramps of every 16-bit value step, so a change below 8 bits still shows in the layer.
void Paint(zelk::CVazavLayer& l)
{
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (l.Is16Bpp())
                menucmd::Poke(l.Img16(), x, y, zelk::TBpp16{uint16_t(x * 811 + y * 97 + (x ^ y))});
            if (l.Is64Bpp()) {
                const uint64_t r = uint64_t(x * 809 + y % 7), g = uint64_t(y * 1091 + x % 5),
                               b = uint64_t((x * y * 37) & 0xFFFF);
                menucmd::Poke(l.Img64(), x, y, zelk::MakeBpp64(0xFFFFull << 48 | r << 32 | g << 16 | b));
            }
        }
}

// Every pixel of the layer, all 16 or 64 bits of it.
std::vector<uint64_t> Pixels(const zelk::CVazavLayer& l)
{
    std::vector<uint64_t> v;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            v.push_back(l.Is16Bpp() ? menucmd::Peek(l.Img16(), x, y).v : menucmd::Peek(l.Img64(), x, y).argb);
    return v;
}

// A document of one layer of the kind, painted, its mipmaps up to date.
bool Build(WidgetCanvas& w, zelk::TLayerType kind)
{
    if (!w.Initialize(kW, kH, 72, kind)) return false;
    zelk::HeronCanvas& c = *w.Canvas();
    zelk::CVazavLayer* l = c.Core()->LayerAt(0);
    if (!l || l->Type() != kind) return false;
    Paint(*l);
    zelk::CVazavAct::LayerEdit(c.View(), l);
    c.OnUpdateView();
    return true;
}

// The real main window with the document in its one canvas window.
class NDeepWindow {
public:
    explicit NDeepWindow(zelk::TLayerType kind)
    {
        SetCanvasPromptHook([](const NCanvasPrompt& p) -> int {
            return p.kind == NCanvasPrompt::Dialog ? int(QDialog::Rejected) : int(QMessageBox::No);
        });
        canvas = new WidgetCanvas(nullptr, nullptr);
        built = Build(*canvas, kind);
        QMdiSubWindow* sub = f.w->Central()->Area()->addSubWindow(canvas);
        sub->resize(kW + 80, kH + 80);
        sub->show();
        f.w->Central()->Area()->setActiveSubWindow(sub);
        QApplication::processEvents();
    }
    ~NDeepWindow()
    {
        SetFilterDialogExec(nullptr);
        f.w->Central()->Area()->closeAllSubWindows();
        SetCanvasPromptHook(nullptr);
    }
    zelk::HeronCanvas& doc() const { return *canvas->Canvas(); }
    const zelk::CVazavLayer& layer() const { return *doc().Core()->LayerAt(0); }
    int steps() const { return doc().Event()->Undo()->Count(); }
    // What the canvas window shows, once the view has caught up.
    std::vector<uint32_t> shown() const
    {
        QApplication::processEvents();
        zelk::CImage32 image;
        doc().CopyViewImage(zelk::NRECT(0, 0, canvas->width(), canvas->height()), image);
        std::vector<uint32_t> v;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) v.push_back(image.PixelGetNC(x, y).argb);
        return v;
    }

    NWindow f;
    WidgetCanvas* canvas = nullptr;
    bool built = false;
};

// Runs the row's command with answer; the change's apply, and what the canvas showed
// before the dialog and with the preview settled.
struct NRun {
    TApply apply;
    std::vector<uint32_t> before, preview;
};

NRun RunRow(NDeepWindow& m, const NRow& row, int answer)
{
    zelk::test::NDrivenClock clock;
    NRun run;
    run.before = m.shown();
    SetFilterDialogExec([&](FilterDialogFrame& d) {
        d.show();
        QApplication::processEvents();
        run.apply = row.change(d);
        clock.Advance(1000);
        d.SettleTick();
        run.preview = m.shown();
        return answer;
    });
    (m.f.w.get()->*row.command)();
    SetFilterDialogExec(nullptr);
    return run;
}

TEST(FilterPreviewDeep, ThePreviewShowsAndCancelLeavesTheLayerBitForBit)
{
    for (const NRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        filter_color_test::ResetStatics();
        NDeepWindow m(row.kind);
        ASSERT_TRUE(m.built);
        const std::vector<uint64_t> before = Pixels(m.layer());
        const NRun run = RunRow(m, row, QDialog::Rejected);
        ASSERT_TRUE(run.apply) << "the dialog did not run";
        ASSERT_FALSE(run.before.empty());
        EXPECT_NE(run.preview, run.before) << "the preview left the canvas as it was";
        EXPECT_EQ(Pixels(m.layer()), before);
        EXPECT_EQ(m.steps(), 0);
        EXPECT_TRUE(m.doc().Event()->ModeEdit());
        EXPECT_EQ(m.shown(), run.before) << "the preview stayed after Cancel";
    }
}

TEST(FilterPreviewDeep, OkAppliesWhatTheEngineAppliesAsOneStepThatUndoesExactly)
{
    for (const NRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        filter_color_test::ResetStatics();
        NDeepWindow m(row.kind);
        WidgetCanvas twin(nullptr, nullptr);
        ASSERT_TRUE(m.built && Build(twin, row.kind));
        const std::vector<uint64_t> before = Pixels(m.layer());
        const NRun run = RunRow(m, row, QDialog::Accepted);
        ASSERT_TRUE(run.apply) << "the dialog did not run";
        EXPECT_NE(run.preview, run.before) << "the preview left the canvas as it was";
        run.apply(twin.Canvas());
        const std::vector<uint64_t> after = Pixels(*twin.Canvas()->Core()->LayerAt(0));
        ASSERT_NE(after, before) << "the engine apply changed nothing on the fixture";
        EXPECT_EQ(Pixels(m.layer()), after);
        EXPECT_EQ(m.steps(), 1);
        m.doc().OnUndo();
        EXPECT_EQ(Pixels(m.layer()), before);
        m.doc().OnRedo();
        EXPECT_EQ(Pixels(m.layer()), after);
    }
}

} // namespace
} // namespace filter_preview_deep_test
