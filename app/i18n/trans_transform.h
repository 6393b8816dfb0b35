// The texts of the transform option panels shown below the canvas tabs.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; a null QString (not merely an empty one)
// for an id that no table holds: 8, 9, negative ids and ids past 19. The key name "Ctrl"
// stays as written, in every language: the rewrite to another platform's key names does
// not apply here.
QString Trans_StrTransform(int id);
