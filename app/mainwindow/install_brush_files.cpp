/*
 * Puts the brush file commands in front of the brush hook installed before and leaves the other
 * kinds to it.
 */
#include "app/mainwindow/install_brush_files.h"

#include "app/docks/brush_list.h"
#include "app/docks/widget_brush.h"
#include "app/shell/man.h"

bool RunBrushFileCommand(TBrushManageCommand command)
{
    TBrushListCommand kind;
    switch (command) {
    case TBrushManageCommand::Export: kind = TBrushListCommand::Export; break;
    case TBrushManageCommand::Import: kind = TBrushListCommand::Import; break;
    default: return false;
    }
    WidgetBrush* dock = Man()->m_brush;
    if (!dock) {
        qWarning("A brush file command is used without a brush dock");
        // True marks the command as taken, so the hook does not pass it on to the earlier one.
        return true;
    }
    return dock->List()->RunFileCommand(kind);
}

void InstallBrushFiles()
{
    NMenuDialogHooks hooks = MenuDialogHooks();
    // Taken before the entry is overwritten; the new hook needs the earlier one as its fallback.
    auto others = hooks.brushManage;
    hooks.brushManage = [others](TBrushManageCommand command) {
        if (RunBrushFileCommand(command)) return;
        if (MenuHookReady(others, "The brush management")) others(command);
    };
    SetMenuDialogHooks(hooks);
}
