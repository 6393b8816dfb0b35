// The File menu's still exports: each runs on the active canvas after the File guards;
// the canvas window reports its own failures.
#include "app/canvas/widget_canvas.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/mainwindow_active_canvas.h"

void MainWindow::onFileExport()
{
    onActiveCanvas([](WidgetCanvas* w) { w->fileExport(); });
}

void MainWindow::onFileExportCMYK()
{
    onActiveCanvas([](WidgetCanvas* w) { w->fileExportCMYK(); });
}

void MainWindow::onFileExportICO()
{
    onActiveCanvas([](WidgetCanvas* w) { w->fileExportICO(); });
}

void MainWindow::onFileExportBase64()
{
    onActiveCanvas([](WidgetCanvas* w) { w->fileExportBase64(); });
}
