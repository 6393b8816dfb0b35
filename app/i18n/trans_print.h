// The texts of the print dialog: ids 0 .. 3.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for any other id.
QString Trans_StrPrint(int id);
