// Editor of one curve of a brush's input control: how pen pressure or another
// input source maps to a brush parameter.
#pragma once

#include "zelk/core/image_view.h"
#include "zelk/panel/curve_editor.h"

#include <QWidget>

namespace zelk {
class CBrushInputControl;
}

class WidgetBrushInput : public QWidget {
public:
    explicit WidgetBrushInput(QWidget* parent);

    QSize sizeHint() const override;

    // Set directly by the owner. Without an input control, or with the curve turned
    // off, the editor ignores the mouse.
    zelk::CBrushInputControl* m_control = nullptr;
    int m_curveIndex = 0;
    // Run after each release.
    void (*m_onChange)() = nullptr;

    const zelk::CCurveEdit& Edit() const { return m_edit; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool Editable() const;

    zelk::CCurveEdit m_edit;
    zelk::CImageView m_view;
};
