// Start-up and shutdown steps whose work lies with parts of the front end that are not
// built yet: the dialogs and the advertisement window. Until then each step leaves the
// window as the form built it.
#include "app/mainwindow/mainwindow.h"

#include "app/docks/layer_property.h"

// The advertisement window would stop start-up in a modal loop; it comes with the web
// functions.
void MainWindow::showAdvertisement() {}
// The document dialogs come with the dialogs; the property editors belong to the layer dock.
void MainWindow::execResolutionDialog(WidgetCanvas*) {}
void MainWindow::execResizeDialog(WidgetCanvas*) {}
void MainWindow::propPopupVector(int layer, int object) { PropPopupVector(this, layer, object); }
void MainWindow::propPopup(int layer) { PropPopup(this, layer); }
