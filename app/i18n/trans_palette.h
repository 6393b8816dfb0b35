// The texts of the palette dock, of the dialog that adds or edits a palette colour and
// of the colour-history dock: ids 0 .. 3, 100 .. 104 and 200 .. 202.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrPalette(int id);
