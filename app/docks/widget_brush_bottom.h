// The row of icon buttons under the brush list: the brush store, the menu of the ways
// to add a brush, a new group, duplicating the current brush and deleting it after a
// question. The list does the work; the bar chooses the operation and then refreshes
// its buttons, the size and opacity bar and the preview.
//
// The list meant is the one the brush list shows (brushes or erasers), found through
// the window manager unless one is given. GUI thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QToolBar;
class WidgetBrushList;

class WidgetBrushBottom : public QWidget {
    Q_OBJECT
public:
    // list: the list the bar works on; null to find the dock's list through Man().
    explicit WidgetBrushBottom(QWidget* parent = nullptr, WidgetBrushList* list = nullptr);

    static QString Str(int id);
    void updateAll();

    // Asks "Delete this brush?" with the active brush's name and deletes it on OK;
    // nothing for a list of fewer than two brushes or without a valid active brush.
    // parent: the question's parent. True when the brush was deleted.
    static bool ConfirmDelete(WidgetBrushList* list, QWidget* parent);

    // The tool-bar buttons and the add menu's entries, for inspection.
    QAction* StoreAction() const { return m_actStore; }
    QAction* AddAction() const { return m_actAdd; }
    QAction* FolderAction() const { return m_actFolder; }
    QAction* DuplicateAction() const { return m_actDuplicate; }
    QAction* RemoveAction() const { return m_actRemove; }
    QAction* MenuNormal() const { return m_menuNormal; }
    QAction* MenuBitmap() const { return m_menuBitmap; }
    QAction* MenuCanvasMerged() const { return m_menuCanvasMerged; }
    QAction* MenuCanvasLayer() const { return m_menuCanvasLayer; }
    QAction* MenuScript() const { return m_menuScript; }
    QAction* MenuPreset() const { return m_menuPreset; }
    QToolBar* ToolBar() const { return m_bar; }
    // The add menu's entries' enabled states as onAdd sets them before it shows.
    void updateMenu();

public slots:
    void onAdd();
    void onAddNormal();
    void onAddBitmap();
    void onAddScript();
    void onAddCanvasMerged();
    void onAddCanvasLayer();
    void onAddUnified();
    void onAddUnifiedPreset();
    void onAddPreset();
    void onAddStore();
    void onAddEraser();
    void onFolder();
    void onDuplicate();
    void onRemove();
    void updatePanel();

private:
    WidgetBrushList* List() const;
    // The operation on the list, then updateAll.
    void Run(const std::function<void(WidgetBrushList&)>& operation);
    QAction* MenuAction(int id, void (WidgetBrushBottom::*slot)());

    WidgetBrushList* m_list = nullptr;
    QToolBar* m_bar = nullptr;
    QAction* m_actStore = nullptr;
    QAction* m_actAdd = nullptr;
    QAction* m_actFolder = nullptr;
    QAction* m_actDuplicate = nullptr;
    QAction* m_actRemove = nullptr;
    QAction* m_menuNormal = nullptr;
    QAction* m_menuBitmap = nullptr;
    QAction* m_menuCanvasMerged = nullptr;
    QAction* m_menuCanvasLayer = nullptr;
    QAction* m_menuScript = nullptr;
    QAction* m_menuPreset = nullptr;
};
