// Adding layers to the document of an edit context, and the current layer's mask:
// empty layers of every kind (a 3D layer with its starter scene), a folder above
// the current layer, layers made from flat images (into a vector layer as an image
// object), and adding, applying and switching a layer mask. Each action records
// its own undo step and marks the document edited; where the new layer goes, its
// id and its name are the engine's placement rules.
//
// Every action refuses (false, nothing recorded) while the context's lock flag is
// set, without a document, and where its own rule says so.
#pragma once

#include "_vazav/edit/edit_context.h"
#include "zelk/core/image.h"
#include "zelk/core/libzelk_sys.h"

#include <string>

namespace zelk {

class CObjects3DList;
class CVazavView;

// The kind of an empty new layer.
enum TLayerAddType : int {
    LayerAddFolder = 0,       // folder in through mode
    LayerAddFolderNormal = 1, // folder in normal mode
    LayerAdd1Bpp = 2,
    LayerAdd8Bpp = 3,
    LayerAdd16Bpp = 4,
    LayerAdd32Bpp = 5,
    LayerAdd64Bpp = 6,
    LayerAddColor = 7,   // 64-bit on a 16-bit-channel document, else 32-bit
    LayerAddDensity = 8, // 16-bit on a 16-bit-channel document, else 8-bit
    LayerAddVector = 9,
    LayerAdd3D = 10, // a vector layer holding one 3D object
    LayerAddText = 11,
    LayerAddPen = 12,
    LayerAddAdjust = 13,
    LayerAddMask = 14,    // 8-bit masking layer of masking type 0
    LayerAddStencil = 15, // 8-bit masking layer of masking type 1
};

// The side of the 3D object's rectangle a new 3D layer gets.
constexpr int LAYER_ADD_3D_WIDTH = 640;
constexpr int LAYER_ADD_3D_HEIGHT = 480;

// The canvas point under the middle of the view's window area (window size halved
// by integer division, then through the view's zoom, turn and scroll). Installed by
// the canvas floor; view may be null. False, or not installed, means the canvas
// centre.
using TViewCentreOnCanvas = bool (*)(CVazavView* view, double* x, double* y);
void SetLayerAddViewCentre(TViewCentreOnCanvas centre);

// The starter scene of a new 3D layer: a stage plane and one box.
void AddStarterScene3D(CObjects3DList& list);

// ---- empty layers ----

bool EventLayerAdd(CVazavEditContext& event, TLayerAddType kind);
// A folder directly above the current layer, in the current layer's folder; with
// passThrough false in normal mode.
bool EventLayerAddFolderAbove(CVazavEditContext& event, bool passThrough);
// The stack holds fewer than 1024 layers.
bool CanEventLayerAdd(CVazavEditContext& event);

// ---- layers from images ----
//
// Exactly one image is given. The new layer, of the image's depth, starts at the
// canvas size and grows to the right and down to hold the image at (x, y), never
// past 32760 a side; parts left of or above the layer's origin, and beyond that
// limit, are cut off. With a vector layer current the image becomes an image object
// of that layer instead. name is the undo step's name.

bool EventLayerAdd(CVazavEditContext& event, CImage32* colour, CImage8* grey, CImage1* mono, int x, int y,
                   const std::string& name);
// An image added now would become an object of the current vector layer, and its
// object list holds as many objects as it may: the add is refused.
bool ImageObjectListFull(const CVazavEngine& e);
bool EventLayerAdd(CVazavEditContext& event, CImage32* image, int x, int y, const std::string& name);
bool EventLayerAdd(CVazavEditContext& event, CImage8* image, int x, int y, const std::string& name);
bool EventLayerAdd(CVazavEditContext& event, CImage1* image, int x, int y, const std::string& name);
// At the copy position: where the last copy was taken when it was taken from this
// document, else (0, 0).
bool EventLayerAdd(CVazavEditContext& event, CImage32* image, const std::string& name);
bool EventLayerAdd(CVazavEditContext& event, CImage8* image, const std::string& name);
bool EventLayerAdd(CVazavEditContext& event, CImage1* image, const std::string& name);
// A colour image scaled down by area coverage to fit the canvas (never enlarged),
// at (0, 0) or centred. progress hears each row; it cannot stop the resampling.
bool EventLayerAddFitCanvas(CVazavEditContext& event, CImage32* image, bool centre, const std::string& name,
                            TProgressCallback progress);

// ---- the current layer's mask ----

// Refused when the layer has a mask already: undoing the step would delete it.
bool EventLayerAddLM(CVazavEditContext& event);
// The mask baked into the pixels and removed; refused unless CanEventLayerApplyLM.
bool EventLayerApplyLM(CVazavEditContext& event);
// The mask switched on or off; switching it off makes the pixels the edit target.
bool EventLayerEnableLM(CVazavEditContext& event);

bool CanEventLayerAddLM(CVazavEditContext& event);
bool CanEventLayerRemoveLM(CVazavEditContext& event);
bool CanEventLayerEnableLM(CVazavEditContext& event);
// A raster layer with an enabled mask.
bool CanEventLayerApplyLM(CVazavEditContext& event);

} // namespace zelk
