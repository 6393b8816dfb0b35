// The brush list's texts: the names of the built-in brushes and erasers (a kind word and
// the qualifiers put after it) and the texts of its menus.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrBrushList(int id);
