/*
 * Drives the brightness and contrast filter from two sliders, with a preview on the canvas and a
 * final apply. A slider move updates its label at once and calls MarkChanged, while the preview in
 * UpdateChild waits until the sliders have settled. Filter reads the same two sliders for the real
 * run and reports whether it was applied.
 */
#include "app/dialogs/filter/dialog_filter_bright.h"

#include "_vazav/heron/heron_filter.h"
#include "app/dialogs/filter/filter_slider_row.h"
#include "app/i18n/trans_filter.h"
#include "zelk/core/vazav.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSlider>

bool DialogFilterBright::gPosInit = false;
int DialogFilterBright::gPosX = 0;
int DialogFilterBright::gPosY = 0;

DialogFilterBright::DialogFilterBright(WidgetCanvas* canvas, QWidget* parent)
    : FilterDialogFrame(canvas, {gPosInit, gPosX, gPosY}, parent)
{
    UseSettle(51, 100);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* box = new QVBoxLayout(this);
    const NSliderRow bright = AddSliderRow(box, this, Trans_StrFilter(1701), -100, 100, 0, 2, 6, 1);
    const NSliderRow contrast = AddSliderRow(box, this, Trans_StrFilter(1702), -100, 100, 0, 2, 6, 1);
    // The members are set before the signals are connected, because the slots write to the labels.
    m_bright = bright.slider;
    m_brightLabel = bright.value;
    m_contrast = contrast.slider;
    m_contrastLabel = contrast.value;
    connect(m_bright, &QSlider::valueChanged, this, &DialogFilterBright::onBrightChange);
    connect(m_contrast, &QSlider::valueChanged, this, &DialogFilterBright::onContrastChange);
    AddPreviewBox(box, Trans_StrFilter(1703));
    AddButtons(box);
    setWindowTitle(Trans_StrFilter(1700));
    SetConstructed();
}

QSize DialogFilterBright::sizeHint() const { return QSize(zelk::CVazav::MagInt(500), 1); }

// Ids count from 1700, so Str(3) is text 1703, the caption of the preview box.
QString DialogFilterBright::Str(int id) const { return Trans_StrFilter(1700 + id); }

QString DialogFilterBright::labelStr(int v) { return SignedCaption(v); }

void DialogFilterBright::onBrightChange(int v)
{
    m_brightLabel->setText(labelStr(v));
    MarkChanged();
}

void DialogFilterBright::onContrastChange(int v)
{
    m_contrastLabel->setText(labelStr(v));
    MarkChanged();
}

void DialogFilterBright::UpdateChild()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return;
    // With the preview off, the canvas goes back to the original instead of keeping the last
    // preview.
    if (PreviewOn())
        zelk::HeronFilter::Brightness_Preview(canvas, m_bright->value(), m_contrast->value());
    else
        zelk::HeronFilter::Original_Preview(canvas);
    RepaintCanvas();
}

bool DialogFilterBright::Filter()
{
    zelk::HeronCanvas* canvas = Heron();
    if (!canvas) return false;
    // Read once before the run, so the filter works with one fixed pair of values.
    const int b = m_bright->value(), c = m_contrast->value();
    const bool applied = RunApply(
        "Bright: ", [&](TProgress progress) { zelk::HeronFilter::Brightness(canvas, b, c, progress); });
    RepaintCanvas();
    return applied;
}
