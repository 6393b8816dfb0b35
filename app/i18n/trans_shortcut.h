// The texts of the keyboard-shortcut editor and of its key-capture dialog.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrShortcut(int id);
