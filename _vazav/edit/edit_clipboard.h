// Copy, merged copy, cut and paste through the system clipboard.
//
// Copies put one image on the clipboard: ARGB32 for colour (64-bit layers narrowed
// to their high bytes), Indexed8 grey for 8- and 16-bit content and masks (index
// 255 - value, 16 bits by the high byte), Mono for 1-bit content (a set bit is index
// 0). With a selection the image is the selection's exact bounds, masked by its
// values; without one a whole image goes. Each copy and cut fills the copy record of
// the settings record (where the rectangle lay, which document it came from), so that
// a paste into the same document lands where the copy was taken.
//
// A selection counts when it holds at least one selected pixel; a mask whose tiles
// are allocated but all zero is no selection.
#pragma once

#include "zelk/core/qt_clipboard.h"

class QPainter;

namespace zelk {

class CVazavEditContext;

// LAYER, NAVI_R, CHILD: what a cut changed.
constexpr int EDIT_CUT_UPDATE = 0x121;
// NAVI_R, OBJECT_R, CHILD, LAYER_R: a paste read an image.
constexpr int EDIT_PASTE_UPDATE = 0x9A0;

// The current layer (its mask while the mask is the edit operand), or the composite
// of the selected layers when two or more are selected. Kinds without pixels to copy
// leave the clipboard and the copy position alone; the copy record names this
// document in every case.
void EventCopy(CVazavEditContext& event);
// The visible picture over a transparent background, in solo mode when the document
// is; the document is not changed.
void EventCopyCombined(CVazavEditContext& event);
// Copies the selected pixels of the current raster layer (of any depth) and removes
// exactly what was copied, as one step "Cut". Without a selection nothing happens
// unless wholeLayer is set: then the whole layer is copied and emptied. 0 without a
// raster layer, on a hidden or locked one and while another action holds the lock;
// the copy record names this document whenever a document is there.
int EventCut(CVazavEditContext& event, bool wholeLayer);
int EventCut(CVazavEditContext& event);
// The clipboard image as a new 32-, 8- or 1-bit layer (through the image add) at the
// copy position when the last copy came from this document, else at (0, 0). 0 when
// the clipboard holds no image or refuses it (sizes outside 1 ... 32760, damaged
// data); the painter is not used. read (may be null) tells what the clipboard's read
// found, so that the caller can say why nothing was pasted, or NoRoom when the picture
// needed a layer of its own and the document holds as many as it may, NoObjectRoom
// when it was to be an object of the current vector layer and that layer is full.
int EventPaste(CVazavEditContext& event, QPainter* painter, TClipRead* read = nullptr);

} // namespace zelk
