// The palette dock: sixteen groups of named colours, one shown at a time. A click picks
// a swatch, the tool bar chooses the group, adds the current colour under a name and
// deletes the selected swatch; the label names the swatch under the pointer or the
// selected one. When the drawing colour changes elsewhere the first swatch of that
// colour is highlighted.
//
// GUI thread only.
#pragma once

#include "app/docks/dock_panel.h"
#include "app/docks/widget_swatch_list.h"
#include "app/settings/list_files.h"
#include "app/settings/settings_panels.h"

#include <QString>

class QAction;
class QComboBox;
class QLabel;
class QToolBar;
class WidgetPalette;

class WidgetPaletteList : public WidgetSwatchList {
public:
    explicit WidgetPaletteList(QWidget* parent = nullptr);
    // Binds the sixteen groups (not owned, may be null) and shows group 0.
    void BindGroups(NPaletteSlots* groups);
    NPaletteSlots* Groups() const { return m_groups; }
    void setActiveIndex(int i) override;
    // 0 .. 15; another value is ignored.
    void setActiveGroup(int g);
    int GroupIndex() const { return m_group; }
    QString GroupName() const;
    bool MouseInside() const { return m_inside; }
    // The dock whose label and buttons follow the list (not owned, may be null).
    void SetDock(WidgetPalette* dock) { m_dock = dock; }
    // The shown group; null while no groups are bound.
    TSwatches* Group() const;

protected:
    void syncSwatches() override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void dockUpdateControl();

    NPaletteSlots* m_groups = nullptr;
    WidgetPalette* m_dock = nullptr;
    int m_group = 0;
    bool m_inside = false;
};

class WidgetPalette : public DockPanel, public IPalettePanel {
    Q_OBJECT
public:
    explicit WidgetPalette(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    WidgetPaletteList* List() const { return m_list; }
    QComboBox* GroupBox() const { return m_combo; }
    QLabel* NameLabel() const { return m_label; }
    QAction* AddAction() const { return m_add; }
    QAction* DeleteAction() const { return m_delete; }

    // The start-up choice of the saved group: the box's index is already set.
    void afterSelectCombo(int g);
    bool canClearPalette() const;
    // Asks, then empties the shown group; nothing is written until the next save.
    void clearPalette();
    static QString Str(int id);

public slots:
    void onAdd();
    void onDelete();
    void updateControl();
    void syncPalette() override;
    void onComboSelect(int g);

private:
    WidgetPaletteList* m_list = nullptr;
    QToolBar* m_toolBar = nullptr;
    QComboBox* m_combo = nullptr;
    QAction* m_add = nullptr;
    QAction* m_delete = nullptr;
    QLabel* m_label = nullptr;
};
