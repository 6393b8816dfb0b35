// The layer dock's list: a thin widget over the engine-drawn layer list panel. It
// forwards paint, resize, pointer, wheel and key events to the panel, carries out the
// requests the panel returns (selection changes, selection import, the property
// popup, the drop log), scrolls during a row drag, and offers the layers' context
// menu.
//
// The widget keeps no layer data: every paint reads the active canvas's document.
// The pointer handlers drop their events while the canvas's brush input thread has
// work, and every change they make runs through the canvas's guarded edit entry, so
// nothing reorders layers under a stroke being replayed. Without an active canvas
// the list is empty and every command does nothing. GUI thread only.
#pragma once

#include "_vazav/panel/view_layer.h"
#include "zelk/core/image.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>

class QAction;
class QMenu;
class QPoint;
class QScrollBar;
class WidgetCanvas;

namespace zelk {
class CVazavEditContext;
class CVazavView;
class HeronCanvas;
} // namespace zelk

// What the list needs of the main window. The main window installs them when it
// makes the dock; tests install their own. A missing hook is reported once per use
// and does nothing (the active canvas then reads as none).
struct NLayerListHooks {
    // The active canvas window; null when none is active.
    std::function<WidgetCanvas*()> activeCanvas;
    // The main window's refresh with update flags.
    std::function<void(int32_t)> vazavUpdate;
    // Commits a floating selection before the list is used.
    std::function<void()> endFloating;
    // Refreshes the property panel and the bottom bar above and below the list.
    std::function<void()> updatePanels;
    // Opens the property dialog of the layer at an absolute index and applies it.
    std::function<void(int)> propPopup;
    // The debug and benchmark logs.
    std::function<void(const QString&)> addDebug;
    std::function<void(const QString&)> addBench;
    // After a row move: the onion-skin playback dialog's frame cache, when it is shown.
    std::function<void()> resetOnionCache;
    // The main window's open-as-layer and text-to-image commands and the debug
    // layer-id editor.
    std::function<void()> openAsLayer;
    std::function<void()> convertTextLayer;
    std::function<void()> editLayerID;
    // After the foreground colour was taken from a layer.
    std::function<void()> colourChanged;
    // Runs the context menu at a global position (modal; tests answer it themselves).
    std::function<void(QMenu*, const QPoint&)> runMenu;
    // The import of files as layers: one chosen file, and the local files dropped on
    // the list; and the edit of a text object of a vector layer.
    std::function<void(const QString&)> importAsLayer;
    std::function<void(const QStringList&)> dropFiles;
    std::function<void(int, int)> propPopupVector;
};

void InstallLayerListHooks(const NLayerListHooks& hooks);
const NLayerListHooks& LayerListHooks();

class WidgetLayerList : public QWidget {
    Q_OBJECT
public:
    explicit WidgetLayerList(QWidget* parent = nullptr);

    zelk::CVazavViewLayer& Model() { return m_model; }
    QScrollBar* ScrollBar() const { return m_bar; }
    int MenuLayer() const { return m_menuLayer; }

    // The common press step: the panel's press with the position, then its requests.
    void mousePress(int x, int y, int button);
    void PropPopup(int index);
    void PropPopupVector(int layerIndex, int objectIndex);
    void ImportAsLayer(const QString& path);
    // The canvas window's key presses and releases: Ctrl over a thumbnail marks it as
    // the source of a selection.
    void OnKeyDown();
    void OnKeyUp();
    void ShowActiveCenter();
    void UpdateView();
    void OnResize();
    void updateCursor();
    // The context menu's entries in their order (separators left out), enabled for
    // the menu layer as the menu would show them.
    QList<QAction*> MenuActions();

public slots:
    void onScroll(int value);
    void onSliderMoved(int value);
    void onMenuFore2Lc();
    void onMenuLc2Fore();
    void onMenuCombineInFolder();
    void onMenuMergeFolder();
    void onMenuMergeSelected();
    void onMenuImportAsSelection();
    void onMenuImportAsSelectionAdd();
    void onMenuImportImageFile();
    void onMenuTextToImage();
    void onMenuEditID();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    WidgetCanvas* Canvas() const;
    zelk::HeronCanvas* Heron() const;
    zelk::CVazavView* View() const;
    // The brush input thread has work on the active canvas.
    bool Busy() const;
    // Runs f on the active canvas's edit context through the guarded entry; false
    // when there is no canvas or the entry refused.
    bool Run(const std::function<void(zelk::CVazavEditContext&)>& f);
    void Refresh(int32_t flags);
    void EnableMenu();
    void RunMenuEdit(bool (*action)(zelk::CVazavEditContext&), int32_t flags, const char* label);
    void LogDrop();
    const zelk::CVazavLayer* MenuLayerPtr() const;

    zelk::CVazavViewLayer m_model;
    QScrollBar* m_bar = nullptr;
    zelk::CImage32 m_lock, m_draft, m_clip, m_pinOn, m_pinOff, m_folderOpen, m_folderClose, m_gear;
    int m_timer = 0;
    int m_menuLayer = -1;
    QAction* m_fore2Lc = nullptr;
    QAction* m_lc2Fore = nullptr;
    QAction* m_combine = nullptr;
    QAction* m_mergeFolder = nullptr;
    QAction* m_mergeSelected = nullptr;
    QAction* m_importSelection = nullptr;
    QAction* m_importSelectionAdd = nullptr;
    QAction* m_importImage = nullptr;
    QAction* m_textToImage = nullptr;
    QAction* m_editID = nullptr;
};
