#include "app/mainwindow/layer_dock_services.h"

#include "app/canvas/dialog_onion.h"
#include "app/docks/widget_color.h"
#include "app/docks/widget_layer.h"
#include "app/docks/widget_layer_list.h"
#include "app/mainwindow/mainwindow.h"
#include "app/shell/man.h"

#include <QMenu>

void InstallLayerDockServices(MainWindow* window)
{
    NLayerListHooks hooks;
    hooks.activeCanvas = [window]() { return window->AC(); };
    hooks.vazavUpdate = [window](int32_t flags) { window->vazavUpdate(flags); };
    hooks.endFloating = [window]() { window->endFloating(true); };
    hooks.updatePanels = []() {
        if (WidgetLayer* layer = Man()->m_layer) layer->RefreshStrips();
    };
    hooks.addDebug = [window](const QString& text) { window->addDebug(text); };
    hooks.addBench = [window](const QString& text) { window->addBench(text); };
    hooks.resetOnionCache = []() {
        DialogOnionPlay* d = GetDialogOnionPlay();
        if (d && d->isVisible()) d->InitCache();
    };
    hooks.openAsLayer = [window]() { window->onFileOpenAsLayer(); };
    hooks.colourChanged = []() {
        if (WidgetColor* colour = Man()->m_color) colour->OnSpoit();
    };
    hooks.runMenu = [](QMenu* menu, const QPoint& at) { menu->exec(at); };
    InstallLayerListHooks(hooks);
}

void ReleaseLayerDockServices() { InstallLayerListHooks(NLayerListHooks()); }
