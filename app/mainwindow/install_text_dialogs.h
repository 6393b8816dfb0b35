// Installs the text dialog where the layer list, the canvas window's text tool and
// the settings reach it.
#pragma once

void InstallTextDialogs();
