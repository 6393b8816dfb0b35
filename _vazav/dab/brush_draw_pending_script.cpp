// Stand-ins for the script brush's dab: each draws nothing and leaves drawn
// false, so the stroke engine blits nothing for them. Replaced when they are built.
#include "_vazav/dab/brush_draw.h"

namespace zelk {

void CVazavBrushDraw::DrawProgram(CVazavBrush*, CVazavBrushFragment*, bool&) {}

} // namespace zelk
