// The levels dialog's track bar: two or three handles on 0..255 that the pointer
// drags, kept in order at least 1 apart. In the three-handle bar, dragging an outer
// handle puts the middle (gamma) handle halfway between them again. The owner hears
// of presses, drags and releases through plain callbacks.
#pragma once

#include "zelk/panel/track_bars.h"

#include <QWidget>

class WidgetLevelTrackbar : public QWidget {
    Q_OBJECT

public:
    using TCallback = void (*)();

    WidgetLevelTrackbar(int handles, QWidget* parent);

    QSize sizeHint() const override;
    // Re-centres the gamma handle while an outer handle is dragged.
    void correctGamma();
    double Pos(int i) const { return m_bar.Pos(i); }
    int Handles() const { return m_handles; }
    zelk::CMultiTrackBar& Bar() { return m_bar; }

    TCallback m_onPress = nullptr;
    TCallback m_onRelease = nullptr;
    TCallback m_onMove = nullptr;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int m_handles;
    zelk::CMultiTrackBar m_bar;
};
