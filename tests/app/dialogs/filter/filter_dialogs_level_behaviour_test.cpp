// What the levels, brightness/contrast, hue, tone curve and posterization dialogs do
// beyond the apply: the settled previews on a driven clock, the preview box, values
// and positions kept across Cancel, the level bars' handles and gamma, the
// histogram, the tone curve's channel choice, and the globals the bars and the
// curve editor reach their dialog through.
#include "app/dialogs/filter/dialog_filter_bright.h"
#include "app/dialogs/filter/dialog_filter_hue.h"
#include "app/dialogs/filter/dialog_filter_level.h"
#include "app/dialogs/filter/dialog_filter_poster.h"
#include "app/dialogs/filter/dialog_filter_tone_curve.h"
#include "app/dialogs/filter/widget_histogram.h"
#include "app/dialogs/filter/widget_level_trackbar.h"
#include "app/dialogs/filter/widget_tone_curve.h"
#include "tests/app/dialogs/filter/filter_dialog_fixture.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/vazav.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace filter_dialogs_level_behaviour_test {

namespace {

using zelk::HeronFilter;

// Drives the filter dialogs with hand-made mouse events and control values while time moves only
// as a test adds to gNow. A test opens a window and its twin, through Begin or OpenBoth, changes
// controls of a dialog over the window, and compares preview or layer pixels with a snapshot or
// with the twin after a HeronFilter call written out by hand. No timer is waited for: a test
// advances the clock and then calls SettleTick itself, in that order. Filter() stands for OK and
// reject() for Cancel. Previews are ended before the fixture closes its canvases.
std::atomic<uint64_t>& gNow = filter_test::NDrivenClock::Now();

void Press(QWidget& w, int x, int y) { QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
// The event is built by hand so that held can differ: with LeftButton it is a drag, with NoButton
// a mere hover. sendEvent delivers it before returning, so the widget's state can be checked on
// the next line.
void Move(QWidget& w, int x, int y, Qt::MouseButtons held)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(x, y), w.mapToGlobal(QPoint(x, y)), Qt::NoButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}
void Release(QWidget& w, int x, int y)
{
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
}

class FilterDialogsLevelBehaviour : public filter_test::FilterDialogFixture {
protected:
    void SetUp() override
    {
        FilterDialogFixture::SetUp();
        // The clock lives inside the base fixture's lifetime: made after the base SetUp here,
        // dropped before the base TearDown below.
        clock = std::make_unique<filter_test::NDrivenClock>(50000);
    }
    void TearDown() override
    {
        // This has to come before the base TearDown, while the canvas still exists. A test that
        // opened no canvas leaves window null, hence the check.
        HeronFilter::EndModelessPreview(window ? window->Canvas() : nullptr);
        clock.reset();
        FilterDialogFixture::TearDown();
    }
    // Must run before a dialog is made, because tests here construct dialogs directly and both
    // canvases have to be in filter mode by then. It may run again in a loop; original then holds
    // the newest window's layer.
    void Begin(zelk::TLayerType kind = zelk::Layer32Bpp)
    {
        OpenBoth(64, kind, false);
        window->Canvas()->BeginFilterMode(nullptr);
        twin->Canvas()->BeginFilterMode(nullptr);
        original = Pixels(*window);
    }
    // Renders on the twin and leaves that preview standing. Tests go on to apply a filter to the
    // same twin, which relies on a preview not touching its layer.
    std::vector<uint64_t> TwinPreview(const std::function<void(zelk::HeronCanvas*)>& preview)
    {
        preview(twin->Canvas());
        return PreviewPixels(*twin);
    }
    std::vector<uint64_t> original;
    std::unique_ptr<filter_test::NDrivenClock> clock;
};

// The settled dialogs (51 ms): a change renders nothing until the controls rested
// for the settle time, then once at the next tick; OK before that applies the
// current values.
TEST_F(FilterDialogsLevelBehaviour, SettledPreviewsWaitForTheSettleTimeAndOkTakesTheCurrentValues)
{
    struct Case {
        const char* name;
        std::function<FilterDialogFrame*(WidgetCanvas*)> make;
        std::function<void(FilterDialogFrame&, int)> change;
        // preview: of the first value; apply: of the second.
        std::function<void(zelk::HeronCanvas*)> preview, apply;
        // The values go to the slider as they stand, while the hue calls take the angle they wrap
        // to: -60 + 360 = 300 and -70 + 360 = 290. The two values differ so that an OK which
        // merely kept the previewed one would show up as a mismatch.
        int first, second;
    } cases[] = {
        {"bright", [](WidgetCanvas* c) { return new DialogFilterBright(c, nullptr); },
         [](FilterDialogFrame& f, int v) { static_cast<DialogFilterBright&>(f).BrightSlider()->setValue(v); },
         [](zelk::HeronCanvas* c) { HeronFilter::Brightness_Preview(c, -25, 0); },
         [](zelk::HeronCanvas* c) { HeronFilter::Brightness(c, -30, 0, nullptr); }, -25, -30},
        {"hue", [](WidgetCanvas* c) { return new DialogFilterHue(c, nullptr); },
         [](FilterDialogFrame& f, int v) { static_cast<DialogFilterHue&>(f).HueSlider()->setValue(v); },
         [](zelk::HeronCanvas* c) { HeronFilter::HLS2_Preview(c, 300, 100, 100); },
         [](zelk::HeronCanvas* c) { HeronFilter::HLS2(c, 290, 100, 100, nullptr); }, -60, -70},
    };
    for (const Case& k : cases) {
        Begin();
        std::unique_ptr<FilterDialogFrame> d(k.make(window.get()));
        EXPECT_EQ(d->SettleMs(), 51) << k.name;
        EXPECT_EQ(d->TimerPeriodMs(), 100) << k.name;
        d->show();
        // The reference is taken from the preview with no filter in it, so that the check before
        // the settle time compares one preview image with another.
        HeronFilter::Original_Preview(window->Canvas());
        const auto unfiltered = PreviewPixels(*window);
        k.change(*d, k.first);
        // The change happened at time t. A tick at t + 50 is 1 ms short of the 51 ms and must draw
        // nothing; the tick at t + 51 must draw, so the limit itself counts as settled.
        gNow += 50;
        d->SettleTick();
        EXPECT_TRUE(PreviewPixels(*window) == unfiltered) << k.name << ": nothing before the settle time";
        gNow += 1;
        d->SettleTick();
        const auto settled = PreviewPixels(*window);
        EXPECT_TRUE(settled == TwinPreview(k.preview)) << k.name << ": rendered once settled";
        // Dirty means a change that has not been rendered yet: the settled tick clears it and the
        // next slider change sets it again.
        EXPECT_FALSE(d->Dirty());

        // A further change, OK at once: the current values apply.
        k.change(*d, k.second);
        EXPECT_TRUE(d->Dirty());
        d->hide();
        // Neither the clock nor a tick has run since the second change, so the preview still
        // belongs to the first value. Equality with the twin shows that Filter() reads the
        // controls and not the last preview.
        EXPECT_TRUE(d->Filter());
        k.apply(twin->Canvas());
        EXPECT_TRUE(Pixels(*window) == Pixels(*twin)) << k.name;
        // The dialog goes first, while its canvas is still there, and then both previews end
        // before the next round's Begin opens another pair.
        d.reset();
        HeronFilter::EndModelessPreview(window->Canvas());
        HeronFilter::EndModelessPreview(twin->Canvas());
    }
}

TEST_F(FilterDialogsLevelBehaviour, BrightnessPreviewOffShowsTheLayerAtOnceAndOkStillApplies)
{
    Begin();
    DialogFilterBright d(window.get(), nullptr);
    d.show();
    d.BrightSlider()->setValue(40);
    d.ContrastSlider()->setValue(60);
    // Both sliders are set before the clock moves, so a single tick has to render them together as
    // 40 and 60.
    gNow += 100;
    d.SettleTick();
    const auto filtered =
        TwinPreview([](zelk::HeronCanvas* c) { HeronFilter::Brightness_Preview(c, 40, 60); });
    EXPECT_TRUE(PreviewPixels(*window) == filtered);
    // The click is handled before it returns, and neither the clock nor a tick follows, so the
    // look must change through the box itself.
    d.PreviewBox()->click();
    EXPECT_TRUE(PreviewPixels(*window) == original) << "unchecked: the unfiltered look at once";
    // A change made with the box off must stay unseen even after a settled tick, yet must not be
    // lost: ticking the box again below has to show contrast 50, not 60.
    d.ContrastSlider()->setValue(50);
    gNow += 100;
    d.SettleTick();
    EXPECT_TRUE(PreviewPixels(*window) == original) << "the timer keeps the unfiltered look";
    d.PreviewBox()->click();
    EXPECT_TRUE(PreviewPixels(*window) ==
                TwinPreview([](zelk::HeronCanvas* c) { HeronFilter::Brightness_Preview(c, 40, 50); }));
    // The box is left off on purpose for the OK. It governs only what is shown, so the layer must
    // still get 40 and 50.
    d.PreviewBox()->click();
    d.hide();
    EXPECT_TRUE(d.Filter());
    HeronFilter::Brightness(twin->Canvas(), 40, 50, nullptr);
    EXPECT_TRUE(Pixels(*window) == Pixels(*twin));
}

TEST_F(FilterDialogsLevelBehaviour, CaptionsStartAtZeroAndShowTheSignedChange)
{
    Begin();
    DialogFilterBright b(window.get(), nullptr);
    DialogFilterHue h(window.get(), nullptr);
    for (QLabel* l : {b.BrightLabel(), b.ContrastLabel(), h.HueLabel(), h.SLabel(), h.VLabel()})
        EXPECT_EQ(l->text(), "0");
    EXPECT_EQ(b.BrightSlider()->minimum(), -100);
    EXPECT_EQ(b.BrightSlider()->maximum(), 100);
    EXPECT_EQ(h.HueSlider()->minimum(), -180);
    EXPECT_EQ(h.HueSlider()->maximum(), 180);
    // Saturation and brightness rest at 100 on their sliders although their captions start at 0.
    EXPECT_EQ(h.SSlider()->value(), 100);
    EXPECT_EQ(h.VSlider()->value(), 100);
    // Brightness and hue captions show the slider value itself, the other two the distance from
    // 100: slider 0 gives 0 - 100 = -100 and 200 gives +100. Zero carries no sign.
    struct Case {
        QSlider* slider;
        QLabel* label;
        int value;
        const char* text;
    } cases[] = {
        {b.BrightSlider(), b.BrightLabel(), 1, "+1"}, {b.BrightSlider(), b.BrightLabel(), -1, "-1"},
        {b.BrightSlider(), b.BrightLabel(), 0, "0"},  {h.HueSlider(), h.HueLabel(), 180, "+180"},
        {h.HueSlider(), h.HueLabel(), -180, "-180"},  {h.SSlider(), h.SLabel(), 0, "-100"},
        {h.VSlider(), h.VLabel(), 200, "+100"},       {h.VSlider(), h.VLabel(), 100, "0"},
    };
    // The order matters for the zero rows: QSlider signals only a real change, so brightness 0
    // comes after -1 and the last row's 100 comes after 200, which makes the caption be written
    // anew.
    for (const Case& c : cases) {
        c.slider->setValue(c.value);
        EXPECT_EQ(c.label->text(), c.text) << c.value;
    }
}

TEST_F(FilterDialogsLevelBehaviour, PosterizationKeepsItsStepsAcrossCancelWithinItsRange)
{
    Begin();
    // The value is static and outlives each dialog, so it is set here to keep the test independent
    // of what ran before.
    DialogFilterPoster::gValue = 4;
    {
        DialogFilterPoster d(window.get(), nullptr);
        EXPECT_EQ(d.Spin()->value(), 4);
        d.show();
        EXPECT_TRUE(PreviewPixels(*window) ==
                    TwinPreview([](zelk::HeronCanvas* c) { HeronFilter::Poster_Preview(c, 4); }))
            << "the dialog opens showing its steps";
        // Values outside the range are pulled to the nearest limit and not refused: 1 becomes 2
        // and 500 becomes 128.
        d.Spin()->setValue(1);
        EXPECT_EQ(d.Spin()->value(), 2);
        d.Spin()->setValue(500);
        EXPECT_EQ(d.Spin()->value(), 128);
        d.Spin()->setValue(2);
        d.reject();
    }
    // Cancel drops the preview but not the number: the static holds the last value in the spin
    // box, and the next dialog starts from it.
    EXPECT_EQ(DialogFilterPoster::gValue, 2);
    DialogFilterPoster again(window.get(), nullptr);
    EXPECT_EQ(again.Spin()->value(), 2);
    again.show();
    again.hide();
    EXPECT_TRUE(again.Filter());
    // Two steps leave every channel at 0 or 255.
    const zelk::CImageTile<zelk::CImage32>& img = window->Canvas()->Core()->LayerAt(0)->Img32();
    // Every third pixel is enough: coordinates 0, 3 ... 63 give 22 by 22 samples.
    for (int y = 0; y < 64; y += 3)
        for (int x = 0; x < 64; x += 3) {
            const zelk::TBpp32 p = img.PixelGetAverage(x, y, 0);
            for (int ch : {int(p.r), int(p.g), int(p.b)}) EXPECT_TRUE(ch == 0 || ch == 255) << x << "," << y;
        }
}

// Every dialog class opens where it was last hidden, after Cancel too, each at its own place.
TEST_F(FilterDialogsLevelBehaviour, EachDialogReopensWhereItWasLeft)
{
    Begin();
    struct Case {
        std::function<FilterDialogFrame*()> make;
        QPoint at;
    } cases[] = {
        {[&] { return new DialogFilterLevel(window.get(), 0, nullptr); }, {31, 41}},
        {[&] { return new DialogFilterBright(window.get(), nullptr); }, {52, 62}},
        {[&] { return new DialogFilterHue(window.get(), nullptr); }, {73, 83}},
        {[&] { return new DialogFilterToneCurve(window.get(), nullptr); }, {94, 104}},
        {[&] { return new DialogFilterPoster(window.get(), nullptr); }, {115, 125}},
    };
    // All five dialogs are moved and cancelled before the first one is reopened. With one place
    // shared between the classes, each would come back at the last one, (115, 125), and the checks
    // below would fail.
    for (const Case& c : cases) {
        std::unique_ptr<FilterDialogFrame> d(c.make());
        d->show();
        d->move(c.at);
        d->reject();
    }
    for (const Case& c : cases) {
        std::unique_ptr<FilterDialogFrame> d(c.make());
        d->show();
        EXPECT_EQ(d->pos(), c.at) << d->windowTitle().toStdString();
        d->hide();
    }
}

TEST_F(FilterDialogsLevelBehaviour, TitlesAndTexts)
{
    Begin();
    // The first two rows are the same class; its second argument is the mode, 0 for levels and 1
    // for line extraction, and the title follows it.
    struct Case {
        std::function<FilterDialogFrame*()> make;
        const char* title;
    } cases[] = {
        {[&] { return new DialogFilterLevel(window.get(), 0, nullptr); }, "Levels"},
        {[&] { return new DialogFilterLevel(window.get(), 1, nullptr); }, "Extracting Lines"},
        {[&] { return new DialogFilterBright(window.get(), nullptr); }, "Brightness/Contrast"},
        {[&] { return new DialogFilterHue(window.get(), nullptr); }, "Hue Saturation Brightness"},
        {[&] { return new DialogFilterToneCurve(window.get(), nullptr); }, "Tone Curve"},
        {[&] { return new DialogFilterPoster(window.get(), nullptr); }, "Posterization"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FilterDialogFrame> d(c.make());
        EXPECT_EQ(d->windowTitle(), c.title);
    }
    DialogFilterBright b(window.get(), nullptr);
    EXPECT_EQ(b.PreviewBox()->text(), "Preview");
    EXPECT_EQ(b.Str(2), "Contrast");
    EXPECT_EQ(b.sizeHint().height(), 1);
    DialogFilterToneCurve t(window.get(), nullptr);
    EXPECT_EQ(t.ResetButton()->text(), "Reset");
    EXPECT_EQ(t.Channel()->count(), 4);
}

// ---- levels ----

TEST_F(FilterDialogsLevelBehaviour, LevelHandlesKeepOrderAndTheGammaFollowsTheMiddle)
{
    Begin();
    DialogFilterLevel d(window.get(), 0, nullptr);
    d.show();
    WidgetLevelTrackbar& in = *d.InputBar();
    // The bar's own rectangle gives the scale, not the widget's size, so the test holds at
    // whatever width the bar was laid out.
    const int w = in.Bar().Rect().width, y = in.Bar().Rect().height / 2;
    // Turns a pixel into a level. On a bar 510 wide, x 400 gives 400 * 255 / 510 = 200, and x = w
    // gives exactly 255.
    auto value = [&](int x) { return double(x) * 255 / w; };
    EXPECT_DOUBLE_EQ(d.Gamma(), 1.0);
    // The white point to 200 and back: the gamma handle re-centred each time.
    const int x200 = int(200.0 * w / 255);
    // The press is on the bar's last pixel, while the drag back below goes to x = w, one past it,
    // because only that position is worth the full 255.
    Press(in, w - 1, y);
    Move(in, x200, y, Qt::LeftButton);
    // Handle 0 is the black point, 1 the gamma and 2 the white point. Black is at 0, so the centre
    // is half the white value. The expectation uses value(x200) and not 200, since x200 was cut to
    // a whole pixel.
    EXPECT_DOUBLE_EQ(in.Pos(1), value(x200) / 2);
    Move(in, w, y, Qt::LeftButton);
    Release(in, w, y);
    EXPECT_DOUBLE_EQ(in.Pos(1), value(w) / 2);
    EXPECT_DOUBLE_EQ(d.Gamma(), 1.0);
    // Within the dead zone the gamma is exactly 1; past it, the formula.
    struct Case {
        double mid, gamma;
    } cases[] = {{127.0, 1.0}, {129.0, 1.0}, {64.0, 2 * 64.0 / 256}, {192.0, (192.0 / 256 - 0.5) * 8 + 1}};
    // Both ends are fixed first because the gamma depends on all three handles; the loop then
    // varies only the middle one.
    in.Bar().SetPos(0, 0);
    in.Bar().SetPos(2, 255);
    for (const Case& c : cases) {
        in.Bar().SetPos(1, c.mid);
        EXPECT_DOUBLE_EQ(d.Gamma(), c.gamma) << c.mid;
    }
    // The black point dragged past the gamma handle stops 1 below it: pressed at 0
    // the gamma sits at 127.5, so a drag to three quarters stops at 126.5.
    Press(in, 0, y);
    // The last table row left this handle at 192. The press on the black point, before any drag,
    // has already put it back to (0 + 255) / 2.
    EXPECT_DOUBLE_EQ(in.Pos(1), 127.5);
    Move(in, w * 3 / 4, y, Qt::LeftButton);
    Release(in, w * 3 / 4, y);
    EXPECT_DOUBLE_EQ(in.Pos(0), 126.5);
    // Once the black point has stopped, the gamma handle is centred again in what remains: (126.5
    // + 255) / 2 = 190.75.
    EXPECT_DOUBLE_EQ(in.Pos(1), (126.5 + 255) / 2);
}

TEST_F(FilterDialogsLevelBehaviour, LineExtractionShowsOnlyTheInputRow)
{
    Begin();
    DialogFilterLevel d(window.get(), 1, nullptr);
    d.show();
    EXPECT_FALSE(d.OutputBar()->isVisible());
    EXPECT_TRUE(d.InputBar()->isVisible());
    const zelk::CLevelTableInfo info = d.Info();
    // With no output row to set them, the output limits are the full range. They are shares of
    // 255, so white is 1.0 and not 255.
    EXPECT_EQ(info.outBlack, 0.0);
    EXPECT_EQ(info.outWhite, 1.0);
    DialogFilterLevel levels(window.get(), 0, nullptr);
    levels.show();
    EXPECT_TRUE(levels.OutputBar()->isVisible());
}

TEST_F(FilterDialogsLevelBehaviour, TheHistogramGreysOutsideTheInputRange)
{
    Begin();
    DialogFilterLevel d(window.get(), 0, nullptr);
    d.show();
    // Lets the pending layout and paint events run, so that the view has its final size and
    // content before it is read.
    QApplication::processEvents();
    const zelk::CImageView& view = d.Histogram()->View();
    const int W = view.Width(), H = view.Height();
    ASSERT_GT(W, 8);
    auto column = [&](int x) {
        std::vector<uint32_t> c;
        for (int y = 0; y < H; ++y) c.push_back(view.PixelGet(x, y).argb);
        return c;
    };
    // Two probe columns: one at a tenth of the width, which the drag to the middle will leave
    // below the black point, and one near the right edge, which stays inside the range.
    const auto left = column(W / 10), right = column(W - 2);
    WidgetLevelTrackbar& in = *d.InputBar();
    Press(in, 0, 2);
    Move(in, in.Bar().Rect().width / 2, 2, Qt::LeftButton);
    Release(in, in.Bar().Rect().width / 2, 2);
    // The middle of the bar is worth about 127.5 and the gamma handle stops the black point at
    // 126.5; 120 leaves room for rounding to whole pixels.
    EXPECT_GT(in.Pos(0), 120.0);
    // The columns are read with no event processing after the drag, so the histogram has to be
    // redrawn by the drag itself.
    EXPECT_TRUE(column(W - 2) == right) << "the white point did not move";
    EXPECT_FALSE(column(W / 10) == left) << "levels below the black point are greyed at once";
}

TEST_F(FilterDialogsLevelBehaviour, TheHistogramIsDrawnAgainAtANewSize)
{
    Begin();
    DialogFilterLevel d(window.get(), 0, nullptr);
    d.show();
    QApplication::processEvents();
    WidgetHistogram& h = *d.Histogram();
    // An odd amount is added so that the old image cannot match the new width. The view is fetched
    // right after, without running the event loop.
    h.resize(h.width() + 37, h.height());
    const zelk::CImageView& view = h.View();
    ASSERT_EQ(view.Width(), h.width());
    // The background of a colour layer's histogram is 0xff404040, a fresh image black.
    int background = 0;
    for (int x = 0; x < view.Width(); ++x)
        if (view.PixelGet(x, 0).argb == 0xFF404040u) ++background;
    // Only more than half of the top row is asked for, since the drawing may reach that row in
    // some columns.
    EXPECT_GT(background, view.Width() / 2);
}

TEST_F(FilterDialogsLevelBehaviour, AKindTheHistogramDoesNotDrawShowsTheEmptyBackground)
{
    OpenBoth(64, zelk::Layer1Bpp, false);
    window->Canvas()->BeginFilterMode(nullptr);
    DialogFilterLevel d(window.get(), 0, nullptr);
    d.show();
    QApplication::processEvents();
    const zelk::CImageView& view = d.Histogram()->View();
    // This plain background follows the theme, dark grey or white, whereas the colour layer's
    // histogram in the test above is expected on dark grey whatever the theme.
    const uint32_t plain = zelk::CVazav::DarkMode() ? 0xFF404040u : 0xFFFFFFFFu;
    for (int y = 0; y < view.Height(); y += 7)
        for (int x = 0; x < view.Width(); x += 7) ASSERT_EQ(view.PixelGet(x, y).argb, plain) << x << "," << y;
}

TEST_F(FilterDialogsLevelBehaviour, TheGlobalsLastOnlyAsLongAsTheirDialogs)
{
    Begin();
    {
        DialogFilterLevel d(window.get(), 0, nullptr);
        EXPECT_EQ(gDialogLevel, &d);
        DialogFilterToneCurve t(window.get(), nullptr);
        EXPECT_EQ(gDialogFilterToneCurve, &t);
    }
    // Both dialogs ended with the inner scope. The pointers must be null and not left pointing at
    // dead objects, because the calls below run with no dialog open.
    EXPECT_EQ(gDialogLevel, nullptr);
    EXPECT_EQ(gDialogFilterToneCurve, nullptr);
    // A bar's callback with no dialog does nothing.
    gLevelTrackChanged();
    DialogLevelApplyPreview();
}

// ---- tone curve ----

TEST_F(FilterDialogsLevelBehaviour, ToneCurveChannelsAndPreviewTiming)
{
    Begin();
    DialogFilterToneCurve d(window.get(), nullptr);
    d.show();
    EXPECT_TRUE(d.Channel()->isEnabled()) << "a 32-bit layer offers the channels";
    EXPECT_TRUE(PreviewPixels(*window) == original) << "straight curves change nothing";
    WidgetToneCurve& e = *d.Editor();
    // A reference to the editor's own curves, so the point counts read later are live and not a
    // copy from this moment.
    zelk::CToneCurve& curves = e.Curves();

    // The red channel chosen: the canvas waits for a release over the editor.
    QTest::mouseClick(d.Channel(), Qt::LeftButton);
    d.Channel()->setCurrentIndex(1);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal
    // is sent by hand to make the dialog react.
    emit d.Channel()->activated(1);
    EXPECT_EQ(curves.m_channel, 1);
    // Rows count downwards, so level v lies at row 255 - v. Column 128, row 127 is therefore on
    // the straight curve, and the press adds a point there.
    Press(e, 128, 127);
    Move(e, 128, 60, Qt::LeftButton);
    EXPECT_TRUE(PreviewPixels(*window) == original) << "a drag alone only redraws the editor";
    Release(e, 128, 60);
    const auto redOnly = PreviewPixels(*window);
    EXPECT_FALSE(redOnly == original);
    // Three points are the two ends and the new one. Curve 2 still has only its ends, so the edit
    // reached the chosen channel alone.
    EXPECT_EQ(curves.Curve(1).Points().size(), 3u);
    EXPECT_EQ(curves.Curve(2).Points().size(), 2u);

    // Back to the master: a mere move over the editor replaces the colour curves.
    d.Channel()->setCurrentIndex(0);
    emit d.Channel()->activated(0);
    Move(e, 10, 10, Qt::NoButton);
    // Before the move this curve had 3 points; now only its two ends are left. No button was held,
    // so the hover alone did it.
    EXPECT_EQ(curves.Curve(1).Points().size(), 2u);

    // A point dragged out of the square goes; the end points stay.
    Press(e, 64, 191);
    EXPECT_EQ(curves.Curve(0).Points().size(), 3u);
    // Row 300 lies below the editor's square. The point added by the press is taken away and the
    // count goes from 3 back to 2.
    Move(e, 64, 300, Qt::LeftButton);
    Release(e, 64, 300);
    EXPECT_EQ(curves.Curve(0).Points().size(), 2u);

    // Reset: straight curves, the master chosen, the preview back to the layer.
    d.Channel()->setCurrentIndex(2);
    emit d.Channel()->activated(2);
    // Another colour curve is bent first, so that the reset has both a curve and a channel choice
    // to undo.
    Press(e, 128, 127);
    Move(e, 128, 30, Qt::LeftButton);
    Release(e, 128, 30);
    d.ResetButton()->click();
    EXPECT_EQ(d.Channel()->currentIndex(), 0);
    // The list and the curves each keep the channel; the reset must bring both to 0, or the list
    // would name one curve while another is edited.
    EXPECT_EQ(curves.m_channel, 0);
    EXPECT_TRUE(PreviewPixels(*window) == original);
    d.hide();
    // OK still reports success here, even though straight curves leave every pixel as it was.
    EXPECT_TRUE(d.Filter());
    EXPECT_TRUE(Pixels(*window) == original) << "OK on straight curves changes nothing";
}

TEST_F(FilterDialogsLevelBehaviour, ToneCurveOnAnEightBitLayerOffersNoChannels)
{
    Begin(zelk::Layer8Bpp);
    DialogFilterToneCurve d(window.get(), nullptr);
    d.show();
    EXPECT_FALSE(d.Channel()->isEnabled());
}

// Return is the dialog's OK on every depth: with the channel list disabled, focus
// falls to Reset, which must not take Return and throw away the user's curve.
TEST_F(FilterDialogsLevelBehaviour, ReturnAcceptsTheToneCurveOnEveryDepth)
{
    for (const zelk::TLayerType kind : {zelk::Layer32Bpp, zelk::Layer8Bpp}) {
        SCOPED_TRACE(int(kind));
        Begin(kind);
        DialogFilterToneCurve d(window.get(), nullptr);
        d.show();
        QApplication::setActiveWindow(&d);
        // The key goes to whichever widget holds the focus, as it would for a user, instead of to
        // the dialog directly. This needs an active window, or there may be no focus widget at
        // all.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_FALSE(d.isVisible());
        // Each round opens a new pair, and TearDown ends the preview only on the last window, so
        // every round ends its own.
        HeronFilter::EndModelessPreview(window->Canvas());
    }
}

} // namespace

} // namespace filter_dialogs_level_behaviour_test
