// The colour management settings dialog behind the View command, the distance dialogs
// of the selection grow, shrink and border commands, and the rasterize options of the
// File command.
#pragma once

void InstallColourSelectionDialogs();
