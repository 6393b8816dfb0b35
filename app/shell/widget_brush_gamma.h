// The pen-pressure response curve, output = input^gamma on 0 .. 1, with gamma set by
// clicking or dragging across the widget: the left half covers 0.2 .. 1.0, the right
// half 1.0 .. 4.0; a double click resets it to 1. The owner reads and writes m_gamma
// directly (then calls updateView and repaints) and may register one function run
// when a mouse button is released. No signals.
//
// GUI thread only.
#pragma once

#include "zelk/core/image_view.h"

#include <QWidget>

#include <cstdint>

class WidgetBrushGamma : public QWidget {
public:
    static constexpr double GAMMA_MIN = 0.2;
    static constexpr double GAMMA_MAX = 4.0;

    explicit WidgetBrushGamma(QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // Redraws the view image from m_gamma.
    void updateView();
    void setMouseUpCallback(void (*callback)()) { m_mouseUp = callback; }
    // The view image follows the widget's size.
    void OnResize();
    // gamma from a horizontal widget position; gammaEvent also redraws and repaints.
    void setGammaFromPos(double x);
    void gammaEvent(double x);
    // The caption: gamma with two decimals, " (Hard)" above 1.2, " (Soft)" below 0.8.
    QString Caption() const;
    // The curve's row for column i of a view w x h (the pixel (i, h - 1 - row) is on it).
    static int CurveValue(int i, int w, int h, double gamma);

    const zelk::CImageView& View() const { return m_view; }

    double m_gamma = 1.0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double GammaAt(double x) const;

    zelk::CImageView m_view;
    void (*m_mouseUp)() = nullptr;
    uint64_t m_lastDoubleClick = 0;
};
