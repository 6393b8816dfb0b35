/*
 * Turns a click into a painted region: an 8-bit mask as large as the canvas is filled with 255
 * around the point, then painted into the active layer or its mask. EventFillBucket makes the
 * checks, derives the limit rectangle and picks the source, either the engine's composite rows or
 * the layer's own pixels through FillOnLayer. CVazavBucket::FillLayer then resizes, smooths and
 * paints that same mask in place. OrIntoPressMask comes last and so receives the mask in its final
 * shape. With the leak setting on, CVazavBucketLeak takes over after the checks.
 */
#include "_vazav/fill/bucket_action.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/fill/bucket_fill.h"
#include "_vazav/fill/bucket_leak.h"
#include "_vazav/fill/bucket_settings.h"
#include "_vazav/fill/filter_aa.h"
#include "_vazav/fill/layer_copy.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/selection.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/colour_space.h"
#include "zelk/blend/mask_grow.h"
#include "zelk/core/libzelk_sys.h"
#include "zelk/core/progress_hooks.h"
#include "zelk/core/vazav_bench.h"

namespace zelk {

namespace {

using TMask8 = CImageTile<CImage8>;

constexpr int kKeyControl = 0x01000021;

bool Empty(const NRECT& r) { return r.width <= 0 || r.height <= 0; }

// The ends of a progress bracket, whatever way the action leaves.
struct NProgress {
    NProgress() { BeforeProgress(true); }
    ~NProgress() { AfterProgress(); }
};

// The region on the layer's own image placed on the canvas (aligned layers in
// place). False when the seed lies outside or a copy could not be made.
template <class T>
bool FillPlaced(const CImageTile<T>& img, int ofsX, int ofsY, TMask8& mask, int x, int y, int tol,
                const NRECT* limit)
{
    CBucketResult result;
    // With no offset and equal sizes, canvas and image coordinates coincide, so the image is read
    // directly without a copy.
    if (ofsX == 0 && ofsY == 0 && img.Width() == mask.Width() && img.Height() == mask.Height())
        return FillBucket(img, mask, x, y, TBpp8{255}, tol, limit, result);
    // Otherwise the fill runs on a canvas-sized copy, which lets seed, limit and mask share canvas
    // coordinates.
    CImageTile<T> copy;
    if (!copy.Resize(mask.Width(), mask.Height()) || !CopyAtOffset(img, ofsX, ofsY, copy)) return false;
    return FillBucket(copy, mask, x, y, TBpp8{255}, tol, limit, result);
}

bool FillOnLayer(CVazavLayer* layer, TMask8& mask, int x, int y, int tol, const NRECT* limit)
{
    // Tested before the pixel formats, so that while the mask is being edited its pixels bound the
    // region, not the layer's.
    if (layer->OpMask()) {
        const CVazavLayerMask* m = layer->Mask();
        return FillPlaced(m->Img(), m->OfsX(), m->OfsY(), mask, x, y, tol, limit);
    }
    const int ox = layer->OfsX(), oy = layer->OfsY();
    if (layer->Is64Bpp()) return FillPlaced(layer->Img64(), ox, oy, mask, x, y, tol, limit);
    if (layer->Is32Bpp()) {
        if (!layer->Overlay().Exists()) return FillPlaced(layer->Img32(), ox, oy, mask, x, y, tol, limit);
        // The materials bound the region: they are blended over a copy first.
        CImageTile<CImage32> copy;
        // A copy is needed here even for an aligned layer, because the blend below writes into it.
        if (!copy.Resize(mask.Width(), mask.Height()) || !CopyAtOffset(layer->Img32(), ox, oy, copy))
            return false;
        BlendMaterials(copy, *layer, 0, 0);
        CBucketResult result;
        return FillBucket(copy, mask, x, y, TBpp8{255}, tol, limit, result);
    }
    // 16-bit density layers are filled as the 8-bit kind at 16 bits.
    if (layer->Is16Bpp()) return FillPlaced(layer->Img16(), ox, oy, mask, x, y, tol, limit);
    if (layer->Is8Bpp()) return FillPlaced(layer->Img8(), ox, oy, mask, x, y, tol, limit);
    if (layer->Is1Bpp()) return FillPlaced(layer->Img1(), ox, oy, mask, x, y, tol, limit);
    return false;
}

} // namespace

void OrIntoPressMask(const TMask8& mask, TMask8* pressMask)
{
    // One set of coordinates serves both masks in the blit, hence the equal sizes.
    if (!pressMask || pressMask->Width() != mask.Width() || pressMask->Height() != mask.Height()) return;
    const NRECT r = mask.ColoredRect();
    if (Empty(r)) return;
    CBltInfo<TBpp8> info;
    info.cacheIndex = 0;
    info.type = TBltType::Or;
    info.opacity = 255;
    BltRect(&info, *pressMask, r.x, r.y, const_cast<TMask8&>(mask), r.x, r.y, r.width, r.height);
}

bool CVazavBucket::FillLayer(CVazavEditContext& event, TMask8& mask, TBpp32 colour, CVazavLayer* layer)
{
    CVazavAct::EndLiquify(event);
    CVazavEngine* engine = event.Core();
    // The paint calls below get the engine rather than this layer, so the layer must still be the
    // active one.
    if (!engine || !layer || layer != engine->ActiveLayer()) return false;
    const NBucketSettings s = BucketSettings(event.Control());
    // The sign picks the pass: 3 grows by 3, -3 shrinks by 3 along x into tmp and then along y
    // back into mask, 0 leaves the mask alone.
    if (s.extend != 0) {
        CVazavBenchScope bench(43);
        if (s.extend > 0) {
            if (!Extend(&mask, s.extend)) return false;
        } else {
            TMask8 tmp;
            if (!ShrinkX(&mask, &tmp, -s.extend) || !ShrinkY(&tmp, &mask, -s.extend)) return false;
        }
    }
    // Runs after the resize so that the final edge is smoothed; the rectangle is measured anew for
    // the same reason.
    if (s.antiAlias) {
        const NRECT r = mask.ColoredRect();
        FilterAA(&mask, &r);
    }
    CVazavBenchScope bench(49);
    if (layer->OpMask()) {
        const NRECT r = CVazavAct::FillMask_(colour, mask, engine, event.Undo(), "Fill Mask (Bucket)");
        CVazavAct::LayerMaskEdit(event.View(), layer, r);
        return true;
    }
    if (!layer->TypeBitmap()) return false;
    const NRECT r = CVazavAct::FillCurrent(colour, mask, engine, event.Undo(), "Fill (Bucket)");
    CVazavAct::LayerEdit(event.View(), layer, r);
    return true;
}

void EventFillBucket(CVazavEditContext& event, int x, int y, TBpp32 colour, TMask8* pressMask)
{
    CVazavAct::EndLiquify(event);
    NEditLock lock(event);
    if (!lock) return;
    CVazavEngine* engine = event.Core();
    if (!engine) return;
    CVazavLayer* layer = engine->ActiveLayer();
    if (!layer || layer->HiddenOrLocked() || !layer->TypeBitmap()) return;
    const NBucketSettings s = BucketSettings(event.Control());
    // Holding the key turns the black check off for this click.
    if (s.skipBlack && !IsKeydown(kKeyControl) && IsBlack(engine->PixelGetBucketProtect(x, y))) return;
    if (s.erase) colour = MakeBpp32(0);
    NRECT limitRect;
    const NRECT* limit = nullptr;
    const CVazavSelect* select = engine->CurrentSelect();
    if (select && !Empty(select->Mask().ColoredRect())) {
        // The canvas test comes first so that the mask is read only at a valid point; a partly
        // selected pixel, say 1, still counts as selected.
        if (!engine->InsideCanvas(x, y) || TilePixel(select->Mask(), x, y).v == 0) return;
        // This is only the selection's bounding rectangle: the region may cross unselected pixels
        // inside it, and the masked paint leaves those out later.
        limitRect = select->Mask().ColoredRectDetail();
        limit = &limitRect;
    }
    NProgress progress;
    if (s.reference != 0 && s.reference != 1) return;
    if (s.leak != 0) {
        if (s.reference == 0)
            CVazavBucketLeak::GetCanvas(event, x, y, colour, layer, limit, pressMask);
        else
            CVazavBucketLeak::GetLayer(event, x, y, colour, layer, limit, pressMask);
        return;
    }
    // The scan takes nonzero mask pixels as already filled, so each click starts with a new mask.
    TMask8 mask;
    if (!mask.Resize(engine->Width(), engine->Height())) return;
    bool ok;
    {
        CVazavBenchScope bench(47);
        if (s.reference == 0) {
            ok = CFillBucketFast::_FillBucket(*engine, mask, x, y, TBpp8{255}, s.tolerance, false, limit,
                                              nullptr);
            // The cached composite rows are dropped whether or not the fill succeeded, and before
            // painting changes the layer under them.
            engine->ClearCache();
        } else {
            ok = FillOnLayer(layer, mask, x, y, s.tolerance, limit);
        }
    }
    DisableCancelProgress();
    // The press mask is touched only once painting has succeeded.
    if (ok && CVazavBucket::FillLayer(event, mask, colour, layer)) OrIntoPressMask(mask, pressMask);
}

} // namespace zelk
