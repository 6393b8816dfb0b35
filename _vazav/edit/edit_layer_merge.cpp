// Merging layers and gathering them into folders.
#include "_vazav/edit/edit_layer_merge.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/document/engine_settings.h"
#include "_vazav/document/raster_option.h"
#include "_vazav/edit/edit_layer_run.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"

#include <algorithm>
#include <vector>

namespace zelk {

namespace {

// Merges layers into one picture, into their lower neighbour or by folder or selection, and puts
// layers into a folder or dissolves one. Each action opens an NLayerRun, tests its conditions,
// closes a pending liquify edit, records one undo step through Record and marks the views dirty
// after the change. Where Record fails the action ends with the layers as they were. Both forms of
// merging everything render a picture first and hand it to ReplaceByPicture, which erases the
// merged layers and puts the picture at the bottom.
bool AnyLocked(const CVazavEngine& e, const std::vector<int>& indices)
{
    return std::any_of(indices.begin(), indices.end(), [&](int i) { return e.LayerLocked(i); });
}

bool HoldsTextObject(const CVazavLayer& layer)
{
    // Only a vector layer is asked for its object list; the other kinds answer false here.
    if (!layer.IsVector()) return false;
    const auto& list = layer.Vector().List();
    for (int k = 0; k < list.count(); ++k)
        if (list.item(k)->Prop().m_type == VectorText) return true;
    return false;
}

// Which layers a merge with options keeps, bottom to top.
std::vector<char> KeptLayers(CVazavEngine& e, const CLayerMergeInfo& info)
{
    const int n = e.LayerNum();
    std::vector<char> keep(size_t(n), 0);
    // Without either option all marks stay 0 and the merge replaces every layer.
    if (!info.preserveHidden && !info.preserveText) return keep;
    for (int i = 0; i < n; ++i) {
        const CVazavLayer* layer = e.LayerAt(i);
        const bool hidden = info.preserveHidden && !e.LayerVisible(i);
        const bool text = info.preserveText && (layer->IsText() || HoldsTextObject(*layer));
        if (!hidden && !text) continue;
        // A text layer at index 3 inside a folder at 5 marks both 3 and 5. The step count ends the
        // climb after n folders, so a parent chain that loops cannot hang it.
        keep[size_t(i)] = 1;
        // Every folder around a kept layer stays, so that the layer keeps its place.
        for (int steps = 0, f = e.FolderIndex(i); f >= 0 && steps < n; f = e.FolderIndex(f), ++steps)
            keep[size_t(f)] = 1;
    }
    return keep;
}

// A kept vector layer that is drawn keeps only its text objects: the others are in
// the merged picture now. A hidden one is not in the picture and keeps them all.
void StripMergedObjects(CVazavEngine& e, int i)
{
    CVazavLayer* layer = e.LayerAt(i);
    if (!layer->IsVector() || !e.LayerVisible(i)) return;
    auto& list = layer->Vector().List();
    // Runs from the end because erasing an object moves the later ones down; the indices still to
    // be visited stay valid.
    for (int k = list.count() - 1; k >= 0; --k)
        if (list.item(k)->Prop().m_type != VectorText) list.erase(k);
    layer->OnUpdate(true);
}

// The picture as a new 32-bit layer at the bottom of the stack, at the root, with
// the layers keep marks still above it.
// The picture's tiles become the layer's, which needs no memory beyond the layer's
// own: a copy would need the picture's size again after it was made.
void ReplaceByPicture(CVazavEngine& e, const std::vector<char>& keep, CImageTile<CImage32>& picture,
                      bool stripObjects)
{
    // Goes from the top down so that an erase does not shift the layers still to be visited, and i
    // keeps matching keep. With marks 0, 1, 0 the layers 2 and 0 go, and the kept one ends above
    // the picture at index 1.
    for (int i = e.LayerNum() - 1; i >= 0; --i) {
        if (!keep[size_t(i)]) e.Layers().erase(i);
        else if (stripObjects) StripMergedObjects(e, i);
    }
    // Erasing can take away a folder or the neighbours a layer relied on, so the relations are
    // checked before the new layer is added.
    if (!e.CheckLayerRelation()) e.RepairLayerRelation();
    CVazavLayer* merged =
        e.AddLayerImage(0, static_cast<const CImageTile<CImage32>*>(nullptr), nullptr, nullptr);
    // The tiles may change hands only between images of equal size, so the new layer is compared
    // first.
    if (merged && merged->Img32().Width() == picture.Width() &&
        merged->Img32().Height() == picture.Height()) {
        merged->Img32().Swap(picture);
        merged->UpdateHistogram();
        merged->OnUpdate(true);
    }
    e.SetActive(0);
}

} // namespace

bool EventLayerMergeAll(CVazavEditContext& event)
{
    NLayerRun run(event);
    if (!run || !run.E().ActiveLayer()) return false;
    CVazavAct::EndLiquify(event);
    NWaitCursor wait;
    CVazavEngine& e = run.E();
    CImageTile<CImage32> picture;
    CRasterizeOption opt;
    opt.SetBGColor(&e);
    // The picture is made before the step is recorded and before any layer is erased, as it is
    // drawn from those layers.
    NeedWholeRendering(picture.Resize(e.Width(), e.Height()) &&
                           RasterizeFast(&picture, nullptr, &e, &opt, nullptr),
                       picture);
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoCore(e, "Merge All", nullptr); })) return false;
    ReplaceByPicture(e, std::vector<char>(size_t(e.LayerNum()), 0), picture, false);
    run.DirtyAll();
    // The qualified name calls the base class's Edit directly, without going through an override.
    e.CVazavCore::Edit();
    return true;
}

bool EventLayerMergeAll(CVazavEditContext& event, const CLayerMergeInfo* info)
{
    NLayerRun run(event);
    if (!run || !info || !run.E().ActiveLayer()) return false;
    CVazavAct::EndLiquify(event);
    NWaitCursor wait;
    CVazavEngine& e = run.E();
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoCore(e, "Merge All", nullptr); })) return false;
    CImageTile<CImage32> picture;
    CRasterizeOption opt;
    if (info->includeBackground) opt.SetBGColor(&e);
    else opt.bgColor = MakeBpp32(0);
    // Kept text is drawn by its own layers above the picture; drawing it into the picture as well
    // would show it twice.
    opt.hideText = info->preserveText;
    // The step is already recorded in this form, so the rendering runs inside OrNoStep, unlike the
    // form above, which renders first.
    run.OrNoStep([&] {
        NeedWholeRendering(picture.Resize(e.Width(), e.Height()) && e.Raster()->Rasterize(&picture, &opt),
                           picture);
    });
    // KeptLayers is evaluated as an argument, so its marks are made from the full stack before the
    // first erase.
    ReplaceByPicture(e, KeptLayers(e, *info), picture, info->preserveText);
    // The background colour is part of the picture now, so the document's own background is made
    // transparent.
    if (info->includeBackground) {
        e.SetTransparentBG(true);
        e.SetBGColor(MakeBpp32(0));
    }
    run.DirtyAll();
    e.CVazavCore::Edit();
    return true;
}

bool EventLayerMergeDown(CVazavEditContext& event)
{
    NLayerRun run(event);
    // This test also vouches for the lower neighbour: upper - 1 is used below without another
    // check.
    if (!run || !run.E().CanMergeDownLayer()) return false;
    CVazavAct::EndLiquify(event);
    NWaitCursor wait;
    CVazavEngine& e = run.E();
    const int upper = e.ActiveIndex();
    if (!run.Record([&](CVazavUndo& u) {
            return u.PushUndoLayerMerge(e.LayerAt(upper), upper, e.LayerAt(upper - 1), upper - 1, false,
                                        "Merge Down");
        }))
        return false;
    // Remembered so that the failure path can tell whether the upper layer had already been
    // converted.
    const TLayerType kind = e.LayerAt(upper)->Type();
    try {
        e.MergeDownLayer(upper);
    } catch (...) {
        // Memory ran out before the blend, so no pixel changed; only a conversion of
        // the upper layer to the lower one's depth may have, and the step puts that
        // back. Either way the step is forgotten.
        if (CVazavUndo* undo = run.Undo()) {
            // An unchanged type means there is nothing to put back, so removing the step is
            // enough.
            if (e.LayerAt(upper) && e.LayerAt(upper)->Type() == kind) {
                undo->DropNewest();
            } else {
                // The undo restores the converted layer, and DropUndone then removes the step from
                // the redo side, where it could otherwise be replayed.
                CVazavUndoAct::Undo(&e, event.View(), undo, nullptr);
                undo->DropUndone();
            }
        }
        // The views are marked before the exception goes on, so they show the restored layers.
        run.DirtyAll();
        throw;
    }
    run.DirtyAll();
    return true;
}

bool EventLayerMergeFolder(CVazavEditContext& event)
{
    NLayerRun run(event);
    if (!run || !run.E().ActiveLayer()) return false;
    CVazavAct::EndLiquify(event);
    NWaitCursor wait;
    CVazavEngine& e = run.E();
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoCore(e, "Merge Folder", nullptr); })) return false;
    run.OrNoStep([&] {
        // The engine finds the folder from its own state, and the views are marked only when it
        // reports a merge.
        if (e.MergeFolder()) run.DirtyAll();
    });
    return true;
}

bool EventLayerMergeSelected(CVazavEditContext& event)
{
    NLayerRun run(event);
    // One locked layer among the affected ones refuses the whole merge, before the liquify edit is
    // closed or a step recorded.
    if (!run || !run.E().ActiveLayer() || AnyLocked(run.E(), run.E().AffectedLayerIndex())) return false;
    CVazavAct::EndLiquify(event);
    NWaitCursor wait;
    CVazavEngine& e = run.E();
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoCore(e, "Merge Selected", nullptr); })) return false;
    run.OrNoStep([&] {
        if (e.MergeSelected()) run.DirtyAll();
    });
    return true;
}

bool EventLayerCombineInFolder(CVazavEditContext& event)
{
    NLayerRun run(event);
    if (!run) return false;
    CVazavEngine& e = run.E();
    const std::vector<int> affected = e.AffectedLayerIndex();
    // The empty test comes first because affected.back() below needs an element.
    if (affected.empty() || !e.CanCombineInFolder()) return false;
    CVazavAct::EndLiquify(event);
    NWaitCursor wait;
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoLayerCombineInFolder(e, "Combine In Folder"); }))
        return false;
    // IDs are collected now because adding the folder and moving layers into place shifts the
    // indices, while an ID stays with its layer.
    std::vector<int> ids;
    for (int i : affected) ids.push_back(e.LayerAt(i)->ID());
    const int top = affected.back();
    // The new folder takes over the top layer's parent, so it appears at the level where that
    // layer was.
    const int topParent = e.LayerAt(top)->ParentID();
    e.SetActive(top);
    int index = 0;
    CVazavLayer* folder = e.AddLayerFolder(&index, false);
    if (!folder) return false;
    folder->SetParentID(topParent);
    if (e.System() && e.System()->LayerFolderType() == 1) folder->SetMode(BlendNormal);
    // The folder went in above every affected layer, so their indices still hold.
    e.Layers().inserts(e.ActiveIndex(), affected);
    // Only the outermost layers get the new parent. If folder 7 and its child 8 are both affected,
    // 7 moves under the new folder and 8 stays under 7, which keeps the nesting.
    for (int id : ids) {
        CVazavLayer* layer = e.FindLayerByID(id);
        if (std::find(ids.begin(), ids.end(), layer->ParentID()) == ids.end()) layer->SetParentID(folder->ID());
    }
    // The move may have changed the folder's position, so its index is looked up again by ID.
    const int folderIndex = e.FindLayerIndexByID(folder->ID());
    e.OpenBelongFolder(folderIndex);
    e.SetActive(folderIndex);
    run.DirtyAll();
    e.CVazavCore::Edit();
    return true;
}

bool EventLayerCancelFolder(CVazavEditContext& event)
{
    NLayerRun run(event);
    if (!run) return false;
    CVazavEngine& e = run.E();
    const CVazavLayer* folder = e.ActiveLayer();
    if (!folder || !folder->IsFolder() || e.Layers().select_list().size() > 1) return false;
    CVazavAct::EndLiquify(event);
    if (!run.Record([&](CVazavUndo& u) { return u.PushUndoCore(e, "Cancel Folder", nullptr); })) return false;
    // These are copied out before the erase below, after which the folder pointer must not be
    // used.
    const int id = folder->ID();
    const int parent = folder->ParentID();
    const int index = e.ActiveIndex();
    // Only direct children move up. If folder 5 lies in 2, holds 6, and 6 holds 7, then 6 gets
    // parent 2 and 7 keeps 6. This comes before the erase, while the indices still hold.
    for (int i : e.AffectedLayerIndex())
        if (e.LayerAt(i)->ParentID() == id) e.LayerAt(i)->SetParentID(parent);
    e.Layers().erase(index);
    // The layer that slides into the gap becomes active. When index 4 of 5 is erased, 4 layers
    // remain and the active index is held at 3; an empty stack sets none.
    if (e.LayerNum() > 0) e.SetActive(std::min(index, e.LayerNum() - 1));
    run.DirtyAll();
    e.CVazavCore::Edit();
    return true;
}

} // namespace zelk
