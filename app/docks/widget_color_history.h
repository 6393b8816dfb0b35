// The colour history dock: the colours recently drawn with, newest first, at most 256
// after an addition; a click picks one, a double click edits it, the tool bar deletes
// one or clears them all.
//
// GUI thread only.
#pragma once

#include "app/docks/dock_panel.h"
#include "app/docks/widget_swatch_list.h"
#include "app/settings/settings_panels.h"

class QAction;
class QToolBar;

class WidgetColorHistoryList : public WidgetSwatchList {
public:
    explicit WidgetColorHistoryList(QWidget* parent = nullptr);

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class WidgetColorHistory : public DockPanel, public IColorHistoryPanel {
    Q_OBJECT
public:
    static constexpr int HISTORY_LIMIT = 256;

    explicit WidgetColorHistory(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    WidgetColorHistoryList* List() const { return m_list; }
    QAction* DeleteAction() const { return m_delete; }
    QAction* ClearAction() const { return m_clear; }

public slots:
    // The current foreground colour to the front.
    void onAdd();
    void onDelete();
    // Asks, then empties the history and writes it.
    void onClear();
    void updateControl() override;

private:
    WidgetColorHistoryList* m_list = nullptr;
    QToolBar* m_toolBar = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_clear = nullptr;
};
