// The canvas window's texts: its questions on closing, saving, exporting, opening,
// trimming and transforming, the captions of its file dialogs and the labels of the
// APNG-to-GIF conversion.
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrChild(int id);
