// One canvas window: a view of one document, shown as a tab of the central area. It owns
// the engine side of the view (zelk::HeronCanvas) and hands it the window's input.
#pragma once

#include <QWidget>

#include <memory>

class QKeyEvent;
class QTabletEvent;

namespace zelk {
class HeronCanvas;
}

class WidgetCanvas : public QWidget {
    Q_OBJECT

public:
    explicit WidgetCanvas(std::unique_ptr<zelk::HeronCanvas> canvas, QWidget* parent = nullptr);
    ~WidgetCanvas() override;

    zelk::HeronCanvas* Canvas() const { return m_canvas.get(); }

    // Keys the main window receives while this window is active.
    void onKeyPress(QKeyEvent* e);
    void onKeyRelease(QKeyEvent* e);
    // The pen entering or leaving the tablet's range.
    void onTabletProximity(QTabletEvent* e);

private:
    std::unique_ptr<zelk::HeronCanvas> m_canvas;
};
