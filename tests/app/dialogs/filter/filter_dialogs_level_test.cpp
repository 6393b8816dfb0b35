// The levels, line extraction, brightness/contrast, hue, tone curve and
// posterization dialogs, each run through the Filter command's registry on a small
// canvas: values dragged, set and typed; after OK the layer equals a twin filtered
// by the same HeronFilter call with values worked out here from the controls; OK is
// one step that undoes byte for byte; Cancel leaves layer and history as they were;
// the preview at zoom 1 is the applied layer, at 25 % the twin's preview.
#include "app/dialogs/filter/dialog_filter_bright.h"
#include "app/dialogs/filter/dialog_filter_hue.h"
#include "app/dialogs/filter/dialog_filter_level.h"
#include "app/dialogs/filter/dialog_filter_poster.h"
#include "app/dialogs/filter/dialog_filter_tone_curve.h"
#include "app/dialogs/filter/filter_dialogs_level.h"
#include "app/dialogs/filter/widget_level_trackbar.h"
#include "app/dialogs/filter/widget_tone_curve.h"
#include "app/mainwindow/menu_dialog_hooks.h"
#include "tests/app/dialogs/filter/filter_dialog_fixture.h"
#include "zelk/core/input_output_curve.h"
#include "zelk/core/libzelk_sys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>

namespace filter_dialogs_level_test {

namespace {

using zelk::HeronCanvas;
using zelk::HeronFilter;

// Puts a table of dialogs through three checks, OK, Cancel and the preview at a quarter size, on
// every layer depth a row allows, with and without a selection. Each row joins a drive step, which
// works the dialog's controls, with the calls that give the twin the same result. Run opens the
// dialog by its registry number, drives it, copies the preview and answers. The level rows share
// gLevelInfo, which the drive step fills, so the twin's calls must come after Run. These asserts
// stop the build when the registry's numbers and the main window's enum differ.
static_assert(kFilterKindLevel == int(TFilterDialog::Level),
              "the command kinds as the main window numbers them");
static_assert(kFilterKindBright == int(TFilterDialog::Bright), "");
static_assert(kFilterKindHue == int(TFilterDialog::Hue), "");
static_assert(kFilterKindToneCurve == int(TFilterDialog::ToneCurve), "");
static_assert(kFilterKindPoster == int(TFilterDialog::Poster), "");
static_assert(kFilterKindExtract == int(TFilterDialog::Extract), "");

std::atomic<uint64_t>& gNow = filter_test::NDrivenClock::Now();

// A press, an optional drag to x2 and a release on a widget at (x, y).
void Drag(QWidget& w, int x, int y, int x2, int y2)
{
    QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    // With equal start and end points no move is sent, and the call is a plain click.
    if (x2 != x || y2 != y) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x2, y2), w.mapToGlobal(QPoint(x2, y2)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &move);
    }
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, QPoint(x2, y2));
}

// Tenths of a level bar's width, at the bar's middle row.
void PressBar(WidgetLevelTrackbar& bar, int tenths)
{
    const int w = bar.Bar().Rect().width;
    // The pixel is cut to a whole number, and BarValue below has to cut it the same way. On a bar
    // 256 wide, 3 tenths is pixel 76, worth 76 * 255 / 256 = 75.7 and not 76.5.
    Drag(bar, w * tenths / 10, bar.Bar().Rect().height / 2, w * tenths / 10, bar.Bar().Rect().height / 2);
}
// The value a press at tenths of the bar gives: (x - left) * 255 / width.
double BarValue(WidgetLevelTrackbar& bar, int tenths)
{
    const int w = bar.Bar().Rect().width;
    return double(w * tenths / 10) * 255 / w;
}

// Settles a dialog with a settle time: the driven clock past it, one tick.
void Settle(FilterDialogFrame& d)
{
    // Far more than the settle time, so one tick is enough to render the pending change.
    gNow += 1000;
    d.SettleTick();
}

// One dialog of the table: what the test does in it, and the twin's calls with the
// values derived from those actions.
struct NRow {
    const char* name;
    // The registry number that Run passes on to open the dialog.
    int kind;
    bool eightBit;  // whether the filter changes 8-bit layers
    bool sixtyFour; // and 64-bit ones
    // Runs before the two calls below, which may depend on what it recorded.
    std::function<void(FilterDialogFrame&)> drive;
    std::function<void(HeronCanvas*)> apply;
    std::function<void(HeronCanvas*)> preview;
};

// The level rows: input white point to 8/10, black point to 1/10, gamma handle to
// 3/10 of the bar; in levels also the output white point to 9/10.
struct NLevelValues {
    zelk::CLevelTableInfo info;
};
// Written by DriveLevel and read by the level rows when their calls run, not when the table is
// built. This lets the expected values come from the real width of the bar in the open dialog.
std::shared_ptr<zelk::CLevelTableInfo> gLevelInfo = std::make_shared<zelk::CLevelTableInfo>();

void DriveLevel(FilterDialogFrame& f)
{
    // A cast to a reference throws if the registry opened another kind of dialog, so a wrong
    // pairing cannot go unnoticed.
    auto& d = dynamic_cast<DialogFilterLevel&>(f);
    WidgetLevelTrackbar& in = *d.InputBar();
    // The gamma handle has to come last: moving the white or black point centres it again and
    // would undo an earlier gamma press.
    PressBar(in, 8);
    PressBar(in, 1);
    // An outer handle dragged leaves the gamma at 1 (re-centred).
    EXPECT_DOUBLE_EQ(d.Gamma(), 1.0);
    PressBar(in, 3);
    // Levels on the 0 to 255 scale, taken from the pressed pixels. Without pixel rounding they
    // would be 25.5, 76.5 and 204, and the gamma below would be 2 * 51 / 179.5, about 0.57.
    const double lo = BarValue(in, 1), mid = BarValue(in, 3), hi = BarValue(in, 8);
    zelk::CLevelTableInfo& info = *gLevelInfo;
    // Starts from defaults each time, so that an output white point left by an earlier levels case
    // does not carry over into line extraction.
    info = zelk::CLevelTableInfo();
    info.inBlack = lo / 255.0;
    info.inMiddle = mid / 255.0;
    info.inWhite = hi / 255.0;
    // Below the centre: twice the share of the range below the gamma handle.
    info.gamma = 2 * (mid - lo) / (hi + 1 - lo);
    // Only levels show an output row. In line extraction the output limits stay at the defaults.
    if (d.Mode() == 0) {
        PressBar(*d.OutputBar(), 9);
        info.outWhite = BarValue(*d.OutputBar(), 9) / 255.0;
    }
    // Checks the formula against the dialog on its own, so that a wrong gamma is reported here and
    // not merely as differing pixels later.
    EXPECT_DOUBLE_EQ(d.Gamma(), info.gamma);
}

std::vector<NRow> Rows()
{
    std::vector<NRow> rows;
    rows.push_back({"Levels", kFilterKindLevel, true, true, DriveLevel,
                    [](HeronCanvas* c) { HeronFilter::Level(c, gLevelInfo.get(), nullptr); },
                    [](HeronCanvas* c) { HeronFilter::Level_Preview(c, gLevelInfo.get()); }});
    // Both flags are false, so line extraction is tried on 32-bit layers only.
    rows.push_back({"Extracting Lines", kFilterKindExtract, false, false, DriveLevel,
                    [](HeronCanvas* c) { HeronFilter::LineExt(c, gLevelInfo.get(), nullptr); },
                    [](HeronCanvas* c) { HeronFilter::LineExt_Preview(c, gLevelInfo.get()); }});
    rows.push_back({"Brightness/Contrast", kFilterKindBright, true, true,
                    [](FilterDialogFrame& f) {
                        auto& d = dynamic_cast<DialogFilterBright&>(f);
                        d.BrightSlider()->setValue(30);
                        d.ContrastSlider()->setValue(-40);
                        // The captions are read before Settle: they follow the slider at once,
                        // while the preview waits for the settle time.
                        EXPECT_EQ(d.BrightLabel()->text(), "+30");
                        EXPECT_EQ(d.ContrastLabel()->text(), "-40");
                        Settle(d);
                    },
                    [](HeronCanvas* c) { HeronFilter::Brightness(c, 30, -40, nullptr); },
                    [](HeronCanvas* c) { HeronFilter::Brightness_Preview(c, 30, -40); }});
    for (int hue : {-180, 180, -90}) {
        // The filter takes an angle without a sign: -90 becomes 270 and -180 becomes 180, so both
        // ends of the slider must give the same picture. The lambdas below copy hue and angle,
        // because the rows outlive this loop.
        const int angle = hue < 0 ? hue + 360 : hue;
        rows.push_back({hue == -180  ? "Hue -180"
                        : hue == 180 ? "Hue 180"
                                     : "Hue -90",
                        kFilterKindHue, false, true,
                        [hue](FilterDialogFrame& f) {
                            auto& d = dynamic_cast<DialogFilterHue&>(f);
                            d.HueSlider()->setValue(hue);
                            d.SSlider()->setValue(150);
                            d.VSlider()->setValue(80);
                            // The captions show the distance from 100, while the filter calls get
                            // the slider values 150 and 80 themselves.
                            EXPECT_EQ(d.SLabel()->text(), "+50");
                            EXPECT_EQ(d.VLabel()->text(), "-20");
                            Settle(d);
                        },
                        [angle](HeronCanvas* c) { HeronFilter::HLS2(c, angle, 150, 80, nullptr); },
                        [angle](HeronCanvas* c) { HeronFilter::HLS2_Preview(c, angle, 150, 80); }});
    }
    rows.push_back({"Posterization", kFilterKindPoster, true, true,
                    [](FilterDialogFrame& f) {
                        auto& d = dynamic_cast<DialogFilterPoster&>(f);
                        // Selecting the text first makes the typed 3 replace the shown 4; without
                        // it the digit would join the old number.
                        d.Spin()->selectAll();
                        QTest::keyClicks(d.Spin(), "3");
                        // The static value follows the typing at once, before any OK.
                        EXPECT_EQ(DialogFilterPoster::gValue, 3);
                    },
                    [](HeronCanvas* c) { HeronFilter::Poster(c, 3, nullptr); },
                    [](HeronCanvas* c) { HeronFilter::Poster_Preview(c, 3); }});
    rows.push_back({"Tone Curve", kFilterKindToneCurve, true, true,
                    [](FilterDialogFrame& f) {
                        auto& d = dynamic_cast<DialogFilterToneCurve&>(f);
                        WidgetToneCurve& e = *d.Editor();
                        // The pixel positions below hold only at one pixel per level. A failure
                        // here leaves this lambda alone; the test itself goes on.
                        ASSERT_EQ(e.width(), 256);
                        // On the straight curve at x 64 (row 255 - 64), dragged up to
                        // row 127: a point at (0.25, 0.5).
                        Drag(e, 64, 191, 64, 127);
                    },
                    [](HeronCanvas* c) {
                        // The same curve built without the editor. Column 64 is 64 / 256 = 0.25
                        // and row 127 is (255 - 127) / 256 = 0.5.
                        zelk::CInputOutputCurve curve;
                        curve.Clear({{0, 0}, {0.25, 0.5}, {1, 1}});
                        std::vector<double> t;
                        curve.GetCurve16(t);
                        // One table serves all four arguments, because the drag was made with the
                        // master curve chosen.
                        HeronFilter::ToneCurve16(c, t.data(), t.data(), t.data(), t.data(), nullptr);
                    },
                    [](HeronCanvas* c) {
                        zelk::CInputOutputCurve curve;
                        curve.Clear({{0, 0}, {0.25, 0.5}, {1, 1}});
                        std::vector<double> t;
                        curve.GetCurve16(t);
                        HeronFilter::ToneCurve16_Preview(c, t.data(), t.data(), t.data(), t.data());
                    }});
    return rows;
}

struct NCase {
    NRow row;
    zelk::TLayerType kind;
    bool selected;
};

// GoogleTest calls this to name a failing case; a struct holding std::function members would
// otherwise be printed as raw bytes.
void PrintTo(const NCase& c, std::ostream* os)
{
    *os << c.row.name << " on a "
        << (c.kind == zelk::Layer32Bpp  ? 32
            : c.kind == zelk::Layer8Bpp ? 8
                                        : 64)
        << "-bit layer" << (c.selected ? " with a selection" : "");
}

std::vector<NCase> Cases()
{
    std::vector<NCase> cases;
    // A 32-bit layer is used for every row, the other depths only where the row's flag allows it.
    // That makes 19 pairs of row and depth, and 38 cases with the selection on and off.
    for (const NRow& r : Rows())
        for (zelk::TLayerType kind : {zelk::Layer32Bpp, zelk::Layer8Bpp, zelk::Layer64Bpp})
            for (bool selected : {false, true})
                if (kind == zelk::Layer32Bpp || (kind == zelk::Layer8Bpp && r.eightBit) ||
                    (kind == zelk::Layer64Bpp && r.sixtyFour))
                    cases.push_back({r, kind, selected});
    return cases;
}

// GoogleTest wants unique names made of letters, digits and underscores. Each other character is
// replaced and not dropped, so "Hue -180" becomes Hue__180 and stays distinct from Hue_180.
std::string CaseName(const ::testing::TestParamInfo<NCase>& info)
{
    std::string s = info.param.row.name;
    s += info.param.kind == zelk::Layer32Bpp ? "_32" : info.param.kind == zelk::Layer8Bpp ? "_8" : "_64";
    s += info.param.selected ? "_selected" : "";
    for (char& ch : s)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return s;
}

class FilterDialogsLevelTable : public filter_test::FilterDialogFixture,
                                public ::testing::WithParamInterface<NCase> {
protected:
    void SetUp() override
    {
        FilterDialogFixture::SetUp();
        clock = std::make_unique<filter_test::NDrivenClock>(100000);
        // The posterization value is static and an earlier case leaves it at 3. Typing 3 again
        // would then change nothing, so each case starts from 4.
        DialogFilterPoster::gValue = 4;
    }
    void TearDown() override
    {
        clock.reset();
        FilterDialogFixture::TearDown();
    }
    // Returns the command's result, 1 after OK and 0 after Cancel. The preview is copied after the
    // controls are driven and before the dialog is answered, as it is gone once the dialog closes.
    int Run(const NRow& row, int answer, std::vector<uint64_t>* preview = nullptr)
    {
        return RunCommand([&](WidgetCanvas* c) { return RunRegisteredFilterDialog(row.kind, c); },
                          [&](FilterDialogFrame& d) {
                              row.drive(d);
                              if (preview) *preview = PreviewPixels(*window);
                              return answer;
                          });
    }
    std::unique_ptr<filter_test::NDrivenClock> clock;
};

// A separate fixture without a parameter, for the test that opens the dialogs but drives none of
// their controls.
class FilterDialogsLevelCommands : public filter_test::FilterDialogFixture {};

TEST_P(FilterDialogsLevelTable, OkEqualsTheTwinAsOneStepThatUndoes)
{
    const NCase& k = GetParam();
    OpenBoth(64, k.kind, k.selected);
    const auto before = Pixels(*window);
    const int steps = Steps(*window);
    std::vector<uint64_t> preview;
    EXPECT_EQ(Run(k.row, QDialog::Accepted, &preview), 1);
    // Must follow Run: for the level rows the values passed here were worked out while the dialog
    // was open.
    k.row.apply(twin->Canvas());
    const auto after = Pixels(*window);
    EXPECT_TRUE(after == Pixels(*twin)) << "the layer equals the twin";
    // Without this, a filter that did nothing on both canvases would pass the comparison above.
    EXPECT_TRUE(after != before) << "the values change the test layer";
    EXPECT_TRUE(preview == after) << "at zoom 1 the preview is the applied layer";
    // Fatal on purpose: with another number of steps, the single undo below would not take back
    // exactly this filter.
    ASSERT_EQ(Steps(*window), steps + 1);
    window->onEditUndo();
    EXPECT_TRUE(Pixels(*window) == before) << "undone byte for byte";
}

TEST_P(FilterDialogsLevelTable, CancelLeavesLayerAndHistoryAsTheyWere)
{
    const NCase& k = GetParam();
    OpenBoth(64, k.kind, k.selected);
    // A step of its own first, so the history has something to keep.
    zelk::HeronFilter::NegaPosi(window->Canvas(), nullptr);
    const auto before = Pixels(*window);
    const int steps = Steps(*window);
    const auto* last = window->Canvas()->Data()->Undo()->NextUndo();
    // The name is copied and not the pointer kept, so the later comparison does not depend on the
    // old history entry still existing.
    const std::string lastName = last ? last->m_name : std::string();
    EXPECT_EQ(Run(k.row, QDialog::Rejected), 0);
    EXPECT_TRUE(Pixels(*window) == before);
    EXPECT_EQ(Steps(*window), steps);
    last = window->Canvas()->Data()->Undo()->NextUndo();
    EXPECT_EQ(last ? last->m_name : std::string(), lastName);
    EXPECT_FALSE(window->Canvas()->View()->Filter()->Active()) << "the preview is gone";
}

TEST_P(FilterDialogsLevelTable, AtAQuarterThePreviewIsTheTwinsPreview)
{
    const NCase& k = GetParam();
    // The window and its twin are opened at the same zoom and size, so their preview images can be
    // compared pixel by pixel.
    OpenBoth(256, k.kind, k.selected, 0.25, 96);
    std::vector<uint64_t> preview;
    Run(k.row, QDialog::Rejected, &preview);
    // The twin has no dialog, so its filter mode is started and ended by hand around the preview
    // call.
    twin->Canvas()->BeginFilterMode(nullptr);
    k.row.preview(twin->Canvas());
    const auto expected = PreviewPixels(*twin);
    HeronFilter::EndModelessPreview(twin->Canvas());
    // Two empty images would compare as equal, so an empty one fails here first.
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(preview == expected);
}

// The Filter commands' hook reaches each kind's dialog through the registry.
TEST_F(FilterDialogsLevelCommands, TheCommandHookOpensEachKindsDialog)
{
    OpenBoth(32, zelk::Layer32Bpp, false);
    struct Case {
        TFilterDialog kind;
        const char* title;
    } cases[] = {
        {TFilterDialog::Level, "Levels"},
        {TFilterDialog::Extract, "Extracting Lines"},
        {TFilterDialog::Bright, "Brightness/Contrast"},
        {TFilterDialog::Hue, "Hue Saturation Brightness"},
        {TFilterDialog::ToneCurve, "Tone Curve"},
        {TFilterDialog::Poster, "Posterization"},
    };
    // A hook that was not installed fails here with a clear message, before the loop calls it.
    ASSERT_TRUE(MenuDialogHooks().runFilter);
    for (const Case& c : cases) {
        QString title;
        const int result = RunCommand([&](WidgetCanvas* w) { return MenuDialogHooks().runFilter(c.kind, w); },
                                      [&](FilterDialogFrame& d) {
                                          // The title is taken while the dialog is open and
                                          // checked after the command returns, when the dialog may
                                          // be gone.
                                          title = d.windowTitle();
                                          return int(QDialog::Rejected);
                                      });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(title, c.title);
    }
}

// Builds the full table once and names each case through CaseName, for example
// Brightness_Contrast_8_selected.
INSTANTIATE_TEST_SUITE_P(Dialogs, FilterDialogsLevelTable, ::testing::ValuesIn(Cases()), CaseName);

} // namespace

} // namespace filter_dialogs_level_test
