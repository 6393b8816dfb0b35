// Layer mirror and flip, rotation by an angle, vector centring (see edit_layer_flip.h).
#include "_vazav/edit/edit_layer_flip.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/edit_paint.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/image_turn.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_mask.h"
#include "_vazav/layer/undo.h"
#include "_vazav/layer/undo_act.h"
#include "_vazav/layer/vector_object.h"
#include "zelk/blend/blend_math.h"
#include "zelk/core/angle.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace zelk {

using namespace edit_detail;

namespace {

// ---- turning one rectangle of an image, optionally only its selected part ----

// How a density or bit pixel splits into the lifted part (weight s of 255) and the
// part that stays, and how the turned part is laid back. Splitting as lift then
// rest keeps lift + rest == v, so a part that comes back to where it was is exact.
template <class P>
struct NSplit;

// Turns the current layer over left to right or top to bottom, rotates it by an angle, or centres
// its vector objects. Flip chooses the path for both directions: a folder goes through FlipFolder
// and TurnWhole, a raster layer through TurnLayer, and TurnRect moves the pixels. Rectangles
// travel in canvas coordinates and are shifted by the layer's or the mask's own offset just before
// pixels are touched. The undo step is recorded before the first change, and a shaped selection's
// mask turns only after the layer has used it as coverage.
template <>
struct NSplit<TBpp8> {
    // With v 200 and s 128 this lifts 200 x 128 / 255 = 100, and Rest then keeps 100. As s is at
    // most 255 the lifted part cannot exceed v, so the subtraction in Rest does not wrap.
    static TBpp8 Lift(TBpp8 v, uint32_t s) { return TBpp8{uint8_t(D8(uint32_t(v.v) * s))}; }
    static TBpp8 Rest(TBpp8 v, TBpp8 lifted) { return TBpp8{uint8_t(v.v - lifted.v)}; }
    // Parts from two different pixels meet here, so the sum can pass 255: 180 + 100 is held at 255
    // instead of wrapping to 24.
    static TBpp8 Merge(TBpp8 a, TBpp8 b) { return TBpp8{uint8_t(std::min(255u, uint32_t(a.v) + b.v))}; }
};

template <>
struct NSplit<TBpp16> {
    // The factor 257 stretches the 8-bit selection value to 16 bits: 255 x 257 = 65535, so a fully
    // selected pixel is lifted whole.
    static TBpp16 Lift(TBpp16 v, uint32_t s) { return TBpp16{uint16_t(D16(uint64_t(v.v) * s * 257))}; }
    static TBpp16 Rest(TBpp16 v, TBpp16 lifted) { return TBpp16{uint16_t(v.v - lifted.v)}; }
    static TBpp16 Merge(TBpp16 a, TBpp16 b) { return TBpp16{uint16_t(std::min(65535u, uint32_t(a.v) + b.v))}; }
};

template <>
struct NSplit<TBpp1> {
    // A bit cannot be split, so it moves whole from a selection value of 128 up and stays whole
    // below that.
    static TBpp1 Lift(TBpp1 v, uint32_t s) { return TBpp1{uint8_t(s >= 128 ? v.v : 0)}; }
    static TBpp1 Rest(TBpp1 v, TBpp1 lifted) { return TBpp1{uint8_t(lifted.v ? 0 : v.v)}; }
    static TBpp1 Merge(TBpp1 a, TBpp1 b) { return TBpp1{uint8_t(a.v | b.v)}; }
};

template <class T>
bool Inside(const CImageTile<T>& img, int x, int y)
{
    return x >= 0 && y >= 0 && x < img.Width() && y < img.Height();
}

// Rectangle r of img (its own coordinates) turned over along x (horizontal) or y,
// about r's own centre even where r reaches past the image: what lies outside
// reads as empty and is not written. With a selection (at canvas = image + ofs)
// only the selected part turns (NSplit); without one every pixel does.
template <class T>
void TurnRect(CImageTile<T>& img, const NRECT& r, bool horizontal, const CImageTile<CImage8>* selection, int ofsX,
              int ofsY)
{
    using P = typename CImageTile<T>::PixelType;
    if (RectEmpty(r)) return;
    // A line runs along the turning direction: a box 10 wide and 4 high gives 4 lines of 10 pixels
    // for a mirror, and 10 lines of 4 for a flip.
    const int lines = horizontal ? r.height : r.width, n = horizontal ? r.width : r.height;
    // A whole line is read into these buffers before any of it is written, because the image is
    // turned in place and each write would destroy a pixel its mirror partner still needs.
    std::vector<P> lifted(static_cast<size_t>(n)), rest(static_cast<size_t>(n));
    for (int l = 0; l < lines; ++l) {
        for (int k = 0; k < n; ++k) {
            const int x = horizontal ? r.x + k : r.x + l, y = horizontal ? r.y + l : r.y + k;
            const P v = Inside(img, x, y) ? img.PixelGetAverage(x, y, 0) : P{};
            // Colour pixels are lifted whole and the selection is not looked at;
            // MirrorSelectedColour has already cut the selected part out when they get here.
            if constexpr (std::is_same_v<P, TBpp32> || std::is_same_v<P, TBpp64>) {
                lifted[size_t(k)] = v;
            } else {
                // Without a selection the weight 255 lifts everything and leaves a rest of zero.
                const uint32_t s = selection ? selection->PixelGetAverage(x + ofsX, y + ofsY, 0).v : 255u;
                lifted[size_t(k)] = NSplit<P>::Lift(v, s);
                rest[size_t(k)] = NSplit<P>::Rest(v, lifted[size_t(k)]);
            }
        }
        for (int k = 0; k < n; ++k) {
            const int x = horizontal ? r.x + k : r.x + l, y = horizontal ? r.y + l : r.y + k;
            // A target outside the image is skipped, so a pixel whose mirror place lies out there
            // disappears, while its own place receives the empty value read from outside.
            if (!Inside(img, x, y)) continue;
            // With n = 5 and r.x = 10, the pixel at 10 takes the one from 14, 11 takes 13, and 12
            // keeps its own.
            P v = lifted[size_t(n - 1 - k)];
            if constexpr (!std::is_same_v<P, TBpp32> && !std::is_same_v<P, TBpp64>) {
                if (selection) v = NSplit<P>::Merge(rest[size_t(k)], v);
            }
            canvas_turn::Put(img, x, y, v);
        }
    }
}

// Colour images: the part is lifted by alpha (SubAlpha leaves the rest, SubAlpha_I
// keeps the part in a copy), turned in the copy and laid back over the rest.
template <class T>
bool MirrorSelectedColour(CImageTile<T>& image, const CImageTile<CImage8>& selection, const NRECT& rect, int dx,
                          int dy, bool horizontal)
{
    using P = typename CImageTile<T>::PixelType;
    // rect stays in canvas coordinates for reading the selection, while r is the same box in image
    // coordinates.
    const NRECT r(&rect, dx, dy);
    if (RectEmpty(rect)) return true;
    CImageTile<T> part;
    // The copy has to exist before the image is cut: it supplies the selected part, and a failure
    // here returns with the image untouched.
    if (!part.Copy(image)) return false;
    auto& mask = const_cast<CImageTile<CImage8>&>(selection);
    BlitCoverage(image, r.x, r.y, mask, rect, TBltType::SubAlpha, P{});
    BlitCoverage(part, r.x, r.y, mask, rect, TBltType::SubAlpha_I, P{});
    // No selection is passed because the copy holds just the selected part inside r by now; the
    // selection would otherwise weigh it a second time.
    TurnRect(part, r, horizontal, nullptr, 0, 0);
    CBltInfo<P> info;
    info.cacheIndex = 0;
    info.type = TBltType::NormalDA;
    info.opacity = typename CBltInfo<P>::TOpacity(TBltOpacity<P>::FULL);
    // Only r is copied back, so the pixels the copy still holds outside that box never reach the
    // image.
    return BltRect(&info, image, r.x, r.y, part, r.x, r.y, r.width, r.height);
}

template <class T>
bool MirrorSelectedAny(CImageTile<T>& image, const CImageTile<CImage8>& selection, const NRECT& rect, int dx, int dy,
                       bool horizontal)
{
    using P = typename CImageTile<T>::PixelType;
    if constexpr (std::is_same_v<P, TBpp32> || std::is_same_v<P, TBpp64>) {
        return MirrorSelectedColour(image, selection, rect, dx, dy, horizontal);
    } else {
        // The signs change because TurnRect wants the step from image to canvas. For a layer at
        // offset 30, dx is -30 and the offset passed is 30, so image column 5 reads selection
        // column 35.
        TurnRect(image, NRECT(&rect, dx, dy), horizontal, &selection, -dx, -dy);
        return true;
    }
}

// ---- the layer actions ----

struct NFlip {
    // True turns along x, false along y.
    bool horizontal;
    const char* layerName;
    const char* folderName;
    // The update flags FlipFolder returns, which differ between the two directions; single layers
    // share one value for both.
    int folderFlags;
};

const NFlip MIRROR{true, "Layer Mirror", "Folder Mirror", EDIT_MIRROR_FOLDER_UPDATE};
const NFlip UPSIDE_DOWN{false, "Layer Upside Down", "Folder Upside Down", EDIT_FLIP_FOLDER_UPDATE};

void TurnObjects(CVazavLayer& layer, bool horizontal)
{
    // The whole list turns, whether an object is selected or not; empty entries are passed over.
    CVazavLayerVector::TObjectList& list = layer.Vector().List();
    for (int k = 0; k < list.count(); ++k)
        if (CVazavVector* v = list.item(k)) horizontal ? v->Mirror() : v->UpsideDown();
}

// The canvas rectangle a turn without a selection covers: the layer image's
// extent when the pixels turn, else the mask's.
NRECT WholeRect(CVazavLayer& layer, bool pixels)
{
    NRECT r;
    // When pixels and mask turn together the image's extent wins, so both turn about the same axis
    // and the mask stays aligned with the pixels it covers.
    if (pixels) {
        layer.ForKindImage([&](auto& image) { r = NRECT(layer.OfsX(), layer.OfsY(), image.Width(), image.Height()); });
    } else if (CVazavLayerMask* mask = layer.Mask()) {
        r = NRECT(mask->OfsX(), mask->OfsY(), mask->Img().Width(), mask->Img().Height());
    }
    return r;
}

// The reached images of a raster layer turned inside canvas rectangle r; with
// selection only its selected part. The view is refreshed for what changed.
void TurnLayer(CVazavEditContext& event, CVazavLayer& layer, const NRECT& r, bool horizontal,
               const CImageTile<CImage8>* selection)
{
    bool pixels = false, masked = false;
    // OpLinked fills in both flags; they say what an edit of the current operand reaches.
    layer.OpLinked(pixels, masked);
    // The mask is dereferenced below without another test, so the flag must not stay set on a
    // layer that has none.
    masked = masked && layer.HasMask();
    if (pixels) {
        layer.ForKindImage([&](auto& image) {
            if (selection) {
                MirrorSelectedAny(image, *selection, r, -layer.OfsX(), -layer.OfsY(), horizontal);
            } else {
                // r comes in canvas coordinates, so the layer's offset is taken off: canvas column
                // 50 is image column 20 for a layer at offset 30.
                TurnRect(image, NRECT(&r, -layer.OfsX(), -layer.OfsY()), horizontal, nullptr, 0, 0);
            }
            OptimizeAll(image);
        });
        CVazavAct::LayerEdit(event.View(), &layer);
    }
    if (masked) {
        CVazavLayerMask* mask = layer.Mask();
        // The mask has an offset of its own, so r is converted separately from the pixels, and the
        // positive offsets lead back to the canvas for reading the selection.
        TurnRect(mask->Img(), NRECT(&r, -mask->OfsX(), -mask->OfsY()), horizontal, selection, mask->OfsX(),
                 mask->OfsY());
        OptimizeAll(mask->Img());
        CVazavAct::LayerMaskEdit(event.View(), &layer);
    }
}

// A member of a folder, or a layer without a selection: turned whole.
void TurnWhole(CVazavEditContext& event, CVazavLayer& layer, bool horizontal)
{
    // Vector objects have no pixel box to turn, so this path needs neither OpLinked nor a
    // rectangle.
    if (layer.IsVector()) {
        TurnObjects(layer, horizontal);
        CVazavAct::LayerEdit(event.View(), &layer);
        return;
    }
    // A layer that is neither vector nor bitmap has nothing to turn and is only refreshed.
    if (!layer.TypeBitmap()) {
        CVazavAct::LayerEdit(event.View(), &layer);
        return;
    }
    bool pixels = false, masked = false;
    layer.OpLinked(pixels, masked);
    // The rectangle is computed for this layer alone, so each member of a folder turns about the
    // centre of its own image or mask.
    TurnLayer(event, layer, WholeRect(layer, pixels), horizontal, nullptr);
}

int FlipFolder(CVazavEditContext& event, CVazavEngine& e, int index, const NFlip& how)
{
    std::vector<int> members;
    for (int i : e.BelongLayerIndex(index))
        if (!e.LayerLocked(i)) members.push_back(i);
    // With no unlocked member nothing would change, so the function leaves before a step is
    // recorded.
    if (members.empty()) return how.folderFlags;
    // One step covers the range from the first to the last unlocked member, so a single undo takes
    // back the whole folder.
    if (CVazavUndo* undo = event.Undo()) undo->PushUndoLayerRange(e, members.front(), members.back(), how.folderName);
    for (int i : members) TurnWhole(event, *e.LayerAt(i), how.horizontal);
    return how.folderFlags;
}

int Flip(CVazavEditContext& event, const NFlip& how)
{
    // Held by scope: each return below gives the lock back.
    NEditLock lock(event);
    if (!lock) return 0;
    CVazavAct::EndLiquify(event);
    CVazavEngine* e = event.Core();
    CVazavLayer* layer = e ? e->ActiveLayer() : nullptr;
    const int index = e ? e->ActiveIndex() : -1;
    // Both the layer's own state and the engine's lock answer for its index must allow the edit;
    // this is tested before any step is recorded.
    if (!layer || layer->HiddenOrLocked() || e->LayerLocked(index)) return 0;
    if (layer->IsFolder()) return FlipFolder(event, *e, index, how);
    CVazavUndo* undo = event.Undo();
    CVazavSelect* select = e->CurrentSelect();
    const bool selected = SelectionPresent(select);
    // The selection plays no part for a vector layer: all its objects turn.
    if (layer->IsVector()) {
        if (undo) undo->PushUndoLayer(layer, index, how.layerName);
        TurnWhole(event, *layer, how.horizontal);
        return EDIT_FLIP_LAYER_UPDATE;
    }
    if (!layer->TypeBitmap()) {
        CVazavAct::LayerEdit(event.View(), layer);
        return EDIT_FLIP_LAYER_UPDATE;
    }
    bool pixels = false, masked = false;
    layer->OpLinked(pixels, masked);
    // Settled before the undo choice below, so that a linked flag without a mask does not force
    // the whole-layer step.
    masked = masked && layer->HasMask();
    if (selected && select->Kind() == CVazavSelect::TypeShape) {
        // Taken before anything moves, because the layer and the selection must turn about the
        // same box.
        const NRECT box = select->Mask().ColoredRectDetail();
        // Layer and selection both change in this branch, so the step holds both and one undo
        // keeps them matching.
        if (undo) undo->PushUndoLayerSelect(layer, index, select, how.layerName);
        // The layer goes first, while the selection still marks the pixels to lift; a selection
        // turned earlier would pick the wrong ones.
        TurnLayer(event, *layer, box, how.horizontal, &select->Mask());
        // The selection's mask turns as a plain 8-bit image: no offset, because its coordinates
        // are the canvas's, and no coverage, so every value in the box moves.
        TurnRect(select->Mask(), box, how.horizontal, nullptr, 0, 0);
        OptimizeAll(select->Mask());
        // The outline is rebuilt from the mask that has just turned.
        select->Ants().GetRegion(&select->Mask());
        // The old box is still enough for the refresh, since the selection turned inside it.
        CVazavAct::SelectEdit(event.View(), select, box);
        return EDIT_FLIP_LAYER_UPDATE;
    }
    // A box selection covers the same area after the turn, so only the layer changes and the
    // selection is left alone.
    const NRECT r = selected ? select->Mask().ColoredRectDetail() : WholeRect(*layer, pixels);
    if (undo) {
        // A mask that turns along needs the whole-layer snapshot, which holds it.
        if (!selected || masked) {
            undo->PushUndoLayer(layer, index, how.layerName);
        } else {
            // PushUndoRect works on the image, so the canvas rectangle is first brought to image
            // coordinates.
            const NRECT lr(&r, -layer->OfsX(), -layer->OfsY());
            layer->ForKindImage([&](auto& image) { undo->PushUndoRect(image, &lr, index, how.layerName); });
        }
    }
    TurnLayer(event, *layer, r, how.horizontal, nullptr);
    return EDIT_FLIP_LAYER_UPDATE;
}

} // namespace

// The five MirrorSelected functions give other files typed access to the template, which is
// private to this one.
bool MirrorSelected64(CImageTile<CImage64>& image, const CImageTile<CImage8>& selection, const NRECT& rect, int dx,
                      int dy, bool horizontal)
{
    return MirrorSelectedAny(image, selection, rect, dx, dy, horizontal);
}
bool MirrorSelected32(CImageTile<CImage32>& image, const CImageTile<CImage8>& selection, const NRECT& rect, int dx,
                      int dy, bool horizontal)
{
    return MirrorSelectedAny(image, selection, rect, dx, dy, horizontal);
}
bool MirrorSelected16(CImageTile<CImage16>& image, const CImageTile<CImage8>& selection, const NRECT& rect, int dx,
                      int dy, bool horizontal)
{
    return MirrorSelectedAny(image, selection, rect, dx, dy, horizontal);
}
bool MirrorSelected8(CImageTile<CImage8>& image, const CImageTile<CImage8>& selection, const NRECT& rect, int dx,
                     int dy, bool horizontal)
{
    return MirrorSelectedAny(image, selection, rect, dx, dy, horizontal);
}
// Returns nothing because the 1-bit path makes no temporary image and so has no failure to report.
void MirrorSelected1(CImageTile<CImage1>& image, const CImageTile<CImage8>& selection, const NRECT& rect, int dx,
                     int dy, bool horizontal)
{
    MirrorSelectedAny(image, selection, rect, dx, dy, horizontal);
}

int EventLayerMirror(CVazavEditContext& event) { return Flip(event, MIRROR); }
int EventLayerUpsideDown(CVazavEditContext& event) { return Flip(event, UPSIDE_DOWN); }

// Answers only whether the command applies. Hidden and locked layers are not tested here; Flip
// refuses those itself with 0.
bool CanEventLayerFlip(const CVazavEditContext& event)
{
    const CVazavEngine* e = event.Core();
    const CVazavLayer* layer = e ? e->ActiveLayer() : nullptr;
    if (!layer || e->Layers().select_list().size() > 1) return false;
    if (layer->TypeBitmap() || layer->IsVector()) return true;
    if (layer->IsFolder()) return !SelectionPresent(e->CurrentSelect());
    return false;
}

int EventLayerRotateDeg(CVazavEditContext& event, double degrees, bool antialias, TProgressCallback progress)
{
    NEditLock lock(event);
    if (!lock) return 0;
    CVazavAct::EndLiquify(event);
    CVazavEngine* e = event.Core();
    CVazavLayer* layer = e ? e->ActiveLayer() : nullptr;
    const int index = e ? e->ActiveIndex() : -1;
    if (!layer || layer->HiddenOrLocked() || e->LayerLocked(index)) return 0;
    CVazavUndo* undo = event.Undo();
    // Remembers whether a step really exists, so that the failure path reverts this step and not
    // an older one.
    const bool recorded = undo && undo->PushUndoLayer(layer, index, "Rotate Layer");
    if (!layer->Rotate(Rad(degrees), AA2PGF_BL(antialias), progress)) {
        // Memory ran short: the layer as its step found it, and no step.
        if (recorded) CVazavUndoAct::Revert(e, event.View(), undo);
        CVazavAct::LayerEdit(event.View(), layer);
        return 0;
    }
    CVazavAct::LayerEdit(event.View(), layer);
    const NEditViewService service = EditViewService();
    // The service is optional: without a view or a registered function the cache update is
    // skipped.
    if (event.View() && service.updateVectorCache) service.updateVectorCache(event.View(), index);
    e->Edit();
    return EDIT_ROTATE_LAYER_UPDATE;
}

int EventVectorObjectCenter(CVazavEditContext& event)
{
    NEditLock lock(event);
    if (!lock) return 0;
    CVazavAct::EndLiquify(event);
    CVazavEngine* e = event.Core();
    CVazavLayer* layer = e ? e->ActiveLayer() : nullptr;
    const int index = e ? e->ActiveIndex() : -1;
    if (!layer || layer->HiddenOrLocked()) return 0;
    // On another kind of layer nothing moves and no step is recorded, yet the flags are returned.
    if (!layer->IsVector()) return EDIT_VECTOR_CENTER_UPDATE;
    CVazavLayerVector::TObjectList& list = layer->Vector().List();
    // VectorEdit below needs a current object, so without one the function ends before anything
    // moves.
    CVazavVector* current = list.item(list.current());
    if (!current) return EDIT_VECTOR_CENTER_UPDATE;
    double sx = 0.0, sy = 0.0;
    int n = 0;
    for (int k = 0; k < list.count(); ++k) {
        if (!list.selected(k) || !list.item(k)) continue;
        double cx = 0.0, cy = 0.0;
        list.item(k)->RegionCenter(cx, cy);
        sx += cx;
        sy += cy;
        ++n;
    }
    if (n > 0) {
        // Canvas halves are whole numbers: a width of 1001 gives 500. With a width of 1000 and two
        // centres at 100 and 300, the mean is 200 and dx is 300.
        const double dx = double(e->Width() / 2) - sx / n, dy = double(e->Height() / 2) - sy / n;
        if (CVazavUndo* undo = event.Undo()) undo->PushUndoVectorMoves(layer, index, "Vector Centering", dx, dy);
        for (int k = 0; k < list.count(); ++k) {
            // The step takes back the visible selected objects only.
            CVazavVector* v = list.item(k);
            if (!list.selected(k) || !v || !v->Visible()) continue;
            // The cast drops the fraction towards zero, so 12.7 moves 12 and -12.7 moves -12. All
            // objects get the same distance, which keeps their arrangement.
            v->MoveOffset(int(dx), int(dy));
            v->UpdateThumb();
        }
    }
    CVazavAct::VectorEdit(event, layer, current);
    return EDIT_VECTOR_CENTER_UPDATE;
}

} // namespace zelk
