// The unified stroke page's load and apply: the interval scale and its captions, the
// round trip of every built-in brush and of values the sliders cannot show, the
// enabling rules and the slider debounce.
#include "tests/app/dialogs/brush/page_fixture.h"

#include "_vazav/brush/unified_preset.h"
#include "app/dialogs/brush/page_input_controls.h"
#include "app/docks/brush_list.h"
#include "zelk/core/vazav.h"

#include <set>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimerEvent>

namespace page_stroke_load_test {

namespace {

using namespace brush_pages_test;
using zelk::CBrushInfo;
using zelk::CBrushUnified;
using zelk::CBrushUnifiedStroke;
using zelk::CBrushUnifiedTip;

// Drives the three stroke pages through load, apply, enabling and debounce. The host's brush shows
// what was applied and its apply counter shows how often.
class StrokePageLoad : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        MakeStrokePages();
    }
    // Loads, applies without touching a control and expects every stroke unchanged.
    void ExpectRoundTrip(const CBrushInfo& b)
    {
        // No control is touched between the load and the apply, so whatever differs afterwards was
        // lost or altered by the page itself, for example by reading a rounded slider back.
        Load(b);
        host.setBrushInfo();
        for (int s = 0; s < 3; ++s) {
            SCOPED_TRACE(testing::Message() << "stroke " << s);
            ExpectSameStroke(b.m_unified.Stroke(s), host.brush.m_unified.Stroke(s));
        }
    }
    // Moves the test clock and then delivers the debounce timer event to page 0. Time stands still
    // between calls, so the steps add up exactly: Tick(300) followed by Tick(50) means 350 ms of
    // rest.
    void Tick(int ms)
    {
        g_now += uint64_t(ms);
        QTimerEvent e(Page(0).TimerId());
        QCoreApplication::sendEvent(&Page(0), &e);
    }
};

// The slider runs from 0 to 200 and is linear between the points 0, 80, 160 and 200, which stand
// for 0.01, 0.1, 1.0 and 3.0. Slider 60 gives 0.01 + 60/80 * 0.09 = 0.0775, and slider 120 gives
// 0.1 + 40/80 * 0.9 = 0.55.
TEST_F(StrokePageLoad, IntervalSliderMapsThroughFourPointsAndCaptions)
{
    struct Case {
        int slider;
        double interval; // the mapped value, to within rounding
        // The expected captions are not rounded up: 7.75 % is shown as 7.7 %, and the 0.55 of
        // slider 120 as 54 %.
        const char* caption;
    } cases[] = {
        {0, 0.01, "1 %"},    {60, 0.0775, "7.7 %"}, {80, 0.1, "10 %"},
        {120, 0.55, "54 %"}, {160, 1.0, "100 %"},   {200, 3.0, "300 %"},
    };
    Load(ThreeStrokes());
    WidgetBrushEditStroke& page = Page(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        DragSlider(page.m_sliderInterval, c.slider);
        // The second part of the pair is the mapped interval and the first is the plain slider
        // fraction, so slider 120 gives 0.6 and 0.55.
        EXPECT_NEAR(page.GetInterval().second, c.interval, 1e-12);
        EXPECT_DOUBLE_EQ(page.GetInterval().first, c.slider / 200.0);
        EXPECT_EQ(page.CaptionOf(page.m_sliderInterval)->text(), QString(c.caption));
        EXPECT_NEAR(host.brush.m_unified.Stroke(0).Interval(), c.interval, 1e-12);
    }
}

// The inverse of the mapping above, rounded to a whole step: 0.05 lies at (0.05 - 0.01) / 0.09 *
// 80 = 35.6 and so loads at 36. Intervals above 3.0 stop at the slider's end, 200.
TEST_F(StrokePageLoad, IntervalLoadsAtTheNearestSliderStep)
{
    struct Case {
        double interval;
        int slider;
    } cases[] = {{0.1, 80}, {1.0, 160}, {3.0, 200}, {0.01, 0}, {0.05, 36}, {5.0, 200}, {10.0, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        CBrushInfo b = ThreeStrokes();
        b.m_unified.Stroke(0).SetInterval(c.interval);
        Load(b);
        EXPECT_EQ(Page(0).m_sliderInterval->value(), c.slider);
    }
}

// Covers three sources of brushes: the list's presets after conversion, the list's unified
// presets, and the preset functions called directly.
TEST_F(StrokePageLoad, EveryBuiltInBrushLoadsAndAppliesUnchanged)
{
    for (int preset = 0; preset < WidgetBrushList::PRESET_COUNT; ++preset) {
        SCOPED_TRACE(testing::Message() << "preset " << preset);
        CBrushInfo b;
        WidgetBrushList::SetPreset(&b, preset);
        zelk::CUnifiedConvert::Convert(&b);
        // Presets that are still not unified after the conversion have no strokes for these pages
        // to show.
        if (!b.IsUnified()) continue;
        ExpectRoundTrip(b);
    }
    for (int preset = 1; preset <= 5; ++preset) {
        SCOPED_TRACE(testing::Message() << "unified preset " << preset);
        CBrushInfo b;
        WidgetBrushList::SetPresetUnified(&b, preset);
        // These presets are expected to be unified from the start, so here a brush of another kind
        // is a failure and not a reason to skip.
        ASSERT_TRUE(b.IsUnified());
        ExpectRoundTrip(b);
    }
    using F = void (*)(CBrushInfo*);
    // The casts give every entry the same function pointer type, which the loop needs to deduce
    // the type of the braced list.
    for (F f : {F(zelk::CUnifiedPreset::SetGPen), F(zelk::CUnifiedPreset::SetBrushHard),
                F(zelk::CUnifiedPreset::SetBrushSoft), F(zelk::CUnifiedPreset::SetWaterColor),
                F(zelk::CUnifiedPreset::SetWaterColorNew), F(zelk::CUnifiedPreset::SetSmudge),
                F(zelk::CUnifiedPreset::SetSmudge2), F(zelk::CUnifiedPreset::SetBlur),
                F(zelk::CUnifiedPreset::SetEraserHard), F(zelk::CUnifiedPreset::SetEraserSoft),
                F(zelk::CUnifiedPreset::SetIriNuki), F(zelk::CUnifiedPreset::SetInkPool),
                F(zelk::CUnifiedPreset::SetSaiMarker), F(zelk::CUnifiedPreset::SetSaiMarkerMix)}) {
        CBrushInfo b;
        f(&b);
        ExpectRoundTrip(b);
    }
}

// Values between slider steps or beyond the slider's range survive a load and an
// apply; so does a colour source the combo cannot show.
TEST_F(StrokePageLoad, ValuesTheControlsCannotShowSurviveAnApply)
{
    // The fractions 0.29, 0.57 and 0.58 are chosen because times 100 they land just below a whole
    // number in binary, so cutting instead of rounding would give 28, 56 and 57. Others, such as
    // an interval of 5.0, lie past the end of their slider. To pass, the page has to keep the
    // loaded value for a control nobody moved instead of reading the control back.
    const std::function<void(CBrushUnifiedStroke&)> edits[] = {
        [](CBrushUnifiedStroke& s) { s.m_sizeMul = 0.29; },
        [](CBrushUnifiedStroke& s) { s.m_sizeMul = 0.57; },
        [](CBrushUnifiedStroke& s) { s.m_sizeMul = 0.58; },
        [](CBrushUnifiedStroke& s) { s.m_sizeMul = 0.295; },
        [](CBrushUnifiedStroke& s) { s.m_sizeMul = 7.5; },
        [](CBrushUnifiedStroke& s) { s.SetInterval(5.0); },
        [](CBrushUnifiedStroke& s) { s.SetInterval(0.0123); },
        [](CBrushUnifiedStroke& s) { s.m_opacity = 0.29; },
        [](CBrushUnifiedStroke& s) { s.m_opacity = 0.57; },
        [](CBrushUnifiedStroke& s) { s.SetDrawColor(CBrushUnifiedTip::DrawColorTrans_); },
        [](CBrushUnifiedStroke& s) { s.m_scatterSpread = 0.58; },
        [](CBrushUnifiedStroke& s) { s.m_scatterTimes = 2.5; },
        [](CBrushUnifiedStroke& s) { s.m_aaSoftness = 40; },
        [](CBrushUnifiedStroke& s) { s.m_ofsXPer = 512.25; },
        [](CBrushUnifiedStroke& s) { s.SetTextureEffect(0.29); },
        [](CBrushUnifiedStroke& s) { s.SetTextureSizeMul(0.57); },
        [](CBrushUnifiedStroke& s) { s.Tip(0)->m_softEdgeHardness = 1.58; },
        [](CBrushUnifiedStroke& s) { s.Tip(0)->m_rotDeg = -270.5; },
        [](CBrushUnifiedStroke& s) { s.Tip(0)->m_mul = 900; },
        [](CBrushUnifiedStroke& s) { s.Tip(0)->m_weight = 0; },
    };
    int n = 0;
    for (const auto& edit : edits) {
        SCOPED_TRACE(testing::Message() << "case " << n++);
        CBrushInfo b = ThreeStrokes();
        // The edit goes into all three strokes, so each of the three pages has to preserve it.
        for (int s = 0; s < 3; ++s) edit(b.m_unified.Stroke(s));
        ExpectRoundTrip(b);
    }
}

// Checks the loading side of the same rounding: 0.29 * 100 is slightly less than 29 as a double,
// and only rounding, not cutting, puts the slider and its caption at 29.
TEST_F(StrokePageLoad, SlidersLoadRoundedFractions)
{
    CBrushInfo b = ThreeStrokes();
    const double fractions[] = {0.29, 0.57, 0.58, 1.0, 0.01};
    for (double f : fractions) {
        SCOPED_TRACE(f);
        b.m_unified.Stroke(1).m_sizeMul = f;
        b.m_unified.Stroke(1).m_opacity = f;
        Load(b);
        EXPECT_EQ(Page(1).GetSizeMul(), int(std::lround(f * 100)));
        EXPECT_EQ(Page(1).GetOpacity(), int(std::lround(f * 100)));
        EXPECT_EQ(Page(1).CaptionOf(Page(1).m_sliderSizeMul)->text(),
                  QString("%1 %").arg(std::lround(f * 100)));
    }
}

// The combo has no item for the transparent source and shows item 0, the foreground, in its place.
// An apply without a choice must keep the source transparent; only a choice by the user replaces
// it.
TEST_F(StrokePageLoad, TransparentSourceShowsForegroundAndAChoiceWritesIt)
{
    CBrushInfo b = ThreeStrokes();
    b.m_unified.Stroke(0).SetDrawColor(CBrushUnifiedTip::DrawColorTrans_);
    Load(b);
    EXPECT_EQ(Page(0).m_comboDrawColor->currentIndex(), 0);
    host.setBrushInfo();
    EXPECT_TRUE(host.brush.m_unified.Stroke(0).DrawColorTrans());
    ChooseItem(Page(0).m_comboDrawColor, 1);
    EXPECT_TRUE(host.brush.m_unified.Stroke(0).DrawColorBG());
    // Item 0 is chosen after item 1, so the choice is a real change of index; right after the load
    // the combo already stood at 0.
    ChooseItem(Page(0).m_comboDrawColor, 0);
    EXPECT_TRUE(host.brush.m_unified.Stroke(0).DrawColorFore());
}

// Filling widgets from code makes Qt emit the same change signals as a user's action, so the page
// has to tell the two apart. Loading the pages directly and refreshing their enabled state must
// not count as an apply either.
TEST_F(StrokePageLoad, LoadingNeverApplies)
{
    CBrushInfo b;
    WidgetBrushList::SetPresetUnified(&b, 3);
    Load(b);
    for (int s = 0; s < 3; ++s) Page(s).getBrushUnified(host.brush.m_unified, s, 0);
    for (int s = 0; s < 3; ++s) Page(s).enableDisable();
    EXPECT_EQ(host.applies, 0);
}

// Looks at a page that was built without a parent and has never been given a brush, so the values
// are those set by the constructor alone; the stroke index is -1 until then.
TEST_F(StrokePageLoad, ConstructionShowsTheStoredTextsAndStartValues)
{
    WidgetBrushEditStroke page(nullptr);
    EXPECT_EQ(page.StrokeIndex(), -1);
    EXPECT_EQ(page.m_sliderSizeMul->value(), 1);
    EXPECT_FALSE(page.m_buttonGallery->isEnabled());
    // The expected size goes through MagInt, so the check holds at whatever interface scale the
    // tests run with.
    EXPECT_EQ(page.TexturePreview().Width(), zelk::CVazav::MagInt(196));
    EXPECT_EQ(page.TexturePreview().Height(), zelk::CVazav::MagInt(196));
    // The empty preview is filled with opaque mid grey.
    EXPECT_EQ(page.TexturePreview().PixelAddress(5, 5)->argb, 0xFF808080u);
    EXPECT_EQ(page.m_comboMerge->itemText(3), QString("ステンシル"));
    EXPECT_EQ(page.m_comboTipIndex->itemText(5), QString("コントロール (筆圧,速度)"));
    EXPECT_EQ(page.m_comboTextureOp->itemText(2), QString("OP_MUL2"));
    EXPECT_EQ(page.m_sizeControl->m_control[0]->m_check->text(), QString("ストローク幅 (筆圧影響)"));
    EXPECT_EQ(page.m_textureEffectControl->m_control[1]->m_check->text(),
              QString("テクスチャ影響 (速度影響)"));
    EXPECT_EQ(page.m_checkDarker->text(), QString("より不透明な時だけ合成 (AA品質優先)"));
    EXPECT_EQ(page.CaptionOf(page.m_sliderScatterPointRange)->text(), QString("0"));
    EXPECT_EQ(page.m_comboMaterial->itemText(0), QString("-----"));
    EXPECT_EQ(page.m_comboTexture->itemText(0), QString("---"));
    EXPECT_EQ(page.m_comboBlend->count(), host.pages[0]->m_comboBlend->count());
    const QList<QLabel*> labels = page.findChildren<QLabel*>();
    // Finds headings that are looked up by text alone. The comparison is exact, so the leading
    // spaces that indent some of them and the full-width space in one of them count.
    const auto has = [&](const QString& text) {
        return std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == text; });
    };
    for (const char* text : {"複数ストローク合成", "   マージ方式", "描画間隔", "   先端インデックス",
                             "ストローク　オフセット", "   テクスチャ コントラスト", "[加工後画像]"})
        EXPECT_TRUE(has(QString::fromUtf8(text))) << text;
}

// Builds a page at scale 2, where the 196 pixel previews become 392. The scale is read at
// construction, so it must be set before the page is created.
TEST_F(StrokePageLoad, SizesFollowTheInterfaceScale)
{
    // The scale is shared by the whole program, so it is saved here and put back at the end. Only
    // EXPECT is used in between: a failed ASSERT would return early and leave scale 2 to the tests
    // that follow.
    const double mag = zelk::CVazav::UIMag();
    zelk::CVazav::SetUIMag(2.0);
    {
        WidgetBrushEditStroke page(nullptr);
        EXPECT_EQ(page.TexturePreview().Width(), 392);
        EXPECT_EQ(page.TexturePreview2().Height(), 392);
        EXPECT_EQ(page.m_comboBlend->maximumWidth(), 500);
        EXPECT_EQ(page.m_tipList->sizeHint(), QSize(200, 120));
        std::set<int> spacings;
        QLayout* layout = page.layout();
        for (int i = 0; i < layout->count(); ++i) {
            // Widgets and nested layouts return null here, so only the spacers of the page's
            // outermost layout are collected.
            if (QSpacerItem* spacer = layout->itemAt(i)->spacerItem())
                spacings.insert(spacer->sizeHint().height());
        }
        EXPECT_TRUE(spacings.count(28));
        EXPECT_TRUE(spacings.count(56));
    }
    zelk::CVazav::SetUIMag(mag);
}

// The enabling rules that depend on the destination, the stroke and the mixing.
TEST_F(StrokePageLoad, EnablingFollowsDestinationStrokeAndMixing)
{
    CBrushInfo b = ThreeStrokes();
    Load(b);
    // The first stroke has nothing before it to merge with, so its merge combo is off while those
    // of strokes 1 and 2 are on.
    EXPECT_FALSE(Page(0).m_comboMerge->isEnabled());
    EXPECT_TRUE(Page(1).m_comboMerge->isEnabled());
    EXPECT_TRUE(Page(2).m_comboMerge->isEnabled());
    EXPECT_FALSE(Page(0).m_sliderOfsX->isEnabled());
    EXPECT_FALSE(Page(0).m_checkOfsPressure->isEnabled());
    // For the offset and the tip weight only the slider is switched off and its caption stays
    // enabled; for the water and interval rows below, the caption goes with the slider.
    EXPECT_TRUE(Page(0).CaptionOf(Page(0).m_sliderOfsX)->isEnabled());
    EXPECT_TRUE(Page(1).m_sliderOfsY->isEnabled());
    EXPECT_TRUE(Page(1).m_comboBlend->isEnabled());
    // The merge constant doubles as the combo index. Choosing the mask merge switches the blend
    // combo off at once, without another load.
    ChooseItem(Page(1).m_comboMerge, CBrushUnifiedStroke::MergeMask_);
    EXPECT_EQ(host.brush.m_unified.Stroke(1).Merge(), CBrushUnifiedStroke::MergeMask_);
    EXPECT_FALSE(Page(1).m_comboBlend->isEnabled());
    EXPECT_FALSE(Page(0).m_comboMix->isEnabled());
    EXPECT_FALSE(Page(0).m_comboTipIndex->isEnabled());
    EXPECT_FALSE(Page(0).m_buttonTipRemove->isEnabled());
    EXPECT_FALSE(Page(0).m_sliderTipWeight->isEnabled());
    EXPECT_TRUE(Page(0).CaptionOf(Page(0).m_sliderTipWeight)->isEnabled());

    // Layer destination with watercolour mixing: the water row follows row 7.
    b.m_unified.SetDest(CBrushUnified::DestLayer_);
    b.m_unified.Stroke(0).SetMixColor(CBrushUnifiedStroke::MixWC_);
    Load(b);
    WidgetBrushEditStroke& page = Page(0);
    EXPECT_TRUE(page.m_comboMix->isEnabled());
    EXPECT_TRUE(page.m_sliderWcWater->isEnabled());
    EXPECT_TRUE(page.m_checkOpacityAdjust->isEnabled());
    // Ticking this box sets m_prioritizeAA, which takes away the whole water row and the opacity
    // adjustment but leaves the watercolour mix slider usable.
    Click(page.m_checkDarker);
    EXPECT_TRUE(host.brush.m_unified.Stroke(0).m_prioritizeAA);
    EXPECT_FALSE(page.m_sliderWcWater->isEnabled());
    EXPECT_FALSE(page.CaptionOf(page.m_sliderWcWater)->isEnabled());
    EXPECT_FALSE(page.m_wcWaterControl->isEnabled());
    EXPECT_FALSE(page.m_checkOpacityAdjust->isEnabled());
    EXPECT_TRUE(page.m_sliderWcMix->isEnabled());

    // Mono destination: no hue or lightness jitter.
    b.m_unified.SetDest(CBrushUnified::DestMono_);
    // The click above changed only the host's brush, not b, so this load also clears the ticked
    // box. The changes made to b itself add up: watercolour mixing is still set here, and the mono
    // destination still holds in the roller case.
    Load(b);
    EXPECT_FALSE(page.m_sliderTipJitterHue->isEnabled());
    EXPECT_FALSE(page.m_sliderStrokeJitterLight->isEnabled());
    EXPECT_TRUE(page.m_sliderTipJitterAlpha->isEnabled());

    // Roller drawing: no interval, no scatter.
    b.m_unified.Stroke(0).SetDraw(CBrushUnifiedStroke::DrawRoller_);
    Load(b);
    EXPECT_FALSE(page.m_sliderInterval->isEnabled());
    EXPECT_FALSE(page.CaptionOf(page.m_sliderInterval)->isEnabled());
    EXPECT_FALSE(page.m_checkScatter->isEnabled());
    EXPECT_FALSE(page.m_sliderScatterStrong->isEnabled());
}

// A dragged slider applies once it rests for more than 300 ms; the scatter sliders
// have no release of their own.
TEST_F(StrokePageLoad, DraggedSliderAppliesAfterItRests)
{
    Load(ThreeStrokes());
    WidgetBrushEditStroke& page = Page(0);
    // With false as the last argument the slider stays held down, so nothing but the rest can
    // cause the apply.
    DragSlider(page.m_sliderScatterStrong, 40, false);
    EXPECT_EQ(page.CaptionOf(page.m_sliderScatterStrong)->text(), QString("40 times"));
    // Exactly 300 ms is not yet enough; the next tick brings the rest to 350 ms and the value is
    // applied.
    Tick(300);
    EXPECT_EQ(host.applies, 0);
    Tick(50);
    EXPECT_EQ(host.applies, 1);
    EXPECT_EQ(host.brush.m_unified.Stroke(0).m_scatterTimes, 40.0);
    // Letting go of this slider adds no apply, and the later tick finds nothing waiting, so the
    // count stays at 1.
    page.m_sliderScatterStrong->setSliderDown(false);
    Tick(400);
    EXPECT_EQ(host.applies, 1);

    // A released drag applies at once and once more after it rested.
    DragSlider(page.m_sliderOpacity, 30);
    EXPECT_EQ(host.applies, 2);
    EXPECT_EQ(host.brush.m_unified.Stroke(0).m_opacity, 0.3);
    // The rest counts from the drag: 100 ms is too short, 100 + 250 = 350 ms gives the second
    // apply, and after that the slider is settled and further ticks change nothing.
    Tick(100);
    EXPECT_EQ(host.applies, 2);
    Tick(250);
    EXPECT_EQ(host.applies, 3);
    Tick(500);
    EXPECT_EQ(host.applies, 3);
}

// Uses page 1, because on page 0 the horizontal offset slider is disabled for this brush.
// Brightness and contrast carry an explicit plus sign when positive, while zero is shown without a
// sign.
TEST_F(StrokePageLoad, CaptionsFollowTheirFormats)
{
    Load(ThreeStrokes());
    WidgetBrushEditStroke& page = Page(1);
    struct Case {
        QSlider* slider;
        int value;
        const char* caption;
    } cases[] = {
        {page.m_sliderRotDeg, -45, "-45 deg"},
        {page.m_sliderTextureBright, 12, "+12"},
        {page.m_sliderTextureContrast, -7, "-7"},
        {page.m_sliderTextureContrast, 0, "0"},
        {page.m_sliderTipWeight, 33, "33"},
        {page.m_sliderTipJitterHue, 20, "20"},
        {page.m_sliderOfsX, -120, "-120 %"},
        {page.m_sliderTextureSizeMul, 250, "250 %"},
        {page.m_sliderScatterPointRange, 500, "500 %"},
        {page.m_sliderAASoftness, 3, "3"},
    };
    for (const Case& c : cases) {
        DragSlider(c.slider, c.value);
        EXPECT_EQ(page.CaptionOf(c.slider)->text(), QString(c.caption)) << c.caption;
    }
}

} // namespace

namespace {

using namespace brush_pages_test;

// Separate from the tests above because it sends real mouse events to a shown page instead of
// using the DragSlider helper.
class StrokePagePointer : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        MakeStrokePages();
    }
};

// A real pointer drag of a slider's handle: the caption follows every move, the
// release applies the value the handle shows.
TEST_F(StrokePagePointer, PointerDragOfAHandleAppliesOnRelease)
{
    zelk::CBrushInfo b = ThreeStrokes();
    // Puts the handle at 20, which leaves room to drag it to the right without reaching the end.
    b.m_unified.Stroke(0).m_opacity = 0.2;
    Load(b);
    WidgetBrushEditStroke& page = Page(0);
    // The page needs a real size and a layout before its slider has a usable width; the ASSERT
    // below stops the test if the slider is too narrow to drag.
    page.resize(500, 3000);
    page.show();
    QSlider* slider = page.m_sliderOpacity;
    ASSERT_GT(slider->width(), 50);
    // The style needs a filled option to tell where the handle is. The slider's own function for
    // this is protected, so the fields are copied by hand.
    QStyleOptionSlider opt;
    opt.initFrom(slider);
    opt.orientation = slider->orientation();
    opt.minimum = slider->minimum();
    opt.maximum = slider->maximum();
    opt.sliderPosition = slider->sliderPosition();
    opt.sliderValue = slider->value();
    opt.subControls = QStyle::SC_All;
    const QRect handle =
        slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider);
    // The press has to hit the handle itself, because QSlider follows the pointer only when the
    // drag began there.
    const QPoint start = handle.center();
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, start);
    // A move carries no button of its own, but the left button is listed as held, which marks it
    // as part of a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(start.x() + 40, start.y()), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &move);
    const int shown = slider->sliderPosition();
    // Strictly between the start and the maximum: the handle moved and was not merely stopped at
    // the end of its range.
    EXPECT_GT(shown, 20);
    EXPECT_LT(shown, 100);
    EXPECT_EQ(page.CaptionOf(slider)->text(), QString("%1 %").arg(shown));
    // During the drag only the caption changes; the test clock stands still, so the debounce
    // cannot apply either.
    EXPECT_EQ(host.applies, 0);
    // Released at the point of the last move, so the handle does not shift again and the applied
    // opacity must be exactly the value that was shown.
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(start.x() + 40, start.y()));
    EXPECT_EQ(host.applies, 1);
    EXPECT_EQ(host.brush.m_unified.Stroke(0).m_opacity, shown / 100.0);
}

} // namespace

} // namespace page_stroke_load_test
