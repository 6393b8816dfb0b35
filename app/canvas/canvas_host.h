// What a canvas window needs from the window that holds it. The canvas floor sits below
// the main window, so the main window implements this interface and installs itself
// once at start. A canvas window without a host still works on its document: every
// call that would reach the host is then reported once in the log and skipped.
#pragma once

#include <QString>

#include <cstdint>

class QSettings;
class QWidget;
class WidgetCanvas;

class ICanvasHost {
public:
    virtual ~ICanvasHost() = default;

    // The window that parents the canvas windows' questions and is grabbed by the
    // work-space snapshot.
    virtual QWidget* hostWidget() = 0;

    // Diagnostics: the benchmark window, the debug log, the debug window's numbered
    // status lines and its timing samples.
    virtual void addBench(const QString& line) = 0;
    virtual void addDebug(const QString& line) = 0;
    virtual void setDebug(int index, const QString& line) = 0;
    virtual void setDebugFps(int index, const QString& label, int64_t ms) = 0;

    // The window's own title and the status bar's document line.
    virtual void updateCanvasTitle(WidgetCanvas* canvas) = 0;
    virtual void updateStatusTitle() = 0;
    // Refreshes the panels named by the update flags.
    virtual void vazavUpdate(int32_t flags) = 0;
    virtual void updateSnapButton() = 0;
    // Refreshes the title of every canvas window.
    virtual void updateAllChildTitle() = 0;
    // Adds the current colour to the colour history.
    virtual void colorHistoryAdd() = 0;

    // Deletes the autosave files of the window's document.
    virtual void autoSaveClean(WidgetCanvas* canvas) = 0;
    // Frees the display caches of every open canvas window, which their next paint rebuilds.
    virtual void heapSecure() = 0;

    // Whether the wheel is forbidden for the current tool.
    virtual bool isWheelForbidden() = 0;
    // The pen's eraser end switches to the eraser while it is used.
    virtual void SetTailMode(bool eraser) = 0;
    // 0: tablet coordinates draw; 1: mouse coordinates draw ("env/brushCoord").
    virtual int brushCoord() = 0;
    // Whether Save may rewrite only the changed layers ("tool/saveQvpFast").
    virtual bool saveQvpFast() = 0;
    // The remembered folders of the save and import dialogs.
    virtual QString getSaveFolder() = 0;
    virtual void setSaveFolder(const QString& folder) = 0;
    virtual QString getOpenLayerFolder() = 0;
    virtual void setOpenLayerFolder(const QString& folder) = 0;

    // The main settings file, for the dialogs that keep their values there; null
    // when it is not open.
    virtual QSettings* mainSettings() = 0;

    // The posting buttons over the canvas ("env/showHeronButton", "env/showPixivButton")
    // and the brush-size ring ("view/brushSize").
    virtual bool showHeronButton() = 0;
    virtual bool showPixivButton() = 0;
    virtual bool showBrushSizeSetting() = 0;
    // The main window's request to take the widget's size at the next layout even
    // during a transform; reading it clears it.
    virtual bool takeForceRelayout() = 0;

    // The transform panels of the central area: whether each is shown, its sampling
    // filter, hiding both, and refreshing the transform panel's caption.
    virtual int transformFilter() = 0;
    virtual void hideTransformPanels() = 0;
    virtual void updateTransformCaption() = 0;

    // Shows the properties of the material under the pointer.
    virtual void ShowMaterialProp() = 0;
    // The dialogs and docks the canvas commands open, which live above this floor:
    // the canvas resolution and size dialogs, the import of a file as layers, the
    // clipboard choice (-1 cancelled, 0 the layer clipboard, 1 the system's), the
    // navigator's refresh, the reference view's repaint (it may follow the canvas's
    // mirror), and the object and layer property editors.
    virtual void execResolutionDialog(WidgetCanvas* canvas) = 0;
    virtual void execResizeDialog(WidgetCanvas* canvas) = 0;
    virtual void importAsLayer(WidgetCanvas* canvas, const QString& path) = 0;
    virtual int clipboardChoice() = 0;
    virtual void updateNavigator() = 0;
    virtual void updateReference() = 0;
    virtual void propPopupVector(int layer, int object) = 0;
    virtual void propPopup(int layer) = 0;
    // Undo and redo refresh what depends on the history (layer panel selection etc.).
    virtual void AfterUndoRedo() = 0;
};

// The one host of every canvas window, installed once by the main window (null
// uninstalls, as the main window does when it goes).
void SetCanvasHost(ICanvasHost* host);
ICanvasHost* CanvasHost();
