/*
 * Holds the single definition of the additive-formula switch and its setter.
 */
#include "zelk/blend/blend_formulas.h"

namespace zelk {

bool g_useOldPixelAdd = false;

void SetUseOldPixelAdd(bool old) { g_useOldPixelAdd = old; }

} // namespace zelk
