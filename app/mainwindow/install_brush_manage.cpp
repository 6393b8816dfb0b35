/*
 * Carries out the Brush menu's management commands on the brush dock, through its bottom bar where
 * there is one and directly on the list otherwise. The installed hook tries this first and hands a
 * kind it does not know to the hook that was there before.
 */
#include "app/mainwindow/install_brush_manage.h"

#include "app/dialogs/brush/brush_manage_runners.h"
#include "app/docks/brush_list.h"
#include "app/docks/widget_brush.h"
#include "app/docks/widget_brush_bottom.h"
#include "app/shell/man.h"

bool RunBrushManageCommand(TBrushManageCommand command)
{
    WidgetBrush* dock = Man()->m_brush;
    WidgetBrushList* list = dock ? dock->List() : nullptr;
    // The bar does the work and refreshes the docks after it; without one the list
    // does it alone.
    WidgetBrushBottom* bar = dock ? dock->findChild<WidgetBrushBottom*>() : nullptr;
    // Chooses between the bar's slot and the function that works on the list alone. With neither,
    // nothing is done, yet the answer is still true: the kind belongs here and must not reach the
    // fallback hook.
    auto run = [&](void (WidgetBrushBottom::*slot)(), void (*alone)(WidgetBrushList&)) {
        if (bar)
            (bar->*slot)();
        else if (list)
            alone(*list);
        return true;
    };
    switch (command) {
    case TBrushManageCommand::Store:
        return run(&WidgetBrushBottom::onAddStore, [](WidgetBrushList& l) { l.AddBrushStore(); });
    case TBrushManageCommand::Add:
        return run(&WidgetBrushBottom::onAddNormal, [](WidgetBrushList& l) { l.AddBrushNormal(); });
    case TBrushManageCommand::AddMaterial:
        return run(&WidgetBrushBottom::onAddBitmap, [](WidgetBrushList& l) { l.AddBrushBitmap(); });
    case TBrushManageCommand::AddScript:
        return run(&WidgetBrushBottom::onAddScript, [](WidgetBrushList& l) { l.AddBrushScript(); });
    case TBrushManageCommand::AddGroup:
        return run(&WidgetBrushBottom::onFolder, [](WidgetBrushList& l) { l.AddFolder(); });
    case TBrushManageCommand::Duplicate:
        return run(&WidgetBrushBottom::onDuplicate, [](WidgetBrushList& l) { l.DuplicateActiveBrush(); });
    case TBrushManageCommand::Remove:
        // Without a bar the deletion still goes through ConfirmDelete, a static function of the
        // bar's class, not straight to the list.
        return run(&WidgetBrushBottom::onRemove,
                   [](WidgetBrushList& l) { WidgetBrushBottom::ConfirmDelete(&l, &l); });
    // Export and Import end here, and false lets the hook pass them on.
    default: return false;
    }
}

void InstallBrushManage()
{
    InstallBrushManageRunners();
    NMenuDialogHooks hooks = MenuDialogHooks();
    auto others = hooks.brushManage;
    hooks.brushManage = [others](TBrushManageCommand command) {
        if (RunBrushManageCommand(command)) return;
        if (MenuHookReady(others, "The brush file commands")) others(command);
    };
    SetMenuDialogHooks(hooks);
}
