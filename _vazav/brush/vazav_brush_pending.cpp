// Stand-in for a stage of the stroke engine that is built with its own part: the
// colour pick-up of mixing brushes. It is replaced, not extended, when its part
// arrives.
#include "_vazav/brush/vazav_brush.h"

namespace zelk {

// The brush starts with full paint of the drawing colour, as it does over an empty
// layer; picking up the layer's colour comes with the mixing part.
void CVazavBrush::InitWC(int copy, CBrushStroke*, CVazavBrushUpdateInfo* info, const CStrokePoint&)
{
    if (CVazavBrushWC* wc = WC(copy)) wc->Init(info ? info->m_color : MakeBpp32(0xFF000000u));
}

} // namespace zelk
