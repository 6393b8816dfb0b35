/*
 * Leaves shortcut texts unchanged; the cast only silences the unused-parameter warning.
 */
#include "zelk/core/qt_key_names.h"

namespace zelk {

void ReplaceKeyboardName(QString& text) { (void)text; }

} // namespace zelk
