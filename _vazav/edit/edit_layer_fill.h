// Layer fill, border fill and clear: the layer menu's commands that paint the
// foreground colour into the selection (or the whole layer), paint a band along the
// selection's edge, or erase the selection (or everything) from one layer, the
// selected layers or every layer the selection touches.
//
// Each one holds the edit context's lock flag for its run (refusing with 0 while
// another action holds it), closes a pending liquify edit, records one undo step
// and ends with the after-edit step of CVazavAct. The single-layer actions work on
// the current layer's pixels, or on its mask while the mask is the edit operand;
// the selection's values act as coverage. 16-bit layers take the 8-bit rules at 16
// bits. Results are update flags (0x221: LAYER, NAVI_R, CHILD_R), 0 when refused.
#pragma once

#include "zelk/core/libzelk_sys.h"
#include "zelk/core/pixel.h"

#include <vector>

namespace zelk {

class CVazavEditContext;

// The update flags of a change to the current layer's pixels.
constexpr int EDIT_LAYER_PIXELS_UPDATE = 0x221;

// Positions of a border band relative to the selection's edge.
enum TFillBorderPosition : int { FillBorderInside = 0, FillBorderOutside = 1, FillBorderOn = 2 };

// Refused without a current layer, on a hidden or locked one and while a pointer
// button is held on the canvas. Colour values: a colour layer the colour, a density
// layer or mask 255 minus its luminance, a 1-bit layer a set bit.
int EventLayerFill(CVazavEditContext& event, TBpp32 colour);
// With the control's foreground colour.
int EventLayerFill(CVazavEditContext& event);
// A band width pixels wide (1 .. 128) inside, outside or on the selection's edge,
// round or square; refused without a selection and on a vector layer. progress goes
// to the grow and shrink steps; stopping it does not stop the fill.
int EventLayerFillBorder(CVazavEditContext& event, TBpp32 colour, int position, int width, bool round,
                         TProgressCallback progress);

// The clear command: the current layer when fewer than two layers are selected
// (EventLayerClear_One's result), else the selected layers (0). 0 while a pointer
// button is held.
int EventLayerClear(CVazavEditContext& event);
// The current layer or its mask; refused on a hidden or locked layer.
int EventLayerClear_One(CVazavEditContext& event);
// The listed layers under one undo step; hidden and locked ones are skipped. 0.
int EventLayerClear_Many(CVazavEditContext& event, const std::vector<int>& indexes);
// Every visible unlocked layer whose painted area meets the selection. 0.
int EventLayerClearThrough(CVazavEditContext& event);

} // namespace zelk
