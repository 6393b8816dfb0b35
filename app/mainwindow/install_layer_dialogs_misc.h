// Installs the layer dialogs of the layer list and the Layer menu (properties,
// custom opacity, merge all, rotate by angle, the panel frame's line) and the panel
// material dialogs (divide, new frame) into the hooks their callers ask through,
// keeping every other entry of those hooks.
#pragma once

void InstallLayerDialogsMisc();
