// The Color and Brush menus' commands that are not the docks' own: the guarded
// colour entries without an effect of their own, the gradient editor, the brush
// management reached through its hook, the brush-size editor, the base point and the
// brush-script editor.
#include "_vazav/brush/brush_info.h"
#include "_vazav/document/brush_control.h"
#include "_vazav/heron/heron_manager.h"
#include "app/canvas/widget_canvas.h"
#include "app/docks/widget_brush_size.h"
#include "app/mainwindow/mainwindow.h"
#include "app/mainwindow/menu_dialog_hooks.h"

namespace {

void BrushManage(TBrushManageCommand command)
{
    const auto& manage = MenuDialogHooks().brushManage;
    if (MenuHookReady(manage, "The brush management")) manage(command);
}

} // namespace

// The entry works through its checked state, which the settings store.
void MainWindow::onColorRestore() { isMenuForbidden(); }
// Nothing beyond the guard: the palette from a selected area is not offered yet.
void MainWindow::onColorSelectedPalette() { isMenuForbidden(); }

void MainWindow::onColorGradEdit()
{
    const auto& show = MenuDialogHooks().showGradEditor;
    if (MenuHookReady(show, "The gradient editor")) show();
}

void MainWindow::onBrushStore() { BrushManage(TBrushManageCommand::Store); }
void MainWindow::onBrushAdd() { BrushManage(TBrushManageCommand::Add); }
void MainWindow::onBrushAddMaterial() { BrushManage(TBrushManageCommand::AddMaterial); }
void MainWindow::onBrushAddScript() { BrushManage(TBrushManageCommand::AddScript); }
void MainWindow::onBrushAddGroup() { BrushManage(TBrushManageCommand::AddGroup); }
void MainWindow::onBrushDuplicate() { BrushManage(TBrushManageCommand::Duplicate); }
void MainWindow::onBrushRemove() { BrushManage(TBrushManageCommand::Remove); }
void MainWindow::onBrushExport() { BrushManage(TBrushManageCommand::Export); }
void MainWindow::onBrushImport() { BrushManage(TBrushManageCommand::Import); }

void MainWindow::onBrushSizeEdit()
{
    if (m_widgetBrushSize) m_widgetBrushSize->onMenuEdit();
}

// (-1, -1) is no base point. A stroke reads the brush it started with, so the point
// is cleared only between strokes.
void MainWindow::onBrushInitBase()
{
    if (strokeMayRead()) return;
    if (zelk::CBrushInfo* info = zelk::HM()->Control()->Brush().Info()) {
        info->m_prop.m_scriptBaseX = -1.0;
        info->m_prop.m_scriptBaseY = -1.0;
    }
    if (WidgetCanvas* w = AC()) w->onResize();
}

void MainWindow::onBrushBS()
{
    const auto& toggle = MenuDialogHooks().toggleScriptEditor;
    if (MenuHookReady(toggle, "The brush-script editor")) toggle(this);
}
