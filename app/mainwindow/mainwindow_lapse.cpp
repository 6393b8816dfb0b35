// The File menu's time-lapse commands and the hooks through which the canvas windows'
// posting buttons reach the main window.
#include "app/canvas/canvas_post_hooks.h"
#include "app/canvas/widget_canvas.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/mainwindow_active_canvas.h"

#include <QMetaObject>

void MainWindow::onFileLapseBegin()
{
    onActiveCanvas([](WidgetCanvas* w) { w->timeLapseBegin(); });
}

void MainWindow::onFileLapseEnd()
{
    onActiveCanvas([](WidgetCanvas* w) { w->timeLapseEnd(); });
}

// The posting itself belongs to the web clients, which install their hooks over these
// when they are built; until then those hooks stay empty and a use is reported.
void MainWindow::installCanvasPostHooks()
{
    NCanvasPostHooks hooks = CanvasPostHooks();
    hooks.layerClear = [] {
        // The Layer menu's clear command, as its menu entry runs it.
        MainWindow* main = Main();
        if (!main || !QMetaObject::invokeMethod(main, "onLayerClear"))
            qWarning("Clear Layer: the main window has no clear-layer command");
    };
    InstallCanvasPostHooks(hooks);
}
