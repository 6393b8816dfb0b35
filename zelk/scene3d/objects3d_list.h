// The objects of one 3D scene in drawing order (at most 1024), with the current
// object, a selection flag per object and a counter per kind. The counters number
// the objects the editor names ("Box" + count, ...); deleting never lowers them.
// The scene's viewing camera is the renderer's; camera objects here are saved
// viewpoints, at most one of them the default.
#pragma once

#include "zelk/core/class_array.h"
#include "zelk/scene3d/object3d.h"

namespace zelk {

class CObjects3DList {
public:
    static constexpr int CAPACITY = 1024;
    static constexpr int KINDS = 7;

    class_array_sel<CObject3D, CAPACITY> items;
    // Index kind - 1 for the kinds 1 ... 7.
    int counters[KINDS] = {0, 0, 0, 0, 0, 0, 0};

    CObjects3DList() = default;
    CObjects3DList(const CObjects3DList&) = delete;
    CObjects3DList& operator=(const CObjects3DList&) = delete;

    int Count() const { return items.count(); }
    int Current() const { return items.current(); }
    CObject3D* Item(int i) const { return items.item(i); }
    // The current object, null when the current index is not valid.
    CObject3D* Active() const { return items.item(items.current()); }

    // A new object at the end, current and the only one selected; *index (when
    // given) receives its index. Null when full; the current object is then the only
    // selected one.
    CObject3D* Add(int* index = nullptr);
    // A copy of the current object right after it, current and the only selected
    // one; *index receives its index. Without a valid current object an empty
    // object is inserted instead (and *index is not written). Null when full.
    CObject3D* Duplicate(int* index);
    // Deletes the current object; when that was the default camera, the first
    // remaining camera becomes the default.
    void DeleteActive();
    void Clear();
    void ClearPrimitiveCount();
    // An independent copy of src: objects, counters and the current object.
    void Copy(const CObjects3DList* src);
    // Makes i the current and only selected object.
    void SelectOne(int i);

    // The first camera object marked default, -1 for none.
    int DefaultCameraIndex() const;
    // Marks camera object i as the default and clears every other camera's mark.
    void SetDefaultCamera(int i);
    int ObjectNum(TPrimitive3D kind) const;
    // A camera left current after editing gives way to object 0.
    void AfterEdit();
    // The first stage plane, -1 for none.
    int StageIndex() const;
};

// A ready-made primitive appended in colour (alpha forced opaque) and grounded;
// null when the list is full. The name stays empty.
CObject3D* SceneAddBox(CObjects3DList* list, TBpp32 colour);
CObject3D* SceneAddPlane(CObjects3DList* list, TBpp32 colour);
CObject3D* SceneAddRoof(CObjects3DList* list, TBpp32 colour);
CObject3D* SceneAddStairway(CObjects3DList* list, TBpp32 colour);

} // namespace zelk
