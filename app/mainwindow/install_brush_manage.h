// The brush dock's group, preset and size dialogs, and the Brush menu's commands that
// add, duplicate and delete brushes and add groups.
#pragma once

#include "app/mainwindow/menu_dialog_hooks.h"

// Installs the dialogs' runners and routes the Brush menu's management kinds handled
// here; the other kinds go on to the hook installed before.
void InstallBrushManage();
// The command on the brush dock; false for a kind this does not handle.
bool RunBrushManageCommand(TBrushManageCommand command);
