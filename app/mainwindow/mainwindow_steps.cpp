// Start-up and shutdown steps whose work lies with other parts of the front end: the
// document dialogs, the property editors and the advertisement window (not built yet:
// until then its step leaves the window as the form built it).
#include "app/mainwindow/mainwindow.h"

#include "app/dialogs/document/dialog_canvas_resize.h"
#include "app/dialogs/document/dialog_canvas_reso.h"
#include "app/docks/layer_property.h"

// The advertisement window would stop start-up in a modal loop; it comes with the web
// functions.
void MainWindow::showAdvertisement() {}
// The property editors belong to the layer dock.
void MainWindow::execResolutionDialog(WidgetCanvas* canvas) { DialogCanvasReso2::Execute(canvas); }
void MainWindow::execResizeDialog(WidgetCanvas* canvas) { DialogCanvasResize::Execute(canvas); }
void MainWindow::propPopupVector(int layer, int object) { PropPopupVector(this, layer, object); }
void MainWindow::propPopup(int layer) { PropPopup(this, layer); }
