// Undo and redo of the snapshot steps. A record names layers by stack index; one
// that is no longer there (or a snapshot that was never taken) is skipped, so a
// history that fell out of step with its document cannot crash it.
#include "_vazav/layer/layer.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"
#include "_vazav/layer/undo_document.h"

#include <vector>

namespace zelk {

namespace {

constexpr int FLAGS_DOCUMENT = UndoUpdateLayerR | UndoUpdateChildR | UndoUpdateObjectR | UndoUpdateNaviR;
constexpr int FLAGS_LAYERS = UndoUpdateLayerR | UndoUpdateObjectR | UndoUpdateNaviR;
constexpr int FLAGS_ORDER = UndoUpdateLayerR | UndoUpdateNaviR;

// snapshot decoded into layer i, when both exist.
void DecodeInto(CVazavUndoDocument* e, const std::unique_ptr<CVazavLayerPacked>& snapshot, int i)
{
    CVazavLayer* layer = e->LayerAt(i);
    if (!layer || !snapshot) return;
    snapshot->Decode(layer, e->LayerHost());
    layer->UpdateHistogram();
}

// A new layer inserted at index holding the snapshot, marked edited; false when
// there is no snapshot, the index lies past the stack or the stack is full.
bool Revive(CVazavUndoDocument* e, const std::unique_ptr<CVazavLayerPacked>& snapshot, int index)
{
    if (!snapshot || !snapshot->Exists() || index < 0 || index > e->LayerNum()) return false;
    CVazavLayer* layer = e->InsertLayer(index);
    if (!layer) return false;
    snapshot->Decode(layer, e->LayerHost());
    layer->Edit();
    return true;
}

bool Erase(CVazavUndoDocument* e, int index)
{
    return e->LayerAt(index) && e->EraseLayer(index);
}

void RestoreParents(CVazavUndoDocument* e, const std::vector<int>& parents)
{
    if (int(parents.size()) != e->LayerNum()) return;
    for (int i = 0; i < e->LayerNum(); ++i)
        if (CVazavLayer* layer = e->LayerAt(i)) layer->SetParentID(parents[size_t(i)]);
}

// The stack put into the order of ids, when they are exactly the ids of its layers.
void RestoreOrder(CVazavUndoDocument* e, const std::vector<int>& ids)
{
    const int n = e->LayerNum();
    if (int(ids.size()) != n) return;
    std::vector<CVazavLayer*> layers(size_t(n), nullptr);
    std::vector<bool> taken(size_t(n), false);
    for (int i = 0; i < n; ++i) {
        int found = -1;
        for (int j = 0; j < n && found < 0; ++j)
            if (!taken[size_t(j)] && e->LayerAt(j) && e->LayerAt(j)->ID() == ids[size_t(i)]) found = j;
        // Not a permutation of the current layers: the order stays.
        if (found < 0) return;
        taken[size_t(found)] = true;
        layers[size_t(i)] = e->LayerAt(found);
    }
    for (int i = 0; i < n; ++i) e->SetLayer(i, layers[size_t(i)]);
}

void RestoreRemovedMask(CVazavLayer* layer, const CUndoData& r)
{
    if (!layer) return;
    const auto op = CVazavLayer::TOperand(int(r.m_reals[0]));
    CVazavLayerMask* mask = layer->CreateMask(op);
    if (!mask) return;
    if (r.m_rect.width > 0 && r.m_rect.height > 0) mask->Resize(r.m_rect.width, r.m_rect.height);
    if (r.m_packer16) r.m_packer16->Decode(mask->Img());
    mask->OnUpdate();
    mask->SetOffset(r.m_values[2], r.m_values[3]);
    // As a packed layer does: the operand first, while the new mask is enabled.
    mask->SetEnabled(true);
    layer->SetOp(op);
    mask->SetEnabled(r.m_values[1] != 0);
}

} // namespace

int CVazavUndoAct::ApplySnapshot(int dir, CVazavUndoDocument* e, CVazavView* v, CUndoData& r)
{
    // The canvas view is recentred and repainted once a view is bound here.
    (void)v;
    const bool redo = dir != 0;
    const int* val = r.m_values;
    switch (r.m_kind) {
    case UndoCore:
        if (r.m_enginePacked) r.m_enginePacked->Decode(e, nullptr);
        e->Edit();
        return FLAGS_DOCUMENT;
    case UndoLayer:
    case UndoLayer2:
        DecodeInto(e, r.m_layerPacked, val[0]);
        if (r.m_kind == UndoLayer2) DecodeInto(e, r.m_layerPacked2, val[1]);
        e->SetActive();
        return FLAGS_LAYERS;
    case UndoLayerSelect:
        DecodeInto(e, r.m_layerPacked, val[0]);
        if (CVazavSelect* s = e->CurrentSelect(); s && r.m_packer8 && r.m_packer8->Decode(s->Mask())) {
            s->Ants().GetRegion(&s->Mask());
            s->OnUpdate();
        }
        e->SetActive();
        return FLAGS_LAYERS;
    case UndoLayerRange:
        if (r.m_enginePacked) r.m_enginePacked->DecodeRange(e, val[0]);
        return FLAGS_DOCUMENT;
    case UndoLayerIndex:
        if (r.m_enginePacked) r.m_enginePacked->DecodeIndexed(e, r.m_list);
        e->SetActive();
        return FLAGS_DOCUMENT;
    case UndoLayerIndexRect:
        if (r.m_enginePacked) r.m_enginePacked->DecodeIndexedRect(e, r.m_list);
        e->SetActive();
        return FLAGS_DOCUMENT;
    case UndoLayerAdd:
        if (redo) {
            Revive(e, r.m_layerPacked, val[0]);
            e->SetActive();
        } else {
            if (Erase(e, val[0]) && e->LayerNum() > 0) e->SetActive(val[1]);
        }
        return FLAGS_LAYERS;
    case UndoLayerDelete:
        if (redo) {
            // As the delete itself: the layer that takes its place, the one below at the top.
            if (Erase(e, val[0]) && e->LayerNum() > 0) e->SetActive(val[0]);
        } else {
            Revive(e, r.m_layerPacked, val[0]);
        }
        e->SetActive();
        return FLAGS_LAYERS;
    case UndoLayerInsert:
        if (redo) e->MoveLayer(val[0], val[1]);
        else e->MoveLayer(val[1], val[0]);
        RestoreParents(e, r.m_list);
        e->SetActive();
        return FLAGS_ORDER;
    case UndoLayerInserts:
        RestoreOrder(e, r.m_list2);
        RestoreParents(e, r.m_list);
        e->SetActive(val[0]);
        return FLAGS_ORDER;
    case UndoLayerAddLM:
        if (CVazavLayer* layer = e->LayerAt(val[0])) {
            if (redo) layer->CreateMask();
            else layer->RemoveMask();
        }
        return FLAGS_LAYERS;
    case UndoLayerRemoveLM:
        if (redo) {
            if (CVazavLayer* layer = e->LayerAt(val[0])) layer->RemoveMask();
        } else {
            RestoreRemovedMask(e->LayerAt(val[0]), r);
        }
        e->SetActive();
        return FLAGS_LAYERS;
    case UndoLayerMerge:
        if (redo) {
            // The merge again from its saved result: the upper layer goes, the lower
            // one (at its index after that) gets the merged pixels.
            if (!r.m_layerPacked2 || !r.m_layerPacked2->Exists() || !Erase(e, val[0]))
                return FLAGS_ORDER;
            if (CVazavLayer* lower = e->LayerAt(val[1])) {
                r.m_layerPacked2->Decode(lower, e->LayerHost());
                lower->Edit();
            }
            e->SetActive(val[1]);
        } else {
            // Until the upper layer is back the lower one sits where the merge left it.
            const int lowerNow = val[1] > val[0] ? val[1] - 1 : val[1];
            if (CVazavLayer* lower = e->LayerAt(lowerNow); lower && r.m_layerPacked2) {
                r.m_layerPacked2->Decode(lower, e->LayerHost());
                lower->Edit();
            }
            if (Revive(e, r.m_layerPacked, val[0])) e->SetActive(val[0]);
        }
        return FLAGS_ORDER;
    default:
        return 0;
    }
}

} // namespace zelk
