// The texts of the filter dialogs, each dialog a block of ids of its own (levels 0,
// hue 100, tone curve 200, ...).
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrFilter(int id);
