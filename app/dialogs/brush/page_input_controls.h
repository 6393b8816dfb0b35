// Small parts of the unified stroke page: the pair of input-curve editors bound to
// one input control of the edited brush, the tip thumbnail strip, and the callbacks
// of the curve editors and of the two colour swatches. They act on the host's edited
// brush and its current stroke and tip (page_host.h).
//
// GUI thread only.
#pragma once

#include "zelk/core/image_view.h"
#include "zelk/core/pixel.h"

#include <QWidget>

class QCheckBox;
class QScrollBar;
class WidgetBrushInput;

namespace zelk {
class CBrushInputControl;
}

// A check box above one curve editor of an input (0 pressure, 1 speed).
class WidgetInputControl : public QWidget {
    Q_OBJECT
public:
    WidgetInputControl(int input, QWidget* parent);

    // Points the curve editor at control (may be null) and shows its input's switch.
    void Bind(zelk::CBrushInputControl* control);
    void SetLabel(const QString& text);
    void SetCallback(void (*callback)());

    QCheckBox* m_check = nullptr;
    WidgetBrushInput* m_input = nullptr;

public slots:
    // Stores the switch into the bound control and runs the callback; unbound, the
    // box goes back to off and nothing else happens.
    void onCheck(bool checked);
};

class WidgetInputControls : public QWidget {
public:
    explicit WidgetInputControls(QWidget* parent);

    void SetBic(zelk::CBrushInputControl* control);
    void SetLabel(const QString& text, int index);
    void SetCallback(void (*callback)());
    // The two switches as the check boxes show them.
    bool Checked(int index) const;

    WidgetInputControl* m_control[2] = {};
};

// Thumbnails of the tips of the host's current stroke; a click selects a tip.
class WidgetBrushTipList : public QWidget {
    Q_OBJECT
public:
    explicit WidgetBrushTipList(QWidget* parent);

    QSize sizeHint() const override;
    void updateScrollBar();
    // The picture a paint shows, rendered into the view image.
    void render();

    QScrollBar* ScrollBar() const { return m_scrollBar; }
    const zelk::CImageView& View() const { return m_view; }

public slots:
    void onSliderChanged(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    zelk::CImageView m_view;
    QScrollBar* m_scrollBar = nullptr;
};

// Curve editors and input switches: the host applies its pages.
void OnBrushInputOutputUpdate();
// The tip swatch: the current tip's specified colour. No current tip or stroke, or
// no host or brush: nothing changes.
void OnTipColorSpec(unsigned colour, void* user);
// The stroke swatch: the current stroke's specified colour.
void OnStrokeColorSpec(unsigned colour, void* user);
