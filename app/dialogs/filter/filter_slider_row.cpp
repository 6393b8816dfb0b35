/*
 * Builds one slider row and returns its slider and value label for the caller to connect. The
 * label reads "0" whatever the start value is, so the caller has to write the first real caption.
 */
#include "app/dialogs/filter/filter_slider_row.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSlider>

NSliderRow AddSliderRow(QBoxLayout* box, QWidget* parent, const QString& caption, int minimum, int maximum,
                        int start, int labelStretch, int sliderStretch, int valueStretch)
{
    NSliderRow r;
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, parent), labelStretch);
    r.slider = new QSlider(Qt::Horizontal, parent);
    r.slider->setRange(minimum, maximum);
    r.slider->setValue(start);
    row->addWidget(r.slider, sliderStretch);
    r.value = new QLabel(QStringLiteral("0"), parent);
    row->addWidget(r.value, valueStretch);
    box->addLayout(row);
    return r;
}
