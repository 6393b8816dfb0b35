// The size caption under the line-width spin boxes of the material dialogs: the
// width in pixels as millimetres at the document's resolution.
#pragma once

#include <QString>

// pixels at dpi in millimetres with at most two decimals and " mm"; empty for a dpi
// of 0 or less (no document), where the caption keeps its text.
QString MaterialWidthCaption(int pixels, int dpi);
