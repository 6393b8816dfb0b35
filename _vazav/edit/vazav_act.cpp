/*
 * Brings everything derived from a layer, mask, selection or vector object back in step after its
 * data has changed. A typical step finds the owning document, lets the edited object rebuild
 * itself, renews the document's working copy from it, reports the stale area and sets the edited
 * marks; selection steps leave the marks out. The object's own update comes before the working
 * copy is renewed. Rectangle overloads and most whole-object forms funnel into the coordinate
 * versions, so a change belongs there. The liquify functions turn a pending buffer into committed
 * pixels, and the undo replayer is handed the same layer and mask steps.
 */
#include "_vazav/edit/vazav_act.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_liquify.h"
#include "_vazav/document/engine_merged.h"
#include "_vazav/document/tool.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/undo_refresh.h"
#include "_vazav/layer/vector_object.h"
#include "zelk/core/libzelk_sys.h"

namespace zelk {

namespace {

// The document a layer belongs to; null for a layer of no document.
CVazavEngine* EngineOf(const CVazavLayer* layer)
{
    // The cast also gives null when the core is some other type, so callers must handle a layer
    // without a document.
    return layer ? dynamic_cast<CVazavEngine*>(layer->Core()) : nullptr;
}

// The view is told through the installed service; without one (no canvas bound),
// the document's composite still learns what went stale.
void Dirty(CVazavView* view, CVazavEngine* engine, int x, int y, int w, int h)
{
    // An empty rectangle reports nothing; callers still carry on with their other updates.
    if (w <= 0 || h <= 0) return;
    const NEditViewService service = EditViewService();
    if (view && service.addDirty) service.addDirty(view, x, y, w, h);
    else if (engine && engine->Merged()) engine->Merged()->AddDirty(x, y, w, h);
}

// A layer without a document can carry only its own mark. With one, the document is marked too and
// SetLayerEdit takes care of the layer.
void MarkEdited(CVazavEngine* engine, CVazavLayer* layer)
{
    if (!engine) {
        if (layer) layer->Edit();
        return;
    }
    engine->Edit();
    engine->SetLayerEdit(layer);
}

// Walks the whole tile grid, so the cost follows the size of the image and not that of the edited
// rectangle.
template <class TImage>
void OptimizeAll(CImageTile<TImage>& image)
{
    for (int row = 0; row < image.TileRows(); ++row)
        for (int col = 0; col < image.TileCols(); ++col) image.OptimizeTile(col, row, true);
}

} // namespace

// ============================================================ view

void CVazavAct::DirtyAll(CVazavView* view, CVazavEngine* engine)
{
    // Either the view or the composite is told, not both. With neither a usable view nor a
    // document the call does nothing.
    const NEditViewService service = EditViewService();
    if (view && service.addDirtyAll) service.addDirtyAll(view);
    else if (engine && engine->Merged()) engine->Merged()->AddDirty();
}

// ============================================================ layer pixels

void CVazavAct::LayerEdit(CVazavView* view, CVazavLayer* layer, int x, int y, int w, int h)
{
    if (!layer) return;
    CVazavEngine* engine = EngineOf(layer);
    // The layer rebuilds itself first, so that the working copy is renewed from finished data.
    layer->OnUpdate(x, y, w, h);
    if (engine) engine->UpdateCopy(x, y, w, h);
    // Only this call needs canvas coordinates: with the layer offset at (100, 50), an edit at (10,
    // 20) is reported at (110, 70).
    Dirty(view, engine, x + layer->OfsX(), y + layer->OfsY(), w, h);
    MarkEdited(engine, layer);
}

void CVazavAct::LayerEdit(CVazavView* view, CVazavLayer* layer, const NRECT& r)
{
    LayerEdit(view, layer, r.x, r.y, r.width, r.height);
}

void CVazavAct::LayerEdit(CVazavView* view, CVazavLayer* layer) { LayerEdit(view, layer, true); }

void CVazavAct::LayerEdit(CVazavView* view, CVazavLayer* layer, bool active)
{
    if (!layer) return;
    CVazavEngine* engine = EngineOf(layer);
    layer->ClearThumb();
    layer->OnUpdate(true);
    // The flag is the caller's word; it is not checked against the document's active layer. Pass
    // false for a layer that is not active.
    if (engine && active) engine->UpdateCopy();
    DirtyAll(view, engine);
    MarkEdited(engine, layer);
}

void CVazavAct::LayerEditClear(CVazavView* view, CVazavLayer* layer)
{
    if (!layer) return;
    CVazavEngine* engine = EngineOf(layer);
    layer->OnUpdateClear();
    if (engine) engine->UpdateCopy();
    DirtyAll(view, engine);
    MarkEdited(engine, layer);
}

// ============================================================ layer mask

void CVazavAct::LayerMaskEdit(CVazavView* view, CVazavLayer* layer, int x, int y, int w, int h)
{
    // Without a mask the step ends here, so not even the edited marks are set.
    if (!layer || !layer->HasMask()) return;
    CVazavLayerMask* mask = layer->Mask();
    CVazavEngine* engine = EngineOf(layer);
    mask->OnUpdate(x, y, w, h);
    // The mask has an offset of its own, so the layer's offset must not be used here.
    Dirty(view, engine, x + mask->OfsX(), y + mask->OfsY(), w, h);
    MarkEdited(engine, layer);
    if (engine) engine->UpdateCopyLM(x, y, w, h);
}

void CVazavAct::LayerMaskEdit(CVazavView* view, CVazavLayer* layer, const NRECT& r)
{
    LayerMaskEdit(view, layer, r.x, r.y, r.width, r.height);
}

void CVazavAct::LayerMaskEdit(CVazavView* view, CVazavLayer* layer)
{
    // The test is repeated here because the mask's size is read before the forwarded call can
    // check for a mask.
    if (!layer || !layer->HasMask()) return;
    LayerMaskEdit(view, layer, 0, 0, layer->Mask()->Width(), layer->Mask()->Height());
}

// Does not ask for a mask, unlike the steps above, so it also runs for a layer whose mask is
// already gone. The view and the edited marks are handled by LayerEditClear at the end.
void CVazavAct::LayerMaskEditClear(CVazavView* view, CVazavLayer* layer)
{
    if (!layer) return;
    layer->OnUpdate(true);
    if (CVazavEngine* engine = EngineOf(layer)) engine->UpdateCopyLM();
    LayerEditClear(view, layer);
}

// ============================================================ selection

void CVazavAct::SelectEdit(CVazavView* view, CVazavSelect* select, int x, int y, int w, int h)
{
    if (!select) return;
    // Flattening covers the whole mask even for a small rectangle; only the update and the working
    // copy below are limited to it.
    OptimizeAll(select->Mask());
    select->OnUpdate(x, y, w, h);
    CVazavEngine* engine = select->Owner();
    if (engine) engine->UpdateCopySelect(x, y, w, h);
    DirtyAll(view, engine);
}

void CVazavAct::SelectEdit(CVazavView* view, CVazavSelect* select, const NRECT& r)
{
    SelectEdit(view, select, r.x, r.y, r.width, r.height);
}

void CVazavAct::SelectEdit(CVazavView* view, CVazavSelect* select)
{
    if (select) SelectEdit(view, select, 0, 0, select->Mask().Width(), select->Mask().Height());
}

void CVazavAct::SelectEditNew(CVazavView* view, CVazavSelect* select, int x, int y, int w, int h)
{
    if (!select) return;
    OptimizeAll(select->Mask());
    select->OnUpdateNew(x, y, w, h);
    CVazavEngine* engine = select->Owner();
    // The previous selection may have reached outside the new rectangle, so the working copy is
    // renewed whole, not just at x, y, w, h.
    if (engine) engine->UpdateCopySelect();
    DirtyAll(view, engine);
}

void CVazavAct::SelectEditNew(CVazavView* view, CVazavSelect* select, const NRECT& r)
{
    SelectEditNew(view, select, r.x, r.y, r.width, r.height);
}

// Needs no rectangle and no flattening pass: the selection resets its own derived data, and the
// working copy follows it whole.
void CVazavAct::SelectEditClear(CVazavView* view, CVazavSelect* select)
{
    if (!select) return;
    select->OnUpdateClear();
    if (CVazavEngine* engine = select->Owner()) engine->UpdateCopySelect();
    DirtyAll(view, select->Owner());
}

void CVazavAct::SelectEditFill(CVazavView* view, CVazavSelect* select)
{
    if (!select) return;
    select->OnUpdateFill();
    if (CVazavEngine* engine = select->Owner()) engine->UpdateCopySelect();
    DirtyAll(view, select->Owner());
}

// ============================================================ vector objects

namespace {

void VectorCache(CVazavEditContext& event, CVazavEngine* engine)
{
    const NEditViewService service = EditViewService();
    if (!event.View() || !service.updateVectorCache) return;
    // The index is -1 when there is no document or it has no layers, so ActiveIndex is not asked
    // on an empty stack.
    const int index = engine && engine->LayerNum() > 0 ? engine->ActiveIndex() : -1;
    service.updateVectorCache(event.View(), index);
}

// Sets the layer's mark only. Marking the document is left to the callers, which do it as their
// last step.
void VectorLayerEdit(CVazavEngine* engine, CVazavLayer* layer)
{
    if (!layer) return;
    layer->UpdateVectorBuffer();
    layer->UpdateThumb();
    if (engine) engine->SetLayerEdit(layer);
    else layer->Edit();
}

} // namespace

void CVazavAct::VectorEdit(CVazavEditContext& event, CVazavLayer* layer, CVazavVector* object)
{
    CVazavEngine* engine = event.Core();
    VectorCache(event, engine);
    // The object may be null; the layer is still rendered again and the view told.
    if (object) {
        // The 3D rendering is renewed before the thumbnail is resized and redrawn, so the
        // thumbnail does not show the old one.
        if (object->Prop().m_type == Vector3D) object->Update3D();
        object->ResizeThumb();
        object->UpdateThumb();
    }
    VectorLayerEdit(engine, layer);
    DirtyAll(event.View(), engine);
    if (engine) engine->Edit();
}

void CVazavAct::VectorEdit(CVazavEditContext& event, CVazavLayer* layer, CVazavVector* object, int x,
                           int y, int w, int h)
{
    CVazavEngine* engine = event.Core();
    VectorCache(event, engine);
    if (object) {
        object->ResizeThumb();
        object->UpdateThumb();
    }
    VectorLayerEdit(engine, layer);
    // The rectangle is already in canvas coordinates, so no layer offset is added. If it is empty,
    // nothing is dirtied but the rest of the step still applies.
    Dirty(event.View(), engine, x, y, w, h);
    if (engine) engine->Edit();
}

// Works on the active layer's current object and makes no Dirty call of its own. With no current
// object the layer is still rendered again and the document marked.
void CVazavAct::AfterEdit3D(CVazavEngine* engine)
{
    CVazavLayer* layer = engine ? engine->ActiveLayer() : nullptr;
    if (!layer) return;
    CVazavLayerVector::TObjectList& list = layer->Vector().List();
    if (CVazavVector* object = list.item(list.current())) {
        object->Update3D();
        object->ResizeThumb();
        object->UpdateThumb();
    }
    layer->UpdateVectorBuffer();
    layer->OnUpdate(true);
    engine->Edit();
}

// ============================================================ liquify

void CVazavAct::SyncCopy(CVazavEngine* engine, CVazavLayer* layer, const NRECT& r)
{
    if (!engine || !layer || r.width <= 0 || r.height <= 0) return;
    switch (layer->Type()) {
    case Layer1Bpp: layer->Img1().Optimize(&r); break;
    case Layer8Bpp: layer->Img8().Optimize(&r); break;
    case Layer16Bpp: layer->Img16().Optimize(&r); break;
    case Layer64Bpp: layer->Img64().Optimize(&r); break;
    // Every type not listed above is handled through its 32-bit image.
    default: layer->Img32().Optimize(&r); break;
    }
    // The working copy mirrors the active layer, so flattening another layer must leave it alone.
    if (layer == engine->ActiveLayer()) engine->UpdateCopy(r.x, r.y, r.width, r.height);
}

void CVazavAct::EndLiquify(CVazavEditContext& event)
{
    CVazavEngine* engine = event.Core();
    if (!engine) return;
    // The token has to reach EndWaitCursor on every path, so do not add a return between the two.
    const int token = BeginWaitCursor();
    const CImageTile<CImage64>* buffer = engine->LiquifyBuffer();
    // Taken by value before the stroke is closed, so SyncCopy still knows the area whatever
    // happens to the buffer in between.
    const NRECT r = buffer ? buffer->ColoredRect() : NRECT();
    CVazavLayer* layer = engine->ActiveLayer();
    const bool empty = r.width <= 0 || r.height <= 0;
    if (!empty) {
        CloseLiquifyStroke(*engine, event.Undo(), r, "Liquify Done");
        // The buffer's rectangle is in canvas coordinates and SyncCopy wants the layer's: with the
        // offset at (100, 50), (120, 80) becomes (20, 30).
        if (layer) SyncCopy(engine, layer, NRECT(&r, -layer->OfsX(), -layer->OfsY()));
    } else if (layer && !layer->CopyRegion().IsNull()) {
        // Nothing was coloured but a copy region exists, so the buffer is dropped without
        // recording an undo step.
        engine->ClearLiquifyBuffer();
    }
    EndWaitCursor(token);
}

void CVazavAct::InstallUndoRefresh()
{
    // The lambdas pick one overload each and capture nothing, so installing them again sets the
    // same handlers.
    NUndoRefreshService service;
    service.layerEdit = [](CVazavView* view, CVazavLayer* layer, const NRECT& r) { LayerEdit(view, layer, r); };
    service.layerMaskEdit = [](CVazavView* view, CVazavLayer* layer, const NRECT& r) {
        LayerMaskEdit(view, layer, r);
    };
    // No document is passed, so with a null view this handler does nothing.
    service.viewEdit = [](CVazavView* view) { DirtyAll(view, nullptr); };
    SetUndoRefreshService(service);
}

void CVazavAct::EndLiquifyBeforeEdit(CVazavEditContext& event)
{
    CVazavEngine* engine = event.Core();
    if (!engine || (event.Tool() && event.Tool()->IsBrushLiquify())) return;
    if (!engine->Liquify().Pending()) return;
    EndLiquify(event);
    // Cleared only after EndLiquify, which leaves the flag alone; otherwise each later edit would
    // try to close the same stroke again.
    engine->Liquify().SetPending(false);
}

} // namespace zelk
