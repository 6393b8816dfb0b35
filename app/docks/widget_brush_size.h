// The brush size palette dock: one cell per entry of the main window's size list,
// drawn by the engine panel. Hovering a cell shows that size on the active canvas,
// a click gives the current brush that size, the context menu edits the list, and
// the previous/next size commands step the brush along the list.
//
// Pointer input is ignored while the active canvas's brush thread has events to run.
#pragma once

#include "app/docks/dock_panel.h"
#include "zelk/panel/brush_size_view.h"

#include <QString>

#include <vector>

class QAction;
class QScrollBar;

class WidgetBrushSize : public DockPanel {
    Q_OBJECT
public:
    explicit WidgetBrushSize(QWidget* parent = nullptr);

    // The 28 default sizes, ascending.
    static std::vector<double> DefaultBrushSizeList();
    static QString Str(int id);

    QSize sizeHint() const override;
    void OnResize();

    // The hovered cell's list entry; 0 when no valid cell is hovered.
    double hoveringBrushSize() const;
    // Gives the current brush the hovered cell's size.
    void applyBrushSize();
    // The next smaller / larger listed size.
    void prevSize();
    void nextSize();

    zelk::CVazavBrushSizeView& View() { return m_view; }
    QScrollBar* ScrollBar() const { return m_bar; }
    QAction* EditAction() const { return m_edit; }

public slots:
    void onScroll(int value);
    void onMenuEdit();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    zelk::CVazavBrushSizeView m_view;
    QScrollBar* m_bar = nullptr;
    QAction* m_edit = nullptr;
    int m_wheelDelta = 0;
};
