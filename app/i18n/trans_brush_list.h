// The brush list's texts: for now the names of the erasers a new installation starts
// with (a kind word and the qualifiers put after it).
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrBrushList(int id);
