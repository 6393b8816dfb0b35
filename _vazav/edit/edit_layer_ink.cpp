// Ink growth, shrink and homogenising (see edit_layer_ink.h).
#include "_vazav/edit/edit_layer_ink.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_paint.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "zelk/blend/disc_ops.h"
#include "zelk/blend/mask_grow.h"
#include "zelk/filter/color_table.h"
#include "zelk/filter/filter_info.h"

#include <algorithm>
#include <type_traits>

namespace zelk {

using namespace edit_detail;

namespace {

// Grows, shrinks or evens out the ink of the current 1- or 8-bit layer. The public actions hand a
// body to InkAction, which takes the lock, finds the layer and refreshes it afterwards. For growth
// the body leads to GrowImage, which works in place without a selection and otherwise on a copy
// that is mixed back through the selection. The undo step must come before the worker runs, since
// a cancelled worker leaves its partial result in place.
template <class TMask>
bool Grow(TMask* image, int radius, bool round, bool extend, TProgressCallback progress)
{
    if (extend) return round ? ExtendRound(image, radius, progress) : Extend(image, radius, progress);
    return round ? _ShrinkRound(image, radius, 1, progress) : Shrink(image, radius, progress);
}

// Picks the rule by pixel type: a threshold for bits, a blend for 8-bit values. dx and dy lead
// from image to canvas coordinates, where the selection lives.
template <class T>
void ApplyWithMask(const NRECT& r, const CImageTile<T>& work, CImageTile<T>& image, const CImageTile<CImage8>& mask,
                   int dx, int dy)
{
    if constexpr (std::is_same_v<T, CImage1>) CVazavAct::ApplyWithMask1(r, work, image, mask, dx, dy);
    else CVazavAct::ApplyWithMask8(r, work, image, mask, dx, dy);
}

template <class T>
void GrowImage(CVazavEditContext& event, CVazavLayer& layer, int index, CImageTile<T>& image, int radius, bool round,
               bool extend, TProgressCallback progress)
{
    const char* name = extend ? "Layer (Extend)" : "Layer (Shrink)";
    CVazavUndo* undo = event.Undo();
    CVazavSelect* select = event.Core()->CurrentSelect();
    if (SelectionPresent(select)) {
        NRECT s = select->Mask().ColoredRect();
        // Ink can travel radius pixels, so the box takes in that much surrounding: a selection
        // over columns 100 to 199 with radius 5 needs columns 95 to 204 as source.
        s.Extend(radius, radius);
        const NRECT r(&s, -layer.OfsX(), -layer.OfsY());
        if (undo) undo->PushUndoRect(image, &r, index, name);
        // The worker changes pixels without knowing the selection, so it runs on a copy; the
        // untouched image is still needed for mixing.
        CImageTile<T> work;
        if (!work.Resize(image.Width(), image.Height())) return;
        // Only r is filled from the image, as nothing outside it is copied back.
        work.Sync(image, &r);
        Grow(&work, radius, round, extend, progress);
        ApplyWithMask(r, work, image, select->Mask(), layer.OfsX(), layer.OfsY());
    } else {
        const NRECT r(image.Width(), image.Height());
        if (undo) undo->PushUndoRect(image, &r, index, name);
        Grow(&image, radius, round, extend, progress);
    }
    OptimizeAll(image);
}

// The bracket of the three actions: body(engine, layer, index) runs on an open
// current layer under the lock; the layer is refreshed whatever its kind.
template <class F>
void InkAction(CVazavEditContext& event, F body)
{
    CVazavAct::EndLiquify(event);
    NEditLock lock(event);
    if (!lock) return;
    CVazavEngine* e = event.Core();
    CVazavLayer* layer = e ? e->ActiveLayer() : nullptr;
    if (!layer) return;
    const int index = e->ActiveIndex();
    // A hidden or locked layer skips the body, so no step is recorded for it, but it is still
    // refreshed below.
    if (!layer->HiddenOrLocked() && !e->LayerLocked(index)) body(*e, *layer, index);
    CVazavAct::LayerEdit(event.View(), layer);
}

void GrowLayer(CVazavEditContext& event, int radius, bool round, bool extend, TProgressCallback progress)
{
    InkAction(event, [&](CVazavEngine&, CVazavLayer& layer, int index) {
        // A radius of zero or less leaves before GrowImage, so no empty undo step appears.
        if (radius <= 0) return;
        if (layer.Is1Bpp()) GrowImage(event, layer, index, layer.Img1(), radius, round, extend, progress);
        else if (layer.Is8Bpp()) GrowImage(event, layer, index, layer.Img8(), radius, round, extend, progress);
    });
}

} // namespace

void EventLayerExtend(CVazavEditContext& event, int radius, bool round, TProgressCallback progress)
{
    GrowLayer(event, radius, round, true, progress);
}

void EventLayerShrink(CVazavEditContext& event, int radius, bool round, TProgressCallback progress)
{
    GrowLayer(event, radius, round, false, progress);
}

// Unlike growth this needs no copy: the filter receives the selection itself and changes the image
// directly.
void EventLayerHomogen(CVazavEditContext& event, int density, TProgressCallback progress)
{
    InkAction(event, [&](CVazavEngine& engine, CVazavLayer& layer, int index) {
        if (!layer.Is8Bpp()) return;
        CImageTile<CImage8>& image = layer.Img8();
        CFilterInfo info;
        info.callback = progress;
        info.rect = NRECT(image.Width(), image.Height());
        // r is only the extent of the undo step; the filter keeps the full rectangle and is
        // limited by the mask.
        NRECT r = info.rect;
        CVazavSelect* select = engine.CurrentSelect();
        if (SelectionPresent(select)) {
            info.mask = &select->Mask();
            // The offsets lead from image to canvas coordinates, so the filter reads the selection
            // at the right place.
            info.maskOfsX = layer.OfsX();
            info.maskOfsY = layer.OfsY();
            const NRECT s = select->Mask().ColoredRect();
            r = NRECT(&s, -layer.OfsX(), -layer.OfsY());
        }
        if (CVazavUndo* undo = event.Undo()) undo->PushUndoRect(image, &r, index, "Layer (Homogenize)");
        // Out-of-range input is held to the byte range before the cast: 300 becomes 255 and -5
        // becomes 0, where a bare cast would give 44 and 251.
        FilterHomogen(&info, &image, uint8_t(std::clamp(density, 0, 255)));
        OptimizeAll(image);
    });
}

} // namespace zelk
