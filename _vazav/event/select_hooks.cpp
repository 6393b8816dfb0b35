/*
 * Fills the polygon and lasso selection slots of the context's edits with closures over the
 * selection functions.
 */
#include "_vazav/event/select_hooks.h"

#include "_vazav/edit/edit_select_shape.h"
#include "_vazav/event/vazav_event.h"

namespace zelk {

void InstallSelectPolygonEdits(CVazavEvent& event)
{
    NPolygonEdits& edits = event.PolygonEdits();
    // The closures keep this bare pointer, so the context must outlive them.
    CVazavEvent* context = &event;
    edits.selectPolygon = [context](const NPolygonEdits::TPoints& points, int op) {
        EventSelectPolygon(*context, points, TSelectOp(op), true);
    };
    edits.selectLasso = [context](const NPolygonEdits::TPoints& points, int op) {
        EventSelectLasso(*context, points, TSelectOp(op));
    };
}

} // namespace zelk
