// The main window's side of the layer dock: what its list, strips, dialogs and imports
// need of the window (the active canvas window, the refresh, the logs, the layer
// commands) and the refreshes the update flags send to it.
#pragma once

#include <functional>

class MainWindow;
class QWidget;
class WidgetLayer;
class WidgetLayerPanel;

// The dock's strips go into layer.
void InstallLayerDockServices(MainWindow* window, WidgetLayer* layer);
void ReleaseLayerDockServices();
// The bottom bar shows its 8- and 1-bit buttons in comic mode.
void LayerDockSetComicMode(bool on);
// Enables the bottom bar's buttons by the active document.
void LayerDockRefreshBottom();
// The property strip above the list; null before the services are installed.
WidgetLayerPanel* LayerDockPanel();
// The layer opacity dialog, run modally over parent: true when accepted, *alpha then
// holding the chosen opacity 0 .. 255. The dialog itself comes with the layer dialogs.
using TLayerOpacityDialog = std::function<bool(QWidget* parent, int* alpha)>;
void SetLayerOpacityDialog(TLayerOpacityDialog dialog);
