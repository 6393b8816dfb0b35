// The texts of the comic-panel material dialogs: the panel division (0 .. 2) and the
// panel frame and its properties (1300 .. 1308).
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table. Only
// Japanese, the two Chinese scripts and Korean have texts of their own; hiragana shows
// English like every other language.
QString Trans_StrMaterial(int id);
