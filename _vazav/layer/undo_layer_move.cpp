// The offset steps of layers: one layer moved (30) and several moved together (31),
// by one distance or each by its own.
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_host.h"
#include "_vazav/layer/undo_act.h"
#include "_vazav/layer/undo_document.h"
#include "_vazav/layer/undo_edit.h"

#include <utility>

namespace zelk {

namespace {

// Undoes and redoes layer offsets by moving the layers again, by the negated distance for dir 0
// and the stored one for dir 1, so no pixels are saved. The pushes store distances in the value
// slots or, one pair per layer, in m_list2; CaptureLayerMove passes the lists on and
// ApplyLayerMove picks the single or the many form. Each layer still found has its derived images
// refreshed after its move.
constexpr int FLAGS_MOVE = UndoUpdateNaviR | UndoUpdateLayer;
constexpr int FLAGS_MOVE_MANY = UndoUpdateObjectR | UndoUpdateNaviR | UndoUpdateLayer;

// What a move step keeps, by name. The record holds it in its first three value
// slots (the layer index where the kind stores one first, as every layer step does),
// and this is the one place that knows which slot is which.
struct NLayerMoveStep {
    int index = 0;
    int dx = 0;
    int dy = 0;

    static NLayerMoveStep Of(const CUndoData& r) { return {r.m_values[0], r.m_values[1], r.m_values[2]}; }
    void Store(CUndoData& r) const
    {
        r.m_values[0] = index;
        r.m_values[1] = dx;
        r.m_values[2] = dy;
    }
};

void ApplyMoveOne(int dir, CVazavUndoDocument& e, const CUndoData& r)
{
    const NLayerMoveStep step = NLayerMoveStep::Of(r);
    CVazavLayer* layer = e.LayerAt(step.index);
    if (!layer) return;
    const int sign = dir == 0 ? -1 : 1;
    layer->Move(sign * step.dx, sign * step.dy);
    undo_edit::RefreshLook(e, *layer);
}

void ApplyMoveMany(int dir, CVazavUndoDocument& e, const CUndoData& r)
{
    const int sign = dir == 0 ? -1 : 1;
    const NLayerMoveStep shared = NLayerMoveStep::Of(r);
    // Two numbers per layer mean own distances, otherwise the shared pair is used. With layers {2,
    // 5} and distances {10, 0, -4, 7}, k = 1 moves layer 5 by -4, 7 on redo and by 4, -7 on undo.
    const bool own = r.m_list2.size() == 2 * r.m_list.size();
    for (size_t k = 0; k < r.m_list.size(); ++k) {
        CVazavLayer* layer = e.LayerAt(r.m_list[k]);
        if (!layer) continue;
        const int dx = sign * (own ? r.m_list2[2 * k] : shared.dx);
        const int dy = sign * (own ? r.m_list2[2 * k + 1] : shared.dy);
        // What moves depends on the layer: brush and text layers move whole, a vector layer moves
        // object by object, and a folder moves only if it has a mask. Anything else stays put but
        // is still refreshed.
        if (layer->TypeBrush() || layer->IsText()) {
            layer->Move(dx, dy);
        } else if (layer->IsVector()) {
            CVazavLayerVector::TObjectList& list = layer->Vector().List();
            for (int k = 0; k < list.count(); ++k)
                if (CVazavVector* v = list.item(k)) v->MoveOffset(dx, dy);
        } else if (layer->IsFolder() && layer->HasMask()) {
            layer->Move(dx, dy);
        }
        undo_edit::RefreshLook(e, *layer);
    }
}

} // namespace

bool CVazavUndo::PushUndoLayerMove(const CVazavLayer*, int index, int dx, int dy, std::string name)
{
    CUndoData* r = BeforePush();
    r->m_kind = UndoLayerMove;
    r->m_name = std::move(name);
    NLayerMoveStep{index, dx, dy}.Store(*r);
    AfterPush();
    return true;
}

bool CVazavUndo::PushUndoLayerMoveMany(std::vector<int> idx, int dx, int dy, std::string name)
{
    CUndoData* r = BeforePush();
    r->m_kind = UndoLayerMoveMany;
    r->m_name = std::move(name);
    r->m_list = std::move(idx);
    // The index slot is only a filler here: ApplyMoveMany takes its layers from m_list.
    NLayerMoveStep{0, dx, dy}.Store(*r);
    AfterPush();
    return true;
}

bool CVazavUndo::PushUndoLayerMoveMany(std::vector<int> idx, std::vector<int> distances, std::string name)
{
    // Checked before BeforePush, so a mismatch leaves no step behind. A wrong count stored in the
    // record would make ApplyMoveMany fall back to the shared distance.
    if (distances.size() != 2 * idx.size()) return false;
    CUndoData* r = BeforePush();
    r->m_kind = UndoLayerMoveMany;
    r->m_name = std::move(name);
    r->m_list = std::move(idx);
    r->m_list2 = std::move(distances);
    AfterPush();
    return true;
}

namespace undo_edit {

bool CaptureLayerMove(const CUndoData& undo, CUndoData& redo)
{
    if (undo.m_kind == UndoLayerMoveMany) {
        // Both directions use the same lists unchanged, since the sign comes from dir at
        // application.
        redo.m_list = undo.m_list;
        redo.m_list2 = undo.m_list2;
    }
    return true;
}

int ApplyLayerMove(int dir, CVazavUndoDocument& e, const CUndoData& record)
{
    if (record.m_kind == UndoLayerMove) {
        ApplyMoveOne(dir, e, record);
        return FLAGS_MOVE;
    }
    ApplyMoveMany(dir, e, record);
    return FLAGS_MOVE_MANY;
}

} // namespace undo_edit
} // namespace zelk
