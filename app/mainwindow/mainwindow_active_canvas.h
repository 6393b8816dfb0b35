// The guards of the File commands that work on the active canvas, for the files that
// define such commands.
#pragma once

#include "app/canvas/widget_canvas.h"
#include "app/mainwindow/mainwindow.h"
#include "zelk/core/libzelk_sys.h"

// Nothing while the canvas is busy (a second save started while one writes would meet
// the first in mid-write), the floating edit and a pending transform committed (the
// transform holds its content out of the layer: written as it stands, the document
// would lose it), then the command, then the held keys forgotten (the dialog had the
// keyboard).
template <class F>
void MainWindow::onActiveCanvas(F command)
{
    if (isMenuForbidden()) return;
    endFloating(true);
    WidgetCanvas* w = AC();
    if (!w || !w->HasDocument()) return;
    w->EndTransform();
    command(w);
    zelk::KeyEventClear();
}
