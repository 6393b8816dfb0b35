// Moving layers by whole pixels: the move tool's drag, one-pixel nudges and the
// nine alignments of a layer's content on the canvas.
//
// A move is first pending: every layer taking part (the selected layers and the
// contents of selected folders) carries a moving offset that the display shows.
// The commit shifts pixels, masks, texts and vector objects by each layer's offset
// rounded half up, records one undo step and clears every moving offset. Locked
// layers, also those inside a locked folder, stay where they are.
#pragma once

namespace zelk {

class CVazavEditContext;
class CVazavEngine;
struct NRECT;

// Update flags of a commit: LAYER, OBJECT, NAVI_R, CHILD; CHILD alone when the
// distance rounds to nothing.
constexpr int EDIT_LAYER_MOVE_UPDATE = 0x123;
constexpr int EDIT_LAYER_MOVE_NONE = 0x100;

// Sets (set) or adds (x, y) to the moving offsets of the layers taking part; a
// current folder whose operand is its mask takes it alone.
void EventLayerMove_Moving(CVazavEditContext& event, double x, double y, bool set);
// The commit: the current layer's fixed offset rounded is the distance. One layer
// records "Move Layer" (raster, pen), "Move Text" or "Move Vector" (its visible
// selected objects, snapped with snap); a folder or several layers record "Move
// Layers" with each moved layer's own distance. 0 when the single layer is hidden,
// locked or not movable (the pending move is dropped).
int EventLayerMove_Move(CVazavEditContext& event, bool snap);
// The commit, then every moving offset cleared.
int EventLayerMove(CVazavEditContext& event, bool snap);
// Every layer's moving offsets 0; no move is pending any more.
void EventLayerMove_Reset(CVazavEditContext& event);
// A committed move of the layers taking part by (dx, dy).
void EventLayerMoveOffset(CVazavEditContext& event, int dx, int dy);
// A nudge: with a selection it shifts the floating selected part (lifting it at
// the first nudge, after committing a pending layer move); without one it adds to
// the pending layer move.
void EventLayerMoveOffsetFloating(CVazavEditContext& event, int dx, int dy);
// Mode 0 .. 8: top, middle, bottom rows of left, centre, right; adds to dx, dy the
// place of a w x h rectangle on the canvas (callers start from minus its position).
void EventLayerMoveAlign_Align(const CVazavEngine& engine, const NRECT& rect, int& dx, int& dy, int mode);
// The current layer's (or folder's) painted area aligned by mode: "Align Layer",
// "Align Text", or one "Move Layers" step for a folder.
void EventLayerMoveAlign(CVazavEditContext& event, int mode);
bool CanLayerMoveAlign(const CVazavEditContext& event);
bool CanLayerMoveDetermine(const CVazavEditContext& event);
bool CanLayerMove1px(const CVazavEditContext& event);
// A pending move whose commit records a step: the current layer's fixed offset rounds
// to a distance. Undo commits it first and takes it back as that one step.
bool LayerMovePendingStep(const CVazavEditContext& event);

} // namespace zelk
