#include "app/shell/dialog_centre.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

QWidget* MainWindowForDialogs()
{
    // The program has one main window; the other top-level windows are its dialogs.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible() && !w->isMinimized()) return w;
    return nullptr;
}

void CentreDialog(QWidget* dialog, const QWidget* over)
{
    if (!dialog) return;
    const QWidget* window = over ? over->window() : MainWindowForDialogs();
    if (!window || window == dialog || !window->isVisible()) return;
    const QRect frame = window->frameGeometry();
    const QSize margins = frame.size() - window->size();
    const QSize framed = dialog->size() + margins;
    const QPoint corner = frame.center() - QPoint(framed.width() / 2, framed.height() / 2);
    // The dialog's own frame is not known until it maps, so a frame position would be
    // taken as the place of its contents; the contents' place is given instead.
    dialog->setGeometry(QRect(corner + (window->geometry().topLeft() - frame.topLeft()), dialog->size()));
}
