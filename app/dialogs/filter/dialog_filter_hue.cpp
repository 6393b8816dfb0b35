/*
 * Maps three sliders to the hue, saturation and brightness arguments of one engine filter. Each
 * slider slot rewrites its own caption and marks the dialog changed; the settle timer then brings
 * the preview. UpdateChild and Filter read the sliders directly, with the hue first wrapped to a
 * non-negative angle, so both work from the same values.
 */
#include "app/dialogs/filter/dialog_filter_hue.h"

#include "_vazav/heron/heron_filter.h"
#include "app/dialogs/filter/filter_slider_row.h"
#include "app/i18n/trans_filter.h"
#include "zelk/core/vazav.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSlider>

bool DialogFilterHue::gPosInit = false;
int DialogFilterHue::gPosX = 0;
int DialogFilterHue::gPosY = 0;

DialogFilterHue::DialogFilterHue(WidgetCanvas* canvas, QWidget* parent)
    : FilterDialogFrame(canvas, {gPosInit, gPosX, gPosY}, parent)
{
    UseSettle(51, 100);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* box = new QVBoxLayout(this);
    const NSliderRow hue = AddSliderRow(box, this, Trans_StrFilter(100), -180, 180, 0, 2, 8, 1);
    const NSliderRow s = AddSliderRow(box, this, Trans_StrFilter(101), 0, 200, 100, 2, 8, 1);
    const NSliderRow v = AddSliderRow(box, this, Trans_StrFilter(102), 0, 200, 100, 2, 8, 1);
    m_hue = hue.slider;
    m_hueLabel = hue.value;
    m_s = s.slider;
    m_sLabel = s.value;
    m_v = v.slider;
    m_vLabel = v.value;
    // Connected after the rows are built with their start values, so only later moves mark the
    // dialog changed.
    connect(m_hue, &QSlider::valueChanged, this, &DialogFilterHue::onHueChange);
    connect(m_s, &QSlider::valueChanged, this, &DialogFilterHue::onSChange);
    connect(m_v, &QSlider::valueChanged, this, &DialogFilterHue::onVChange);
    AddButtons(box);
    setWindowTitle(Trans_StrFilter(103));
    SetConstructed();
}

QSize DialogFilterHue::sizeHint() const { return QSize(zelk::CVazav::MagInt(500), 1); }

QString DialogFilterHue::Str(int id) const { return Trans_StrFilter(100 + id); }

QString DialogFilterHue::labelStr(int v) { return SignedCaption(v - 100); }

int DialogFilterHue::hueValue() const
{
    const int h = m_hue->value();
    // The slider's -30 becomes 330, while -180 and 180 both become 180, as they are the same
    // angle.
    return h < 0 ? h + 360 : h;
}

void DialogFilterHue::onHueChange(int v)
{
    // labelStr subtracts the neutral 100 of the other two sliders. Hue is neutral at 0, so 100 is
    // added first: -30 goes in as 70 and is shown as -30.
    m_hueLabel->setText(labelStr(v + 100));
    MarkChanged();
}

void DialogFilterHue::onSChange(int v)
{
    m_sLabel->setText(labelStr(v));
    MarkChanged();
}

void DialogFilterHue::onVChange(int v)
{
    m_vLabel->setText(labelStr(v));
    MarkChanged();
}

void DialogFilterHue::UpdateChild()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return;
    zelk::HeronFilter::HLS2_Preview(canvas, hueValue(), m_s->value(), m_v->value());
    RepaintCanvas();
}

bool DialogFilterHue::Filter()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return false;
    // Copied before RunApply, so the three values stay fixed while the filter runs.
    const int h = hueValue(), s = m_s->value(), v = m_v->value();
    const bool applied =
        RunApply("Hue: ", [&](TProgress progress) { zelk::HeronFilter::HLS2(canvas, h, s, v, progress); });
    RepaintCanvas();
    return applied;
}
