// The texts of the 3D layer editor: the dialog and its tools (0 ... 16), the object
// panel's tools (20 ... 24), the help captions (30 ... 35), the property editor
// (1 ... 7) and the name dialog (40, 41).
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_Str3D(int id);
