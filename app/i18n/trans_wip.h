// The texts of screens still growing their own topic: the colour balance dialog.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for any other id.
QString Trans_StrWip(int id);
