// What the colour, blur and effect filter dialogs of this family share beyond the
// filter dialog frame: their texts and the row of a slider with its caption.
#pragma once

#include <QString>

class QBoxLayout;
class QLabel;
class QSlider;
class QWidget;

// The filter dialogs' text of id.
QString FilterText(int id);

// label (stretch labelStretch), slider (sliderStretch) and caption (captionStretch);
// the label's parent is the slider's.
void AddSliderRow(QBoxLayout* box, const QString& label, QSlider* slider, QLabel* caption,
                  int labelStretch = 1, int sliderStretch = 5, int captionStretch = 1);
// left (stretch leftStretch; a stretch when null) and right (rightStretch).
void AddPairRow(QBoxLayout* box, QWidget* left, int leftStretch, QWidget* right, int rightStretch);
