/*
 * Gives the brush docks access to the canvas, the size list and the brush list through one
 * replaceable set of hooks. Each wrapper tests its hook first; if it is empty, it logs a warning
 * and falls back to a harmless result, such as null, false or an empty list. Hooks should
 * therefore be installed before the docks are used.
 */
#include "app/docks/brush_dock_hooks.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_canvas.h"
#include "_vazav/heron/heron_canvas_thread.h"
#include "_vazav/heron/heron_manager.h"
#include "_vazav/view/vazav_view.h"
#include "_vazav/view/view_info.h"
#include "app/canvas/widget_canvas.h"
#include "app/docks/widget_brush_preview.h"
#include "app/shell/man.h"

#include <QDebug>

namespace {

NBrushDockHooks g_hooks;

template <class F>
bool Installed(const F& hook, const char* name)
{
    if (hook) return true;
    qWarning("Brush dock service used before it was installed: %s", name);
    return false;
}

} // namespace

// Replaces the whole set, so a hook left empty in the new one is no longer installed.
void InstallBrushDockHooks(const NBrushDockHooks& hooks) { g_hooks = hooks; }
const NBrushDockHooks& BrushDockHooks() { return g_hooks; }

zelk::CBrushInfo* CurrentBrush() { return zelk::HM()->Control()->BrushInfo(); }

WidgetCanvas* BrushDockActiveCanvas()
{
    return Installed(g_hooks.activeCanvas, "active canvas") ? g_hooks.activeCanvas() : nullptr;
}

bool BrushThreadBusy()
{
    WidgetCanvas* w = BrushDockActiveCanvas();
    // Without an active canvas nothing can be busy, so BrushWritable answers true.
    if (!w) return false;
    const zelk::HeronCanvas* canvas = w->Canvas();
    const zelk::HeronCanvasThread* thread = w->Thread();
    // Either reason is enough: a thread that is processing, or a canvas that refuses the
    // interface. Both pointers may be null.
    return (thread && thread->Processing()) || (canvas && canvas->GuiRefused());
}

bool BrushWritable() { return !BrushThreadBusy(); }

double ActiveCanvasZoom()
{
    WidgetCanvas* w = BrushDockActiveCanvas();
    const zelk::HeronCanvas* canvas = w ? w->Canvas() : nullptr;
    const zelk::CVazavView* view = canvas ? canvas->View() : nullptr;
    // A zoom of 1.0 stands in when any link from canvas to view info is null.
    return view && view->Info() ? view->Info()->Zoom() : 1.0;
}

std::vector<double>& BrushDockSizes()
{
    static std::vector<double> none;
    std::vector<double>* sizes =
        Installed(g_hooks.brushSizes, "brush size list") ? g_hooks.brushSizes() : nullptr;
    if (sizes) return *sizes;
    // The fallback list is shared and emptied on each such call, so sizes a caller added to it do
    // not last.
    none.clear();
    return none;
}

void BrushListUpdateView()
{
    if (Installed(g_hooks.listUpdateView, "brush list repaint")) g_hooks.listUpdateView();
}

void BrushListClearCache()
{
    if (Installed(g_hooks.listClearCache, "brush list thumbnails")) g_hooks.listClearCache();
}

void BrushEditorOpacityChanged()
{
    if (Installed(g_hooks.editorOpacityChanged, "brush editor opacity")) g_hooks.editorOpacityChanged();
}

bool BrushEditSizes(std::vector<double>& sizes)
{
    // False means either no editor hook or a false answer from the editor itself.
    return Installed(g_hooks.editBrushSizes, "brush size editor") && g_hooks.editBrushSizes(sizes);
}

void BrushRefreshSet()
{
    BrushListUpdateView();
    // The preview may not exist, in which case only the list is refreshed.
    if (WidgetBrushPreview* preview = Man()->m_brushPreview) preview->UpdateAll();
    BrushListClearCache();
}
