// Shape fills: the fill tools' rectangles, ellipses, polygons, polylines and frames,
// filled with a colour and an opacity into the current layer's pixels or its mask
// as one undo step.
#pragma once

#include "zelk/core/pixel.h"
#include "zelk/core/rect.h"

#include <vector>

namespace zelk {

class CVazavEditContext;

// The closed polygon through points with antialias in place of the control's
// setting; the caller's point list is emptied.
void EventFillPolygon(CVazavEditContext& event, std::vector<CVector2<double>>& points, TBpp32 colour,
                      unsigned char opacity, bool antialias);
// With the control's anti-aliasing setting.
void EventFillPolygon(CVazavEditContext& event, std::vector<CVector2<double>>& points, TBpp32 colour,
                      unsigned char opacity);

} // namespace zelk
