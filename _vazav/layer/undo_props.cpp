// The property steps of layers: one layer's properties (25), the properties of
// listed layers (26), a mask switched on or off (27), every layer's visibility
// (28) and layers combined into a new folder (29); the offsets (30, 31) are in
// undo_layer_move.cpp.
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_host.h"
#include "_vazav/layer/undo_act.h"
#include "_vazav/layer/undo_document.h"
#include "_vazav/layer/undo_edit.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace zelk {

namespace {

// Layer steps are kept here as copies of properties, not as pixels. A push fills a record between
// BeforePush and AfterPush, CaptureProps later reads the same kind of state from the current
// document into the redo record, and ApplyProps writes a record back, each choosing its fields by
// m_kind. The capture has to run before the apply, which overwrites the values it reads. A record
// holds the state to bring back, so undo and redo share their code; only the combine and the
// offset steps are also given the direction, 0 being undo.
constexpr int FLAGS_PROP = UndoUpdateLayerR | UndoUpdateChildR | UndoUpdateObjectR | UndoUpdateNaviR;

// No layer and no mask both count as switched off.
bool HasEnabledMask(const CVazavLayer* layer)
{
    return layer && layer->Mask() && layer->Mask()->Enabled();
}

// A null list means the whole stack in order. An index without a layer still gets a default entry,
// so that entry k belongs to list item k: in a stack of 6, the list {4, 9} gives layer 4's
// properties and then a default one.
std::vector<CVazavLayerProp> PropsOf(const CVazavUndoDocument& e, const std::vector<int>* list)
{
    std::vector<CVazavLayerProp> props;
    const int n = list ? int(list->size()) : e.LayerNum();
    props.reserve(size_t(n));
    for (int k = 0; k < n; ++k) {
        const CVazavLayer* layer = e.LayerAt(list ? (*list)[size_t(k)] : k);
        props.push_back(layer ? layer->Prop() : CVazavLayerProp());
    }
    return props;
}

void Refresh(CVazavUndoDocument& e, CVazavLayer& layer) { undo_edit::RefreshLook(e, layer); }

// A record without m_layerProp, as the capture leaves it when the layer was gone, changes nothing.
// The effect's values are set separately, after the properties.
void ApplyProp(CVazavUndoDocument& e, const CUndoData& r)
{
    CVazavLayer* layer = e.LayerAt(r.m_values[0]);
    if (!layer || !r.m_layerProp) return;
    layer->SetProp(*r.m_layerProp);
    if (const CVazavLayerEffect::Property* p = r.m_effectProp.get()) {
        layer->Effect().SetType(p->type);
        layer->Effect().SetWcPixel(p->wcPixel);
        layer->Effect().SetWcAlpha(p->wcAlpha);
    }
    layer->SetHalftone();
    Refresh(e, *layer);
}

// The two lists run in parallel and the shorter one sets the limit. An index that has no layer now
// is passed over without shifting the pairs after it.
void ApplyListedProps(CVazavUndoDocument& e, const CUndoData& r)
{
    const size_t n = std::min(r.m_list.size(), r.m_propList.size());
    for (size_t k = 0; k < n; ++k)
        if (CVazavLayer* layer = e.LayerAt(r.m_list[k])) {
            layer->SetProp(r.m_propList[k]);
            Refresh(e, *layer);
        }
}

// Entry k belongs to stack index k. With 3 entries and 5 layers, layers 3 and 4 keep their
// visibility. The document is marked edited once, after the loop.
void ApplyVisibles(CVazavUndoDocument& e, const CUndoData& r)
{
    const int n = std::min(int(r.m_list.size()), e.LayerNum());
    for (int k = 0; k < n; ++k)
        if (CVazavLayer* layer = e.LayerAt(k)) layer->SetVisible(r.m_list[size_t(k)] == 1);
    e.Edit();
}

// How many of the records carry an id no layer of the stack has.
int MissingIDs(CVazavUndoDocument& e, const std::vector<CVazavLayerProp>& props)
{
    int missing = 0;
    for (const CVazavLayerProp& p : props) missing += e.FindLayerByID(p.m_id) ? 0 : 1;
    return missing;
}

// The folder the combine made, made again from the one record whose id no layer
// of the stack carries.
void ReviveFolder(CVazavUndoDocument& e, const std::vector<CVazavLayerProp>& props)
{
    for (const CVazavLayerProp& p : props) {
        if (e.FindLayerByID(p.m_id)) continue;
        // Slot 0 is only a temporary place: ApplyCombine takes the whole stack apart next and puts
        // the folder where its record stands.
        CVazavLayer* folder = e.InsertLayer(0);
        if (!folder) return;
        CVazavLayerHost* host = e.LayerHost();
        folder->Initialize(LayerFolder, host->Width(), host->Height(), host);
        // The record also brings the folder its old id, by which ApplyCombine finds it again.
        folder->SetProp(p);
        return;
    }
}

// The stack rebuilt in the order and with the properties of the records: every
// layer goes to the slot of the record carrying its id; the slot left over goes
// with the layer no record names (the folder, on undo).
void ApplyCombine(int dir, CVazavUndoDocument& e, const CUndoData& r)
{
    const std::vector<CVazavLayerProp>& props = r.m_propList;
    // Only a stack the records describe, give or take the one folder, is rebuilt:
    // any other would lose layers no record names.
    const size_t count = size_t(e.LayerNum());
    // Combining in a stack of 3 records 3 properties and leaves 4 layers, so undo needs 3 + 1 == 4
    // with no id missing. The redo record then holds 4 properties against 3 layers, with just the
    // folder's id missing.
    const bool undoable = dir == 0 && props.size() + 1 == count && MissingIDs(e, props) == 0;
    const bool redoable = dir == 1 && props.size() == count + 1 && MissingIDs(e, props) == 1;
    if (!undoable && !redoable) {
        e.SetActive();
        return;
    }
    if (redoable) ReviveFolder(e, props);
    // Counted again, because ReviveFolder may have added a layer since count was taken.
    const int n = e.LayerNum();
    std::vector<CVazavLayer*> aside(size_t(n), nullptr);
    // The stack gives up its layers to aside, which must from here on either hand each one back or
    // delete it.
    for (int i = 0; i < n; ++i) aside[size_t(i)] = e.ReleaseLayer(i);
    const int slots = std::min(int(props.size()), n);
    for (int i = 0; i < slots; ++i) {
        const CVazavLayerProp& p = props[size_t(i)];
        // Layers already placed are null in aside and are passed over, so no layer can land in two
        // slots.
        auto it = std::find_if(aside.begin(), aside.end(),
                               [&p](CVazavLayer* l) { return l && l->ID() == p.m_id; });
        if (it == aside.end()) continue;
        CVazavLayer* layer = *it;
        *it = nullptr;
        e.SetLayer(i, layer);
        layer->SetProp(p);
    }
    // Erasing an empty slot deletes nothing; the unplaced layers go afterwards.
    for (int i = e.LayerNum() - 1; i >= 0; --i)
        if (!e.LayerAt(i)) e.EraseLayer(i);
    // Placed layers were nulled above, so this deletes just the ones no record named; deleting a
    // null pointer does nothing.
    for (CVazavLayer* layer : aside) delete layer;
    // The index counts in the rebuilt stack, so it is applied only after the spare slots are gone.
    e.SetActive(r.m_values[0]);
    e.Edit();
}

} // namespace

// The caller supplies the properties and the effect, and the record keeps its own copies, so later
// changes to the layer do not reach them.
bool CVazavUndo::PushUndoLayerProp(int index, const CVazavLayerProp& prop,
                                   const CVazavLayerEffect::Property& eff, std::string name)
{
    CUndoData* r = BeforePush();
    r->m_kind = UndoLayerProp;
    r->m_name = std::move(name);
    r->m_values[0] = index;
    r->m_layerProp = std::make_unique<CVazavLayerProp>(prop);
    r->m_effectProp = std::make_unique<CVazavLayerEffect::Property>(eff);
    AfterPush();
    return true;
}

bool CVazavUndo::PushUndoLayerProps(const CVazavUndoDocument& e, std::vector<int> idx, std::string name)
{
    CUndoData* r = BeforePush();
    r->m_kind = UndoLayerProps;
    r->m_name = std::move(name);
    // The properties are read before idx is moved away on the next line; the other way round the
    // list would be empty here.
    r->m_propList = PropsOf(e, &idx);
    r->m_list = std::move(idx);
    AfterPush();
    return true;
}

bool CVazavUndo::PushUndoLayerPropLM(const CVazavLayer* layer, int index, std::string name)
{
    CUndoData* r = BeforePush();
    r->m_kind = UndoLayerPropLM;
    r->m_name = std::move(name);
    r->m_values[0] = index;
    r->m_values[1] = HasEnabledMask(layer) ? 1 : 0;
    // Switching the mask off moves the edits to the layer; the step brings them back.
    r->m_values[2] = layer ? int(layer->Op()) : int(CVazavLayerProp::OpLayer);
    AfterPush();
    return true;
}

bool CVazavUndo::PushUndoLayerVisibles(const CVazavUndoDocument& e, std::string name)
{
    CUndoData* r = BeforePush();
    r->m_kind = UndoLayerVisibles;
    r->m_name = std::move(name);
    for (int i = 0; i < e.LayerNum(); ++i) r->m_list.push_back(e.LayerAt(i)->Visible() ? 1 : 0);
    AfterPush();
    return true;
}

// To be pushed before the folder exists: ApplyCombine undoes the step only if the stack has one
// layer more than the record. An empty stack stores -1 as its active index.
bool CVazavUndo::PushUndoLayerCombineInFolder(const CVazavUndoDocument& e, std::string name)
{
    CUndoData* r = BeforePush();
    r->m_kind = UndoLayerCombineInFolder;
    r->m_name = std::move(name);
    r->m_propList = PropsOf(e, nullptr);
    r->m_values[0] = e.LayerNum() > 0 ? e.ActiveIndex() : -1;
    AfterPush();
    return true;
}

namespace undo_edit {

void RefreshLook(CVazavUndoDocument& e, CVazavLayer& layer)
{
    layer.OnUpdate(true);
    layer.Edit();
    e.Edit();
}

// Only the state that the step changed is written. The kind, and the layer index of the steps that
// act on one layer, have to be in redo already, since ApplyProps reads both from the record it is
// given.
bool CaptureProps(const CUndoData& undo, CUndoData& redo, CVazavUndoDocument& e)
{
    const CVazavLayer* layer = e.LayerAt(undo.m_values[0]);
    switch (undo.m_kind) {
    case UndoLayerProp:
        if (layer) {
            redo.m_layerProp = std::make_unique<CVazavLayerProp>(layer->Prop());
            redo.m_effectProp = std::make_unique<CVazavLayerEffect::Property>(layer->Effect().Prop());
        }
        return true;
    case UndoLayerProps:
        // The index list goes along because ApplyListedProps pairs it with the properties by
        // position.
        redo.m_list = undo.m_list;
        redo.m_propList = PropsOf(e, &undo.m_list);
        return true;
    case UndoLayerPropLM:
        redo.m_values[1] = HasEnabledMask(layer) ? 1 : 0;
        redo.m_values[2] = layer ? int(layer->Op()) : int(CVazavLayerProp::OpLayer);
        return true;
    case UndoLayerVisibles:
        // Values are appended, so redo.m_list has to arrive empty; leftovers would shift the
        // values onto the wrong layers.
        for (int i = 0; i < e.LayerNum(); ++i) redo.m_list.push_back(e.LayerAt(i)->Visible() ? 1 : 0);
        return true;
    case UndoLayerCombineInFolder:
        redo.m_propList = PropsOf(e, nullptr);
        // The active index after the combine, so that redo selects the layer that was active just
        // before the undo.
        redo.m_values[0] = e.LayerNum() > 0 ? e.ActiveIndex() : -1;
        return true;
    case UndoLayerMove:
    case UndoLayerMoveMany: return CaptureLayerMove(undo, redo);
    default:
        return true;
    }
}

int ApplyProps(int dir, CVazavUndoDocument& e, CUndoData& record)
{
    switch (record.m_kind) {
    case UndoLayerProp: ApplyProp(e, record); return FLAGS_PROP;
    case UndoLayerProps: ApplyListedProps(e, record); return FLAGS_PROP;
    case UndoLayerPropLM: {
        CVazavLayer* layer = e.LayerAt(record.m_values[0]);
        if (layer && layer->Mask()) {
            // The mask is switched before the operand is set, because switching it off moves the
            // edits to the layer; the stored operand must have the last word.
            layer->Mask()->SetEnabled(record.m_values[1] == 1);
            layer->SetOp(record.m_values[2] == int(CVazavLayerProp::OpMask) ? CVazavLayerProp::OpMask
                                                                            : CVazavLayerProp::OpLayer);
            Refresh(e, *layer);
        }
        return FLAGS_PROP;
    }
    case UndoLayerVisibles: ApplyVisibles(e, record); return FLAGS_PROP;
    case UndoLayerCombineInFolder: ApplyCombine(dir, e, record); return FLAGS_PROP;
    // The offset steps end up here, and the direction is passed on to them.
    default: return ApplyLayerMove(dir, e, record);
    }
}

} // namespace undo_edit
} // namespace zelk
