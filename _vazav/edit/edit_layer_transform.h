// The commit of a floating move or transform: the lifted content of every lifted
// layer, mask, pen layer and folder member is written back through the floating
// content's rotate-zoom, free-corner or mesh transform, as one undo step, and the
// transform mode ends.
//
// The layers are first put back as they were before the content was lifted, so
// the step records the untransformed state; then each lifted layer that is visible
// (or includeHidden) and not locked, itself or through a folder, has its source
// area cut (unless the content was copied by a move with the copy modifier) and
// the transformed content drawn, from the pyramid level that the scale calls for.
// A lifted 1-bit image is always sampled nearest; every other image with filter.
// The selection follows a dragged part that was cut.
//
// A commit stopped through progress changes nothing: every layer is put back as it
// was before the content was lifted, no step stays recorded, the transform mode
// ends and the result is 0.
#pragma once

#include "zelk/core/libzelk_sys.h"

namespace zelk {

class CVazavEditContext;

// LAYER, OBJECT, NAVI_R and CHILD.
constexpr unsigned EDIT_LAYER_TRANSFORM_UPDATE = 0x123;

// filter: 0 nearest, 1 bilinear, 2 bicubic. 0 when there is no floating content in
// transform mode, when it was not transformed (the layers put back, nothing
// recorded), when stopped, and while another action holds the lock flag (then
// nothing changes and the transform mode stays).
unsigned EventLayerTransform(CVazavEditContext& event, int filter, bool includeHidden, TProgressCallback progress);

} // namespace zelk
