// The texts of the new-canvas dialog and its pages.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for any other id.
QString Trans_StrNew(int id);
