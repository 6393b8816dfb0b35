// The snapshot steps: the whole document, single layers and sets of layers kept as
// packed snapshots, and the steps of the layer stack (adding, deleting, moving in
// the stack, masks added and removed, merging down). Their pushes and the state
// each saves into its redo record before it is undone.
#include "_vazav/layer/layer.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_document.h"

#include <utility>

namespace zelk {

namespace {

// Document states are packed into undo records here, and packed again for redo. A push encodes
// what its step will change or remove, and only then does Record open a history entry and move the
// result in; a failed encoding returns false with the history untouched. CaptureRedoSnapshot does
// the same with the document as it stands just before the undo, so it must run before the step is
// applied. What m_values, m_list and the packed members mean depends on m_kind, and the push, the
// capture and ApplySnapshot have to agree on it.
std::unique_ptr<CVazavLayerPacked> PackLayer(const CVazavLayer* layer, int compress)
{
    auto packed = std::make_unique<CVazavLayerPacked>(compress);
    if (!packed->Encode(layer, layer ? layer->Core() : nullptr)) return nullptr;
    return packed;
}

// Taking the upper layer out moves the layers above it down by one. With upper 1 and lower 3 the
// lower one ends up at 2; with upper 2 and lower 1 it stays at 1.
int MergedLowerIndex(int upper, int lower) { return lower > upper ? lower - 1 : lower; }

// One entry per stack slot, -1 for an empty one, so that entry i stays with slot i. RestoreParents
// ignores a list whose length differs from the stack.
std::vector<int> ParentIDs(const CVazavUndoDocument& e)
{
    std::vector<int> ids;
    ids.reserve(size_t(e.LayerNum()));
    for (int i = 0; i < e.LayerNum(); ++i) ids.push_back(e.LayerAt(i) ? e.LayerAt(i)->ParentID() : -1);
    return ids;
}

// RestoreOrder looks layers up by these ids, so the list describes an order that survives any
// reshuffling of the indexes.
std::vector<int> LayerIDs(const CVazavUndoDocument& e)
{
    std::vector<int> ids;
    ids.reserve(size_t(e.LayerNum()));
    for (int i = 0; i < e.LayerNum(); ++i) ids.push_back(e.LayerAt(i) ? e.LayerAt(i)->ID() : -1);
    return ids;
}

// Opens a step of kind, lets fill write its fields and closes it.
template <class Fill>
bool Record(CVazavUndo& h, int kind, std::string name, Fill&& fill)
{
    // Once BeforePush has run there is no way back out, so anything that can fail must be done
    // before Record is called; fill only stores finished values.
    CUndoData* record = h.BeforePush();
    record->m_kind = kind;
    record->m_name = std::move(name);
    fill(*record);
    h.AfterPush();
    return true;
}

// The caller's encode decides how much of the document goes in: all of it, a range or listed
// layers. If it returns false, the partly filled snapshot is dropped and the result is null.
template <class Encode>
std::unique_ptr<CVazavEnginePacked> PackEngine(int compress, Encode&& encode)
{
    auto packed = std::make_unique<CVazavEnginePacked>(compress);
    if (!encode(*packed)) return nullptr;
    return packed;
}

} // namespace

bool CVazavUndo::PushUndoCore(CVazavUndoDocument& e, std::string name, TProgressCallback progress)
{
    auto packed = PackEngine(m_compress, [&](CVazavEnginePacked& p) { return p.Encode(&e, progress); });
    if (!packed) return false;
    return Record(*this, UndoCore, std::move(name), [&](CUndoData& r) { r.m_enginePacked = std::move(packed); });
}

bool CVazavUndo::PushUndoLayer(const CVazavLayer* layer, int index, std::string name)
{
    auto packed = PackLayer(layer, m_compress);
    if (!packed) return false;
    return Record(*this, UndoLayer, std::move(name), [&](CUndoData& r) {
        r.m_values[0] = index;
        r.m_layerPacked = std::move(packed);
    });
}

bool CVazavUndo::PushUndoLayer2(const CVazavLayer* a, const CVazavLayer* b, int ia, int ib,
                                std::string name)
{
    auto first = PackLayer(a, m_compress);
    // The second layer is packed only if the first succeeded, so the one check below covers both.
    auto second = first ? PackLayer(b, m_compress) : nullptr;
    if (!second) return false;
    return Record(*this, UndoLayer2, std::move(name), [&](CUndoData& r) {
        r.m_values[0] = ia;
        r.m_values[1] = ib;
        r.m_layerPacked = std::move(first);
        r.m_layerPacked2 = std::move(second);
    });
}

bool CVazavUndo::PushUndoLayerSelect(const CVazavLayer* layer, int index, const CVazavSelect* sel,
                                     std::string name)
{
    auto packed = PackLayer(layer, m_compress);
    if (!packed) return false;
    // The packer is made even when there is no selection; it then goes into the record with
    // nothing encoded.
    auto mask = std::make_unique<CTilePacker8>(m_compress);
    if (sel && !mask->Encode(sel->Mask(), nullptr)) return false;
    return Record(*this, UndoLayerSelect, std::move(name), [&](CUndoData& r) {
        r.m_values[0] = index;
        r.m_layerPacked = std::move(packed);
        r.m_packer8 = std::move(mask);
    });
}

bool CVazavUndo::PushUndoLayerRange(CVazavUndoDocument& e, int first, int last, std::string name)
{
    auto packed = PackEngine(m_compress, [&](CVazavEnginePacked& p) { return p.EncodeRange(&e, first, last); });
    if (!packed) return false;
    return Record(*this, UndoLayerRange, std::move(name), [&](CUndoData& r) {
        // Both bounds are kept: undo decodes from first, while the redo capture needs first and
        // last to encode the same range again.
        r.m_values[0] = first;
        r.m_values[1] = last;
        r.m_enginePacked = std::move(packed);
    });
}

bool CVazavUndo::PushUndoLayerIndex(CVazavUndoDocument& e, const std::vector<int>& idx, bool withSelect,
                                    std::string name)
{
    auto packed =
        PackEngine(m_compress, [&](CVazavEnginePacked& p) { return p.EncodeIndexed(&e, idx, withSelect); });
    if (!packed) return false;
    return Record(*this, UndoLayerIndex, std::move(name), [&](CUndoData& r) {
        r.m_list = idx;
        // Kept so that the redo capture includes the selection exactly when this push did.
        r.m_values[0] = withSelect ? 1 : 0;
        r.m_enginePacked = std::move(packed);
    });
}

bool CVazavUndo::PushUndoLayerIndexRect(CVazavUndoDocument& e, const std::vector<int>& idx, const NRECT& rect,
                                        bool withStart, std::string name)
{
    auto packed = PackEngine(
        m_compress, [&](CVazavEnginePacked& p) { return p.EncodeIndexedRect(&e, idx, rect, withStart); });
    if (!packed) return false;
    return Record(*this, UndoLayerIndexRect, std::move(name), [&](CUndoData& r) {
        r.m_list = idx;
        // The redo capture encodes this same rectangle again, so that redo covers the area undo
        // restores.
        r.m_rect = rect;
        r.m_enginePacked = std::move(packed);
    });
}

// Nothing is packed, since undo just erases the layer at index and then selects active. The
// layer's content is saved later, by the redo capture.
bool CVazavUndo::PushUndoLayerAdd(int index, int active, std::string name)
{
    return Record(*this, UndoLayerAdd, std::move(name), [&](CUndoData& r) {
        r.m_values[0] = index;
        r.m_values[1] = active;
    });
}

// The layer must still hold its content here, as this snapshot is what undo builds the new layer
// from. Redo needs only the index.
bool CVazavUndo::PushUndoLayerDelete(const CVazavLayer* layer, int index, std::string name)
{
    auto packed = PackLayer(layer, m_compress);
    if (!packed) return false;
    return Record(*this, UndoLayerDelete, std::move(name), [&](CUndoData& r) {
        r.m_values[0] = index;
        r.m_layerPacked = std::move(packed);
    });
}

bool CVazavUndo::PushUndoLayerInsert(CVazavUndoDocument& e, int to, int from, std::string name)
{
    return Record(*this, UndoLayerInsert, std::move(name), [&](CUndoData& r) {
        // Redo calls MoveLayer with the two values in this order, undo with them swapped: for a
        // move to 3 from 1, undo passes 1, 3.
        r.m_values[0] = to;
        r.m_values[1] = from;
        // Parents are stored by position, so they must be read before the move; undo moves the
        // layer back first and then assigns them.
        r.m_list = ParentIDs(e);
    });
}

bool CVazavUndo::PushUndoLayerInserts(CVazavUndoDocument& e, std::string name)
{
    return Record(*this, UndoLayerInserts, std::move(name), [&](CUndoData& r) {
        // Ids and parents have to come from the same state of the stack: the order is restored
        // first, and the parents are then given out by slot.
        r.m_list2 = LayerIDs(e);
        r.m_list = ParentIDs(e);
        r.m_values[0] = e.LayerNum() > 0 ? e.ActiveIndex() : -1;
    });
}

// The index is enough, as undo removes the mask and redo creates a new one.
bool CVazavUndo::PushUndoLayerAddLM(int index, std::string name)
{
    return Record(*this, UndoLayerAddLM, std::move(name), [&](CUndoData& r) { r.m_values[0] = index; });
}

bool CVazavUndo::PushUndoLayerRemoveLM(const CVazavLayer* layer, int index, std::string name)
{
    std::unique_ptr<CTilePacker16> packed;
    const CVazavLayerMask* mask = layer ? layer->Mask() : nullptr;
    if (mask) {
        packed = std::make_unique<CTilePacker16>(m_compress);
        // Done before the record is opened, so that a mask that cannot be packed adds no step.
        if (!packed->Encode(mask->Img(), nullptr)) return false;
    }
    return Record(*this, UndoLayerRemoveLM, std::move(name), [&](CUndoData& r) {
        r.m_values[0] = index;
        // Without a mask the step holds only the layer index.
        if (!mask) return;
        r.m_packer16 = std::move(packed);
        r.m_values[1] = mask->Enabled() ? 1 : 0;
        r.m_values[2] = mask->OfsX();
        r.m_values[3] = mask->OfsY();
        // The mask's own size (a moved mask can outgrow its layer) and the edit
        // operand, so that the mask comes back exactly as it was.
        r.m_rect = NRECT(0, 0, mask->Width(), mask->Height());
        // Stored as a double and turned back into an int on undo; a double holds any 32-bit int
        // exactly.
        r.m_reals[0] = double(layer->Op());
    });
}

bool CVazavUndo::PushUndoLayerMerge(const CVazavLayer* upper, int iu, const CVazavLayer* lower, int il,
                                    bool flag, std::string name)
{
    // Both layers are packed before the merge, which takes the upper one away and changes the
    // lower one.
    auto up = PackLayer(upper, m_compress);
    auto down = up ? PackLayer(lower, m_compress) : nullptr;
    if (!down) return false;
    return Record(*this, UndoLayerMerge, std::move(name), [&](CUndoData& r) {
        r.m_values[0] = iu;
        // The index from before the merge; the capture and the undo work out where the lower layer
        // sits once the upper one is gone.
        r.m_values[1] = il;
        r.m_values[2] = flag ? 1 : 0;
        r.m_layerPacked = std::move(up);
        r.m_layerPacked2 = std::move(down);
    });
}

// Returns false when a snapshot could not be encoded, in which case redo may be partly filled.
// Layers are looked up by the indexes in the undo record, so the stack must still be as the edit
// left it.
bool CVazavUndo::CaptureRedoSnapshot(const CUndoData& undo, CUndoData& redo, CVazavUndoDocument& engine) const
{
    const int* v = undo.m_values;
    const auto layerSnapshot = [&](std::unique_ptr<CVazavLayerPacked>& slot, int index) {
        slot = PackLayer(engine.LayerAt(index), m_compress);
        return slot != nullptr;
    };
    const auto engineSnapshot = [&](auto&& encode) {
        redo.m_enginePacked = PackEngine(m_compress, encode);
        return redo.m_enginePacked != nullptr;
    };
    switch (undo.m_kind) {
    case UndoCore:
        return engineSnapshot([&](CVazavEnginePacked& p) { return p.Encode(&engine, nullptr); });
    case UndoLayer:
        return layerSnapshot(redo.m_layerPacked, v[0]);
    case UndoLayer2:
        return layerSnapshot(redo.m_layerPacked, v[0]) && layerSnapshot(redo.m_layerPacked2, v[1]);
    case UndoLayerSelect: {
        if (!layerSnapshot(redo.m_layerPacked, v[0])) return false;
        // As in the push, having no selection counts as success and leaves the packer empty.
        redo.m_packer8 = std::make_unique<CTilePacker8>(m_compress);
        const CVazavSelect* s = engine.CurrentSelect();
        return !s || redo.m_packer8->Encode(s->Mask(), nullptr);
    }
    case UndoLayerRange:
        return engineSnapshot([&](CVazavEnginePacked& p) { return p.EncodeRange(&engine, v[0], v[1]); });
    case UndoLayerIndex:
        // DecodeIndexed takes the list from the record being applied, so redo needs its own copy.
        redo.m_list = undo.m_list;
        return engineSnapshot(
            [&](CVazavEnginePacked& p) { return p.EncodeIndexed(&engine, undo.m_list, v[0] == 1); });
    case UndoLayerIndexRect:
        redo.m_list = undo.m_list;
        return engineSnapshot([&](CVazavEnginePacked& p) {
            return p.EncodeIndexedRect(&engine, undo.m_list, undo.m_rect, false);
        });
    case UndoLayerAdd:
        // The added layer as it is now, so that redo brings back its later content too.
        return layerSnapshot(redo.m_layerPacked, v[0]);
    case UndoLayerInsert:
        // Only the parents differ after the move; its two indexes serve both directions.
        redo.m_list = ParentIDs(engine);
        return true;
    case UndoLayerInserts:
        redo.m_list2 = LayerIDs(engine);
        redo.m_list = ParentIDs(engine);
        // The layer active now, after the reordering, which redo selects again.
        redo.m_values[0] = engine.LayerNum() > 0 ? engine.ActiveIndex() : -1;
        return true;
    case UndoLayerMerge:
        // The lower layer holding the merge result, which redo puts back as it was
        // after taking the upper layer out again; its index is the one it has then.
        redo.m_values[1] = MergedLowerIndex(v[0], v[1]);
        // Only the lower layer is packed, because redo simply erases the upper one. The merge has
        // already taken that one out, so the adjusted index is also the right one to read from
        // now.
        return layerSnapshot(redo.m_layerPacked2, redo.m_values[1]);
    default:
        // Deleting a layer and adding or removing a mask need nothing saved to be redone.
        return true;
    }
}

} // namespace zelk
