// Shape selections: the rectangle, ellipse, polygon and lasso selection tools end in
// these actions, which draw the shape with value 255 and combine it with the current
// selection by a TSelectOp as one undo step (kind 7) named "Select (Rect)",
// "Select (+Rect)", "Select (-Rect)", "Select (&Rect)" and likewise for "Ellipse"
// and "Polygon" (the lasso takes the polygon's names).
//
// New draws straight into the cleared mask; add, subtract and intersect draw into a
// fresh image that is then blended into the whole mask (Normal, Sub, Mul). The
// control's selection options decide anti-aliasing (off: every pixel 0 or 255 by a
// coverage threshold of 128) and round corners. A rectangle or ellipse follows the
// view's turn: on a turned view it is drawn turned, with the size seen in the view.
//
// Every action refuses while the lock flag is set; a rectangle or ellipse that
// spans no area deselects (only when something is selected).
#pragma once

#include "_vazav/edit/select_op.h"
#include "zelk/core/geometry.h"

#include <vector>

namespace zelk {

class CVazavEditContext;

// (x, y, w, h): the dragged rectangle on the canvas, w and h possibly negative;
// (rw, rh): its size as seen in the turned view.
void EventSelectRect(CVazavEditContext& event, double x, double y, double w, double h, double rw, double rh,
                     TSelectOp op);
// The ellipse inscribed in that rectangle.
void EventSelectEllipse(CVazavEditContext& event, double x, double y, double w, double h, double rw, double rh,
                        TSelectOp op);
// A closed polygon of canvas points, filled by the non-zero rule; with roundable
// and the round-corner option its corners are rounded. Fewer than 3 points fill
// nothing but still record the step.
void EventSelectPolygon(CVazavEditContext& event, const std::vector<CVector2<double>>& points, TSelectOp op,
                        bool roundable);
// A freehand outline, smoothed before it is filled as a polygon.
void EventSelectLasso(CVazavEditContext& event, const std::vector<CVector2<double>>& points, TSelectOp op);

} // namespace zelk
