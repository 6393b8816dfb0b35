// Stand-ins for the bitmap, scatter, stamp and pattern dabs and the particle footprint: each draws nothing and leaves drawn
// false, so the stroke engine blits nothing for them. Replaced when they are built.
#include "_vazav/dab/brush_draw.h"

namespace zelk {

void CVazavBrushDraw::DrawBitmap(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawBitmapWC(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawScatter(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawScatterWC(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawScatterMix(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawStamp(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawPattern(CVazavBrush*, CVazavBrushFragment*, bool&) {}

bool CVazavBrushDraw::ParticleRect(const CBrushInfo*, int, const CVazavBrushFragment*, const CVazavBrush*, NRECT*)
{
    return false;
}

} // namespace zelk
