/*
 * Turns update flags into panel calls in a fixed order: the active canvas first, then the docks,
 * then closing calls that no flag guards. Flags are tested one by one, so a call may repeat:
 * UPDATE_CHILD with UPDATE_ALIGN runs CanvasUpdate twice when a canvas is active.
 */
#include "app/mainwindow/panel_refresh.h"

void RunPanelRefresh(int32_t flags, IPanelRefreshTargets& t)
{
    // Asked once; the later canvas steps go by this answer too.
    const bool canvas = t.HasActiveCanvas();
    if (canvas) {
        t.CanvasCheckRepaint();
        if (flags & UPDATE_CHILD) t.CanvasUpdate();
        if (flags & UPDATE_CHILD_R) t.CanvasResize();
        if (flags & UPDATE_CHILD_SCROLL) t.CanvasInitScrollBar();
    }
    if (flags & UPDATE_LAYER) t.LayerListUpdateView();
    if (flags & UPDATE_LAYER_R) t.LayerListResize();
    if (flags & UPDATE_NAVI) t.NaviUpdateView();
    if (flags & UPDATE_NAVI_R) t.NaviResize();
    if (flags & UPDATE_ALIGN) {
        if (canvas) t.CanvasUpdate();
        t.ApplySnapButton();
    }
    if (flags & UPDATE_COLOR) t.ColorUpdateView();
    if (flags & UPDATE_COLOR_CHANGE) t.ColorReload();
    if (flags & UPDATE_LAYERACTIVE) {
        // Without a document there are no folders to open; the layer dock still follows.
        if (canvas) t.CanvasOpenActiveFolders();
        t.LayerListResize();
        t.LayerListShowActiveCenter();
        t.LayerPanelUpdate();
        t.LayerBottomUpdate();
    }
    if (flags & UPDATE_BRUSHCONTROL) {
        t.BrushPreviewUpdateView();
        t.BrushControlUpdate();
    }
    // Unlike UPDATE_BRUSHCONTROL, this also updates the preview's brush, ahead of its view.
    if (flags & UPDATE_BRUSHCONTROLFIXED) {
        t.BrushPreviewUpdateBrush();
        t.BrushPreviewUpdateView();
        t.BrushControlUpdate();
    }
    if (flags & UPDATE_BRUSHLIST) {
        t.BrushPreviewUpdateBrush();
        t.BrushPreviewUpdateView();
        t.BrushListUpdateView();
        t.BrushListClearCache();
    }
    if (flags & UPDATE_ONION_CACHE) t.OnionInitCache();

    // Run on every call: with flags 0 and no canvas, these four are all that happens.
    t.LayerPanelUpdate();
    t.LayerBottomUpdate();
    t.UpdateUndoRedo();
    t.UpdateControl();
}
