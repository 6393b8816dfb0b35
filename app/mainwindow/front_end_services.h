// The front end's composition root: installs the engine's services and the front end's
// own seams, once, before the first window is made. The program's main and the front
// end's tests call it.
#pragma once

void InstallFrontEndServices();
