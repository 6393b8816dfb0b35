#include "app/mainwindow/brush_dock_services.h"

#include "app/docks/brush_dock_hooks.h"
#include "app/docks/brush_list.h"
#include "app/docks/widget_brush.h"
#include "app/docks/widget_brush_control.h"
#include "app/docks/widget_brush_size.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "app/shell/man.h"

#include <QAction>
#include <QTimer>

namespace {

// The option sliders are checked this often for a value that has rested.
constexpr int OPTION_TICK_MS = 100;

} // namespace

void InstallBrushDockServices(MainWindow* window, WidgetBrushControl* control, WidgetBrushSize* sizes)
{
    NBrushDockHooks hooks;
    hooks.activeCanvas = [window]() { return window->AC(); };
    hooks.brushSizes = [window]() { return &window->BrushSizes(); };
    hooks.listUpdateView = []() {
        if (WidgetBrush* brush = Man()->m_brush) brush->List()->UpdateView();
    };
    hooks.listClearCache = []() {
        if (WidgetBrush* brush = Man()->m_brush) brush->List()->ClearCache();
    };
    InstallBrushDockHooks(hooks);

    if (Ui_MainWindow* ui = window->Ui()) {
        QObject::connect(ui->action_BrushPrevSize, &QAction::triggered, sizes, &WidgetBrushSize::prevSize);
        QObject::connect(ui->action_BrushNextSize, &QAction::triggered, sizes, &WidgetBrushSize::nextSize);
    }
    auto* tick = new QTimer(control);
    QObject::connect(tick, &QTimer::timeout, control, &WidgetBrushControl::checkOptionChanged);
    tick->start(OPTION_TICK_MS);
}

void ReleaseBrushDockServices() { InstallBrushDockHooks(NBrushDockHooks()); }
