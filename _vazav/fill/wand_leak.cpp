/*
 * Supplies the wand's area when gap closing is on. Each source first builds an 8-bit density image
 * from the pixel at the seed and the tolerance, then passes it to CVazavBucketLeak::Bucket, which
 * writes the area into the caller's mask. The caller must size that mask beforehand, since the
 * density image takes its size.
 */
#include "_vazav/fill/wand_leak.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"
#include "_vazav/document/raster_option.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/fill/bucket_leak.h"
#include "_vazav/fill/bucket_settings.h"
#include "_vazav/layer/selection.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/core/vazav_bench.h"

namespace zelk {

bool CVazavWandLeak::GetCanvasDensity(CVazavEngine* engine, CImageTile<CImage8>& density, int x, int y,
                                      int tolerance, bool selectionAsWall)
{
    if (!engine) return false;
    CVazavBenchScope bench(42);
    CRasterizeOption opt;
    opt.solo = engine->SoloMode();
    opt.SetBGColor(engine);
    opt.bucketTolerance = tolerance;
    // The pixel under the seed is the reference the canvas is rendered against, so another click
    // point gives another density image.
    if (!RasterizeBucketFast(&density, engine, &opt, engine->PixelGetBucket(x, y), nullptr, nullptr))
        return false;
    CVazavSelect* select = engine->CurrentSelect();
    // A mask with no coloured cells would add nothing, so the blit is skipped.
    if (selectionAsWall && select && CellsColored(select->Mask())) {
        CImageTile<CImage8>& m = select->Mask();
        CBltInfo<TBpp8> info;
        info.cacheIndex = 0;
        // Add puts the selection on top of the walls already found: density 60 under a mask value
        // of 255 saturates at 255.
        info.type = TBltType::Add;
        info.opacity = 255;
        BltRect(&info, density, 0, 0, m, 0, 0, m.Width(), m.Height());
    }
    OptimizeTiles(density);
    return true;
}

bool CVazavWandLeak::GetCanvas(CVazavEditContext& event, int x, int y, CImageTile<CImage8>& mask,
                               bool selectionAsWall)
{
    CVazavEngine* engine = event.Core();
    if (!engine) return false;
    const NWandSettings s = WandSettings(event.Control());
    // A leak setting below 1 means no gap closing; that case is refused here, and EventSelectWand
    // uses the plain fill for it.
    if (s.leak < 1 || !engine->InsideCanvas(x, y)) return false;
    CImageTile<CImage8> density;
    if (!density.Resize(mask.Width(), mask.Height())) return false;
    if (!GetCanvasDensity(engine, density, x, y, s.tolerance, selectionAsWall)) return false;
    return CVazavBucketLeak::Bucket(x, y, nullptr, density, mask, s.leak);
}

bool CVazavWandLeak::GetLayerDensity(CVazavLayer* layer, CImageTile<CImage8>& density, int x, int y,
                                     int tolerance)
{
    return CVazavBucketLeak::GetLayerDensity(layer, density, x, y, tolerance, false);
}

bool CVazavWandLeak::GetLayer(CVazavEditContext& event, int x, int y, CVazavLayer* layer, const NRECT* limit,
                              CImageTile<CImage8>& mask)
{
    const NWandSettings s = WandSettings(event.Control());
    // The seed is checked against the mask, so an unsized mask fails here too.
    if (!layer || s.leak < 1 || x < 0 || y < 0 || x >= mask.Width() || y >= mask.Height()) return false;
    CImageTile<CImage8> density;
    if (!density.Resize(mask.Width(), mask.Height())) return false;
    if (!GetLayerDensity(layer, density, x, y, s.tolerance)) return false;
    return CVazavBucketLeak::Bucket(x, y, limit, density, mask, s.leak);
}

} // namespace zelk
