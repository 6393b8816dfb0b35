// Whole-canvas and single-layer pictures for the navigator, document thumbnails,
// layer previews and the canvas facade's view-cache picture, rendered straight from
// the layers' mip levels without the view's tile cache. None of these touches the
// window's view state or the document: the layer previews see the previewed layer
// unclipped through the compositor's own reading of the stack, not by switching the
// layer's clipping and masking off and on, so other renders may read it meanwhile.
//
// Zoom z is drawn from mip level L with 1/2^(L+1) < z <= 1/2^L (level 0 above 1/2).
// Layer images appear only at exactly z = 1/2^L; any other zoom above 1/1024 gives
// the background alone, and at or below 1/1024 nothing but the background is drawn.
//
// Slot: the worker index (0 ... 15) whose per-worker folder and group buffers and
// line buffers a render uses, -1 on the calling thread (which shares index 0's).
#pragma once

#include "zelk/core/image.h"
#include "zelk/core/runner.h"

namespace zelk {

class CVazavEngine;
class CVazavView;

class CVazavViewMisc {
public:
    // The power-of-two scale one level above the largest one at which the canvas
    // fits w x h, at most 1.
    static double GetSuitableMipmapZoom(CVazavView* view, int w, int h);
    static double GetSuitableMipmapZoom(const CVazavEngine* e, int w, int h);

    // Every layer composited at the zoom into img (its size as it is), over the
    // background colour; y offset dy shifts the canvas (a band's negative start).
    static void DrawMipmap(CVazavView* view, CImage32* img, double zoom, TBpp32 bg, bool showSelection,
                           int slot, int dy);
    static void DrawMipmap(CVazavView* view, CImage32* img, double zoom, TBpp32 bg);
    // The same in horizontal bands, one per worker.
    static void DrawMipmapViewCacheMT(CVazavView* view, CImage32* img, double zoom, TBpp32 bg,
                                      bool showSelection);
    // The canvas fitted into w x h at the largest power-of-two scale that fits (no
    // enlarging), img resized to it; *scale gets that scale. False, img untouched,
    // when the fitted canvas is under 2 pixels on a side.
    static bool GetViewCache(CVazavView* view, CImage32* img, int w, int h, bool mirror, double* scale);
    // A thumbnail of img's size, area-resampled from the fitting level.
    static bool DrawThumbnail(CVazavEngine* e, CImage32* img);

    // One plain layer alone, or one folder with its contents, at the zoom: unmasked,
    // unclipped, with its in-progress move, shown even when hidden.
    static void DrawMipmapLayer(CVazavView* view, CImage32* img, int layerIndex, double zoom, TBpp32 bg);
    // The same fitted into img's size over white.
    static bool DrawMipmapLayer(CVazavView* view, CImage32* img, int layerIndex);
};

// One band of DrawMipmapViewCacheMT.
class CDrawMipmapTread {
public:
    struct Param {
        CVazavView* view = nullptr;
        CImage32* image = nullptr;
        double zoom = 1.0;
        TBpp32 bg{};
        bool showSelection = false;
        int offset = 0;
    };
    using ParamOnce = TParallelOnceParam<Param>;

    static void Execute(const Param& p, int thread);
    static void Func(void* param);
    static void FuncOnce(void* param);
};

} // namespace zelk
