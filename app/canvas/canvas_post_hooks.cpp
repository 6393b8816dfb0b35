/*
 * Keeps one process-wide set of posting callbacks and forwards each canvas call to its own. All
 * calls go through Run, which warns and answers false when the callback is empty.
 */
#include "app/canvas/canvas_post_hooks.h"

#include <QtGlobal>

namespace {

NCanvasPostHooks g_hooks;

// Runs the hook when it is installed; a missing one is reported.
template <class... A>
bool Run(const std::function<void(A...)>& hook, const char* name, A... args)
{
    if (!hook) {
        qWarning("Canvas posting service used before it was installed: %s", name);
        return false;
    }
    hook(args...);
    // True means only that the hook was called; hooks return nothing, so their outcome is not
    // known here.
    return true;
}

} // namespace

// Replaces the whole set, so a member left empty uninstalls that hook.
void InstallCanvasPostHooks(const NCanvasPostHooks& hooks) { g_hooks = hooks; }
const NCanvasPostHooks& CanvasPostHooks() { return g_hooks; }

bool CanvasLayerClear() { return Run(g_hooks.layerClear, "clear layer"); }
bool CanvasGalleryShare(WidgetCanvas* canvas) { return Run(g_hooks.galleryShare, "gallery share", canvas); }
bool CanvasSketchToken() { return Run(g_hooks.sketchToken, "sketch-service token"); }
bool CanvasSketchPost(WidgetCanvas* canvas) { return Run(g_hooks.sketchPost, "sketch-service post", canvas); }
bool CanvasGalleryWeb(WidgetCanvas* canvas) { return Run(g_hooks.galleryWeb, "gallery web page", canvas); }
bool CanvasSketchWeb(WidgetCanvas* canvas)
{
    return Run(g_hooks.sketchWeb, "sketch-service web page", canvas);
}
