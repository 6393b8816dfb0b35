// The brush editor's controls edited as a user does, each leaving the brush equal to
// the loaded record changed through the model's own setters; the type lists; load and
// apply changing nothing by themselves; revert, cancel, Esc and OK; the delayed apply
// and save on the driven clock; the guard against a stroke on the brush thread.
#include "tests/app/dialogs/brush/brush_edit_fixture.h"

#include "_vazav/dab/brush_preview.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_bench.h"
#include "_vazav/heron/heron_canvas_thread.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/layer/layer.h"
#include "bench/stroke_file.h"

#include "app/dialogs/brush/page_stroke.h"
#include "app/dialogs/brush/widget_brush_edit_option.h"
#include "app/dialogs/brush/widget_brush_edit_option2.h"
#include "app/dialogs/brush/widget_brush_edit_preview.h"
#include "app/shell/track_bar_widgets.h"
#include "app/shell/widget_brush_gamma.h"
#include "tests/app/dialogs/hostile_numbers.h"
#include "zelk/core/string_util.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QtTest/QTest>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

using namespace brush_edit_test;
using zelk::CBrushInfo;

namespace {

// Presses and releases at one point, halfway down the widget, with no move between, so a bar or
// curve takes its value from x alone.
void ClickAt(QWidget* w, int x)
{
    const QPoint p(x, w->height() / 2);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, p);
}

// Replaces the text key by key, as a user would, so the dialog sees the intermediate texts too:
// "40" arrives as 4 and then 40.
void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// One edit stated twice: user makes it through the widgets, model makes it on a copy of the
// record. The two records must then be equal, so a control that touches a second field fails as
// well.
struct NControlCase {
    // Shown in the failure trace, and also compared in the loop below to find the case that need
    // not apply anything.
    const char* name;
    // Chosen so that the control is offered and the edit really changes something, such as a
    // bitmap brush for clearing the material.
    int preset;
    std::function<void(DialogBrushEdit&)> user;
    // The loaded record changed as the control should change it; the dialog is
    // passed for values only the control knows (where a bar's handle landed).
    std::function<void(CBrushInfo&, DialogBrushEdit&)> model;
};

using BrushEditControls = BrushEditFixture;

TEST_F(BrushEditControls, EachControlChangesItsFieldOnly)
{
    // The lambdas run against a freshly loaded preset, so the order of the cases does not matter.
    // Limits show up as model values: 5000 becomes 2000 and 0 becomes 0.1, while letters leave the
    // record as it was.
    const NControlCase cases[] = {
        {"name typed", WidgetBrushList::PresetPen, [](DialogBrushEdit& d) { TypeInto(d.m_name, "Ink"); },
         [](CBrushInfo& b, DialogBrushEdit&) { b.m_name = L"Ink"; }},
        // No longer than a brush read back from its list keeps it.
        {"name typed past the longest", WidgetBrushList::PresetPen,
         [](DialogBrushEdit& d) { TypeInto(d.m_name, QString(int(CBrushInfo::MAX_NAME) + 40, 'n')); },
         [](CBrushInfo& b, DialogBrushEdit&) { b.m_name = std::wstring(CBrushInfo::MAX_NAME, L'n'); }},
        // Pasted past the longest, the cut falls before an emoji that does not fit whole.
        {"name pasted past the longest", WidgetBrushList::PresetPen,
         [](DialogBrushEdit& d) {
             // The emoji takes two UTF-16 units, so the pasted text is MAX_NAME + 1 units long.
             // Cutting at MAX_NAME would leave half a surrogate pair, hence the expected name of
             // MAX_NAME - 1 letters.
             d.m_name->selectAll();
             d.m_name->insert(QString(int(CBrushInfo::MAX_NAME) - 1, 'n') + QString::fromUcs4(U"\U0001F600"));
         },
         [](CBrushInfo& b, DialogBrushEdit&) { b.m_name = std::wstring(CBrushInfo::MAX_NAME - 1, L'n'); }},
        {"width typed", WidgetBrushList::PresetPen, [](DialogBrushEdit& d) { TypeInto(d.m_width, "40"); },
         [](CBrushInfo& b, DialogBrushEdit&) { b.SetSize(40, true); }},
        {"width above the largest", WidgetBrushList::PresetPen,
         [](DialogBrushEdit& d) { TypeInto(d.m_width, "5000"); },
         [](CBrushInfo& b, DialogBrushEdit&) { b.SetSize(2000, true); }},
        {"width zero", WidgetBrushList::PresetPen, [](DialogBrushEdit& d) { TypeInto(d.m_width, "0"); },
         [](CBrushInfo& b, DialogBrushEdit&) { b.SetSize(0.1, true); }},
        {"width letters", WidgetBrushList::PresetPen, [](DialogBrushEdit& d) { TypeInto(d.m_width, "ab"); },
         [](CBrushInfo&, DialogBrushEdit&) {}},
        // A desktop that writes 12,5 has the user type the comma: once read as 12, without a word.
        {"width with a decimal comma", WidgetBrushList::PresetPen,
         [](DialogBrushEdit& d) { TypeInto(d.m_width, "12,5"); },
         [](CBrushInfo& b, DialogBrushEdit&) { b.SetSize(12.5, true); }},
        {"width with a decimal point", WidgetBrushList::PresetPen,
         [](DialogBrushEdit& d) { TypeInto(d.m_width, "12.5"); },
         [](CBrushInfo& b, DialogBrushEdit&) { b.SetSize(12.5, true); }},
        {"size by pressure", WidgetBrushList::PresetPen,
         [](DialogBrushEdit& d) { d.m_sizePressure->click(); },
         [](CBrushInfo& b, DialogBrushEdit&) { b.SetPressureToSize(!b.PressureToSize()); }},
        {"opacity by pressure", WidgetBrushList::PresetAir,
         [](DialogBrushEdit& d) { d.m_opacityPressure->click(); },
         [](CBrushInfo& b, DialogBrushEdit&) { b.SetPressureToOpacity(!b.PressureToOpacity()); }},
        {"soft edge", WidgetBrushList::PresetWater, [](DialogBrushEdit& d) { d.m_softEdge->click(); },
         [](CBrushInfo& b, DialogBrushEdit&) { b.Stroke0().Tip(0)->m_softEdge = !b.FirstTipSoftEdge(); }},
        {"blend", WidgetBrushList::PresetPen, [](DialogBrushEdit& d) { Choose(d.m_blend, 3); },
         [](CBrushInfo& b, DialogBrushEdit&) { b.m_blend = CBrushInfo::Index2BlendMH(3, false); }},
        {"opacity bar", WidgetBrushList::PresetPen,
         [](DialogBrushEdit& d) { ClickAt(d.m_opacityBar, d.m_opacityBar->width() / 3); },
         [](CBrushInfo& b, DialogBrushEdit& d) { b.m_opacity = d.m_opacityBar->m_bar.Pos(0) / 100.0; }},
        {"min width bar", WidgetBrushList::PresetPen,
         [](DialogBrushEdit& d) { ClickAt(d.m_minBar, d.m_minBar->width() * 2 / 3); },
         [](CBrushInfo& b, DialogBrushEdit& d) { b.SetSizeMin(d.m_minBar->m_bar.Pos(0) / 100.0); }},
        {"width bar low", WidgetBrushList::PresetPen,
         [](DialogBrushEdit& d) { ClickAt(d.m_widthBar, d.m_widthBar->width() / 20); },
         [](CBrushInfo& b, DialogBrushEdit& d) { b.SetSize(d.m_widthBar->m_bar.GetValue(), true); }},
        {"width bar high", WidgetBrushList::PresetPen,
         [](DialogBrushEdit& d) { ClickAt(d.m_widthBar, d.m_widthBar->width() * 2 / 3); },
         [](CBrushInfo& b, DialogBrushEdit& d) {
             // This click lands in the range where the bar snaps to whole pixels, so the model
             // rounds; the low click above stays in the range that keeps fractions and is taken as
             // it is.
             b.SetSize(std::lround(d.m_widthBar->m_bar.GetValue()), true);
         }},
        {"pressure curve", WidgetBrushList::PresetPen,
         [](DialogBrushEdit& d) {
             // The curve's page must be in front before the click, because the click position is
             // taken from the widget's width.
             d.m_tabs->setCurrentIndex(1);
             WidgetBrushGamma* g = d.m_pressure->gamma;
             ClickAt(g, g->width() * 3 / 4);
         },
         [](CBrushInfo& b, DialogBrushEdit& d) { b.m_control = d.m_pressure->gamma->m_gamma; }},
        {"material none", WidgetBrushList::PresetBitmapLeaf,
         [](DialogBrushEdit& d) { Choose(d.m_material, 0); },
         [](CBrushInfo& b, DialogBrushEdit&) { b.Stroke0().Tip(0)->m_file.clear(); }},
        {"option check box", WidgetBrushList::PresetEraser,
         [](DialogBrushEdit& d) { d.m_option->m_check[0]->click(); },
         [](CBrushInfo& b, DialogBrushEdit&) { b.m_prop.m_value[0] = b.m_prop.m_value[0] == 1 ? 0 : 1; }},
        {"option slider released", WidgetBrushList::PresetWater,
         [](DialogBrushEdit& d) {
             // Lowering the handle, moving it and letting go makes QSlider emit sliderReleased,
             // which applies the value at once. A plain setValue would wait for the delay that the
             // timer test covers.
             QSlider* s = d.m_option->m_slider[0];
             s->setSliderDown(true);
             s->setValue(s->value() + 7);
             s->setSliderDown(false);
         },
         [](CBrushInfo& b, DialogBrushEdit&) { b.m_prop.m_value[0] += 7; }},
    };
    for (const NControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadPreset(c.preset);
        // Copied after the load and before the edit, so it is the untouched record that model
        // changes.
        CBrushInfo expected = brush;
        // Reset after the load, so that applies made while loading are not counted as the edit's
        // own.
        applied = 0;
        c.user(*dialog);
        // Runs after the user's edit because several models read where the handle landed, a
        // position known only once the click has been made.
        c.model(expected, *dialog);
        ExpectSame(expected, brush);
        // Equality alone could hold if the dialog changed the record without telling anyone, so an
        // apply must have been reported too. Letters in the width box are exempt, as they give
        // nothing to apply.
        if (std::string(c.name) != "width letters") EXPECT_GT(applied, 0);
        // The whole-brush strip shows the brush as the preview renderer draws it.
        const zelk::CImageView& strip = dialog->m_preview->RenderImage();
        zelk::CImage32 drawn(strip.Width(), strip.Height());
        // The renderer is handed a copy, so nothing it does can alter the record under test.
        CBrushInfo copy = brush;
        zelk::CBrushPreview::Draw(&copy, &drawn, 0);
        // Differences are counted and checked once, so a wrong strip gives one failure with a
        // number and not one for each pixel.
        int differ = 0;
        for (int y = 0; y < strip.Height(); ++y)
            for (int x = 0; x < strip.Width(); ++x)
                differ += strip.PixelGet(x, y).argb != drawn.PixelGet(x, y).argb;
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(BrushEditControls, WidthBoxAndBarShowWhatTheySet)
{
    LoadPreset(WidgetBrushList::PresetPen);
    // A width above the limit is replaced in the box while typing. A typed 0 stays on show
    // although the brush gets 0.1, because rewriting it at once would stop the user from going on
    // to 0.5.
    TypeInto(dialog->m_width, "5000");
    EXPECT_EQ(dialog->m_width->text(), QString("2000"));
    TypeInto(dialog->m_width, "0");
    EXPECT_EQ(dialog->m_width->text(), QString("0"));
    EXPECT_EQ(brush.Size(), 0.1);
    // Below 15 the bar keeps fractions, from 15 on it snaps to whole pixels.
    for (int x = 1; x < dialog->m_widthBar->width(); x += 3) {
        ClickAt(dialog->m_widthBar, x);
        const double v = dialog->m_widthBar->m_bar.GetValue();
        // A bar value of 14.6 is kept as 14.6, while 15.4 becomes 15. The box shows the stored
        // size and not the bar's value, so the two cannot drift apart.
        EXPECT_EQ(brush.Size(), v >= 15 ? std::lround(v) : v) << x;
        EXPECT_EQ(dialog->m_width->text(), QString::fromStdString(zelk::DoubleToString(brush.Size(), 1)));
    }
    // The caption is rounded to whole percent and has no decimals, whatever fraction the handle's
    // position has.
    ClickAt(dialog->m_opacityBar, dialog->m_opacityBar->width() / 3);
    EXPECT_EQ(dialog->m_opacityLabel->text(),
              QString::number(std::lround(dialog->m_opacityBar->m_bar.Pos(0)), 'g', 6) + " %");
}

// Whatever was typed, the box shows the width the brush draws with once it is left:
// a width below the least, letters or nothing must not stay on show beside another width.
TEST_F(BrushEditControls, WidthBoxLeftShowsTheBrushesWidth)
{
    // Each row is typed over a width of 33, so 33 is what remains when the text holds no number,
    // and a number outside the range ends at the nearest limit.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"-5", "0.1"}, {"0", "0.1"},     {"0.05", "0.1"},  {"abc", "33"},
                 {"", "33"},    {"5000", "2000"}, {"27.5", "27.5"}, {"27,5", "27.5"}};
    for (const auto& c : cases) {
        LoadPreset(WidgetBrushList::PresetPen);
        TypeInto(dialog->m_width, "33");
        hostile_numbers::TypeInto(dialog->m_width, c.typed);
        // Sent by hand, so the test does not depend on the platform giving the window real focus.
        // The reason matters: QLineEdit does not treat losing focus to a popup or to another
        // window as the end of editing.
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(dialog->m_width, &left);
        EXPECT_EQ(dialog->m_width->text().toStdString(), c.shown) << c.typed;
        // The literal above fixes the expected text; this ties it to the record, so the box cannot
        // show the right number beside a brush that holds another.
        EXPECT_EQ(dialog->m_width->text(), QString::fromStdString(zelk::DoubleToString(brush.Size(), 1)))
            << c.typed;
    }
}

TEST_F(BrushEditControls, OrdinaryTypeListSetsTheTypesValues)
{
    // The values a brush takes on when its type is picked from the list: the two pressure
    // switches, the smallest size as a ratio, the opacity and the size.
    struct Row {
        zelk::TBrushType type;
        bool sizeP, opacityP;
        double minRatio, opacity, size;
        // How many option slots, counted from slot 0, go back to their defaults. Watercolour has
        // 2, so slots 0 and 1 are reset and later ones keep the values they had.
        int defaults;
    };
    // The order is the order of the list, shared with names below: row 3 is Watercolor at entry 3.
    // An entry moved in the dialog has to move in both tables.
    const Row rows[] = {
        {zelk::BrushPen, true, false, 0, 1, 10, 0},     {zelk::BrushAir, false, true, 0.8, 0.3, 70, 0},
        {zelk::BrushEraser, true, true, 0.5, 1, 20, 0}, {zelk::BrushWC, true, true, 0.5, 0.7, 80, 2},
        {zelk::BrushBlur, true, true, 0.8, 1, 50, 1},   {zelk::BrushFinger, true, false, 0, 1, 50, 0},
        {zelk::BrushEdge, true, false, 0.6, 1, 15, 1},  {zelk::BrushEdge2, true, false, 0.6, 1, 15, 1},
        {zelk::BrushMix, true, true, 0.6, 0.3, 80, 0},
    };
    const QStringList names = {"Pen",    "AirBrush", "Eraser",    "Watercolor", "Blur",
                               "Smudge", "Edge Pen", "Edge Pen2", "Mix"};
    for (int entry = 0; entry < 9; ++entry) {
        SCOPED_TRACE(entry);
        // From a pen with its slots moved off their defaults; the pen entry itself changes nothing.
        LoadPreset(entry == 0 ? WidgetBrushList::PresetAir : WidgetBrushList::PresetPen);
        ASSERT_EQ(dialog->m_type->count(), 9);
        EXPECT_EQ(dialog->m_type->itemText(entry), names[entry]);
        // Starts from the loaded brush and not from a new one, so fields the type change should
        // leave alone are checked for staying as they were.
        CBrushInfo expected = brush;
        const Row& r = rows[entry];
        expected.SetType(r.type);
        expected.SetPressureToSize(r.sizeP);
        expected.SetPressureToOpacity(r.opacityP);
        expected.SetSizeMin(r.minRatio);
        expected.m_opacity = r.opacity;
        expected.SetSize(r.size, true);
        for (int i = 0; i < r.defaults; ++i) expected.m_prop.m_value[i] = expected.m_prop.m_default[i];
        // Choosing watercolour also clears the first tip's soft edge; for the other rows the edge
        // must stay as loaded.
        if (r.type == zelk::BrushWC) expected.Stroke0().Tip(0)->m_softEdge = false;
        Choose(dialog->m_type, entry);
        ExpectSame(expected, brush);
        // The changed brush is the new revert copy.
        ExpectSame(expected, dialog->RevertCopy());
        // The button is enabled although the brush equals the revert copy at this point, so its
        // state cannot be worked out by comparing the two.
        EXPECT_TRUE(dialog->m_revertButton->isEnabled());
    }
}

TEST_F(BrushEditControls, BitmapScriptEraserAndUnifiedLists)
{
    // Bitmap types in list order. Unlike the ordinary list, choosing one sets the type and no
    // preset size, opacity or pressure, so SetType alone gives the expected record.
    const zelk::TBrushType bitmap[] = {zelk::BrushBitmap,    zelk::BrushBitmapWC,   zelk::BrushScatter,
                                       zelk::BrushScatterWC, zelk::BrushScatterMix, zelk::BrushPattern,
                                       zelk::BrushRoller};
    for (int entry = 0; entry < 7; ++entry) {
        LoadPreset(WidgetBrushList::PresetBitmapLeaf);
        ASSERT_EQ(dialog->m_type->count(), 7);
        EXPECT_FALSE(dialog->m_material->isHidden());
        CBrushInfo expected = brush;
        expected.SetType(bitmap[entry]);
        Choose(dialog->m_type, entry);
        ExpectSame(expected, brush);
    }
    // A script brush has a single entry, so its type cannot be changed here, and pressure to
    // opacity is disabled.
    LoadPreset(WidgetBrushList::PresetScriptMarker);
    ASSERT_EQ(dialog->m_type->count(), 1);
    EXPECT_EQ(dialog->m_type->itemText(0), QString("Brush Script"));
    EXPECT_FALSE(dialog->m_opacityPressure->isEnabled());

    // The flag is raised before the load because the load fills the type list. The eraser tool
    // offers one entry, and choosing it must leave the stored type as the pen's.
    eraser = true;
    LoadPreset(WidgetBrushList::PresetPen);
    ASSERT_EQ(dialog->m_type->count(), 1);
    EXPECT_EQ(dialog->m_type->itemText(0), QString("Eraser"));
    Choose(dialog->m_type, 0);
    EXPECT_EQ(brush.Type(), zelk::BrushPen);
    eraser = false;

    // A unified brush has one type entry and three tabs, and the material list and the size switch
    // are hidden. A stroke's preview is visible exactly when that stroke is enabled.
    WidgetBrushList::SetPresetUnified(&brush, 1);
    dialog->getBrushInfo(&brush, true);
    ASSERT_EQ(dialog->m_type->count(), 1);
    EXPECT_EQ(dialog->m_type->itemText(0), QString("Unified"));
    EXPECT_TRUE(dialog->m_material->isHidden());
    EXPECT_TRUE(dialog->m_sizePressure->isHidden());
    ASSERT_EQ(dialog->m_tabs->count(), 3);
    EXPECT_EQ(dialog->m_tabs->tabText(2), QString("Post Processing"));
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(!dialog->m_strokePreview[s]->isHidden(), brush.m_unified.Stroke(s).Enabled()) << s;
}

TEST_F(BrushEditControls, LastTabIsKeptWhenItExists)
{
    // The remembered tab is a static member, so it outlives a load. A unified brush has three
    // tabs, so index 3 does not exist and tab 0 is shown, yet the remembered 3 must survive for
    // the next ordinary brush.
    LoadPreset(WidgetBrushList::PresetPen);
    ASSERT_EQ(dialog->m_tabs->count(), 4);
    dialog->m_tabs->setCurrentIndex(3);
    EXPECT_EQ(DialogBrushEdit::gLastTab, 3);
    LoadPreset(WidgetBrushList::PresetWater);
    EXPECT_EQ(dialog->m_tabs->currentIndex(), 3);
    WidgetBrushList::SetPresetUnified(&brush, 2);
    dialog->getBrushInfo(&brush, true);
    EXPECT_EQ(dialog->m_tabs->currentIndex(), 0);
    EXPECT_EQ(DialogBrushEdit::gLastTab, 3);
    // Being static it would also outlive this test, so it is set back for those that follow.
    DialogBrushEdit::gLastTab = 0;
}

// ---------------------------------------------------------------- round trip

using BrushEditRoundTrip = BrushEditFixture;

TEST_F(BrushEditRoundTrip, LoadAndApplyChangeNothing)
{
    // The records are collected first with a name each, so one loop can run the same load and
    // apply over them and a failure says which record broke.
    std::vector<std::pair<std::string, CBrushInfo>> records;
    for (int t = 0; t < zelk::kBrushTypeCount; ++t) {
        CBrushInfo b;
        b.SetType(zelk::TBrushType(t));
        records.emplace_back("type " + std::to_string(t), b);
    }
    for (int p = 0; p < WidgetBrushList::PRESET_COUNT; ++p) {
        CBrushInfo b;
        WidgetBrushList::SetPreset(&b, p);
        records.emplace_back("preset " + std::to_string(p), b);
    }
    for (int p = 1; p <= 5; ++p) {
        CBrushInfo b;
        WidgetBrushList::SetPresetUnified(&b, p);
        records.emplace_back("unified " + std::to_string(p), b);
    }
    // Values between the bars' steps, an exponent at the ends of the curve, a blend
    // mode the list does not offer, a fractional size above the snapping size.
    for (double opacity : {0.29, 0.57, 0.58, 0.333}) {
        CBrushInfo b;
        WidgetBrushList::SetPreset(&b, WidgetBrushList::PresetPen);
        // The bars work in whole percent. 0.29 * 100 falls just below 29 in a double, so a trip
        // through a truncated percent would bring back 0.28, and 0.333 could not return from a
        // whole step at all.
        b.m_opacity = opacity;
        b.SetSizeMin(opacity);
        records.emplace_back("fraction " + std::to_string(opacity), b);
    }
    for (double gamma : {0.2, 4.0, 1.37}) {
        CBrushInfo b;
        b.m_control = gamma;
        records.emplace_back("gamma " + std::to_string(gamma), b);
    }
    {
        CBrushInfo b;
        // Above 15 the bar snaps to whole pixels, so writing the bar's value back without an edit
        // would turn 40.4 into 40.
        b.SetSize(40.4, true);
        records.emplace_back("size 40.4", b);
    }
    {
        // A dab interval above the stroke page's slider and a transparent stroke colour.
        CBrushInfo b;
        WidgetBrushList::SetPresetUnified(&b, 1);
        b.m_unified.Stroke(0).SetInterval(5.0);
        b.m_unified.Stroke(0).SetDrawColor(zelk::CBrushUnifiedTip::DrawColorTrans_);
        records.emplace_back("interval 5, transparent colour", b);
    }
    for (auto& [name, record] : records) {
        SCOPED_TRACE(name);
        Load(record);
        // Writes the controls back with no edit made. A control that can hold only a rounded or
        // clipped form of a field must not overwrite that field.
        dialog->setBrushInfo();
        ExpectSame(record, brush);
    }
}

// ---------------------------------------------------------------- revert, cancel, keep

using BrushEditRevert = BrushEditFixture;

TEST_F(BrushEditRevert, RevertAndCancelRestoreEscAndOkKeep)
{
    for (const char* how : {"revert", "cancel", "esc", "ok"}) {
        SCOPED_TRACE(how);
        // Shown again in each round, because cancel, Esc and OK hide the dialog.
        dialog->show();
        LoadPreset(WidgetBrushList::PresetWater);
        brush.m_name = L"Wet";
        // Loaded a second time so the revert copy carries the name Wet; with the first load alone,
        // revert would bring back the preset's name.
        dialog->getBrushInfo(&brush, true);
        const CBrushInfo loaded = brush;
        EXPECT_FALSE(dialog->m_revertButton->isEnabled());
        TypeInto(dialog->m_name, "Dry");
        TypeInto(dialog->m_width, "33");
        dialog->m_sizePressure->click();
        EXPECT_TRUE(dialog->m_revertButton->isEnabled());
        // The three edits made through the model's setters, as the record expected where they are
        // kept.
        CBrushInfo edited = loaded;
        edited.m_name = L"Dry";
        edited.SetSize(33, true);
        edited.SetPressureToSize(!loaded.PressureToSize());
        const std::string h = how;
        if (h == "revert") {
            dialog->m_revertButton->click();
            EXPECT_TRUE(dialog->isVisible());
        } else if (h == "cancel") {
            emit dialog->m_buttons->rejected();
            EXPECT_FALSE(dialog->isVisible());
        } else if (h == "esc") {
            // Esc closes the dialog but keeps the edits, unlike Cancel, so it must not share the
            // path of rejected.
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
            EXPECT_FALSE(dialog->isVisible());
        } else {
            emit dialog->m_buttons->accepted();
            EXPECT_FALSE(dialog->isVisible());
        }
        // The edits reach the brush while they are made, so Esc and OK have nothing left to write,
        // whereas revert and cancel have to put the loaded record back.
        ExpectSame(h == "revert" || h == "cancel" ? loaded : edited, brush);
        if (h == "revert") {
            EXPECT_EQ(dialog->m_name->text(), QString("Wet"));
            EXPECT_FALSE(dialog->m_revertButton->isEnabled());
        }
    }
}

// A stroke-page slider stepped with a key has no release to apply it: closing the
// editor by OK, Esc or its close button, which keep the edits, keeps this one too, as
// the same step with the handle held does.
TEST_F(BrushEditRevert, OkEscAndCloseKeepASliderSteppedWithAKey)
{
    for (const char* how : {"ok", "esc", "close"}) {
        SCOPED_TRACE(how);
        WidgetBrushList::SetPresetUnified(&brush, 1);
        const CBrushInfo loaded = brush;
        // The oracle: the same step made during a drag, applied at the release.
        dialog->show();
        Load(loaded);
        QSlider* slider = dialog->m_option2->Stroke(0)->m_sliderOpacity;
        // With the handle held down, the key's step is applied by the release, which gives the
        // record the released and unreleased steps are both expected to reach.
        slider->setSliderDown(true);
        QTest::keyClick(slider, Qt::Key_Home);
        slider->setSliderDown(false);
        const CBrushInfo dragged = brush;
        // If the preset's opacity were already at the slider's minimum, Home would change nothing
        // and the comparison at the end would prove nothing.
        ASSERT_NE(dragged.m_unified.Stroke(0).m_opacity, loaded.m_unified.Stroke(0).m_opacity);

        // Starts again from the loaded record, this time without a press or release, so closing
        // the dialog is what has to apply the step.
        Load(loaded);
        QTest::keyClick(slider, Qt::Key_Home);
        const std::string h = how;
        if (h == "ok")
            emit dialog->m_buttons->accepted();
        else if (h == "esc")
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            dialog->close();
        EXPECT_FALSE(dialog->isVisible());
        ExpectSame(dragged, brush);
    }
}

TEST_F(BrushEditRevert, TypeChangeMakesTheNewRevertCopy)
{
    LoadPreset(WidgetBrushList::PresetPen);
    // Entry 3 is Watercolor, whose row sets size 80 and opacity 0.7.
    Choose(dialog->m_type, 3);
    const CBrushInfo watercolour = brush;
    EXPECT_EQ(brush.Type(), zelk::BrushWC);
    EXPECT_EQ(brush.Size(), 80);
    EXPECT_EQ(brush.m_opacity, 0.7);
    TypeInto(dialog->m_width, "12");
    // Undoes the width typed after the type change and stops there; the pen that was loaded at the
    // start is not brought back.
    dialog->m_revertButton->click();
    ExpectSame(watercolour, brush);
}

// ---------------------------------------------------------------- timers

using BrushEditTimers = BrushEditFixture;

TEST_F(BrushEditTimers, RestedSliderAppliesAfterItsDelay)
{
    LoadPreset(WidgetBrushList::PresetWater);
    const int before = brush.m_prop.m_value[0];
    QSlider* slider = dialog->m_option->m_slider[0];
    slider->setValue(before + 5);
    // The caption follows the slider at once, with the slot's offset added, while the brush still
    // holds the old value.
    EXPECT_EQ(dialog->m_option->m_value[0]->text(), QString::number(before + 5 + brush.m_prop.m_offset[0]));
    EXPECT_EQ(brush.m_prop.m_value[0], before);
    // The second move restarts the wait. Counted from the first move, the moves are at 0 and 300,
    // the tick at 800 is exactly 500 after the second and does nothing, and the tick at 801
    // applies. A wait counted from the first move would already have ended at 800.
    g_now += 300;
    slider->setValue(before + 9);
    g_now += 500;
    dialog->Tick();
    EXPECT_EQ(brush.m_prop.m_value[0], before);
    g_now += 1;
    dialog->Tick();
    EXPECT_EQ(brush.m_prop.m_value[0], before + 9);
}

TEST_F(BrushEditTimers, ListsAreSavedOnceTheEditsRest)
{
    LoadPreset(WidgetBrushList::PresetPen);
    // Loading a brush is not an edit, so this tick must neither save nor leave a save pending.
    dialog->Tick();
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(dialog->SavePending());
    TypeInto(dialog->m_width, "22");
    g_now += 2000;
    dialog->Tick();
    // This second edit, 2000 after the first, moves the save back: it falls due SAVE_DELAY_MS
    // after the click, not after the typing. One save then covers both edits.
    dialog->m_sizePressure->click();
    g_now += DialogBrushEdit::SAVE_DELAY_MS - 1;
    dialog->Tick();
    EXPECT_EQ(saves, 0);
    g_now += 1;
    dialog->Tick();
    EXPECT_EQ(saves, 1);
    // With no new edit the passing of time causes no further save.
    g_now += 10000;
    dialog->Tick();
    EXPECT_EQ(saves, 1);
    // A failed save is reported in the log.
    saveOk = false;
    dialog->m_sizePressure->click();
    g_now += DialogBrushEdit::SAVE_DELAY_MS;
    dialog->Tick();
    // A failed attempt counts here as well, so the total rises to 2 even though nothing was
    // stored.
    EXPECT_EQ(saves, 2);
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const QString& l) { return l.contains("could not be saved"); }));
}

// ---------------------------------------------------------------- the brush thread

using BrushEditThread = BrushEditFixture;

TEST_F(BrushEditThread, WritesWaitWhileAStrokeDraws)
{
    LoadPreset(WidgetBrushList::PresetPen);
    const CBrushInfo start = brush;
    // From here the dialog is told that a stroke is using the record, so a write would change the
    // brush in the middle of the stroke.
    busy = true;
    dialog->m_sizePressure->click();
    ClickAt(dialog->m_opacityBar, dialog->m_opacityBar->width() / 4);
    ClickAt(dialog->m_widthBar, dialog->m_widthBar->width() / 2);
    // The switch and the two bars keep their new state and mark an apply as waiting; the record
    // itself is untouched.
    EXPECT_TRUE(dialog->ApplyDeferred());
    ExpectSame(start, brush);
    // Refused outright: a type change, a typed width, a revert.
    Choose(dialog->m_type, 3);
    TypeInto(dialog->m_width, "77");
    dialog->m_revertButton->click();
    ExpectSame(start, brush);
    // A tick while the stroke still runs must leave the apply waiting and not force it through.
    dialog->Tick();
    ExpectSame(start, brush);

    busy = false;
    dialog->Tick();
    EXPECT_FALSE(dialog->ApplyDeferred());
    // The expected record has the switch and both bars but the old type, so the refused type
    // change must not surface later and the refused revert must not have dropped the waiting
    // edits.
    CBrushInfo expected = start;
    expected.SetPressureToSize(!start.PressureToSize());
    expected.m_opacity = dialog->m_opacityBar->m_bar.Pos(0) / 100.0;
    const double v = dialog->m_widthBar->m_bar.GetValue();
    expected.SetSize(v >= 15 ? std::lround(v) : v, true);
    ExpectSame(expected, brush);
}

TEST_F(BrushEditThread, ListMovesReBindOrClearTheRecord)
{
    LoadPreset(WidgetBrushList::PresetPen);
    // Stands for the same brush at a new address, as after its list has moved its entries; the
    // dialog holds a plain pointer and has to be told.
    CBrushInfo moved = brush;
    dialog->rebindBrush(&moved);
    EXPECT_EQ(dialog->brushInfo, &moved);
    TypeInto(dialog->m_width, "31");
    EXPECT_EQ(moved.Size(), 31);
    // The edit went to the new record alone; the old address is no longer written to.
    EXPECT_NE(brush.Size(), 31);
    // With no record bound, typing, clicking, reverting and ticking must all do nothing, and above
    // all not reach the record that was bound last.
    dialog->rebindBrush(nullptr);
    EXPECT_EQ(dialog->brushInfo, nullptr);
    TypeInto(dialog->m_width, "44");
    dialog->m_sizePressure->click();
    dialog->m_revertButton->click();
    dialog->Tick();
    EXPECT_EQ(moved.Size(), 31);
}

} // namespace

// ---------------------------------------------------------------- a stroke on the brush thread

namespace {

// Gives at most count events, and fewer when the recording is shorter, so the caller checks the
// size. Coordinates are scaled by 0.15, so a recorded x of 1000 becomes 150; pressure is kept.
std::vector<zelk::NStrokeEvent> RecordedStroke(size_t count)
{
    const std::vector<zelk::bench::NRecordedEvent> recorded =
        zelk::bench::LoadRecordedStroke(MH_SOURCE_DIR "/tests/data/stroke/stroke-lissajous-3000.txt");
    std::vector<zelk::NStrokeEvent> events;
    for (size_t i = 0; i < recorded.size() && i < count; ++i)
        events.push_back({recorded[i].x * 0.15, recorded[i].y * 0.15, recorded[i].pressure});
    return events;
}

// Compares colour and alpha pixel by pixel and stops at the first difference. Both layers must
// cover w by h.
bool SameLayer(zelk::NStrokeRoad& a, zelk::NStrokeRoad& b, int w, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (a.Layer()->Img32().PixelGetAverage(x, y, 0).argb !=
                b.Layer()->Img32().PixelGetAverage(x, y, 0).argb)
                return false;
    return true;
}

} // namespace

TEST_F(BrushEditThread, AStrokeDuringABarDragDrawsWithItsStartBrush)
{
    const std::vector<zelk::NStrokeEvent> events = RecordedStroke(300);
    ASSERT_EQ(events.size(), 300u);
    constexpr int kSide = 640;
    LoadPreset(WidgetBrushList::PresetPen);
    brush.SetSize(12, true);
    dialog->getBrushInfo(&brush, true);
    // A copy by value, which the dialog cannot reach; the reference stroke is drawn with it.
    const CBrushInfo start = brush;

    zelk::NStrokeRoad reference(kSide, kSide, kSide, kSide, start);
    reference.Replay(events, true);
    // Samples every second pixel both ways and asks for more than 500 painted ones, since two
    // empty layers would also be equal.
    int painted = 0;
    for (int y = 0; y < kSide; y += 2)
        for (int x = 0; x < kSide; x += 2)
            painted += reference.Layer()->Img32().PixelGetAverage(x, y, 0).a > 0;
    ASSERT_GT(painted, 500);

    // The stroke draws with the editor's own record; its first event waits until
    // the drag over the width bar has ended.
    zelk::NStrokeRoad road(kSide, kSide, kSide, kSide, start);
    // Replaces the road's brush by the live record the editor is bound to, so a write during the
    // stroke would show up as a difference from the reference.
    road.Manager().Control()->SetBrushInfo(&brush);
    // Atomic because the drawing side and the test's own thread both use them: one sets started
    // and waits for dragged, the other does the reverse.
    std::atomic<bool> started{false}, dragged{false};
    // Holds the stroke at its first step until the drag is over. The wait ends after 20000 rounds
    // of 500 microseconds, about 10 seconds, so a failed test does not hang.
    road.SetStepHook([&] {
        started = true;
        for (int i = 0; i < 20000 && !dragged; ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    });
    zelk::HeronCanvasThread& thread = road.Thread();
    NBrushEditDock dock = BrushEditDock();
    // Busy is now answered from the real canvas thread's state instead of the fixture's flag, so
    // the guard is tried against a stroke that is truly under way.
    dock.brushBusy = [&thread]() { return thread.Pressed() || thread.Processing(); };
    InstallBrushEditDock(dock);

    // The replay blocks in the hook, so it needs a thread of its own while this one plays the user
    // at the dialog.
    std::thread input([&] { road.Replay(events, true); });
    for (int i = 0; i < 20000 && !started; ++i) std::this_thread::sleep_for(std::chrono::microseconds(500));
    // The drag must begin after the stroke has, or the dialog would be free to write the size
    // before the first event.
    ASSERT_TRUE(started);
    WidgetTrackbarSimple2* bar = dialog->m_widthBar;
    const int y = bar->height() / 2;
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(5, y));
    for (int x = 5; x < bar->width() - 5; x += 7) QTest::mouseMove(bar, QPoint(x, y));
    // The release is the moment a drag normally applies its value, and it happens while the stroke
    // is still held.
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() * 2 / 3, y));
    // The captions follow the bar; the record waits.
    EXPECT_NE(dialog->m_width->text(), QString("12"));
    // The record keeps the size the stroke began with, although the bar and the box already show
    // another.
    EXPECT_EQ(brush.Size(), 12);
    dragged = true;
    // The flag set just before lets the stroke go on; joining makes sure the replay has finished
    // before its layer is read.
    input.join();

    EXPECT_TRUE(SameLayer(reference, road, kSide, kSide));
    // Once the stroke is over the deferred apply writes the bar's size.
    dialog->Tick();
    // The expected size follows the bar's rule: whole pixels from 15 on, fractions below. The last
    // check shows that the drag really moved away from 12, so the apply did happen.
    const double v = bar->m_bar.GetValue();
    EXPECT_EQ(brush.Size(), v >= 15 ? std::lround(v) : v);
    EXPECT_NE(brush.Size(), 12);
}
