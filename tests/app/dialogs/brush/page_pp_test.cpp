// The post-processing page: presets against the model's own presets, the round trip
// of loaded fractions, enabling, and what each user action applies.
#include "tests/app/dialogs/brush/page_fixture.h"

#include "_vazav/brush/stroke_post.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <functional>

namespace {

using namespace brush_pages_test;
using zelk::CStrokePP;

class PostProcessPage : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        page = std::make_unique<WidgetBrushEditPP>(nullptr);
        // The host only borrows the page. Until this is set, its setBrushInfo has no
        // post-processing to write back.
        host.pp = page.get();
    }
    void LoadPP(const CStrokePP& pp)
    {
        zelk::CBrushInfo b;
        b.m_postProcess = pp;
        // Copies the record into the host, fills the page from it and sets the apply count to 0,
        // so each call starts a fresh case within one test.
        Load(b);
    }
    std::unique_ptr<WidgetBrushEditPP> page;
};

TEST_F(PostProcessPage, PresetsSetTheModelsPresetValues)
{
    QFile file(QStringLiteral(MH_SOURCE_DIR "/tests/data/brush_editor/pp_presets.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // Ordered by the page's preset number. Entry 0 of the list means no preset, hence the index
    // preset - 1 further down.
    void (CStrokePP::*presets[])() = {&CStrokePP::SetFadeInOutPreset, &CStrokePP::SetInkPoolPreset,
                                      &CStrokePP::SetDrawingLetterPreset};
    int rows = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList v = line.split(' ', Qt::SkipEmptyParts);
        // Each row has the preset number in v[0], the slider values from v[1] in slider order, and
        // the fade and ink list indices in v[9] and v[10].
        ASSERT_EQ(v.size(), 11);
        const int preset = v[0].toInt();
        SCOPED_TRACE(preset);
        ++rows;

        CStrokePP start;
        start.m_enabled = true;
        start.SetFadeInOut(0.2, 0.1, CStrokePP::FadeLinear);
        start.SetInkPool(0.33, 0.44, 0, 0.55, 0.66, 0, CStrokePP::InkLinear);
        LoadPP(start);
        ChooseItem(page->m_comboPreset, preset);
        for (int i = 0; i < WidgetBrushEditPP::SliderCount; ++i) {
            EXPECT_EQ(page->m_slider[i]->value(), v[1 + i].toInt()) << "slider " << i;
            EXPECT_EQ(page->m_caption[i]->text(), v[1 + i] + " %");
        }
        EXPECT_EQ(page->m_comboFade->currentIndex(), v[9].toInt());
        EXPECT_EQ(page->m_comboInk->currentIndex(), v[10].toInt());
        // A preset moves many controls but must reach the brush as a single apply.
        EXPECT_EQ(host.applies, 1);
        EXPECT_GE(host.repaints, 1);

        // The model's own preset is run on a copy of the same start record, so fields that a
        // preset leaves alone must also keep their start values.
        CStrokePP want = start;
        (want.*presets[preset - 1])();
        ExpectSamePP(want, host.brush.m_postProcess);
    }
    // Without this, a file with no data rows would pass unnoticed.
    EXPECT_EQ(rows, 3);
}

TEST_F(PostProcessPage, LoadAndApplyChangeNothing)
{
    // In doubles, 0.29 * 100 comes out just under 29, and 0.57 and 0.58 behave alike, so cutting
    // off the decimals would show 28, 56 and 57. 0.123456 lies between two slider steps, and 1.5
    // is above the slider's end.
    const double fractions[] = {0.29, 0.57, 0.58, 0.295, 0.0, 1.0, 0.123456, 1.5};
    for (double f : fractions) {
        SCOPED_TRACE(f);
        CStrokePP pp;
        pp.m_enabled = true;
        pp.SetMul(f, 1.0 - f / 2);
        pp.SetFadeInOut(f / 2, f / 3, CStrokePP::FadeLinear);
        pp.SetInkPool(f, f / 4, 0, f / 5, f, 0, CStrokePP::InkDrop);
        LoadPP(pp);
        // The slider shows the rounded percentage, held at 100: 0.123456 shows as 12 and 1.5 as
        // 100.
        EXPECT_EQ(page->m_slider[WidgetBrushEditPP::StylusMul]->value(),
                  std::min(100, int(std::lround(f * 100))));
        // No control was touched, so the exact loaded fractions must come back. Writing slider
        // value / 100 would turn 0.123456 into 0.12.
        host.setBrushInfo();
        ExpectSamePP(pp, host.brush.m_postProcess);
    }
}

TEST_F(PostProcessPage, SlidersStoreFractionsAndFadesAreScaledToFit)
{
    // No fades to begin with, so that the first drag alone scales nothing.
    CStrokePP none;
    none.SetFadeInOut(0.0, 0.0, CStrokePP::FadeLinear);
    LoadPP(none);
    page->m_check->setChecked(true);
    DragSlider(page->m_slider[WidgetBrushEditPP::FadeIn], 60);
    DragSlider(page->m_slider[WidgetBrushEditPP::FadeOut], 60);
    // The second drag brings the sum to 1.2, and each fade is divided by it: 0.6 / 1.2 = 0.5.
    EXPECT_EQ(host.brush.m_postProcess.m_fadeIn, 0.5);
    EXPECT_EQ(host.brush.m_postProcess.m_fadeOut, 0.5);
    LoadPP(host.brush.m_postProcess);
    EXPECT_EQ(page->m_slider[WidgetBrushEditPP::FadeIn]->value(), 50);
    EXPECT_EQ(page->m_slider[WidgetBrushEditPP::FadeOut]->value(), 50);

    // Every slider value comes back as it was stored.
    for (int v = 0; v <= 100; ++v) {
        DragSlider(page->m_slider[WidgetBrushEditPP::InkInAdd], v);
        // Loading the stored record again sends each value through both conversions, slider to
        // fraction and fraction to slider. 29 is stored as 0.29 and must not come back as 28.
        LoadPP(host.brush.m_postProcess);
        ASSERT_EQ(page->m_slider[WidgetBrushEditPP::InkInAdd]->value(), v);
        EXPECT_EQ(host.brush.m_postProcess.m_inkInAdd, v / 100.0);
    }
}

// Each slider released at a value stores value / 100 through the record's setters.
TEST_F(PostProcessPage, EachSliderStoresItsFractionThroughTheSetters)
{
    using P = WidgetBrushEditPP;
    // One slider move, and the change it should make to the record. The start is the same for each
    // case, so a slider wired to the wrong field shows up at once.
    struct Case {
        int slider;
        int value;
        // Applied to a copy of the start record to build the expected one.
        std::function<void(CStrokePP&)> set;
    } cases[] = {
        {P::StylusMul, 35, [](CStrokePP& p) { p.SetMul(0.35, p.m_fingerMul); }},
        {P::FingerMul, 0, [](CStrokePP& p) { p.SetMul(p.m_stylusMul, 0.0); }},
        {P::FadeIn, 20, [](CStrokePP& p) { p.SetFadeInOut(0.2, p.m_fadeOut, p.m_fadeFunction); }},
        {P::FadeOut, 90, [](CStrokePP& p) { p.SetFadeInOut(p.m_fadeIn, 0.9, p.m_fadeFunction); }},
        {P::InkInLen, 15,
         [](CStrokePP& p) {
             // The setter takes the whole ink group at once, so the values that should not change
             // are passed back from the record itself.
             p.SetInkPool(0.15, p.m_inkInAdd, 0, p.m_inkOutLen, p.m_inkOutAdd, 0, p.m_inkFunction);
         }},
        {P::InkOutLen, 57,
         [](CStrokePP& p) {
             p.SetInkPool(p.m_inkInLen, p.m_inkInAdd, 0, 0.57, p.m_inkOutAdd, 0, p.m_inkFunction);
         }},
        {P::InkInAdd, 29,
         [](CStrokePP& p) {
             p.SetInkPool(p.m_inkInLen, 0.29, 0, p.m_inkOutLen, p.m_inkOutAdd, 0, p.m_inkFunction);
         }},
        {P::InkOutAdd, 58,
         [](CStrokePP& p) {
             p.SetInkPool(p.m_inkInLen, p.m_inkInAdd, 0, p.m_inkOutLen, 0.58, 0, p.m_inkFunction);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        CStrokePP start;
        start.m_enabled = true;
        // Without fades, one fade slider alone is never scaled to fit the other.
        start.SetFadeInOut(0.0, 0.0, CStrokePP::FadeLinear);
        start.SetInkPool(0.1, 0.2, 0, 0.3, 0.4, 0, CStrokePP::InkLinear);
        LoadPP(start);
        DragSlider(page->m_slider[c.slider], c.value);
        // The whole drag, from press to release, gives one apply.
        EXPECT_EQ(host.applies, 1);
        EXPECT_EQ(page->m_caption[c.slider]->text(), QString("%1 %").arg(c.value));
        // The literals above match the page's value / 100.0 exactly, since both are the double
        // nearest to the same decimal fraction. The strict comparison can therefore be used.
        CStrokePP want = start;
        c.set(want);
        ExpectSamePP(want, host.brush.m_postProcess);
    }
}

// A slider moved without a drag (keys, the wheel) has no release: the brush must keep
// what it shows all the same, as the same move with the handle held stores it.
TEST_F(PostProcessPage, SlidersMovedWithoutADragStoreWhatTheyShow)
{
    // A named way to move a slider by real input events. The name appears in the trace when a case
    // fails.
    struct Move {
        const char* name;
        std::function<void(QSlider*)> act;
    };
    const Move moves[] = {
        {"End", [](QSlider* s) { QTest::keyClick(s, Qt::Key_End); }},
        {"Home", [](QSlider* s) { QTest::keyClick(s, Qt::Key_Home); }},
        {"Right", [](QSlider* s) { QTest::keyClick(s, Qt::Key_Right); }},
        {"Page Down", [](QSlider* s) { QTest::keyClick(s, Qt::Key_PageDown); }},
        {"wheel",
         [](QSlider* s) {
             const QPointF at(s->width() / 2.0, s->height() / 2.0);
             // 120 is the angle of one wheel notch, and the positive sign turns it away from the
             // user.
             QWheelEvent wheel(at, QPointF(s->mapToGlobal(at.toPoint())), QPoint(), QPoint(0, 120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             // sendEvent delivers at once, so the slider has already moved when the lambda
             // returns.
             QApplication::sendEvent(s, &wheel);
         }},
    };
    CStrokePP start;
    start.m_enabled = true;
    // No slider starts at 0 or 100, so Home, End and the small steps each have room to change it.
    start.SetMul(0.45, 0.55);
    start.SetFadeInOut(0.2, 0.3, CStrokePP::FadeLinear);
    start.SetInkPool(0.35, 0.4, 0, 0.5, 0.6, 0, CStrokePP::InkLinear);
    for (int i = 0; i < WidgetBrushEditPP::SliderCount; ++i) {
        for (const Move& m : moves) {
            SCOPED_TRACE(testing::Message() << "slider " << i << ", " << m.name);
            LoadPP(start);
            QSlider* slider = page->m_slider[i];
            const int before = slider->value();
            m.act(slider);
            // Read from the slider after the move and not worked out beforehand, since End on a
            // fade slider can be scaled back: fades of 1.0 and 0.3 together exceed the whole
            // stroke.
            EXPECT_EQ(page->m_caption[i]->text(), QString("%1 %").arg(slider->value()));
            // Copied before the second load overwrites the host's brush.
            const CStrokePP kept = host.brush.m_postProcess;
            // The same move made with the handle held, as a drag, stores at the release.
            LoadPP(start);
            // With the handle held, the same keys and wheel count as part of a drag, and the value
            // is stored when the handle is let go.
            slider->setSliderDown(true);
            m.act(slider);
            // If the value had not changed, both runs would keep the start record and the
            // comparison would prove nothing.
            ASSERT_NE(slider->value(), before) << "the move did not move the slider";
            slider->setSliderDown(false);
            ExpectSamePP(host.brush.m_postProcess, kept);
        }
    }
}

// Fade in and out share the stroke: above 100 % together the brush scales both down in
// proportion, and the page then shows the scaled pair, which applying again keeps.
TEST_F(PostProcessPage, FadeSlidersShowTheScaledFadesOnceApplied)
{
    using P = WidgetBrushEditPP;
    // The fades loaded first, the one slider that is dragged and its target, then the percentages
    // both sliders should show afterwards.
    struct Case {
        double in, out;
        int slider, value;
        int shownIn, shownOut;
    } cases[] = {
        {0.0, 0.0, P::FadeIn, 100, 100, 0},
        {1.0, 0.0, P::FadeOut, 100, 50, 50},
        // 60 and 80 of 140: 42.9 and 57.1.
        {0.6, 0.2, P::FadeOut, 80, 43, 57},
        {0.3, 0.3, P::FadeIn, 70, 70, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.in << " " << c.out << " slider " << c.slider << " to " << c.value);
        CStrokePP start;
        start.m_enabled = true;
        start.SetFadeInOut(c.in, c.out, CStrokePP::FadeLinear);
        LoadPP(start);
        // One release can move both sliders. With 1.0 loaded for fade in, dragging fade out to 100
        // gives a sum of 2.0, so each ends at 50. The last case adds up to exactly 100 and is not
        // scaled.
        DragSlider(page->m_slider[c.slider], c.value);
        const CStrokePP kept = host.brush.m_postProcess;
        EXPECT_EQ(page->m_slider[P::FadeIn]->value(), c.shownIn);
        EXPECT_EQ(page->m_slider[P::FadeOut]->value(), c.shownOut);
        EXPECT_EQ(page->m_caption[P::FadeIn]->text(), QString("%1 %").arg(c.shownIn));
        EXPECT_EQ(page->m_caption[P::FadeOut]->text(), QString("%1 %").arg(c.shownOut));
        // Half a slider step of leeway, because the record keeps the unrounded fraction: 60 / 140
        // is 0.4286 while the slider shows 43.
        EXPECT_NEAR(kept.m_fadeIn, c.shownIn / 100.0, 0.005);
        EXPECT_NEAR(kept.m_fadeOut, c.shownOut / 100.0, 0.005);
        // A second apply must not put the rounded 43 and 57 in place of the stored fractions, nor
        // scale them again.
        host.setBrushInfo();
        ExpectSamePP(kept, host.brush.m_postProcess);
    }
}

TEST_F(PostProcessPage, TheSwitchEnablesEverythingButItselfAndTheCaptions)
{
    CStrokePP pp;
    pp.m_enabled = false;
    LoadPP(pp);
    EXPECT_FALSE(page->m_check->isChecked());
    EXPECT_TRUE(page->m_check->isEnabled());
    EXPECT_FALSE(page->m_comboPreset->isEnabled());
    EXPECT_FALSE(page->m_comboFade->isEnabled());
    EXPECT_FALSE(page->m_comboInk->isEnabled());
    for (int i = 0; i < WidgetBrushEditPP::SliderCount; ++i) {
        EXPECT_FALSE(page->m_slider[i]->isEnabled());
        // The captions stay enabled so that the values remain readable while the sliders are off.
        EXPECT_TRUE(page->m_caption[i]->isEnabled());
        EXPECT_EQ(page->m_caption[i]->text(), QString::number(page->m_slider[i]->value()) + " %");
    }
    Click(page->m_check);
    EXPECT_TRUE(host.brush.m_postProcess.m_enabled);
    // The switch itself applies, so turning it on reaches the brush without a further action.
    EXPECT_EQ(host.applies, 1);
    EXPECT_TRUE(page->m_comboPreset->isEnabled());
    EXPECT_TRUE(page->m_slider[WidgetBrushEditPP::InkOutAdd]->isEnabled());

    // Not allowed: off and disabled whatever the record says.
    pp.m_enabled = true;
    zelk::CBrushInfo b;
    b.m_postProcess = pp;
    // Set directly and not through Load, which passes true for the allowed flag.
    host.brush = b;
    page->getPP(pp, false);
    EXPECT_FALSE(page->m_check->isChecked());
    EXPECT_FALSE(page->m_check->isEnabled());
}

TEST_F(PostProcessPage, NoPresetStillAppliesAndLoadingResetsThePreset)
{
    CStrokePP pp;
    pp.m_enabled = true;
    LoadPP(pp);
    ChooseItem(page->m_comboPreset, 3);
    EXPECT_EQ(host.applies, 1);
    const CStrokePP lettering = host.brush.m_postProcess;
    EXPECT_EQ(lettering.m_inkFunction, CStrokePP::InkLinear);
    EXPECT_EQ(lettering.m_fadeFunction, CStrokePP::FadeSmooth);
    // Choosing no preset still counts as an apply, but it must leave the lettering values as they
    // are and not return to those from before the preset.
    ChooseItem(page->m_comboPreset, 0);
    EXPECT_EQ(host.applies, 2);
    ExpectSamePP(lettering, host.brush.m_postProcess);

    ChooseItem(page->m_comboPreset, 2);
    // Kept because the next load sets the host's counter to 0.
    const int applies = host.applies;
    LoadPP(lettering);
    EXPECT_EQ(page->m_comboPreset->currentIndex(), 0);
    EXPECT_EQ(host.applies, 0);
    // 75 belongs to the lettering record loaded just now, so the slider no longer shows what
    // preset 2 had set.
    EXPECT_EQ(page->m_slider[WidgetBrushEditPP::InkInLen]->value(), 75);
    EXPECT_GT(applies, 2);
}

TEST_F(PostProcessPage, ShapeCombosApply)
{
    CStrokePP pp;
    pp.m_enabled = true;
    LoadPP(pp);
    // Index 0 is the linear shape in both lists.
    ChooseItem(page->m_comboFade, 0);
    EXPECT_EQ(host.brush.m_postProcess.m_fadeFunction, CStrokePP::FadeLinear);
    ChooseItem(page->m_comboInk, 0);
    EXPECT_EQ(host.brush.m_postProcess.m_inkFunction, CStrokePP::InkLinear);
    // One apply for each list, with no further action needed to store the shape.
    EXPECT_EQ(host.applies, 2);
}

} // namespace
