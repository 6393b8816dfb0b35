/*
 * Holds the installed host and builds the layer dock's lookups on it in steps: host, active
 * window, canvas with a document, guarded edit. Each step gives null or false when the one before
 * it found nothing, so a caller tests only the last result.
 */
#include "app/docks/layer_dock_host.h"

#include "app/canvas/widget_canvas.h"

#include <QDebug>

namespace {

// Not owned: uninstall the host with null before it is destroyed.
ILayerDockHost* g_host = nullptr;

} // namespace

void SetLayerDockHost(ILayerDockHost* host) { g_host = host; }

ILayerDockHost* LayerDockHost()
{
    static bool reported = false;
    if (!g_host && !reported) {
        reported = true;
        qWarning("Layer dock service used before it was installed: main window");
    }
    return g_host;
}

WidgetCanvas* LayerDockWindow()
{
    ILayerDockHost* host = LayerDockHost();
    return host ? host->activeCanvas() : nullptr;
}

zelk::HeronCanvas* LayerDockCanvas()
{
    WidgetCanvas* w = LayerDockWindow();
    zelk::HeronCanvas* c = w ? w->Canvas() : nullptr;
    return c && c->Data() ? c : nullptr;
}

bool LayerDockEdit(const std::function<void(zelk::CVazavEditContext&)>& action)
{
    zelk::HeronCanvas* c = LayerDockCanvas();
    return c && c->RunEdit(action) == zelk::THeronGuard::Done;
}
