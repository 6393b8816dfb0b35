// The texts of the bar under the brush list, which the Brush menu shares.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrBrushBottom(int id);
