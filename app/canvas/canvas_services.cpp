/*
 * Hands the shell three small functions for casting a widget to a canvas window, reaching its
 * canvas and going back to the widget.
 */
#include "app/canvas/canvas_services.h"

#include "app/canvas/widget_canvas.h"
#include "app/shell/canvas_window_access.h"

void InstallCanvasServices()
{
    NCanvasWindowAccess access;
    access.window = [](QWidget* w) -> WidgetCanvas* { return qobject_cast<WidgetCanvas*>(w); };
    access.canvas = [](WidgetCanvas* w) { return w->Canvas(); };
    access.widget = [](WidgetCanvas* w) -> QWidget* { return w; };
    InstallCanvasWindowAccess(access);
}
