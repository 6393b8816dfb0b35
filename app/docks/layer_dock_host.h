// What the layer dock's strips, dialogs and imports need of the main window above
// them: the active canvas window, the panel refresh, the undo buttons, the commit
// of a floating selection, the repaint of the layer list and of the button bar, the
// main window's layer commands and the opacity dialog. The main window implements
// this interface and installs itself once; tests install their own. A call made
// while no host is installed is reported once and does nothing.
#pragma once

#include "_vazav/heron/heron_canvas.h"

#include <cstdint>
#include <functional>

class WidgetCanvas;

namespace zelk {
class CVazavEditContext;
}

class ILayerDockHost {
public:
    virtual ~ILayerDockHost() = default;

    // The active canvas window; null without one.
    virtual WidgetCanvas* activeCanvas() = 0;
    // Refreshes the panels named by the update flags.
    virtual void vazavUpdate(int32_t flags) = 0;
    virtual void updateUndoRedo() = 0;
    // Commits a floating selection of the active canvas.
    virtual void endFloating() = 0;
    // Repaints the layer list; refreshes the bottom bar's buttons.
    virtual void updateLayerList() = 0;
    virtual void updateLayerBottom() = 0;

    // The main window's layer commands; each checks the document and records its step.
    virtual void layerAddARGB() = 0;
    virtual void layerAdd8() = 0;
    virtual void layerAdd1() = 0;
    virtual void layerAddFolder() = 0;
    virtual void layerAddMask() = 0;
    virtual void layerDuplicate() = 0;
    virtual void layerMerge() = 0;
    virtual void layerRemove() = 0;

    // Runs the layer opacity dialog modally; true when accepted, *alpha then holding
    // the chosen opacity 0 .. 255.
    virtual bool execLayerOpacity(int* alpha) = 0;
};

// null uninstalls.
void SetLayerDockHost(ILayerDockHost* host);
// Null, reported once per run, when none is installed.
ILayerDockHost* LayerDockHost();

// The active canvas window and its engine side; null without one.
WidgetCanvas* LayerDockWindow();
zelk::HeronCanvas* LayerDockCanvas();
// Runs action on the active canvas's edit context through its guard. False without a
// canvas holding a document, or when the guard refused (the brush thread works).
bool LayerDockEdit(const std::function<void(zelk::CVazavEditContext&)>& action);
