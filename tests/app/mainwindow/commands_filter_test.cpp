// The Filter menu on the real main window, offscreen: the immediate filters against a
// twin the test runs the engine's filter on, with one undo step each; the dialog
// filters through a stand-in dialog (filter mode while it runs, the preview ended and
// nothing changed on cancel); the generated contents; the refusals while a stroke is
// under way; the two empty entries and the commands without a canvas window.
#include "_vazav/heron/heron_filter.h"
#include "app/mainwindow/menu_dialog_hooks.h"
#include "tests/app/mainwindow/command_fixture.h"
#include "tests/app/mainwindow/menu_commands_doc.h"

#include <QAction>
#include <QComboBox>

#include <functional>
#include <vector>

namespace commands_filter_test {

namespace {

using namespace menucmd;

struct NDirectRow {
    const char* name;
    void (MainWindow::*slot)();
    zelk::TLayerType current;
    std::function<void(zelk::HeronCanvas*)> engine;
};

const std::vector<NDirectRow>& DirectRows()
{
    static const std::vector<NDirectRow> rows = {
        {"NegaPosi 32-bit", &MainWindow::onFilterNegaPosi, zelk::Layer32Bpp,
         [](zelk::HeronCanvas* c) { zelk::HeronFilter::NegaPosi(c, nullptr); }},
        {"NegaPosi 8-bit", &MainWindow::onFilterNegaPosi, zelk::Layer8Bpp,
         [](zelk::HeronCanvas* c) { zelk::HeronFilter::NegaPosi(c, nullptr); }},
        {"NegaPosi 1-bit", &MainWindow::onFilterNegaPosi, zelk::Layer1Bpp,
         [](zelk::HeronCanvas* c) { zelk::HeronFilter::NegaPosi(c, nullptr); }},
        {"Mono luminance", &MainWindow::onFilterMonoY, zelk::Layer32Bpp,
         [](zelk::HeronCanvas* c) { zelk::HeronFilter::Mono(c, 0, nullptr); }},
        {"Mono average", &MainWindow::onFilterMonoRGB, zelk::Layer32Bpp,
         [](zelk::HeronCanvas* c) { zelk::HeronFilter::Mono(c, 1, nullptr); }},
    };
    return rows;
}

struct NDialogRow {
    void (MainWindow::*slot)();
    TFilterDialog kind;
};

const std::vector<NDialogRow> kDialogRows = {
    {&MainWindow::onFilterLevel, TFilterDialog::Level},
    {&MainWindow::onFilterBright, TFilterDialog::Bright},
    {&MainWindow::onFilterHue, TFilterDialog::Hue},
    {&MainWindow::onFilterToneCurve, TFilterDialog::ToneCurve},
    {&MainWindow::onFilterPoster, TFilterDialog::Poster},
    {&MainWindow::onFilterColorBalance, TFilterDialog::ColorBalance},
    {&MainWindow::onFilterChannelOp, TFilterDialog::ChannelOp},
    {&MainWindow::onFilterChromaticAberration, TFilterDialog::ChromaticAberration},
    {&MainWindow::onFilterGradMap, TFilterDialog::GradMap},
    {&MainWindow::onFilterGauss, TFilterDialog::Gauss},
    {&MainWindow::onFilterMotionBlur, TFilterDialog::MotionBlur},
    {&MainWindow::onFilterLensBlur, TFilterDialog::LensBlur},
    {&MainWindow::onFilterUnsharpMask, TFilterDialog::UnsharpMask},
    {&MainWindow::onFilterMosaic, TFilterDialog::Mosaic},
    {&MainWindow::onFilterExtract, TFilterDialog::Extract},
    {&MainWindow::onFilterSwirl, TFilterDialog::Swirl},
    {&MainWindow::onFilterWave, TFilterDialog::Wave},
    {&MainWindow::onFilterWagara, TFilterDialog::Wagara},
    {&MainWindow::onFilterNoise, TFilterDialog::Noise},
    {&MainWindow::onFilterLineConcent, TFilterDialog::LineConcent},
    {&MainWindow::onFilterLineRyusen, TFilterDialog::LineRyusen},
    {&MainWindow::onFilterLineUrchin, TFilterDialog::LineUrchin},
};

// Stands in for the filter dialogs and the gradient editor; puts the hooks back.
struct NStandIn {
    struct NCall {
        TFilterDialog kind;
        bool filterMode;
    };
    std::vector<NCall> calls;
    int answer = 0;
    int hides = 0;
    NMenuDialogHooks previous;
    NStandIn()
    {
        NMenuDialogHooks h;
        h.runFilter = [this](TFilterDialog kind, WidgetCanvas* w) {
            calls.push_back({kind, w->Canvas()->Event()->ModeFilter()});
            // An accepted dialog applies its filter as one step.
            if (answer == 1) zelk::HeronFilter::Gauss(w->Canvas(), 2.0, nullptr);
            return answer;
        };
        h.hideGradEditor = [this] { ++hides; };
        previous = SetMenuDialogHooks(h);
    }
    ~NStandIn() { SetMenuDialogHooks(previous); }
};

TEST(FilterCommands, ImmediateFiltersEqualTheEngineFilterAndUndoAsOneStep)
{
    for (const NDirectRow& row : DirectRows()) {
        SCOPED_TRACE(row.name);
        NMenuWindow m(row.current);
        NTwin twin(row.current);
        const std::vector<uint64_t> before = Snapshot(m.engine());
        ASSERT_EQ(before, twin.snapshot());
        row.engine(twin.canvas());
        const std::vector<uint64_t> after = twin.snapshot();
        ASSERT_NE(after, before) << "the engine filter changed nothing on the fixture";

        (m.w()->*row.slot)();
        EXPECT_EQ(Snapshot(m.engine()), after);
        EXPECT_EQ(m.steps(), 1);
        EXPECT_TRUE(m.doc().Event()->ModeEdit());

        m.doc().OnUndo();
        EXPECT_EQ(Snapshot(m.engine()), before);
        m.doc().OnRedo();
        EXPECT_EQ(Snapshot(m.engine()), after);
    }
}

TEST(FilterCommands, GeneratedContentsFillTheLayerAsOneUndoableStep)
{
    for (void (MainWindow::*slot)() : {&MainWindow::onFilterCloud, &MainWindow::onFilterSand}) {
        NMenuWindow m(zelk::Layer32Bpp);
        const std::vector<uint64_t> before = Snapshot(m.engine());
        (m.w()->*slot)();
        const std::vector<uint64_t> after = Snapshot(m.engine());
        EXPECT_NE(after, before);
        EXPECT_EQ(m.steps(), 1);
        EXPECT_EQ(QtProgressDepth(), 0);
        m.doc().OnUndo();
        EXPECT_EQ(Snapshot(m.engine()), before);
        m.doc().OnRedo();
        EXPECT_EQ(Snapshot(m.engine()), after);
    }
}

TEST(FilterCommands, EachDialogFilterRunsItsOwnDialogInFilterModeAndEndsIt)
{
    NMenuWindow m;
    NStandIn dialogs;
    const std::vector<uint64_t> before = Snapshot(m.engine());
    for (const NDialogRow& row : kDialogRows) (m.w()->*row.slot)();
    ASSERT_EQ(dialogs.calls.size(), kDialogRows.size());
    for (size_t i = 0; i < kDialogRows.size(); ++i) {
        SCOPED_TRACE(int(kDialogRows[i].kind));
        EXPECT_EQ(dialogs.calls[i].kind, kDialogRows[i].kind);
        EXPECT_TRUE(dialogs.calls[i].filterMode);
    }
    // Cancelled every time: the preview is gone, from the screen too (nothing is left
    // marked for a repaint that only the next pointer move would bring), and the
    // document is as it was.
    EXPECT_TRUE(m.doc().Event()->ModeEdit());
    EXPECT_FALSE(m.doc().NeedRepaint(nullptr, false));
    EXPECT_EQ(Snapshot(m.engine()), before);
    EXPECT_EQ(m.steps(), 0);
    EXPECT_EQ(dialogs.hides, 1);
}

TEST(FilterCommands, AnAcceptedDialogFilterIsOneStepThatUndoes)
{
    NMenuWindow m;
    NTwin twin;
    NStandIn dialogs;
    dialogs.answer = 1;
    const std::vector<uint64_t> before = Snapshot(m.engine());
    zelk::HeronFilter::Gauss(twin.canvas(), 2.0, nullptr);
    m.w()->onFilterGauss();
    EXPECT_EQ(Snapshot(m.engine()), twin.snapshot());
    EXPECT_EQ(m.steps(), 1);
    EXPECT_TRUE(m.doc().Event()->ModeEdit());
    EXPECT_FALSE(m.doc().NeedRepaint(nullptr, false)) << "the filtered picture waits for a repaint";
    m.doc().OnUndo();
    EXPECT_EQ(Snapshot(m.engine()), before);
}

TEST(FilterCommands, WhileAStrokeIsDrawnEveryFilterRefusesAndChangesNothing)
{
    NMenuWindow m;
    NStandIn dialogs;
    dialogs.answer = 1;
    const std::vector<uint64_t> before = Snapshot(m.engine());
    m.holdStroke(true);
    int commands = 0;
    for (const NDialogRow& row : kDialogRows) {
        (m.w()->*row.slot)();
        ++commands;
    }
    for (const NDirectRow& row : DirectRows()) {
        (m.w()->*row.slot)();
        ++commands;
    }
    for (auto slot : {&MainWindow::onFilterCloud, &MainWindow::onFilterSand}) {
        (m.w()->*slot)();
        ++commands;
    }
    // The two entries without a filter do not even ask.
    m.w()->onFilterRadialBlur();
    m.w()->onFilterMedian();
    m.holdStroke(false);
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(Snapshot(m.engine()), before);
    EXPECT_EQ(m.steps(), 0);
    EXPECT_EQ(m.logCount("isMenuForbidden Brushing"), commands);
    EXPECT_TRUE(m.doc().Event()->ModeEdit());
    // The map's dialog is the gradient editor, which goes away even when refused.
    EXPECT_EQ(dialogs.hides, 1);
}

TEST(FilterCommands, WithoutACanvasWindowNothingRunsButTheEditorStillHides)
{
    NMenuWindow m;
    m.closeCanvas();
    NStandIn dialogs;
    for (const NDialogRow& row : kDialogRows) (m.w()->*row.slot)();
    for (const NDirectRow& row : DirectRows()) (m.w()->*row.slot)();
    m.w()->onFilterCloud();
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(dialogs.hides, 1);
}

TEST(FilterCommands, ADialogFilterWithoutItsDialogSaysSoAndLeavesTheCanvasAlone)
{
    NMenuWindow m;
    const NMenuDialogHooks previous = SetMenuDialogHooks(NMenuDialogHooks());
    const std::vector<uint64_t> before = Snapshot(m.engine());
    m.w()->onFilterLevel();
    SetMenuDialogHooks(previous);
    EXPECT_EQ(m.logCount("The filter dialog is used before its hook is installed"), 1);
    EXPECT_TRUE(m.doc().Event()->ModeEdit());
    EXPECT_EQ(Snapshot(m.engine()), before);
}

// The gradient bar's three boxes into the record; the custom gradient has neither a
// shape nor a spread to choose.
TEST(FilterCommands, TheGradientBarStoresItsChoiceAndGreysOutForTheCustomGradient)
{
    NMenuWindow m;
    const NOptionBars::NGrad& bar = m.w()->Bars().grad;
    ASSERT_TRUE(bar.type && bar.shape && bar.spread);
    struct NCase {
        int type, shape, spread;
        bool enabled;
    };
    for (const NCase& c : {NCase{0, 1, 2, true}, NCase{3, 0, 1, false}, NCase{2, 1, 0, true}}) {
        bar.type->setCurrentIndex(c.type);
        bar.shape->setCurrentIndex(c.shape);
        bar.spread->setCurrentIndex(c.spread);
        m.w()->updateGradPreview(7);
        const zelk::CVazavControl& control = *zelk::HM()->Control();
        EXPECT_EQ(control.gradColor, c.type);
        EXPECT_EQ(control.gradType, c.shape);
        EXPECT_EQ(control.gradSpread, c.spread);
        EXPECT_EQ(bar.shape->isEnabled(), c.enabled);
        EXPECT_EQ(bar.spread->isEnabled(), c.enabled);
    }
    // A stroke keeps the record it started with.
    m.holdStroke(true);
    bar.type->setCurrentIndex(1);
    m.w()->updateGradPreview(0);
    m.holdStroke(false);
    EXPECT_EQ(zelk::HM()->Control()->gradColor, 2);
}

} // namespace

// ---- the command table on the shared document ----

namespace {

struct NFilterTableRow {
    const char* action;
    std::function<void(zelk::HeronCanvas*)> engine;
};

const std::vector<NFilterTableRow>& FilterTable()
{
    static const std::vector<NFilterTableRow> rows = {
        {"action_FilterNegaPosi", [](zelk::HeronCanvas* c) { zelk::HeronFilter::NegaPosi(c, nullptr); }},
        {"action_FilterMonoY", [](zelk::HeronCanvas* c) { zelk::HeronFilter::Mono(c, 0, nullptr); }},
        {"action_FilterMonoRGB", [](zelk::HeronCanvas* c) { zelk::HeronFilter::Mono(c, 1, nullptr); }},
    };
    return rows;
}

class FilterCommandTable : public cmdfix::CommandFixture {};

// The current layer is painted and the selection covers part of it: the filter keeps
// to the selection exactly as the engine's own filter does.
TEST_F(FilterCommandTable, EachFilterEqualsTheEngineFilterOnTheTwinAndOneUndoRestoresTheFixture)
{
    for (const NFilterTableRow& row : FilterTable()) {
        SCOPED_TRACE(row.action);
        const cmdfix::NDocSnapshot fixture = Snap();
        cmdfix::NTwin twin;
        row.engine(&twin.Canvas());
        ASSERT_EQ(twin.UndoSteps(), 1);
        const cmdfix::NDocSnapshot expected = twin.Snap();
        ASSERT_FALSE(cmdfix::SameDocument(fixture, expected)) << "the filter changes nothing here";

        Trigger(row.action);
        EXPECT_TRUE(cmdfix::SameDocument(expected, Snap()));
        EXPECT_EQ(UndoSteps(), 1);
        Undo();
        EXPECT_TRUE(cmdfix::SameDocument(fixture, Snap()));
        Redo();
        EXPECT_TRUE(cmdfix::SameDocument(expected, Snap()));
        Undo();
        // The next row starts from the fixture with nothing to redo into.
        ASSERT_TRUE(Run([](zelk::CVazavEditContext& e) {
            if (zelk::CVazavUndo* u = e.Undo()) u->DropUndone();
        }));
    }
}

TEST_F(FilterCommandTable, WithTheStrokeHeldOnTheBrushThreadEveryFilterRefuses)
{
    const cmdfix::NDocSnapshot fixture = Snap();
    HoldStroke();
    ClearLog();
    for (const NFilterTableRow& row : FilterTable()) Trigger(row.action);
    Trigger("action_FilterCloud");
    Trigger("action_FilterGauss");
    const bool logged = LogHas("isMenuForbidden Brushing");
    ReleaseStroke();
    EXPECT_TRUE(logged);
    // Only the stroke's own step: the filters added none and changed nothing under it.
    EXPECT_EQ(UndoSteps(), 1);
    Undo();
    EXPECT_TRUE(cmdfix::SameDocument(fixture, Snap()));
}

} // namespace

} // namespace commands_filter_test
