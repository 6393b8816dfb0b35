// A row of a filter dialog: a caption, a horizontal slider and its value label,
// with the given stretch factors.
#pragma once

#include <QString>

class QBoxLayout;
class QLabel;
class QSlider;
class QWidget;

struct NSliderRow {
    QSlider* slider = nullptr;
    QLabel* value = nullptr;
};

NSliderRow AddSliderRow(QBoxLayout* box, QWidget* parent, const QString& caption, int minimum, int maximum,
                        int start, int labelStretch, int sliderStretch, int valueStretch);
