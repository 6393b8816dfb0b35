// The texts of the brush group name dialog.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrBrushFolder(int id);
