// Moving, duplicating and deleting layers of the stack, and deleting the current
// layer's mask. Each command has a form for one selected layer (_One) and one for
// any other selection (_Many); the public function picks by the number of selected
// flags: exactly one runs _One, none or several _Many.
//
// The drop position of an insert is a gap, 0 .. layer count: the number of layers
// below the drop point. The layer directly below the gap is the reference layer,
// whose parent the moved layers take unless a parent id is given.
//
// Every action refuses (0 or false, nothing recorded) while the context's lock flag
// is set and without a document.
#pragma once

#include "_vazav/edit/edit_context.h"

#include <cstdint>

namespace zelk {

class CVazavLayer;

// Update flags of a move: LAYER_R, CHILD and NAVI_R.
constexpr int32_t LAYER_INSERT_UPDATE = 0x920;

// 0 when the engine refuses the drop, else LAYER_INSERT_UPDATE. A parent id that is
// the moved layer or lies inside the moved folder is refused too: the folder would
// become its own ancestor.
int32_t EventLayerInsert(CVazavEditContext& event, int index, int source, int parent);
bool EventLayerInsert_One(CVazavEditContext& event, int index, int source, int parent);
bool EventLayerInsert_Many(CVazavEditContext& event, int index, int parent);
// parent when it is not -1, else the reference layer's parent, else -1.
int _LayerInsertParentID(const CVazavLayer* layer, int parent);

bool EventLayerDuplicate(CVazavEditContext& event);
bool EventLayerDuplicate_One(CVazavEditContext& event);
bool EventLayerDuplicate_Many(CVazavEditContext& event);

// Refused while the engine refuses the removal, and, for several layers, while one
// of the affected layers (or a folder around it) is locked.
bool EventLayerRemove(CVazavEditContext& event);
bool EventLayerRemove_One(CVazavEditContext& event);
bool EventLayerRemove_Many(CVazavEditContext& event);
// Refused (false) when the current layer has no mask: the step's undo would make one.
bool EventLayerRemoveLM(CVazavEditContext& event);

} // namespace zelk
