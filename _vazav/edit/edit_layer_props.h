// Layer property changes with an undo step each: clipping, alpha protection,
// lock, draft mark, opacity, blend mode, the edit target, the mask link and the
// layer colour; the record of every layer's visibility before the front end
// changes one; and the conversion of the selected layers to another depth.
//
// The toggles: the current layer's flag decides, every layer concerned gets its
// negation. With exactly one selected flag only the current layer changes (one
// "Clipping"-style step), otherwise every flagged layer (one "Clipping2"-style
// step over the flagged list).
//
// Every action refuses (false, nothing recorded) while the context's lock flag is
// set, without a document, and without a current layer where it needs one.
#pragma once

#include "_vazav/edit/edit_context.h"
#include "_vazav/layer/layer_prop.h"
#include "zelk/blend/blend_mode.h"

#include <string>

namespace zelk {

class CVazavEngine;
class CVazavUndo;

// Several layers: only those whose row shows in the layer list (every enclosing
// folder open) change.
bool EventLayerClipping(CVazavEditContext& event);
bool EventLayerProtectAlpha(CVazavEditContext& event);
bool EventLayerLocked(CVazavEditContext& event);
bool EventLayerDraft(CVazavEditContext& event);
// The low 8 bits of alpha.
bool EventLayerAlpha(CVazavEditContext& event, int alpha);
// The current layer only.
bool EventLayerBlend(CVazavEditContext& event, TBlendMode mode);
// Switches layer index's edit target; nothing, and no step, when it is already the
// target or the mask is asked for without an enabled mask.
bool EventLayerOp(CVazavEditContext& event, int index, CVazavLayerProp::TOperand operand, const std::string& name);
// Inverts layer index's mask link; nothing without a mask.
bool EventLayerMaskLink(CVazavEditContext& event, int index, const std::string& name);
// Records every layer's visibility; the caller changes one afterwards.
bool EventBeforeChangeLayerVisible(CVazavEngine* engine, CVazavUndo* undo);

// The selected layers (and those inside selected folders) that are visible,
// unlocked, of another kind and convertible: raster layers, and text layers for
// 32 bits. The step is recorded even when none is listed.
bool EventLayerConvert1(CVazavEditContext& event);
// useColor: a 1-bit layer's pixels take the darkness of its colour, which becomes
// opaque black.
bool EventLayerConvert8(CVazavEditContext& event, bool useColor);
bool EventLayerConvert32(CVazavEditContext& event);
bool EventLayerConvert64(CVazavEditContext& event);
// The foreground colour as the layer colour of the selected visible unlocked 1- and
// 8-bit layers; nothing, and no step, without a selected raster layer.
bool EventLayerApplyForeColor(CVazavEditContext& event);

} // namespace zelk
