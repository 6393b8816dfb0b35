/*
 * Fills two tables of callbacks, one for the brush docks and one for the brush editor, so that
 * both reach the main window and the other docks through functions. The callbacks look the docks
 * up through Man() when they are called, not when they are installed, so they work with whatever
 * dock is there at that moment. Several hold the window's raw pointer, so the tables must be
 * released before the window is destroyed. The size actions and the option timer are wired outside
 * the tables, by Qt connections.
 */
#include "app/mainwindow/brush_dock_services.h"

#include "_vazav/document/tool.h"
#include "_vazav/heron/heron_canvas_thread.h"
#include "_vazav/heron/heron_manager.h"
#include "app/canvas/widget_canvas.h"
#include "app/dialogs/brush/brush_edit_texts.h"
#include "app/dialogs/brush/dialog_brush_edit.h"
#include "app/docks/brush_dock_hooks.h"
#include "app/docks/brush_list.h"
#include "app/docks/widget_brush.h"
#include "app/docks/widget_brush_control.h"
#include "app/docks/widget_brush_preview.h"
#include "app/docks/widget_brush_size.h"
#include "app/docks/widget_layer_panel.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/ui_mainwindow.h"
#include "app/shell/brush_edit_dock.h"
#include "app/shell/brush_manage_dialogs.h"
#include "app/shell/man.h"

#include <QElapsedTimer>
#include <QThread>

#include <QAction>
#include <QTimer>

namespace {

// The option sliders are checked this often for a value that has rested.
constexpr int OPTION_TICK_MS = 100;

// A stroke ends within a few frames; one that does not within this keeps its brush,
// and the change is refused.
constexpr int BRUSH_IDLE_WAIT_MS = 2000;

// Null while there is no brush dock, so the result has to be checked before use.
WidgetBrushList* BrushListPanel()
{
    WidgetBrush* brush = Man()->m_brush;
    return brush ? brush->List() : nullptr;
}

// What the brush editor needs of the docks.
void InstallBrushEditDockServices(MainWindow* window)
{
    NBrushEditDock dock;
    dock.applyInfo = [](bool redrawPreview) {
        // The preview is redrawn only on request; the list and the control bar are refreshed on
        // every call.
        if (redrawPreview)
            if (WidgetBrushPreview* preview = Man()->m_brushPreview) preview->UpdateAll();
        if (WidgetBrushList* list = BrushListPanel()) {
            list->UpdateView();
            list->ClearCache();
        }
        if (WidgetBrushControl* bar = Man()->m_brushControl) bar->updateControl();
    };
    dock.resources = []() -> zelk::CVazavBrushResource* {
        WidgetBrushList* list = BrushListPanel();
        return list ? &list->Resources() : nullptr;
    };
    dock.loadBrushFiles = [window](zelk::CBrushInfo* brush) {
        WidgetBrushList* list = BrushListPanel();
        if (!list || !brush) return;
        // A unified brush loads its tip and its texture in two steps, and the texture step gets a
        // function for its log lines. Other brushes load through one call.
        if (brush->IsUnified()) {
            list->Resources().LoadBrushTipUnified(brush);
            WidgetBrushList::LoadBrushTexture(brush, &list->Resources(),
                                              [window](const QString& line) { window->addDebug(line); });
        } else {
            list->Resources().LoadBrushFiles(brush);
        }
    };
    dock.loadBrushTexture = [window](zelk::CBrushInfo* brush) {
        if (WidgetBrushList* list = BrushListPanel())
            WidgetBrushList::LoadBrushTexture(brush, &list->Resources(),
                                              [window](const QString& line) { window->addDebug(line); });
    };
    dock.initSizeTrackbarRange = [](WidgetTrackbarSimple2* bar) {
        WidgetBrushControl::InitBrushSizeTrackbarRange(bar);
    };
    dock.saveBrushList = [window]() { return window->saveSettingsBrush(); };
    dock.waitBrushIdle = [window]() { return WaitBrushThreadIdle(window); };
    dock.brushBusy = [window]() {
        // Two things count as busy: BrushThreadBusy, which is asked without naming a canvas, and
        // the pressed state of the active canvas's own thread. With no canvas open only the first
        // counts.
        const WidgetCanvas* w = window->AC();
        return BrushThreadBusy() || (w && w->Thread() && w->Thread()->Pressed());
    };
    dock.addBlendNames = [](QComboBox* combo) {
        if (gLayerPanel) gLayerPanel->addLayerBlend(combo);
    };
    dock.eraserTool = []() { return zelk::HM()->Tool()->IsBrushEraser(); };
    dock.log = [window](const QString& line) { window->addDebug(line); };
    InstallBrushEditDock(dock);
}

} // namespace

// Polls the active canvas's queue about once a millisecond and blocks the calling thread
// meanwhile. The canvas is fetched once, so a later change of the active canvas is not followed.
// With no canvas the loop never starts and the answer is true. A queue still busy after 2000 ms
// gives false, and the caller must then give up its change.
bool WaitBrushThreadIdle(MainWindow* window)
{
    QElapsedTimer waited;
    waited.start();
    for (WidgetCanvas* w = window->AC(); w && w->BrushQueueBusy(); QThread::msleep(1))
        if (waited.elapsed() > BRUSH_IDLE_WAIT_MS) return false;
    return true;
}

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
    // The open editor shows the opacity the dock's bar set: its bar, its caption and
    // its previews.
    hooks.editorOpacityChanged = []() {
        DialogBrushEdit* editor = BrushEditDialog();
        // A closed or hidden editor is left alone; only a visible one is brought up to date.
        if (!editor || !editor->isVisible()) return;
        editor->updateOpacityControl();
        editor->onUpdateCaption();
        editor->updatePreview();
        editor->updatePreviewStroke();
    };
    hooks.editBrushSizes = &RunBrushSizeDialog;
    hooks.translateOptionNames = [](const zelk::CBrushInfo& brush, QLabel* const* labels, int count) {
        // The captions name at most nine rows.
        if (count < 9) return;
        QLabel* rows[zelk::CBrushProperty::SLOT_COUNT] = {};
        // The copy stops at the smaller of count and SLOT_COUNT, so neither array is overrun. Rows
        // without a label stay null.
        for (int i = 0; i < count && i < zelk::CBrushProperty::SLOT_COUNT; ++i) rows[i] = labels[i];
        ApplyBrushOptionCaptions(brush, rows);
    };
    InstallBrushDockHooks(hooks);
    InstallBrushEditDockServices(window);

    if (Ui_MainWindow* ui = window->Ui()) {
        QObject::connect(ui->action_BrushPrevSize, &QAction::triggered, sizes, &WidgetBrushSize::prevSize);
        QObject::connect(ui->action_BrushNextSize, &QAction::triggered, sizes, &WidgetBrushSize::nextSize);
    }
    // The timer is a child of control and is deleted with it, so it cannot fire for a bar that is
    // gone. Each call of this function adds a timer and a set of connections, so it should run
    // once for a given pair of widgets.
    auto* tick = new QTimer(control);
    QObject::connect(tick, &QTimer::timeout, control, &WidgetBrushControl::checkOptionChanged);
    tick->start(OPTION_TICK_MS);
}

// Installs empty tables in place of both, so the lambdas that hold the window pointer are no
// longer the installed ones. The timer and the action connections are not touched here; they end
// with the objects they belong to.
void ReleaseBrushDockServices()
{
    InstallBrushDockHooks(NBrushDockHooks());
    InstallBrushEditDock(NBrushEditDock());
}
