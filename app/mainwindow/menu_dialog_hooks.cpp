/*
 * Keeps one process-wide set of hooks, empty at start and replaced only as a whole, and reports a
 * missing one through qWarning and, if there is a main window, its debug output.
 */
#include "app/mainwindow/menu_dialog_hooks.h"

#include "app/mainwindow/mainwindow.h"

#include <utility>

namespace {
NMenuDialogHooks g_hooks;
}

NMenuDialogHooks SetMenuDialogHooks(NMenuDialogHooks hooks)
{
    NMenuDialogHooks previous = std::move(g_hooks);
    g_hooks = std::move(hooks);
    return previous;
}

const NMenuDialogHooks& MenuDialogHooks() { return g_hooks; }

bool MenuHookMissing(const char* what)
{
    const QString line = QStringLiteral("%1 is used before its hook is installed").arg(QLatin1String(what));
    qWarning("%s", qPrintable(line));
    if (MainWindow* w = Main()) w->addDebug(line);
    return false;
}
