// The lens blur, motion blur and comic line dialogs run as their Filter commands run
// them: after OK the layer equals a twin filtered by the same engine call with values
// worked out by hand from the controls, one step that undoes byte for byte; Cancel
// leaves the document and its history as they were; the preview at zoom 1 shows what
// the apply makes; the line dialogs remember their seed, the lens dialog computes its
// preview in slices that restart once the sliders rest.
#include "app/dialogs/filter/dialog_filter_lens_blur.h"
#include "app/dialogs/filter/dialog_filter_line_concent.h"
#include "app/dialogs/filter/dialog_filter_line_ryusen.h"
#include "app/dialogs/filter/dialog_filter_line_urchin.h"
#include "app/dialogs/filter/dialog_filter_motion_blur.h"
#include "app/dialogs/filter/filter_dialogs_blur.h"
#include "app/mainwindow/menu_dialog_hooks.h"
#include "tests/app/dialogs/filter/filter_dialog_fixture.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/effect/comic_lines.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <string>

namespace filter_dialogs_blur_test {

namespace {

using filter_test::FilterDialogFixture;

constexpr double kPi = 3.14159265358979323846;

// The time in milliseconds that DrivenClock hands out. Tests set it directly to step just short of
// a settle time and then onto it.
std::atomic<uint64_t> gNow{0};
// Racing: every reading moves the clock 200 ms on, so a time budget ends after the
// first batch of work.
std::atomic<bool> gRacing{false};
// While racing, the sum is returned after the addition: with gNow at 10301 the first reading gives
// 10501, the next 10701. Otherwise time stands still until a test moves it.
uint64_t DrivenClock() { return gRacing ? gNow += 200 : gNow.load(); }

// Scope guard for the tick source. Declare it before the windows and dialogs of a test, so that
// the times they note come from the driven clock and differences against gNow hold.
struct NDrivenClock {
    explicit NDrivenClock(uint64_t start)
    {
        // The start is set before the source is installed, so no reading can see the value an
        // earlier test left behind.
        gNow = start;
        zelk::NSetTickSource(&DrivenClock);
    }
    ~NDrivenClock()
    {
        // Runs on early returns too, as after a failed ASSERT. Racing is switched off as well, or
        // the next driven clock would run ahead by itself.
        zelk::NSetTickSource(nullptr);
        gRacing = false;
    }
};

// Run hands these constants to RunRegisteredFilterDialog, while the main window counts with
// TFilterDialog. If the two numberings drift apart, the build stops here instead of a test opening
// another dialog.
static_assert(kFilterKindMotionBlur == int(TFilterDialog::MotionBlur),
              "kinds as the main window numbers them");
static_assert(kFilterKindLensBlur == int(TFilterDialog::LensBlur), "kinds as the main window numbers them");
static_assert(kFilterKindLineConcent == int(TFilterDialog::LineConcent),
              "kinds as the main window numbers them");
static_assert(kFilterKindLineRyusen == int(TFilterDialog::LineRyusen),
              "kinds as the main window numbers them");
static_assert(kFilterKindLineUrchin == int(TFilterDialog::LineUrchin),
              "kinds as the main window numbers them");

// Every remembered value as at program start.
void FreshStatics()
{
    // The remembered values are static and outlive their dialogs, so without this reset the result
    // of a test would depend on the tests before it. With gPosInit false the lens dialog opens at
    // position 26 although gLastRadius is 0; once it is true, the dialog opens at gLastRadius.
    DialogFilterLensBlur::gPosInit = false;
    DialogFilterLensBlur::gLastRadius = 0;
    DialogFilterMotionBlur::gPosInit = false;
    DialogFilterMotionBlur::gPx = 10;
    DialogFilterLineConcent::gPosInit = false;
    DialogFilterLineRyusen::gPosInit = false;
    DialogFilterLineUrchin::gPosInit = false;
    // Centre and direction are kept as fractions of their control, 0 to 1, so 0.5 is the middle
    // whatever the size of the widget or canvas.
    WidgetLineConcentCenter::mMx = WidgetLineConcentCenter::mMy = 0.5;
    WidgetLineRyusenDir::mMx = WidgetLineRyusenDir::mMy = 0.5;
    // These are slider units, percent or pixels. ConcentDefaults, RyusenDefaults and
    // UrchinDefaults hold the same values in engine units, so a default changed here must be
    // changed there too.
    DialogFilterLineConcent::gLength = 70;
    DialogFilterLineConcent::gLenran = 20;
    DialogFilterLineConcent::gWidth = 10;
    DialogFilterLineConcent::gDensity = 50;
    DialogFilterLineConcent::gDensran = 0;
    DialogFilterLineConcent::gAspect = 0;
    DialogFilterLineConcent::gSeed = 0;
    DialogFilterLineRyusen::gLength = 70;
    DialogFilterLineRyusen::gLenran = 20;
    DialogFilterLineRyusen::gWidth = 10;
    DialogFilterLineRyusen::gDensity = 50;
    DialogFilterLineRyusen::gDensran = 0;
    DialogFilterLineRyusen::gSeed = 0;
    DialogFilterLineUrchin::gLength = 50;
    DialogFilterLineUrchin::gLenran = 20;
    DialogFilterLineUrchin::gWidth = 5;
    DialogFilterLineUrchin::gDensity = 30;
    DialogFilterLineUrchin::gDensran = 0;
    DialogFilterLineUrchin::gOfsran = 0;
    DialogFilterLineUrchin::gThick = 50;
    DialogFilterLineUrchin::gSeed = 0;
}

// The generator records of the defaults, by hand from the slider table.
zelk::CFilterLineRadial ConcentDefaults(double aspect)
{
    // Percentages become fractions, 70 to 0.7, while the width stays in pixels. Seed and centre
    // are not part of the record; the twins pass them to the engine call separately.
    zelk::CFilterLineRadial l;
    l.length = 0.7;
    l.lengthRandom = 0.2;
    l.width = 10;
    l.density = 0.5;
    l.densityRandom = 0;
    l.aspect = aspect;
    return l;
}

zelk::CFilterLineParallel RyusenDefaults(double direction)
{
    // The direction is in radians with y growing downwards, so a negative angle points up.
    zelk::CFilterLineParallel l;
    l.length = 0.7;
    l.lengthRandom = 0.2;
    l.width = 10;
    l.density = 0.5;
    l.densityRandom = 0;
    l.direction = direction;
    return l;
}

zelk::CFilterLineUrchin UrchinDefaults()
{
    // The urchin dialog has defaults of its own, a length of 50 instead of 70 for one, and two
    // more values: gOfsran becomes offsetRandom and gThick becomes fadePosition, 50 to 0.5.
    zelk::CFilterLineUrchin l;
    l.length = 0.5;
    l.lengthRandom = 0.2;
    l.width = 5;
    l.density = 0.3;
    l.densityRandom = 0;
    l.offsetRandom = 0;
    l.fadePosition = 0.5;
    return l;
}

class FilterBlurDialogs : public FilterDialogFixture {
protected:
    void SetUp() override
    {
        FilterDialogFixture::SetUp();
        FreshStatics();
        // The twin's line calls take no colour argument. The colour comes from this shared
        // control, so it is set once for both the window and the twin.
        zelk::HM()->Control()->SetColor(zelk::MakeBpp32(0xFF2040C0u));
    }

    // Goes through the registered command instead of building the dialog, so the apply and the
    // undo step are covered too. The drive runs while the dialog is open and returns the QDialog
    // code to close it with; the result is 1 after Accepted and 0 after Rejected.
    int Run(int kind, const std::function<int(FilterDialogFrame&)>& drive)
    {
        return RunCommand([kind](WidgetCanvas* c) { return RunRegisteredFilterDialog(kind, c); }, drive);
    }
};

// ---- one table over the dialogs ----

struct NBlurRow {
    const char* name;
    int kind;
    zelk::TLayerType layer;
    // Whether a selection over the upper left quarter exists. It also moves the centre of the line
    // effects, which then lies in the middle of the selection.
    bool selected;
    // Sets the controls as a user would, the dialog shown.
    std::function<void(FilterDialogFrame&)> drive;
    // The twin's engine call with the values worked out by hand.
    std::function<void(zelk::HeronCanvas*)> twin;
    // Whether the preview at zoom 1 shows the applied pixels exactly (the line
    // effects preview without oversampling).
    bool exactPreview;
};

// Divides evenly into the centres the rows expect: 96 / 2 = 48 for the whole canvas, 48 / 2 = 24
// for the selected quarter.
const int kSide = 96;

// Pairs what a user does with the engine call it must amount to. A row's drive runs twice, once
// before Cancel and once before OK, so it has to give the same values both times when it starts
// from FreshStatics.
std::vector<NBlurRow> Rows()
{
    auto lens = [](FilterDialogFrame& d) {
        // The cast to a reference throws if the command opened a dialog of another class, so a
        // wrong kind cannot pass unnoticed.
        auto& l = dynamic_cast<DialogFilterLensBlur&>(d);
        // The first opening: position 26, radius 3.925; the preview runs to its end.
        EXPECT_EQ(l.RadiusSlider()->value(), 26);
        while (l.Running()) l.Tick();
    };
    // The apply takes a whole radius, so 3.925 is rounded to 4. The brightness is the untouched
    // default, captioned 2.00.
    auto lensTwin = [](zelk::HeronCanvas* c) { zelk::HeronFilter::LensBlur(c, 4, 2.0, nullptr); };
    auto motion = [](FilterDialogFrame& d) {
        auto& m = dynamic_cast<DialogFilterMotionBlur&>(d);
        // Typed 10 -> 12, the needle clicked 30 right and 30 below the middle, the
        // canvas preview switched on.
        QTest::keyClick(m.Intensity(), Qt::Key_Right);
        QTest::keyClick(m.Intensity(), Qt::Key_Right);
        WidgetImageDir* dir = m.Direction();
        // Equal offsets to the right and down give atan2(30, 30) = pi / 4, the angle motionTwin
        // uses.
        QTest::mouseClick(dir, Qt::LeftButton, {}, QPoint(dir->width() / 2 + 30, dir->height() / 2 + 30));
        // The box starts unchecked. Without this the canvas would still show the unfiltered layer,
        // and the exact comparison of preview and result would fail.
        m.Preview()->setChecked(true);
    };
    auto motionTwin = [](zelk::HeronCanvas* c) { zelk::HeronFilter::MotionBlur(c, 12, kPi / 4, nullptr); };
    auto concent = [](FilterDialogFrame& d) {
        auto& l = dynamic_cast<DialogFilterLine&>(d);
        // Aspect typed 40: 0.3 to the generator; OK comes before the settle time.
        l.Slider(5)->setValue(40);
    };
    auto concentTwin = [](double cx, double cy) {
        // The centre is captured by value because the returned lambda outlives the call of
        // concentTwin that made it.
        return [cx, cy](zelk::HeronCanvas* c) {
            zelk::HeronFilter::LineRadial(c, ConcentDefaults(0.3), cx, cy, 0, nullptr);
        };
    };
    auto ryusen = [](FilterDialogFrame& d) {
        auto& r = dynamic_cast<DialogFilterLineRyusen&>(d);
        // Straight above the middle: -pi/2.
        QTest::mouseClick(r.DirControl(), Qt::LeftButton, {}, QPoint(r.DirControl()->width() / 2, 0));
    };
    auto ryusenTwin = [](zelk::HeronCanvas* c) {
        zelk::HeronFilter::LineParallel(c, RyusenDefaults(-kPi / 2), 0, nullptr);
    };
    // Touches nothing, so the urchin rows check that a plain OK applies the defaults.
    auto urchin = [](FilterDialogFrame&) {};
    auto urchinTwin = [](double cx, double cy) {
        return [cx, cy](zelk::HeronCanvas* c) {
            zelk::HeronFilter::LineUrchin(c, UrchinDefaults(), cx, cy, 0, nullptr);
        };
    };
    using zelk::Layer1Bpp;
    using zelk::Layer32Bpp;
    using zelk::Layer8Bpp;
    // The selection is the upper left quarter: 0, 0, 48, 48.
    return {
        {"lens32", kFilterKindLensBlur, Layer32Bpp, false, lens, lensTwin, true},
        {"lens32selected", kFilterKindLensBlur, Layer32Bpp, true, lens, lensTwin, true},
        {"motion32", kFilterKindMotionBlur, Layer32Bpp, false, motion, motionTwin, true},
        {"motion8selected", kFilterKindMotionBlur, Layer8Bpp, true, motion, motionTwin, true},
        {"motion8", kFilterKindMotionBlur, Layer8Bpp, false, motion, motionTwin, true},
        {"concent32", kFilterKindLineConcent, Layer32Bpp, false, concent, concentTwin(48, 48), false},
        {"concent8selected", kFilterKindLineConcent, Layer8Bpp, true, concent, concentTwin(24, 24), false},
        {"concent1", kFilterKindLineConcent, Layer1Bpp, false, concent, concentTwin(48, 48), false},
        {"ryusen32selected", kFilterKindLineRyusen, Layer32Bpp, true, ryusen, ryusenTwin, false},
        {"ryusen8", kFilterKindLineRyusen, Layer8Bpp, false, ryusen, ryusenTwin, false},
        {"urchin32", kFilterKindLineUrchin, Layer32Bpp, false, urchin, urchinTwin(48, 48), false},
        {"urchin8selected", kFilterKindLineUrchin, Layer8Bpp, true, urchin, urchinTwin(24, 24), false},
    };
}

// The first layer's pixels of any depth, the 1-bit one included.
std::vector<uint64_t> LayerPixels(WidgetCanvas& w)
{
    // Returns a copy, so a result taken before a command stays comparable after it. A layer of any
    // other depth gives an empty vector; such a row would fail where the applied pixels must
    // differ from those before.
    zelk::CVazavLayer& l = *w.Canvas()->Core()->LayerAt(0);
    if (l.Is1Bpp()) return filter_test::PixelsOf(l.Img1());
    if (l.Is32Bpp()) return filter_test::PixelsOf(l.Img32());
    if (l.Is8Bpp()) return filter_test::PixelsOf(l.Img8());
    return {};
}

// How many pixels of two 32- or 8-bit images differ by more than a third of the range.
int FarApart(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b, bool colour)
{
    // Counts a pixel once, however many of its channels differ. In colour the three low bytes are
    // compared and the top one is left out. A difference of 85, a third of 255, still passes; 86
    // counts.
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int c = 0; c < (colour ? 3 : 1); ++c)
            if (std::abs(int((a[i] >> (8 * c)) & 255) - int((b[i] >> (8 * c)) & 255)) > 85) {
                ++n;
                break;
            }
    return n;
}

TEST_F(FilterBlurDialogs, OkEqualsTheTwinUndoesByteForByteAndCancelLeavesEverything)
{
    for (const NBlurRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        FreshStatics();
        OpenBoth(kSide, row.layer, row.selected);
        // Taken before the first run and used for both checks: Cancel must leave exactly these
        // pixels, and undo must bring them back.
        const std::vector<uint64_t> before = LayerPixels(*window);
        const int steps = Steps(*window);

        // Cancel: the same drive, nothing applied, no step.
        EXPECT_EQ(Run(row.kind,
                      [&](FilterDialogFrame& d) {
                          row.drive(d);
                          return int(QDialog::Rejected);
                      }),
                  0);
        EXPECT_EQ(LayerPixels(*window), before);
        EXPECT_EQ(Steps(*window), steps);

        // Cancel does not put remembered values back. After the first motion drive gPx stays at
        // 12, so without this reset the two key presses would reach 14 and miss the twin's 12.
        FreshStatics();
        std::vector<uint64_t> preview;
        EXPECT_EQ(Run(row.kind,
                      [&](FilterDialogFrame& d) {
                          row.drive(d);
                          // What the settled preview shows of the values OK applies.
                          d.UpdateChild();
                          if (row.layer != zelk::Layer1Bpp) preview = PreviewPixels(*window);
                          return int(QDialog::Accepted);
                      }),
                  1);
        // The twin is filtered directly, with no dialog or command involved, so an error in how
        // the dialog turns its controls into values shows up as a difference.
        row.twin(twin->Canvas());
        const std::vector<uint64_t> applied = LayerPixels(*window);
        // Without this a dialog and a twin that both changed nothing would count as equal.
        EXPECT_NE(applied, before);
        EXPECT_EQ(applied, LayerPixels(*twin));
        EXPECT_EQ(Steps(*window), steps + 1);
        // Empty for the 1-bit row, which skips the comparison because FarApart reads 32- or 8-bit
        // pixels.
        if (!preview.empty()) {
            if (row.exactPreview) EXPECT_EQ(preview, applied);
            // The line previews may differ along the edges of the lines: fewer than 96 * 96 / 50 =
            // 184 of the 9216 pixels may be far apart.
            if (!row.exactPreview)
                EXPECT_LT(FarApart(preview, applied, row.layer == zelk::Layer32Bpp), kSide * kSide / 50);
        }
        window->Canvas()->OnUndo();
        EXPECT_EQ(LayerPixels(*window), before);
        // Each of these globals points at the open dialog of its kind and must be null again once
        // the command has returned.
        EXPECT_EQ(g_motionBlurDialog, nullptr);
        EXPECT_EQ(gDialogFilterLineConcent, nullptr);
        EXPECT_EQ(gDialogFilterLineRyusen, nullptr);
    }
}

// ---- the lens blur dialog ----

TEST_F(FilterBlurDialogs, TheLensRadiusScaleAndItsCaptions)
{
    OpenBoth(64, zelk::Layer32Bpp, false);
    // Built directly, without the command, since only the controls and their captions are read
    // here.
    DialogFilterLensBlur d(window.get(), nullptr);
    // The low part of the scale climbs from 1 at position 0 to 10 at 80, so position 26 is 1 + 26
    // * 9 / 80 = 3.925. The caption shows that as 3.93, and the apply rounds it to 4.
    EXPECT_EQ(d.RadiusSlider()->value(), 26);
    EXPECT_EQ(d.RadiusCaption()->text(), QStringLiteral("3.93"));
    EXPECT_EQ(d.appliedRadius(), 4);
    EXPECT_EQ(d.BrightCaption()->text(), QStringLiteral("2.00"));
    struct NCase {
        int position;
        double radius;
        const char* caption;
    };
    // The scale is not linear. From 80 to 170 one position is worth 1, as 100 gives 30 and 160
    // gives 90; the last 30 positions cover 100 to 300. Captions drop their decimals from 10 on.
    for (const NCase& k :
         {NCase{0, 1, "1.00"}, NCase{80, 10, "10"}, NCase{100, 30, "30"}, NCase{120, 50, "50"},
          NCase{160, 90, "90"}, NCase{170, 100, "100"}, NCase{200, 300, "300"}}) {
        d.RadiusSlider()->setValue(k.position);
        EXPECT_NEAR(d.radiusValue(), k.radius, 1e-9) << k.position;
        EXPECT_EQ(d.RadiusCaption()->text(), QString::fromLatin1(k.caption)) << k.position;
        // What is remembered is the slider position, not the radius it stands for.
        EXPECT_EQ(DialogFilterLensBlur::gLastRadius, k.position);
    }
    d.BrightSlider()->setValue(350);
    EXPECT_DOUBLE_EQ(d.brightValue(), 3.5);
    EXPECT_EQ(d.BrightCaption()->text(), QStringLiteral("3.50"));
}

TEST_F(FilterBlurDialogs, TheLensPreviewRestartsOnceTheSlidersRestAndResumesAfterPreviewOff)
{
    NDrivenClock clock(10000);
    OpenBoth(160, zelk::Layer32Bpp, false);
    Run(kFilterKindLensBlur, [&](FilterDialogFrame& f) {
        auto& d = dynamic_cast<DialogFilterLensBlur&>(f);
        // The clock stands still, so each slice runs its job to the end.
        EXPECT_EQ(d.Job().PreviewRadius(), 4);
        // Moves the slider at time 10000. The rest is counted from here, so 10300 is one
        // millisecond short and 10301 is enough.
        d.RadiusSlider()->setValue(100);
        gNow = 10300;
        d.Tick();
        EXPECT_EQ(d.Job().PreviewRadius(), 4) << "restarted before the rest of 301 ms";
        gNow = 10301;
        // Switched on only now, so that the restarted job is cut off after its first batch and
        // leaves a preview that is partly done.
        gRacing = true;
        d.Tick();
        EXPECT_EQ(d.Job().PreviewRadius(), 30);
        EXPECT_TRUE(d.Running()) << "one batch of rows, then the slice ends";
        const std::vector<uint64_t> layer = Pixels(*window), partial = PreviewPixels(*window);
        EXPECT_NE(partial, layer);
        // Preview off shows the layer at once and computes nothing more.
        d.PreviewBox()->click();
        EXPECT_EQ(PreviewPixels(*window), layer);
        // A tick while the preview is off must not draw into it, although the job is unfinished.
        d.Tick();
        EXPECT_EQ(PreviewPixels(*window), layer);
        // On again: every row done before comes back, and the job goes on.
        d.PreviewBox()->click();
        const std::vector<uint64_t> resumed = PreviewPixels(*window);
        // Sorts the pixels by what the first batch did. Where the partial preview differed from
        // the layer, the same pixel must be back (kept, not lost). Where it did not, a pixel that
        // differs now is new work. The test calls no Tick in between, so the click itself has to
        // carry the job on.
        int kept = 0, lost = 0, more = 0;
        for (size_t i = 0; i < layer.size() && i < partial.size() && i < resumed.size(); ++i) {
            if (partial[i] != layer[i])
                ++(resumed[i] == partial[i] ? kept : lost);
            else if (resumed[i] != layer[i])
                ++more;
        }
        EXPECT_GT(kept, 0);
        EXPECT_EQ(lost, 0);
        EXPECT_GT(more, 0);
        // With the clock standing still again the time budget no longer runs out, and the job can
        // finish.
        gRacing = false;
        while (d.Running()) d.Tick();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(Steps(*window), 0);
    // The next opening starts where the radius was left.
    EXPECT_TRUE(DialogFilterLensBlur::gPosInit);
    // gPosInit is true now, so this dialog takes its position from gLastRadius, 100, even though
    // the run before was cancelled.
    DialogFilterLensBlur again(window.get(), nullptr);
    EXPECT_EQ(again.RadiusSlider()->value(), 100);
}

TEST_F(FilterBlurDialogs, AtAQuarterTheLensPreviewIsTheTwinsAndItsRadiusIsScaled)
{
    OpenBoth(256, zelk::Layer32Bpp, false, 0.25);
    zelk::HeronFilter::LensPreview job;
    std::vector<uint64_t> expected;
    // No dialog drives the twin, so it has to enter filter mode itself before the job can start on
    // its preview.
    twin->Canvas()->BeginFilterMode(nullptr);
    ASSERT_TRUE(job.Start(twin->Canvas(), 3.925, 2.0));
    // At a zoom of 0.25 the radius shrinks with the picture: 3.925 * 0.25 = 0.98, rounded to 1.
    EXPECT_EQ(job.PreviewRadius(), 1);
    // Step returns true once the job is done, so the loop needs no body.
    while (!job.Step(twin->Canvas(), 100)) {
    }
    expected = PreviewPixels(*twin);
    Run(kFilterKindLensBlur, [&](FilterDialogFrame& f) {
        auto& d = dynamic_cast<DialogFilterLensBlur&>(f);
        while (d.Running()) d.Tick();
        EXPECT_EQ(PreviewPixels(*window), expected);
        return int(QDialog::Rejected);
    });
}

// ---- the motion blur dialog ----

TEST_F(FilterBlurDialogs, TheMotionPicturesFollowReleasesNotKeysOrPaints)
{
    OpenBoth(200, zelk::Layer32Bpp, false, 0.25);
    Run(kFilterKindMotionBlur, [&](FilterDialogFrame& f) {
        auto& d = dynamic_cast<DialogFilterMotionBlur&>(f);
        EXPECT_EQ(d.IntensityCaption()->text(), QStringLiteral("10"));
        EXPECT_FALSE(d.Preview()->isChecked());
        // The count is 1 right after opening. The later checks compare against it to tell which
        // events rebuild the small picture.
        const int builds = d.Picture()->BuildCount();
        EXPECT_EQ(builds, 1);
        d.Picture()->repaint();
        d.Picture()->repaint();
        EXPECT_EQ(d.Picture()->BuildCount(), builds) << "a paint rebuilds nothing";
        QTest::keyClick(d.Intensity(), Qt::Key_Right);
        EXPECT_EQ(d.IntensityCaption()->text(), QStringLiteral("11"));
        EXPECT_EQ(DialogFilterMotionBlur::gPx, 11);
        EXPECT_EQ(d.Picture()->BuildCount(), builds) << "keys move neither preview";
        // Key presses do not emit sliderReleased, so the end of a drag is imitated by emitting the
        // signal.
        emit d.Intensity()->sliderReleased();
        EXPECT_EQ(d.Picture()->BuildCount(), builds + 1);
        // At 25 % the canvas preview of 10 is the twin's preview of 10 (2 at the level).
        d.Intensity()->setValue(10);
        d.Preview()->setChecked(true);
        twin->Canvas()->BeginFilterMode(nullptr);
        // The angle is 0 because the needle has not been touched since FreshStatics.
        zelk::HeronFilter::MotionBlur_Preview(twin->Canvas(), 10, 0.0);
        EXPECT_EQ(PreviewPixels(*window), PreviewPixels(*twin));
        return int(QDialog::Rejected);
    });
    // The value follows the slider at every change, also under Cancel: it went to 11 with the key
    // and back to 10 with setValue.
    EXPECT_EQ(DialogFilterMotionBlur::gPx, 10);
    EXPECT_EQ(g_motionBlurDialog, nullptr);
}

// ---- the comic line dialogs ----

TEST_F(FilterBlurDialogs, TheLineDialogsOpenOnTheirDefaultsAndResetRestoresThem)
{
    struct NCase {
        int kind;
        // The captions in slider order. Their number is also the number of sliders the dialog must
        // have.
        std::vector<const char*> captions;
    };
    const NCase cases[] = {
        {kFilterKindLineConcent, {"70 %", "20 %", "10 px", "50 %", "0 %", "Square"}},
        {kFilterKindLineRyusen, {"70 %", "20 %", "10 px", "50 %", "0 %"}},
        {kFilterKindLineUrchin, {"50 %", "20 %", "5 px", "30 %", "0 %", "0 %", "50 %"}},
    };
    NDrivenClock clock(123456);
    OpenBoth(kSide, zelk::Layer32Bpp, false);
    for (const NCase& k : cases) {
        Run(k.kind, [&](FilterDialogFrame& f) {
            auto& d = dynamic_cast<DialogFilterLine&>(f);
            EXPECT_EQ(d.SliderCount(), int(k.captions.size()));
            for (int i = 0; i < d.SliderCount(); ++i)
                EXPECT_EQ(d.Caption(i)->text(), QString::fromUtf8(k.captions[size_t(i)]))
                    << k.kind << " " << i;
            d.SeedButton()->pressed();
            // The seed is the last four digits of the clock's reading: 123456 % 10000 = 3456.
            EXPECT_EQ(d.Seed(), 3456u);
            // Moves the sliders to their lower ends first, so that Reset has something to restore.
            for (int i = 0; i < d.SliderCount(); ++i) d.Slider(i)->setValue(d.Slider(i)->minimum());
            d.ResetButton()->pressed();
            EXPECT_EQ(d.Seed(), 0u);
            for (int i = 0; i < d.SliderCount(); ++i)
                EXPECT_EQ(d.Caption(i)->text(), QString::fromUtf8(k.captions[size_t(i)]))
                    << k.kind << " " << i;
            return int(QDialog::Rejected);
        });
    }
}

TEST_F(FilterBlurDialogs, TheAspectCaptionNamesTheOrientation)
{
    OpenBoth(kSide, zelk::Layer32Bpp, false);
    DialogFilterLineConcent d(window.get(), nullptr);
    struct NCase {
        int value;
        const char* caption;
        double aspect;
    };
    // The sign chooses the word and is dropped from the number, while the engine value keeps it:
    // -40 reads as Portrait 40 % and gives -0.3.
    for (const NCase& k : {NCase{40, "Landscape  40 %", 0.3}, NCase{-40, "Portrait  40 %", -0.3},
                           NCase{0, "Square", 0.0}, NCase{100, "Landscape  100 %", 0.75}}) {
        d.Slider(5)->setValue(k.value);
        EXPECT_EQ(d.Caption(5)->text(), QString::fromLatin1(k.caption));
        zelk::CFilterLineRadial lines;
        d.GetLineInfo(lines);
        EXPECT_NEAR(lines.aspect, k.aspect, 1e-12);
    }
}

TEST_F(FilterBlurDialogs, TheCentresFollowTheCanvasOrTheSelectionsBounds)
{
    OpenBoth(kSide, zelk::Layer32Bpp, true);
    {
        DialogFilterLineConcent d(window.get(), nullptr);
        // The fractions are written past the widget, so GetLineInfo is called before the centre is
        // read. In the 48 pixel wide selection 0.25 gives 12 and 0.5 gives 24.
        WidgetLineConcentCenter::mMx = 0.25;
        WidgetLineConcentCenter::mMy = 0.5;
        zelk::CFilterLineRadial lines;
        d.GetLineInfo(lines);
        EXPECT_DOUBLE_EQ(d.CenterX(), 12);
        EXPECT_DOUBLE_EQ(d.CenterY(), 24);
        // A drag beyond the map holds the centre at its edge.
        WidgetLineConcentCenter* map = d.CenterMap();
        QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(-20, map->height() * 3));
        EXPECT_DOUBLE_EQ(WidgetLineConcentCenter::mMx, 0.0);
        EXPECT_DOUBLE_EQ(WidgetLineConcentCenter::mMy, 1.0);
        d.GetLineInfo(lines);
        // The edges are those of the selection's bounds, so the lower one is 48 and not the canvas
        // height of 96.
        EXPECT_DOUBLE_EQ(d.CenterX(), 0);
        EXPECT_DOUBLE_EQ(d.CenterY(), 48);
        d.ResetButton()->pressed();
        EXPECT_DOUBLE_EQ(WidgetLineConcentCenter::mMx, 0.5);
        EXPECT_DOUBLE_EQ(WidgetLineConcentCenter::mMy, 0.5);
    }
    DialogFilterLineUrchin u(window.get(), nullptr);
    EXPECT_DOUBLE_EQ(u.CenterX(), 24);
    EXPECT_DOUBLE_EQ(u.CenterY(), 24);
    auto plain = MakeWindow(101, 101, zelk::Layer32Bpp);
    ASSERT_TRUE(plain);
    DialogFilterLineUrchin odd(plain.get(), nullptr);
    // Halves of odd sizes are cut to whole pixels: 101 / 2 gives 50, not 50.5.
    EXPECT_DOUBLE_EQ(odd.CenterX(), 50);
    EXPECT_DOUBLE_EQ(odd.CenterY(), 50);
}

TEST_F(FilterBlurDialogs, AReopenedLineDialogDrawsTheSameLines)
{
    NDrivenClock clock(987654);
    OpenBoth(kSide, zelk::Layer32Bpp, false);
    for (int kind : {kFilterKindLineConcent, kFilterKindLineRyusen, kFilterKindLineUrchin}) {
        std::vector<uint64_t> first, reopened, reseeded;
        Run(kind, [&](FilterDialogFrame& f) {
            auto& d = dynamic_cast<DialogFilterLine&>(f);
            const std::vector<uint64_t> seed0 = PreviewPixels(*window);
            // The two later times give different seeds, 988765 to 8765 and 989876 to 9876, so the
            // reseeded lines can be told from the first ones. Two times a multiple of 10000 apart
            // would give the same seed.
            gNow = 987654 + 1111;
            d.SeedButton()->pressed();
            // Read without a settle tick: a new seed redraws the preview at once, unlike a moved
            // slider.
            first = PreviewPixels(*window);
            EXPECT_NE(first, seed0) << kind;
            return int(QDialog::Rejected);
        });
        Run(kind, [&](FilterDialogFrame& f) {
            // Read before a control is touched, so the lines can come only from the remembered
            // seed, which was kept although the first run was cancelled.
            reopened = PreviewPixels(*window);
            gNow = 987654 + 2222;
            dynamic_cast<DialogFilterLine&>(f).SeedButton()->pressed();
            reseeded = PreviewPixels(*window);
            return int(QDialog::Rejected);
        });
        EXPECT_EQ(reopened, first) << kind;
        EXPECT_NE(reseeded, first) << kind;
    }
}

TEST_F(FilterBlurDialogs, ASliderIsRememberedOnlyWhenItsDragEndsAndPreviewsAfterTheRest)
{
    NDrivenClock clock(5000);
    OpenBoth(kSide, zelk::Layer32Bpp, false);
    Run(kFilterKindLineRyusen, [&](FilterDialogFrame& f) {
        auto& d = dynamic_cast<DialogFilterLineRyusen&>(f);
        const std::vector<uint64_t> shown = PreviewPixels(*window);
        // Changed at time 5000 by setValue, which emits no release. The caption follows at once,
        // while the remembered width and the preview wait.
        d.Slider(2)->setValue(30);
        EXPECT_EQ(d.Caption(2)->text(), QStringLiteral("30 px"));
        EXPECT_EQ(DialogFilterLineRyusen::gWidth, 10) << "a typed value is not remembered";
        gNow = 5150;
        d.SettleTick();
        EXPECT_EQ(PreviewPixels(*window), shown) << "previewed before 151 ms";
        gNow = 5151;
        d.SettleTick();
        EXPECT_NE(PreviewPixels(*window), shown);
        d.Slider(3)->setValue(80);
        emit d.Slider(3)->sliderReleased();
        // Releasing one slider stores the others too: the width of 30 set earlier is saved along
        // with the density of 80.
        EXPECT_EQ(DialogFilterLineRyusen::gWidth, 30);
        EXPECT_EQ(DialogFilterLineRyusen::gDensity, 80);
        return int(QDialog::Rejected);
    });
}

} // namespace

} // namespace filter_dialogs_blur_test
