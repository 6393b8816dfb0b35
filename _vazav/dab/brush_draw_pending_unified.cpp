// Stand-ins for the roller and unified dabs: each draws nothing and leaves drawn
// false, so the stroke engine blits nothing for them. Replaced when they are built.
#include "_vazav/dab/brush_draw.h"

namespace zelk {

void CVazavBrushDraw::DrawRoller(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawUnified(CVazavBrush*, CVazavBrushFragment*, bool&) {}

} // namespace zelk
