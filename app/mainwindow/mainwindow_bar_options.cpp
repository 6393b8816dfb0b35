// The option bars' keys of Config.ini: read into the bar controls (applyControl then
// copies them into the engine) and collected from them when the settings are saved.
#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "app/mainwindow/mainwindow.h"
#include "zelk/panel/vazav_ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>

namespace {

struct NBoolKey {
    const char* key;
    QCheckBox* box;
};

// A combo box whose index is the stored number plus offset.
struct NComboKey {
    const char* key;
    QComboBox* combo;
    int offset;
};

struct NValueKey {
    const char* key;
    QAbstractSlider* slider;
    QSpinBox* spin;
};

std::vector<NBoolKey> BoolKeys(const NOptionBars& b)
{
    return {{"tool/brushAA", b.brush.antiAlias},
            {"tool/eraserEdge", b.brush.softEdge},
            {"tool/brushBothZero", b.brush.bothZero},
            {"tool/fillAA", b.fill.antiAlias},
            {"tool/fillLassoNarrow", b.fillLasso.narrow},
            {"tool/selectAA", b.select.antiAlias},
            {"tool/selectPenAA", b.selectPen.antiAlias},
            {"tool/bucketAA", b.bucket.antiAlias},
            {"tool/wandAA", b.wand.antiAlias},
            {"tool/moveUndoEach", b.move.each},
            {"tool/textAA", b.text.antiAlias},
            {"tool/BucketLeakChk", b.bucket.leak},
            {"tool/WandLeakChk", b.wand.leak},
            {"tool/FillLassoLeakChk", b.fillLasso.leak}};
}

std::vector<NComboKey> ComboKeys(const NOptionBars& b)
{
    return {{"tool/dotPixel", b.dot.pixel, -1},
            {"tool/bucketExtend", b.bucket.expand, 3},
            {"tool/wandExtend", b.wand.expand, 3},
            {"tool/divideUnitX", b.divide.kerningUnit, 0},
            {"tool/divideUnitY", b.divide.leadingUnit, 0},
            {"tool/BucketLeakCmbIdx", b.bucket.leakSize, 0},
            {"tool/WandLeakCmbIdx", b.wand.leakSize, 0},
            {"tool/FillLassoLeakCmbIdx", b.fillLasso.leakSize, 0}};
}

std::vector<NValueKey> ValueKeys(const NOptionBars& b)
{
    return {{"tool/fillLassoThre", b.fillLasso.tolerance, nullptr},
            {"tool/bucketThre", b.bucket.tolerance, nullptr},
            {"tool/wandThre", b.wand.tolerance, nullptr},
            {"tool/divideX", nullptr, b.divide.kerning},
            {"tool/divideY", nullptr, b.divide.leading}};
}

} // namespace

void MainWindow::readBarOptions()
{
    const COptionRecord& o = m_options;
    const NOptionBars& b = m_bars;
    if (!b.brush.bar) return;
    // The eyedropper's boxes show the control record's flags, read by the settings. They
    // go first, from a copy: setting a control may copy every bar into that record.
    const auto eyedropper = zelk::HM()->Control()->eyedropper;
    b.spoit.ignoreLayerColor->setChecked(eyedropper.ignoreLayerColor);
    b.spoit.ignoreDraft->setChecked(eyedropper.ignoreDraft);
    b.spoit.transparent->setChecked(eyedropper.transparent);
    // Keys without a stored value or default leave the control as the bar built it.
    for (const NBoolKey& k : BoolKeys(b)) k.box->setChecked(o.Bool(k.key, k.box->isChecked()));
    for (const NComboKey& k : ComboKeys(b))
        k.combo->setCurrentIndex(o.Int(k.key, k.combo->currentIndex() - k.offset) + k.offset);
    for (const NValueKey& k : ValueKeys(b)) {
        if (k.slider) k.slider->setValue(o.Int(k.key, k.slider->value()));
        if (k.spin) k.spin->setValue(o.Int(k.key, k.spin->value()));
    }
    const int level = o.Int("tool/brushCorrection", 2);
    b.brush.stabiliser->setCurrentIndex(std::clamp(zelk::CVazavUI::BrushLatencyValueToIndex_Global(level), 0,
                                                   b.brush.stabiliser->count() - 1));
    onBucketLeakChanged(b.bucket.leak->isChecked());
    onWandLeakChanged(b.wand.leak->isChecked());
    onFillLassoLeakChanged(b.fillLasso.leak->isChecked());
    applyControl();
}

void MainWindow::collectBarOptions()
{
    COptionRecord& o = m_options;
    const NOptionBars& b = m_bars;
    if (!b.brush.bar) return;
    for (const NBoolKey& k : BoolKeys(b)) o.Set(k.key, k.box->isChecked());
    for (const NComboKey& k : ComboKeys(b))
        if (k.combo->currentIndex() >= 0) o.Set(k.key, k.combo->currentIndex() - k.offset);
    for (const NValueKey& k : ValueKeys(b)) o.Set(k.key, k.slider ? k.slider->value() : k.spin->value());
    o.Set("tool/brushCorrection",
          zelk::CVazavUI::BrushLatencyIndexToValue_Global(std::max(0, b.brush.stabiliser->currentIndex())));
}
