#include "app/canvas/dialog_print.h"
#include "app/canvas/widget_canvas.h"
#include "app/mainwindow/mainwindow.h"

void MainWindow::onFilePrint()
{
    if (isMenuForbidden()) return;
    endFloating(true);
    WidgetCanvas* w = AC();
    if (!w || !w->HasDocument()) return;
    DialogPrint::Execute(this, w);
}
