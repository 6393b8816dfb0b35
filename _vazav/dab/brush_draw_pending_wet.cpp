// Stand-ins for the watercolour, mixing, finger and liquify dabs: each draws nothing and leaves drawn
// false, so the stroke engine blits nothing for them. Replaced when they are built.
#include "_vazav/dab/brush_draw.h"

namespace zelk {

void CVazavBrushDraw::DrawWC(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawFinger(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawMix(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawLiquify(CVazavBrush*, CVazavBrushFragment*, bool&) {}

} // namespace zelk
