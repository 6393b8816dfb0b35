// Every control of the stroke page, acted on as a user does, leaves the brush equal to
// the loaded brush changed by the model's own setters; the cases are in
// tests/data/brush_editor/stroke_controls.txt.
#include "tests/app/dialogs/brush/page_fixture.h"

#include "app/dialogs/brush/page_input_controls.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QTimerEvent>

#include <map>

namespace {

using namespace brush_pages_test;
using zelk::CBrushInputControl;
using zelk::CBrushUnifiedStroke;
using zelk::CBrushUnifiedTip;

// One row of the case file. The control is a key of the maps in Act and the field is a key of
// Fields(). Both are given because the two sets of names differ: "tipShape" exists only as a
// control and "tipType" only as a field.
struct NCase {
    QString control;
    // A slider position, a combo index or, for a check box, zero for off and any other number for
    // on.
    int value;
    QString field;
    // Kept as text because it may be the word "blend3" instead of a number; the test body turns it
    // into a double.
    QString expected;
    // Position of the row in the case file, counted from 1, so that a failure message leads
    // straight to it.
    int line;
};

// Reads one case per line, four words separated by spaces. Problems are reported with EXPECT
// because the ASSERT macros of gtest return without a value and do not compile in a function that
// returns a vector. Malformed lines are left out of the result, and the test checks that enough
// cases remain.
std::vector<NCase> ReadCases()
{
    std::vector<NCase> cases;
    QFile file(QStringLiteral(MH_SOURCE_DIR "/tests/data/brush_editor/stroke_controls.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    int line = 0;
    while (!file.atEnd()) {
        // Counted before blank lines and comments are skipped, so the number agrees with what a
        // text editor shows.
        ++line;
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        if (text.isEmpty() || text.startsWith('#')) continue;
        const QStringList parts = text.split(' ', Qt::SkipEmptyParts);
        EXPECT_EQ(parts.size(), 4) << "line " << line;
        // The EXPECT above only records the failure, so a line with too few words has to be
        // skipped before parts[3] is read.
        if (parts.size() != 4) continue;
        cases.push_back({parts[0], parts[1].toInt(), parts[2], parts[3], line});
    }
    return cases;
}

// A field of the stroke or of its first tip, read and written through the model.
struct NField {
    // Both directions go through double, so flags, whole numbers and fractions fit in one table
    // and are compared in one way.
    std::function<double(const CBrushUnifiedStroke&)> get;
    std::function<void(CBrushUnifiedStroke&, double)> set;
};

// For members that are already double, so nothing is lost on the way. The member pointer is
// captured by value, which keeps the closures usable after this function has returned.
NField StrokeField(double CBrushUnifiedStroke::*member)
{
    return {[member](const CBrushUnifiedStroke& s) { return s.*member; },
            [member](CBrushUnifiedStroke& s, double v) { s.*member = v; }};
}
// Writing cuts off the fraction: 2.9 would be stored as 2.
NField IntField(int CBrushUnifiedStroke::*member)
{
    return {[member](const CBrushUnifiedStroke& s) { return double(s.*member); },
            [member](CBrushUnifiedStroke& s, double v) { s.*member = int(v); }};
}
// Any non-zero number switches the flag on, but reading gives exactly 0 or 1. A case should
// therefore expect 0 or 1: with 2, the check that the case changes something would pass even if
// the flag were already set.
NField BoolField(bool CBrushUnifiedStroke::*member)
{
    return {[member](const CBrushUnifiedStroke& s) { return double(s.*member); },
            [member](CBrushUnifiedStroke& s, double v) { s.*member = v != 0; }};
}
// T is deduced from the member pointer, so one function serves flags, whole numbers and fractions;
// T(v) then converts by the rules of that type. Only tip 0 is reached, so the stroke must have at
// least one tip.
template <class T>
NField TipField(T CBrushUnifiedTip::*member)
{
    return {[member](const CBrushUnifiedStroke& s) { return double(s.Tip(0)->*member); },
            [member](CBrushUnifiedStroke& s, double v) { s.Tip(0)->*member = T(v); }};
}
// The flag sits inside a control object of the stroke, so it takes a member pointer to find the
// object and a source to pick the input within it.
NField ControlField(CBrushInputControl CBrushUnifiedStroke::*member, int source)
{
    return {[=](const CBrushUnifiedStroke& s) { return double((s.*member).Enabled(source)); },
            [=](CBrushUnifiedStroke& s, double v) { (s.*member).SetEnabled(source, v != 0); }};
}
// Chains two member pointers, first to the jitter object of the stroke and then to one of its
// parts, so the same function covers hue, lightness and alpha.
NField JitterField(zelk::CBrushColorJitter CBrushUnifiedStroke::*member, int zelk::CBrushColorJitter::*part)
{
    return {[=](const CBrushUnifiedStroke& s) { return double((s.*member).*part); },
            [=](CBrushUnifiedStroke& s, double v) { (s.*member).*part = int(v); }};
}
// The counterpart of JitterField for the jitter object held by tip 0.
NField TipJitterField(int zelk::CBrushColorJitter::*part)
{
    return {[=](const CBrushUnifiedStroke& s) { return double(s.Tip(0)->m_colorJitter.*part); },
            [=](CBrushUnifiedStroke& s, double v) { s.Tip(0)->m_colorJitter.*part = int(v); }};
}

// Maps the field names of the case file to their accessors. Where an entry calls a setter of the
// stroke instead of writing a member, everything that setter changes becomes part of the expected
// brush, which the comparison of whole strokes then demands of the page too. A new field in the
// case file needs an entry here, or the test stops at its lookup.
const std::map<QString, NField>& Fields()
{
    using S = CBrushUnifiedStroke;
    using J = zelk::CBrushColorJitter;
    // Built on the first call and kept until the program ends, so the returned reference and the
    // iterators taken from it stay valid.
    static const std::map<QString, NField> fields = {
        {"merge", {[](const S& s) { return double(s.Merge()); }, [](S& s, double v) { s.SetMerge(int(v)); }}},
        {"blend", {[](const S& s) { return double(s.Blend()); }, [](S& s, double v) { s.SetBlend(int(v)); }}},
        {"draw", {[](const S& s) { return double(s.Draw()); }, [](S& s, double v) { s.SetDraw(int(v)); }}},
        {"aa", IntField(&S::m_aa)},
        {"aaSoftness", IntField(&S::m_aaSoftness)},
        {"prioritizeAA", BoolField(&S::m_prioritizeAA)},
        {"interval", {[](const S& s) { return s.Interval(); }, [](S& s, double v) { s.SetInterval(v); }}},
        {"sizeMul", StrokeField(&S::m_sizeMul)},
        {"sizePressure", ControlField(&S::m_sizeControl, CBrushInputControl::SourcePressure)},
        {"sizeSpeed", ControlField(&S::m_sizeControl, CBrushInputControl::SourceSpeed)},
        {"opacity", StrokeField(&S::m_opacity)},
        {"opacityByInterval", BoolField(&S::m_opacityByInterval)},
        {"opacityPressure", ControlField(&S::m_opacityControl, CBrushInputControl::SourcePressure)},
        {"opacitySpeed", ControlField(&S::m_opacityControl, CBrushInputControl::SourceSpeed)},
        {"tipIndex", IntField(&S::m_tipIndex)},
        {"tipOrder", IntField(&S::m_tipOrder)},
        {"tipType", TipField(&CBrushUnifiedTip::m_type)},
        {"rotAlong", TipField(&CBrushUnifiedTip::m_rotAlong)},
        {"rotDeg", TipField(&CBrushUnifiedTip::m_rotDeg)},
        {"rotRandom", TipField(&CBrushUnifiedTip::m_rotRandomPer)},
        {"tipMul", TipField(&CBrushUnifiedTip::m_mul)},
        {"tipWeight", TipField(&CBrushUnifiedTip::m_weight)},
        {"softEdge", TipField(&CBrushUnifiedTip::m_softEdge)},
        {"hardness", TipField(&CBrushUnifiedTip::m_softEdgeHardness)},
        {"tipColorStroke", TipField(&CBrushUnifiedTip::m_drawColorStroke)},
        {"tipColor", TipField(&CBrushUnifiedTip::m_drawColor)},
        {"tipOpacity", TipField(&CBrushUnifiedTip::m_opacityPer)},
        {"tipJitterHue", TipJitterField(&J::m_hue)},
        {"tipJitterLight", TipJitterField(&J::m_lightness)},
        {"tipJitterAlpha", TipJitterField(&J::m_alpha)},
        {"mix",
         {[](const S& s) { return double(s.MixColor()); }, [](S& s, double v) { s.SetMixColor(int(v)); }}},
        {"drawColor",
         {[](const S& s) { return double(s.DrawColor()); }, [](S& s, double v) { s.SetDrawColor(int(v)); }}},
        {"wcMix", IntField(&S::m_wcMix)},
        {"wcMixPressure", ControlField(&S::m_wcMixControl, CBrushInputControl::SourcePressure)},
        {"wcWater", IntField(&S::m_wcWater)},
        {"wcWaterSpeed", ControlField(&S::m_wcWaterControl, CBrushInputControl::SourceSpeed)},
        {"wcExt", IntField(&S::m_wcExt)},
        {"wcExtPressure", ControlField(&S::m_wcExtControl, CBrushInputControl::SourcePressure)},
        {"strokeJitterHue", JitterField(&S::m_colorJitter, &J::m_hue)},
        {"strokeJitterLight", JitterField(&S::m_colorJitter, &J::m_lightness)},
        {"strokeJitterAlpha", JitterField(&S::m_colorJitter, &J::m_alpha)},
        {"scatter", BoolField(&S::m_scatterEnabled)},
        {"scatterTimes", StrokeField(&S::m_scatterTimes)},
        {"scatterSize", StrokeField(&S::m_scatterSizePer)},
        {"scatterRandom", StrokeField(&S::m_scatterRandomPer)},
        {"scatterSpread", StrokeField(&S::m_scatterSpread)},
        {"scatterPoint", BoolField(&S::m_scatterPoint)},
        {"scatterPointDensity", StrokeField(&S::m_scatterPointDensityPer)},
        {"ofsX", StrokeField(&S::m_ofsXPer)},
        {"ofsY", StrokeField(&S::m_ofsYPer)},
        {"ofsPressure", BoolField(&S::m_ofsPressure)},
        {"textureOp",
         {[](const S& s) { return double(s.TextureOp()); }, [](S& s, double v) { s.SetTextureOp(int(v)); }}},
        {"textureEffect",
         {[](const S& s) { return s.TextureEffect(); }, [](S& s, double v) { s.SetTextureEffect(v); }}},
        {"texturePressure", ControlField(&S::m_textureEffectControl, CBrushInputControl::SourcePressure)},
        {"textureSizeMul",
         {[](const S& s) { return s.TextureSizeMul(); }, [](S& s, double v) { s.SetTextureSizeMul(v); }}},
        {"textureBright", IntField(&S::m_textureBrightness)},
        {"textureContrast", IntField(&S::m_textureContrast)},
        {"textureInvert",
         {[](const S& s) { return double(s.TextureInvert()); },
          [](S& s, double v) { s.SetTextureInvert(v != 0); }}},
        {"textureRandomOfs",
         {[](const S& s) { return double(s.TextureRandomOfs()); },
          [](S& s, double v) { s.SetTextureRandomOfs(v != 0); }}},
    };
    return fields;
}

// Acts on the controls of page 1, the page of the middle stroke, so that the test can also see a
// change that spills over to the stroke before or after it.
class StrokePageControls : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        MakeStrokePages();
    }
    // Lets the slider debounce of page 1 run out without waiting. The clock has to move first,
    // because the page compares times when the timer event arrives; 400 ms is beyond the 300 ms a
    // slider must rest. sendEvent delivers directly, so an apply caused by it is done when this
    // returns.
    void Rest()
    {
        g_now += 400;
        QTimerEvent e(Page(1).TimerId());
        QCoreApplication::sendEvent(&Page(1), &e);
    }
    // Performs the case's action on page; false for a control the table does not know.
    bool Act(WidgetBrushEditStroke& page, const NCase& c)
    {
        // The maps are built anew on each call because they hold the widget pointers of the page
        // passed in. No name appears in two of the three maps, so the order of the lookups below
        // does not matter.
        const std::map<QString, QSlider*> sliders = {
            {"aaSoftness", page.m_sliderAASoftness},
            {"interval", page.m_sliderInterval},
            {"sizeMul", page.m_sliderSizeMul},
            {"opacity", page.m_sliderOpacity},
            {"rotDeg", page.m_sliderRotDeg},
            {"rotRandom", page.m_sliderRotRandom},
            {"tipMul", page.m_sliderTipMul},
            {"tipWeight", page.m_sliderTipWeight},
            {"hardness", page.m_sliderSoftEdgeHardness},
            {"tipOpacity", page.m_sliderTipOpacity},
            {"tipJitterHue", page.m_sliderTipJitterHue},
            {"tipJitterLight", page.m_sliderTipJitterLight},
            {"tipJitterAlpha", page.m_sliderTipJitterAlpha},
            {"wcMix", page.m_sliderWcMix},
            {"wcWater", page.m_sliderWcWater},
            {"wcExt", page.m_sliderWcExt},
            {"strokeJitterHue", page.m_sliderStrokeJitterHue},
            {"strokeJitterLight", page.m_sliderStrokeJitterLight},
            {"strokeJitterAlpha", page.m_sliderStrokeJitterAlpha},
            {"scatterStrong", page.m_sliderScatterStrong},
            {"scatterSize", page.m_sliderScatterSize},
            {"scatterRandom", page.m_sliderScatterRandom},
            {"scatterSpread", page.m_sliderScatterSpread},
            {"scatterPointRange", page.m_sliderScatterPointRange},
            {"ofsX", page.m_sliderOfsX},
            {"ofsY", page.m_sliderOfsY},
            {"textureEffect", page.m_sliderTextureEffect},
            {"textureSizeMul", page.m_sliderTextureSizeMul},
            {"textureBright", page.m_sliderTextureBright},
            {"textureContrast", page.m_sliderTextureContrast},
        };
        const std::map<QString, QComboBox*> combos = {
            {"merge", page.m_comboMerge},
            {"blend", page.m_comboBlend},
            {"draw", page.m_comboDraw},
            {"aa", page.m_comboAA},
            {"tipIndex", page.m_comboTipIndex},
            {"tipOrder", page.m_comboTipOrder},
            {"tipShape", page.m_comboTipShape},
            {"tipColor", page.m_comboTipColor},
            {"mix", page.m_comboMix},
            {"drawColor", page.m_comboDrawColor},
            {"textureOp", page.m_comboTextureOp},
        };
        // In the input controls, index 0 is the pressure box and index 1 the speed box, as the
        // names on the left show.
        const std::map<QString, QCheckBox*> checks = {
            {"darker", page.m_checkDarker},
            {"opacityAdjust", page.m_checkOpacityAdjust},
            {"rotAlong", page.m_checkRotAlong},
            {"softEdge", page.m_checkSoftEdge},
            {"tipColorStroke", page.m_checkTipColorStroke},
            {"scatter", page.m_checkScatter},
            {"scatterPoint", page.m_checkScatterPoint},
            {"ofsPressure", page.m_checkOfsPressure},
            {"textureInvert", page.m_checkTextureInvert},
            {"textureRandomOfs", page.m_checkTextureRandomOfs},
            {"sizePressure", page.m_sizeControl->m_control[0]->m_check},
            {"sizeSpeed", page.m_sizeControl->m_control[1]->m_check},
            {"opacityPressure", page.m_opacityControl->m_control[0]->m_check},
            {"opacitySpeed", page.m_opacityControl->m_control[1]->m_check},
            {"wcMixPressure", page.m_wcMixControl->m_control[0]->m_check},
            {"wcWaterSpeed", page.m_wcWaterControl->m_control[1]->m_check},
            {"wcExtPressure", page.m_wcExtControl->m_control[0]->m_check},
            {"texturePressure", page.m_textureEffectControl->m_control[0]->m_check},
        };
        // Some sliders apply only through the debounce and not on release, so the rest after the
        // drag is needed for their value to reach the brush.
        if (auto it = sliders.find(c.control); it != sliders.end()) {
            DragSlider(it->second, c.value);
            Rest();
            return true;
        }
        if (auto it = combos.find(c.control); it != combos.end()) {
            ChooseItem(it->second, c.value);
            return true;
        }
        // A Qt widget stays disabled while a parent is disabled, so enabling the box alone would
        // not be enough; the loop walks up through its parents and stops below the page.
        if (auto it = checks.find(c.control); it != checks.end()) {
            // Enabling may have switched the box off for this brush; a user sees it
            // enabled in the brushes where it matters.
            for (QWidget* w = it->second; w && w != &page; w = w->parentWidget()) w->setEnabled(true);
            // A click toggles, so it is sent only if the box is not yet in the wanted state.
            if (it->second->isChecked() != (c.value != 0)) Click(it->second);
            // Also false for a known box whose click did not take effect, which stops the test at
            // its ASSERT.
            return it->second->isChecked() == (c.value != 0);
        }
        return false;
    }
};

// Builds the expected brush without the page, by changing a copy of the loaded brush through
// Fields(), and compares it with what the page applied to the host. The ASSERTs end the whole test
// at the first case they fail in, while a failed EXPECT lets the remaining cases run.
TEST_F(StrokePageControls, EachControlChangesItsFieldAsTheModelsSetterDoes)
{
    const std::vector<NCase> cases = ReadCases();
    // Without this a missing or nearly empty case file would let the loop pass with nothing
    // tested.
    ASSERT_GT(cases.size(), 50u);
    for (const NCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << ": " << c.control.toStdString());
        const auto field = Fields().find(c.field);
        ASSERT_NE(field, Fields().end());
        // The word "blend3" stands for the blend value belonging to index 3 of the blend list,
        // taken from the model's own conversion so that the case file need not repeat the number.
        const double expected = c.expected == "blend3" ? double(zelk::CBrushInfo::Index2BlendMH(3, false))
                                                       : c.expected.toDouble();

        // A fresh brush for each case, so no case builds on the result of another.
        zelk::CBrushInfo start = ThreeStrokes();
        Load(start);
        // If the start value already equalled the expected one, a control that does nothing would
        // pass.
        ASSERT_NE(field->second.get(start.m_unified.Stroke(1)), expected) << "the case changes nothing";
        host.stroke = 1;
        ASSERT_TRUE(Act(Page(1), c));
        // A lower bound, because a released slider applies once on release and again after its
        // rest, while other controls need not.
        EXPECT_GE(host.applies, 1);

        zelk::CBrushInfo want = start;
        field->second.set(want.m_unified.Stroke(1), expected);
        // Strokes 0 and 2 are compared as well: they must come out exactly as loaded.
        for (int s = 0; s < 3; ++s) {
            SCOPED_TRACE(testing::Message() << "stroke " << s);
            ExpectSameStroke(want.m_unified.Stroke(s), host.brush.m_unified.Stroke(s));
        }
    }
}

} // namespace
