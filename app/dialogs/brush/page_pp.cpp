/*
 * Builds the page's controls and carries values both ways between them and a stroke's post-process
 * record. getPP fills the controls and remembers the exact fractions behind the rounded sliders;
 * setPP reads them back through Fraction, which picks the remembered value or the slider's own.
 * Slots for user changes end in PageApplyAndRepaint. Qt also emits change signals when code moves
 * a slider or the preset combo, so m_loading, m_updating and m_presetting mark those stretches and
 * keep a half-filled page from being applied.
 */
#include "app/dialogs/brush/page_pp.h"

#include "_vazav/brush/stroke_post.h"
#include "app/dialogs/brush/brush_edit_texts.h"
#include "app/dialogs/brush/page_host.h"
#include "zelk/core/vazav.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Caption ids of the sliders, in the order of TSlider.
constexpr int kSliderText[WidgetBrushEditPP::SliderCount] = {72, 73, 74, 75, 76, 77, 78, 79};

// Slider values of the three presets, in the order of TSlider, then the fade and ink shapes.
struct NPreset {
    // Slider positions from 0 to 100, not fractions: the 75 in the third preset sits at InkInLen
    // and reaches the record as 0.75.
    int value[WidgetBrushEditPP::SliderCount];
    int fade;
    int ink;
};
constexpr NPreset kPresets[3] = {
    {{100, 100, 50, 50, 0, 0, 0, 0}, 1, 1},
    {{80, 60, 0, 0, 15, 15, 30, 30}, 1, 1},
    {{80, 60, 0, 0, 75, 15, 40, 20}, 1, 0},
};

// Rounds to the nearest whole percent: 0.125 shows as 13, while m_loaded still holds 0.125.
int Percent(double fraction) { return int(std::lround(fraction * 100.0)); }

// The returned row has no parent yet; the caller must add it to a layout, which then owns it.
QHBoxLayout* Row(QWidget* label, QWidget* control, int labelStretch, int controlStretch)
{
    auto* row = new QHBoxLayout();
    row->addWidget(label, labelStretch);
    row->addWidget(control, controlStretch);
    return row;
}

} // namespace

WidgetBrushEditPP::WidgetBrushEditPP(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    setContentsMargins(4, 4, 4, 4);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);

    m_check = new QCheckBox(BrushEditStr(70), this);
    layout->addWidget(m_check);

    m_comboPreset = new QComboBox(this);
    m_comboPreset->addItems({QStringLiteral("---"), BrushEditStr(32), BrushEditStr(90), BrushEditStr(91)});
    QHBoxLayout* presetRow = Row(new QLabel(BrushEditStr(71), this), m_comboPreset, 2, 4);
    presetRow->addStretch(1);
    layout->addLayout(presetRow);

    auto addSlider = [&](int i) {
        m_slider[i] = new QSlider(this);
        initSlider(m_slider[i]);
        m_caption[i] = new QLabel(this);
        QHBoxLayout* row = Row(new QLabel(BrushEditStr(kSliderText[i]), this), m_slider[i], 2, 4);
        row->addWidget(m_caption[i], 1);
        layout->addLayout(row);
    };
    auto addShape = [&](QComboBox*& combo, int textId, int secondId) {
        combo = new QComboBox(this);
        combo->addItems({BrushEditStr(81), BrushEditStr(secondId)});
        QHBoxLayout* row = Row(new QLabel(BrushEditStr(textId), this), combo, 2, 4);
        row->addStretch(1);
        layout->addLayout(row);
    };
    // The rows on screen leave the enum's order only for the shape combos placed between them;
    // m_slider[i] still matches TSlider, which getPP and the presets index by.
    for (int i = StylusMul; i <= FadeOut; ++i) addSlider(i);
    addShape(m_comboFade, 80, 82);
    for (int i = InkInLen; i <= InkOutAdd; ++i) addSlider(i);
    addShape(m_comboInk, 84, 83);
    layout->addStretch();
    setLayout(layout);

    connect(m_check, &QCheckBox::clicked, this, &WidgetBrushEditPP::onClick);
    connect(m_comboPreset, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WidgetBrushEditPP::onComboPreset);
    // valueChanged also fires for setValue calls made by this class, so onSlider has to tell loads
    // and presets from user steps.
    for (QSlider* slider : m_slider) {
        connect(slider, &QSlider::valueChanged, this, &WidgetBrushEditPP::onSlider);
        connect(slider, &QSlider::sliderReleased, this, &WidgetBrushEditPP::onSliderReleased);
    }
    // activated fires only for a user's choice, so getPP and the presets can set these two combos
    // without starting an apply. The preset combo uses currentIndexChanged and needs m_updating
    // for that.
    connect(m_comboFade, QOverload<int>::of(&QComboBox::activated), this, &WidgetBrushEditPP::onCombo);
    connect(m_comboInk, QOverload<int>::of(&QComboBox::activated), this, &WidgetBrushEditPP::onCombo);
    // Until the first getPP there is no loaded fraction to give back, so Fraction must read the
    // sliders.
    for (bool& touched : m_touched) touched = true;
    updateCaption();
}

QSize WidgetBrushEditPP::sizeHint() const
{
    return QSize(zelk::CVazav::MagInt(400), zelk::CVazav::MagInt(450));
}

void WidgetBrushEditPP::paintEvent(QPaintEvent*) {}

void WidgetBrushEditPP::initSlider(QSlider* slider)
{
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 100);
}

void WidgetBrushEditPP::getPP(const zelk::CStrokePP& pp, bool allowed)
{
    // Without this flag, resetting the preset combo would apply the controls of the previous
    // record before the new one is shown.
    m_updating = true;
    m_comboPreset->setCurrentIndex(0);
    m_updating = false;

    m_check->setEnabled(allowed);
    m_check->setChecked(allowed && pp.m_enabled);
    const double fractions[SliderCount] = {pp.m_stylusMul, pp.m_fingerMul, pp.m_fadeIn,   pp.m_fadeOut,
                                           pp.m_inkInLen,  pp.m_inkOutLen, pp.m_inkInAdd, pp.m_inkOutAdd};
    m_loading = true;
    for (int i = 0; i < SliderCount; ++i) {
        // onSlider sees m_loading here and leaves m_touched alone. A fraction of 0.333 shows as 33
        // and setPP later writes 0.333 again.
        m_slider[i]->setValue(Percent(fractions[i]));
        m_loaded[i] = fractions[i];
        m_touched[i] = false;
    }
    m_loading = false;
    updateCaption();
    m_comboFade->setCurrentIndex(pp.m_fadeFunction == 1 ? 1 : 0);
    m_comboInk->setCurrentIndex(pp.m_inkFunction == 1 ? 1 : 0);
    enableDisable();
}

double WidgetBrushEditPP::Fraction(int i) const
{
    return m_touched[i] ? m_slider[i]->value() / 100.0 : m_loaded[i];
}

void WidgetBrushEditPP::setPP(zelk::CStrokePP& pp)
{
    pp.m_enabled = m_check->isChecked();
    pp.SetMul(Fraction(StylusMul), Fraction(FingerMul));
    pp.SetFadeInOut(Fraction(FadeIn), Fraction(FadeOut), m_comboFade->currentIndex() == 1 ? 1 : 0);
    // Fades above 100 % together are scaled down to fit the stroke: the two sliders
    // show the pair the brush keeps, loaded as if from the record.
    showKept(FadeIn, pp.m_fadeIn);
    showKept(FadeOut, pp.m_fadeOut);
    // The page has no control for the random amounts: the record keeps its own.
    pp.SetInkPool(Fraction(InkInLen), Fraction(InkInAdd), pp.m_inkInRandom, Fraction(InkOutLen),
                  Fraction(InkOutAdd), pp.m_inkOutRandom, m_comboInk->currentIndex() == 1 ? 1 : 0);
}

void WidgetBrushEditPP::showKept(int i, double kept)
{
    // A fraction kept as sent leaves the slider and its touched mark as they are. Otherwise a kept
    // 0.5714 shows as 57, and the next setPP sends 0.5714 rather than 0.57.
    if (kept == Fraction(i)) return;
    m_loading = true;
    m_slider[i]->setValue(Percent(kept));
    m_loading = false;
    m_loaded[i] = kept;
    m_touched[i] = false;
    updateCaption();
}

void WidgetBrushEditPP::enableDisable()
{
    const bool on = m_check->isChecked();
    m_comboPreset->setEnabled(on);
    for (QSlider* slider : m_slider) slider->setEnabled(on);
    m_comboFade->setEnabled(on);
    m_comboInk->setEnabled(on);
}

void WidgetBrushEditPP::updateCaption()
{
    for (int i = 0; i < SliderCount; ++i) m_caption[i]->setText(QString::number(m_slider[i]->value()) + " %");
}

void WidgetBrushEditPP::onSlider(int)
{
    if (m_loading) {
        updateCaption();
        return;
    }
    const QSlider* moved = nullptr;
    for (int i = 0; i < SliderCount; ++i) {
        // sender() is the slider whose signal is being handled; it alone loses its loaded
        // fraction.
        if (sender() != m_slider[i]) continue;
        m_touched[i] = true;
        moved = m_slider[i];
    }
    updateCaption();
    // A drag applies at its release; a key, the wheel or a click beside the handle
    // makes no release, so its step applies now, or the brush would not keep it.
    if (moved && !moved->isSliderDown() && !m_presetting) PageApplyAndRepaint();
}

void WidgetBrushEditPP::onSliderReleased()
{
    updateCaption();
    PageApplyAndRepaint();
}

void WidgetBrushEditPP::onClick(bool)
{
    enableDisable();
    PageApplyAndRepaint();
}

void WidgetBrushEditPP::onCombo(int)
{
    enableDisable();
    PageApplyAndRepaint();
}

void WidgetBrushEditPP::onComboPreset(int index)
{
    if (m_updating) return;
    // Entry 0 changes no control but still applies the page. Entries 1 to 3 map to kPresets[0] to
    // kPresets[2].
    if (index >= 1 && index <= 3) {
        const NPreset& preset = kPresets[index - 1];
        // The preset applies once, below, not slider by slider.
        m_presetting = true;
        for (int i = 0; i < SliderCount; ++i) m_slider[i]->setValue(preset.value[i]);
        m_presetting = false;
        m_comboFade->setCurrentIndex(preset.fade);
        m_comboInk->setCurrentIndex(preset.ink);
    }
    PageApplyAndRepaint();
}
