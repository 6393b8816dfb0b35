// The about box behind the Help menu (its hidden way into the debug and benchmark
// windows) and the snap-guide name prompt of the Snap menu.
#pragma once

void InstallEnvironmentDialogs();
