// The Brush menu's brush-file commands: the current brush out to a brush file and
// brush files in, on the brush dock's list.
#pragma once

#include "app/mainwindow/menu_dialog_hooks.h"

// Routes the Brush menu's file kinds to the dock's list; the other kinds go on to the
// hook installed before.
void InstallBrushFiles();
// The command on the brush dock's list; false for a kind this does not handle.
bool RunBrushFileCommand(TBrushManageCommand command);
