// The texts of the rasterize options dialog: its title, output formats and switches
// (0 .. 11) and its areas of the page (20 .. 23).
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrRaster(int id);
