// Reducing layers to one and regrouping them into folders: merge all (plain and
// with options), merge down, merge a folder, merge the selected layers, gather the
// selected layers into a new folder, dissolve a folder. The pixel work of the
// partial merges is the engine's; these actions close a pending liquify edit,
// record the step and call it.
//
// Every action refuses (false, nothing recorded) while the context's lock flag is
// set, without a document and without a current layer.
#pragma once

#include "_vazav/edit/edit_context.h"

namespace zelk {

// The options of a whole-document merge.
struct CLayerMergeInfo {
    // Hidden layers (by their own flag or a folder's) stay as layers.
    bool preserveHidden = false;
    // Text layers, and the text objects of vector layers, stay editable and are
    // left out of the merged picture.
    bool preserveText = false;
    // The background colour is merged into the picture, and the document
    // background becomes transparent.
    bool includeBackground = false;
};

// Every layer replaced by one 32-bit layer holding the picture over the document's
// background.
bool EventLayerMergeAll(CVazavEditContext& event);
// The picture goes to a new bottom layer; the layers the options keep stay above it.
bool EventLayerMergeAll(CVazavEditContext& event, const CLayerMergeInfo* info);
// Refused where the engine's merge-down guard refuses (the bottom layer, locked or
// folder layers, pairs without a pixel rule).
bool EventLayerMergeDown(CVazavEditContext& event);
bool EventLayerMergeFolder(CVazavEditContext& event);
// Refused when an affected layer (or a folder around it) is locked.
bool EventLayerMergeSelected(CVazavEditContext& event);
// Refused without an affected layer and at a full stack.
bool EventLayerCombineInFolder(CVazavEditContext& event);
// The current folder removed, its children moved to its parent in place; one
// whole-document step, since later steps name layers by index.
bool EventLayerCancelFolder(CVazavEditContext& event);

} // namespace zelk
