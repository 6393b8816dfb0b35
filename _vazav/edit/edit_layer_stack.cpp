// Moves, copies and deletions in the layer stack. The engine copies and deletes;
// the moves are made here through the stack array, which carries the selected
// flags along with the layers.
#include "_vazav/edit/edit_layer_stack.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_layer_run.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/undo.h"

#include <algorithm>
#include <vector>

namespace zelk {

namespace {

int CurrentOrNone(const CVazavEngine& e) { return e.LayerNum() > 0 ? e.ActiveIndex() : -1; }

// Callers compare the count with 1, so an empty selection takes the _Many path as well.
int SelectedFlags(const CVazavEngine& e) { return int(e.Layers().select_list().size()); }

// Gap 3 refers to the layer at index 2. Gap 0 has nothing below it and gives null, as does a gap
// above the layer count.
const CVazavLayer* ReferenceLayer(const CVazavEngine& e, int gap)
{
    return gap >= 1 && gap <= e.LayerNum() ? e.LayerAt(gap - 1) : nullptr;
}

// A parent a moved layer may take: the root, or a folder of the document that is
// none of the moved layers (a moved folder cannot go inside itself).
bool ParentAllowed(const CVazavEngine& e, int parent, const std::vector<int>& movedIDs)
{
    if (parent == LAYER_PARENT_NONE) return true;
    const CVazavLayer* folder = e.FindLayerByID(parent);
    return folder && folder->IsFolder() && std::find(movedIDs.begin(), movedIDs.end(), parent) == movedIDs.end();
}

// Ids still find the layers once a move has changed their indices, so they are taken beforehand.
// Each index must name a layer, as the result of LayerAt is used unchecked.
std::vector<int> IDsAt(const CVazavEngine& e, const std::vector<int>& indices)
{
    std::vector<int> ids;
    ids.reserve(indices.size());
    for (int i : indices) ids.push_back(e.LayerAt(i)->ID());
    return ids;
}

// Moves one layer, or a folder with its contents, to the gap. All checks come before Record, so a
// refused move leaves no step behind.
bool InsertOne(NLayerRun& run, int index, int source, int parent)
{
    CVazavEngine& e = run.E();
    CVazavLayer* dragged = e.LayerAt(source);
    if (!dragged || index < 0 || index > e.LayerNum()) return false;
    const int id = dragged->ID();
    // Must be read before the move, while the gap still counts layers in the old order. For a gap
    // among a folder's own contents the reference layer is one of them, so its parent is the
    // folder or a subfolder, which ParentAllowed then refuses.
    const int newParent = _LayerInsertParentID(ReferenceLayer(e, index), parent);

    if (!dragged->IsFolder()) {
        if (!ParentAllowed(e, newParent, {id})) return false;
        // The gap shifts by one when the layer leaves from below it.
        const int target = index > source ? index - 1 : index;
        // From source 2, gap 5 gives target 4 and gap 1 stays 1. Gaps 2 and 3 both give 2, the
        // place the layer already has.
        if (!run.Record([&](CVazavUndo& u) { return u.PushUndoLayerInsert(e, target, source, "Layer (Insert)"); }))
            return false;
        // With an equal target the order stays as it is and only the parent below may change.
        if (target != source) e.Layers().insert(target, source);
    } else {
        const std::vector<int> inside = e.BelongLayerIndex(source);
        // For a folder at 7 with 3 layers inside, the first must be 4 and the last 6. An empty
        // folder has n = 0 and skips the test.
        const int n = int(inside.size());
        // The folder moves with its block; contents that are not one block directly
        // below it (a damaged document) are not moved at all.
        if (n > 0 && (inside.front() != source - n || inside.back() != source - 1)) return false;
        std::vector<int> moved = IDsAt(e, inside);
        moved.push_back(id);
        if (!ParentAllowed(e, newParent, moved)) return false;
        if (!run.Record([&](CVazavUndo& u) { return u.PushUndoLayerInserts(e, "Layer (Inserts)"); })) return false;
        // The block starts at the lowest content and includes the folder itself, hence n + 1
        // layers. The gap is passed unshifted here, unlike the target of a single layer.
        e.Layers().inserts(index, source - n, n + 1);
    }
    // Only the dragged layer changes parent; a folder's contents refer to it by id, which the move
    // leaves alone.
    dragged->SetParentID(newParent);
    run.DirtyAll();
    e.SetActiveByID(id);
    return true;
}

// Moves all affected layers to one gap as a single undo step, then makes the former current layer
// active again and selects the moved ones.
bool InsertMany(NLayerRun& run, int index, int parent)
{
    CVazavEngine& e = run.E();
    if (index < 0 || index > e.LayerNum()) return false;
    const std::vector<int> affected = e.AffectedLayerIndex();
    const std::vector<int> ids = IDsAt(e, affected);
    const int newParent = _LayerInsertParentID(ReferenceLayer(e, index), parent);
    if (!ParentAllowed(e, newParent, ids)) return false;
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoLayerInserts(e, "Layer (Inserts)"); })) return false;
    if (affected.empty()) return true;

    const CVazavLayer* current = e.ActiveLayer();
    const int currentID = current ? current->ID() : -1;
    const int topLevel = e.GetLevel(affected.back());
    std::vector<int> levels;
    // All levels are read before the loop below starts changing parents, on which the nesting
    // depends.
    for (int i : affected) levels.push_back(e.GetLevel(i));
    for (size_t k = 0; k < affected.size(); ++k) {
        CVazavLayer* layer = e.LayerAt(affected[k]);
        // Layers nested below a moved folder stay inside it.
        const bool parentMoves = std::find(ids.begin(), ids.end(), layer->ParentID()) != ids.end();
        // Say a folder at level 0 comes last in the list and its child at level 1 is listed too:
        // the child's parent moves and 1 > 0, so it keeps that parent. A layer from some other,
        // unmoved folder takes the new parent whatever its level.
        if (!parentMoves || levels[k] <= topLevel) layer->SetParentID(newParent);
    }
    // Follows the parent changes because affected holds indices of the old order, which would name
    // other layers after this call.
    e.Layers().inserts(index, affected);
    e.SetActiveByID(currentID);
    std::vector<int> movedNow;
    // Looked up afresh by id, since the old indices no longer fit.
    for (int id : ids) movedNow.push_back(e.FindLayerIndexByID(id));
    e.AddSelected(movedNow);
    run.DirtyAll();
    return true;
}

// Takes one of two routes: a simple copy is recorded by an add step, anything else by a snapshot
// of the core taken before the copying.
bool DuplicateOne(NLayerRun& run)
{
    CVazavEngine& e = run.E();
    if (!e.ActiveLayer()) return false;
    // Placed after the refusal test, so a duplicate without a current layer does not end a
    // liquify.
    CVazavAct::EndLiquify(run.Event());
    // Read before the copy is made, because the add step wants the index that was active until
    // then.
    const int previous = CurrentOrNone(e);
    if (e.CanSimpleDuplicate()) {
        int copy = 0;
        if (!e.DuplicateLayer(&copy)) return false;
        // Recorded after the copying, unlike the other actions here, as the step needs the index
        // that DuplicateLayer hands back.
        run.Record([&](CVazavUndo& u) { return u.PushUndoLayerAdd(copy, previous, "Layer (Duplicate)"); });
        e.SetActive(copy);
    } else {
        if (!run.Record([&](CVazavUndo& u) { return u.PushUndoCore(e, "Folder (Duplicate)", nullptr); }))
            return false;
        // The copy's index is not asked for, since the snapshot step does not use it.
        run.OrNoStep([&] { e.DuplicateLayer(nullptr); });
    }
    run.DirtyAll();
    return true;
}

bool DuplicateMany(NLayerRun& run)
{
    CVazavEngine& e = run.E();
    if (!e.ActiveLayer()) return false;
    CVazavAct::EndLiquify(run.Event());
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoCore(e, "Layers (Duplicate)", nullptr); }))
        return false;
    run.OrNoStep([&] { e.DuplicateLayerSelected(); });
    run.DirtyAll();
    return true;
}

bool RemoveMask(NLayerRun& run)
{
    CVazavEngine& e = run.E();
    CVazavLayer* layer = e.ActiveLayer();
    if (!layer || !layer->HasMask()) return false;
    CVazavAct::EndLiquify(run.Event());
    const int index = e.ActiveIndex();
    // The step is pushed while the layer still has its mask; after RemoveLayerLM there would be
    // none to record.
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoLayerRemoveLM(layer, index, "Remove Mask"); }))
        return false;
    e.RemoveLayerLM();
    run.DirtyAll();
    e.CVazavCore::Edit();
    return true;
}

bool RemoveOne(NLayerRun& run)
{
    CVazavEngine& e = run.E();
    CVazavLayer* layer = e.ActiveLayer();
    if (!layer || !e.CanRemoveLayer()) return false;
    // When the mask is what the layer's OpMask() selects, only the mask goes and the layer stays.
    // RemoveMask records its own step, so this comes before any recording here.
    if (layer->HasMask() && layer->OpMask()) return RemoveMask(run);
    CVazavAct::EndLiquify(run.Event());
    const int index = e.ActiveIndex();
    // A folder is recorded by the same core snapshot as a multiple deletion, any other layer by a
    // step of its own. Either must precede RemoveLayer, while layer and index still name what is
    // deleted.
    const bool recorded = layer->IsFolder()
        ? run.Record([&](CVazavUndo& u) { return u.PushUndoCore(e, "Layer (Deletes)", nullptr); })
        : run.Record([&](CVazavUndo& u) { return u.PushUndoLayerDelete(layer, index, "Layer (Delete)"); });
    if (!recorded) return false;
    e.RemoveLayer(index);
    run.DirtyAll();
    return true;
}

bool RemoveMany(NLayerRun& run)
{
    CVazavEngine& e = run.E();
    if (!e.ActiveLayer() || !e.CanRemoveLayer()) return false;
    // Checked for the whole set before anything is recorded, so one locked layer refuses the
    // entire deletion instead of leaving it half done.
    for (int i : e.AffectedLayerIndex())
        if (e.LayerLocked(i)) return false;
    CVazavAct::EndLiquify(run.Event());
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoCore(e, "Layer (Deletes)", nullptr); })) return false;
    e.RemoveLayerSelected();
    run.DirtyAll();
    return true;
}

} // namespace

// A given parent 12 wins over any reference layer. With -1, a reference layer whose parent is 7
// gives 7, so -1 means the root only when the reference layer is at the root or missing.
int _LayerInsertParentID(const CVazavLayer* layer, int parent)
{
    if (parent != LAYER_PARENT_NONE) return parent;
    return layer ? layer->ParentID() : LAYER_PARENT_NONE;
}

// ================================================================ moves

int32_t EventLayerInsert(CVazavEditContext& event, int index, int source, int parent)
{
    NLayerRun run(event);
    // The run must be tested first, because E() dereferences the engine pointer.
    if (!run || !run.E().CanLayerInsert(index, source)) return 0;
    // Calls the internal helpers, not the public _One and _Many forms: those would start a second
    // run on the same context and be refused by the lock flag this one holds.
    const bool moved = SelectedFlags(run.E()) == 1 ? InsertOne(run, index, source, parent)
                                                   : InsertMany(run, index, parent);
    return moved ? LAYER_INSERT_UPDATE : 0;
}

// Does not ask CanLayerInsert as EventLayerInsert does; only the checks inside InsertOne apply.
bool EventLayerInsert_One(CVazavEditContext& event, int index, int source, int parent)
{
    NLayerRun run(event);
    return run && InsertOne(run, index, source, parent);
}

bool EventLayerInsert_Many(CVazavEditContext& event, int index, int parent)
{
    NLayerRun run(event);
    return run && InsertMany(run, index, parent);
}

// ================================================================ copies

bool EventLayerDuplicate(CVazavEditContext& event)
{
    NLayerRun run(event);
    if (!run || !run.E().CanDuplicateLayer()) return false;
    NWaitCursor wait;
    const bool done = SelectedFlags(run.E()) == 1 ? DuplicateOne(run) : DuplicateMany(run);
    if (done) run.E().CVazavCore::Edit();
    return done;
}

bool EventLayerDuplicate_One(CVazavEditContext& event)
{
    NLayerRun run(event);
    return run && run.E().CanDuplicateLayer() && DuplicateOne(run);
}

bool EventLayerDuplicate_Many(CVazavEditContext& event)
{
    NLayerRun run(event);
    return run && run.E().CanDuplicateLayer() && DuplicateMany(run);
}

// ================================================================ deletions

bool EventLayerRemove(CVazavEditContext& event)
{
    NLayerRun run(event);
    if (!run || !run.E().CanRemoveLayer()) return false;
    NWaitCursor wait;
    return SelectedFlags(run.E()) == 1 ? RemoveOne(run) : RemoveMany(run);
}

// CanRemoveLayer is not asked here because RemoveOne asks it itself.
bool EventLayerRemove_One(CVazavEditContext& event)
{
    NLayerRun run(event);
    return run && RemoveOne(run);
}

bool EventLayerRemove_Many(CVazavEditContext& event)
{
    NLayerRun run(event);
    return run && RemoveMany(run);
}

bool EventLayerRemoveLM(CVazavEditContext& event)
{
    NLayerRun run(event);
    return run && RemoveMask(run);
}

} // namespace zelk
