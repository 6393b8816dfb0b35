// The undo bracket around a filter: on the current layer, or on a list of layers.
#include "_vazav/document/document_engine.h"
#include "_vazav/edit/edit_context.h"
#include "_vazav/edit/vazav_act.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/selection.h"
#include "_vazav/layer/undo.h"

namespace zelk {

namespace {

// The current selection's mask when one of its tiles holds pixels.
const CImageTile<CImage8>* SelectionTiles(const CVazavEngine& e)
{
    const CVazavSelect* select = e.CurrentSelect();
    return select ? select->GetMask() : nullptr;
}

} // namespace

bool EventFilterBefore(CVazavEditContext& event, const std::string& name)
{
    CVazavEngine* e = event.Core();
    CVazavUndo* undo = event.Undo();
    CVazavLayer* layer = e ? e->ActiveLayer() : nullptr;
    if (!layer || !undo) return false;
    NRECT r(layer->Width(), layer->Height());
    // A selection limits what the filter changes: only its tiles are recorded, even
    // where they reach beyond the layer.
    if (const CImageTile<CImage8>* sel = SelectionTiles(*e)) {
        const NRECT c = sel->ColoredRect();
        r = NRECT(&c, -layer->OfsX(), -layer->OfsY());
    }
    const int index = e->ActiveIndex();
    bool recorded = false;
    // 16-bit layers are filtered like 8-bit ones, so they are recorded alike.
    layer->ForKindImage([&](auto& image) { recorded = undo->PushUndoRect(image, &r, index, name); });
    return recorded;
}

void EventFilterAfter(CVazavEditContext& event)
{
    CVazavEngine* e = event.Core();
    CVazavLayer* layer = e ? e->ActiveLayer() : nullptr;
    if (!layer) return;
    NRECT r(layer->Width(), layer->Height());
    if (const CVazavSelect* select = e->CurrentSelect()) {
        const NRECT c = select->Mask().ColoredRect();
        if (c.width > 0 && c.height > 0) r = NRECT(&c, -layer->OfsX(), -layer->OfsY());
    }
    const bool raster = layer->ForKindImage([](auto& image) {
        const NRECT all(image.Width(), image.Height());
        image.Optimize(&all);
    });
    if (raster) CVazavAct::LayerEdit(event.View(), layer, r);
}

bool EventFilterBefore(CVazavEditContext& event, const std::vector<int>& indexes, const std::string& name)
{
    CVazavAct::EndLiquify(event);
    CVazavEngine* e = event.Core();
    CVazavUndo* undo = event.Undo();
    if (!e || !undo || indexes.empty()) return false;
    return undo->PushUndoLayerIndex(*e, indexes, false, name);
}

void EventFilterAfter(CVazavEditContext& event, const std::vector<int>& indexes)
{
    CVazavEngine* e = event.Core();
    if (!e) return;
    for (int i : indexes) {
        CVazavLayer* layer = e->LayerAt(i);
        if (!layer) continue;
        layer->Optimize();
        if (layer->OpMask()) CVazavAct::LayerMaskEdit(event.View(), layer);
        else CVazavAct::LayerEdit(event.View(), layer);
    }
}

} // namespace zelk
