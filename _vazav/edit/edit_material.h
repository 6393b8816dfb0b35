// The materials of the current raster layer: placed images and comic panel frames
// drawn over the layer without being part of its pixels. Adding, deleting, resetting
// the placement, moving in the list, and merging all of them into the pixels; each
// records one undo step and marks the document edited.
//
// Every action refuses (false, nothing recorded) while the context's lock flag is
// set, without a document, without a current raster layer and on a locked layer.
#pragma once

#include "_vazav/edit/edit_context.h"
#include "zelk/core/image.h"

#include <string>

namespace zelk {

// The image, turned grey in place on an 8- or 1-bit layer, centred at (x, y)
// ("Add Material").
bool EventAddMaterial(CVazavEditContext& event, CImage32* image, int x, int y);
// A rectangular frame from (x, y) to (x + width, y + height) ("Add Material (Koma)"),
// in opaque black or the foreground colour; on an 8-bit layer in the grey of the
// foreground colour and on a 1-bit layer black or white by its ink, whatever
// useForeColour says.
bool EventAddMaterialKoma(CVazavEditContext& event, int x, int y, int width, int height, int lineWidth,
                          bool useForeColour);
// The current material; the next one becomes current, or the new last one.
bool EventDeleteMaterial(CVazavEditContext& event);
bool EventResetMaterial(CVazavEditContext& event, bool resetScale, bool resetRotation, const std::string& name);
// The current material one place towards the top, resp. the bottom, of the list.
bool EventUpperMaterial(CVazavEditContext& event, const std::string& name);
bool EventLowerMaterial(CVazavEditContext& event, const std::string& name);
// Every material drawn into the layer's pixels at full opacity, then removed. The
// 16- and 64-bit layers take the drawing as colour and as density do at 8 and 32
// bits.
bool EventMergeMaterial(CVazavEditContext& event, const std::string& name);

} // namespace zelk
