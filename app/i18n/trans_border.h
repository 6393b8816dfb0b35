// The texts of the selection border dialog: its title (0) and its three placements of
// the border (1 .. 3).
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrBorder(int id);
