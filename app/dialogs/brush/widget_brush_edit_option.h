// The "Option" page of the brush editor for every brush but a unified one: up to ten
// parameters of the brush type or of its script, one row each: a slot of range 0..1
// as a check box, any wider slot as a slider with its value caption. The editor connects the rows' signals
// and reads them back; the page only builds and fills them.
//
// GUI thread only.
#pragma once

#include "_vazav/brush/brush_slot.h"

#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QSlider;
class QVBoxLayout;

namespace zelk {
class CBrushInfo;
}

class WidgetBrushEditOption : public QWidget {
public:
    static constexpr int ROWS = zelk::CBrushProperty::SLOT_COUNT;

    explicit WidgetBrushEditOption(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // Builds the rows; once, right after construction.
    void initOptionBs();
    void init(zelk::CBrushInfo& brush);
    // Whether row i's slider or check box is part of the page as filled (shown
    // whenever the page is).
    bool SliderShown(int i) const;
    bool CheckShown(int i) const;

    QVBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_row[ROWS] = {};
    QLabel* m_name[ROWS] = {};
    QSlider* m_slider[ROWS] = {};
    QCheckBox* m_check[ROWS] = {};
    QLabel* m_value[ROWS] = {};
    QLabel* m_empty = nullptr;
};
