// The levels dialog's histogram of the canvas's current layer: red, green and blue
// together for folders and colour layers, the grey counts alone for 8-bit layers;
// the levels outside the marked range greyed. Other kinds show the empty
// background.
#pragma once

#include "_vazav/heron/heron_filter.h"
#include "zelk/core/image_view.h"

#include <QWidget>

class WidgetCanvas;

class WidgetHistogram : public QWidget {
    Q_OBJECT

public:
    using TCallback = void (*)();

    WidgetHistogram(WidgetCanvas* canvas, QWidget* parent);

    QSize sizeHint() const override;
    // Measures the current layer (under the wait cursor).
    void UpdateHist();
    // Draws with levels below low and above high greyed, and repaints.
    void UpdateView(int low, int high);
    const zelk::HeronFilterHistogram& Counts() const { return m_hist; }
    const zelk::CImageView& View() const { return m_view; }

    TCallback m_onPress = nullptr;
    TCallback m_onRelease = nullptr;
    TCallback m_onMove = nullptr;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    WidgetCanvas* m_canvas;
    zelk::CImageView m_view;
    zelk::HeronFilterHistogram m_hist;
    // The range last drawn.
    int m_low = 0;
    int m_high = 255;
};
