/*
 * Keeps the scene's objects in order on top of items, which holds the current index and the
 * selection, and adds the rules for default cameras, the stage plane and ready-made primitives.
 * Indices shift when an object is inserted or deleted, so they are read before the change or
 * worked out again after it. The SceneAdd functions share one helper that appends an object, fills
 * its record, builds the mesh and grounds it; they leave names and counters alone.
 */
#include "zelk/scene3d/objects3d_list.h"

namespace zelk {

CObject3D* CObjects3DList::Add(int* index)
{
    CObject3D* o = items.add(index);
    if (!o) SelectOne(items.current());
    return o;
}

CObject3D* CObjects3DList::Duplicate(int* index)
{
    const int cur = items.current();
    // With object 2 current the copy goes to index 3; an empty list takes it at 0.
    const int pos = Count() > 0 ? cur + 1 : 0;
    // Fetched before the insertion and read after it, so items must keep an object at its address
    // while another is inserted.
    const CObject3D* src = items.item(cur);
    if (!src) return items.add(pos);
    CObject3D* copy = items.add(pos);
    if (!copy) return nullptr;
    copy->Copy(src);
    if (index) *index = pos;
    return copy;
}

void CObjects3DList::DeleteActive()
{
    if (Count() == 0) return;
    const int act = items.current();
    // Looked up before the erase, which removes the mark along with the object.
    const int def = DefaultCameraIndex();
    items.erase(act);
    if (act != def || Count() == 0) return;
    bool first = true;
    for (int i = 0; i < Count(); ++i) {
        CObject3D* o = items.item(i);
        if (o->kind != Primitive3DCamera) continue;
        // Only the first camera met gets true. With cameras at 0 (the default), 3 and 5, deleting
        // 0 marks the one now at 2 and clears the one now at 4.
        o->camera.defaultCamera = first;
        first = false;
    }
}

void CObjects3DList::Clear()
{
    items.clear();
    ClearPrimitiveCount();
}

void CObjects3DList::ClearPrimitiveCount()
{
    for (int& c : counters) c = 0;
}

void CObjects3DList::Copy(const CObjects3DList* src)
{
    if (src == this) return;
    // Comes after the self test, which protects the list from wiping itself, and before the null
    // test, so a null src leaves an empty list.
    Clear();
    if (!src) return;
    for (int k = 0; k < KINDS; ++k) counters[k] = src->counters[k];
    for (int i = 0; i < src->Count(); ++i) {
        CObject3D* o = items.add(nullptr);
        if (!o) break;
        o->Copy(src->Item(i));
    }
    // Only the current object is carried over; further selection flags in src are not.
    if (src->Count() > 0) SelectOne(src->Current());
}

void CObjects3DList::SelectOne(int i) { items.select_only(i); }

int CObjects3DList::DefaultCameraIndex() const
{
    for (int i = 0; i < Count(); ++i) {
        const CObject3D* o = items.item(i);
        if (o->kind == Primitive3DCamera && o->camera.defaultCamera) return i;
    }
    return -1;
}

// An index that is not a camera leaves the scene without a default, since every camera's mark is
// cleared.
void CObjects3DList::SetDefaultCamera(int i)
{
    for (int j = 0; j < Count(); ++j) {
        CObject3D* o = items.item(j);
        if (o->kind == Primitive3DCamera) o->camera.defaultCamera = j == i;
    }
}

// Counts the objects present now, so unlike counters the result falls after a deletion.
int CObjects3DList::ObjectNum(TPrimitive3D kind) const
{
    int n = 0;
    for (int i = 0; i < Count(); ++i) n += items.item(i)->kind == kind;
    return n;
}

void CObjects3DList::AfterEdit()
{
    const CObject3D* o = Active();
    if (o && o->kind == Primitive3DCamera) SelectOne(0);
}

int CObjects3DList::StageIndex() const
{
    for (int i = 0; i < Count(); ++i)
        if (items.item(i)->IsStage()) return i;
    return -1;
}

namespace {

// Appends an object, lets fill set its record and kind, then builds, colours and
// grounds it. The mesh is built in the constructor's colour, as the editor's
// primitives always have been; the object's own colour is set afterwards.
template <class Fill>
CObject3D* AddPrimitive(CObjects3DList* list, TBpp32 colour, Fill fill)
{
    if (!list) return nullptr;
    CObject3D* o = list->Add();
    if (!o) return nullptr;
    fill(o);
    o->Refresh();
    o->colour = MakeBpp32(colour.argb | 0xFF000000u);
    // Needs the mesh from Refresh, because the lowest point is searched among face corners.
    o->SetBottom(0.0);
    return o;
}

} // namespace

CObject3D* SceneAddBox(CObjects3DList* list, TBpp32 colour)
{
    return AddPrimitive(list, colour, [](CObject3D* o) {
        o->box = {100.0, 100.0, 100.0};
        o->kind = Primitive3DBox;
    });
}

CObject3D* SceneAddPlane(CObjects3DList* list, TBpp32 colour)
{
    return AddPrimitive(list, colour, [](CObject3D* o) {
        o->plane.x = 200.0;
        o->plane.z = 200.0;
        o->plane.divx = 1;
        o->plane.divz = 1;
        o->kind = Primitive3DPlaneXZ;
    });
}

CObject3D* SceneAddRoof(CObjects3DList* list, TBpp32 colour)
{
    return AddPrimitive(list, colour, [](CObject3D* o) {
        o->roof = {100.0, 20.0, 30.0, 0.5};
        o->kind = Primitive3DRoof;
    });
}

CObject3D* SceneAddStairway(CObjects3DList* list, TBpp32 colour)
{
    // Five steps of 20 by 20 make a flight 100 high and 100 deep.
    return AddPrimitive(list, colour, [](CObject3D* o) {
        o->stairway = {100.0, 20.0, 20.0, 5};
        o->kind = Primitive3DStairway;
    });
}

} // namespace zelk
