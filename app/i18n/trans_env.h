// The texts of the environment settings and brush environment dialogs, and the two
// qualifiers of the pressure-curve caption.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrEnv(int id);
