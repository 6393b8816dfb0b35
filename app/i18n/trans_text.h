// The texts of the text tool dialog and its font picker: ids 0 .. 35.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrText(int id);
