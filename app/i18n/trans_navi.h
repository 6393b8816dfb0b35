// The status tips of the navigator dock's button bar: ids 0 .. 7.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrNavi(int id);
