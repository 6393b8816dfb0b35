// The particle dabs that pick up paint (bitmap and scatter watercolour, scatter
// mix). They are drawn through the watercolour pick-up and the mixing blits, which
// come with the wet dabs; until those are here they draw nothing and leave drawn
// false, so the stroke engine blits nothing for them.
#include "_vazav/dab/brush_draw.h"

namespace zelk {

void CVazavBrushDraw::DrawBitmapWC(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawScatterWC(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawScatterMix(CVazavBrush*, CVazavBrushFragment*, bool&) {}

} // namespace zelk
