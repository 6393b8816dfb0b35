// The layer dock's 3D editor: the one editor of the run behind the dock's 3D property
// command, and the composite canvas the editor samples under the edited object.
#pragma once

void Install3DEditor();
