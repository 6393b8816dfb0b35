// The panel refresh by update flags: engine operations and commands report what changed
// as a bit set, and one dispatcher runs exactly the refreshes those bits name, in a fixed
// order, then the steps that follow every change. The panels are reached through an
// interface, so the order and the count of every refresh can be checked without them.
//
// GUI thread only.
#pragma once

#include <cstdint>

// The bits of the set.
enum TUpdateFlag : int32_t {
    UPDATE_LAYER = 0x1,
    UPDATE_OBJECT = 0x2,
    UPDATE_BRUSHCONTROL = 0x4,
    UPDATE_COLOR = 0x8,
    UPDATE_NAVI = 0x10,
    UPDATE_NAVI_R = 0x20,
    UPDATE_ALIGN = 0x40,
    UPDATE_OBJECT_R = 0x80,
    UPDATE_CHILD = 0x100,
    UPDATE_CHILD_R = 0x200,
    UPDATE_BRUSHLIST = 0x400,
    UPDATE_LAYER_R = 0x800,
    UPDATE_COLOR_CHANGE = 0x1000,
    UPDATE_TOOL = 0x2000,
    UPDATE_TOOL_R = 0x4000,
    UPDATE_DISPOSE_CACHE = 0x8000,
    UPDATE_CONTROL = 0x10000,
    UPDATE_LAYERACTIVE = 0x20000,
    UPDATE_CHILD_SCROLL = 0x40000,
    UPDATE_CHILD_LAYERPREVIEW = 0x80000,
    UPDATE_BRUSHCONTROLFIXED = 0x100000,
    UPDATE_ONION_CACHE = 0x200000,
};

// One operation per panel refresh. The canvas operations are called only while a canvas
// is active.
class IPanelRefreshTargets {
public:
    virtual ~IPanelRefreshTargets() = default;
    virtual bool HasActiveCanvas() const = 0;

    // The active canvas window.
    virtual void CanvasCheckRepaint() = 0;
    virtual void CanvasUpdate() = 0;
    virtual void CanvasResize() = 0;
    virtual void CanvasInitScrollBar() = 0;
    // The active document opens the folders that hold its current layer.
    virtual void CanvasOpenActiveFolders() = 0;

    // The layer dock.
    virtual void LayerListUpdateView() = 0;
    virtual void LayerListResize() = 0;
    virtual void LayerListShowActiveCenter() = 0;
    virtual void LayerPanelUpdate() = 0;
    virtual void LayerBottomUpdate() = 0;
    // The navigator.
    virtual void NaviUpdateView() = 0;
    virtual void NaviResize() = 0;
    // The colour dock: repaint, and reload from the current colour.
    virtual void ColorUpdateView() = 0;
    virtual void ColorReload() = 0;
    // The brush docks.
    virtual void BrushPreviewUpdateView() = 0;
    virtual void BrushPreviewUpdateBrush() = 0;
    virtual void BrushControlUpdate() = 0;
    virtual void BrushListUpdateView() = 0;
    virtual void BrushListClearCache() = 0;
    // The onion-skin playback window's frame cache, when that window exists.
    virtual void OnionInitCache() = 0;

    // The main window's own steps.
    virtual void ApplySnapButton() = 0;
    virtual void UpdateUndoRedo() = 0;
    virtual void UpdateControl() = 0;
};

// Runs the refreshes of flags on targets. A refresh shared by several bits runs once per
// bit; nothing is merged.
void RunPanelRefresh(int32_t flags, IPanelRefreshTargets& targets);
