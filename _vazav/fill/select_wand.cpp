/*
 * Turns a click into a selection: a flood fill writes the reached area into an 8-bit region, which
 * is then grown or shrunk, smoothed and combined with the selection mask. The region comes from
 * the composited canvas or from the current layer, and in the second case has its own coordinates
 * plus an offset that places it on the canvas. All steps that can fail or be cancelled come before
 * the undo step is pushed, and the mask changes only after it.
 */
#include "_vazav/fill/select_wand.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_select_common.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/fill/bucket_fill.h"
#include "_vazav/fill/bucket_leak.h"
#include "_vazav/fill/bucket_settings.h"
#include "_vazav/fill/filter_aa.h"
#include "_vazav/fill/layer_copy.h"
#include "_vazav/fill/wand_leak.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/layer_vector.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/undo.h"
#include "zelk/blend/blt_rect.h"
#include "zelk/blend/mask_grow.h"
#include "zelk/core/progress_hooks.h"

namespace zelk {

namespace {

using TMask8 = CImageTile<CImage8>;

// Pairs BeforeProgress with AfterProgress through scope, so that each early return in
// EventSelectWand still closes the bracket.
struct NProgress {
    NProgress() { BeforeProgress(true); }
    ~NProgress() { AfterProgress(); }
};

// Fills on the image itself with 255 as the region value. The region takes the image's size, so
// (x, y) and the result are in image pixels, not canvas pixels.
template <class T>
bool FillOwn(const CImageTile<T>& img, TMask8& region, int x, int y, int tol)
{
    if (!region.Resize(img.Width(), img.Height())) return false;
    CBucketResult r;
    return FillBucket(img, region, x, y, TBpp8{255}, tol, nullptr, r);
}

// The area on the current layer's edited image; (x, y) canvas pixels. ox, oy: the
// offset the area lands at.
bool FindOnLayer(CVazavEditContext& event, CVazavLayer* layer, int x, int y, const NWandSettings& s,
                 TMask8& region, int& ox, int& oy)
{
    ox = layer->OpOfsX();
    oy = layer->OpOfsY();
    // With a layer offset of 30, canvas column 100 is column 70 of the layer.
    const int lx = x - ox, ly = y - oy;
    // The region must be sized before GetLayer, which checks the seed against the mask's size and
    // sizes its density image from it. When the mask is being edited its own size counts, not the
    // layer's.
    if (s.leak > 0) {
        if (layer->OpMask()) {
            if (!region.Resize(layer->Mask()->Width(), layer->Mask()->Height())) return false;
        } else if (layer->Is64Bpp() || layer->Is32Bpp() || layer->Is8Bpp() || layer->Is1Bpp()) {
            if (!region.Resize(layer->Width(), layer->Height())) return false;
        } else {
            return false;
        }
        return CVazavWandLeak::GetLayer(event, lx, ly, layer, nullptr, region);
    }
    if (layer->OpMask()) return FillOwn(layer->Mask()->Img(), region, lx, ly, s.tolerance);
    if (layer->Is64Bpp()) return FillOwn(layer->Img64(), region, lx, ly, s.tolerance);
    if (layer->Is8Bpp()) return FillOwn(layer->Img8(), region, lx, ly, s.tolerance);
    if (layer->Is1Bpp()) return FillOwn(layer->Img1(), region, lx, ly, s.tolerance);
    if (layer->Is32Bpp()) {
        if (!layer->Overlay().Exists()) return FillOwn(layer->Img32(), region, lx, ly, s.tolerance);
        const CImageTile<CImage32>& img = layer->Img32();
        // The materials are blended into a copy, because they should bound the area without
        // changing the layer's pixels.
        CImageTile<CImage32> copy;
        if (!copy.Resize(img.Width(), img.Height()) || !CopyAtOffset(img, 0, 0, copy)) return false;
        // The materials are in canvas coordinates and the copy in layer coordinates, hence the
        // negated offset: with a layer offset of 30, canvas column 30 lands on column 0 of the
        // copy.
        BlendMaterials(copy, *layer, -layer->OfsX(), -layer->OfsY());
        return FillOwn(copy, region, lx, ly, s.tolerance);
    }
    if (layer->Type() == LayerVector) {
        CVazavEngine* engine = event.Core();
        CImageTile<CImage32> objects;
        if (!objects.Resize(engine->Width(), engine->Height())) return false;
        layer->Vector().RenderObjects(engine->Width(), engine->Height(), &objects, layer->AA());
        // The objects are rendered at canvas size, so the area needs no offset and the fill starts
        // from the canvas point, not from (lx, ly).
        ox = oy = 0;
        return FillOwn(objects, region, x, y, s.tolerance);
    }
    return false;
}

void Blit(TMask8& dst, int dx, int dy, TMask8& src, const NRECT& r, TBltType type)
{
    CBltInfo<TBpp8> info;
    info.cacheIndex = 0;
    info.type = type;
    info.opacity = 255;
    BltRect(&info, dst, dx, dy, src, r.x, r.y, r.width, r.height);
}

// m = m r / 255 over the whole mask, r read at the offset (0 outside it).
void Intersect(TMask8& mask, const TMask8& region, int ox, int oy)
{
    constexpr int N = TMask8::TILE;
    for (int row = 0; row < mask.TileRows(); ++row)
        for (int col = 0; col < mask.TileCols(); ++col) {
            // A blank cell stays blank, as zero times anything is zero.
            if (!CellColored(mask, col, row)) continue;
            CImage8* t = mask.TileAlloc(col, row);
            if (!t) continue;
            for (int ly = 0; ly < N; ++ly)
                for (int lx = 0; lx < N; ++lx) {
                    TBpp8* p = t->PixelAddress(lx, ly);
                    // Goes from mask to region coordinates: with ox = 30, mask column 100 reads
                    // region column 70.
                    const int r = TilePixel(region, col * N + lx - ox, row * N + ly - oy).v;
                    // Integer division rounds down: 200 combined with 128 gives 25600 / 255 = 100.
                    // A region value of 255 leaves the mask value as it was.
                    p->v = uint8_t(p->v * r / 255);
                }
        }
}

} // namespace

void EventSelectWand(CVazavEditContext& event, int x, int y, TSelectOp op, int grow, TProgressCallback progress)
{
    CVazavAct::EndLiquify(event);
    NEditLock lock(event);
    if (!lock) return;
    CVazavEngine* engine = event.Core();
    CVazavSelect* select = engine ? engine->CurrentSelect() : nullptr;
    // The range check also guards the switch below, whose default branch intersects.
    if (!select || op < SelectOpNew || op > SelectOpIntersect) return;
    NProgress bracket;
    const NWandSettings s = WandSettings(event.Control());
    TMask8 region;
    int ox = 0, oy = 0;
    bool found = false;
    if (s.reference == 0) {
        if (!region.Resize(engine->Width(), engine->Height())) return;
        if (s.leak > 0) {
            // A click outside the selection treats the selected pixels as walls. A click inside it
            // must not, or the seed itself would lie on a wall.
            const bool selected = engine->InsideCanvas(x, y) && TilePixel(select->Mask(), x, y).v != 0;
            found = CVazavWandLeak::GetCanvas(event, x, y, region, !selected);
        } else {
            found = CFillBucketFast::_FillBucket(*engine, region, x, y, TBpp8{255}, s.tolerance, true,
                                                 nullptr, nullptr);
            engine->ClearCache();
        }
    } else if (CVazavLayer* layer = engine->ActiveLayer()) {
        found = FindOnLayer(event, layer, x, y, s, region, ox, oy);
    }
    if (!found) return;
    if (grow > 0 && !Extend(&region, grow, progress)) return;
    if (grow < 0 && !Shrink(&region, -grow, progress)) return;
    // Cancelling ends here, before the undo step and the mask are touched.
    DisableCancelProgress();
    if (s.antiAlias) {
        const NRECT r = region.ColoredRect();
        FilterAA(&region, &r);
    }
    TMask8& mask = select->Mask();
    // Measured after growing and smoothing, so that pixels they add at the edge are included.
    const NRECT rect = region.ColoredRect();
    const NRECT moved(&rect, ox, oy);
    const NRECT whole(0, 0, mask.Width(), mask.Height());
    // New clears the whole mask and intersect can lower any pixel of it, so their undo step covers
    // everything. Add and subtract change only the area's own rectangle.
    const bool wholeStep = op == SelectOpNew || op == SelectOpIntersect;
    edit_detail::PushSelectStep(event, *select, wholeStep ? whole : moved, edit_detail::SelectStepName(op, "Auto"));
    select->SetKind(CVazavSelect::TypeShape);
    switch (op) {
    case SelectOpNew:
        // On the cleared mask the Add blit yields the area's own values.
        mask.Clear();
        Blit(mask, moved.x, moved.y, region, rect, TBltType::Add);
        CVazavAct::SelectEditNew(event.View(), select, moved);
        break;
    case SelectOpAdd:
    case SelectOpSubtract:
        Blit(mask, moved.x, moved.y, region, rect, op == SelectOpAdd ? TBltType::Add : TBltType::Sub);
        CVazavAct::SelectEdit(event.View(), select, moved);
        break;
    default:
        Intersect(mask, region, ox, oy);
        CVazavAct::SelectEdit(event.View(), select, NRECT(ox, oy, region.Width(), region.Height()));
        break;
    }
    // A combination that leaves nothing selected is no selection.
    if (!CellsColored(mask)) select->SetKind(CVazavSelect::TypeNone);
    // Comes last because it reads the finished mask.
    select->Ants().GetRegion(&mask);
}

} // namespace zelk
