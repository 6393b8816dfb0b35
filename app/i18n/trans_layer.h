// The layer screens' texts: the layer dock's bottom bar (block 0), the layer list's
// context menu (100), the merge dialog (200), the layer panel with the blend-mode names
// (300) and the layer property dialog (400).
#pragma once

#include <QString>

// The text of id by the catalogue's lookup rule; empty for an id of no table.
QString Trans_StrLayer(int id);
