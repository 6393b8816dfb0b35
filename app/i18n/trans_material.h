// The texts of the comic-panel material dialogs: the panel division (0 .. 2) and the
// panel frame and its properties (1300 .. 1308).
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrMaterial(int id);
