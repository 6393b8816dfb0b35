// Layer move and alignment (see edit_layer_move.h).
#include "_vazav/edit/edit_layer_move.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/floating_content.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/vector_object.h"

#include <cmath>
#include <vector>

namespace zelk {

namespace {

// Ties go towards plus infinity, not away from zero: 2.5 gives 3, -2.5 gives -2, and both 0.4 and
// -0.5 give 0.
int RoundHalfUp(double v) { return int(std::floor(v + 0.5)); }

void ResetAll(CVazavEditContext& event)
{
    // Cleared before the engine is looked up, so the flag goes down even without a document.
    event.SetLayerMoveFlag(false);
    CVazavEngine* e = event.Core();
    if (!e) return;
    // Runs over the whole stack, not just the selected layers, so an offset on a layer that has
    // since left the selection is cleared too.
    for (int i = 0; i < e->LayerNum(); ++i)
        if (CVazavLayer* l = e->LayerAt(i)) l->SetMoving(0.0, 0.0);
}

// Refreshes by what a move of layer reaches: its pixels and/or its mask.
void RefreshMoved(CVazavEditContext& event, CVazavLayer& layer, bool active)
{
    bool pixels = false, mask = false;
    layer.OpLinked(pixels, mask);
    if (pixels) CVazavAct::LayerEdit(event.View(), &layer, active);
    if (mask && layer.HasMask()) CVazavAct::LayerMaskEdit(event.View(), &layer);
}

// With selectedVisibleOnly, unselected and hidden objects stay where they are; a null snapper
// means no snapping.
void MoveObjects(CVazavLayer& layer, int dx, int dy, bool selectedVisibleOnly, const CVazavEditContext* snapper)
{
    CVazavLayerVector::TObjectList& list = layer.Vector().List();
    for (int k = 0; k < list.count(); ++k) {
        CVazavVector* v = list.item(k);
        if (!v) continue;
        if (selectedVisibleOnly && (!list.selected(k) || !v->Visible())) continue;
        v->MoveOffset(dx, dy);
        // Snapping corrects the shifted position, so it follows MoveOffset and comes before the
        // thumbnail update.
        if (snapper) snapper->SnapMovedVector(*v);
        v->UpdateThumb();
    }
}

bool AnyObjectSelected(const CVazavLayer& layer)
{
    const CVazavLayerVector::TObjectList& list = layer.Vector().List();
    for (int k = 0; k < list.count(); ++k)
        if (list.selected(k) && list.item(k)) return true;
    return false;
}

// The caller must have checked that there is an active layer. The distance arrives as arguments
// because the offsets it came from are cleared at once.
int MoveSingle(CVazavEditContext& event, CVazavEngine& e, int dx, int dy, bool snap)
{
    // Done ahead of every check below, so that each return, refusals included, leaves no pending
    // offset behind.
    ResetAll(event);
    const int index = e.ActiveIndex();
    CVazavLayer* layer = e.ActiveLayer();
    // Two tests: the layer's own hidden or locked state, then the lock looked up by index, which
    // also covers enclosing folders.
    if (layer->HiddenOrLocked() || e.LayerLocked(index)) return 0;
    CVazavUndo* undo = event.Undo();
    if (layer->IsVector()) {
        CVazavLayerVector::TObjectList& list = layer->Vector().List();
        CVazavVector* current = list.item(list.current());
        // Without a current object nothing moves, even if other objects are selected.
        if (!current) return EDIT_LAYER_MOVE_UPDATE;
        if (!layer->Movable()) return 0;
        if (AnyObjectSelected(*layer)) {
            // Recorded before the objects change, unlike the raster and text step below. The
            // distance stored is the one before any snapping.
            if (undo) undo->PushUndoVectorMoves(layer, index, "Move Vector", dx, dy);
            MoveObjects(*layer, dx, dy, true, snap ? &event : nullptr);
        }
        CVazavAct::VectorEdit(event, layer, current);
        return EDIT_LAYER_MOVE_UPDATE;
    }
    const bool text = layer->IsText();
    // Text layers skip the Movable test that brush layers have to pass.
    if ((layer->TypeBrush() && layer->Movable()) || text) {
        // The step is recorded only once the move took place: it does not read the
        // layer, and one that could not move must leave no step to undo.
        if (layer->Move(dx, dy) && undo) undo->PushUndoLayerMove(layer, index, dx, dy, text ? "Move Text" : "Move Layer");
        if (text) CVazavAct::LayerEdit(event.View(), layer);
        else RefreshMoved(event, *layer, true);
    }
    return EDIT_LAYER_MOVE_UPDATE;
}

// Each layer by its own rounded offset; locked ones, also through a locked
// folder, stay.
int MoveMany(CVazavEditContext& event, CVazavEngine& e)
{
    // distances holds two entries for each one in moved: moved {2, 5} with distances {3, -1, 0, 4}
    // means layer 2 went by (3, -1) and layer 5 by (0, 4).
    std::vector<int> moved, distances;
    const int active = e.ActiveIndex();
    for (int i = 0; i < e.LayerNum(); ++i) {
        CVazavLayer* layer = e.LayerAt(i);
        const int dx = layer->MovingX_Int(), dy = layer->MovingY_Int();
        if ((dx == 0 && dy == 0) || e.LayerLocked(i)) continue;
        bool done = false;
        if (layer->IsVector()) {
            // Here all objects of the layer move, selected or not and hidden ones too, and none is
            // snapped, unlike in MoveSingle.
            MoveObjects(*layer, dx, dy, false, nullptr);
            done = true;
        } else if (layer->IsText()) {
            done = layer->Move(dx, dy);
        } else if (layer->TypeBrush()) {
            done = layer->Move(dx, dy);
            if (done) CVazavAct::LayerEdit(event.View(), layer, i == active);
        } else if (layer->IsFolder() && layer->HasMask()) {
            // A folder has only its mask to shift; the layers inside it carry offsets of their own
            // and get their own turn in this loop.
            done = layer->Move(dx, dy);
            if (done) CVazavAct::LayerMaskEdit(event.View(), layer);
        }
        if (!done) continue;
        moved.push_back(i);
        distances.push_back(dx);
        distances.push_back(dy);
    }
    // Must wait until the loop has ended, because each layer's distance is read from its own
    // moving offset.
    ResetAll(event);
    if (!moved.empty()) {
        if (CVazavLayer* current = e.ActiveLayer()) RefreshMoved(event, *current, true);
        // One step covers all moved layers, so a single undo takes the whole move back. If every
        // layer was locked or stayed put, none is recorded.
        if (CVazavUndo* undo = event.Undo()) undo->PushUndoLayerMoveMany(moved, distances, "Move Layers");
    }
    return EDIT_LAYER_MOVE_UPDATE;
}

// The current layer's fixed offset decides whether anything is committed. It is the actual
// distance only for MoveSingle; MoveMany reads each layer's own. An offset of (0.4, -0.5) rounds
// to (0, 0) and returns early with the moving offsets still set.
int Commit(CVazavEditContext& event, bool snap)
{
    CVazavAct::EndLiquify(event);
    CVazavEngine* e = event.Core();
    CVazavLayer* layer = e ? e->ActiveLayer() : nullptr;
    if (!layer) return 0;
    const int dx = RoundHalfUp(layer->MovingFixedX()), dy = RoundHalfUp(layer->MovingFixedY());
    if (dx == 0 && dy == 0) return EDIT_LAYER_MOVE_NONE;
    // A folder takes the other path even when it alone is selected, since its contents move with
    // it.
    if (!layer->IsFolder() && e->Layers().select_list().size() <= 1) return MoveSingle(event, *e, dx, dy, snap);
    return MoveMany(event, *e);
}

void Moving(CVazavEditContext& event, double x, double y, bool set)
{
    CVazavEngine* e = event.Core();
    CVazavLayer* current = e ? e->ActiveLayer() : nullptr;
    if (!current) return;
    const auto apply = [&](CVazavLayer& l) { set ? l.SetMoving(x, y) : l.AddMoving(x, y); };
    // With the mask as operand only the folder's own offset changes, so its contents stay in
    // place.
    if (current->IsFolder() && current->OpMask()) {
        apply(*current);
        return;
    }
    for (int i : e->TransformIndex(false)) {
        CVazavLayer* l = e->LayerAt(i);
        apply(*l);
        l->OnUpdateVectorMoving();
    }
}

bool FloatingActive(const CVazavViewFloating* f) { return f && f->TransformMode(); }

// Pending means either nudges or a drag flagged on the layers, or an active floating transform of
// the rotate and zoom type whose aligned offset is not zero.
bool LayerMovePending(const CVazavEditContext& event)
{
    if (event.LayerMoveFlag()) return true;
    const CVazavViewFloating* f = event.Floating();
    return FloatingActive(f) && f->TypeRotZoom() &&
           (f->TransformOfsX_Align() != 0.0 || f->TransformOfsY_Align() != 0.0);
}

} // namespace

void EventLayerMove_Moving(CVazavEditContext& event, double x, double y, bool set) { Moving(event, x, y, set); }

// Unlike EventLayerMove this does not clear the offsets afterwards, so a distance that rounds to
// nothing stays pending and can go on growing.
int EventLayerMove_Move(CVazavEditContext& event, bool snap)
{
    NEditLock lock(event);
    if (!lock) return 0;
    return Commit(event, snap);
}

int EventLayerMove(CVazavEditContext& event, bool snap)
{
    NEditLock lock(event);
    if (!lock) return 0;
    const int flags = Commit(event, snap);
    // Also covers the paths on which Commit returns before clearing anything, such as a distance
    // of zero.
    ResetAll(event);
    return flags;
}

void EventLayerMove_Reset(CVazavEditContext& event) { ResetAll(event); }

namespace {

// Set rather than add: an earlier pending offset on these layers is replaced, not included. The
// callers already hold the edit lock.
void MoveOffset(CVazavEditContext& event, int dx, int dy)
{
    Moving(event, dx, dy, true);
    Commit(event, false);
    ResetAll(event);
}

} // namespace

void EventLayerMoveOffset(CVazavEditContext& event, int dx, int dy)
{
    NEditLock lock(event);
    if (!lock) return;
    MoveOffset(event, dx, dy);
}

void EventLayerMoveOffsetFloating(CVazavEditContext& event, int dx, int dy)
{
    NEditLock lock(event);
    if (!lock) return;
    CVazavEngine* e = event.Core();
    if (!e) return;
    CVazavSelect* select = e->CurrentSelect();
    if (select && select->Ants().Enabled()) {
        // A pending layer move is committed before the selected part is lifted, so the part is
        // taken from the layer at its new place.
        if (event.LayerMoveFlag()) {
            Commit(event, false);
            ResetAll(event);
        }
        CVazavViewFloating* f = event.Floating();
        if (!f) return;
        // The part is lifted only if no transform is running; if lifting fails the nudge is
        // dropped.
        if (!f->TransformMode() && !f->BeginMovePart(true)) return;
        // The setter takes a total, so the nudge is added to the present offset: two nudges of 1
        // give 2.
        f->SetTransformOfs(f->TransformOfsX() + dx, f->TransformOfsY() + dy);
        return;
    }
    event.SetLayerMoveFlag(true);
    Moving(event, dx, dy, false);
    // Commit and LayerMovePendingStep read the fixed offset of the current layer, so it is fixed
    // after each nudge.
    if (CVazavLayer* current = e->ActiveLayer()) current->FixMoving();
}

// Mode 5 is column 2, row 1: on a 1000 x 800 canvas a 200 x 100 rectangle gets dx += 800 and dy +=
// 400 - 50 = 350. Mode 0 adds nothing, since minus the position already leads to the top left
// corner; a mode out of range adds nothing either.
void EventLayerMoveAlign_Align(const CVazavEngine& engine, const NRECT& rect, int& dx, int& dy, int mode)
{
    if (mode < 1 || mode > 8) return;
    const int W = engine.Width(), H = engine.Height();
    const int column = mode % 3, row = mode / 3;
    if (column == 1) dx += W / 2 - rect.width / 2;
    if (column == 2) dx += W - rect.width;
    if (row == 1) dy += H / 2 - rect.height / 2;
    if (row == 2) dy += H - rect.height;
}

void EventLayerMoveAlign(CVazavEditContext& event, int mode)
{
    NEditLock lock(event);
    if (!lock) return;
    CVazavEngine* e = event.Core();
    CVazavLayer* layer = e ? e->ActiveLayer() : nullptr;
    const int index = e ? e->ActiveIndex() : -1;
    if (!layer || layer->HiddenOrLocked() || e->LayerLocked(index)) return;
    if (layer->IsFolder()) {
        const NRECT r = e->FolderRect(index, true);
        if (r.width <= 0 || r.height <= 0) return;
        int dx = -r.x, dy = -r.y;
        EventLayerMoveAlign_Align(*e, r, dx, dy, mode);
        // Goes through the pending move and Commit, so the contents move together and locked ones
        // stay.
        MoveOffset(event, dx, dy);
        return;
    }
    const bool text = layer->IsText();
    if (!layer->TypeBitmap() && !text) return;
    const NRECT r = layer->ColoredRectDetail();
    if (r.width <= 0 || r.height <= 0) return;
    int dx, dy;
    // A text is placed by its own offset, so only the size of the rectangle counts here.
    if (text) {
        dx = -layer->Text().OfsX();
        dy = -layer->Text().OfsY();
    } else {
        // The painted rectangle is relative to the layer's offset: r.x = 10 with OfsX = 5 lies at
        // 15 on the canvas, so dx starts at -15.
        dx = -r.x - layer->OfsX();
        dy = -r.y - layer->OfsY();
    }
    EventLayerMoveAlign_Align(*e, r, dx, dy, mode);
    if (dx == 0 && dy == 0) return;
    if (!layer->Move(dx, dy)) return;
    if (CVazavUndo* undo = event.Undo()) undo->PushUndoLayerMove(layer, index, dx, dy, text ? "Align Text" : "Align Layer");
    CVazavAct::LayerEdit(event.View(), layer);
}

bool CanLayerMoveAlign(const CVazavEditContext& event)
{
    const CVazavEngine* e = event.Core();
    const CVazavLayer* layer = e ? e->ActiveLayer() : nullptr;
    if (!layer || layer->HiddenOrLocked() || e->LayerLocked(e->ActiveIndex())) return false;
    // Aligning works on one layer or folder, so a multiple selection disables it.
    if (e->Layers().select_list().size() > 1) return false;
    if (layer->IsText() || layer->IsFolder()) return true;
    return layer->TypeBitmap() && layer->SomeTileColored();
}

bool CanLayerMoveDetermine(const CVazavEditContext& event)
{
    if (!LayerMovePending(event)) return false;
    const CVazavViewFloating* f = event.Floating();
    return !FloatingActive(f) || f->MoveOnly();
}

// Uses the same rounding as Commit, so the two agree: a pending offset of 0.4 is no step, one of
// 0.5 is.
bool LayerMovePendingStep(const CVazavEditContext& event)
{
    const CVazavEngine* e = event.Core();
    const CVazavLayer* layer = e ? e->ActiveLayer() : nullptr;
    if (!event.LayerMoveFlag() || !layer) return false;
    return RoundHalfUp(layer->MovingFixedX()) != 0 || RoundHalfUp(layer->MovingFixedY()) != 0;
}

// A floating part blocks the nudge once its transform is more than a plain move.
bool CanLayerMove1px(const CVazavEditContext& event)
{
    const CVazavViewFloating* f = event.Floating();
    return !FloatingActive(f) || f->MoveOnly();
}

} // namespace zelk
