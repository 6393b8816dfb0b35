// A row of a caption, a horizontal slider and its value label, with the stretch
// factors the lens, motion and line dialogs give them.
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

// The slider gets its range and value before any signal is connected.
NSliderRow AddSliderRow(QWidget* parent, QBoxLayout* box, const QString& text, int min, int max, int value,
                        int labelStretch, int sliderStretch, int valueStretch);
