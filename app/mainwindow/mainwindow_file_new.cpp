/*
 * Creates a canvas through the New dialog after the busy check and endFloating, then hands a
 * non-null result to AfterInitChild.
 */
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/document/dialog_new.h"
#include "app/mainwindow/mainwindow.h"
#include "zelk/core/libzelk_sys.h"

void MainWindow::onFileNew()
{
    if (isMenuForbidden()) return;
    endFloating(true);
    WidgetCanvas* window = DialogNew::Execute(this, m_settings, m_files.newHistory, ComicMode());
    if (window) AfterInitChild(window, L"Untitled");
    zelk::KeyEventClear();
}
