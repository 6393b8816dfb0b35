// Shape fills: the fill tools' rectangles, ellipses, polygons, polylines and frames,
// filled with a colour and an opacity into the current layer's pixels or its mask
// as one undo step.
//
// Each action rasterises its shape, once per copy of the control's shape symmetry,
// into a canvas-sized 8-bit fill mask whose inside value is the opacity (edges
// anti-aliased, or cut at half coverage without anti-aliasing; overlapping copies
// never exceed the opacity), then paints the colour through that mask with the
// masked fill of the operand's depth (CVazavAct::FillCurrent), which limits it to the
// selection and records the step. 16-bit layers take the 8-bit rules at 16 bits.
//
// Every action refuses, recording nothing and leaving the point list alone, while
// the lock flag is held, without a raster or folder layer, and on a hidden or locked
// one; a folder is filled only through its mask. The point-list actions empty the
// list when they ran and when it had too few points. Coordinates are canvas pixels.
#pragma once

#include "zelk/core/pixel.h"
#include "zelk/core/rect.h"

#include <vector>

namespace zelk {

class CVazavEditContext;

// The current layer is a raster layer or a folder.
bool CanEventFill(const CVazavEditContext& event);

// The closed polygon through points with antialias in place of the control's
// setting; the caller's point list is emptied.
void EventFillPolygon(CVazavEditContext& event, std::vector<CVector2<double>>& points, TBpp32 colour,
                      unsigned char opacity, bool antialias);
// With the control's anti-aliasing setting.
void EventFillPolygon(CVazavEditContext& event, std::vector<CVector2<double>>& points, TBpp32 colour,
                      unsigned char opacity);

// Dragged rectangles: (x, y) the press point, (w, h) the signed extent; sw and sh the
// extent measured along the view's axes (|w| and |h| in an unturned view).
void EventFillRect(CVazavEditContext& event, double x, double y, double w, double h, double sw, double sh,
                   TBpp32 colour, unsigned char opacity);
// The ellipse inscribed in the dragged rectangle.
void EventFillEllipse(CVazavEditContext& event, double x, double y, double w, double h, double sw, double sh,
                      TBpp32 colour, unsigned char opacity);
// A band of the control's line width inside the dragged rectangle's edge.
void EventFillFrameRect(CVazavEditContext& event, double x, double y, double w, double h, double sw, double sh,
                        TBpp32 colour, unsigned char opacity);
// The polyline drawn the control's line width wide (mitred joins, square ends).
void EventFillLine(CVazavEditContext& event, std::vector<CVector2<double>>& points, TBpp32 colour,
                   unsigned char opacity);
// A band of the control's line width inside the closed polygon's edge.
void EventFillFrame(CVazavEditContext& event, std::vector<CVector2<double>>& points, TBpp32 colour,
                    unsigned char opacity);

} // namespace zelk
