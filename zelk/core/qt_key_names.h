// Shortcut texts for display.
#pragma once

#include <QString>

namespace zelk {

// Rewrites a shortcut text for display on this platform. Here the names stay the
// standard ones (Ctrl, Alt, Shift), so the text is left as it is.
void ReplaceKeyboardName(QString& text);

} // namespace zelk
