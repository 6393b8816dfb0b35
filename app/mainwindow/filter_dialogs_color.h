// Registers the colour, blur and effect filter dialogs with the Filter commands.
#pragma once

void InstallFilterDialogsColor();
