// The modal runs of the group name, preset and brush-size dialogs, installed into the
// shell's runners for the brush dock.
#pragma once

void InstallBrushManageRunners();
