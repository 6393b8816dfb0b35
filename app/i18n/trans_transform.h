// The texts of the transform option panels shown below the canvas tabs.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrTransform(int id);
