// The main window's side of the layer dock: what its list needs of the window (the
// active canvas window, the refresh, the logs, the open-as-layer command) and the
// refreshes the update flags send to it.
#pragma once

class MainWindow;

void InstallLayerDockServices(MainWindow* window);
void ReleaseLayerDockServices();
