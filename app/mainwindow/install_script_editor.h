// The brush-script editor's entry of the menu hooks, the host through which it reads
// the current brush and its folder setting, and the write of its working copy when
// the program quits with the editor open.
#pragma once

void InstallScriptEditor();
// The brush dock made another brush current.
void RefreshScriptEditor();
