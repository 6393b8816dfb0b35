// Where a dialog first shows: centred on the window it belongs to, the main window for
// the dialogs and boxes that are shown without a parent.
#pragma once

class QWidget;

// The program's main window once it is shown; null before (or in a run without one).
QWidget* MainWindowForDialogs();

// Places the top-level dialog, before it maps, so that its window frame is centred on
// the frame of over's window (the main window when over is null). The dialog's frame is
// taken to be as thick as over's, since a window manager frames it only as it maps.
// Nothing moves when there is no such window.
void CentreDialog(QWidget* dialog, const QWidget* over = nullptr);
