/*
 * Builds layout rows for the filter dialogs and looks up their texts. Both row helpers fill a new
 * horizontal layout from left to right and append it to the caller's box, which then owns it.
 */
#include "app/dialogs/filter/filter_color_common.h"

#include "app/i18n/trans_filter.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSlider>

QString FilterText(int id) { return Trans_StrFilter(id); }

void AddSliderRow(QBoxLayout* box, const QString& label, QSlider* slider, QLabel* caption, int labelStretch,
                  int sliderStretch, int captionStretch)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, slider->parentWidget()), labelStretch);
    row->addWidget(slider, sliderStretch);
    row->addWidget(caption, captionStretch);
    box->addLayout(row);
}

void AddPairRow(QBoxLayout* box, QWidget* left, int leftStretch, QWidget* right, int rightStretch)
{
    auto* row = new QHBoxLayout;
    // A null left becomes an empty stretch, so right keeps its share of the width.
    if (left)
        row->addWidget(left, leftStretch);
    else
        row->addStretch(leftStretch);
    row->addWidget(right, rightStretch);
    box->addLayout(row);
}
