// The main window's side of the brush docks: what they need of it (the active canvas
// window, the size list) and its size commands and option tick that reach them.
#pragma once

class MainWindow;
class WidgetBrushControl;
class WidgetBrushSize;

void InstallBrushDockServices(MainWindow* window, WidgetBrushControl* control, WidgetBrushSize* sizes);
void ReleaseBrushDockServices();
// Waits until the active canvas's brush thread has no stroke; false when one is still
// running after a short wait.
bool WaitBrushThreadIdle(MainWindow* window);
