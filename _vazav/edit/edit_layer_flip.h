// Layer mirror and flip, rotation by a free angle, and the centring of vector
// objects on the canvas.
//
// A flip turns the current layer over left to right (mirror) or top to bottom:
// with a shaped selection only the selected pixels turn, inside the selection's
// box, and the selection turns with them; with a rectangular or whole-canvas
// selection the box turns; without one the whole layer image. What turns is what
// an edit of the current operand reaches (CVazavLayer::OpLinked): the pixels, the
// mask or both, the mask by the same rule as 8-bit pixels. A folder turns every
// unlocked member whole. Each action holds the edit context's lock flag, closes a
// pending liquify edit, refuses a hidden or locked target with 0 and records one
// undo step before it changes anything.
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/image_tile.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/rect.h"

namespace zelk {

class CVazavEditContext;

// Update flags: a layer (LAYER, NAVI_R, CHILD); a mirrored folder (NAVI_R,
// CHILD_R, LAYER_R); a flipped folder (those and LAYER, CHILD).
constexpr int EDIT_FLIP_LAYER_UPDATE = 0x121;
constexpr int EDIT_MIRROR_FOLDER_UPDATE = 0xA20;
constexpr int EDIT_FLIP_FOLDER_UPDATE = 0xB21;
// Rotation by an angle: NAVI_R, CHILD, LAYER_R.
constexpr int EDIT_ROTATE_LAYER_UPDATE = 0x920;
// Vector centring: LAYER, OBJECT, NAVI_R, CHILD.
constexpr int EDIT_VECTOR_CENTER_UPDATE = 0x123;

int EventLayerMirror(CVazavEditContext& event);
int EventLayerUpsideDown(CVazavEditContext& event);
// One layer is selected and it is a raster or vector layer, or a folder while no
// selection exists.
bool CanEventLayerFlip(const CVazavEditContext& event);

// The selected part of one layer image turned over inside rect (canvas
// coordinates); (dx, dy) takes canvas to image coordinates (minus the image's
// offset). Colour images lift the part by alpha and lay it back over what stays;
// density images (8 and 16 bits, masks) lift v x s / 255, keep the rest and add
// the turned part back, saturating; 1-bit images move the bits whose selection is
// 128 or more. The colour forms return false when the temporary image could not
// be made (the image is then unchanged).
bool MirrorSelected64(CImageTile<CImage64>& image, const CImageTile<CImage8>& selection, const NRECT& rect, int dx,
                      int dy, bool horizontal);
bool MirrorSelected32(CImageTile<CImage32>& image, const CImageTile<CImage8>& selection, const NRECT& rect, int dx,
                      int dy, bool horizontal);
bool MirrorSelected16(CImageTile<CImage16>& image, const CImageTile<CImage8>& selection, const NRECT& rect, int dx,
                      int dy, bool horizontal);
bool MirrorSelected8(CImageTile<CImage8>& image, const CImageTile<CImage8>& selection, const NRECT& rect, int dx,
                     int dy, bool horizontal);
void MirrorSelected1(CImageTile<CImage1>& image, const CImageTile<CImage8>& selection, const NRECT& rect, int dx,
                     int dy, bool horizontal);

// The current layer turned by degrees about its image centre ("Rotate Layer"),
// sampled bilinearly with antialias; progress may stop the resampling. Closes a
// pending liquify edit; 0 without a current layer and on a hidden or locked one.
int EventLayerRotateDeg(CVazavEditContext& event, double degrees, bool antialias, TProgressCallback progress);

// The selected objects of the current vector layer moved so that the mean of their
// centres comes to the canvas centre (whole pixels, the undo step holding the exact
// distance). 0 on a hidden or locked layer.
int EventVectorObjectCenter(CVazavEditContext& event);

} // namespace zelk
