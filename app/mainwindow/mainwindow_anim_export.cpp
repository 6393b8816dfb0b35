// The File menu's animation exports: each runs on the active canvas after the File
// guards; the canvas window reports its own failures.
#include "app/canvas/widget_canvas.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/mainwindow_active_canvas.h"

void MainWindow::onFileExportAGIF()
{
    onActiveCanvas([](WidgetCanvas* w) { w->fileExportAGIF(); });
}

void MainWindow::onFileExportAPNG()
{
    onActiveCanvas([](WidgetCanvas* w) { w->fileExportAPNG(); });
}

void MainWindow::onFileExportMP4()
{
    onActiveCanvas([](WidgetCanvas* w) { w->fileExportMP4(); });
}
