// The general application texts: screens without a topic of their own, in blocks of a
// hundred ids per screen.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrMH(int id);
