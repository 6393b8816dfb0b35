/*
 * Builds one slider row and returns the two widgets its caller works with. The value label is left
 * empty for the caller to fill.
 */
#include "app/dialogs/filter/slider_row.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSlider>

NSliderRow AddSliderRow(QWidget* parent, QBoxLayout* box, const QString& text, int min, int max, int value,
                        int labelStretch, int sliderStretch, int valueStretch)
{
    auto* row = new QHBoxLayout;
    NSliderRow r;
    r.slider = new QSlider(Qt::Horizontal, parent);
    // Range before value: QSlider would clamp 200 to its default maximum of 99.
    r.slider->setRange(min, max);
    r.slider->setValue(value);
    r.value = new QLabel(parent);
    row->addWidget(new QLabel(text, parent), labelStretch);
    row->addWidget(r.slider, sliderStretch);
    row->addWidget(r.value, valueStretch);
    box->addLayout(row);
    return r;
}
