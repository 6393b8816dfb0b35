/*
 * Each layer goes through two passes, one that empties its objects' caches and one that refills
 * those of visible objects, with the move offset chosen per object.
 */
#include "_vazav/document/vector_caches.h"

#include "_vazav/document/document_engine.h"
#include "_vazav/layer/layer.h"
#include "_vazav/layer/layer_vector.h"
#include "_vazav/layer/vector_object.h"

namespace zelk {

namespace {

void UpdateAt(CVazavEngine& e, int i, bool severalSelected)
{
    CVazavLayer* layer = e.Layers().item(i);
    if (!layer || !layer->IsVector()) return;
    auto& list = layer->Vector().List();
    // Clearing comes before the visibility test, so hiding a layer cannot leave old geometry
    // behind.
    for (int j = 0; j < list.count(); ++j)
        if (CVazavVector* v = list[j]) v->VectorCache().Clear();
    if (!layer->Visible()) return;
    const CVazavLayer* current = e.ActiveLayer();
    const bool movesAll = severalSelected ||
                          (current && current->IsFolder() && e.BelongFolder(i, current->ID()));
    for (int j = 0; j < list.count(); ++j) {
        CVazavVector* v = list[j];
        if (!v || !v->Visible()) continue;
        // Made anew for each object, so a selected object's offset does not carry over to an
        // unselected one after it.
        CRenderVectorInfo info;
        info.aa = layer->AA();
        if (movesAll || list.selected(j)) {
            info.moveX = layer->MovingX_Int();
            info.moveY = layer->MovingY_Int();
        }
        v->GetVectorCache(v->VectorCache(), &info);
    }
}

} // namespace

void UpdateVectorCaches(CVazavEngine& e, int index)
{
    const bool severalSelected = e.SelectedIndex().size() > 1;
    // Any negative index, not just -1, takes the loop over all layers.
    if (index >= 0) {
        UpdateAt(e, index, severalSelected);
        return;
    }
    for (int i = 0; i < e.LayerNum(); ++i) UpdateAt(e, i, severalSelected);
}

} // namespace zelk
