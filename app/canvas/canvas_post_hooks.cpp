#include "app/canvas/canvas_post_hooks.h"

#include <QtGlobal>

namespace {

NCanvasPostHooks g_hooks;

template <class F>
bool Installed(const F& hook, const char* name)
{
    if (hook) return true;
    qWarning("Canvas posting service used before it was installed: %s", name);
    return false;
}

} // namespace

void InstallCanvasPostHooks(const NCanvasPostHooks& hooks) { g_hooks = hooks; }
const NCanvasPostHooks& CanvasPostHooks() { return g_hooks; }

bool CanvasLayerClear()
{
    if (!Installed(g_hooks.layerClear, "clear layer")) return false;
    g_hooks.layerClear();
    return true;
}

bool CanvasGalleryShare(WidgetCanvas* canvas)
{
    if (!Installed(g_hooks.galleryShare, "gallery share")) return false;
    g_hooks.galleryShare(canvas);
    return true;
}

bool CanvasSketchToken()
{
    if (!Installed(g_hooks.sketchToken, "sketch-service token")) return false;
    g_hooks.sketchToken();
    return true;
}

bool CanvasSketchPost(WidgetCanvas* canvas)
{
    if (!Installed(g_hooks.sketchPost, "sketch-service post")) return false;
    g_hooks.sketchPost(canvas);
    return true;
}
