// Layer fill, border fill and clear (see edit_layer_fill.h).
#include "_vazav/edit/edit_layer_fill.h"

#include "_vazav/document/brush_control.h"
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_paint.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/undo.h"
#include "zelk/blend/disc_ops.h"
#include "zelk/blend/mask_grow.h"

#include <type_traits>

namespace zelk {

using namespace edit_detail;

namespace {

// ---- values and blit types per depth ----

// The value and coverage blit of one colour on one image of a layer.
template <class P>
struct NPaint {
    P value;
    TBltType type;
};

// 255 minus the luminance: what a colour paints on a density image.
TBpp8 LumaDensity(TBpp32 c) { return TBpp8{uint8_t(255 - ARGB2Y(c))}; }

// A colour's value at the depth of P. Density depths get the inverted luminance, so a colour of
// luminance 200 paints 255 - 200 = 55 and darker colours paint more. A 1-bit image ignores the
// colour: the value is a set bit even for white.
template <class P>
P FillValue(TBpp32 c)
{
    if constexpr (std::is_same_v<P, TBpp64>) return Bpp64(c);
    else if constexpr (std::is_same_v<P, TBpp32>) return c;
    else if constexpr (std::is_same_v<P, TBpp16>) return Bpp16(LumaDensity(c));
    else if constexpr (std::is_same_v<P, TBpp8>) return LumaDensity(c);
    else return TBpp1{1};
}

template <class P>
constexpr bool IsColour()
{
    return std::is_same_v<P, TBpp64> || std::is_same_v<P, TBpp32>;
}

// Colour images lay the colour over with its coverage, keeping each pixel's alpha
// under alpha protection; density images take the value; 1-bit images set bits.
template <class P>
NPaint<P> FillPaint(TBpp32 c, bool protectAlpha)
{
    // Alpha protection is expressed through the blit type, so it takes effect where FillImage
    // blits a selection. A fill of the whole image does not read the type and relies on keepAlpha
    // instead; callers have to pass both consistently.
    if constexpr (IsColour<P>()) return {FillValue<P>(c), protectAlpha ? TBltType::Normal : TBltType::NormalDA};
    else if constexpr (std::is_same_v<P, TBpp1>) return {FillValue<P>(c), TBltType::Or};
    else return {FillValue<P>(c), TBltType::Normal};
}

// Erasing: colour images lose alpha by the coverage, the others their value.
template <class P>
TBltType EraseType()
{
    return IsColour<P>() ? TBltType::SubAlpha : TBltType::Sub;
}

// ---- one operand ----

// Where an action paints: the current layer's pixels or its mask, with the offset
// of the operand and the way its undo step is recorded.
struct NOperand {
    CVazavEngine* engine = nullptr;
    // Null means PushRect records nothing, which is how ClearMany leaves it after recording its
    // own step.
    CVazavUndo* undo = nullptr;
    CVazavLayer* layer = nullptr;
    // The layer's index in the engine, handed to the undo calls; -1 when there is no engine.
    int index = -1;
};

// Records rectangle r of image, in image coordinates, as an undo step. Call it before the pixels
// change, since it has to see the old content.
template <class TImage>
void PushRect(const NOperand& op, const CImageTile<TImage>& image, const NRECT& r, bool mask, const char* name)
{
    if (!op.undo) return;
    // Masks are 16-bit images, but so are 16-bit density layers, so the type alone cannot tell
    // them apart and the mask flag decides which undo call is used. For the other depths the flag
    // has no effect.
    if constexpr (std::is_same_v<TImage, CImage16>) {
        if (mask) {
            op.undo->PushUndoMaskRect(image, &r, op.index, name);
            return;
        }
    }
    op.undo->PushUndoRect(image, &r, op.index, name);
}

// The selection painted as coverage of paint into image (offset ofs), the whole
// image without a selection; returns the changed rectangle (image coordinates).
template <class TImage>
NRECT FillImage(const NOperand& op, CImageTile<TImage>& image, int ofsX, int ofsY, bool mask, CVazavSelect* select,
                const NPaint<typename CImageTile<TImage>::PixelType>& paint, bool keepAlpha, const char* name)
{
    using P = typename CImageTile<TImage>::PixelType;
    NRECT r;
    if (SelectionPresent(select)) {
        const NRECT s = select->Mask().ColoredRect();
        // The selection mask lies in canvas coordinates, the image at its own offset. A selection
        // starting at canvas x = 100 on a layer with offset 30 starts at image x = 70. The blit
        // below needs both: r places the target, s picks the source area in the mask.
        r = NRECT(&s, -ofsX, -ofsY);
        PushRect(op, image, r, mask, name);
        BlitCoverage(image, r.x, r.y, select->Mask(), s, paint.type, paint.value);
    } else {
        r = NRECT(image.Width(), image.Height());
        PushRect(op, image, r, mask, name);
        if constexpr (IsColour<P>()) {
            // Writing the plain value would replace each pixel's alpha as well. Under alpha
            // protection the fill therefore goes through a Normal blend at full opacity, which
            // changes the colour and keeps the alpha.
            if (keepAlpha) {
                CBltInfo<P> info;
                info.cacheIndex = 0;
                info.type = TBltType::Normal;
                info.opacity = typename CBltInfo<P>::TOpacity(TBltOpacity<P>::FULL);
                info.color = paint.value;
                image.Fill(&info, 0, 0, image.Width(), image.Height());
            } else {
                image.Fill(paint.value);
            }
        } else {
            image.Fill(paint.value);
        }
    }
    OptimizeAll(image);
    return r;
}

// The selection erased from image, everything without a selection (then only the
// painted tiles are recorded). cleared tells which after-edit step follows.
template <class TImage>
NRECT ClearImage(const NOperand& op, CImageTile<TImage>& image, int ofsX, int ofsY, bool mask, CVazavSelect* select,
                 TBltType type, bool record, bool& cleared, const char* name)
{
    NRECT r;
    // Set in both cases, so the caller can choose between the after-edit step for a full clear and
    // the one for a rectangle.
    cleared = !SelectionPresent(select);
    if (!cleared) {
        const NRECT s = select->Mask().ColoredRect();
        r = NRECT(&s, -ofsX, -ofsY);
        if (record) PushRect(op, image, r, mask, name);
        BlitCoverage(image, r.x, r.y, select->Mask(), s, type, typename CImageTile<TImage>::PixelType{});
        image.Optimize(&r);
    } else {
        // Has to be read before Clear, because afterwards the painted extent is gone and neither
        // the undo step nor the returned rectangle could be formed.
        r = image.ColoredRect();
        if (record) PushRect(op, image, r, mask, name);
        image.Clear();
    }
    return r;
}

// Collects the current layer for the single-layer actions. Without an engine the layer stays null,
// so callers that have checked op.layer may use op.engine without a test of its own.
NOperand CurrentOperand(CVazavEditContext& event)
{
    NOperand op;
    op.engine = event.Core();
    op.undo = event.Undo();
    op.layer = op.engine ? op.engine->ActiveLayer() : nullptr;
    op.index = op.engine ? op.engine->ActiveIndex() : -1;
    return op;
}

// ---- the actions' bodies, run under the caller's hold of the lock ----

int FillLayer(CVazavEditContext& event, TBpp32 colour)
{
    // A liquify in progress is ended first, so that the operand and the undo step are taken from
    // the layer as it stands afterwards.
    CVazavAct::EndLiquify(event);
    const NOperand op = CurrentOperand(event);
    CVazavLayer* layer = op.layer;
    if (!layer || layer->HiddenOrLocked() || event.MouseButtonHeld()) return 0;
    const char* name = "Fill (Selected)";
    CVazavSelect* select = op.engine->CurrentSelect();
    // The mask is the target when the layer says so, and this is tested before the pixel path. A
    // vector layer can thus still have its mask filled here, unlike in FillBorder.
    if (layer->OpMask()) {
        CVazavLayerMask* mask = layer->Mask();
        const NRECT r = FillImage(op, mask->Img(), mask->OfsX(), mask->OfsY(), true, select,
                                  FillPaint<TBpp16>(colour, false), false, name);
        CVazavAct::LayerMaskEdit(event.View(), layer, r);
        return EDIT_LAYER_PIXELS_UPDATE;
    }
    NRECT r;
    // ForKindImage calls the lambda with the image of the layer's own depth and returns just a
    // bool, so the changed rectangle comes out through the captured r. When it returns false no
    // after-edit step runs, yet the update flag is still returned.
    const bool raster = layer->ForKindImage([&](auto& image) {
        using P = typename std::decay_t<decltype(image)>::PixelType;
        r = FillImage(op, image, layer->OfsX(), layer->OfsY(), false, select, FillPaint<P>(colour, layer->ProtectAlpha()),
                      layer->ProtectAlpha(), name);
    });
    if (raster) CVazavAct::LayerEdit(event.View(), layer, r);
    return EDIT_LAYER_PIXELS_UPDATE;
}

// The band of the border fill, in canvas coordinates; empty for an unknown position.
bool BorderBand(const CImageTile<CImage8>& selection, int position, int width, bool round,
                TProgressCallback progress, CImageTile<CImage8>& a)
{
    // The band is the difference of two copies of the selection: a becomes the outer shape, b the
    // inner one, and b is taken out of a at the end. A failed copy returns false, and the caller
    // then stops before recording anything.
    CImageTile<CImage8> b;
    if (!a.Copy(selection) || !b.Copy(selection)) return false;
    const auto grow = [&](CImageTile<CImage8>& m, int r) {
        // A radius of 0 or less leaves the shape as it is. With width 0 both copies stay equal and
        // the band comes out empty.
        if (r > 0) round ? ExtendRound(&m, r, progress) : Extend(&m, r, progress);
    };
    const auto erode = [&](CImageTile<CImage8>& m, int r) {
        if (r > 0) round ? _ShrinkRound(&m, r, 1, progress) : Shrink(&m, r, progress);
    };
    switch (position) {
    case FillBorderInside: erode(b, width); break;
    case FillBorderOutside: grow(a, width); break;
    case FillBorderOn:
        // The odd pixel goes to the outside: width 5 grows a by 2 + 1 = 3 and shrinks b by 2, a
        // band of 5 in all. Width 1 grows by 1 and shrinks by 0, so the band lies wholly outside
        // the selection's edge.
        grow(a, width / 2 + width % 2);
        erode(b, width / 2);
        break;
    default: a.Clear(); return true;
    }
    BlitCoverage(a, 0, 0, b, NRECT(a.Width(), a.Height()), TBltType::Sub, TBpp8{255});
    return true;
}

int FillBorder(CVazavEditContext& event, TBpp32 colour, int position, int width, bool round,
               TProgressCallback progress)
{
    CVazavAct::EndLiquify(event);
    const NOperand op = CurrentOperand(event);
    CVazavLayer* layer = op.layer;
    CVazavSelect* select = op.engine ? op.engine->CurrentSelect() : nullptr;
    // A border needs an edge to follow, so a missing selection refuses here, where FillLayer would
    // fill the whole image. Vector layers are refused before the mask is looked at, so their masks
    // are not filled either.
    if (!layer || layer->HiddenOrLocked() || layer->IsVector() || !SelectionPresent(select)) return 0;
    const char* name = "Fill (Border)";
    CImageTile<CImage8> band;
    if (!BorderBand(select->Mask(), position, width, round, progress, band)) return 0;
    // Taken from the band and not from the selection, because the outside and centred positions
    // reach beyond the selection's own rectangle.
    const NRECT s = band.ColoredRect();
    if (layer->OpMask()) {
        CVazavLayerMask* mask = layer->Mask();
        const NRECT r(&s, -mask->OfsX(), -mask->OfsY());
        PushRect(op, mask->Img(), r, true, name);
        BlitCoverage(mask->Img(), r.x, r.y, band, s, TBltType::Normal, FillValue<TBpp16>(colour));
        CVazavAct::LayerMaskEdit(event.View(), layer, r);
        return EDIT_LAYER_PIXELS_UPDATE;
    }
    const NRECT r(&s, -layer->OfsX(), -layer->OfsY());
    const bool raster = layer->ForKindImage([&](auto& image) {
        using P = typename std::decay_t<decltype(image)>::PixelType;
        PushRect(op, image, r, false, name);
        // The band paints over transparent pixels too, whatever the alpha protection.
        const NPaint<P> paint = FillPaint<P>(colour, false);
        BlitCoverage(image, r.x, r.y, band, s, paint.type, paint.value);
    });
    if (raster) CVazavAct::LayerEdit(event.View(), layer, r);
    return EDIT_LAYER_PIXELS_UPDATE;
}

int ClearOne(CVazavEditContext& event)
{
    CVazavAct::EndLiquify(event);
    const NOperand op = CurrentOperand(event);
    CVazavLayer* layer = op.layer;
    if (!layer || layer->HiddenOrLocked()) return 0;
    const char* name = "Clear (Selected)";
    CVazavSelect* select = op.engine->CurrentSelect();
    // Stays false if no image is visited; ClearImage sets it when it runs.
    bool cleared = false;
    if (layer->OpMask()) {
        CVazavLayerMask* mask = layer->Mask();
        // The single form lowers the mask in proportion to the coverage.
        const NRECT r = ClearImage(op, mask->Img(), mask->OfsX(), mask->OfsY(), true, select, TBltType::Sub2, true,
                                   cleared, name);
        if (cleared) CVazavAct::LayerMaskEditClear(event.View(), layer);
        else CVazavAct::LayerMaskEdit(event.View(), layer, r);
        return EDIT_LAYER_PIXELS_UPDATE;
    }
    NRECT r;
    const bool raster = layer->ForKindImage([&](auto& image) {
        using P = typename std::decay_t<decltype(image)>::PixelType;
        r = ClearImage(op, image, layer->OfsX(), layer->OfsY(), false, select, EraseType<P>(), true, cleared, name);
    });
    if (raster) {
        if (cleared) CVazavAct::LayerEditClear(event.View(), layer);
        else CVazavAct::LayerEdit(event.View(), layer, r);
    }
    return EDIT_LAYER_PIXELS_UPDATE;
}

// Clears the listed layers as one undoable action. The step is pushed before the loop, and each
// ClearImage call is then told not to record, otherwise one undo would bring back a single layer
// instead of the list. The result is 0 even when layers were changed.
int ClearMany(CVazavEditContext& event, const std::vector<int>& indexes)
{
    CVazavAct::EndLiquify(event);
    CVazavEngine* e = event.Core();
    if (!e || indexes.empty()) return 0;
    CVazavSelect* select = e->CurrentSelect();
    const bool selected = SelectionPresent(select);
    // One step for the whole list, hidden and locked members included.
    if (CVazavUndo* undo = event.Undo()) {
        if (selected) undo->PushUndoLayerIndexRect(*e, indexes, select->Mask().ColoredRect(), false, "Clear (Many R)");
        else undo->PushUndoLayerIndex(*e, indexes, false, "Clear (Many)");
    }
    // op.undo is deliberately left null here, a second guard beside the false record argument
    // below.
    NOperand op;
    op.engine = e;
    for (int i : indexes) {
        CVazavLayer* layer = e->LayerAt(i);
        // Such members are part of the undo step but their content is left alone.
        if (!layer || layer->HiddenOrLocked()) continue;
        op.layer = layer;
        op.index = i;
        bool cleared = false;
        if (layer->OpMask()) {
            CVazavLayerMask* mask = layer->Mask();
            // The list form subtracts the coverage from the mask.
            const NRECT r = ClearImage(op, mask->Img(), mask->OfsX(), mask->OfsY(), true, select, TBltType::Sub,
                                       false, cleared, "");
            if (cleared) CVazavAct::LayerMaskEditClear(event.View(), layer);
            else CVazavAct::LayerMaskEdit(event.View(), layer, r);
            continue;
        }
        NRECT r;
        const bool raster = layer->ForKindImage([&](auto& image) {
            using P = typename std::decay_t<decltype(image)>::PixelType;
            r = ClearImage(op, image, layer->OfsX(), layer->OfsY(), false, select, EraseType<P>(), false, cleared, "");
        });
        if (!raster) continue;
        if (cleared) CVazavAct::LayerEditClear(event.View(), layer);
        else CVazavAct::LayerEdit(event.View(), layer, r);
    }
    return 0;
}

} // namespace

int EventLayerFill(CVazavEditContext& event, TBpp32 colour)
{
    NEditLock lock(event);
    return lock ? FillLayer(event, colour) : 0;
}

// Fills with the control's current colour. The lock is taken by the overload it calls, not here;
// without a control nothing happens.
int EventLayerFill(CVazavEditContext& event)
{
    const CVazavControl* control = event.Control();
    return control ? EventLayerFill(event, control->Color()) : 0;
}

int EventLayerFillBorder(CVazavEditContext& event, TBpp32 colour, int position, int width, bool round,
                         TProgressCallback progress)
{
    NEditLock lock(event);
    return lock ? FillBorder(event, colour, position, width, round, progress) : 0;
}

int EventLayerClear_One(CVazavEditContext& event)
{
    NEditLock lock(event);
    return lock ? ClearOne(event) : 0;
}

int EventLayerClear_Many(CVazavEditContext& event, const std::vector<int>& indexes)
{
    NEditLock lock(event);
    return lock ? ClearMany(event, indexes) : 0;
}

// Clears the selected layers, or the current one when fewer than two are selected. The bodies are
// called directly and not through EventLayerClear_One or EventLayerClear_Many, because the lock is
// already held here and those would try to take it again.
int EventLayerClear(CVazavEditContext& event)
{
    NEditLock lock(event);
    if (!lock || event.MouseButtonHeld()) return 0;
    const NEditViewService service = EditViewService();
    if (event.View() && service.clearStroke) service.clearStroke(event.View());
    CVazavEngine* e = event.Core();
    if (!e) return 0;
    const std::vector<int> selected = e->Layers().select_list();
    // With one entry in the list the current layer is cleared, not the entry itself, and
    // ClearOne's update flag is passed on. From two entries on, the list is cleared as one step
    // and the result is 0.
    if (selected.size() < 2) return ClearOne(event);
    ClearMany(event, selected);
    return 0;
}

// Clears the selection's area on each visible, unlocked layer whose painted rectangle meets it, as
// one undo step through ClearMany.
int EventLayerClearThrough(CVazavEditContext& event)
{
    NEditLock lock(event);
    if (!lock) return 0;
    CVazavAct::EndLiquify(event);
    CVazavEngine* e = event.Core();
    const CVazavSelect* select = e ? e->CurrentSelect() : nullptr;
    if (!select) return 0;
    // Both rectangles compared below are in canvas coordinates. An empty selection gives an empty
    // rectangle that meets no layer, so the list stays empty; this matters because ClearMany
    // without a selection would clear whole layers.
    const NRECT s = select->Mask().ColoredRect();
    std::vector<int> list;
    for (int i = 0; i < e->LayerNum(); ++i) {
        const CVazavLayer* layer = e->LayerAt(i);
        if (!layer || layer->HiddenOrLocked()) continue;
        const NRECT painted = layer->ColoredRectCanvas();
        // The test compares rectangles, not pixels, so a layer can be listed although nothing of
        // it is painted under the selection's actual shape. Layers that do not meet the rectangle
        // stay out of the undo step.
        if (!RectEmpty(painted) && !RectEmpty(NRECT::And(&painted, &s))) list.push_back(i);
    }
    if (!list.empty()) ClearMany(event, list);
    return 0;
}

} // namespace zelk
