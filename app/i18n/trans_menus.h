// The main window's menu topics: one lookup per menu-bar menu, each answering an id with its
// text in the active language by the catalogue's lookup rule (English where the language has
// no text of its own, empty for an id of no table). Menu texts carry their accelerator as a
// trailing "(&X)"; commands that open a dialog end in "...". The Layer topic also holds the
// Filter menu's texts.
#pragma once

#include <QString>

QString Trans_StrMenuFile(int id);
QString Trans_StrMenuEdit(int id);
QString Trans_StrMenuLayer(int id);
QString Trans_StrMenuSelect(int id);
QString Trans_StrMenuSnap(int id);
QString Trans_StrMenuColor(int id);
QString Trans_StrMenuView(int id);
QString Trans_StrMenuAnime(int id);
QString Trans_StrMenuTool(int id);
QString Trans_StrMenuWindow(int id);
QString Trans_StrMenuHelp(int id);
