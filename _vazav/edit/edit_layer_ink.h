// Ink growth, shrink and homogenising for 1- and 8-bit layers, whose pixels are
// ink in the layer colour: the inked area grows or shrinks by a radius (square or
// round neighbourhood), or every inked pixel of an 8-bit layer takes one density.
// With a selection the work is limited to it: 1-bit pixels change where the
// selection is 128 or more, 8-bit pixels blend by the selection value. Each action
// holds the edit context's lock flag for its run (returning at once while another
// holds it), closes a pending liquify edit and records its undo step before the
// change; other layer kinds are only refreshed. A cancelled worker ends the action
// with its step recorded and the layer as far as the worker got.
#pragma once

#include "zelk/core/libzelk_sys.h"

namespace zelk {

class CVazavEditContext;

void EventLayerExtend(CVazavEditContext& event, int radius, bool round, TProgressCallback progress);
void EventLayerShrink(CVazavEditContext& event, int radius, bool round, TProgressCallback progress);
// Every pixel of density 1 .. 255 becomes density (8-bit layers only).
void EventLayerHomogen(CVazavEditContext& event, int density, TProgressCallback progress);

} // namespace zelk
