// The texts of the brush editor and its pages; the brush list takes two preset names
// from them.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrBrushEdit(int id);
