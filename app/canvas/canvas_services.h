// What the lower floors of the front end learn about canvas windows, installed once by
// the front end's composition root.
#pragma once

void InstallCanvasServices();
