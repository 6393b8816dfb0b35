// The texts of the canvas windows and of their save dialogs, by the catalogue's lookup
// rule.
#pragma once

#include <QString>

#include "app/i18n/trans_child.h"
#include "app/i18n/trans_png.h"

// The program's own refusals of a document (ids 100 to 103).
QString CanvasRefusalText(int id);
// The export dialog's side labels (0 "Width", 1 "Height") and its colour check box (4),
// worded as on the new-canvas and rasterise screens.
QString ExportFieldText(int id);
