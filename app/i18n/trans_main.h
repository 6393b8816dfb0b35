// The main window's texts: tool hints, option-bar captions and lists, dock titles, the
// saved-snap menu, the messages of its commands and the titles of its file dialogs.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table. In the
// already-open question (52) every "%1" is replaced by Trans()->StrParam(), which the
// caller sets to the file's name just before asking. "%1" of 92 is left for the caller.
QString Trans_StrMain(int id);
