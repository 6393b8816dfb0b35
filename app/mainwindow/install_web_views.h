// The web views' commands: the canvas window's gallery share, the help menu's credits and
// the brush list's store.
#pragma once

void InstallWebViews();
