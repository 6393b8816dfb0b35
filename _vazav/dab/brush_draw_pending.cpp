// Stand-ins for the draw functions of the brush types that are built with their own
// brushes (wet, particle, script, stamp, pattern, roller, unified and liquify dabs).
// Each draws nothing and leaves drawn false, so the stroke engine blits nothing for
// them; each is replaced, not extended, when its brush arrives, and so is the
// particle rectangle that the footprint of scattered unified dabs waits for.
#include "_vazav/dab/brush_draw.h"

namespace zelk {

void CVazavBrushDraw::DrawWC(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawFinger(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawMix(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawProgram(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawBitmap(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawBitmapWC(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawScatter(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawScatterWC(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawScatterMix(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawStamp(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawPattern(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawRoller(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawUnified(CVazavBrush*, CVazavBrushFragment*, bool&) {}
void CVazavBrushDraw::DrawLiquify(CVazavBrush*, CVazavBrushFragment*, bool&) {}

bool CVazavBrushDraw::ParticleRect(const CBrushInfo*, int, const CVazavBrushFragment*, const CVazavBrush*, NRECT*)
{
    return false;
}

} // namespace zelk
