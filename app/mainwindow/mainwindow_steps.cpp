// Start-up and shutdown steps whose work lies with other parts of the front end: the
// document dialogs, the property editors and the advertisement window.
#include "app/mainwindow/mainwindow.h"

#include "app/dialogs/document/dialog_canvas_resize.h"
#include "app/dialogs/document/dialog_canvas_reso.h"
#include "app/docks/layer_property.h"
#include "app/web/dialog_web_pages.h"

// Shown only when a web service is set and its origin proof is in place; otherwise
// start-up goes on silently.
void MainWindow::showAdvertisement() { RunStartAdvertisement(); }
// The property editors belong to the layer dock.
void MainWindow::execResolutionDialog(WidgetCanvas* canvas) { DialogCanvasReso2::Execute(canvas); }
void MainWindow::execResizeDialog(WidgetCanvas* canvas) { DialogCanvasResize::Execute(canvas); }
void MainWindow::propPopupVector(int layer, int object) { PropPopupVector(this, layer, object); }
void MainWindow::propPopup(int layer) { PropPopup(this, layer); }
