// Start-up and shutdown steps whose work lies with parts of the front end that are not
// built yet: the tool and option bars, the docks, the settings files, the shortcuts, the
// symmetry presets and the menu states. Until then each step leaves the window as the form
// built it.
#include "app/mainwindow/mainwindow.h"

void MainWindow::InitToolbar() {}
void MainWindow::InitWidgets() {}
void MainWindow::InitShortcut() {}
void MainWindow::initSymmetry() {}
void MainWindow::updateSnapButton() {}
void MainWindow::updateMenus() {}
void MainWindow::setSmallIcon(bool) {}
void MainWindow::setWidgetsTabKey(bool) {}
void MainWindow::setWidgetsVisible(bool) {}
void MainWindow::openSettings() {}
void MainWindow::saveSettings() {}
