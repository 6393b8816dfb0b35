// Merging a folder with everything inside it, and the selected layers, into one
// colour layer: the layers are rendered by the compositor, so modes, opacities,
// clipping groups and masks end up in the new layer's pixels, and the rendering
// replaces them at their place in the stack.
#include "_vazav/document/document_engine.h"
#include "_vazav/document/engine_raster.h"

#include <string>

namespace zelk {

namespace {

// The rendering becomes the layer's image of its depth: the two trade their tiles,
// which needs no memory, so the merge cannot fail once its rendering is whole.
template <class Img>
void TakeRendering(CVazavLayer& layer, CImageTile<Img>& image, CImageTile<Img>& rendering)
{
    image.Swap(rendering);
    layer.OnUpdate(true);
}

// The composite into a canvas-sized image.
template <class Img>
void Render(const CVazavEngine& e, CImageTile<Img>& image, const CRasterizeOption& opt)
{
    NeedWholeRendering(image.Resize(e.Width(), e.Height()) && e.Raster()->Rasterize(&image, &opt), image);
}

} // namespace

int CVazavEngine::GetLevel(int index) const { return LayerIndent(index, nullptr); }

// ================================================================ a folder

bool CVazavEngine::CanMergeFolder() const
{
    const CVazavLayer* folder = ActiveLayer();
    // A hidden folder renders as nothing: merging it would throw its contents away.
    return LayerNum() < LAYER_MAX && folder && folder->IsFolder() && folder->Visible() &&
           !BelongLayerIndex(ActiveIndex()).empty();
}

bool CVazavEngine::MergeFolder()
{
    CVazavLayer* folder = ActiveLayer();
    // The new layer comes in before the folder goes.
    if (!folder || !folder->IsFolder() || !folder->Visible() || LayerNum() >= LAYER_MAX) return false;
    const std::wstring name = folder->Name();
    const bool clipping = folder->Clipping();
    const bool masking = folder->Masking();
    const int maskingType = folder->MaskingType();
    const int parent = folder->ParentID();
    const TBlendMode mode = folder->Mode();
    const int f = ActiveIndex();

    CImageTile<CImage32> rendering;
    // With the folder and the document at hand, only memory can fail the rendering.
    NeedWholeRendering(Raster()->RasterizeFolder(&rendering, folder), rendering);
    CVazavLayer* layer = InsertLayer(f + 1);
    if (!layer) return false;
    AddLayerInit(32, 0, nullptr, layer, f + 1);
    TakeRendering(*layer, layer->Img32(), rendering);
    layer->SetParentID(parent);
    layer->SetMode(mode);
    const int id = layer->ID();

    SetActive(f);
    RemoveLayer(f);
    SetActive(FindLayerIndexByID(id));
    layer->SetName(name);
    if (layer->ModeThrough()) layer->SetMode(BlendNormal);
    if (clipping) layer->SetClipping(true);
    if (masking) {
        layer->SetMasking(true);
        layer->SetMaskingType(maskingType);
    }
    return true;
}

// ================================================================ the selection

bool CVazavEngine::CanMergeSelected() const { return AffectedLayerIndex().size() >= 2; }

bool CVazavEngine::MergeSelected()
{
    const std::vector<int> affected = AffectedLayerIndex();
    if (affected.size() < 2) return false;
    const int lowest = affected.front();
    const int below = lowest - 1;
    const bool atBottom = lowest == 0;

    // The result joins the folder of the layer below when that layer is its
    // sibling, else the topmost layer's.
    int parent = LayerAt(affected.back())->ParentID();
    bool belowIsFolder = false;
    if (!atBottom) {
        const CVazavLayer* b = LayerAt(below);
        if (GetLevel(below) == GetLevel(lowest) && b->ParentID() != LAYER_PARENT_NONE) parent = b->ParentID();
        belowIsFolder = b->IsFolder();
    }

    CRasterizeOption opt;
    opt.bgColor = MakeBpp32(0);
    opt.selectedOnly = true;
    const bool deep = LC16();
    CImageTile<CImage32> rendering32;
    CImageTile<CImage64> rendering64;
    if (deep)
        Render(*this, rendering64, opt);
    else
        Render(*this, rendering32, opt);

    RemoveLayerSelected(true);
    if (LayerNum() > 0) SetActive(below);
    // Where the lowest merged layer was: at the bottom, or directly above the layer
    // below it (beside a folder there, not inside it).
    bool inFolder = false;
    bool insertBelow = atBottom;
    int position = 0;
    CVazavLayer* placedIn =
        GetAddLayerPosition(&inFolder, &insertBelow, false, atBottom || !belowIsFolder, &position);
    CVazavLayer* layer = InsertLayer(position);
    if (!layer) return false;
    AddLayerInit(deep ? 64 : 32, 0, placedIn, layer, ActiveIndex());
    if (deep) TakeRendering(*layer, layer->Img64(), rendering64);
    else TakeRendering(*layer, layer->Img32(), rendering32);
    layer->SetParentID(parent);
    SetActive(FindLayerIndexByID(layer->ID()));
    return true;
}

} // namespace zelk
