// Whether an operation is possible on the document as it stands: the questions the
// menus, the layer panel and the edit operations ask before they offer or start
// one.
#include "_vazav/document/document_engine.h"
#include "zelk/core/tile_colored.h"

#include <algorithm>

namespace zelk {

namespace {

bool SelectionHasContent(const CVazavEngine& e)
{
    const CVazavSelect* select = e.CurrentSelect();
    return select && HasColoredTile(select->Mask());
}

// A layer without a mask counts as empty, and that test must come first because Mask() is
// dereferenced after it.
bool MaskEmpty(const CVazavLayer& layer) { return !layer.HasMask() || !HasColoredTile(layer.Mask()->Img()); }

// Counts the selection flags alone. The current layer is not consulted, so callers must allow for
// a result of 0 while a layer is current.
int SelectedCount(const CVazavEngine& e)
{
    int n = 0;
    for (int i = 0; i < e.LayerNum(); ++i) n += e.Layers().selected(i) ? 1 : 0;
    return n;
}

// Layers inside folder f, counted over the block from its lowest content up to
// it; 0 for an empty folder or another layer. In a document whose folders hold
// their contents as one block directly below them this is the exact count;
// otherwise it can only be too high.
int FolderSpan(const CVazavEngine& e, int f)
{
    // The range ends at the folder itself, so the difference leaves the folder out: a folder at 5
    // whose lowest content is at 2 gives 3.
    int first = 0;
    int last = 0;
    return e.FolderRange(f, &first, &last) ? last - first : 0;
}

// Filling the stack exactly to LAYER_MAX is allowed; one layer beyond it is not.
bool RoomFor(const CVazavEngine& e, int more) { return e.LayerNum() + more <= CVazavEngine::LAYER_MAX; }

} // namespace

// ============================================================ stack and masks

bool CVazavEngine::CanAddLayer() const { return RoomFor(*this, 1); }

bool CVazavEngine::CanCombineInFolder() const { return RoomFor(*this, 1); }

bool CVazavEngine::CanAddLayerMask() const
{
    const CVazavLayer* current = ActiveLayer();
    return current && !current->HasMask();
}

bool CVazavEngine::CanRemoveLayerMask() const
{
    const CVazavLayer* current = ActiveLayer();
    return current && current->HasMask();
}

// Asks only that a mask exists, not whether it is switched on; CanApplyLayerMask does require an
// enabled one.
bool CVazavEngine::CanEnableLayerMask() const { return CanRemoveLayerMask(); }

bool CVazavEngine::CanApplyLayerMask() const
{
    const CVazavLayer* current = ActiveLayer();
    return current && current->TypeBitmap() && current->HasMask() && current->Mask()->Enabled();
}

// The current layer must lie at the root, and the layer directly above must be neither clipping
// nor masking. At the top of the stack there is no such layer and the test passes.
bool CVazavEngine::CanAddQVP() const
{
    const CVazavLayer* current = ActiveLayer();
    if (!RoomFor(*this, 1) || !current || !current->NoParent()) return false;
    const CVazavLayer* above = LayerAt(ActiveIndex() + 1);
    return !above || !above->ClippingOrMasking();
}

bool CVazavEngine::CanDuplicateLayer() const
{
    const int selected = SelectedCount(*this);
    // With several layers selected each flag costs one place. A single selection is measured from
    // the current layer instead: a folder with three layers inside needs four places.
    if (selected != 1) return RoomFor(*this, selected);
    const CVazavLayer* current = ActiveLayer();
    if (!current) return false;
    // The current folder goes with everything inside it.
    return RoomFor(*this, 1 + (current->IsFolder() ? FolderSpan(*this, ActiveIndex()) : 0));
}

bool CVazavEngine::CanRemoveLayer() const
{
    const CVazavLayer* current = ActiveLayer();
    const int n = LayerNum();
    if (n == 0 || !current) return false;
    const bool someRemain = size_t(n) != AffectedLayerIndex().size();
    // Working on the mask lifts the demand that other layers remain, but a locked layer is refused
    // either way. For a folder the next test also counts its contents: among four layers, a folder
    // holding three gives 3 + 1 < 4, which is false. As the span can only be too high, an inexact
    // count refuses rather than allows.
    bool r = ((n > 1 && someRemain) || current->OpMask()) && !LayerLocked(ActiveIndex());
    // Removing a folder removes its contents: one layer must stay.
    if (current->IsFolder() && !current->OpMask()) r = r && FolderSpan(*this, ActiveIndex()) + 1 < n;
    return r;
}

// ============================================================ transforms

bool CVazavEngine::HasTransformPixel(const CVazavLayer* layer) const
{
    if (!layer) return false;
    if (layer->TypeBrush()) return layer->SomeTileColored();
    if (!layer->IsFolder()) return false;
    // FolderRect works by index, so the folder is first looked up by its address; one that is not
    // in this document falls through to false.
    for (int i = 0; i < LayerNum(); ++i)
        if (LayerAt(i) == layer)
            // The coarse folder rectangle only reads the layers.
            return !const_cast<CVazavEngine*>(this)->FolderRect(i, false).IsNull();
    return false;
}

NRECT CVazavEngine::FolderRect(bool detail) { return FolderRect(ActiveIndex(), detail); }

// One selected, unlocked layer with something to transform is enough. Layers that fail a test are
// passed over, not counted against the others.
bool CVazavEngine::CanBeginTransformLayer() const
{
    const bool selection = SelectionHasContent(*this);
    for (int i = 0; i < LayerNum(); ++i) {
        const CVazavLayer* layer = LayerAt(i);
        if (!layer || !m_layers.selected(i) || LayerLocked(i)) continue;
        // A pen layer does not qualify while the selection has content, but another selected layer
        // still may.
        if (layer->IsPen() && selection) continue;
        if (HasTransformPixel(layer)) return true;
    }
    return false;
}

bool CVazavEngine::CanLayerToSelect() const
{
    const CVazavLayer* current = ActiveLayer();
    // No selected layer at all is accepted here, as the answer then rests on the current one.
    if (!current || SelectedCount(*this) > 1) return false;
    return current->OpMask() || current->IsVector() || HasTransformPixel(current);
}

// ============================================================ fills and clears

bool CVazavEngine::CanFillLayer() const
{
    const CVazavLayer* current = ActiveLayer();
    // Exactly one layer must be selected, stricter than CanClearLayer, which also accepts none.
    if (!current || current->HiddenOrLocked() || SelectedCount(*this) != 1) return false;
    return current->TypeBitmap() || (current->IsFolder() && current->OpMask());
}

// Refuses when there is nothing to clear in what is being worked on: the pixels, the mask or the
// vector objects. Text layers are refused at the end whatever they hold.
bool CVazavEngine::CanClearLayer() const
{
    const CVazavLayer* current = ActiveLayer();
    if (!current || current->HiddenOrLocked() || SelectedCount(*this) > 1) return false;
    if (current->TypeBitmap() || current->IsFolder()) {
        // A folder has no pixels of its own, only its mask.
        if (current->OpLayer() && (current->IsFolder() || !current->SomeTileColored())) return false;
        if (current->OpMask() && MaskEmpty(*current)) return false;
    } else if (current->IsVector()) {
        if (current->Vector().List().count() == 0) return false;
    }
    return !current->IsText();
}

bool CVazavEngine::CanClearThroughLayer() const { return SelectionHasContent(*this); }

// Unlike CanFillLayer this takes vector layers too and does not look at how many layers are
// selected.
bool CVazavEngine::CanFill() const
{
    const CVazavLayer* current = ActiveLayer();
    if (!current || current->HiddenOrLocked()) return false;
    return current->TypeBitmap() || current->IsVector() || (current->IsFolder() && current->OpMask());
}

bool CVazavEngine::CanBrush(bool eraseThrough, bool liquify) const
{
    const CVazavLayer* current = ActiveLayer();
    if (!current || current->HiddenOrLocked()) return false;
    if (current->TypeBrush()) return true;
    // Folders and vector layers qualify only through one of these three: erasing through, liquify
    // or work on the mask.
    return (current->IsFolder() || current->IsVector()) && (eraseThrough || liquify || current->OpMask());
}

bool CVazavEngine::CanEditCut(bool force) const { return force || SelectionHasContent(*this); }

// ============================================================ order

bool CVazavEngine::CanLayerUpper() const
{
    return LayerNum() >= 2 && ActiveLayer() && ActiveIndex() != LayerNum() - 1;
}

bool CVazavEngine::CanLayerLower() const
{
    if (LayerNum() < 2 || !ActiveLayer()) return false;
    // The bottom layer inside a folder can still leave it downwards.
    return ActiveIndex() != 0 || !LayerAt(0)->NoParent();
}

bool CVazavEngine::CanLayerInsert(int position, int source) const
{
    if (position == source || LayerNum() < 2) return false;
    if (SelectedCount(*this) >= 2) {
        const std::vector<int> affected = AffectedLayerIndex();
        // The target must lie outside the whole span of affected layers, gaps included: for 3 and
        // 5, positions 2 and 6 pass and 4 does not. This relies on the list being in ascending
        // order.
        return !affected.empty() && (position < affected.front() || position > affected.back());
    }
    const CVazavLayer* moved = LayerAt(source);
    // Nothing to move.
    if (!moved) return false;
    // A layer that is not a folder may go to any other position. Only a folder needs the parent
    // test below, and a target at the root or past the stack cannot be inside it.
    if (position == source + 1 || !moved->IsFolder()) return true;
    const CVazavLayer* target = LayerAt(position);
    if (!target || target->NoParent()) return true;
    // A folder cannot go inside itself.
    return !BelongFolder(position, moved->ID());
}

bool CVazavEngine::CanMaterialUpper() const
{
    const CVazavLayer* current = ActiveLayer();
    if (!current || !current->Overlay().Exists()) return false;
    const CVazavLayerOverlay::TMaterialList& list = current->Overlay().Materials();
    // The last material in the list is the uppermost, so it has nowhere to go; CanMaterialLower
    // refuses index 0 in the same way.
    return list.current() != list.count() - 1;
}

bool CVazavEngine::CanMaterialLower() const
{
    const CVazavLayer* current = ActiveLayer();
    return current && current->Overlay().Exists() && current->Overlay().Materials().current() != 0;
}

// ============================================================ clipping and masking

bool CVazavEngine::CanRasterLayer() const
{
    const CVazavLayer* current = ActiveLayer();
    return current && (current->IsVector() || current->IsFolder()) && RoomFor(*this, 1);
}

bool CVazavEngine::CanClippingLayer(int below) const
{
    const CVazavLayer* current = ActiveLayer();
    if (!current) return false;
    // A layer that already clips passes before any other test, whatever lies below it.
    if (current->Clipping()) return true;
    if (current->Masking()) return false;
    // below is an exclusive bound, cut to the stack size: 3 looks at layers 0, 1 and 2, and 0
    // finds nothing. One layer there that does not clip is enough.
    const int end = std::min(below, LayerNum());
    for (int k = 0; k < end; ++k)
        if (const CVazavLayer* layer = LayerAt(k); layer && !layer->Clipping()) return true;
    return false;
}

bool CVazavEngine::CanMaskLayer(int allow) const
{
    const CVazavLayer* current = ActiveLayer();
    if (!current) return false;
    if (current->Masking()) return true;
    // Mirrors CanClippingLayer: a clipping layer cannot start masking, just as a masking layer
    // cannot start clipping. Only 8-bit layers qualify, and an allow of 0 blocks new masking but
    // not a layer already masking.
    return current->Is8Bpp() && !current->Clipping() && allow != 0;
}

} // namespace zelk
