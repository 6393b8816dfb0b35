// The texts of the typed layer rotation: its dialog and the degree unit that the
// transform panel's angle caption shares.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrRotate(int id);
