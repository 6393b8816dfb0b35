// Whole-canvas and single-layer pictures at one mip level (document thumbnails, the
// navigator, layer previews), drawn through the layer walk straight from the layers'
// mip levels without any view's tile cache. None of them changes the document: a
// layer preview sees the previewed layer unclipped through the walk's own reading of
// the stack, not by switching the layer's clipping and masking off and on, so other
// renders may read it meanwhile.
//
// Slot: the worker index (0 ... 15) whose per-worker folder and group buffers and
// line buffers a render uses, -1 on the calling thread (which shares index 0's).
#pragma once

#include "zelk/core/image.h"

namespace zelk {

class CVazavEngine;

// What a picture draws: the whole stack, or one layer (or folder) as its preview.
struct NPictureScope {
    int layer = -1; // -1: every layer
    bool folder = false;
    int folderID = -1;
};

class CCanvasPicture {
public:
    // The power-of-two scale one level above the largest one at which the canvas
    // fits w x h, at most 1.
    static double SuitableZoom(const CVazavEngine* e, int w, int h);
    // The mip level whose scale is exactly s (0 ... 9), else -1.
    static int LevelOfScale(double s);

    // img (its size as it is) filled with the background (transparent first where
    // the document's background is, bg merged under afterwards), with the layers in
    // scope at the level and scale when layers is set, then with showSelection the
    // selection at the level (level >= 0). y offset dy shifts the canvas (a band's
    // negative start).
    static void Composite(CVazavEngine* e, CImage32* img, int level, double scale, bool layers, TBpp32 bg,
                          bool showSelection, int slot, int dy, const NPictureScope& scope);
    // A thumbnail of img's size, area-resampled from the fitting level.
    static bool Thumbnail(CVazavEngine* e, CImage32* img);
    // One plain layer alone, or one folder with its contents: unmasked, unclipped,
    // with its in-progress move, shown even when hidden. A layer index naming no layer
    // gives the background alone.
    static void Layer(CVazavEngine* e, CImage32* img, int layerIndex, int level, double scale, bool layers,
                      TBpp32 bg);
    // The same fitted into img's size over white; false, img white, when the fitted
    // canvas is under 2 pixels on a side.
    static bool LayerFitted(CVazavEngine* e, CImage32* img, int layerIndex);
};

} // namespace zelk
