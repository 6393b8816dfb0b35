// The vector object steps: one object changed (32), added (33) or deleted (34),
// its properties (35), moved in its list (36), and the selected objects moved (37)
// or turned (38).
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo_act.h"
#include "_vazav/layer/undo_document.h"
#include "_vazav/layer/undo_edit.h"

#include <cmath>
#include <memory>
#include <utility>

namespace zelk {

namespace {

// What ApplyVector reports back to its caller. FLAGS_ADD, used for adding and deleting, is the
// same set without UndoUpdateNaviR.
constexpr int FLAGS_OBJECT = UndoUpdateObjectR | UndoUpdateNaviR | UndoUpdateLayer;
constexpr int FLAGS_ADD = UndoUpdateObjectR | UndoUpdateLayer;

// The record owns the returned copy, so later edits of the object do not reach the saved state
// through this pointer. A null object gives a null copy, which ApplyVector and Reinsert take as
// nothing to restore.
std::unique_ptr<CVazavVector> CopyOf(const CVazavVector* obj)
{
    if (!obj) return nullptr;
    auto copy = std::make_unique<CVazavVector>();
    copy->Copy(obj, obj->Core());
    return copy;
}

// Indexes of the objects that are visible and selected, ascending.
std::vector<int> SelectedVisible(const CVazavLayer* layer)
{
    std::vector<int> list;
    if (!layer) return list;
    const CVazavLayerVector::TObjectList& objects = layer->Vector().List();
    for (int i = 0; i < objects.count(); ++i) {
        const CVazavVector* v = objects.item(i);
        // The index is stored, not the pointer, since undoing and redoing can destroy an object
        // and create it anew at the same place.
        if (v && v->Visible() && objects.selected(i)) list.push_back(i);
    }
    return list;
}

void Redraw(CVazavUndoDocument& e, CVazavLayer& layer)
{
    layer.OnUpdate(true);
    layer.Edit();
    e.Edit();
}

// Selects the neighbour below the removed object. Taking out index 4 of 5 leaves 4 objects and
// selects 3; taking out index 0 makes no new selection.
void Remove(CVazavLayer& layer, int index)
{
    CVazavLayerVector::TObjectList& list = layer.Vector().List();
    if (!list.erase(index)) return;
    if (list.count() > 0 && index > 0 && index <= list.count()) undo_edit::SelectOnly(list, index - 1);
}

void Reinsert(CVazavUndoDocument& e, CVazavLayer& layer, int index, const CVazavVector* saved)
{
    CVazavLayerVector::TObjectList& list = layer.Vector().List();
    // An index equal to the count is allowed and appends, which is needed to bring back an object
    // that was last in the list.
    if (!saved || index < 0 || index > list.count()) return;
    if (CVazavVector* v = list.add(index)) v->Copy(saved, e.LayerHost());
}

// Runs one stored offset or angle forwards for redo and backwards for undo (dir 0). Offsets lose
// their fraction first, so 2.7 moves by 2 and is undone by -2. For a turn only the angle changes
// sign; the centre in m_reals[1] and m_reals[2] stays, as turning back needs the same pivot.
int ApplyObjects(int dir, CVazavLayer& layer, const CUndoData& r)
{
    CVazavLayerVector::TObjectList& list = layer.Vector().List();
    const double sign = dir == 0 ? -1.0 : 1.0;
    for (int i : r.m_list) {
        CVazavVector* v = list.item(i);
        // An index that no longer yields an object is passed over and the rest still move.
        if (!v) continue;
        if (r.m_kind == UndoVectorMoves)
            v->MoveOffset(int(sign * std::trunc(r.m_reals[0])), int(sign * std::trunc(r.m_reals[1])));
        else
            v->AddRoting(sign * r.m_reals[0], r.m_reals[1], r.m_reals[2]);
        v->UpdateThumb();
    }
    // The objects that were moved become the selection again, whatever was selected in between.
    layer.Vector().Select(r.m_list);
    return FLAGS_OBJECT;
}

// Fills the record between BeforePush, which hands it out, and AfterPush, which closes the step.
// Value 0 is the layer and value 1 the object's index, the slots ApplyVector reads.
bool Push(CVazavUndo& h, int kind, int layer, int index, std::string name,
          std::unique_ptr<CVazavVector> copy)
{
    CUndoData* r = h.BeforePush();
    r->m_kind = kind;
    r->m_name = std::move(name);
    r->m_values[0] = layer;
    r->m_values[1] = index;
    r->m_vector = std::move(copy);
    h.AfterPush();
    return true;
}

// Here index lands in value 0, which ApplyVector uses to look up the layer. The objects are listed
// at this moment, so the step keeps to them even if the selection changes later. A null layer
// gives an empty list, and applying the step then moves nothing.
bool PushObjects(CVazavUndo& h, int kind, const CVazavLayer* layer, int index, std::string name,
                 double a, double b, double c)
{
    CUndoData* r = h.BeforePush();
    r->m_kind = kind;
    r->m_name = std::move(name);
    r->m_values[0] = index;
    r->m_reals[0] = a;
    r->m_reals[1] = b;
    r->m_reals[2] = c;
    r->m_list = SelectedVisible(layer);
    h.AfterPush();
    return true;
}

} // namespace

bool CVazavUndo::PushUndoVector(const CVazavVector* obj, int layer, int index, std::string name)
{
    return Push(*this, UndoVector, layer, index, std::move(name), CopyOf(obj));
}

bool CVazavUndo::PushUndoVectorAdd(int layer, int index, std::string name)
{
    // No copy is stored, as the object is in the document while the step can be undone;
    // CaptureVector picks it up for the redo.
    return Push(*this, UndoVectorAdd, layer, index, std::move(name), nullptr);
}

bool CVazavUndo::PushUndoVectorDelete(const CVazavVector* obj, int layer, int index,
                                      std::string name)
{
    return Push(*this, UndoVectorDelete, layer, index, std::move(name), CopyOf(obj));
}

bool CVazavUndo::PushUndoVectorProp(const CVazavVectorProp& prop, int layer, int index,
                                    std::string name)
{
    CUndoData* r = BeforePush();
    r->m_kind = UndoVectorProp;
    r->m_name = std::move(name);
    r->m_values[0] = layer;
    r->m_values[1] = index;
    r->m_vectorProp = std::make_unique<CVazavVectorProp>(prop);
    AfterPush();
    return true;
}

// Stores both ends of the move. Bringing object 1 to place 4 keeps 4 in value 1 and 1 in value 2,
// and undo swaps the two.
bool CVazavUndo::PushUndoVectorInsert(int layer, int to, int from, std::string name)
{
    CUndoData* r = BeforePush();
    r->m_kind = UndoVectorInsert;
    r->m_name = std::move(name);
    r->m_values[0] = layer;
    r->m_values[1] = to;
    r->m_values[2] = from;
    AfterPush();
    return true;
}

bool CVazavUndo::PushUndoVectorMoves(const CVazavLayer* layer, int index, std::string name,
                                     double dx, double dy)
{
    return PushObjects(*this, UndoVectorMoves, layer, index, std::move(name), dx, dy, 0.0);
}

bool CVazavUndo::PushUndoVectorRotates(const CVazavLayer* layer, int index, std::string name,
                                       double angle, double cx, double cy)
{
    return PushObjects(*this, UndoVectorRotates, layer, index, std::move(name), angle, cx, cy);
}

namespace undo_edit {

// Saves into redo what the document holds now, so it has to run before ApplyVector carries out the
// undo: for an add, that call removes the very object copied here. Delete and insert need nothing
// extra, because ApplyVector redoes them from m_values alone.
bool CaptureVector(const CUndoData& undo, CUndoData& redo, CVazavUndoDocument& e)
{
    switch (undo.m_kind) {
    case UndoVector:
    case UndoVectorAdd:
        redo.m_vector = CopyOf(e.VectorAt(undo.m_values[0], undo.m_values[1]));
        return true;
    case UndoVectorProp:
        if (const CVazavVector* v = e.VectorAt(undo.m_values[0], undo.m_values[1]))
            redo.m_vectorProp = std::make_unique<CVazavVectorProp>(v->Prop());
        return true;
    case UndoVectorMoves:
    case UndoVectorRotates:
        redo.m_list = undo.m_list;
        return true;
    default:
        return true;
    }
}

int ApplyVector(int dir, CVazavUndoDocument& e, CUndoData& record)
{
    const int kind = record.m_kind;
    // Kinds 37 and 38 name their layer in value 0 as the others do.
    CVazavLayer* layer = e.LayerAt(record.m_values[0]);
    // With no vector layer to work on nothing changes, yet the caller still gets the flags that
    // belong to the kind.
    if (!layer || !layer->IsVector())
        return kind == UndoVectorAdd || kind == UndoVectorDelete ? FLAGS_ADD : FLAGS_OBJECT;
    CVazavLayerVector::TObjectList& list = layer->Vector().List();
    // Kinds 37 and 38 do not set value 1; their branch works from m_list and does not read index.
    const int index = record.m_values[1];
    int flags = FLAGS_OBJECT;
    switch (kind) {
    case UndoVector:
        // The same code serves undo and redo, since the record passed in carries the state to put
        // back. The thumbnail is sized and drawn after the copy so that it shows the restored
        // object.
        if (CVazavVector* v = list.item(index); v && record.m_vector) {
            v->Copy(record.m_vector.get(), e.LayerHost());
            v->Update3D();
            v->ResizeThumb();
            v->UpdateThumb();
        }
        break;
    // Redoing an add depends on the copy CaptureVector stored; without it Reinsert returns and the
    // list stays as it was.
    case UndoVectorAdd:
    case UndoVectorDelete:
        // Undoing an add and redoing a delete take the object out.
        if ((kind == UndoVectorAdd) == (dir == 0)) Remove(*layer, index);
        else Reinsert(e, *layer, index, record.m_vector.get());
        flags = FLAGS_ADD;
        break;
    case UndoVectorProp:
        if (CVazavVector* v = list.item(index); v && record.m_vectorProp) {
            v->Prop() = *record.m_vectorProp;
            v->ResizeThumb();
            v->UpdateThumb();
        }
        break;
    case UndoVectorInsert: {
        const int to = dir == 0 ? record.m_values[2] : record.m_values[1];
        const int from = dir == 0 ? record.m_values[1] : record.m_values[2];
        // The selection follows the object to its new place, and is left alone when the move is
        // refused.
        if (list.insert(to, from)) SelectOnly(list, to);
        break;
    }
    default:
        flags = ApplyObjects(dir, *layer, record);
        break;
    }
    Redraw(e, *layer);
    return flags;
}

} // namespace undo_edit
} // namespace zelk
