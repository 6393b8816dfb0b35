// The texts of the rotate-by-angle dialog and the angle unit shown after a rotation
// angle: ids 0 .. 2.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrRotate(int id);
