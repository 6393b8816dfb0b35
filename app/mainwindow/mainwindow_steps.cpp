// Start-up and shutdown steps whose work lies with parts of the front end that are not
// built yet: the dialogs, the transform panels, the undo state and the
// advertisement window. Until then each step leaves the window as the form built it.
#include "app/mainwindow/mainwindow.h"

// The advertisement window would stop start-up in a modal loop; it comes with the web
// functions.
void MainWindow::showAdvertisement() {}
void MainWindow::updateUndoRedo() {}
void MainWindow::hideTransformPanels() {}
void MainWindow::updateTransformCaption() {}
// The document dialogs, the navigator and the property editors come with the dialogs
// and docks.
void MainWindow::execResolutionDialog(WidgetCanvas*) {}
void MainWindow::execResizeDialog(WidgetCanvas*) {}
void MainWindow::updateNavigator() {}
void MainWindow::propPopupVector(int, int) {}
void MainWindow::propPopup(int) {}
