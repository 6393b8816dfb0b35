// Stand-ins for the stages of the stroke engine that are built with their own
// parts: the per-depth blits onto the layer and the colour pick-up of mixing
// brushes. Each is replaced, not extended, when its part arrives.
#include "_vazav/brush/vazav_brush.h"

namespace zelk {

// Nothing reaches the layer until the per-depth blits exist.
void CVazavBrush::UpdateBlt64(const CBrushInfo*, const CVazavBrushUpdateInfo*, const NRECT*) {}
void CVazavBrush::UpdateBlt32(const CBrushInfo*, const CVazavBrushUpdateInfo*, const NRECT*) {}
void CVazavBrush::UpdateBlt16(const CBrushInfo*, const CVazavBrushUpdateInfo*, const NRECT*) {}
void CVazavBrush::UpdateBlt8(const CBrushInfo*, const CVazavBrushUpdateInfo*, const NRECT*) {}
void CVazavBrush::UpdateBlt1(const CBrushInfo*, const CVazavBrushUpdateInfo*, const NRECT*) {}

// The brush starts with full paint of the drawing colour, as it does over an empty
// layer; picking up the layer's colour comes with the mixing part.
void CVazavBrush::InitWC(int copy, CBrushStroke*, CVazavBrushUpdateInfo* info, const CStrokePoint&)
{
    if (CVazavBrushWC* wc = WC(copy)) wc->Init(info ? info->m_color : MakeBpp32(0xFF000000u));
}

} // namespace zelk
