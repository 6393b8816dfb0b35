/*
 * The print command hands the active canvas and this window to the print dialog.
 */
#include "app/canvas/dialog_print.h"
#include "app/canvas/widget_canvas.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/mainwindow_active_canvas.h"

void MainWindow::onFilePrint()
{
    onActiveCanvas([this](WidgetCanvas* w) { DialogPrint::Execute(this, w); });
}
