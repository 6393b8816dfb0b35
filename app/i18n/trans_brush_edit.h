// The brush editor's texts that the brush list uses as preset names.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrBrushEdit(int id);
